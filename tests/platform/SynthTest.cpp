/*
 * Renders sound recipes, both the shipped ones and short ones written inline, and checks the
 * samples, the errors and the 16-bit output. Recipe text goes through Render, which turns an error
 * into a test failure; tests that want the error call RenderRecipe themselves and look inside the
 * variant. Shipped clips come from one shared cache, so a test that alters a clip works on a copy.
 * Buffers hold left and right samples in turn, which is why indices step by two and frame counts
 * are doubled.
 */
#include "platform/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace mb {
namespace {

// Gives an empty string when the file cannot be opened, so callers check for that.
// MOONBROOK_TEST_DATA has to be a string literal, because it is joined to the path at compile
// time.
std::string ReadRecipe(const std::string& name) {
    std::ifstream in(std::string(MOONBROOK_TEST_DATA "/../assets/sounds/") + name + ".txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reports an error as a non-fatal failure, since GoogleTest's fatal macros need a function that
// returns void. The caller then goes on with an empty buffer, so check the size before indexing
// into it.
AudioBuffer Render(std::string_view text, int rate = 44100) {
    auto result = RenderRecipe(text, rate);
    if (const auto* error = std::get_if<SynthError>(&result)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->message;
        return {};
    }
    return std::get<AudioBuffer>(std::move(result));
}

// Each shipped recipe is rendered once and shared by the tests that inspect it.
const AudioBuffer& Shipped(const std::string& name) {
    // References into a std::map stay valid while other clips are added, so a test can hold two
    // clips at once.
    static std::map<std::string, AudioBuffer> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        const std::string text = ReadRecipe(name);
        EXPECT_FALSE(text.empty()) << name << ".txt is missing";
        it = cache.emplace(name, Render(text)).first;
    }
    return it->second;
}

float Peak(const AudioBuffer& b) {
    float peak = 0.0f;
    for (float s : b.samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

// Both bounds count samples, not frames; to is left out and must not exceed s.size(). For
// interleaved stereo, 0.1 s at 44100 Hz is therefore 2 * 4410. An empty range gives 0 instead of
// dividing by zero.
double Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Needs a stereo buffer. A sound on one side alone comes out at half its level, and opposite
// signals cancel.
std::vector<float> Mono(const AudioBuffer& b) {
    std::vector<float> mono(b.samples.size() / 2);
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (b.samples[2 * i] + b.samples[2 * i + 1]);
    return mono;
}

// Strength of one frequency in a stretch of samples (Goertzel).
double Power(const std::vector<float>& x, std::size_t from, std::size_t to, double hz, double rate) {
    const double w = 2.0 * 3.14159265358979323846 * hz / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        const double s0 = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // This squared magnitude is not divided by the length, so two results compare fairly only when
    // they cover equally long stretches.
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// The strongest frequency just after the attack, searched in steps of 1/48 octave from 100 Hz to
// 5 kHz over a 46 ms window (wide enough that no tone falls between two steps).
double DominantHz(const AudioBuffer& b) {
    const auto mono = Mono(b);
    // Skipping 10 ms, 441 samples at 44100 Hz, leaves out the attack. In a clip that ends before
    // that, Power has nothing to add up and the result is 0 Hz.
    const std::size_t from = static_cast<std::size_t>(0.01 * b.sampleRate);
    const std::size_t to = std::min(mono.size(), from + 2048);
    double best = 0.0, bestHz = 0.0;
    for (double hz = 100.0; hz < 5000.0; hz *= std::pow(2.0, 1.0 / 48.0)) {
        const double p = Power(mono, from, to, hz, b.sampleRate);
        if (p > best) best = p, bestHz = hz;
    }
    return bestHz;
}

// The name is both the recipe's file name and the suffix of the test's name, so it must be unique
// within its table and hold only letters, digits and underscores. Both limits are inclusive.
struct ClipCase {
    const char* name;
    double minSeconds, maxSeconds;
};

// Every clip of the sound bank, with the length it should have.
const ClipCase kEffects[] = {
    {"click", 0.03, 0.2},
    {"swish0", 0.15, 0.6},
    {"swish1", 0.15, 0.6},
    {"drop0", 0.05, 0.3},
    {"drop1", 0.05, 0.3},
    {"drop2", 0.05, 0.3},
    {"alert", 0.3, 1.0},
    {"timeOut", 0.3, 1.0},
    {"star0", 0.3, 1.0},
    {"star1", 0.3, 1.0},
    {"star2", 0.3, 1.0},
    {"gameOver0", 0.5, 2.2},
    {"gameOver1", 0.8, 2.2},
    {"cash", 0.1, 0.6},
    {"destroy0", 0.05, 0.3},
    {"destroy1", 0.05, 0.3},
    {"destroy2", 0.05, 0.3},
    {"destroy3", 0.05, 0.3},
    {"boostBomb", 0.2, 0.8},
    {"boostColorReplace", 0.3, 1.2},
    {"explosion", 0.25, 0.8},
    {"getStarIngr", 0.2, 0.8},
    {"strippedExplosion", 0.1, 0.6},
    {"complete0", 0.8, 2.2},
    {"complete1", 0.8, 2.2},
    {"block_destroy", 0.05, 0.3},
    {"wrongMatch", 0.15, 0.6},
    {"noMatch", 0.3, 1.0},
    {"appearStipedColorBomb", 0.2, 0.8},
    {"appearPackage", 0.15, 0.6},
    {"destroyPackage", 0.1, 0.6},
    {"colorBombExpl", 0.4, 1.5},
    {"locked", 0.1, 0.4},
};

const ClipCase kMusic[] = {{"music0", 30.0, 60.0}, {"music1", 30.0, 60.0}};

class ShippedClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ShippedClip, RendersSoftWithinItsLengthAndWithoutDc) {
    const AudioBuffer& b = Shipped(GetParam().name);
    ASSERT_EQ(b.channels, 2);
    // Stops here on an empty clip, because the mean below divides by the sample count.
    ASSERT_FALSE(b.samples.empty());
    EXPECT_GE(b.DurationSeconds(), GetParam().minSeconds);
    EXPECT_LE(b.DurationSeconds(), GetParam().maxSeconds);
    EXPECT_LE(Peak(b), 0.95f);
    EXPECT_GT(Rms(b.samples, 0, b.samples.size()), 0.03) << "too quiet";
    double mean = 0.0;
    for (float s : b.samples)
        mean += s;
    EXPECT_LT(std::abs(mean / static_cast<double>(b.samples.size())), 0.005) << "DC offset";
}

INSTANTIATE_TEST_SUITE_P(Bank, ShippedClip, ::testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Music, ShippedClip, ::testing::ValuesIn(kMusic),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynthBank, EffectsStartAndEndInSilence) {
    for (const ClipCase& c : kEffects) {
        const auto& s = Shipped(c.name).samples;
        ASSERT_GE(s.size(), 4u) << c.name;
        EXPECT_EQ(s[0], 0.0f) << c.name;
        EXPECT_EQ(s[1], 0.0f) << c.name;
        EXPECT_LT(std::abs(s[s.size() - 2]), 1e-3f) << c.name;
        EXPECT_LT(std::abs(s[s.size() - 1]), 1e-3f) << c.name;
    }
}

// Played on repeat, the last frame runs into the first: that step must look like any other, in
// the rendered samples and in the 16-bit ones a clip keeps and the mixer loops.
TEST(SynthBank, MusicLoopsJoinWithoutAClick) {
    for (const ClipCase& c : kMusic) {
        // A copy, because StoreAs16Bit empties the float samples and the cached clip is shared.
        AudioBuffer stored = Shipped(c.name);
        StoreAs16Bit(stored);
        std::vector<float> fromStored(stored.pcm16.begin(), stored.pcm16.end());
        for (float& x : fromStored)
            x /= 32767.0f;
        const std::vector<float>* forms[] = {&Shipped(c.name).samples, &fromStored};
        for (const auto* samples : forms) {
            const auto& s = *samples;
            const std::size_t n = s.size();
            ASSERT_GE(n, 4u);
            for (std::size_t ch = 0; ch < 2; ++ch) {
                double sum = 0.0;
                for (std::size_t i = ch + 2; i < n; i += 2)
                    sum += std::pow(s[i] - s[i - 2], 2.0);
                const double typicalStep = std::sqrt(sum / static_cast<double>(n / 2));
                // The seam is the step from the last frame to the first in the same channel. Four
                // times the RMS step leaves room for the steeper parts of an ordinary wave.
                EXPECT_LE(std::abs(s[ch] - s[n - 2 + ch]), 4.0 * typicalStep)
                    << c.name << (samples == &fromStored ? " stored" : " rendered") << " channel " << ch;
            }
        }
        EXPECT_EQ(stored.pcm16.size() % 2, 0u) << c.name << ": a loop of whole frames keeps its channels";
    }
}

TEST(SynthBank, StarsRingHigherOneAfterAnother) {
    const double first = DominantHz(Shipped("star0"));
    const double second = DominantHz(Shipped("star1"));
    const double third = DominantHz(Shipped("star2"));
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

// A rough fingerprint: length, loudness contour over eight slices, brightness (zero crossings).
struct Fingerprint {
    double seconds = 0.0;
    double contour[8] = {};
    double crossingsPerSecond = 0.0;
};

Fingerprint Fingerprinted(const AudioBuffer& b) {
    Fingerprint f;
    const auto mono = Mono(b);
    f.seconds = b.DurationSeconds();
    double loudest = 0.0;
    for (int k = 0; k < 8; ++k) {
        // Multiplying before dividing makes the slices meet without gap or overlap: 100 samples
        // are cut at 0, 12, 25, 37, 50, 62, 75, 87 and 100.
        f.contour[k] = Rms(mono, mono.size() * k / 8, mono.size() * (k + 1) / 8);
        loudest = std::max(loudest, f.contour[k]);
    }
    // The loudest slice becomes 1, so overall volume does not count. A silent clip would divide by
    // zero here, so the fingerprint needs a clip with sound in it.
    for (double& c : f.contour)
        c /= loudest;
    // Zero counts as positive, so a crossing is a change of sign between neighbours. A plain 440
    // Hz tone has two per cycle, about 880 per second.
    int crossings = 0;
    for (std::size_t i = 1; i < mono.size(); ++i)
        crossings += (mono[i - 1] < 0.0f) != (mono[i] < 0.0f);
    f.crossingsPerSecond = crossings / f.seconds;
    return f;
}

// 0 for identical clips; 0.1 is about a 10% change in length or brightness or in the contour.
double Distance(const Fingerprint& a, const Fingerprint& b) {
    double contour = 0.0;
    for (int k = 0; k < 8; ++k)
        contour += std::abs(a.contour[k] - b.contour[k]) / 8.0;
    // The largest of the three differences counts, so one clear difference is enough. The absolute
    // logarithm treats longer and shorter alike: 1.1 s against 1.0 s gives 0.095 in either order.
    // Durations and crossing rates must be above zero.
    return std::max({std::abs(std::log(a.seconds / b.seconds)),
                     std::abs(std::log(a.crossingsPerSecond / b.crossingsPerSecond)), contour});
}

std::string Row(const std::string& clip) {
    // Cuts off the trailing digits: "star2" becomes "star", and "cash" stays whole. For a name of
    // digits alone, npos + 1 wraps to 0 and the row is empty.
    return clip.substr(0, clip.find_last_not_of("0123456789") + 1);
}

// Variants of one row (drop0, drop1, ...) are alike but not copies; clips of different rows must
// stand further apart.
TEST(SynthBank, EveryEffectSoundsDifferentFromEveryOther) {
    std::vector<Fingerprint> prints;
    for (const ClipCase& c : kEffects)
        prints.push_back(Fingerprinted(Shipped(c.name)));
    for (std::size_t i = 0; i < prints.size(); ++i)
        for (std::size_t j = i + 1; j < prints.size(); ++j) {
            const bool variants = Row(kEffects[i].name) == Row(kEffects[j].name);
            // For example, drop0 and drop1 need more than 0.05, but block_destroy and destroy0
            // belong to different rows and need more than 0.12.
            EXPECT_GT(Distance(prints[i], prints[j]), variants ? 0.05 : 0.12)
                << kEffects[i].name << " and " << kEffects[j].name;
        }
}

// Renders twice through Render, since Shipped would hand back the one cached buffer. Comparing
// bytes is stricter than comparing floats: 0.0 and -0.0 would differ.
TEST(Synth, SameTextGivesTheSameSamples) {
    for (const char* name : {"colorBombExpl", "strippedExplosion", "music1"}) {
        const std::string text = ReadRecipe(name);
        const AudioBuffer a = Render(text), b = Render(text);
        ASSERT_EQ(a.samples.size(), b.samples.size()) << name;
        EXPECT_EQ(0, std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)))
            << name;
    }
}

// The samples are pinned: a compiler, library or optimiser that changed one bit would show here.
TEST(Synth, EveryWaveRendersTheSameBitsEverywhere) {
    // The five voices use five waves, with sweeps, filters, echo, pan and a chord spread among
    // them. A deliberate change to the sound of one of them changes the hash, and the pinned
    // values then have to be renewed.
    const char* recipe =
        "tempo 150\n"
        "voice\nwave sine\nfm 2 1 0.1\nvibrato 5 0.3\ntone C5>G5 0.1\n"
        "voice\nwave triangle\nlowpass 300>3000\nnotes E4:0.5 G4+B4:0.25@0.5\n"
        "voice\nwave square 0.3\nhighpass 200\npan -0.5\necho 0.03 0.4 0.5\ntone 220hz 0.05\n"
        "voice\nwave saw\nlowpass 2000\npan 0.7\ntone A3 0.08\n"
        "voice\nwave noise\nseed 3\nhighpass 1000>200\ntone 6000hz 0.05\n";
    const AudioBuffer b = Render(recipe);
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a over the raw float bits
    for (float s : b.samples) {
        std::uint32_t bits;
        // Copying is a defined way to get at a float's bits. The shifts below then take the bytes
        // lowest first, so the hash does not depend on the machine's byte order.
        std::memcpy(&bits, &s, sizeof bits);
        for (int k = 0; k < 4; ++k)
            hash = (hash ^ ((bits >> (8 * k)) & 0xFFu)) * 1099511628211ull;
    }
    EXPECT_EQ(b.samples.size(), 34334u);
    EXPECT_EQ(hash, 17843603236160039559ull);
}

// A fixed cut-off is filtered once over the whole voice in stretches side by side; a sweeping one
// runs note by note. A sweep too small to hear must give the same sound.
TEST(Synth, FixedFilterMatchesTheNoteByNoteFilter) {
    for (const char* filter : {"lowpass", "highpass"}) {
        const std::string head = std::string("voice\nwave saw\n") + filter + " ";
        const std::string tail = "\ntone A2>A3 1.5\n";
        const AudioBuffer fixed = Render(head + "700" + tail);
        // The two recipes differ only in the cut-off: 700 takes the fixed path, 700>700.001 the
        // sweeping one.
        const AudioBuffer swept = Render(head + "700>700.001" + tail);
        ASSERT_EQ(fixed.samples.size(), swept.samples.size()) << filter;
        float worst = 0.0f;
        for (std::size_t i = 0; i < fixed.samples.size(); ++i)
            worst = std::max(worst, std::abs(fixed.samples[i] - swept.samples[i]));
        EXPECT_LT(worst, 1e-3f) << filter;
    }
}

// A very low cut-off rings long after the note: cutting it off would leave a step mid-clip.
TEST(Synth, LowFilterRingsOutWithoutAStep) {
    // The second voice, 2 s long and nearly silent, keeps the clip going after the noise, so an
    // early cut would fall mid-clip, where the loop below can see it.
    const AudioBuffer b =
        Render("voice\nwave noise\nlowpass 12\ntone 40hz 0.3\nvoice\ngain 0.001\ntone C3 2\n");
    float steepest = 0.0f; // once the note's release is over, at 0.4 s
    // 17640 frames are 0.4 s at 44100 Hz. Steps of two compare neighbours in the left channel.
    for (std::size_t i = 2 * 17640; i < b.samples.size(); i += 2)
        steepest = std::max(steepest, std::abs(b.samples[i] - b.samples[i - 2]));
    EXPECT_LT(steepest, 5e-4f);
}

TEST(Synth, LoopFoldsWhatRingsPastTheEndOntoTheStart) {
    // The tone runs from 0.8 to 1.0 s, where the clip ends, so its 0.5 s release falls wholly past
    // the end and is folded onto 0 to 0.5 s.
    const AudioBuffer b = Render("length 1\nloop\nvoice\nenv 0.01 0 1 0.5\nat 0.8\ntone A4 0.2\n");
    ASSERT_EQ(b.samples.size(), 2u * 44100u);
    EXPECT_GT(Rms(b.samples, 0, 2 * 4410), 0.05) << "the release should sound at the start";
    // Frames 26460 to 30870 are 0.6 to 0.7 s, after the folded release and before the tone.
    EXPECT_LT(Rms(b.samples, 2 * 26460, 2 * 30870), 1e-6) << "the middle is silent";
    // No bigger than the tone's own largest step (2 pi 440 / 44100 at peak 0.8 is 0.05).
    EXPECT_LT(std::abs(b.samples[0] - b.samples[b.samples.size() - 2]), 0.06f);
}

TEST(Synth, LengthAndSampleRateFixTheFrameCount) {
    // At 120 beats a minute two beats are 1 s, and the longer tone does not stretch the clip.
    EXPECT_EQ(Render("tempo 120\nlength 2 beats\nvoice\ntone C4 3\n").samples.size(), 2u * 44100u);
    const AudioBuffer low = Render("length 0.5\nvoice\ntone C4 0.2\n", 8000);
    EXPECT_EQ(low.sampleRate, 8000);
    EXPECT_EQ(low.samples.size(), 2u * 4000u);
}

TEST(Synth, LouderVoiceStaysLouderAfterNormalising) {
    // The same tone goes loud to the left and at a quarter of the gain to the right, so each
    // channel holds one voice. One scale for the whole mix gives peaks of 0.5 and 0.125; scaling
    // each voice by itself would make them equal.
    const AudioBuffer b =
        Render("peak 0.5\nvoice\npan -1\ngain 1\ntone C4 0.2\nvoice\npan 1\ngain 0.25\ntone C4 0.2\n");
    EXPECT_NEAR(Peak(b), 0.5f, 1e-6f);
    double left = 0.0, right = 0.0;
    for (std::size_t i = 0; i + 1 < b.samples.size(); i += 2) {
        left = std::max(left, static_cast<double>(std::abs(b.samples[i])));
        right = std::max(right, static_cast<double>(std::abs(b.samples[i + 1])));
    }
    EXPECT_NEAR(right / left, 0.25, 0.01);
}

// The line counts from 1, and is 0 when the fault belongs to the recipe as a whole. The fragment
// need only occur in the message, so the wording around it can change.
struct BadRecipe {
    const char* text;
    int line;
    const char* fragment;
};

const BadRecipe kBadRecipes[] = {
    {"", 0, "no voice"},
    {"# only a comment\n", 0, "no voice"},
    {"voice\nwave sine\n", 0, "no note"},
    {"tempo 120\nwobble 3\n", 2, "unknown command"},
    {"wave sine\n", 1, "voice"},
    {"voice\ntempo 90\ntone C4 1\n", 2, "before the first voice"},
    {"voice\nwave sine\ntone H4 0.1\n", 3, "bad pitch"},
    {"voice\ntone C4 abc\n", 2, "not a time"},
    {"voice\ntone C4 0.1 2\n", 2, "level"},
    {"voice\nat 1 2\n", 2, "unexpected"},
    {"voice\nwave sine 0.3\n", 2, "duty"},
    {"voice\nwave square 0.99\n", 2, "duty"},
    {"voice\nwave organ\n", 2, "unknown wave"},
    {"voice\nenv 0 0.1 0.5 0.1\n", 2, "attack"},
    {"voice\nenv 0.01 0.1 0.5\n", 2, "takes 4"},
    {"voice\ngain nan\n", 2, "not a number"},
    {"voice\npan inf\n", 2, "not a number"},
    {"voice\nlowpass 5>200\n", 2, "lowpass"},
    {"voice\necho 2 0.5\n", 2, "echo delay"},
    {"voice\nnotes C4:0 D4\n", 2, "beats"},
    {"voice\nnotes C4+\n", 2, "bad pitch"},
    {"voice\nnotes\n", 2, "at least one"},
    {"voice\nrepeat 2\ntone C4 0.1\n", 2, "repeat without end"},
    {"voice\ntone C4 0.1\nend\n", 3, "end without repeat"},
    {"voice\nrepeat 0\ntone C4 0.1\nend\n", 2, "repeat count"},
    {"voice\nrepeat 1.5\ntone C4 0.1\nend\n", 2, "whole number"},
    {"loop\nvoice\ntone C4 0.1\n", 1, "needs a length"},
    {"length 2fortnights\nvoice\ntone C4 0.1\n", 1, "unknown unit"},
    {"voice\nat -1\n", 2, "at must be"},
    {"voice\ntone 5hz 0.1\n", 2, "frequency"},
    {"voice\ntone C4 0.1\nvoice one two\n", 3, "at most a name"},
};

TEST(Synth, BadRecipesNameTheirLine) {
    for (const BadRecipe& bad : kBadRecipes) {
        auto result = RenderRecipe(bad.text);
        const auto* error = std::get_if<SynthError>(&result);
        // Leaves the test if the recipe renders, because error is read below.
        ASSERT_NE(error, nullptr) << bad.text;
        EXPECT_EQ(error->line, bad.line) << bad.text << " -> " << error->message;
        EXPECT_NE(error->message.find(bad.fragment), std::string::npos)
            << bad.text << " -> " << error->message;
    }
}

std::string Times(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Recipes built to cost gigabytes or run for ever fail fast, at the line that breaks the limit.
TEST(Synth, LimitsStopHostileRecipes) {
    // 64 * 64 * 64 * 64 is 16,777,216 passes over a rest of no length. Neither time nor notes add
    // up, so counting steps is what stops it.
    const std::string nested =
        "voice\nrepeat 64\nrepeat 64\nrepeat 64\nrepeat 64\nrest 0\nend\nend\nend\nend\n";
    const std::string tooDeep = "voice\n" + Times("repeat 2\n", 5) + "tone C4 0.1\n" + Times("end\n", 5);
    // 4096 passes of two notes make 8192 notes in about 4 s, so the count breaks the limit and not
    // the length.
    const std::string manyNotes = "voice\nrepeat 64\nrepeat 64\ntone C4+E4 0.001\nend\nend\n";
    const std::string longNotes = "voice\n" + Times("tone C4+E4+G4+C5+E5+G5+C6+E6 30\nat 0\n", 3);
    const struct {
        std::string text;
        int line;
        const char* fragment;
    } cases[] = {
        {"length 100\nvoice\ntone C4 1\n", 1, "length must be"},
        {"voice\ntone C4 31\n", 2, "tone duration"},
        {"voice\n" + Times("rest 30\n", 3) + "tone C4 1\n", 4, "runs past"},
        {Times("voice\ntone C4 0.1\n", 17), 33, "too many voices"},
        {nested, 6, "too many steps"},
        {tooDeep, 6, "nest"},
        {manyNotes, 4, "too many notes"},
        {longNotes, 6, "too much sound"},
        {"voice\nnotes C4+C4+C4+C4+C4+C4+C4+C4+C4\n", 2, "at most 8"},
        {"tempo 5000\nvoice\ntone C4 1\n", 1, "tempo"},
        {"voice\nseed 99999999999\n", 2, "seed"},
    };
    for (const auto& c : cases) {
        auto result = RenderRecipe(c.text);
        const auto* error = std::get_if<SynthError>(&result);
        ASSERT_NE(error, nullptr) << c.text.substr(0, 80);
        EXPECT_EQ(error->line, c.line) << c.text.substr(0, 80) << " -> " << error->message;
        EXPECT_NE(error->message.find(c.fragment), std::string::npos) << error->message;
    }
    // The long tail is a comment, so the size of the text is what gets it refused.
    const std::string huge = "voice\ntone C4 0.1\n" + std::string(70 * 1024, '#');
    EXPECT_TRUE(std::holds_alternative<SynthError>(RenderRecipe(huge)));
    EXPECT_TRUE(std::holds_alternative<SynthError>(RenderRecipe("voice\ntone C4 0.1\n", 4000)));
    EXPECT_TRUE(std::holds_alternative<SynthError>(RenderRecipe("voice\ntone C4 0.1\n", 1000000)));
}

// Damaged recipes (bytes dropped, doubled or replaced) either render or return an error.
TEST(Synth, DamagedRecipesNeverCrash) {
    // An xorshift generator with a fixed start, so a failure comes back on each run. The start
    // must not be zero, because zero stays zero.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const char noise[] = "0123456789.:+@>#-\n hzCDb9e99";
    for (const char* name : {"click", "strippedExplosion", "noMatch", "complete1"}) {
        const std::string original = ReadRecipe(name);
        ASSERT_FALSE(original.empty());
        for (int round = 0; round < 60; ++round) {
            std::string text = original;
            for (int edit = 0; edit < 4; ++edit) {
                // Needs text that is not empty, or the remainder would divide by zero; the
                // push_back at the end of each edit sees to that.
                const std::size_t at = next() % text.size();
                switch (next() % 3) {
                case 0:
                    text.erase(at, 1 + next() % 8);
                    break;
                case 1:
                    text.insert(at, text.substr(at, 1 + next() % 8));
                    break;
                default:
                    // The - 1 leaves out the terminating zero of the literal.
                    text[at] = noise[next() % (sizeof noise - 1)];
                    break;
                }
                if (text.empty()) text.push_back('x');
            }
            auto result = RenderRecipe(text);
            // An error is a valid outcome and needs no check; damaged text that still renders must
            // keep to the same peak limit as the shipped clips.
            if (const auto* b = std::get_if<AudioBuffer>(&result)) {
                EXPECT_LE(Peak(*b), 0.95f);
            }
        }
    }
}

TEST(Synth, WavHeaderAndSamples) {
    AudioBuffer b;
    b.sampleRate = 22050;
    // Three stereo frames, with 2.0 out of range to show the clamping. At two bytes a sample they
    // make 12 bytes after the 44-byte header.
    b.samples = {0.0f, 1.0f, -1.0f, 2.0f, 0.5f, -0.5f};
    const auto wav = EncodeWav16(b);
    ASSERT_EQ(wav.size(), 44u + 12u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    // WAV numbers are little-endian. The top byte is widened to unsigned first, since shifting an
    // int by 24 could reach the sign bit.
    auto u32 = [&](std::size_t at) {
        return wav[at] | (wav[at + 1] << 8) | (wav[at + 2] << 16) |
               (static_cast<std::uint32_t>(wav[at + 3]) << 24);
    };
    // The cast brings back the sign: bytes 01 80 are 32769, which becomes -32767.
    auto i16 = [&](std::size_t at) { return static_cast<std::int16_t>(wav[at] | (wav[at + 1] << 8)); };
    // The RIFF size leaves out the file's first 8 bytes: 56 - 8 = 48.
    EXPECT_EQ(u32(4), 36u + 12u);
    EXPECT_EQ(i16(22), 2);      // channels
    EXPECT_EQ(u32(24), 22050u); // rate
    EXPECT_EQ(u32(28), 22050u * 4u);
    EXPECT_EQ(u32(40), 12u); // data bytes
    EXPECT_EQ(i16(44), 0);
    EXPECT_EQ(i16(46), 32767);
    EXPECT_EQ(i16(48), -32767);
    EXPECT_EQ(i16(50), 32767); // clamped, never wrapped
    // 0.5 * 32767 is 16383.5, and halves round away from zero on both sides.
    EXPECT_EQ(i16(52), 16384);
    EXPECT_EQ(i16(54), -16384);
    // A clip stored as 16-bit writes the same file.
    AudioBuffer stored = b;
    StoreAs16Bit(stored);
    EXPECT_EQ(EncodeWav16(stored), wav);
}

// Converting a NaN to an integer is undefined in C++, which is why the table gives it a fixed
// answer, 0.
TEST(Synth, SixteenBitSamplesRoundToTheNearestStep) {
    // clang-format off
    const std::pair<float, std::int16_t> cases[] = {
        {0.0f, 0},
        {1.0f, 32767},
        {-1.0f, -32767},
        {1.5f, 32767},      // clamped, never wrapped
        {-7.0f, -32767},
        {0.51f / 32767, 1}, // to the nearest step
        {-0.51f / 32767, -1},
        {0.49f / 32767, 0},
        {1.49f / 32767, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // clang-format on
    for (auto [in, want] : cases)
        EXPECT_EQ(To16Bit(in), want) << in;
    AudioBuffer b;
    b.samples = {0.25f, -0.25f, 0.75f, -0.75f};
    StoreAs16Bit(b);
    EXPECT_TRUE(b.samples.empty());
    // Calling clear() alone would keep the memory, so the capacity is checked too.
    EXPECT_EQ(b.samples.capacity(), 0u) << "the float samples are given back";
    // 0.25 * 32767 = 8191.75 goes up to 8192, and 0.75 * 32767 = 24575.25 down to 24575.
    EXPECT_EQ(b.pcm16, (std::vector<std::int16_t>{8192, -8192, 24575, -24575}));
    // With the floats gone, the duration comes from pcm16: four samples are two frames.
    EXPECT_DOUBLE_EQ(b.DurationSeconds(), 2.0 / 44100);
}

} // namespace
} // namespace mb

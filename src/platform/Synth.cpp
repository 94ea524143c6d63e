/*
 * Turns a text recipe into a stereo clip of float samples, and packs clips as 16-bit WAV.
 * RenderRecipe checks the rate and text size, SplitLines cuts the text into words, Parser turns
 * them into voices with notes timed in seconds, and Render mixes the voices one after another,
 * scaling the sum at the end. Parser throws a Failure on bad input, which RenderRecipe returns as
 * a SynthError. The limits enforced while parsing bound the memory and time that rendering takes.
 * Exponentials, logarithms and sines are computed here, so the samples do not depend on the
 * platform's maths library.
 */
#include "platform/Synth.h"
#include "platform/Portable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>

// Samples must match bit for bit on every compiler: never fuse a*b+c into one rounding.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace mb {

// The sample count covers all channels, so 96000 samples in stereo at 48000 Hz last 1 s. A missing
// rate or channel count gives 0 instead of a division by zero.
double AudioBuffer::DurationSeconds() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0;
    return static_cast<double>(sampleCount()) / channels / sampleRate;
}

std::int16_t To16Bit(float sample) {
    // True only for NaN, which clamp would pass on and lround cannot turn into a meaningful
    // number.
    if (!(sample == sample)) return 0;
    // Scaled by 32767 on both sides, so -1 gives -32767 and -32768 does not occur. 0.5 gives
    // 16383.5, which rounds away from zero to 16384.
    return static_cast<std::int16_t>(
        std::lround(std::clamp(static_cast<double>(sample), -1.0, 1.0) * 32767.0));
}

void StoreAs16Bit(AudioBuffer& buffer) {
    // A second call finds samples empty and returns here; going on would replace pcm16 with an
    // empty vector.
    if (buffer.samples.empty()) return;
    std::vector<std::int16_t> pcm(buffer.samples.size());
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = To16Bit(buffer.samples[i]);
    buffer.pcm16 = std::move(pcm);
    std::vector<float>().swap(buffer.samples); // gives the memory back, unlike clear() or = {}
}

namespace {

// Limits a recipe cannot exceed, so a hostile one costs little memory and time.
constexpr std::size_t kMaxText = 64 * 1024;
constexpr std::size_t kMaxVoices = 16;
// Counted over all voices and after repeats are unrolled; each pitch of a chord counts as a note.
constexpr std::size_t kMaxNotes = 4096;
constexpr std::size_t kMaxChord = 8;
constexpr int kMaxRepeat = 64;
// Four nested repeats of 64 would already make 64^4 = 16777216 passes, so nesting and repeat
// limits alone are not enough and kMaxSteps caps the total.
constexpr int kMaxNesting = 4;
constexpr long kMaxSteps = 100000; // statements run, counting every pass through a repeat
constexpr double kMaxSeconds = 75.0;
// The sum of gate and release over all notes. Notes may overlap, so the clip's length does not
// limit the rendering work, but this does.
constexpr double kMaxNoteSeconds = 600.0;
constexpr double kMaxEventSeconds = 30.0;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 96000;

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kLog2E = 1.44269504088896340736;

// ---- Maths of our own: libm differs between platforms in the last bits. Only + - * /, casts and
// ldexp/frexp are used, and those are exact or correctly rounded everywhere.

// Floor for the bounded values (|x| < 2^31) that oscillators and pitches produce: a cast is one
// instruction, and one the compiler can run on several samples at once; std::floor may be a call.
inline double Floor(double x) {
    // The cast cuts towards zero, so a negative fraction lands one too high: -1.5 gives -1, which
    // is greater than x, and 1 is taken off to give -2.
    const double t = static_cast<double>(static_cast<int>(x));
    return t - static_cast<double>(t > x);
}

// Wraps negative values upwards as well: -0.25 gives 0.75.
inline double Frac(double x) {
    return x - Floor(x);
}

// Splits x into a whole part, which becomes the exponent, and a fraction, which goes through the
// series. For 1.5 the series gives 2^0.5 = 1.41421 and the exponent doubles it to 2.82843.
double Exp2(double x) {
    // Keeps the whole part small enough for the int cast in Floor and for the exponent field built
    // at the end.
    x = std::clamp(x, -1000.0, 1000.0);
    const double n = Floor(x);
    const double f = (x - n) * kLn2; // e^f with f in [0, ln 2): Taylor to f^13
    // 1/13!, the highest term. The loop multiplies by f and adds 1/12! down to 1/0!, so the small
    // terms are summed first.
    double sum = 1.0 / 6227020800.0;
    for (double k : {479001600.0, 39916800.0, 3628800.0, 362880.0, 40320.0, 5040.0, 720.0, 120.0, 24.0, 6.0,
                     2.0, 1.0, 1.0})
        sum = sum * f + 1.0 / k;
    const int e = static_cast<int>(n);
    if (e < -1022) return 0.0;
    // Puts the biased exponent straight into the bits of a double: for e = 1 it is 1024, which is
    // the number 2.0.
    return sum * std::bit_cast<double>(static_cast<std::uint64_t>(e + 1023) << 52); // sum * 2^e
}

double Exp(double x) {
    return Exp2(x * kLog2E);
}

double Log2(double x) {
    // Zero, negative numbers and NaN have no logarithm; they give the lower bound to which Exp2
    // clamps.
    if (!(x > 0.0)) return -1000.0;
    int e = 0;
    double m = std::frexp(x, &e); // x = m * 2^e, m in [0.5, 1)
    // Moves m into about [0.707, 1.414), centred on 1, where the series needs few terms. For x =
    // 8, frexp gives 0.5 and 4; this makes them 1 and 3, so z is 0 and the result exactly 3.
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        --e;
    }
    // ln m = 2 atanh(z) with |z| < 0.172: the series converges fast.
    const double z = (m - 1.0) / (m + 1.0);
    const double z2 = z * z;
    double term = z;
    double sum = 0.0;
    // Adds z^k / k for odd k, which is atanh(z); the last line doubles it to get ln m and converts
    // to base 2.
    for (int k = 1; k <= 25; k += 2) {
        sum += term / k;
        term *= z2;
    }
    return e + 2.0 * sum * kLog2E;
}

// The fractional part of x >= 0, without a comparison, so loops over samples stay straight.
inline double FracPositive(double x) {
    // The cast cuts towards zero, which equals floor only from 0 upwards. Callers add a whole
    // number of cycles, 16 or more with the phase shift, to keep x positive.
    return x - static_cast<double>(static_cast<int>(x));
}

// sin(2 pi c) for c > -16: the argument is in cycles, which is what oscillators carry. Taylor to
// x^11 on [-pi/2, pi/2]: error below 2e-7, far under what 16-bit output can show. Written with
// min and max instead of branches so the compiler can run it on several samples at once.
inline double Sin01(double c) {
    const double r = FracPositive(c + 16.5) - 0.5;             // c folded to [-0.5, 0.5)
    // Folds the outer quarters back around the peaks: r = 0.4 becomes 0.1, where the sine is the
    // same. c = 0.75 gives r = -0.25, which stays and yields -1.
    const double q = std::max(std::min(r, 0.5 - r), -0.5 - r); // same sine, in [-0.25, 0.25]
    const double x = 2.0 * kPi * q;
    const double x2 = x * x;
    constexpr double c3 = -1.0 / 6.0, c5 = 1.0 / 120.0, c7 = -1.0 / 5040.0, c9 = 1.0 / 362880.0,
                     c11 = -1.0 / 39916800.0;
    return x * (1.0 + x2 * (c3 + x2 * (c5 + x2 * (c7 + x2 * (c9 + x2 * c11)))));
}

// One-pole coefficient for a cut-off frequency.
double PoleCoefficient(double hz, double rate) {
    // The share of the distance to the input that the filter covers per sample, between 0 and 1.
    // 1000 Hz at a rate of 48000 gives about 0.123; a higher cut-off gives more.
    return 1.0 - Exp(-2.0 * kPi * hz / rate);
}

// Softens the steps of saw and square so they do not alias into a harsh fizz.
double PolyBlep(double t, double dt) {
    // t is the position in the cycle and dt the step per sample, so only samples within one step
    // of the jump are corrected. Just after the jump the value runs from -1 to 0.
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    // Just before the jump the value rises from 0 to 1. Taken off a saw, the two halves pull the
    // samples on either side of the jump towards its middle.
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// Noise that sounds the same on every machine.
struct XorShift {
    std::uint32_t state = 1;
    // Scrambles the seed first, because voices get the seeds 1, 2, 3 and so on by default, and
    // such close states would begin with related values.
    explicit XorShift(std::uint32_t seed) {
        std::uint32_t z = seed * 0x9E3779B9u + 0x7F4A7C15u;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        z ^= z >> 16;
        // Zero would stay zero through every shift and xor, so it is replaced.
        state = z != 0 ? z : 1u;
    }
    double Next() { // [-1, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// ---- The recipe as parsed.

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// `on` tells a filter that was asked for from none. Equal ends mean a fixed cut-off, which Render
// handles by a different path from a moving one; see Sweeps and Fixed.
struct Sweep {
    bool on = false;
    double from = 0.0;
    double to = 0.0;
};

// start and gate are in seconds, start counted from the beginning of the clip. The gate is how
// long the note is held; the release comes after it.
struct Note {
    double start = 0.0;
    double gate = 0.0;
    double level = 1.0;
    double fromHz = 440.0;
    double toHz = 440.0;
};

// Most settings are read by the renderer once the voice is fully parsed, so the last value given
// applies to all its notes, even those written above it. legato, step and cursor are different:
// they are used up as each note is added.
struct Voice {
    Wave wave = Wave::Sine;
    double duty = 0.5;
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double gain = 1.0;
    double pan = 0.0;
    Sweep lowpass, highpass;
    // The rate is in Hz and the depth in semitones to either side; a depth of 12 swings a full
    // octave.
    double vibratoRate = 0.0, vibratoDepth = 0.0;
    // The modulator runs at fmRatio times the note's frequency. A zero ratio or index turns it
    // off, and a zero decay keeps the index constant.
    double fmRatio = 0.0, fmIndex = 0.0, fmDecay = 0.0;
    // Only echoMix decides whether the echo runs; at zero ApplyEcho is skipped and EchoTail adds
    // no time.
    double echoDelay = 0.0, echoFeedback = 0.0, echoMix = 0.0;
    double legato = 0.9;
    double step = 1.0; // beats of a `notes` entry that gives none
    std::uint32_t seed = 0;
    std::vector<Note> notes;
    // Where the next note starts, in seconds from the beginning of the clip. `at` sets it; `tone`,
    // `notes` and `rest` move it on.
    double cursor = 0.0;
};

struct Recipe {
    double tempo = 120.0;
    int meter = 4;
    double length = -1.0; // seconds; negative: as long as the sound rings
    bool loop = false;
    double peak = 0.8;
    std::vector<Voice> voices;
};

struct Failure {
    int line;
    std::string message;
};

// The words are views into the recipe text, so that text has to outlive the lines and the Parser
// holding them.
struct Line {
    int number = 0;
    std::vector<std::string_view> words;
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view raw = text.substr(pos, eol - pos);
        // Counts blank and comment lines as well, so that the numbers in messages match the recipe
        // as written.
        ++number;
        Line line{number, {}};
        std::size_t i = 0;
        while (i < raw.size()) {
            while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\r'))
                ++i;
            // Only a '#' at the start of a word opens a comment, which lets C#5 keep its sharp.
            if (i >= raw.size() || raw[i] == '#') break; // a word starting with # is a comment
            std::size_t j = i;
            while (j < raw.size() && raw[j] != ' ' && raw[j] != '\t' && raw[j] != '\r')
                ++j;
            line.words.push_back(raw.substr(i, j - i));
            i = j;
        }
        // Lines without words are dropped, so the parser may read words[0] without checking.
        if (!line.words.empty()) lines.push_back(std::move(line));
        pos = eol + 1;
    }
    return lines;
}

std::string Quote(std::string_view word) {
    // Keep messages short and printable whatever the recipe holds.
    std::string out = "\"";
    for (char c : word.substr(0, 32))
        out += (c >= 32 && c < 127) ? c : '?';
    if (word.size() > 32) out += "...";
    return out + "\"";
}

std::string Num(double v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc{} ? std::string(buffer, end) : std::string("?");
}

// Runs the recipe like a small program: the clip settings first, then the statements of each
// voice, with repeats unrolled into separate notes. An object serves for one Parse, since the
// finished recipe is moved out of it.
class Parser {
public:
    explicit Parser(std::vector<Line> lines) : lines_(std::move(lines)) {}

    Recipe Parse() {
        std::size_t i = 0;
        // Clip settings end at the first voice. Beats are turned into seconds as soon as a note is
        // read, so tempo and meter have to be settled before that.
        for (; i < lines_.size() && lines_[i].words[0] != "voice"; ++i)
            ClipSetting(lines_[i]);
        while (i < lines_.size()) {
            const Line& head = lines_[i];
            if (recipe_.voices.size() >= kMaxVoices)
                throw Failure{head.number, "too many voices (at most " + std::to_string(kMaxVoices) + ")"};
            if (head.words.size() > 2) throw Failure{head.number, "voice takes at most a name"};
            recipe_.voices.emplace_back();
            // The default seed is the voice's number from 1, so two noise voices differ unless the
            // recipe gives them the same seed.
            recipe_.voices.back().seed = static_cast<std::uint32_t>(recipe_.voices.size());
            std::size_t end = i + 1;
            while (end < lines_.size() && lines_[end].words[0] != "voice")
                ++end;
            // Pairs each repeat in this voice with its end before anything runs, so Run can rely
            // on matchingEnd_.
            MatchRepeats(i + 1, end);
            Run(i + 1, end, 0);
            i = end;
        }
        Check();
        return std::move(recipe_);
    }

private:
    std::vector<Line> lines_;
    // Indexed like lines_: at a repeat it holds the index of the matching end. Only the entries
    // for the voice being parsed are filled; the rest are 0.
    std::vector<std::size_t> matchingEnd_;
    Recipe recipe_;
    // The counters for steps, notes and note seconds are not reset between voices, so their limits
    // hold for the whole recipe.
    long steps_ = 0;
    std::size_t noteCount_ = 0;
    double noteSeconds_ = 0.0;
    int loopLine_ = 0;

    Voice& Current() { return recipe_.voices.back(); }

    // Counts the words after the command. Commands that take a time allow one more than their
    // values, because the unit may stand as a word of its own.
    static void Arity(const Line& line, std::size_t least, std::size_t most) {
        const std::size_t args = line.words.size() - 1;
        if (args < least || args > most) {
            std::string want =
                least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most);
            throw Failure{line.number, std::string(line.words[0]) + " takes " + want + " value" +
                                           (most == 1 ? "" : "s") + ", got " + std::to_string(args)};
        }
    }

    // A plain number inside [lo, hi]; NaN and infinities never pass.
    static double Number(const Line& line, std::string_view word, double lo, double hi, const char* what) {
        double v = 0.0;
        auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        // The number has to fill the whole word, so "440x" fails. from_chars also reads "inf" and
        // "nan", which is why the finite test is needed.
        if (ec != std::errc{} || ptr != word.data() + word.size() || !std::isfinite(v))
            throw Failure{line.number, std::string(what) + ": " + Quote(word) + " is not a number"};
        if (!(v >= lo && v <= hi))
            throw Failure{line.number, std::string(what) + " must be " + Num(lo) + ".." + Num(hi) + ", got " +
                                           Quote(word)};
        return v;
    }

    static int Integer(const Line& line, std::string_view word, int lo, int hi, const char* what) {
        const double v = Number(line, word, lo, hi, what);
        // Tests the value and not its spelling, so "4.0" passes as 4. Number has already checked
        // the range, which keeps the cast valid.
        if (v != Floor(v)) throw Failure{line.number, std::string(what) + " must be a whole number"};
        return static_cast<int>(v);
    }

    double BeatSeconds() const { return 60.0 / recipe_.tempo; }

    // A time: a number with an optional unit, attached ("2beats") or as the next word ("2 beats").
    double Time(const Line& line, std::size_t& index, double hi, const char* what) {
        // index moves past the number, and below past a separate unit, so a caller can tell
        // whether words are left over. At tempo 120 and meter 4, "2bars" is 2 * 0.5 * 4 = 4 s.
        const std::string_view word = line.words[index++];
        double v = 0.0;
        auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        if (ec != std::errc{} || !std::isfinite(v))
            throw Failure{line.number, std::string(what) + ": " + Quote(word) + " is not a time"};
        std::string_view unit(ptr, static_cast<std::size_t>(word.data() + word.size() - ptr));
        // The next word is taken only when it is a unit. In "tone C5 1 0.5" the 0.5 stays where it
        // is and is read as the level.
        if (unit.empty() && index < line.words.size() && IsUnit(line.words[index]))
            unit = line.words[index++];
        double seconds = v;
        if (unit == "beat" || unit == "beats")
            seconds = v * BeatSeconds();
        else if (unit == "bar" || unit == "bars")
            seconds = v * BeatSeconds() * recipe_.meter;
        else if (!unit.empty() && unit != "s")
            throw Failure{line.number, std::string(what) + ": unknown unit " + Quote(unit)};
        // Checked after conversion, so the limit is in seconds whatever the unit, and a negative
        // time is refused too.
        if (!(seconds >= 0.0 && seconds <= hi))
            throw Failure{line.number,
                          std::string(what) + " must be 0.." + Num(hi) + " s, got " + Quote(word)};
        return seconds;
    }

    static bool IsUnit(std::string_view w) {
        return w == "s" || w == "beat" || w == "beats" || w == "bar" || w == "bars";
    }

    static double PitchHz(const Line& line, std::string_view word) {
        if (word.size() > 2) {
            const std::string_view tail = word.substr(word.size() - 2);
            if ((tail[0] == 'h' || tail[0] == 'H') && (tail[1] == 'z' || tail[1] == 'Z'))
                return Number(line, word.substr(0, word.size() - 2), 10.0, 20000.0, "frequency");
        }
        // Semitones above C within the octave. A and B stand at 9 and 11 because octave numbers
        // change at C.
        static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
        if (word.empty() || word[0] < 'A' || word[0] > 'G')
            throw Failure{line.number,
                          "bad pitch " + Quote(word) + " (use a note like C5 or a frequency like 440hz)"};
        int semis = kSemitone[word[0] - 'A'];
        std::size_t i = 1;
        // Takes up to two sharps or flats. They may cross the octave: Cb4 comes out as 59, the
        // same as B3.
        for (; i < word.size() && i <= 2 && (word[i] == '#' || word[i] == 'b'); ++i)
            semis += word[i] == '#' ? 1 : -1;
        // What is left must be exactly one digit, so octaves run from 0 to 9 and a pitch without
        // an octave is refused.
        if (i + 1 != word.size() || word[i] < '0' || word[i] > '9')
            throw Failure{line.number,
                          "bad pitch " + Quote(word) + " (use a note like C5 or a frequency like 440hz)"};
        // A4 gives 12 * 5 + 9 = 69, the reference for 440 Hz. C5 gives 72, three semitones higher,
        // so 440 * 2^(3/12) = 523.25 Hz.
        const int midi = 12 * (word[i] - '0' + 1) + semis;
        return 440.0 * Exp2((midi - 69) / 12.0);
    }

    // "C5", "C5>G5": the pitch at the start and at the end of the note.
    static std::pair<double, double> Glide(const Line& line, std::string_view word) {
        const std::size_t arrow = word.find('>');
        if (arrow == std::string_view::npos) {
            const double hz = PitchHz(line, word);
            return {hz, hz};
        }
        // Only the first arrow splits the word. A second one stays in the right half, where
        // PitchHz refuses it.
        return {PitchHz(line, word.substr(0, arrow)), PitchHz(line, word.substr(arrow + 1))};
    }

    // Splits at '+' before Glide looks for '>', so each note of a chord can glide by itself:
    // "C4+E4>G4" holds C4 and slides E4 to G4.
    static std::vector<std::pair<double, double>> Chord(const Line& line, std::string_view word) {
        std::vector<std::pair<double, double>> pitches;
        std::size_t pos = 0;
        while (true) {
            const std::size_t plus = word.find('+', pos);
            if (pitches.size() >= kMaxChord)
                throw Failure{line.number, "a chord has at most " + std::to_string(kMaxChord) + " notes"};
            pitches.push_back(
                Glide(line, word.substr(pos, plus == std::string_view::npos ? plus : plus - pos)));
            if (plus == std::string_view::npos) break;
            // After a trailing '+' the remaining part is empty, and PitchHz refuses it on the next
            // pass.
            pos = plus + 1;
        }
        return pitches;
    }

    static Sweep ParseSweep(const Line& line, std::string_view word, const char* what) {
        Sweep s;
        s.on = true;
        const std::size_t arrow = word.find('>');
        if (arrow == std::string_view::npos) {
            s.from = s.to = Number(line, word, 10.0, 20000.0, what);
        } else {
            s.from = Number(line, word.substr(0, arrow), 10.0, 20000.0, what);
            s.to = Number(line, word.substr(arrow + 1), 10.0, 20000.0, what);
        }
        return s;
    }

    void ClipSetting(const Line& line) {
        const std::string_view cmd = line.words[0];
        if (cmd == "tempo") {
            Arity(line, 1, 1);
            recipe_.tempo = Number(line, line.words[1], 20.0, 1000.0, "tempo");
        } else if (cmd == "meter") {
            Arity(line, 1, 1);
            recipe_.meter = Integer(line, line.words[1], 1, 16, "meter");
        } else if (cmd == "length") {
            Arity(line, 1, 2);
            std::size_t index = 1;
            // Beats and bars are converted with the tempo and meter read so far, so those lines
            // have to stand above a length given in them.
            recipe_.length = Time(line, index, kMaxSeconds, "length");
            if (index != line.words.size())
                throw Failure{line.number, "length: unexpected " + Quote(line.words[index])};
            if (recipe_.length < 0.01) throw Failure{line.number, "length must be at least 0.01 s"};
        } else if (cmd == "loop") {
            Arity(line, 0, 0);
            recipe_.loop = true;
            loopLine_ = line.number;
        } else if (cmd == "peak") {
            Arity(line, 1, 1);
            recipe_.peak = Number(line, line.words[1], 0.05, 0.95, "peak");
        } else if (IsVoiceCommand(cmd)) {
            throw Failure{line.number, Quote(cmd) + " belongs to a voice: put a \"voice\" line before it"};
        } else {
            throw Failure{line.number, "unknown command " + Quote(cmd)};
        }
    }

    // Serves only to choose the better message in ClipSetting. A command added to VoiceStatement
    // belongs in this list too.
    static bool IsVoiceCommand(std::string_view cmd) {
        for (const char* known :
             {"wave", "env", "gain", "pan", "lowpass", "highpass", "vibrato", "fm", "echo", "legato", "step",
              "seed", "at", "tone", "rest", "notes", "repeat", "end"})
            if (cmd == known) return true;
        return false;
    }

    // Works as a stack of open repeats: an end closes the latest one. The range covers one voice,
    // so a repeat cannot reach across a voice line.
    void MatchRepeats(std::size_t begin, std::size_t end) {
        matchingEnd_.assign(lines_.size(), 0);
        std::vector<std::size_t> open;
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view cmd = lines_[i].words[0];
            if (cmd == "repeat") {
                open.push_back(i);
                // Also bounds how deep Run calls itself, since it goes one level down per open
                // repeat.
                if (static_cast<int>(open.size()) > kMaxNesting)
                    throw Failure{lines_[i].number,
                                  "repeats nest at most " + std::to_string(kMaxNesting) + " deep"};
            } else if (cmd == "end") {
                if (open.empty()) throw Failure{lines_[i].number, "end without repeat"};
                matchingEnd_[open.back()] = i;
                open.pop_back();
            }
        }
        if (!open.empty()) throw Failure{lines_[open.back()].number, "repeat without end"};
    }

    void Run(std::size_t begin, std::size_t end, int depth) {
        for (std::size_t i = begin; i < end; ++i) {
            const Line& line = lines_[i];
            // Counts the repeat line once and its body on every pass: repeat 3 around two
            // statements costs 1 + 3 * 2 = 7 steps.
            if (++steps_ > kMaxSteps) throw Failure{line.number, "too many steps: the repeats run too long"};
            if (line.words[0] == "repeat") {
                Arity(line, 1, 1);
                const int times = Integer(line, line.words[1], 1, kMaxRepeat, "repeat count");
                const std::size_t close = matchingEnd_[i];
                for (int k = 0; k < times; ++k)
                    Run(i + 1, close, depth + 1);
                // Lands on the matching end, and the loop's own step moves past it, so an end that
                // has its repeat never reaches VoiceStatement.
                i = close;
            } else {
                VoiceStatement(line);
            }
        }
    }

    // All notes pass through here, so the limits on count, end time and total sound are kept in
    // one place.
    void AddNote(const Line& line, double start, double gate, double level, std::pair<double, double> hz) {
        Voice& v = Current();
        if (++noteCount_ > kMaxNotes)
            throw Failure{line.number, "too many notes (at most " + std::to_string(kMaxNotes) + ")"};
        if (start + gate > kMaxSeconds)
            throw Failure{line.number, "the voice runs past " + Num(kMaxSeconds) + " s"};
        // Uses the release in force at this moment, while rendering uses the voice's last one.
        noteSeconds_ += gate + v.release;
        if (noteSeconds_ > kMaxNoteSeconds)
            throw Failure{line.number,
                          "too much sound: notes add up to more than " + Num(kMaxNoteSeconds) + " s"};
        v.notes.push_back(Note{start, gate, level, hz.first, hz.second});
    }

    void Advance(const Line& line, double seconds) {
        Voice& v = Current();
        // Also moves the cursor for rests, so silence counts towards the voice's time limit.
        v.cursor += seconds;
        if (v.cursor > kMaxSeconds)
            throw Failure{line.number, "the voice runs past " + Num(kMaxSeconds) + " s"};
    }

    void VoiceStatement(const Line& line) {
        const std::string_view cmd = line.words[0];
        Voice& v = Current();
        if (cmd == "wave") {
            Arity(line, 1, 2);
            const std::string_view w = line.words[1];
            if (w == "sine")
                v.wave = Wave::Sine;
            else if (w == "triangle")
                v.wave = Wave::Triangle;
            else if (w == "square")
                v.wave = Wave::Square;
            else if (w == "saw")
                v.wave = Wave::Saw;
            else if (w == "noise")
                v.wave = Wave::Noise;
            else
                throw Failure{line.number,
                              "unknown wave " + Quote(w) + " (sine, triangle, square, saw, noise)"};
            // Three words mean a duty was given. Testing v.wave works because the branch above has
            // just set it.
            if (line.words.size() == 3) {
                if (v.wave != Wave::Square) throw Failure{line.number, "only a square wave takes a duty"};
                v.duty = Number(line, line.words[2], 0.05, 0.95, "duty");
            }
        } else if (cmd == "env") {
            Arity(line, 4, 4);
            v.attack = Number(line, line.words[1], 0.001, 10.0, "attack");
            v.decay = Number(line, line.words[2], 0.0, 10.0, "decay");
            v.sustain = Number(line, line.words[3], 0.0, 1.0, "sustain");
            v.release = Number(line, line.words[4], 0.005, 10.0, "release");
        } else if (cmd == "gain") {
            Arity(line, 1, 1);
            v.gain = Number(line, line.words[1], 0.0, 2.0, "gain");
        } else if (cmd == "pan") {
            Arity(line, 1, 1);
            v.pan = Number(line, line.words[1], -1.0, 1.0, "pan");
        } else if (cmd == "lowpass") {
            Arity(line, 1, 1);
            v.lowpass = ParseSweep(line, line.words[1], "lowpass");
        } else if (cmd == "highpass") {
            Arity(line, 1, 1);
            v.highpass = ParseSweep(line, line.words[1], "highpass");
        } else if (cmd == "vibrato") {
            Arity(line, 2, 2);
            v.vibratoRate = Number(line, line.words[1], 0.0, 30.0, "vibrato rate");
            v.vibratoDepth = Number(line, line.words[2], 0.0, 12.0, "vibrato depth");
        } else if (cmd == "fm") {
            Arity(line, 2, 3);
            v.fmRatio = Number(line, line.words[1], 0.0, 16.0, "fm ratio");
            v.fmIndex = Number(line, line.words[2], 0.0, 20.0, "fm index");
            // Four words are the command and three values. Without the third, a decay of 0 leaves
            // the modulation at full depth throughout the note.
            v.fmDecay = line.words.size() == 4 ? Number(line, line.words[3], 0.0, 30.0, "fm decay") : 0.0;
        } else if (cmd == "echo") {
            Arity(line, 2, 3);
            v.echoDelay = Number(line, line.words[1], 0.01, 1.0, "echo delay");
            v.echoFeedback = Number(line, line.words[2], 0.0, 0.9, "echo feedback");
            v.echoMix = line.words.size() == 4 ? Number(line, line.words[3], 0.0, 1.0, "echo mix") : 0.5;
        } else if (cmd == "legato") {
            Arity(line, 1, 1);
            v.legato = Number(line, line.words[1], 0.05, 1.0, "legato");
        } else if (cmd == "step") {
            Arity(line, 1, 1);
            v.step = Number(line, line.words[1], 0.01, 64.0, "step");
        } else if (cmd == "seed") {
            Arity(line, 1, 1);
            v.seed = static_cast<std::uint32_t>(Integer(line, line.words[1], 0, 1000000, "seed"));
        } else if (cmd == "at") {
            Arity(line, 1, 2);
            std::size_t index = 1;
            // Sets the cursor outright and may move it back, which lets a voice play over its own
            // earlier notes.
            v.cursor = Time(line, index, kMaxSeconds, "at");
            if (index != line.words.size())
                throw Failure{line.number, "at: unexpected " + Quote(line.words[index])};
        } else if (cmd == "rest") {
            Arity(line, 1, 2);
            std::size_t index = 1;
            const double seconds = Time(line, index, kMaxEventSeconds, "rest");
            if (index != line.words.size())
                throw Failure{line.number, "rest: unexpected " + Quote(line.words[index])};
            Advance(line, seconds);
        } else if (cmd == "tone") {
            Tone(line);
        } else if (cmd == "notes") {
            Notes(line);
        } else if (cmd == "end") {
            throw Failure{line.number, "end without repeat"};
        } else if (cmd == "tempo" || cmd == "meter" || cmd == "length" || cmd == "loop" || cmd == "peak") {
            throw Failure{line.number, Quote(cmd) + " must come before the first voice"};
        } else {
            throw Failure{line.number, "unknown command " + Quote(cmd)};
        }
    }

    // tone PITCH DURATION [LEVEL]
    void Tone(const Line& line) {
        // Up to four values: the pitch, the duration, its unit if that is a separate word, and the
        // level.
        Arity(line, 2, 4);
        const auto chord = Chord(line, line.words[1]);
        std::size_t index = 2;
        const double gate = Time(line, index, kMaxEventSeconds, "tone duration");
        if (gate < 0.001) throw Failure{line.number, "tone duration must be at least 0.001 s"};
        double level = 1.0;
        if (index < line.words.size()) level = Number(line, line.words[index++], 0.0, 1.0, "level");
        if (index != line.words.size())
            throw Failure{line.number, "tone: unexpected " + Quote(line.words[index])};
        // Read once before the loop, so the notes of a chord start together; the cursor moves only
        // after the last of them.
        const double start = Current().cursor;
        for (const auto& hz : chord)
            AddNote(line, start, gate, level, hz);
        // The next tone starts where this gate ends, while this one is still in its release.
        // legato has no effect on tones.
        Advance(line, gate);
    }

    // notes PITCH[:BEATS][@LEVEL] ...
    void Notes(const Line& line) {
        if (line.words.size() < 2) throw Failure{line.number, "notes needs at least one note"};
        for (std::size_t w = 1; w < line.words.size(); ++w) {
            std::string_view word = line.words[w];
            double level = 1.0;
            double beats = Current().step;
            if (const std::size_t at = word.find('@'); at != std::string_view::npos) {
                level = Number(line, word.substr(at + 1), 0.0, 1.0, "level");
                word = word.substr(0, at);
            }
            if (const std::size_t colon = word.find(':'); colon != std::string_view::npos) {
                beats = Number(line, word.substr(colon + 1), 0.01, 64.0, "beats");
                word = word.substr(0, colon);
            }
            // At tempo 120 one beat is 0.5 s. With a legato of 0.9 the note is held for 0.45 s,
            // while the cursor still advances the full 0.5 s.
            const double step = beats * BeatSeconds();
            // A lone "-" is a rest: it adds no note but takes up its beats.
            if (word != "-") {
                const auto chord = Chord(line, word);
                const double start = Current().cursor;
                for (const auto& hz : chord)
                    AddNote(line, start, step * Current().legato, level, hz);
            }
            Advance(line, step);
        }
    }

    void Check() {
        if (recipe_.voices.empty()) throw Failure{0, "the recipe has no voice"};
        if (noteCount_ == 0) throw Failure{0, "the recipe plays no note"};
        // Render folds what rings past the end back onto the start, and without a length there is
        // no end to fold at.
        if (recipe_.loop && recipe_.length < 0.0) throw Failure{loopLine_, "a loop needs a length"};
    }
};

// ---- Rendering.

constexpr int kControlBlock = 32;   // pitch and filter sweeps are recomputed this often
constexpr double kEndMargin = 0.06; // room for the fade at the end
constexpr double kFadeIn = 0.001;
constexpr double kFadeOut = 0.01;

// The ADSR envelope of one note. Every segment is computed and the right one picked, so that the
// compiler can work on several samples at once.
struct Envelope {
    // Sample positions counted from the start of the note. gateN may fall before attackN or
    // decayEnd; the gate then cuts the attack or decay short.
    int attackN, decayEnd, gateN, releaseEnd;
    double invAttack, invDecay, invRelease, sustain, gateLevel;

    Envelope(const Voice& v, int gate, double rate) {
        // At least one sample, so that the inverse below is finite; the release has the same
        // guard.
        attackN = std::max(1, static_cast<int>(std::lround(v.attack * rate)));
        decayEnd = attackN + static_cast<int>(std::lround(v.decay * rate));
        gateN = gate;
        releaseEnd = gate + std::max(1, static_cast<int>(std::lround(v.release * rate)));
        invAttack = 1.0 / attackN;
        invDecay = decayEnd > attackN ? 1.0 / (decayEnd - attackN) : 0.0;
        invRelease = 1.0 / (releaseEnd - gateN);
        sustain = v.sustain;
        // At reads gateLevel even when it returns the held value, so it needs a value before the
        // next line calls it. gate - 1 is the last held sample, so the release starts from the
        // level really reached, even in mid-attack.
        gateLevel = 0.0;
        gateLevel = At(gate - 1);
    }
    // y[k] *= amp * envelope(i0 + k) for a block; a block inside one segment runs a straight loop.
    void Apply(double* y, int i0, int n, double amp) const {
        // One past the block's last sample. Each branch below requires the whole block to lie in a
        // single segment and uses the same expressions as At, so where blocks fall does not change
        // the result.
        const int i1 = i0 + n;
        if (i0 >= decayEnd && i1 <= gateN) {
            for (int k = 0; k < n; ++k)
                y[k] *= sustain * amp;
        } else if (i1 <= attackN && i1 <= gateN) {
            for (int k = 0; k < n; ++k)
                y[k] *= (i0 + k) * invAttack * amp;
        } else if (i0 >= attackN && i1 <= decayEnd && i1 <= gateN) {
            for (int k = 0; k < n; ++k) {
                // u falls from 1 to 0 over the decay and is squared, so the level drops fast and
                // then settles. With a sustain of 0.7, halfway gives 0.7 + 0.3 * 0.25 = 0.775.
                const double u = 1.0 - (i0 + k - attackN) * invDecay;
                y[k] *= (sustain + (1.0 - sustain) * u * u) * amp;
            }
        } else if (i0 >= gateN && i1 <= releaseEnd) {
            for (int k = 0; k < n; ++k) {
                const double r = 1.0 - (i0 + k - gateN) * invRelease;
                y[k] *= gateLevel * r * r * amp;
            }
        } else {
            // Blocks that cross a boundary, or lie past the release, ask for each sample
            // separately.
            for (int k = 0; k < n; ++k)
                y[k] *= At(i0 + k) * amp;
        }
    }
    double At(int i) const {
        const double x = i;
        const double attack = x * invAttack;
        const double u = 1.0 - (x - attackN) * invDecay;
        const double decay = sustain + (1.0 - sustain) * u * u;
        const double r = 1.0 - (x - gateN) * invRelease;
        const double release = gateLevel * r * r;
        const double held = i < attackN ? attack : (i < decayEnd ? decay : sustain);
        // The gate is tested first, so it ends any segment. Past the release the level is 0, which
        // leaves only the filter ringing in the tail.
        return i < gateN ? held : (i < releaseEnd ? release : 0.0);
    }
};

// The oscillator's sample at phase p (cycles), one instantiation per wave.
template <Wave W> inline double Oscillate(double p, double inc, double duty) {
    if constexpr (W == Wave::Sine) {
        return Sin01(p);
    } else if constexpr (W == Wave::Triangle) {
        // Shifted by a quarter cycle to start at zero: p = 0 gives 1 - 4 * 0.25 = 0, and p = 0.25
        // gives the peak of 1.
        return 1.0 - 4.0 * std::abs(FracPositive(p + 16.25) - 0.5);
    } else if constexpr (W == Wave::Saw) {
        const double q = FracPositive(p + 16.5); // starts at zero, like the others
        return 2.0 * q - 1.0 - PolyBlep(q, inc);
    } else {
        // Less the pulse's mean, so a narrow pulse adds no DC offset.
        const double q = FracPositive(p + 16.0);
        // A pulse jumps twice per cycle, up at 0 and down at duty, so it needs two corrections;
        // the second one measures the phase from the fall. With a duty of 0.25 the mean is -0.5,
        // and taking it off gives levels of 1.5 and -0.5.
        return (q < duty ? 1.0 : -1.0) + PolyBlep(q, inc) - PolyBlep(FracPositive(q + 1.0 - duty), inc) -
               (2.0 * duty - 1.0);
    }
}

// A one-pole filter whose cut-off is fixed runs once over the voice; one that sweeps runs per note.
bool Sweeps(const Sweep& s) {
    // Exactly one of Sweeps and Fixed holds for a filter that is on, so it is applied once: here
    // per note, or in Render over the voice.
    return s.on && s.from != s.to;
}
bool Fixed(const Sweep& s) {
    return s.on && s.from == s.to;
}

// How long the voice's filters keep ringing once its sound has stopped: seven time constants of the
// lowest cut-off (under 0.1 %), and never less than 10 ms.
double FilterTail(const Voice& v) {
    // The highest cut-off a recipe may give, so the minimum works from there. A 100 Hz filter
    // gives 7 / 628.3 = 0.0111 s; with no filter the result is the 10 ms floor.
    double lowest = 20000.0;
    for (const Sweep* s : {&v.lowpass, &v.highpass})
        if (s->on) lowest = std::min({lowest, s->from, s->to});
    return std::max(0.01, 7.0 / (2.0 * kPi * lowest));
}

// Adds one note to dst in blocks: update the pitch, fill y with oscillator samples, shape them
// with the envelope, run the sweeping filters, then mix. Phase, filter state and modulation index
// carry over from block to block, so the seams cannot be heard as jumps.
template <Wave W>
void RenderNoteWith(const Voice& v, const Note& note, double rate, XorShift& noise, float* dst, int total,
                    const Envelope& env) {
    // The glide in octaves. Equal pitches have a ratio of 1, for which Log2 returns exactly 0, so
    // pitchMoves stays false for a steady note.
    const double glideOctaves = Log2(note.toHz / note.fromHz);
    const bool lowSweeps = Sweeps(v.lowpass), highSweeps = Sweeps(v.highpass);
    const double lowOctaves = lowSweeps ? Log2(v.lowpass.to / v.lowpass.from) : 0.0;
    const double highOctaves = highSweeps ? Log2(v.highpass.to / v.highpass.from) : 0.0;
    const bool pitchMoves = glideOctaves != 0.0 || v.vibratoDepth > 0.0;
    // Cycles per sample. A tone at 0.5 would be at half the sample rate; noise has no such limit
    // and may draw up to four new values per sample.
    const double maxInc = W == Wave::Noise ? 4.0 : 0.45; // tones stay below Nyquist
    const bool fm = W != Wave::Noise && v.fmIndex > 0.0 && v.fmRatio > 0.0;
    // The modulation index falls by fmDecay[k] over k samples of a block.
    double fmDecay[kControlBlock + 1];
    fmDecay[0] = 1.0;
    // The factor per sample that brings the index down to 1/e after fmDecay seconds.
    const double fmDecayStep = v.fmDecay > 0.0 ? Exp(-1.0 / (v.fmDecay * rate)) : 1.0;
    for (int k = 1; k <= kControlBlock; ++k)
        fmDecay[k] = fmDecay[k - 1] * fmDecayStep;
    const double amp = note.level * v.gain;

    // The index is given in radians, while phases here are in cycles, hence the division by 2 pi.
    double phase = 0.0, modPhase = 0.0, fmIndex = v.fmIndex / (2.0 * kPi);
    double low = 0.0, highState = 0.0;
    // Noise slides from 0 towards its first random value instead of jumping to it.
    double noisePrev = 0.0, noiseNext = W == Wave::Noise ? noise.Next() : 0.0;
    double inc = std::min(maxInc, note.fromHz / rate);
    double y[kControlBlock];
    for (int blockStart = 0; blockStart < total; blockStart += kControlBlock) {
        const int n = std::min(kControlBlock, total - blockStart);
        // Pitch and filter sweeps move slowly next to the signal: update them once per block.
        const double u = std::min(1.0, blockStart / static_cast<double>(env.gateN));
        // u is the progress through the gate, held at 1 afterwards, so pitch and cut-offs rest at
        // their end values during the release.
        if (pitchMoves) {
            // Linear in octaves, which the ear hears as an even slide: halfway through an octave
            // the frequency is 1.414 times the start, not 1.5.
            double octaves = glideOctaves * u;
            if (v.vibratoDepth > 0.0)
                octaves += v.vibratoDepth / 12.0 * Sin01(v.vibratoRate * blockStart / rate);
            inc = std::min(maxInc, note.fromHz * Exp2(octaves) / rate);
        }

        if constexpr (W == Wave::Noise) {
            for (int k = 0; k < n; ++k) {
                // A straight line between two random values, with phase as the position between
                // them. A low frequency draws new values rarely and sounds duller.
                y[k] = noisePrev + (noiseNext - noisePrev) * phase;
                phase += inc;
                // A loop and not a single test, because inc may be up to 4 and pass several values
                // in one sample.
                while (phase >= 1.0) {
                    phase -= 1.0;
                    noisePrev = noiseNext;
                    noiseNext = noise.Next();
                }
            }
        } else {
            if (fm) {
                const double modInc = inc * v.fmRatio;
                for (int k = 0; k < n; ++k)
                    y[k] = phase + k * inc + fmIndex * fmDecay[k] * Sin01(modPhase + k * modInc);
                // Carries the decay over the n samples just made into the next block, where the
                // table starts again from 1.
                fmIndex *= fmDecay[n];
                modPhase = Frac(modPhase + n * modInc);
            } else {
                for (int k = 0; k < n; ++k)
                    y[k] = phase + k * inc;
            }
            // Until here y holds phases, with any modulation added; this replaces them with
            // samples. The phase carried on below leaves the modulation out.
            for (int k = 0; k < n; ++k)
                y[k] = Oscillate<W>(y[k], inc, v.duty);
            phase = Frac(phase + n * inc);
        }
        // Before the filters, so that they go on ringing after the envelope has reached zero.
        env.Apply(y, blockStart, n, amp);

        if (lowSweeps) {
            const double a = PoleCoefficient(v.lowpass.from * Exp2(lowOctaves * u), rate);
            for (int k = 0; k < n; ++k)
                y[k] = low += a * (y[k] - low);
        }
        if (highSweeps) {
            const double a = PoleCoefficient(v.highpass.from * Exp2(highOctaves * u), rate);
            for (int k = 0; k < n; ++k) {
                // The state follows the low part of the signal, and taking it away leaves the high
                // part.
                highState += a * (y[k] - highState);
                y[k] -= highState;
            }
        }
        float* out = dst + blockStart;
        for (int k = 0; k < n; ++k)
            out[k] += static_cast<float>(y[k]);
    }
}

void RenderNote(const Voice& v, const Note& note, double rate, XorShift& noise, float* out, long frames) {
    const long start = std::lround(note.start * rate);
    // Such a note would begin past the buffer. This also keeps frames - start positive for the
    // length below.
    if (start >= frames) return;
    const Envelope env(v, std::max(1, static_cast<int>(std::lround(note.gate * rate))), rate);
    const bool filtered = Sweeps(v.lowpass) || Sweeps(v.highpass);
    // A sweeping filter runs inside the note and needs room to ring out; a fixed one runs later
    // over the whole voice. The length is cut at the buffer's end.
    const int total = static_cast<int>(
        std::min(env.releaseEnd + (filtered ? std::lround(FilterTail(v) * rate) : 0L), frames - start));
    float* dst = out + start;
    switch (v.wave) {
    case Wave::Sine:
        return RenderNoteWith<Wave::Sine>(v, note, rate, noise, dst, total, env);
    case Wave::Triangle:
        return RenderNoteWith<Wave::Triangle>(v, note, rate, noise, dst, total, env);
    case Wave::Square:
        return RenderNoteWith<Wave::Square>(v, note, rate, noise, dst, total, env);
    case Wave::Saw:
        return RenderNoteWith<Wave::Saw>(v, note, rate, noise, dst, total, env);
    case Wave::Noise:
        return RenderNoteWith<Wave::Noise>(v, note, rate, noise, dst, total, env);
    }
}

// One-pole filter in place: low[n] = keep * low[n-1] + a * x[n], output low (or x - low for a high
// pass). A single running filter waits on its own last result every sample, so the span is cut
// into stretches filtered side by side from rest; each is then corrected by the decaying carry of
// the stretch before it, which gives the sequential result up to rounding.
void OnePole(float* x, long n, double a, bool high) {
    // The input of a linear filter can be split, so each stretch may start from zero and have the
    // effect of what came before added afterwards.
    constexpr int kLanes = 8;
    const double keep = 1.0 - a;
    const double sign = high ? -1.0 : 1.0;
    // Short spans get a length of 0 and go through the plain loop at the end. For n = 10003 each
    // stretch has 1250 samples, and 3 are left over.
    const long len = n >= 4096 ? n / kLanes : 0;
    double low[kLanes] = {};
    for (long i = 0; i < len; ++i) {
        for (int l = 0; l < kLanes; ++l) {
            float& s = x[l * len + i];
            low[l] = keep * low[l] + a * s;
            s = static_cast<float>(high ? s - low[l] : low[l]);
        }
    }
    double carry = low[0]; // the true filter state at the end of the stretch just done
    if (len > 0) {
        const double keepPow = Exp2(len * Log2(keep)); // keep^len
        for (int l = 1; l < kLanes; ++l) {
            float* stretch = x + l * len;
            // What the earlier state adds to the first sample of this stretch; it shrinks by keep
            // with each further sample. The correction stops once it is too small to matter.
            double g = keep * carry;
            for (long i = 0; i < len && std::abs(g) > 1e-12; ++i, g *= keep)
                stretch[i] = static_cast<float>(stretch[i] + sign * g);
            // The state this stretch would have reached in one sequential run: its own from rest,
            // plus what is left of the carry after len samples.
            carry = low[l] + keepPow * carry;
        }
    } else {
        carry = 0.0;
    }
    // Carries on from the corrected state over the samples that did not fill a stretch, or over
    // everything when the span is short.
    for (long i = len * kLanes; i < n; ++i) {
        carry = keep * carry + a * x[i];
        x[i] = static_cast<float>(high ? x[i] - carry : carry);
    }
}

// Feedback echo, in place. What goes back into the delay line is averaged with its neighbour, so
// each repeat is a little darker than the last.
void ApplyEcho(const Voice& v, double rate, float* x, long n) {
    // The delay line is exactly one chunk long, so line[k] holds what was stored `delay` samples
    // ago and can be overwritten once read. No wrapping index is needed.
    const long delay = std::max(1L, std::lround(v.echoDelay * rate));
    std::vector<float> line(static_cast<std::size_t>(delay), 0.0f);
    const float mix = static_cast<float>(v.echoMix), feedback = static_cast<float>(v.echoFeedback);
    float previous = 0.0f;
    for (long chunk = 0; chunk < n; chunk += delay) {
        const long m = std::min(delay, n - chunk);
        float* in = x + chunk;
        for (long k = 0; k < m; ++k) {
            const float wet = line[static_cast<std::size_t>(k)];
            // Taken from the dry input, so this line has to come before the wet signal is added to
            // in[k]. The mix thus changes how loud the echo is, not how it decays.
            const float next = in[k] + feedback * wet;
            in[k] += mix * wet;
            line[static_cast<std::size_t>(k)] = 0.5f * (next + previous);
            previous = next;
        }
    }
}

double EchoTail(const Voice& v) {
    if (v.echoMix <= 0.0) return 0.0;
    // Repeats until the feedback has fallen below -60 dB, plus the first one.
    int repeats = 1;
    // With a feedback of 0.5 the level passes 0.001 after ten halvings, which makes 11 repeats; a
    // delay of 0.25 s then rings for 2.75 s.
    for (double level = 1.0; level > 0.001 && repeats < 200; level *= v.echoFeedback)
        ++repeats;
    return std::min(8.0, repeats * v.echoDelay);
}

// The largest magnitude; eight running maxima keep the loop free of one long dependency chain.
float Peak(const std::vector<float>& samples) {
    float lanes[8] = {};
    // The largest multiple of 8 that fits; the samples beyond it go into the first lane.
    const std::size_t whole = samples.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8)
        for (int k = 0; k < 8; ++k)
            lanes[k] = std::max(lanes[k], std::abs(samples[i + static_cast<std::size_t>(k)]));
    for (std::size_t i = whole; i < samples.size(); ++i)
        lanes[0] = std::max(lanes[0], std::abs(samples[i]));
    return *std::max_element(lanes, lanes + 8);
}

// First works out how long everything rings, then adds each voice to the mix, trims or folds the
// clip, fades its ends, and scales it to the wanted peak.
AudioBuffer Render(const Recipe& recipe, int sampleRate) {
    const double rate = sampleRate;
    double ringsUntil = 0.0;
    for (const Voice& v : recipe.voices) {
        double voiceEnd = 0.0;
        // Takes the latest end, not that of the last note, because `at` lets notes be written out
        // of time order.
        for (const Note& n : v.notes)
            voiceEnd = std::max(voiceEnd, n.start + n.gate + v.release + FilterTail(v));
        ringsUntil = std::max(ringsUntil, voiceEnd + EchoTail(v));
    }
    ringsUntil += kEndMargin;

    // A given length is kept to the sample, and at least one frame; otherwise the clip gets its
    // full ring-out time and is trimmed below.
    const long fullFrames = recipe.length >= 0.0 ? std::max(1L, std::lround(recipe.length * rate))
                                                 : std::lround(ringsUntil * rate);
    // A loop renders its overhang too and folds it back onto the start.
    const long renderFrames = recipe.loop ? std::max(fullFrames, std::lround(ringsUntil * rate)) : fullFrames;

    // The voices are mixed straight into the interleaved stereo clip, which is then trimmed, faded
    // and scaled in place: at no moment are there more than the clip and one voice in memory.
    std::vector<float> out(static_cast<std::size_t>(renderFrames) * 2, 0.0f);
    {
        // Each voice clears the span it uses, so the buffer needs no clearing of its own.
        const auto voiceBuffer =
            std::make_unique_for_overwrite<float[]>(static_cast<std::size_t>(renderFrames));
        for (const Voice& v : recipe.voices) {
            // Only the span where the voice sounds is cleared, filtered and mixed.
            long first = renderFrames, last = 0;
            for (const Note& n : v.notes) {
                first = std::min(first, std::lround(n.start * rate));
                last = std::max(last, std::lround((n.start + n.gate + v.release) * rate) + 1);
            }
            // Room for the echo and for two filters ringing one after the other, cut at the end of
            // the buffer.
            last = std::min(renderFrames, last + std::lround((EchoTail(v) + 2.0 * FilterTail(v)) * rate));
            // Also skips a voice without notes, whose `first` is still at the end of the buffer.
            if (first >= last) continue;
            float* span = voiceBuffer.get() + first;
            const long spanFrames = last - first;
            std::fill(span, span + spanFrames, 0.0f);

            // A new generator for each voice, so its noise does not change when other voices are
            // edited. The notes draw from it in turn, so repeated notes differ.
            XorShift noise(v.seed);
            for (const Note& n : v.notes)
                RenderNote(v, n, rate, noise, voiceBuffer.get(), renderFrames);
            // The fixed filters and the echo run once over the sum of the notes. They have to wait
            // until all notes are in, and the echo repeats the filtered sound.
            if (Fixed(v.lowpass)) OnePole(span, spanFrames, PoleCoefficient(v.lowpass.from, rate), false);
            if (Fixed(v.highpass)) OnePole(span, spanFrames, PoleCoefficient(v.highpass.from, rate), true);
            if (v.echoMix > 0.0) ApplyEcho(v, rate, span, spanFrames);

            // Pan -1 gives angle 0 and gains 1 and 0; the centre gives 1/8 of a cycle and 0.7071
            // on both sides. The squares of the two gains add up to 1.
            const double angle = (v.pan + 1.0) / 8.0; // constant-power pan, in cycles: 0..1/4
            const float gainLeft = static_cast<float>(Sin01(0.25 - angle));
            const float gainRight = static_cast<float>(Sin01(angle));
            float* frame = out.data() + 2 * first;
            for (long i = 0; i < spanFrames; ++i) {
                frame[2 * i] += span[i] * gainLeft;
                frame[2 * i + 1] += span[i] * gainRight;
            }
        }
    }

    long clipFrames = fullFrames;
    if (recipe.length < 0.0) {
        // Ring-out times are worst cases; end the clip where it falls below -60 dB of its peak.
        const float quiet = Peak(out) * 0.001f;
        // Steps back while both channels are quiet, then leaves room for the fade-out, so that the
        // fade falls mostly on the quiet end.
        long last = fullFrames - 1;
        while (last > 0 && std::abs(out[static_cast<std::size_t>(2 * last)]) <= quiet &&
               std::abs(out[static_cast<std::size_t>(2 * last + 1)]) <= quiet)
            --last;
        clipFrames = std::min(fullFrames, last + 1 + std::lround(kFadeOut * rate));
    }

    const auto clip = static_cast<std::size_t>(clipFrames) * 2;
    if (recipe.loop) {
        // clip is an even number of samples, so left folds onto left. The modulo also covers an
        // overhang longer than the loop, which wraps more than once.
        for (std::size_t i = clip; i < out.size(); ++i)
            out[i % clip] += out[i];
    }
    // The overhang's room stays with the clip (about a megabyte on the longest track): giving it
    // back would mean a second copy of the whole clip at once.
    out.resize(clip);
    // A loop is not faded, since that would put a dip at the seam on every pass.
    if (!recipe.loop) {
        // Start and end exactly at silence, whatever the voices do.
        const long fadeIn = std::min(clipFrames, std::max(1L, std::lround(kFadeIn * rate)));
        for (long i = 0; i < fadeIn; ++i) {
            const auto gain = static_cast<float>(static_cast<double>(i) / fadeIn);
            out[static_cast<std::size_t>(2 * i)] *= gain;
            out[static_cast<std::size_t>(2 * i + 1)] *= gain;
        }
        const long fadeOut = std::min(clipFrames, std::max(1L, std::lround(kFadeOut * rate)));
        // Counts back from the end: k = 0 is the last frame and gets a gain of 0.
        for (long k = 0; k < fadeOut; ++k) {
            const auto gain = static_cast<float>(static_cast<double>(k) / fadeOut);
            const auto i = static_cast<std::size_t>(clipFrames - 1 - k);
            out[2 * i] *= gain;
            out[2 * i + 1] *= gain;
        }
    }

    // Measured after folding and fading, because both change the peak.
    const float peak = Peak(out);
    // An entirely silent clip, for instance from a gain of 0, keeps a scale of 1 instead of
    // dividing by zero.
    const float scale = peak > 0.0f ? static_cast<float>(recipe.peak / peak) : 1.0f;
    for (float& x : out)
        x = std::clamp(x * scale, -1.0f, 1.0f);

    AudioBuffer buffer;
    buffer.sampleRate = sampleRate;
    buffer.channels = 2;
    buffer.samples = std::move(out);
    return buffer;
}

// Writes the lowest byte first, as WAV requires: 44100 is 0xAC44 and goes out as 44 AC in two
// bytes.
void PutLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

// Rate and size are checked before any parsing. Only Failure is caught, so an exception such as
// running out of memory passes through to the caller.
std::variant<AudioBuffer, SynthError> RenderRecipe(std::string_view recipeText, int sampleRate) {
    if (sampleRate < kMinRate || sampleRate > kMaxRate)
        return SynthError{0, "sample rate must be " + std::to_string(kMinRate) + ".." +
                                 std::to_string(kMaxRate)};
    if (recipeText.size() > kMaxText)
        return SynthError{0, "the recipe is longer than " + std::to_string(kMaxText / 1024) + " KiB"};
    try {
        Parser parser(SplitLines(recipeText));
        return Render(parser.Parse(), sampleRate);
    } catch (const Failure& failure) {
        return SynthError{failure.line, failure.message};
    }
}

std::vector<std::uint8_t> EncodeWav16(const AudioBuffer& buffer) {
    // Counts below 1 are written as 1, so that the header fields derived from them are not zero.
    const std::uint32_t channels = static_cast<std::uint32_t>(std::max(1, buffer.channels));
    const std::uint32_t rate = static_cast<std::uint32_t>(std::max(1, buffer.sampleRate));
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(buffer.sampleCount() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    for (char c : std::string_view("RIFF"))
        out.push_back(static_cast<std::uint8_t>(c));
    // The size of everything after this field: the full 44-byte header less its first 8 bytes,
    // plus the data.
    PutLE(out, 36 + dataBytes, 4);
    for (char c : std::string_view("WAVEfmt "))
        out.push_back(static_cast<std::uint8_t>(c));
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, channels, 2);
    PutLE(out, rate, 4);
    // Bytes per second, 192000 for stereo at 48000 Hz; the next field is the size of one frame, 4
    // bytes in that case.
    PutLE(out, rate * channels * 2, 4);
    PutLE(out, channels * 2, 2);
    PutLE(out, 16, 2);
    for (char c : std::string_view("data"))
        out.push_back(static_cast<std::uint8_t>(c));
    PutLE(out, dataBytes, 4);
    // StoreAs16Bit empties samples when it fills pcm16, so for a clip in either form one of the
    // two loops has nothing to do.
    for (float s : buffer.samples)
        PutLE(out, static_cast<std::uint16_t>(To16Bit(s)), 2);
    for (std::int16_t s : buffer.pcm16)
        PutLE(out, static_cast<std::uint16_t>(s), 2);
    return out;
}

} // namespace mb

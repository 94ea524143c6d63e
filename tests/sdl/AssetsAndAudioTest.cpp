// Sprite names and sizes, the conversion of synthesised sound to the mixer's format, and the
// sound device as the window reports it.
#include "platform/Audio.h"
#include "platform/Synth.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWindowBackend.h"
#include "platform/sdl/SpriteCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace mb::sdl {
namespace {

TEST(SpriteCache, AcceptsOnlyPlainSpriteNames) {
    for (const char* ok : {"item3", "cell_dark", "boost-bomb", "A9"})
        EXPECT_TRUE(SpriteCache::IsValidName(ok)) << ok;
    for (const char* bad : {"", "../secret", "a/b", "a.svg", "item 3", "a\\b", "é"})
        EXPECT_FALSE(SpriteCache::IsValidName(bad)) << bad;
}

TEST(SpriteCache, ReadsTheSizeAnSvgDeclares) {
    struct Case {
        const char* svg;
        float w, h;
    };
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 128 128" width="128" height="96">)", 128,
         96},
        {R"(<svg viewBox="0 0 720 1280">)", 720, 1280},
        {R"(<svg width="40px" height="20px">)", 40, 20},
        {R"(<svg stroke-width="3" viewBox="0,0,50,25">)", 50, 25},
        {R"(<svg width="100%" height="100%" viewBox="0 0 64 32">)", 64, 32},
    };
    for (const auto& c : cases) {
        auto size = SpriteCache::DeclaredSize(c.svg);
        ASSERT_TRUE(size) << c.svg;
        EXPECT_FLOAT_EQ(size->x, c.w) << c.svg;
        EXPECT_FLOAT_EQ(size->y, c.h) << c.svg;
    }
    EXPECT_FALSE(SpriteCache::DeclaredSize("<html></html>"));
    EXPECT_FALSE(SpriteCache::DeclaredSize("<svg>"));
}

std::vector<std::int16_t> AsS16(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

TEST(SdlAudio, ConvertsSynthesisedBuffersToTheMixerFormat) {
    AudioBuffer b;
    b.samples = {0.0f, 0.5f, 1.5f, -1.5f, -1.0f, 1.0f};
    auto s16 = AsS16(SdlAudio::Convert(b, AUDIO_S16SYS, 44100, 2));
    ASSERT_EQ(s16.size(), 6u);
    EXPECT_EQ(s16[0], 0);
    EXPECT_NEAR(s16[1], 16384, 2);
    EXPECT_EQ(s16[2], 32767); // clamped, not wrapped
    EXPECT_EQ(s16[3], -32768);
    // Mono becomes both channels.
    AudioBuffer mono;
    mono.channels = 1;
    mono.samples = {0.25f, -0.25f};
    auto stereo = AsS16(SdlAudio::Convert(mono, AUDIO_S16SYS, 44100, 2));
    ASSERT_EQ(stereo.size(), 4u);
    EXPECT_EQ(stereo[0], stereo[1]);
    EXPECT_EQ(stereo[2], stereo[3]);
    // A second of sound at another rate keeps its length.
    AudioBuffer tone;
    tone.sampleRate = 22050;
    tone.samples.assign(22050 * 2, 0.1f);
    auto resampled = SdlAudio::Convert(tone, AUDIO_S16SYS, 44100, 2);
    EXPECT_NEAR(static_cast<double>(resampled.size()), 44100.0 * 2 * 2, 64.0);
}

TEST(SdlAudio, ConvertsSoundsLongerThanOneSliceInAnyChannelCount) {
    // The stream is fed in slices; a slice that ends inside a frame is refused by SDL, which
    // would leave every long sound with an odd channel count silent.
    struct Case {
        int channels, rate;
    };
    const Case cases[] = {{1, 44100}, {2, 44100}, {3, 44100}, {5, 48000}, {6, 44100}, {7, 22050}};
    constexpr std::size_t kFrames = 100000; // past 64 Ki samples in every layout
    for (const Case& c : cases) {
        AudioBuffer b;
        b.channels = c.channels;
        b.sampleRate = c.rate;
        b.samples.assign(kFrames * static_cast<std::size_t>(c.channels), 0.25f);
        auto s16 = AsS16(SdlAudio::Convert(b, AUDIO_S16SYS, 44100, 2));
        double frames = static_cast<double>(kFrames) * 44100 / c.rate;
        EXPECT_NEAR(static_cast<double>(s16.size()), 2 * frames, 64.0) << c.channels << " channels";
        // Sound to the end, not silence after the first slice.
        if (s16.size() >= 400) {
            EXPECT_NE(s16[s16.size() / 2], 0) << c.channels << " channels";
            EXPECT_NE(s16[s16.size() - 200], 0) << c.channels << " channels";
        }
    }
}

TEST(SdlAudio, RefusesUnusableBuffersAndVolumes) {
    AudioBuffer none;
    EXPECT_TRUE(SdlAudio::Convert(none, AUDIO_S16SYS, 44100, 2).empty());
    AudioBuffer noChannels;
    noChannels.channels = 0;
    noChannels.samples = {0.1f};
    EXPECT_TRUE(SdlAudio::Convert(noChannels, AUDIO_S16SYS, 44100, 2).empty());
    AudioBuffer badRate;
    badRate.sampleRate = 0;
    badRate.samples = {0.1f, 0.1f};
    EXPECT_TRUE(SdlAudio::Convert(badRate, AUDIO_S16SYS, 44100, 2).empty());
    const std::pair<float, int> volumes[] = {
        {0, 0}, {-1, 0}, {0.5f, 64}, {1, 128}, {3, 128}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto [v, want] : volumes)
        EXPECT_EQ(SdlAudio::MixerVolume(v), want) << v;
}

// The mixer on SDL's dummy device: it plays in real time, nobody hears it.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        if (!audio.Open(error)) GTEST_SKIP() << "no dummy audio device: " << error;
    }
    // A stored clip (16-bit, as the loader keeps them).
    static std::shared_ptr<const AudioBuffer> Tone(int rate, int channels, double seconds) {
        auto b = std::make_shared<AudioBuffer>();
        b->sampleRate = rate;
        b->channels = channels;
        b->pcm16.assign(static_cast<std::size_t>(rate * seconds) * channels, 8192);
        return b;
    }
    // The chunk the one-shot just started plays (the newest playing channel's).
    static const Mix_Chunk* Playing() {
        const Mix_Chunk* found = nullptr;
        for (int ch = 0; ch < 32; ++ch)
            if (Mix_Playing(ch)) found = Mix_GetChunk(ch);
        return found;
    }
    SdlAudio audio;
};

TEST_F(MixerTest, PlaysTheSynthesisersSamplesWhereTheyLie) {
    auto own = Tone(44100, 2, 0.5);
    audio.PlayOneShot(AudioClip{"music", own}, 1);
    const Mix_Chunk* chunk = Playing();
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(static_cast<const void*>(chunk->abuf), static_cast<const void*>(own->pcm16.data()));
    EXPECT_EQ(chunk->alen, own->pcm16.size() * sizeof(std::int16_t));
    EXPECT_EQ(audio.convertedBytes(), 0u);
    // Another layout is converted once, to the mixer's 16-bit stereo: another rate and channel
    // count, or float samples.
    Mix_HaltChannel(-1);
    auto mono = Tone(22050, 1, 0.5);
    audio.PlayOneShot(AudioClip{"click", mono}, 1);
    audio.PlayOneShot(AudioClip{"click", mono}, 1);
    chunk = Playing();
    ASSERT_NE(chunk, nullptr);
    EXPECT_NEAR(static_cast<double>(chunk->alen), 44100 * 0.5 * 2 * sizeof(std::int16_t), 64.0);
    EXPECT_EQ(audio.convertedBytes(), chunk->alen);
    auto floats = std::make_shared<AudioBuffer>();
    floats->samples.assign(2 * 1000, 0.25f);
    audio.PlayOneShot(AudioClip{"swish", floats}, 1);
    chunk = Playing();
    ASSERT_NE(chunk, nullptr);
    ASSERT_EQ(chunk->alen, 2 * 1000 * sizeof(std::int16_t));
    EXPECT_NEAR(reinterpret_cast<const std::int16_t*>(chunk->abuf)[500], 8192, 2);
    EXPECT_EQ(audio.chunkCount(), 3u);
}

TEST_F(MixerTest, HoldsSamplesWhileTheyPlayAndLetsGoAfter) {
    auto buffer = Tone(44100, 2, 2);
    std::weak_ptr<const AudioBuffer> watch = buffer;
    {
        AudioClip clip{"music", std::move(buffer)};
        audio.PlayOneShot(clip, 1);
    } // the clip (and with it the game's hold on the samples) is gone while they play
    audio.Sweep();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(audio.chunkCount(), 1u);
    Mix_HaltChannel(-1);
    audio.Sweep();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(audio.chunkCount(), 0u);
}

TEST_F(MixerTest, ABufferAtAReusedAddressIsANewSound) {
    // Two buffers, one after the other, in the same storage: the second must not play the
    // first one's converted samples.
    alignas(AudioBuffer) static unsigned char storage[sizeof(AudioBuffer)];
    auto make = [&](double seconds) {
        auto* b = new (storage) AudioBuffer;
        b->sampleRate = 22050;
        b->samples.assign(static_cast<std::size_t>(22050 * seconds) * 2, 0.1f);
        return std::shared_ptr<const AudioBuffer>(b, [](const AudioBuffer* p) { p->~AudioBuffer(); });
    };
    auto first = make(0.25);
    audio.PlayOneShot(AudioClip{"a", first}, 1);
    ASSERT_NE(Playing(), nullptr);
    Uint32 firstLength = Playing()->alen;
    first.reset();
    auto second = make(1.0);
    audio.PlayOneShot(AudioClip{"b", second}, 1);
    ASSERT_NE(Playing(), nullptr);
    EXPECT_NEAR(static_cast<double>(Playing()->alen), 4.0 * firstLength, 64.0);
    second.reset();
    Mix_HaltChannel(-1);
    audio.Sweep();
    EXPECT_EQ(audio.chunkCount(), 0u);
}

// The scene makes its music only once the window says its sound device opened: not before the
// first frame (when it opens), and never when there is none.
TEST(SoundDevice, TheWindowTellsWhetherItsDeviceOpened) {
    struct Case {
        const char* driver;
        SoundDevice after;
    };
    const Case cases[] = {{"dummy", SoundDevice::Open}, {"no-such-driver", SoundDevice::None}};
    const char* oldVideo = std::getenv("SDL_VIDEODRIVER");
    const char* oldAudio = std::getenv("SDL_AUDIODRIVER");
    const std::string video = oldVideo ? oldVideo : "", sound = oldAudio ? oldAudio : "";
    for (const Case& c : cases) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        std::string error;
        auto backend = SdlWindowBackend::Create({}, error);
        if (!backend) GTEST_SKIP() << error;
        EXPECT_EQ(backend->soundDevice(), SoundDevice::Pending) << c.driver;
        backend->StartAudio();
        EXPECT_EQ(backend->soundDevice(), c.after) << c.driver;
    }
    oldVideo ? setenv("SDL_VIDEODRIVER", video.c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
    oldAudio ? setenv("SDL_AUDIODRIVER", sound.c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
}

} // namespace
} // namespace mb::sdl

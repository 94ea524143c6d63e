// Sprite names and sizes, and the conversion of synthesised sound to the mixer's format.
#include "platform/Synth.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SpriteCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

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

TEST(SpriteCache, MastersGrowInSteps) {
    // The master is at least the size drawn, and at most sqrt(2) larger, so a resize only
    // rasterises again once it crosses a step.
    for (int px : {10, 64, 70, 91, 128, 129, 500}) {
        int k = SpriteCache::ScaleStep({128, 128}, px, px);
        float master = 128 * std::pow(2.0f, k / 2.0f);
        EXPECT_GE(master + 0.01f, px) << px;
        EXPECT_LT(master, px * 1.4143f) << px;
    }
    EXPECT_EQ(SpriteCache::ScaleStep({128, 128}, 70, 70), SpriteCache::ScaleStep({128, 128}, 74, 74));
    // Never past the largest picture allowed.
    EXPECT_LE(128 * std::pow(2.0f, SpriteCache::ScaleStep({128, 128}, 100000, 100000) / 2.0f), 4096.0f);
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

} // namespace
} // namespace mb::sdl

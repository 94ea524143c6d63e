// Which pictures the sprite and text caches let go as a frame ends.
#include "platform/sdl/Eviction.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace mb::sdl {
namespace {

struct Case {
    const char* what;
    std::uint64_t maxIdle;
    std::size_t budget;
    // Frames, split by '|'. In each: "+A40" makes picture A of 40 bytes, "A" draws it, "^A" pins
    // and "vA" unpins it; then the frame ends, and "~n" ends n more with nothing drawn.
    const char* frames;
    const char* gone; // in the order they went
    std::size_t bytesLeft;
};

const Case kCases[] = {
    {"over the budget the least recently drawn go until it fits", 1000, 100, "+A40 | +B40 | +C40", "A", 80},
    {"drawing a picture again puts it last in line", 1000, 100, "+A40 | +B40 | +C40 A", "B", 80},
    {"what the ending frame drew stays, even over the budget", 1000, 50, "+A60 | +B60 | B", "A", 60},
    {"a picture made again at another size counts its new bytes", 1000, 100, "+A40 | +A90 | +B20", "A", 20},
    {"a picture not drawn for a while goes, within the budget too", 10, 1000, "+A10 ~25 | +B10 ~5", "A", 10},
    {"a pinned picture stays however old, and over the budget", 10, 50, "+A60 ^A | +B10 ~40", "B", 60},
    {"unpinned, it goes like any other", 10, 50, "+A60 ^A | vA ~40", "A", 0},
};

TEST(EvictionTest, LetsPicturesGoByAgeAndBudgetButNeverOneInUse) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Eviction ev(c.maxIdle, c.budget);
        std::string gone;
        auto end = [&] {
            for (std::uint64_t key : ev.EndFrame())
                gone += static_cast<char>(key);
        };
        std::istringstream frames(c.frames);
        for (std::string frame; std::getline(frames, frame, '|');) {
            std::istringstream steps(frame);
            int idle = 0;
            for (std::string s; steps >> s;) {
                auto key = static_cast<std::uint64_t>(s.back());
                switch (s[0]) {
                case '+':
                    ev.Add(static_cast<std::uint64_t>(s[1]), std::stoul(s.substr(2)));
                    break;
                case '^':
                case 'v':
                    ev.Pin(key, s[0] == '^');
                    break;
                case '~':
                    idle = std::stoi(s.substr(1));
                    break;
                default:
                    EXPECT_TRUE(ev.Use(key)) << s;
                }
            }
            end();
            for (int i = 0; i < idle; ++i)
                end();
        }
        EXPECT_EQ(gone, c.gone);
        EXPECT_EQ(ev.bytes(), c.bytesLeft);
        EXPECT_FALSE(ev.Use('Z')) << "a picture never made is not drawn";
    }
}

} // namespace
} // namespace mb::sdl

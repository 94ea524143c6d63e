// Input's frames: events queued between frames are read in order, each press and release in a
// frame of its own, so a burst that a slow frame collects still reads as the gesture it was.
#include "platform/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mb {
namespace {

// One frame as the game reads it: "D" pressed, "U" released, "H" held, and the pointer's x.
std::string Read(const Input& in) {
    std::string s;
    if (in.GetMouseButtonDown(0)) s += "D";
    if (in.GetMouseButtonUp(0)) s += "U";
    if (in.GetMouseButton(0)) s += "H";
    return s + std::to_string(static_cast<int>(in.mousePosition().x));
}

TEST(InputFrames, EachPressAndReleaseIsReadInAFrameOfItsOwn) {
    struct Case {
        const char* name;
        std::string events; // d/m/u at x = 10 * (index + 1); k a key press
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"a flick in one frame", "dmmu", {"DH10", "H30", "U40"}},
        {"a tap in one frame", "du", {"DH10", "U20"}},
        {"a double tap", "dudu", {"DH10", "U20", "DH30", "U40"}},
        {"hover before a press", "mmd", {"DH30"}},
        {"moves after a release", "dumm", {"DH10", "U20", "40"}},
        {"keys go with the pointer", "dkmu", {"DH10", "H30", "U40"}},
    };
    for (const Case& k : cases) {
        Input in;
        for (std::size_t i = 0; i < k.events.size(); ++i) {
            Vector2 p{10.0f * static_cast<float>(i + 1), 0};
            switch (k.events[i]) {
            case 'd':
                in.PointerDown(p);
                break;
            case 'm':
                in.PointerMove(p);
                break;
            case 'u':
                in.PointerUp(p);
                break;
            default:
                in.KeyDown(Key::Space);
                break;
            }
        }
        std::vector<std::string> seen;
        for (std::size_t f = 0; f < k.frames.size(); ++f) {
            in.BeginFrame();
            seen.push_back(Read(in));
        }
        EXPECT_EQ(seen, k.frames) << k.name;
        in.BeginFrame();
        EXPECT_FALSE(in.GetMouseButtonDown(0) || in.GetMouseButtonUp(0)) << k.name << ": nothing left queued";
    }
}

TEST(InputFrames, ATouchReadsBeganMovedEndedWithItsDeltas) {
    Input in;
    in.PointerDown({100, 0});
    in.PointerMove({110, 0});
    in.PointerMove({130, 0});
    in.PointerUp({135, 0});
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.GetTouch(0).deltaPosition.x, 30);
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(in.GetTouch(0).deltaPosition.x, 5);
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

} // namespace
} // namespace mb

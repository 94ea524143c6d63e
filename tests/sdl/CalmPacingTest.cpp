// When the window counts as calm (its frames then come in pairs, one drawn).
#include "platform/sdl/CalmPacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace mb::sdl {
namespace {

constexpr int kW = 720, kH = 1280;
constexpr double kFrame = 1.0 / 60;

// Three pictures of 80 px in a row; `change` alters the middle one.
std::vector<DrawCmd> Row(void (*change)(DrawCmd&) = nullptr) {
    std::vector<DrawCmd> cmds;
    for (int i = 0; i < 3; ++i) {
        DrawCmd c;
        c.kind = DrawCmd::Kind::Sprite;
        c.id = 100 + static_cast<std::uint64_t>(i);
        c.x = 40.0f + 80.0f * static_cast<float>(i);
        c.y = 400;
        c.w = c.h = 80;
        cmds.push_back(c);
    }
    if (change) change(cmds[1]);
    return cmds;
}

struct Case {
    const char* what;
    void (*change)(DrawCmd&);               // done to the middle picture every other frame
    PixelRect redrawn;                      // what each changed frame redrew
    std::vector<DrawCmd> (*list)(bool odd); // instead of a row (null: the row)
    bool calm;
};

const Case kCases[] = {
    {"nothing changes", nullptr, {}, nullptr, true},
    {"a picture breathes about its middle",
     [](DrawCmd& c) { c.x -= 2, c.y -= 2, c.w += 4, c.h += 4; },
     {116, 396, 88, 88},
     nullptr,
     true},
    {"a picture fades", [](DrawCmd& c) { c.color.a = 0.5f; }, {120, 400, 80, 80}, nullptr, true},
    {"a picture moves", [](DrawCmd& c) { c.x += 3; }, {120, 400, 83, 80}, nullptr, false},
    {"a picture moves two pixels up and back",
     [](DrawCmd& c) { c.y -= 2; },
     {120, 398, 80, 82},
     nullptr,
     false},
    {"a picture sways less than half a pixel a frame",
     [](DrawCmd& c) { c.y -= 0.4f; },
     {120, 399, 80, 81},
     nullptr,
     true},
    {"a large part of the screen is redrawn",
     [](DrawCmd& c) { c.color.g = 0.5f; },
     {0, 0, 720, 400},
     nullptr,
     false},
    {"a picture comes and goes",
     nullptr,
     {120, 400, 80, 80},
     [](bool odd) {
         auto cmds = Row();
         if (odd) cmds.pop_back();
         return cmds;
     },
     false},
    {"two pictures swap places in the order",
     nullptr,
     {40, 400, 160, 80},
     [](bool odd) {
         auto cmds = Row();
         if (odd) std::swap(cmds[0].id, cmds[1].id);
         return cmds;
     },
     false},
};

TEST(CalmPacing, OnlyChangesInPlaceAndSmallKeepTheWindowCalm) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CalmPacing calm;
        double t = 100;
        EXPECT_FALSE(calm.Calm(t)) << "before the first frame";
        for (int f = 0; f < 60; ++f, t += kFrame) {
            bool odd = f % 2 == 1;
            auto cmds = c.list ? c.list(odd) : Row(odd ? c.change : nullptr);
            bool changed = c.list || (c.change && f > 0);
            calm.Presented(cmds, changed ? c.redrawn : PixelRect{}, kW, kH, t);
        }
        EXPECT_EQ(calm.Calm(t), c.calm);
    }
}

TEST(CalmPacing, ADriftIsMeasuredOverTheTimeBetweenDrawnFrames) {
    // Drawn a third as often, a slow drift goes three times as far between frames; a fast one
    // still ends the calm, and a long gap between frames excuses no more than a group's drift.
    struct Step {
        double gap; // seconds between the last two drawn frames
        float shift;
        bool calm;
    };
    const Step steps[] = {
        {3 * kFrame, 1.2f, true}, {3 * kFrame, 2.0f, false}, {kFrame, 0.7f, false}, {1.0, 2.0f, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "gap " << s.gap << " s, shift " << s.shift << " px");
        CalmPacing calm;
        double t = 100;
        for (int f = 0; f < 20; ++f, t += 3 * kFrame)
            calm.Presented(Row(), {}, kW, kH, t);
        auto moved = Row();
        moved[1].x += s.shift;
        t += s.gap - 3 * kFrame;
        calm.Presented(moved, {120, 400, 82, 80}, kW, kH, t);
        EXPECT_EQ(calm.Calm(t), s.calm);
    }
}

TEST(CalmPacing, CalmComesAfterHalfASecondOfItAndAnyEventEndsIt) {
    CalmPacing calm;
    double t = 100;
    auto still = [&](double seconds) {
        for (double end = t + seconds; t < end; t += kFrame)
            calm.Presented(Row(), {}, kW, kH, t);
    };
    still(CalmPacing::kCalmAfter - 2 * kFrame);
    EXPECT_FALSE(calm.Calm(t)) << "too soon after the first frame";
    still(3 * kFrame);
    EXPECT_TRUE(calm.Calm(t));
    calm.Event(t);
    EXPECT_FALSE(calm.Calm(t)) << "a touch or a key";
    still(CalmPacing::kCalmAfter - 2 * kFrame);
    EXPECT_FALSE(calm.Calm(t));
    still(3 * kFrame);
    EXPECT_TRUE(calm.Calm(t));
    calm.Presented(Row([](DrawCmd& c) { c.x += 10; }), {120, 400, 90, 80}, kW, kH, t);
    EXPECT_FALSE(calm.Calm(t + kFrame)) << "the first frame that is not calm";
}

} // namespace
} // namespace mb::sdl

// Curves, clips with events, the animator's parameters and the legacy player's speed.
#include "EngineFixture.h"

#include "platform/Animation.h"
#include "platform/Render.h"

#include <gtest/gtest.h>

namespace mb {
namespace {

// Records each of three messages with the engine time at which it arrives, so a test can check the
// order, count and timing of clip events. The tests that use it put it on the same object as the
// animation component.
class EventCounter : public Behaviour {
public:
    std::vector<std::pair<std::string, double>> got;
    void Awake() override {
        // The handler copies m, a pointer to a string literal, so it stays valid after the loop
        // ends.
        for (const char* m : {"Half", "End", "Start"})
            OnMessage(m, [this, m] { got.emplace_back(m, engine().time().time); });
    }
};

TEST(Curve, HermiteWithZeroSlopesEasesAndClampsOutside) {
    Curve c = Curve::Flat({{0, 15}, {0.7f, -0.2f}, {0.8f, 0}});
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 15);
    EXPECT_FLOAT_EQ(c.Evaluate(0), 15);
    EXPECT_FLOAT_EQ(c.Evaluate(0.7f), -0.2f);
    // With both slopes zero the two keys weigh one half each at the midpoint: (15 - 0.2) / 2 =
    // 7.4.
    EXPECT_FLOAT_EQ(c.Evaluate(0.35f), (15 - 0.2f) / 2) << "symmetric ease between two flat keys";
    EXPECT_FLOAT_EQ(c.Evaluate(5), 0);
    Curve lin = Curve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 1);
}

TEST(Animation, ClipEventsFireOnceAtTheirTime) {
    auto e = test::MakeEngine();
    auto& o = e->CreateObject("field");
    auto& counter = o.AddComponent<EventCounter>();
    auto clip = std::make_shared<AnimationClip>();
    clip->curves.push_back({"", AnimProperty::PositionX, Curve::Flat({{0, 15}, {1, 0}})});
    clip->events = {{0, "Start"}, {0.5f, "Half"}, {1.0f, "End"}};
    auto& anim = o.AddComponent<LegacyAnimation>();
    anim.AddClip(clip, "appear1");
    anim.Play("appear1");
    // Read before any frame runs, so Play itself must have applied the key at time 0.
    EXPECT_FLOAT_EQ(o.localPosition.x, 15);
    // Two seconds at 60 frames a second, twice the clip's length, so an event that fired again
    // would break the count of three.
    e->RunFrames(120);
    ASSERT_EQ(counter.got.size(), 3u);
    EXPECT_EQ(counter.got[1].first, "Half");
    EXPECT_NEAR(counter.got[1].second, 0.5, 1.0 / 60 + 1e-9);
    EXPECT_NEAR(counter.got[2].second, 1.0, 1.0 / 60 + 1e-9);
    EXPECT_FLOAT_EQ(o.localPosition.x, 0);
    EXPECT_FALSE(anim.isPlaying());
}

TEST(Animation, LegacyClipPausesAtSpeedZero) {
    auto e = test::MakeEngine();
    auto& o = e->CreateObject("banner");
    auto clip = std::make_shared<AnimationClip>();
    clip->curves.push_back({"", AnimProperty::ScaleX, Curve::Linear(0, 0, 1, 1)});
    auto& anim = o.AddComponent<LegacyAnimation>();
    anim.AddClip(clip, "show");
    anim.Play("show");
    e->RunFrames(30);
    anim["show"]->speed = 0;
    float held = o.localScale.x;
    e->RunFrames(60);
    EXPECT_FLOAT_EQ(o.localScale.x, held);
    // A clip held at speed 0 still counts as playing, so raising the speed resumes it without
    // another Play.
    EXPECT_TRUE(anim.isPlaying());
    anim["show"]->speed = 1;
    // With the 30 frames before the pause this makes 70, past the 60 the clip lasts, so the scale
    // rests on its last key.
    e->RunFrames(40);
    EXPECT_FLOAT_EQ(o.localScale.x, 1);
}

TEST(Animation, AnimatorTriggersBoolsAndIntsDriveTransitions) {
    auto e = test::MakeEngine();
    auto& o = e->CreateObject("item");
    auto& counter = o.AddComponent<EventCounter>();
    auto destroy = std::make_shared<AnimationClip>();
    destroy->curves.push_back({"", AnimProperty::ScaleX, Curve::Linear(0, 1, 0.25f, 0)});
    destroy->events = {{0.25f, "End"}};
    auto idle = std::make_shared<AnimationClip>();
    idle->loop = true;
    idle->length = 1;
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->defaultState = "idle";
    ctrl->states = {{"idle", idle, 1}, {"destroy", destroy, 1}, {"package", idle, 1}, {"gone", nullptr, 1}};
    // The empty source lets destroy be entered from package, which no transition names as its
    // source.
    ctrl->transitions = {{"", "destroy", {{"destroy", AnimatorCondition::Mode::Trigger, 0}}},
                         {"idle", "package", {{"package_idle", AnimatorCondition::Mode::If, 0}}},
                         {"destroy", "gone", {{"color", AnimatorCondition::Mode::Equals, 10}}}};
    auto& anim = o.AddComponent<Animator>();
    anim.controller = ctrl;
    e->RunFrame();
    EXPECT_EQ(anim.currentState(), "idle");
    anim.SetBool("package_idle", true);
    e->RunFrame();
    EXPECT_EQ(anim.currentState(), "package");
    anim.SetTrigger("destroy");
    e->RunFrame();
    EXPECT_EQ(anim.currentState(), "destroy");
    EXPECT_FALSE(anim.HasTrigger("destroy")) << "a transition consumes its trigger";
    // Half a second against a 0.25 s clip: End must have fired, and only once, while the animator
    // stays in destroy.
    e->RunFrames(30);
    EXPECT_EQ(std::count_if(counter.got.begin(), counter.got.end(), [](auto& g) { return g.first == "End"; }),
              1);
    anim.SetInteger("color", 10);
    e->RunFrame();
    EXPECT_EQ(anim.currentState(), "gone");
}

} // namespace
} // namespace mb

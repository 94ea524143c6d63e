// Contracts of the engine layer: lifecycle order, references, routines and their frame phases,
// time scale and physics steps, destruction, lookups, templates, UI clicks and the point query.
#include "EngineFixture.h"

#include "platform/Animation.h"
#include "platform/Physics2D.h"
#include "platform/Render.h"
#include "platform/UI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace mb {
namespace {

using test::MakeEngine;

// Records every hook it receives into a shared journal.
struct Journal {
    // Kept in call order across all recorders that share the journal, so comparing the whole
    // vector also checks how the hooks of different objects interleave.
    std::vector<std::string> lines;
};

class Recorder : public Behaviour {
public:
    Recorder(Journal& j, std::string name) : j_(j), n_(std::move(name)) {}
    void Awake() override { j_.lines.push_back(n_ + ".Awake"); }
    void OnEnable() override { j_.lines.push_back(n_ + ".OnEnable"); }
    void Start() override { j_.lines.push_back(n_ + ".Start"); }
    void FixedUpdate() override { j_.lines.push_back(n_ + ".FixedUpdate"); }
    void Update() override { j_.lines.push_back(n_ + ".Update"); }
    void LateUpdate() override { j_.lines.push_back(n_ + ".LateUpdate"); }
    void OnDisable() override { j_.lines.push_back(n_ + ".OnDisable"); }
    void OnDestroy() override { j_.lines.push_back(n_ + ".OnDestroy"); }

private:
    // Held by reference, so a test must declare its journal before the engine: locals are
    // destroyed in reverse order.
    Journal& j_;
    std::string n_;
};

TEST(EngineLifecycle, HooksRunInDocumentedOrderAndCreationOrder) {
    Journal j; // outlives the engine, whose teardown still reports OnDisable/OnDestroy
    auto e = MakeEngine();
    auto& a = e->CreateObject("a");
    a.AddComponent<Recorder>(j, "A");
    auto& b = e->CreateObject("b");
    b.AddComponent<Recorder>(j, "B");
    // On an active object Awake and OnEnable run inside AddComponent, before any frame, so A's
    // pair is complete before B's begins.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
    j.lines.clear();
    // Two frames: 1/60 s each, so the first has no physics step (0.0167 < 0.02), the second one.
    e->RunFrame();
    // Start is held back until the first frame and runs for both behaviours before any Update.
    // Each phase passes over every object before the next phase begins.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate",
                                                 "B.LateUpdate"}));
    j.lines.clear();
    e->RunFrame();
    // Game time is now 2/60 = 0.0333 s, past the first step at 0.02 s, so one FixedUpdate each
    // comes ahead of the Updates. Start does not run again.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update",
                                                 "A.LateUpdate", "B.LateUpdate"}));
    j.lines.clear();
    a.SetActive(false);
    // Deactivation reports at once, without waiting for a frame, and only to the object's own
    // behaviour.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A.OnDisable"}));
    j.lines.clear();
    e->Destroy(&b);
    EXPECT_TRUE(j.lines.empty()) << "destruction waits for the end of the frame";
    e->RunFrame();
    // Only the last entry is compared, so whatever b records earlier in its final frame is left
    // open.
    EXPECT_EQ(j.lines.back(), "B.OnDestroy");
}

// Hooks that do nothing are left out of the frame; what they skip must not shift the others.
class Quiet : public Behaviour {};

// Destroys its own object at once from its Update.
class SelfDestroyer : public Behaviour {
public:
    explicit SelfDestroyer(Journal& j) : j_(j) {}
    void Update() override {
        j_.lines.push_back("S.Update");
        // Must stay the last statement: this behaviour goes with its object, so no member may be
        // touched afterwards. The journal line is written first for that reason.
        engine().DestroyImmediate(&gameObject());
    }

private:
    Journal& j_;
};

TEST(EngineLifecycle, BehavioursEnabledLateStartAndHooksKeepTheirOrderPastQuietOnes) {
    Journal j;
    auto e = MakeEngine();
    e->CreateObject("q0").AddComponent<Quiet>();
    e->CreateObject("a").AddComponent<Recorder>(j, "A");
    e->CreateObject("q1").AddComponent<Quiet>();
    auto& b = e->CreateObject("b").AddComponent<Recorder>(j, "B");
    // B was added while active, so it has had Awake and OnEnable, but it is switched off before
    // the first frame could give it Start.
    b.SetEnabled(false);
    auto& c = e->CreateObject("c");
    // Hidden before the component is added, so C does not even get Awake until it is shown.
    c.SetActive(false);
    c.AddComponent<Recorder>(j, "C");
    e->CreateObject("s").AddComponent<SelfDestroyer>(j);
    e->CreateObject("d").AddComponent<Recorder>(j, "D");
    // S removes itself during the first of these frames, between A and D in creation order, while
    // the pass over the Updates is still under way.
    e->RunFrames(30);
    j.lines.clear();
    e->RunFrame(1.0 / 60);
    // Frame 31 ends at 0.5167 s, between step 25 (0.50 s) and step 26 (0.52 s), so no FixedUpdate
    // belongs in this list.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A.Update", "D.Update", "A.LateUpdate", "D.LateUpdate"}))
        << "the self-destroyed one is gone, the one after it still runs";
    struct Case {
        const char* what;
        std::function<void()> enable;
        const char* name;
    };
    // The cases build on each other: B stays enabled while C is shown, and A's Update is the mark
    // both are measured against.
    const Case cases[] = {
        {"enabled", [&] { b.SetEnabled(true); }, "B"},
        {"shown", [&] { c.SetActive(true); }, "C"},
    };
    for (const Case& k : cases) {
        e->RunFrames(10);
        j.lines.clear();
        k.enable();
        e->RunFrame(1.0 / 60);
        // A missing line gives end(), which is not less than the place of A.Update, so the
        // comparison below also fails when Start never ran.
        auto at = [&](const std::string& line) { return std::find(j.lines.begin(), j.lines.end(), line); };
        EXPECT_LT(at(std::string(k.name) + ".Start"), at("A.Update"))
            << k.what << ": started before the Updates";
        // The frame that starts a behaviour must also update it, not leave that to the next one.
        EXPECT_NE(at(std::string(k.name) + ".Update"), j.lines.end()) << k.what;
    }
}

TEST(EngineLifecycle, AwakeWaitsUntilTheWholeTemplateIsBuiltAndUntilActive) {
    Journal j; // outlives the engine, whose teardown still reports OnDisable/OnDestroy
    auto e = MakeEngine();
    // The builder adds Root's recorder first, yet "built child" is logged before Root.Awake:
    // inside Instantiate the hooks wait until the builder has returned, so Awake can rely on the
    // children being there. Outside a template AddComponent would call them immediately.
    Template t{"Thing", [&](Object& root) {
                   root.AddComponent<Recorder>(j, "Root");
                   j.lines.push_back("built child");
                   auto& hidden = e->CreateObject("Hidden", &root);
                   // Deactivated before its recorder is added, so finishing the template wakes
                   // Root but leaves Hidden silent until the SetActive(true) below.
                   hidden.SetActive(false);
                   hidden.AddComponent<Recorder>(j, "Hidden");
               }};
    Object& o = e->Instantiate(t, Vector3{1, 2, 0});
    EXPECT_EQ(o.name, "Thing(Clone)");
    EXPECT_EQ(o.position(), (Vector3{1, 2, 0}));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"built child", "Root.Awake", "Root.OnEnable"}));
    o.Find("Hidden")->SetActive(true);
    EXPECT_EQ(j.lines.back(), "Hidden.OnEnable");
}

TEST(EngineRef, DestroyedObjectsRefIsFalseAndArrowThrows) {
    auto e = MakeEngine();
    auto& parent = e->CreateObject("p");
    auto& child = e->CreateObject("c", &parent);
    Ref<Object> rp(&parent), rc(&child);
    e->Destroy(&parent);
    EXPECT_TRUE(rp) << "alive until the end of the frame";
    e->RunFrame();
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc) << "children go with their parent";
    // On a dead reference get() quietly gives null while the arrow throws, so callers that may
    // meet a destroyed object can test first.
    EXPECT_EQ(rc.get(), nullptr);
    EXPECT_THROW((void)rc->name, DeadReference);
    // Copying a dead reference is allowed; the copy is dead too and equals nullptr.
    Ref<Object> copy = rc;
    EXPECT_TRUE(copy == nullptr);
}

TEST(EngineRef, DelayedDestroyUsesGameTime) {
    auto e = MakeEngine();
    Ref<Object> r(&e->CreateObject("x"));
    e->Destroy(r.get(), 0.5);
    // 29 frames are 0.4833 s, one frame short of the delay.
    e->RunFrames(29);
    EXPECT_TRUE(r);
    e->RunFrame(); // 30 frames = 0.5 s
    EXPECT_FALSE(r);
}

// A behaviour whose routine notes the frame phase it resumes in.
class PhaseProbe : public Behaviour {
public:
    std::vector<std::string> seen;
    void Update() override { seen.push_back("Update"); }
    void LateUpdate() override { seen.push_back("LateUpdate"); }
    // The hooks write to the same vector, so the place of each note among FixedUpdate, Update and
    // LateUpdate tells in which phase the routine came back.
    Routine Waits() {
        seen.push_back("start");
        co_await NextFrame();
        seen.push_back("frame");
        co_await EndOfFrame();
        seen.push_back("endOfFrame");
        co_await NextPhysicsStep();
        seen.push_back("physics");
        co_await WaitSeconds(0.1);
        seen.push_back("seconds");
    }
    void FixedUpdate() override { seen.push_back("FixedUpdate"); }
};

TEST(EngineRoutines, ResumeInTheDocumentedFramePhase) {
    auto e = MakeEngine();
    auto& p = e->CreateObject("p").AddComponent<PhaseProbe>();
    // Spending a frame first puts the next one at 0.0333 s, where it holds a physics step.
    e->RunFrame(); // Start, no routine yet
    p.seen.clear();
    p.StartRoutine(p.Waits());
    EXPECT_EQ(p.seen, (std::vector<std::string>{"start"})) << "runs at once until its first wait";
    p.seen.clear();
    e->RunFrame(); // frame 2: physics step (0.033 s), Update, routine "frame", LateUpdate, then end of frame
    // NextFrame resumes between Update and LateUpdate, and EndOfFrame after LateUpdate of the same
    // frame. This frame's physics step is over by then, so the NextPhysicsStep wait carries into
    // frame 3.
    EXPECT_EQ(p.seen,
              (std::vector<std::string>{"FixedUpdate", "Update", "frame", "LateUpdate", "endOfFrame"}));
    p.seen.clear();
    e->RunFrame(); // frame 3: t=0.05 -> physics step 2
    // The step at 0.04 s falls in this frame; the routine resumes after that step's FixedUpdate
    // and before Update, then begins its 0.1 s wait.
    EXPECT_EQ(p.seen, (std::vector<std::string>{"FixedUpdate", "physics", "Update", "LateUpdate"}));
    p.seen.clear();
    e->RunFrames(5); // 0.0833 s after: not yet 0.1
    EXPECT_EQ(std::count(p.seen.begin(), p.seen.end(), "seconds"), 0);
    // Six frames would be 0.1 s exactly; going to seven (0.1167 s) keeps the check off that
    // boundary. A count of 1 also shows the routine is not resumed twice.
    e->RunFrames(2);
    EXPECT_EQ(std::count(p.seen.begin(), p.seen.end(), "seconds"), 1);
}

TEST(EngineRoutines, TimeScaleZeroStopsWaitsAndPhysicsButNotUnscaledTime) {
    auto e = MakeEngine();
    auto& p = e->CreateObject("p").AddComponent<PhaseProbe>();
    e->RunFrame();
    // Captures nothing and takes the probe as a parameter: a coroutine keeps its parameters in its
    // own frame, whereas captures stay in the lambda object, which would have to outlive the
    // routine.
    auto r = [](PhaseProbe& self) -> Routine {
        co_await WaitSeconds(0.05);
        self.seen.push_back("done");
    };
    p.StartRoutine(r(p));
    e->time().timeScale = 0;
    p.seen.clear();
    // Two seconds pass for the player, forty times the wait, but none in game time.
    e->RunFrames(120);
    EXPECT_EQ(std::count(p.seen.begin(), p.seen.end(), "done"), 0);
    EXPECT_EQ(std::count(p.seen.begin(), p.seen.end(), "FixedUpdate"), 0);
    // 121 frames: the one before the routine started and the 120 at scale zero.
    EXPECT_NEAR(e->time().unscaledTime, 121.0 / 60, 1e-9);
    e->time().timeScale = 1;
    // Three frames are 0.05 s, the whole wait, so the stopped stretch neither counted towards it
    // nor lengthened it.
    e->RunFrames(3);
    EXPECT_EQ(std::count(p.seen.begin(), p.seen.end(), "done"), 1);
}

TEST(EngineRoutines, PhysicsStepsAreFixedAtTwoHundredthsOfGameTime) {
    auto e = MakeEngine();
    e->CreateObject("p").AddComponent<PhaseProbe>();
    e->RunFrames(60); // one second: 50 steps
    EXPECT_EQ(e->time().physicsSteps, 50);
    e->time().timeScale = 2;
    // At double scale 60 frames are 2 s of game time, or 100 steps on top of the first 50. Each
    // frame advances 0.0333 s, more than one step, so some frames must run two.
    e->RunFrames(60);
    EXPECT_EQ(e->time().physicsSteps, 150);
}

TEST(EngineRoutines, DestroyedOwnerNeverResumes) {
    auto e = MakeEngine();
    int resumed = 0;
    auto& o = e->CreateObject("o");
    auto& b = o.AddComponent<PhaseProbe>();
    auto r = [](int& n) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++n;
        }
    };
    // Runs at once up to the first NextFrame, which comes before the increment, so the count is
    // still 0 here and reaches 1 in the next frame.
    b.StartRoutine(r(resumed));
    e->RunFrame();
    EXPECT_EQ(resumed, 1);
    e->Destroy(&o);
    e->RunFrame(); // the object lives to the end of this frame, and its routine with it
    EXPECT_EQ(resumed, 2);
    e->RunFrames(5);
    EXPECT_EQ(resumed, 2);
}

TEST(EngineRoutines, NestedRoutinesAndHandlesWaitForTheirChild) {
    auto e = MakeEngine();
    auto& b = e->CreateObject("o").AddComponent<PhaseProbe>();
    std::vector<std::string> log;
    auto child = [](std::vector<std::string>& l) -> Routine {
        l.push_back("child start");
        co_await WaitSeconds(0.1);
        l.push_back("child end");
    };
    auto instant = [](std::vector<std::string>& l) -> Routine {
        l.push_back("instant");
        co_return;
    };
    // This one does capture by reference, which works because the named lambda and all it refers
    // to stay in scope until the routine has finished.
    auto parent = [&](std::vector<std::string>& l) -> Routine {
        co_await child(l);
        l.push_back("after child");
        // The child ends without ever waiting; the parent must still go on rather than wait for a
        // resume that never comes.
        co_await instant(l);
        l.push_back("after instant");
        // StartRoutine runs the child to its first wait before returning, so "child start" is
        // logged before the handle is awaited.
        RoutineHandle h = b.StartRoutine(child(l));
        co_await h;
        l.push_back("after handle");
    };
    b.StartRoutine(parent(log));
    // 0.5 s of game time leaves room for the two 0.1 s waits, which run one after the other.
    e->RunFrames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"child start", "child end", "after child", "instant",
                                             "after instant", "child start", "child end", "after handle"}));
}

TEST(EngineRoutines, ExceptionEndsOnlyThatRoutineAndIsLogged) {
    auto e = MakeEngine();
    auto& b = e->CreateObject("o").AddComponent<PhaseProbe>();
    auto bad = []() -> Routine {
        // Waiting first moves the throw out of StartRoutine and into a frame, where the engine has
        // to catch it; RunFrames must return normally.
        co_await NextFrame();
        Ref<Object> dead;
        (void)dead->name;
    };
    b.StartRoutine(bad());
    e->RunFrames(2);
    // Asserted, not just expected, because back() on an empty list is undefined.
    ASSERT_FALSE(e->log().All().empty());
    EXPECT_NE(e->log().All().back().find("Error in routine"), std::string::npos);
}

TEST(EngineRoutines, InactiveObjectCannotStartAndDeactivationStopsRoutines) {
    auto e = MakeEngine();
    auto& o = e->CreateObject("o");
    auto& b = o.AddComponent<PhaseProbe>();
    int n = 0;
    auto r = [](int& k) -> Routine {
        for (;;) {
            ++k;
            co_await NextFrame();
        }
    };
    b.StartRoutine(r(n));
    e->RunFrames(2);
    // The increment comes before the wait: 1 when started, then one more in each of two frames.
    EXPECT_EQ(n, 3);
    o.SetActive(false);
    e->RunFrames(2);
    EXPECT_EQ(n, 3);
    // A refused start is reported through the handle, which is simply not running; nothing is
    // thrown.
    EXPECT_FALSE(b.StartRoutine(r(n)).running());
}

TEST(EngineLookup, FindByNamePathAndTag) {
    auto e = MakeEngine();
    auto& canvas = e->CreateObject("CanvasGlobal");
    auto& menu = e->CreateObject("MenuPlay", &canvas);
    auto& img = e->CreateObject("Image", &menu);
    auto& star = e->CreateObject("Star1", &img);
    star.tag = "Star";
    EXPECT_EQ(menu.Find("Image/Star1"), &star);
    EXPECT_EQ(menu.Find("Image/Nope"), nullptr);
    // Looked up through the engine, a path begins at a root object, while a bare name such as
    // "Star1" matches at any depth.
    EXPECT_EQ(e->Find("CanvasGlobal/MenuPlay/Image"), &img);
    EXPECT_EQ(e->Find("Star1"), &star);
    EXPECT_EQ(e->FindWithTag("Star"), &star);
    // The star's own flag is untouched; an inactive ancestor is enough to hide it from both
    // engine-wide lookups.
    menu.SetActive(false);
    EXPECT_EQ(e->Find("Star1"), nullptr) << "inactive objects are not found by name";
    EXPECT_EQ(e->FindWithTag("Star"), nullptr);
    EXPECT_EQ(menu.Find("Image/Star1"), &star) << "a path under a known parent finds inactive children";
}

TEST(EngineTransform, WorldAndLocalFollowParentMoveRotateScale) {
    auto e = MakeEngine();
    auto& p = e->CreateObject("p");
    p.localPosition = {10, 0, 0};
    p.localRotation = 90;
    p.localScale = {2, 2, 1};
    auto& c = e->CreateObject("c", &p);
    c.localPosition = {1, 0, 0};
    // Scale, then turn, then move: (1, 0) doubled is (2, 0), turned by 90 degrees is (0, 2), and
    // shifted by the parent is (10, 2).
    Vector3 w = c.position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    // Leaving the parent keeps the object where it is in the world, so the local values take over
    // the former world ones.
    c.SetParent(nullptr);
    EXPECT_NEAR(c.localPosition.x, 10, 1e-5);
    EXPECT_NEAR(c.localPosition.y, 2, 1e-5);
    EXPECT_NEAR(c.localRotation, 90, 1e-5);
}

TEST(EngineTransform, PoseIsTheThreeWorldValuesToTheBit) {
    // The draw list reads an object's place, turn and scale in one walk; a sum taken in another
    // order differs in the last bits, and a picture on a pixel's edge would move.
    auto e = MakeEngine();
    struct Level {
        Vector3 position;
        float rotation;
        Vector3 scale;
    };
    // Each level becomes the parent of the next, so rounding builds up over five levels; the
    // uneven and negative scales make the order of the arithmetic matter.
    const Level levels[] = {{{10.3f, -0.7f, 0}, 43.2f, {1.9f, 1.9f, 1}},
                            {{0.1f, 0.2f, 0.3f}, 76.0f, {0.6f, -0.6f, 1}},
                            {{-3.3f, 7.1f, 0}, -84.8f, {1, 1, 1}},
                            {{0.33f, -0.2f, 0}, -6.2f, {0.66f, 0.7f, 1}},
                            {{1e-3f, 5.5f, -2}, -19.1f, {1.07f, 0.93f, 2}}};
    Object* parent = nullptr;
    for (const Level& l : levels) {
        Object& o = e->CreateObject("o", parent);
        o.localPosition = l.position;
        o.localRotation = l.rotation;
        o.localScale = l.scale;
        const Object::Pose pose = o.pose();
        EXPECT_EQ(pose.position, o.position());
        EXPECT_EQ(pose.rotation, o.rotation());
        EXPECT_EQ(pose.scale, o.lossyScale());
        parent = &o;
    }
}

TEST(EngineInput, CameraRoundTripAndPointQueryTakesTheNearest) {
    auto e = MakeEngine();
    auto& camObj = e->CreateObject("Main Camera");
    camObj.tag = "MainCamera";
    camObj.localPosition = {0, 0, -10};
    auto& cam = camObj.AddComponent<Camera>();
    cam.orthographicSize = 6.4f; // 100 px per unit on 1280 px
    // The middle of the screen is (360, 640), so this is 100 px right and 100 px up: screen y
    // grows downwards, world y upwards, giving (1, 1).
    Vector3 w = cam.ScreenToWorldPoint({460, 540});
    EXPECT_NEAR(w.x, 1.0, 1e-5);
    EXPECT_NEAR(w.y, 1.0, 1e-5);
    Vector2 s = cam.WorldToScreenPoint({1, 1, 0});
    EXPECT_NEAR(s.x, 460, 1e-3);
    EXPECT_NEAR(s.y, 540, 1e-3);
    auto& back = e->CreateObject("back");
    back.localPosition = {1, 1, 0};
    back.AddComponent<Collider2D>();
    auto& front = e->CreateObject("front");
    // Lower z is nearer to the camera at -10. The offset of 0.2 lets both colliders cover (1, 1).
    front.localPosition = {1.2f, 1, -0.2f};
    front.AddComponent<Collider2D>();
    ASSERT_NE(e->OverlapPoint({1, 1}), nullptr);
    EXPECT_EQ(&e->OverlapPoint({1, 1})->gameObject(), &front);
    // This point is 0.4 from the centre of back and 0.6 from that of front, so a default collider
    // must reach the first distance but not the second.
    EXPECT_EQ(&e->OverlapPoint({0.6f, 1})->gameObject(), &back);
    EXPECT_EQ(e->OverlapPoint({5, 5}), nullptr);
}

TEST(EngineInput, ButtonClicksOnReleaseOverTheSameButtonAndCountsAsOverUI) {
    auto e = MakeEngine();
    auto& canvas = e->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& btn = e->CreateObject("Play", &canvas);
    auto& r = btn.AddComponent<Rect>();
    // The position stays at its default, which has to cover (360, 640) and leave out (10, 10) for
    // the checks below.
    r.size = {200, 100};
    btn.AddComponent<Image>();
    int clicks = 0;
    btn.AddComponent<Button>().onClick = [&] { ++clicks; };
    Vector2 centre{360, 640};
    e->input().PointerDown(centre);
    // Press and release get a frame each; a click needs both to land on the button.
    e->RunFrame();
    EXPECT_TRUE(e->IsPointerOverUI());
    e->input().PointerUp(centre);
    e->RunFrame();
    EXPECT_EQ(clicks, 1);
    e->input().PointerDown(centre);
    e->RunFrame();
    e->input().PointerUp({10, 10}); // released elsewhere
    e->RunFrame();
    EXPECT_EQ(clicks, 1);
    // Follows where the pointer is now, not where the press began.
    EXPECT_FALSE(e->IsPointerOverUI());
    btn.GetComponent<Button>()->interactable = false;
    e->input().PointerDown(centre);
    e->input().PointerUp(centre);
    e->RunFrame();
    EXPECT_EQ(clicks, 1);
}

TEST(EnginePhysics, BodyFallsUnderGravityAndTakesRelativeForce) {
    auto e = MakeEngine();
    auto& o = e->CreateObject("piece");
    o.localRotation = 90;
    auto& body = o.AddComponent<Rigidbody2D>();
    body.AddRelativeForce({100, 0}); // turned by 90 degrees: pushes up
    e->RunFrames(2);                 // one step
    EXPECT_NEAR(body.velocity.x, 0, 1e-4);
    // One step of 0.02 s at unit mass: (100 - 9.81) * 0.02 = 1.80 upwards.
    EXPECT_NEAR(body.velocity.y, (100 - 9.81f) * 0.02f, 1e-4);
    // The force acts for a single step only. Fifty more steps of gravity take off about 9.81,
    // leaving roughly -8; a force that persisted would keep the velocity rising.
    e->RunFrames(60);
    EXPECT_LT(body.velocity.y, 0);
}

} // namespace
} // namespace mb

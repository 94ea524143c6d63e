// The map camera on a bare engine: dragging, the glide after a flick, and the bounds.
#include "platform/EngineFixture.h"

#include "map/MapCamera.h"
#include "platform/Render.h"
#include "platform/UI.h"

#include <gtest/gtest.h>

namespace mb {
namespace {

class MapCameraTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = test::MakeEngine();
    Camera* cam = nullptr;
    MapCamera* mapCamera = nullptr;

    void SetUp() override {
        Object& o = engine->CreateObject("Main Camera");
        o.tag = "MainCamera";
        o.localPosition = {0, 0, -10};
        cam = &o.AddComponent<Camera>();
        cam->orthographicSize = 7;
        mapCamera = &o.AddComponent<MapCamera>();
        mapCamera->Camera = cam;
        mapCamera->Bounds = {{0, 0, 0}, {100, 100, 0}};
        engine->RunFrame();
    }
    Vector3 Pos() const { return cam->gameObject().position(); }
    void Frame() { engine->RunFrame(); }
};

TEST_F(MapCameraTest, DragKeepsTheWorldPointUnderTheFinger) {
    Input& in = engine->input();
    in.PointerDown({360, 640});
    Frame();
    Vector3 grabbed = cam->ScreenToWorldPoint({360, 640});
    in.PointerMove({300, 500});
    Frame();
    Vector3 under = cam->ScreenToWorldPoint({300, 500});
    EXPECT_NEAR(under.x, grabbed.x, 1e-4f);
    EXPECT_NEAR(under.y, grabbed.y, 1e-4f);
    EXPECT_EQ(Pos().z, -10);
}

TEST_F(MapCameraTest, FlickGlidesOnAndSlowsBySixthsEachFrame) {
    Input& in = engine->input();
    in.PointerDown({300, 640});
    Frame();
    in.PointerMove({360, 580}); // last step: 60 px right, 60 px up
    Frame();
    in.PointerUp({360, 580});
    Frame(); // the touch ends: no glide yet
    Vector3 before = Pos();
    std::vector<Vector3> steps;
    for (int i = 0; i < 4; ++i) {
        Frame();
        steps.push_back(Pos() - before);
        before = Pos();
    }
    // 60 × (1 − 10/60) / 30 world units, then about 83 % of the step before.
    EXPECT_NEAR(steps[0].x, -60.0f * (1 - 10.0f / 60) / 30, 1e-3f);
    // The glide goes on the way the finger went: up the screen pulls the camera down the world.
    EXPECT_NEAR(steps[0].y, -60.0f * (1 - 10.0f / 60) / 30, 1e-3f);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i].x / steps[i - 1].x, 1 - 10.0f / 60, 1e-3f);
}

TEST_F(MapCameraTest, DragOverTheInterfaceDoesNotMoveTheMap) {
    Object& canvas = engine->CreateObject("CanvasGlobal");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<Rect>().stretch = true;
    Object& button = engine->CreateObject("Button", &canvas);
    auto& r = button.AddComponent<Rect>();
    r.anchor = {0, 0};
    r.pivot = {0, 0};
    r.size = {720, 400};
    button.AddComponent<Image>();
    Input& in = engine->input();
    in.PointerDown({360, 100});
    Frame();
    in.PointerMove({360, 300});
    Frame();
    in.PointerUp({360, 300});
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(Pos(), (Vector3{0, 0, -10}));
}

TEST_F(MapCameraTest, BoundsNarrowerThanTheViewPinTheUpperEdge) {
    // A view 12 wide on the 720 × 1280 screen: half height 12 / 0.5625 / 2.
    cam->orthographicSize = 12.0f / (720.0f / 1280.0f) / 2;
    mapCamera->Bounds = {{0, 0, 0}, {10, 100, 0}};
    for (float x : {-100.0f, -1.0f, 0.0f, 3.0f, 100.0f}) {
        mapCamera->SetPosition({x, 0});
        EXPECT_FLOAT_EQ(Pos().x, 5 - 6) << x;
    }
    // Inside roomy bounds a position is kept; beyond them it stops at the edge.
    mapCamera->Bounds = {{0, 0, 0}, {40, 40, 0}};
    cam->orthographicSize = 7;
    struct Case {
        Vector2 in, out;
    };
    for (Case c : {Case{{1, 2}, {1, 2}}, Case{{50, 0}, {20 - 3.9375f, 0}}, Case{{0, -50}, {0, -20 + 7}}}) {
        mapCamera->SetPosition(c.in);
        EXPECT_FLOAT_EQ(Pos().x, c.out.x);
        EXPECT_FLOAT_EQ(Pos().y, c.out.y);
        EXPECT_EQ(Pos().z, -10);
    }
}

TEST_F(MapCameraTest, OutsideMovesAreClampedAfterTheFrame) {
    mapCamera->Bounds = {{0, 0, 0}, {10, 20, 0}};
    cam->gameObject().localPosition = {30, 30, -10};
    Frame();
    EXPECT_FLOAT_EQ(Pos().x, 5 - 3.9375f);
    EXPECT_FLOAT_EQ(Pos().y, 10 - 7);
}

} // namespace
} // namespace mb

// The map path and the avatar's walk on a bare engine: the curve, the control points, the
// lengths, and walks straight and curved.
#include "platform/EngineFixture.h"

#include "map/Path.h"
#include "map/SplineCurve.h"
#include "map/WaypointsMover.h"

#include <gtest/gtest.h>

namespace mb {
namespace {

// Checks the spline's sample points, then drives a mover along small paths and compares positions,
// elapsed time and arrival callbacks with values worked out by hand. The path tests share a
// fixture whose Build must run first, since it creates the path, its waypoints and the mover that
// the test bodies use. Walks begin with Move and advance only as the engine runs frames, so time
// is read from the engine's clock, and tolerances are written as fractions of a 60-per-second
// frame.
TEST(SplineCurve, RunsFromTheSecondToTheThirdPoint) {
    struct Case {
        Vector2 a, b, c, d;
        float t;
        Vector2 want;
    };
    const Case cases[] = {
        {{0, 0}, {1, 1}, {2, 3}, {5, 5}, 0, {1, 1}},
        {{0, 0}, {1, 1}, {2, 3}, {5, 5}, 1, {2, 3}},
        // Evenly spaced points on a line: the curve is the line, walked evenly.
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, 0.5f, {1.5f, 0}},
        {{0, 0}, {0, 2}, {0, 4}, {0, 6}, 0.25f, {0, 2.5f}},
        // Repeated end points (the ends of a path) still pass through the middle two.
        {{1, 1}, {1, 1}, {3, 1}, {3, 1}, 0.5f, {2, 1}},
    };
    for (const Case& c : cases) {
        Vector2 p = SplineCurve::GetPoint(c.a, c.b, c.c, c.d, c.t);
        EXPECT_NEAR(p.x, c.want.x, 1e-5f) << c.t;
        EXPECT_NEAR(p.y, c.want.y, 1e-5f) << c.t;
    }
    // The stored-points form must agree exactly with the static one, hence no tolerance here.
    SplineCurve curve;
    curve.ApplyPoints({0, 0}, {1, 1}, {2, 3}, {5, 5});
    EXPECT_EQ(curve.GetPoint(0.3f), SplineCurve::GetPoint({0, 0}, {1, 1}, {2, 3}, {5, 5}, 0.3f));
}

class PathTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine = test::MakeEngine();
    Path* path = nullptr;
    WaypointsMover* mover = nullptr;
    std::vector<Object*> points;

    // Waypoints are added to the path and to points in the same order, so points[i] is waypoint i.
    // Call it once per test: points is appended to, never cleared. The mover gets its path and
    // speed before the first frame runs.
    void Build(const std::vector<Vector2>& at, bool curved, float speed) {
        Object& root = engine->CreateObject("Path");
        path = &root.AddComponent<Path>();
        path->IsCurved = curved;
        for (std::size_t i = 0; i < at.size(); ++i) {
            Object& p = engine->CreateObject("Point" + std::to_string(i), &root);
            p.localPosition = Vector3(at[i]);
            path->Waypoints.emplace_back(&p);
            points.push_back(&p);
        }
        Object& avatar = engine->CreateObject("Avatar");
        mover = &avatar.AddComponent<WaypointsMover>();
        mover->Path = path;
        mover->Speed = speed;
        engine->RunFrame();
    }
    Vector3 Avatar() { return mover->gameObject().position(); }
};

// Forward asks for base-1, base, base+1, base+2 and backward for the mirror image, each held
// within 0 to 6. Base 5 forward would be 4, 5, 6, 7, so the last becomes 6.
TEST_F(PathTest, ControlPointsAreClampedAtTheEnds) {
    Build({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, true, 1);
    struct Case {
        int base;
        bool forward;
        std::array<int, 4> want;
    };
    for (const Case& c :
         {Case{5, false, {6, 5, 4, 3}}, Case{2, true, {1, 2, 3, 4}}, Case{0, true, {0, 0, 1, 2}},
          Case{5, true, {4, 5, 6, 6}}, Case{1, false, {2, 1, 0, 0}}, Case{6, false, {6, 6, 5, 4}}})
        EXPECT_EQ(path->GetSplinePointIndexes(c.base, c.forward), c.want) << c.base << " " << c.forward;
}

TEST_F(PathTest, LengthsIncludeTheClosingDistance) {
    Build({{0, 0}, {3, 0}, {3, 4}}, false, 1);
    points[2]->localPosition.z = 7; // depth is not part of a length
    EXPECT_FLOAT_EQ(path->GetLength(0), 3);
    EXPECT_FLOAT_EQ(path->GetLength(1), 4);
    // The last waypoint's length leads back to the first: from (3,4) to (0,0) is 5, giving 3 + 4 +
    // 5 = 12 in total.
    EXPECT_FLOAT_EQ(path->GetLength(2), 5);
    EXPECT_FLOAT_EQ(path->GetLength(), 12);
}

TEST_F(PathTest, DesignerDrawingHasEveryPartButTheLast) {
    Build({{0, 0}, {3, 0}, {3, 4}, {0, 4}}, false, 1);
    Path::Drawing straight = path->OnDrawGizmos();
    EXPECT_EQ(straight.spheres.size(), 4u);
    ASSERT_EQ(straight.lines.size(), 3u);
    EXPECT_EQ(straight.lines[2], (std::pair{Vector2{3, 4}, Vector2{0, 4}}));
    // The drawing follows the flag's value at the time of the call, so the same path can be drawn
    // both ways.
    path->IsCurved = true;
    Path::Drawing curved = path->OnDrawGizmos();
    // Three parts of ten lines each; the closing part is left out here too.
    ASSERT_EQ(curved.lines.size(), 30u);
    EXPECT_EQ(curved.lines[0].first, (Vector2{0, 0}));
    EXPECT_NEAR(curved.lines[9].second.x, 3, 1e-5f); // ten lines reach the next waypoint
}

TEST_F(PathTest, StraightWalkPassesEveryWaypointAndArrivesOnTime) {
    Build({{0, 0}, {3, 0}, {3, 4}}, false, 1);
    int arrivals = 0;
    double start = engine->time().time;
    mover->Move(points[0], points[2], [&] { ++arrivals; });
    bool passedCorner = false;
    // The ten-second cap makes a walk that never ends fail the checks below instead of hanging the
    // test.
    while (mover->isRunning() && engine->time().time - start < 10) {
        engine->RunFrame();
        // The avatar must stand on the corner at the end of some frame; cutting past it between
        // two frames would fail.
        passedCorner = passedCorner || Avatar() == Vector3{3, 0, 0};
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(passedCorner);
    EXPECT_EQ(Avatar(), (Vector3{3, 4, 0}));
    // 7 units at 1 unit/s; each waypoint may cost the rest of one frame.
    EXPECT_NEAR(engine->time().time - start, 7.0, 2.5 / 60);
}

TEST_F(PathTest, SecondMoveDuringAWalkIsDropped) {
    Build({{0, 0}, {3, 0}, {3, 4}}, false, 2);
    std::vector<int> calls;
    mover->Move(points[0], points[2], [&] { calls.push_back(1); });
    // Ten frames at speed 2 cover about a third of a unit out of 7, so the first walk is still on
    // its first segment.
    engine->RunFrames(10);
    mover->Move(points[2], points[0], [&] { calls.push_back(2); });
    engine->RunUntil([&] { return !mover->isRunning(); }, 10);
    EXPECT_EQ(calls, std::vector<int>{1});
    EXPECT_EQ(Avatar(), (Vector3{3, 4, 0}));
}

TEST_F(PathTest, WalkToTheSameWaypointEndsInsideMove) {
    Build({{0, 0}, {3, 0}, {3, 4}}, true, 1);
    int arrivals = 0;
    // No frame is run after this call, so the callback and the final position must both come from
    // Move itself.
    mover->Move(points[1], points[1], [&] { ++arrivals; });
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(mover->isRunning());
    EXPECT_EQ(Avatar(), (Vector3{3, 0, 0}));
}

TEST_F(PathTest, PointOffThePathStartsNoWalk) {
    Build({{0, 0}, {3, 0}}, false, 1);
    Object& stray = engine->CreateObject("Stray");
    int arrivals = 0;
    mover->Move(points[0], &stray, [&] { ++arrivals; });
    EXPECT_FALSE(mover->isRunning());
    // The callback is dropped along with the walk, so a caller can't rely on it to learn of a
    // refusal.
    EXPECT_EQ(arrivals, 0);
    EXPECT_TRUE(engine->log().Contains("The avatar can only walk between waypoints of its path."));
}

TEST_F(PathTest, CurvedSegmentTakesItsStraightLengthOverTheSpeed) {
    Build({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true, 4);
    int arrivals = 0;
    double start = engine->time().time;
    mover->Move(points[0], points[1], [&] { ++arrivals; });
    EXPECT_EQ(Avatar(), (Vector3{0, 0, 0})); // t = 0 is the segment's first waypoint
    engine->RunUntil([&] { return arrivals > 0; }, 5);
    // Two units at speed 4 take 0.5 s, give or take a frame and a half.
    EXPECT_NEAR(engine->time().time - start, 0.5, 1.5 / 60);
    // Backwards over two segments: the second starts where the first ended, at waypoint 2.
    arrivals = 0;
    mover->Move(points[3], points[1], [&] { ++arrivals; });
    EXPECT_EQ(Avatar(), (Vector3{0, 2, 0}));
    float closest = 1e9f;
    // The limit still counts from the first walk's start; 0.5 s for that one and about 1 s for
    // these two segments fit well within 5.
    while (arrivals == 0 && engine->time().time - start < 5) {
        engine->RunFrame();
        closest = std::min(closest, Vector3::Distance(Avatar(), points[2]->position()));
    }
    EXPECT_EQ(arrivals, 1);
    EXPECT_LT(closest, 4.0f / 60 + 1e-4f); // within one frame's step of the corner
    // The end of a curved walk is checked loosely, to a little over two frame steps of 4/60,
    // unlike the exact end of a straight one.
    EXPECT_NEAR(Avatar().x, 2, 0.15f);
    EXPECT_NEAR(Avatar().y, 0, 0.15f);
}

} // namespace
} // namespace mb

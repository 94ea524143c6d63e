// The map on the real scene: locks and stars from the stored progress, where the avatar stands,
// completing and clearing levels, and what a tap on a marker does.
#include "map/MapFixture.h"

#include "map/MapCamera.h"
#include "map/MapProgressManager.h"
#include "platform/UI.h"

#include <cmath>
#include <map>

namespace mb {
namespace {

using test::Listener;

class MapProgress : public test::MapFixture {};

// The same stored stars must settle three things that have to agree: which markers are open, where
// the avatar stands, and which sprite each marker wears. In each row the avatar belongs on the
// highest open level, even when locked levels lie below it.
TEST_F(MapProgress, LocksAndAvatarFollowTheStoredStars) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> stars;
        std::vector<int> open;
        int avatar;
    };
    // In the third row stars on 1, 2 and 5 open 2, 3 and 6, and level 1 is open without any, which
    // gives 1, 2, 3, 6. In the last row there is no level 9 to open, so the avatar stays on 8.
    const Case cases[] = {
        {"fresh profile", {}, {1}, 1},
        {"stars on 1 open 2", {{1, 2}}, {1, 2}, 2},
        // Each lock looks only at the level before it: 4 stays locked behind 3, while 6 opens.
        {"stars on 5 but not 3", {{1, 1}, {2, 3}, {5, 2}}, {1, 2, 3, 6}, 6},
        {"every level played",
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}},
         {1, 2, 3, 4, 5, 6, 7, 8},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stars have to be stored before the scene starts, so each row needs a game that has
        // not started yet.
        Make(1);
        StartWithStars(c.stars);
        EXPECT_EQ(OpenLevels(), c.open);
        ASSERT_EQ(CharacterNumber(), c.avatar);
        EXPECT_EQ(AvatarPosition(), marker(c.avatar).PathPivot->position());
        for (MapLevel* m : map().GetMapLevels()) {
            EXPECT_EQ(m->Lock->activeSelf(), m->IsLocked) << m->Number;
            // Being locked is tested first. Among open markers only the one with the newest level
            // gets the current sprite.
            EXPECT_EQ(m->gameObject().GetComponent<SpriteRenderer>()->sprite.name,
                      m->IsLocked             ? "marker_locked"
                      : m->Number == c.avatar ? "marker_current"
                                              : "marker_open")
                << m->Number;
        }
    }
}

TEST_F(MapProgress, StarsShowInBothSets) {
    StartWithStars({{1, 3}, {2, 1}, {3, 2}});
    for (auto [level, stars] : {std::pair{1, 3}, {2, 1}, {3, 2}, {4, 0}}) {
        MapLevel& m = marker(level);
        EXPECT_EQ(m.StarsCount, stars);
        // This set is cumulative: with 2 stars, Star1 and Star2 are on and Star3 is off.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(m.StarsHoster->Find("Star" + std::to_string(i))->activeSelf(), i <= stars) << level;
        // This set has one object per count, zero included, and exactly one is on: with 2 stars
        // only SolidStars2 shows. The loop therefore starts at 0, unlike the one above.
        for (int i = 0; i <= 3; ++i)
            EXPECT_EQ(m.SolidStarsHoster->Find("SolidStars" + std::to_string(i))->activeSelf(), i == stars)
                << level;
    }
    // The scene shows the solid set.
    EXPECT_FALSE(marker(1).StarsHoster->activeSelf());
    EXPECT_TRUE(marker(1).SolidStarsHoster->activeSelf());
}

TEST_F(MapProgress, CompleteLevelKeepsTheBestCountAndRefusesBadOnes) {
    // Stars on 1 to 4 leave 5 open but unplayed and 6 locked, which the later steps rely on.
    StartWithStars({{1, 1}, {2, 1}, {3, 1}, {4, 3}});
    SettingsStore& st = engine->settings();
    // A worse result must not overwrite a better one: one star now against three stored leaves
    // three.
    LevelsMap::CompleteLevel(4, 1);
    EXPECT_EQ(st.GetInt("Level.004.StarsCount"), 3);
    // These are the values just outside the accepted range of 1 to 3. Each is refused with a log
    // line and the stored count stays as it was.
    for (int bad : {0, 4}) {
        LevelsMap::CompleteLevel(4, bad);
        EXPECT_EQ(st.GetInt("Level.004.StarsCount"), 3);
        EXPECT_TRUE(LogHas("Can't complete level 4. Invalid stars count " + std::to_string(bad) + "."));
    }
    // Level 6 is locked (5 has no stars): nothing is stored for it.
    LevelsMap::CompleteLevel(6, 2);
    EXPECT_FALSE(st.HasKey("Level.006.StarsCount"));
    EXPECT_TRUE(LogHas("Can't complete locked level 6."));
    // A completion refreshes the shown map at once: one star on 5 opens 6.
    LevelsMap::CompleteLevel(5);
    EXPECT_EQ(st.GetInt("Level.005.StarsCount"), 1);
    EXPECT_FALSE(marker(6).IsLocked);
    EXPECT_EQ(marker(5).StarsCount, 1);
}

TEST_F(MapProgress, ClearAllProgressForgetsEveryLevel) {
    StartWithStars({{1, 3}, {2, 2}, {3, 1}, {4, 1}});
    // The avatar has to start away from level 1, or its return there after the clearing would
    // prove nothing.
    ASSERT_EQ(CharacterNumber(), 5);
    LevelsMap::ClearAllProgress();
    for (int n = 1; n <= kLevels; ++n)
        EXPECT_FALSE(engine->settings().HasKey(InitScriptKey(n))) << n;
    // The shown map follows at once, without a new start of the scene: only level 1 is open and
    // the avatar is back on its pivot.
    EXPECT_EQ(OpenLevels(), std::vector<int>{1});
    EXPECT_EQ(CharacterNumber(), 1);
    EXPECT_EQ(AvatarPosition(), marker(1).PathPivot->position());
}

// Both ways of moving refuse a locked level, each with its own log text, so the whole check runs
// once per mode. Stars on 1 open only 2, which leaves 4 locked and the avatar on 2.
TEST_F(MapProgress, TapOnLockedMarkerRaisesNothingAndStays) {
    for (TranslationType mode : {TranslationType::Teleportation, TranslationType::Walk}) {
        SCOPED_TRACE(ToString(mode));
        Make(1);
        StartWithStars({{1, 1}});
        map().TranslationType = mode;
        // The events belong to the class and not to one map, so the listeners must unsubscribe.
        // Declared inside the loop, they do so at the end of each pass, before the next game is
        // made.
        Listener selected(LevelsMap::LevelSelected), reached(LevelsMap::LevelReached);
        Run("dump\nselect 4");
        EXPECT_TRUE(selected.numbers.empty());
        EXPECT_TRUE(reached.numbers.empty());
        EXPECT_TRUE(LogHas(mode == TranslationType::Walk ? "Can't go to locked level number 4."
                                                         : "Can't jump to locked level number 4."));
        EXPECT_EQ(CharacterNumber(), 2);
        EXPECT_FALSE(map().WaypointsMover->isRunning());
        // No level was chosen, so the key that a successful selection fills still reads zero.
        EXPECT_EQ(engine->settings().GetInt("OpenLevel"), 0);
        // The player is told: the padlock swings and knocks, then comes to rest upright.
        EXPECT_TRUE(marker(4).isShaking());
        // Other sounds may be among the new ones, so the list is searched for the knock instead of
        // being compared as a whole.
        bool knocked = false;
        for (auto& sound : engine->TakeNewSounds())
            knocked = knocked || sound.name == "locked";
        EXPECT_TRUE(knocked);
        // Three frames in, the padlock must be caught in mid-swing. The wait that follows is long
        // enough for the swing to end, and the rotation must then be exactly zero, with no
        // remainder left behind.
        Run("frames 3");
        EXPECT_NE(marker(4).Lock->localRotation, 0.0f);
        Run("wait 0.6");
        EXPECT_FALSE(marker(4).isShaking());
        EXPECT_EQ(marker(4).Lock->localRotation, 0.0f);
    }
}

TEST_F(MapProgress, TapOnOpenMarkerSelectsItAndTheAvatarJumps) {
    // Stars on 1 to 3 put the avatar on 4, so its arrival on 2 is a real move.
    StartWithStars({{1, 1}, {2, 1}, {3, 1}});
    map().TranslationType = TranslationType::Teleportation;
    Listener selected(LevelsMap::LevelSelected), reached(LevelsMap::LevelReached);
    Run("select 2");
    EXPECT_EQ(selected.numbers, std::vector<int>{2});
    // In this mode the arrival is raised within the same command as the selection, with no walk to
    // wait for.
    EXPECT_EQ(reached.numbers, std::vector<int>{2});
    EXPECT_EQ(CharacterNumber(), 2);
    EXPECT_EQ(AvatarPosition(), marker(2).PathPivot->position());
    // The profile answered the selection.
    EXPECT_EQ(engine->settings().GetInt("OpenLevel"), 2);
    EXPECT_EQ(marker(2).gameObject().localScale, (Vector3{1, 1, 1})); // back to its size after the tap
}

// With confirmation on, a tap only announces the choice. The avatar stays on 4, where the stars on
// 1 to 3 put it, and no arrival is raised.
TEST_F(MapProgress, ConfirmationModeOnlyRaisesTheSelection) {
    StartWithStars({{1, 1}, {2, 1}, {3, 1}});
    map().IsConfirmationEnabled = true;
    Listener selected(LevelsMap::LevelSelected), reached(LevelsMap::LevelReached);
    Run("select 2");
    EXPECT_EQ(selected.numbers, std::vector<int>{2});
    EXPECT_TRUE(reached.numbers.empty());
    EXPECT_EQ(CharacterNumber(), 4);
    EXPECT_EQ(AvatarPosition(), marker(4).PathPivot->position());
}

TEST_F(MapProgress, WalkRequestedDuringAWalkIsIgnored) {
    // Stars on 1 to 6 open 7, so the avatar sets out from there and has a long way down to 2.
    StartWithStars({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}});
    map().TranslationType = TranslationType::Walk;
    Listener reached(LevelsMap::LevelReached);
    LevelsMap::GoToLevel(2);
    // The second request below only means something while the first walk is still going, so the
    // test stops here if none began.
    ASSERT_TRUE(map().WaypointsMover->isRunning());
    Run("frames 10");
    // Level 5 is open, so only the walk in progress can be the reason for ignoring this. If it
    // were queued or took over, 5 would turn up in the arrivals checked below.
    LevelsMap::GoToLevel(5);
    // The avatar is on its way, but still belongs to the marker it left.
    EXPECT_EQ(CharacterNumber(), 7);
    ASSERT_TRUE(engine->RunUntil([&] { return !map().WaypointsMover->isRunning(); }, 20));
    EXPECT_EQ(reached.numbers, std::vector<int>{2});
    EXPECT_EQ(CharacterNumber(), 2);
    // Gold marks the newest open level, not where the avatar went.
    EXPECT_EQ(marker(2).gameObject().GetComponent<SpriteRenderer>()->sprite.name, "marker_open");
    EXPECT_EQ(marker(7).gameObject().GetComponent<SpriteRenderer>()->sprite.name, "marker_current");
    // A curved walk may stop a hair short; the next showing of the map places it exactly.
    EXPECT_NEAR(AvatarPosition().x, marker(2).PathPivot->position().x, 0.2f);
    EXPECT_NEAR(AvatarPosition().y, marker(2).PathPivot->position().y, 0.2f);

    // Level 7 has no stars, so 8 is locked. The previous walk has ended, which makes the lock the
    // only reason for the refusal.
    LevelsMap::GoToLevel(8);
    EXPECT_TRUE(LogHas("Can't go to locked level number 8."));
    EXPECT_FALSE(map().WaypointsMover->isRunning());
}

TEST_F(MapProgress, MarkersAnswerThePointerOnlyWhileClicksAreEnabled) {
    StartWithStars({{1, 1}});
    Camera& cam = *engine->mainCamera();
    Object& m2 = marker(2).gameObject();
    // Both points are worked out before any input. The second lies 2.5 world units to the right of
    // marker 1, clear of marker 2.
    Vector2 at = cam.WorldToScreenPoint(m2.position());
    Vector2 away = cam.WorldToScreenPoint(marker(1).gameObject().position() + Vector3{2.5f, 0, 0});
    Input& in = engine->input();
    auto scale = [&] { return m2.localScale.x; };

    // The marker's scale tells its state: 1.05 under the pointer, 0.95 while pressed, and 1 again
    // once the pointer slides off, even with the button still down. A frame runs after each step
    // so that the marker can react to it.
    in.PointerMove(at);
    Run("frames 1");
    EXPECT_FLOAT_EQ(scale(), 1.05f);
    in.PointerDown(at);
    Run("frames 1");
    EXPECT_FLOAT_EQ(scale(), 0.95f);
    in.PointerMove(away);
    Run("frames 1");
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    // The release happens away from the marker, so this gesture ends without a tap.
    in.PointerUp(away);
    Run("frames 1");

    // With clicks disabled the same hover and press leave the scale at 1, and the release on the
    // marker selects nothing.
    map().IsClickEnabled = false;
    Listener selected(LevelsMap::LevelSelected);
    in.PointerMove(at);
    in.PointerDown(at);
    Run("frames 1");
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    in.PointerUp(at);
    Run("frames 1");
    EXPECT_TRUE(selected.numbers.empty());
}

// The pointer comes up exactly where it went down, on an open marker, so comparing the two end
// points would take this for a tap. What rules it out is the 80 pixel trip in between.
TEST_F(MapProgress, DragStartedOnAMarkerIsNotATap) {
    StartWithStars({{1, 1}});
    Listener selected(LevelsMap::LevelSelected);
    Camera& cam = *engine->mainCamera();
    Vector2 at = cam.WorldToScreenPoint(marker(1).gameObject().position());
    Input& in = engine->input();
    in.PointerDown(at);
    // Each step gets its own frame. Without them the move away and back could fall into a single
    // frame and cancel out.
    Run("frames 1");
    in.PointerMove({at.x, at.y - 80});
    Run("frames 1");
    in.PointerMove(at);
    Run("frames 1");
    in.PointerUp(at);
    Run("frames 1");
    EXPECT_TRUE(selected.numbers.empty());
    EXPECT_EQ(marker(1).gameObject().localScale, (Vector3{1, 1, 1}));
}

TEST_F(MapProgress, TapThroughTheInterfaceDoesNotReachTheMarker) {
    StartWithStars({{1, 1}});
    // A full-screen panel in the global canvas, like an open popup.
    Object& panel = scene::UiObject(*engine, *engine->FindRoot("CanvasGlobal"), "Blocker", 0, 0, 720, 1280);
    // The image gives the panel something for the pointer to hit, so the panel takes the tap
    // instead of the marker behind it.
    panel.AddComponent<Image>();
    Listener selected(LevelsMap::LevelSelected), reached(LevelsMap::LevelReached);
    // The command goes through the pointer like a player's tap, which is why a panel can stop it.
    // The avatar is already on 2, so the empty listeners are what shows that nothing got through.
    Run("select 2");
    EXPECT_TRUE(selected.numbers.empty());
    EXPECT_TRUE(reached.numbers.empty());
    EXPECT_EQ(CharacterNumber(), 2);
}

TEST_F(MapProgress, MarkersCarryTheirNumbersAndStandOnThePath) {
    StartWithStars({});
    Object* levels = map().gameObject().Find("Levels");
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->childCount(), static_cast<std::size_t>(kLevels));
    auto& path = *map().WaypointsMover->Path;
    ASSERT_EQ(path.Waypoints.size(), static_cast<std::size_t>(kLevels));
    float lastY = -1e9f;
    for (int n = 1; n <= kLevels; ++n) {
        MapLevel& m = marker(n);
        EXPECT_EQ(m.gameObject().name, "Level" + std::to_string(n));
        EXPECT_EQ(m.gameObject().Find("Label/Number")->GetComponent<Text>()->text, std::to_string(n));
        // Waypoint n - 1 must be the very pivot of marker n, not just a point at the same place,
        // so that a walk to a level ends where its marker expects the avatar.
        EXPECT_EQ(path.Waypoints[static_cast<std::size_t>(n - 1)].get(), m.PathPivot.get());
        EXPECT_GT(m.gameObject().position().y, lastY); // the path climbs bottom to top
        lastY = m.gameObject().position().y;
    }
    // There are more dots than markers, so the line between the markers is filled in as well.
    EXPECT_GT(map().gameObject().Find("PathDots")->childCount(), static_cast<std::size_t>(kLevels));
}

// A hundred levels: a marker each, the path still climbing, and map behind the last marker.
TEST_F(MapProgress, AHundredLevelsGetAMarkerEachOnTheMap) {
    constexpr int kHundred = 100;
    // The fixture has already written levels 1 to 8. The rest must be on disk before the scene
    // starts, because the markers are made from the files found.
    for (int n = kLevels + 1; n <= kHundred; ++n)
        WriteLevel(n, "SIZE 9/9\nCOLOR LIMIT 5\nSTARS 100/200/300\n");
    // A lock looks only at the level before, so a single star on 99 is enough to open 100.
    StartWithStars({{99, 1}});
    ASSERT_EQ(map().GetMapLevels().size(), static_cast<std::size_t>(kHundred));
    for (int n = 2; n <= kHundred; ++n)
        ASSERT_GT(marker(n).gameObject().position().y, marker(n - 1).gameObject().position().y) << n;
    EXPECT_FALSE(marker(kHundred).IsLocked) << "open once 99 has a star";
    float top = -1e9f;
    for (const Object* b : map().gameObject().Find("Backgrounds")->children())
        top = std::max(top, b->position().y + 7.0f); // a stretch is 14 high, centred on its position
    // The highest background stretch has to end more than one world unit above the last marker.
    EXPECT_GT(top, marker(kHundred).gameObject().position().y + 1.0f);
}

// The numbering may have gaps: 4 is removed, and 12 is added without 9 to 11. Other file names are
// passed over, and "07" must not produce a second marker for 7.
TEST_F(MapProgress, MarkersAreMadeForTheLevelFilesPresent) {
    std::filesystem::remove(levelsDir / "4");
    WriteLevel(12, "SIZE 9/9\nCOLOR LIMIT 5\nSTARS 1/2/3\n");
    std::ofstream(levelsDir / "notes.txt") << "not a level";
    std::ofstream(levelsDir / "07") << "a leading zero is not a level number";
    StartWithStars({{3, 1}});
    std::vector<int> numbers;
    for (MapLevel* m : map().GetMapLevels())
        numbers.push_back(m->Number);
    // The order is by number and not by name, so 12 comes last and not right after 1.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 12}));
    // Level 4 has no marker, but its stars still decide the lock of 5.
    EXPECT_TRUE(marker(5).IsLocked);
}

TEST_F(MapProgress, MapCameraScrollsOnlyOnTheMapAndKeepsToTheBounds) {
    StartWithStars({});
    Camera& cam = *engine->mainCamera();
    auto* mapCamera = cam.gameObject().GetComponent<MapCamera>();
    ASSERT_NE(mapCamera, nullptr);
    EXPECT_TRUE(mapCamera->enabled());
    EXPECT_FLOAT_EQ(cam.orthographicSize, 7); // 1280 / 720 rounds to 1.78
    // Level 1 sits near the bottom edge: the camera stops at the bounds, not at the avatar.
    Vector3 avatar = AvatarPosition();
    float bottom = mapCamera->Bounds.min().y;
    // The view reaches 7 units up and down from its centre, so bottom + 7 is the lowest the camera
    // may go. The avatar stands lower than that, and centring on it would show what lies beyond
    // the map.
    EXPECT_LT(avatar.y, bottom + 7);
    EXPECT_FLOAT_EQ(cam.gameObject().position().y, bottom + 7);

    OpenLevelFromMap(1);
    // In a level the map's camera control is off, and the shared camera has the level's own size
    // and its place at the origin.
    EXPECT_FALSE(mapCamera->enabled());
    EXPECT_FLOAT_EQ(cam.orthographicSize, 6.5f);
    EXPECT_EQ(cam.gameObject().position(), (Vector3{0, 0, -10}));
}

// One star count shows up in two places: two stars on 1 make the character's level 2, while 3
// stays locked. Only fragments are searched for, so other fields can be added to the dump.
TEST_F(MapProgress, DumpReportsTheMap) {
    StartWithStars({{1, 2}});
    std::string d = Dump();
    EXPECT_NE(d.find("\"character\":2"), std::string::npos) << d;
    EXPECT_NE(d.find("{\"number\":1,\"locked\":false,\"stars\":2}"), std::string::npos);
    EXPECT_NE(d.find("{\"number\":3,\"locked\":true,\"stars\":0}"), std::string::npos);
}

TEST_F(MapProgress, SelectRefusesWhatAPlayerCouldNotTap) {
    // Without stars only level 1 is open, but all eight markers exist. The refusals below concern
    // a missing marker, a word that is no number, and a map that is not showing.
    StartWithStars({});
    EXPECT_EQ(TryRun("select 99").value_or(""), "select: the map has no marker for level 99");
    EXPECT_EQ(TryRun("select x").value_or(""), "select: expected a level number");
    OpenLevelFromMap(1);
    // Marker 1 could be tapped on the map, so the open level is the only reason for this refusal.
    EXPECT_EQ(TryRun("select 1").value_or(""), "select: the map is not showing");
}

} // namespace
} // namespace mb

namespace mb {
namespace {

// With 24 levels the map is much taller than one view, so the first and last markers cannot be on
// screen together.
class LongMap : public test::MapFixture {
protected:
    void SetUp() override {
        // The base has to run first, since it prepares the game and writes levels 1 to 8; the loop
        // carries on from 9.
        MapFixture::SetUp();
        for (int n = kLevels + 1; n <= 24; ++n)
            WriteLevel(n, "SIZE 9/9\nCOLOR LIMIT 5\nSTARS 100/200/300\n");
    }
};

TEST_F(LongMap, SelectScrollsAFarMarkerIntoViewLikeAPlayer) {
    std::vector<std::pair<int, int>> stars;
    // Stars on 1 to 23 open all 24 levels and put the avatar on the last, as far from marker 1 as
    // it can be.
    for (int n = 1; n < 24; ++n)
        stars.emplace_back(n, 1);
    StartWithStars(stars);
    ASSERT_EQ(CharacterNumber(), 24);
    Camera& cam = *engine->mainCamera();
    float highY = cam.gameObject().position().y;
    EXPECT_GT(highY, 7.0f); // the camera followed the avatar up the map
    Listener selected(LevelsMap::LevelSelected);
    Run("select 1");
    EXPECT_EQ(selected.numbers, std::vector<int>{1});
    float viewY = cam.gameObject().position().y;
    EXPECT_LT(viewY, highY);
    // The avatar walks down into the view the player scrolled to; the view waits for it there
    // and ends on the marker it arrives at.
    Run("frames 30");
    // The comparison is exact on purpose: while the avatar is still far away, the camera must not
    // follow it or drift at all.
    EXPECT_EQ(cam.gameObject().position().y, viewY);
    ASSERT_TRUE(engine->RunUntil([&] { return !map().WaypointsMover->isRunning(); }, 60));
    EXPECT_EQ(CharacterNumber(), 1);
    // On arrival the camera may settle lower to follow the avatar, but it must not jump back up.
    EXPECT_LE(cam.gameObject().position().y, viewY);
    float half = cam.orthographicSize;
    // Half the view's height is the orthographic size, so a smaller distance than that means the
    // avatar is on screen.
    EXPECT_LT(std::fabs(AvatarPosition().y - cam.gameObject().position().y), half);
}

} // namespace
} // namespace mb

namespace mb {
namespace {

class MapScreens : public test::MapFixture {
protected:
    // The headless game on a screen of another shape.
    void UseScreen(Vector2 size) {
        // The screen belongs to the backend of the game just made, so it is set after making the
        // game and before the scene starts and sizes its camera.
        Make(1);
        headlessBackend().screen = size;
    }
};

TEST_F(MapScreens, MapCameraSizeFollowsTheScreenRatioAndTheBoundsUseIt) {
    struct Case {
        Vector2 screen;
        float size;
    };
    // Half the visible width is size × width / height. The first six rows keep it near 3.9: 7 ×
    // 720 / 1280 is 3.9375, and so is 5.25 × 960 / 1280. The tallest screen stands apart with 5.3
    // × 640 / 1280 = 2.65.
    for (Case c :
         {Case{{720, 1280}, 7}, Case{{800, 1280}, 6.25f}, Case{{800, 1200}, 5.9f}, Case{{960, 1280}, 5.25f},
          Case{{768, 1280}, 6.6f}, Case{{1024, 1280}, 4.9f}, Case{{640, 1280}, 5.3f}}) {
        SCOPED_TRACE(c.size);
        UseScreen(c.screen);
        StartWithStars({});
        Camera& cam = *engine->mainCamera();
        EXPECT_FLOAT_EQ(cam.orthographicSize, c.size);
        // The avatar at level 1 is near the bottom: the view's lower edge rests on the map's.
        auto* mapCamera = cam.gameObject().GetComponent<MapCamera>();
        EXPECT_FLOAT_EQ(cam.gameObject().position().y - c.size, mapCamera->Bounds.min().y);
        // Pushed sideways, the view stops at the map's right edge.
        mapCamera->SetPosition({10, 0});
        float halfWidth = c.size * c.screen.x / c.screen.y;
        float right = cam.gameObject().position().x + halfWidth;
        // Ten units is past the edge on each of these screens, so the position is clamped and the
        // right side of the view must meet the bounds.
        EXPECT_NEAR(right, mapCamera->Bounds.max().x, 1e-4f);
    }
}

} // namespace
} // namespace mb

namespace mb {
namespace {

// Progress kept in memory, as a game with its own save system would supply.
class MemoryProgress : public IMapProgressManager {
public:
    std::map<int, int> stars;
    std::vector<int> cleared;
    // The check comes first because indexing a map inserts a missing key, and merely reading a
    // level would then leave an entry for it.
    int LoadLevelStarsCount(int level) override { return stars.contains(level) ? stars[level] : 0; }
    void SaveLevelStarsCount(int level, int count) override { stars[level] = count; }
    void ClearLevelProgress(int level) override {
        stars.erase(level);
        // Every request is noted, even for a level without stars, so a test can see which levels
        // were cleared and in what order.
        cleared.push_back(level);
    }
};

class OverriddenProgress : public test::MapFixture {
protected:
    // A borrowed pointer: the map system owns the store once it is handed over, so this is for use
    // only until TearDown replaces it.
    MemoryProgress* progress = nullptr;
    void SetUp() override {
        MapFixture::SetUp();
        auto p = std::make_unique<MemoryProgress>();
        // Taken before the move, which leaves p empty.
        progress = p.get();
        LevelsMap::OverrideMapProgressManager(std::move(p));
    }
    void TearDown() override {
        // The store is set for the whole class and would outlive this test, so the one backed by
        // the settings is put back for the tests that follow.
        LevelsMap::OverrideMapProgressManager(std::make_unique<SettingsMapProgressManager>());
        MapFixture::TearDown();
    }
};

TEST_F(OverriddenProgress, MapReadsAndWritesThroughTheReplacementStore) {
    progress->stars = {{1, 3}, {2, 1}};
    StartWithStars({{5, 3}}); // the stored settings are no longer asked
    // Stars on 1 and 2 in the replacement open 3. Had the settings been read too, their three
    // stars on 5 would have opened 6.
    EXPECT_EQ(OpenLevels(), (std::vector<int>{1, 2, 3}));
    LevelsMap::CompleteLevel(3, 2);
    EXPECT_EQ(progress->stars[3], 2);
    EXPECT_FALSE(engine->settings().HasKey("Level.003.StarsCount"));
    LevelsMap::ClearAllProgress();
    // Clearing goes through every level on the map in order, including those that never had a
    // star.
    EXPECT_EQ(progress->cleared, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(OpenLevels(), std::vector<int>{1});
}

TEST_F(MapProgress, StarsPreviewAndTypeSwitchBothSets) {
    StartWithStars({});
    map().SetStarsEnabled(false);
    for (MapLevel* m : map().GetMapLevels()) {
        EXPECT_FALSE(m->StarsHoster->activeSelf());
        EXPECT_FALSE(m->SolidStarsHoster->activeSelf());
    }
    // The preview cycles 0, 1, 2, 3 stars along the markers and shows both sets.
    map().SetStarsEnabled(true);
    for (MapLevel* m : map().GetMapLevels()) {
        // Level 1 previews 0 stars, level 4 previews 3, and level 5 starts again at 0.
        int shown = (m->Number - 1) % 4;
        EXPECT_TRUE(m->StarsHoster->activeSelf());
        EXPECT_TRUE(m->SolidStarsHoster->Find("SolidStars" + std::to_string(shown))->activeSelf())
            << m->Number;
    }
    // Choosing one type hides the other set but keeps the previewed counts: level 3 shows (3 - 1)
    // % 4 = 2 stars, so Star2 is on and Star3 is off.
    map().SetStarsType(StarsType::Separated);
    EXPECT_TRUE(marker(3).StarsHoster->activeSelf());
    EXPECT_FALSE(marker(3).SolidStarsHoster->activeSelf());
    EXPECT_TRUE(marker(3).StarsHoster->Find("Star2")->activeSelf());
    EXPECT_FALSE(marker(3).StarsHoster->Find("Star3")->activeSelf());
}

} // namespace
} // namespace mb

// First-time lessons: the scripts beside this file, where the hand points, and a lesson that does
// not fit its board.
#include "support/GameFixture.h"

#include "flow/Item.h"
#include "flow/LessonGuide.h"
#include "platform/UI.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mb {
namespace {

// Holds the .txt scripts and, in its levels folder, the level texts they are played on.
const std::filesystem::path kScripts = std::filesystem::path(MOONBROOK_TEST_DATA) / "flow" / "LessonScripts";

class Lessons : public test::GameFixture {
protected:
    // Needs a loaded scene with a LessonGuide in it, as front() on an empty list is undefined. It
    // is looked up on each call because Make replaces the game.
    LessonGuide& guide() { return *engine->All<LessonGuide>().front(); }
    // A file that cannot be opened gives an empty string, not an error.
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Lessons, EveryScriptShowsWhatItExpects) {
    // Not recursive, so the levels folder is passed over. The order of the scripts is unspecified
    // and none may rely on another having run.
    for (const auto& entry : std::filesystem::directory_iterator(kScripts)) {
        if (entry.path().extension() != ".txt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        PlayCheckingLatestDump(StartScript(entry.path(), kScripts));
    }
}

TEST_F(Lessons, TheHandSlidesFromTheItemToItsNeighbour) {
    WriteLevel(1, Read(kScripts / "levels" / "1"));
    PlayLevel(1);
    Run("frames 5");
    ASSERT_NE(guide().shown(), nullptr);
    Object* popup = lm().FindPopup("Lesson");
    ASSERT_NE(popup, nullptr);
    // Middle of a popup child in screen coordinates, the same space CellOnScreen answers in.
    auto centre = [&](const char* name) {
        ScreenRect r = UIBounds(*popup->Find(name));
        return Vector2{r.x + r.w / 2, r.y + r.h / 2};
    };
    Vector2 from = guide().CellOnScreen(2, 1), to = guide().CellOnScreen(2, 2);
    EXPECT_LT((centre("From") - from).magnitude(), 1.0f);
    EXPECT_LT((centre("To") - to).magnitude(), 1.0f);
    // The fingertip: the hand's pivot point.
    auto tip = [&] { return popup->Find("Hand")->GetComponent<Rect>()->offset; };
    Vector2 start = tip();
    // A loose bound, because the hand may already be on its way after the frames run so far. At
    // the target it is held to 1.
    EXPECT_LT((start - from).magnitude(), 20.0f);
    Run("wait 0.9");
    EXPECT_LT((tip() - to).magnitude(), 1.0f);
    Run("wait 0.8");
    EXPECT_LT((tip() - from).magnitude(), 20.0f) << "it starts over";
}

// Every lesson of the shipped levels shows on its level, its swap is a move the game takes, and
// the lessons on special items make the item they teach.
TEST_F(Lessons, ShippedLessonsShowAndTheirSwapsPlay) {
    int lessons = 0;
    for (int level = 1; level <= 50; ++level) {
        // Opened only to see whether the level exists. The first missing number ends the loop, so
        // levels after a gap would not be tested.
        std::ifstream in(std::filesystem::path(MOONBROOK_SOURCE_ASSETS) / "Levels" / std::to_string(level));
        if (!in) break;
        Make(1);
        UseShippedLevels();
        PlayLevel(level);
        for (std::size_t i = 0; i < lm().lessons.size(); ++i) {
            // A copy, so that it stays usable while the swap below runs the game.
            const LevelLesson l = lm().lessons[i];
            SCOPED_TRACE("level " + std::to_string(level) + " lesson " + l.kind);
            // Lessons of one level come in turn: the next may appear only some time after the last
            // swap has settled, hence the wait of up to 10 seconds.
            ASSERT_TRUE(engine->RunUntil([&] { return guide().shown() != nullptr; }, 10));
            EXPECT_EQ(guide().shown()->kind, l.kind);
            const auto& m = l.move;
            int before = lm().moveID;
            // The four numbers are column and row of the first cell, then of the second, in the
            // order the driver's swap line takes them.
            Run("swap " + std::to_string(m[0]) + " " + std::to_string(m[1]) + " " + std::to_string(m[2]) +
                " " + std::to_string(m[3]) + "\nsettle 60");
            EXPECT_EQ(lm().moveID, before + 1) << "the lesson's swap is a move";
            for (auto [kind, made] : {std::pair{"striped", ItemsTypes::VERTICAL_STRIPPED},
                                      {"package", ItemsTypes::PACKAGE},
                                      {"bomb", ItemsTypes::BOMB}})
                if (l.kind == kind) {
                    bool found = false;
                    // A striped lesson is met by either direction, since which one results depends
                    // on the line. Kinds outside the three in this list skip the board check.
                    for (Item* it : engine->All<Item>())
                        found = found || it->currentType == made ||
                                (made == ItemsTypes::VERTICAL_STRIPPED &&
                                 it->currentType == ItemsTypes::HORIZONTAL_STRIPPED);
                    EXPECT_TRUE(found) << "no " << kind << " on the board";
                }
            // The lesson must be stored as done under its own key once its swap is played.
            EXPECT_EQ(engine->settings().GetInt(LessonKey(l.kind), 0), 1);
            ++lessons;
        }
    }
    // A new kind in LessonKinds() therefore needs a shipped level that teaches it, or this total
    // no longer matches.
    EXPECT_EQ(lessons, static_cast<int>(LessonKinds().size())) << "one lesson of each kind";
}

TEST_F(Lessons, ALessonThatDoesNotFitItsBoardIsLeftOut) {
    struct Case {
        const char* name;
        const char* lesson;
    };
    // Each entry breaks one rule only. The board is 3 by 3 with a hole at column 0, row 2, so a
    // fitting lesson has three rows and a dot at that place. In the last entry the swap names
    // column 3, one past the edge.
    const Case cases[] = {
        {"too few rows", "LESSON swap 0 0 1 0\nLESSON ROW 0 1 2\n"},
        {"an item on a hole", "LESSON swap 0 0 1 0\nLESSON ROW 0 1 2\nLESSON ROW 1 2 0\nLESSON ROW 2 0 1\n"},
        {"unknown kind", "LESSON dance 0 0 1 0\nLESSON ROW 0 1 2\nLESSON ROW 1 2 0\nLESSON ROW . 0 1\n"},
        {"swap off the board", "LESSON swap 2 0 3 0\nLESSON ROW 0 1 2\nLESSON ROW 1 2 0\nLESSON ROW . 0 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1);
        WriteLevel(1, std::string("MODE 0\nSIZE 3/3\nLIMIT 0/20\nCOLOR LIMIT 3\nSTARS 100/200/300\n"
                                  "10 10 10\n10 10 10\n00 10 10\n") +
                          c.lesson);
        PlayLevel(1);
        // As many frames as the sliding-hand test gives a fitting lesson to appear.
        Run("frames 5");
        EXPECT_EQ(guide().shown(), nullptr);
        // The popup object exists even when no lesson is shown; it must merely be inactive.
        EXPECT_FALSE(lm().FindPopup("Lesson")->activeSelf());
    }
}

} // namespace
} // namespace mb

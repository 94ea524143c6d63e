// The playability check: levels that would hang the game or hand out stars for nothing are
// refused with the line to fix; the ones that can be played pass. The game and the level checker
// run the same check, so the table speaks for both (the game's side is in tests/flow).
#include "board/LevelPlayability.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sstream>

namespace mb {
namespace {

// A clean 3 × 3 score level; each case changes some of its lines.
struct Level {
    std::string mode = "MODE 0", size = "SIZE 3/3", limit = "LIMIT 0/10", colours = "COLOR LIMIT 4",
                stars = "STARS 100/200/300", goal = "", grid = "10 10 10\n10 10 10\n10 10 10\n";
    std::string Text() const {
        return mode + "\n" + size + "\n" + limit + "\n" + colours + "\n" + stars + "\n" + goal + grid;
    }
};

Level With(void (*change)(Level&)) {
    Level l;
    change(l);
    return l;
}

// A collect level wanting `goal`; an ingredient level on `grid`, wanting two of ingredient 1.
Level Collect(const std::string& goal) {
    Level l;
    l.mode = "MODE 1";
    l.goal = goal;
    return l;
}
Level Ingredients(const std::string& grid, const std::string& goal = "COLLECT COUNT 2\nCOLLECT ITEMS 1\n") {
    Level l;
    l.mode = "MODE 2";
    l.goal = goal;
    l.size = "SIZE 3/" + std::to_string(std::count(grid.begin(), grid.end(), '\n'));
    l.grid = grid;
    return l;
}

struct Case {
    const char* name;
    Level level;
    int line;            // of the first problem; -1 when the level is playable
    const char* problem; // a part of the first problem's text
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<LevelProblem> Check(const std::string& text) {
    LevelFileFields fields;
    const LevelParseResult parse = ParseLevelText(text, fields);
    return CheckLevelPlayable(fields, parse);
}

class Playability : public testing::TestWithParam<Case> {};

TEST_P(Playability, RefusesWhatCannotBePlayedAndNamesTheLine) {
    const Case& c = GetParam();
    const std::vector<LevelProblem> found = Check(c.level.Text());
    std::ostringstream all;
    for (const LevelProblem& p : found)
        all << p.line << ": " << p.problem << '\n';
    if (c.line < 0) {
        EXPECT_TRUE(found.empty()) << all.str();
        return;
    }
    ASSERT_FALSE(found.empty()) << "not refused";
    EXPECT_EQ(found.front().line, c.line) << all.str();
    EXPECT_NE(found.front().problem.find(c.problem), std::string::npos) << all.str();
    // The designers' checker reports the same problem on the same line (one of no line it names
    // as the line missing).
    if (c.line == 0) return;
    bool inChecker = false;
    for (const LevelProblem& p : CheckLevelText(c.level.Text()))
        inChecker |= p == found.front();
    EXPECT_TRUE(inChecker) << all.str();
}

constexpr const char* kNoSwap = "no swap on this board can ever make a line";

INSTANTIATE_TEST_SUITE_P(
    Levels, Playability,
    testing::Values(
        Case{"Clean", Level{}, -1, ""},
        // Boards on which no swap can ever be made: the game would reshuffle for ever.
        Case{"AllHoles", With([](Level& l) { l.grid = "00 00 00\n00 00 00\n00 00 00\n"; }), 2, kNoSwap},
        Case{"AllSolid", With([](Level& l) { l.grid = "14 14 14\n14 24 14\n14 14 14\n"; }), 2, kNoSwap},
        Case{"AllIndestructible", With([](Level& l) { l.grid = "16 16 16\n16 16 16\n16 16 16\n"; }), 2,
             kNoSwap},
        Case{"EveryCellWired", With([](Level& l) { l.grid = "13 13 13\n13 23 13\n13 13 13\n"; }), 2, kNoSwap},
        Case{"OneCellBoxedIn", With([](Level& l) { l.grid = "00 00 00\n00 10 00\n00 00 00\n"; }), 2, kNoSwap},
        Case{"TwoByTwoHasNoRunOfThree", With([](Level& l) { l.grid = "10 10 00\n10 10 00\n00 00 00\n"; }), 2,
             kNoSwap},
        Case{"RunOfThreeWhoseOnlyNeighbourIsWired",
             With([](Level& l) { l.grid = "10 10 10\n00 13 00\n00 00 00\n"; }), 2, kNoSwap},
        Case{"RunOfThreeWhoseOwnCellsAreWired",
             With([](Level& l) { l.grid = "13 10 13\n13 00 13\n00 00 00\n"; }), 2, kNoSwap},
        // The smallest boards that do have a move: a neighbour swapped into the middle of a run, or
        // onto the end of one; wires on the waiting cells do not matter.
        Case{"RunOfThreeWithAFreeNeighbour",
             With([](Level& l) { l.grid = "10 10 10\n00 10 00\n00 00 00\n"; }), -1, ""},
        Case{"RunWithAWiredEnd", With([](Level& l) { l.grid = "00 00 00\n10 10 13\n10 00 00\n"; }), -1, ""},
        // Colours.
        Case{"OneColour", With([](Level& l) { l.colours = "COLOR LIMIT 1"; }), 4,
             "colour count 1 outside 3..6"},
        Case{"TwoColours", With([](Level& l) { l.colours = "COLOR LIMIT 2"; }), 4, "colour count 2"},
        Case{"ThreeColours", With([](Level& l) { l.colours = "COLOR LIMIT 3"; }), -1, ""},
        Case{"SevenColours", With([](Level& l) { l.colours = "COLOR LIMIT 7"; }), 4, "colour count 7"},
        Case{"AbsurdColours", With([](Level& l) { l.colours = "COLOR LIMIT 2147483647"; }), 4,
             "colour count 2147483647"},
        Case{"NoColourLine", With([](Level& l) { l.colours = ""; }), 0, "colour count 0"},
        // Limits, goals and stars.
        Case{"LimitZero", With([](Level& l) { l.limit = "LIMIT 0/0"; }), 3, "limit must be above 0"},
        Case{"LimitMostNegative", With([](Level& l) { l.limit = "LIMIT 0/-2147483648"; }), 3,
             "limit must be above 0, found -2147483648"},
        Case{"UnknownLimitKind", With([](Level& l) { l.limit = "LIMIT 2/10"; }), 3, "unknown limit kind 2"},
        Case{"UnknownGoal", With([](Level& l) { l.mode = "MODE 4"; }), 1, "unknown goal 4"},
        Case{"NegativeGoal", With([](Level& l) { l.mode = "MODE -1"; }), 1, "unknown goal -1"},
        Case{"FirstStarZero", With([](Level& l) { l.stars = "STARS 0/200/300"; }), 5, "first star"},
        Case{"ThirdStarZero", With([](Level& l) { l.stars = "STARS 100/200/0"; }), 5, "third star"},
        Case{"BlocksGoalWithoutBlocks", With([](Level& l) { l.mode = "MODE 3"; }), 1,
             "at least one block layer"},
        Case{"BlocksGoalWithBlocks", With([](Level& l) {
                 l.mode = "MODE 3";
                 l.grid = "10 10 10\n10 50 10\n10 10 10\n";
             }),
             -1, ""},
        Case{"CollectGoalWithoutGoalLines", With([](Level& l) { l.mode = "MODE 1"; }), 1,
             "needs COLLECT COUNT and COLLECT ITEMS"},
        Case{"CollectCountWithoutColour", Collect("COLLECT COUNT 10\n"), 6,
             "goal slot 1 wants 10 pieces but names no colour"},
        Case{"GoalColourNotInPlay", Collect("COLLECT COUNT 10/10\nCOLLECT ITEMS 1/5\n"), 7,
             "goal slot 2 wants colour item 5 but only 4 colours"},
        Case{"CollectGoal", Collect("COLLECT COUNT 10/10\nCOLLECT ITEMS 1/4\n"), -1, ""},
        Case{"IngredientInTheOtherSlot", Ingredients(Level{}.grid, "COLLECT COUNT 2\nCOLLECT ITEMS 2\n"), 7,
             "never spawns there"},
        Case{"IngredientsCannotLeaveTheBottomRow", Ingredients("10 10 10\n10 10 10\n10 10 10\n16 16 16\n"), 1,
             "no ingredient can reach the bottom"},
        Case{"IngredientPathCutOffAboveTheBottom", Ingredients("10 10 10\n10 10 10\n16 16 16\n10 10 10\n"), 1,
             "no ingredient can reach the bottom"},
        // A solid block breaks, a hole is fallen through, and a slide goes round an indestructible one.
        Case{"IngredientPathAroundBlocks", Ingredients("10 10 10\n10 10 10\n16 14 16\n16 00 16\n16 10 16\n"),
             -1, ""},
        Case{"IngredientSlidesPastAnIndestructibleBlock",
             Ingredients("10 10 10\n10 16 16\n16 10 16\n16 16 10\n"), -1, ""},
        // Loads that stop part-way are not played as what was read before the fault.
        Case{"BadTokenInTheGrid", With([](Level& l) { l.grid = "10 10 10\n10 x0 10\n10 10 10\n"; }), 7,
             "the game stops reading here: token 'x0' does not begin with two digits"},
        Case{"GridBeforeTheSizeLine", With([](Level& l) {
                 l.size = "10 10 10";
                 l.grid = "";
             }),
             2, "the game stops reading here: grid row before the SIZE line"},
        Case{"NoSizeLineAtAll", With([](Level& l) {
                 l.size = "";
                 l.grid = "";
             }),
             0, "no board"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What the game reads carries over: a file without a COLOR LIMIT line plays with the colours of
// the level before, and is judged with them.
TEST(PlayabilityOfTheLoadedFields, JudgesTheValuesInForceAfterTheLoad) {
    LevelFileFields fields;
    ASSERT_TRUE(ParseLevelText(Level{}.Text(), fields).ok);
    const LevelParseResult parse = ParseLevelText(With([](Level& l) { l.colours = ""; }).Text(), fields);
    EXPECT_TRUE(CheckLevelPlayable(fields, parse).empty());
    fields.colorLimit = 2;
    const std::vector<LevelProblem> found = CheckLevelPlayable(fields, parse);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 0) << "no line of this file set it";
}

TEST(LevelFileNames, AreThePositiveDecimalsWithoutLeadingZerosOrSign) {
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {{"1", 1},
                                                                         {"50", 50},
                                                                         {"999999999", 999999999},
                                                                         {"0", std::nullopt},
                                                                         {"07", std::nullopt},
                                                                         {"-5", std::nullopt},
                                                                         {"+5", std::nullopt},
                                                                         {"5a", std::nullopt},
                                                                         {"", std::nullopt},
                                                                         {" 5", std::nullopt},
                                                                         {"1000000000", std::nullopt}};
    for (const auto& [name, number] : cases)
        EXPECT_EQ(LevelNumberOfFileName(name), number) << '"' << name << '"';
}

} // namespace
} // namespace mb

/*
 * Runs three readers of a level's text through tables of small inputs and compares the outcome.
 * ParseLevelText fills a LevelFileFields line by line and stops at the first bad line, so its
 * cases check both where it stopped and what the fields hold afterwards. ParseLevelModeAndLimit
 * picks out the goal and the limit kind for the map icon, while CheckLevelText returns a list of
 * problems with their line numbers. The check's cases are largely edits of one clean level,
 * kClean, so their expected line numbers follow from its layout. The last part puts the level
 * files from the assets folder through the check and the reader.
 */
#include "board/LevelFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace mb {
namespace {

using ST = SquareTypes;

// Casts raw digits without a range check, so a case can also state records for digits the game has
// no meaning for, such as 43 or 99.
SquareBlocks Cell(int base, int obstacle) {
    return {static_cast<ST>(base), static_cast<ST>(obstacle)};
}

// The record of (col, row), or a marker record when the slot holds none.
SquareBlocks At(const LevelFileFields& f, int col, int row) {
    // Records are stored row by row: on a board 5 wide, column 2 of row 1 is slot 2 + 1 * 5 = 7. A
    // slot past the end makes at() throw, but a column that is too large simply lands in the next
    // row.
    const auto& slot = f.levelSquaresFile.at(static_cast<std::size_t>(col + row * f.maxCols));
    return slot.value_or(Cell(-1, -1));
}

// ---------------------------------------------------------------------------------------------
// The reader, line by line.

struct ParseCase {
    // Shown by PrintTo when a case fails. The suites are instantiated without a name generator, so
    // the test itself is known to gtest by a number.
    const char* name;
    std::string text;
    // Counted from 1, with empty lines included.
    int abortLine; // 0: the whole text is read
    // Runs after an aborted read as well, because what the fields hold at that point is part of
    // the contract. It may be left null.
    std::function<void(const LevelFileFields&)> expect;
    std::function<void(LevelFileFields&)> before = nullptr; // fields left by the level played before
};

// gtest finds this by argument-dependent lookup, so it has to live in the namespace of ParseCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseLines : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseLines, AppliesOrAbortsAtTheRightLine) {
    const ParseCase& c = GetParam();
    LevelFileFields fields;
    if (c.before) c.before(fields);
    const LevelParseResult result = ParseLevelText(c.text, fields);
    EXPECT_EQ(result.ok, c.abortLine == 0) << result.reason;
    EXPECT_EQ(result.line, c.abortLine) << result.reason;
    EXPECT_EQ(result.reason.empty(), result.ok);
    if (c.expect) c.expect(fields);
}

// A record that no text was read into, used as the reference for fields a line must not touch.
const LevelFileFields kDefaults;

// Checks that a refused line left the fields as a new record has them. It compares with the
// defaults, so it suits only cases that have no `before`. collectItems and ingrTarget are not
// compared here; the COLLECT ITEMS cases look at those themselves.
auto Unchanged() {
    return [](const LevelFileFields& f) {
        EXPECT_EQ(f.target, kDefaults.target);
        EXPECT_EQ(f.maxCols, 9);
        EXPECT_EQ(f.maxRows, 9);
        EXPECT_EQ(f.limitType, LIMIT::MOVES);
        EXPECT_EQ(f.Limit, 30);
        EXPECT_EQ(f.colorLimit, 0);
        EXPECT_EQ(f.star1, 0);
        EXPECT_EQ(f.star2, 0);
        EXPECT_EQ(f.star3, 0);
        EXPECT_EQ(f.ingrCountTarget, kDefaults.ingrCountTarget);
        // The default board is 9 by 9 with 81 empty slots. A refused SIZE must neither resize this
        // list nor put plain cells in it.
        ASSERT_EQ(f.levelSquaresFile.size(), 81u);
        for (const auto& slot : f.levelSquaresFile)
            EXPECT_FALSE(slot.has_value());
    };
}

auto TargetIs(Target t) {
    return [t](const LevelFileFields& f) { EXPECT_EQ(f.target, t); };
}

// The record list must follow the size: SIZE 3/2 gives 6 slots. Checking it together with the two
// sides catches a size that was stored without new records.
auto SizeIs(int cols, int rows) {
    return [cols, rows](const LevelFileFields& f) {
        EXPECT_EQ(f.maxCols, cols);
        EXPECT_EQ(f.maxRows, rows);
        ASSERT_EQ(f.levelSquaresFile.size(), static_cast<std::size_t>(cols * rows));
    };
}

// Expected records, row-major; "-1" would mean no record.
auto CellsAre(std::vector<SquareBlocks> cells) {
    // The list is captured by copy, because the checker runs long after the parameter of CellsAre
    // is gone.
    return [cells](const LevelFileFields& f) {
        // Stops this checker on a wrong length, since the loop indexes both lists. An ASSERT
        // inside the lambda leaves the lambda, not the test that called it.
        ASSERT_EQ(f.levelSquaresFile.size(), cells.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Has to come before the record is read through the optional.
            ASSERT_TRUE(f.levelSquaresFile[i].has_value()) << "cell " << i;
            // Compared as ints, so that a mismatch shows the digits of the token.
            EXPECT_EQ(static_cast<int>(f.levelSquaresFile[i]->block), static_cast<int>(cells[i].block))
                << "cell " << i;
            EXPECT_EQ(static_cast<int>(f.levelSquaresFile[i]->obstacle), static_cast<int>(cells[i].obstacle))
                << "cell " << i;
        }
    };
}

const SquareBlocks E = Cell(1, 0); // what a "SIZE " line leaves in every cell

// Numbers are decimal 32-bit values with an optional sign, and blanks around them are dropped. The
// keyword is removed wherever it occurs, so MODEMODE 1MODE leaves 1. Values are split at slashes
// and empty parts vanish: `3 // 2 /` is 3 and 2. A part that holds just a blank is not empty and
// aborts, as in `5/ /4`. A line is applied as a whole or not at all: SIZE 7/x leaves both sides at
// 9. A line that matches no keyword, such as `mode 1` or SIZE5/4, is taken for a grid row and
// fails because no SIZE came before it.
INSTANTIATE_TEST_SUITE_P(
    KeywordLines, ParseLines,
    testing::Values(ParseCase{"ModeSetsTarget", "MODE 2", 0, TargetIs(Target::INGREDIENT)},
                    ParseCase{"ModeSignAndBlanks", "MODE \t+3 ", 0, TargetIs(Target::BLOCKS)},
                    ParseCase{"ModeEveryOccurrenceRemoved", "MODEMODE 1MODE", 0, TargetIs(Target::COLLECT)},
                    ParseCase{"ModeOutOfRangeIsKeptRaw", "MODE -1", 0,
                              [](const LevelFileFields& f) { EXPECT_EQ(static_cast<int>(f.target), -1); }},
                    ParseCase{"ModeInt32Min", "MODE -2147483648", 0,
                              [](const LevelFileFields& f) {
                                  // The smallest 32-bit number still fits, while 2147483648 in the
                                  // next case is one too large and aborts. The reader stores a
                                  // goal number that has no enumerator as it is; reporting it is
                                  // left to CheckLevelText, see the case for goal 4 there.
                                  EXPECT_EQ(static_cast<std::int64_t>(f.target), INT32_MIN);
                              }},
                    ParseCase{"ModeInt32OverflowAborts", "MODE 2147483648", 1, Unchanged()},
                    ParseCase{"ModeHugeNumberAborts", "MODE 99999999999999999999999999", 1, Unchanged()},
                    ParseCase{"ModeTwoNumbersAborts", "MODE 1 2", 1, Unchanged()},
                    ParseCase{"ModeWithoutNumberAborts", "MODE", 1, Unchanged()},
                    ParseCase{"ModeHexAborts", "MODE 0x1", 1, Unchanged()},
                    ParseCase{"ModeDecimalPointAborts", "MODE 3.0", 1, Unchanged()},
                    ParseCase{"ModeSignAloneAborts", "MODE -", 1, Unchanged()},
                    ParseCase{"LeadingBlankMakesAGridRow", " MODE 1", 1, Unchanged()},
                    ParseCase{"KeywordsAreCaseSensitive", "mode 1", 1, Unchanged()},
                    ParseCase{"SizeAllocatesPlainCells", "SIZE 3/2", 0, CellsAre({E, E, E, E, E, E})},
                    ParseCase{"SizeEmptyPartsDropped", "SIZE  3 // 2 /", 0, SizeIs(3, 2)},
                    ParseCase{"SizeExtraPartsIgnored", "SIZE 3/2/junk", 0, SizeIs(3, 2)},
                    ParseCase{"SizeLargestAllowed", "SIZE 20/20", 0, SizeIs(20, 20)},
                    ParseCase{"SizeSmallestAllowed", "SIZE 1/1", 0, SizeIs(1, 1)},
                    ParseCase{"SizeOneNumberAbortsAndChangesNothing", "SIZE 7", 1, Unchanged()},
                    ParseCase{"SizeBadSecondNumberChangesNothing", "SIZE 7/x", 1, Unchanged()},
                    ParseCase{"SizeBlankPartAborts", "SIZE 5/ /4", 1, Unchanged()},
                    ParseCase{"SizeZeroAborts", "SIZE 0/5", 1, Unchanged()},
                    ParseCase{"SizeNegativeAborts", "SIZE -3/-3", 1, Unchanged()},
                    ParseCase{"SizeTooWideAborts", "SIZE 21/5", 1, Unchanged()},
                    ParseCase{"SizeEnormousAborts", "SIZE 2147483647/2147483647", 1, Unchanged()},
                    ParseCase{"SizeWithoutBlankIsAGridRow", "SIZE5/4", 1, Unchanged()},
                    ParseCase{"LimitSetsKindAndAmount", "LIMIT 1/60", 0,
                              [](const LevelFileFields& f) {
                                  // The first number selects the kind, 1 being TIME, and the
                                  // second is the amount. Both are required here, whereas the map
                                  // icon's reader is content with the first.
                                  EXPECT_EQ(f.limitType, LIMIT::TIME);
                                  EXPECT_EQ(f.Limit, 60);
                              }},
                    ParseCase{"LimitWithoutBlank", "LIMIT/0/5", 0,
                              [](const LevelFileFields& f) { EXPECT_EQ(f.Limit, 5); }},
                    ParseCase{"LimitOneNumberAborts", "LIMIT 20", 1, Unchanged()},
                    ParseCase{"ColorLimit", "COLOR LIMIT 5", 0,
                              [](const LevelFileFields& f) { EXPECT_EQ(f.colorLimit, 5); }},
                    ParseCase{"ColorLimitWithoutBlankIsAGridRow", "COLOR LIMIT", 1, Unchanged()},
                    ParseCase{"ColorLimitTwoNumbersAborts", "COLOR LIMIT 4/5", 1, Unchanged()},
                    ParseCase{"Stars", "STARS 100/200/300", 0,
                              [](const LevelFileFields& f) {
                                  // The three numbers are stored together or not at all. With
                                  // 100/200, or with a third number that overflows, the stars stay
                                  // at 0.
                                  EXPECT_EQ(f.star1, 100);
                                  EXPECT_EQ(f.star2, 200);
                                  EXPECT_EQ(f.star3, 300);
                              }},
                    ParseCase{"StarsTwoNumbersAbortsAndSetsNone", "STARS 100/200", 1, Unchanged()},
                    ParseCase{"StarsOverflowAborts", "STARS 1/2/4294967296", 1, Unchanged()},
                    ParseCase{"CollectCountOneSlotKeepsTheOther", "COLLECT COUNT 7", 0,
                              [](const LevelFileFields& f) {
                                  // One value writes the first slot and leaves the second alone: 5
                                  // and 5 become 7 and 5. A line without values is accepted and
                                  // changes nothing, and three values abort.
                                  EXPECT_EQ(f.ingrCountTarget, (std::array<std::int32_t, 2>{7, 5}));
                              },
                              [](LevelFileFields& f) {
                                  // Both slots start out filled, so a slot that was kept can be
                                  // told from one that was reset to zero.
                                  f.ingrCountTarget = {5, 5};
                              }},
                    ParseCase{"CollectCountNoValues", "COLLECT COUNT  ", 0, Unchanged()},
                    ParseCase{"CollectCountThreeValuesAborts", "COLLECT COUNT 1/2/3", 1, Unchanged()}));

// The goal known at the moment the line is read decides where its values go: colours for goal 1,
// ingredients for goal 2. For other goals the line is passed over unread. That makes the position
// of MODE relative to COLLECT ITEMS significant.
INSTANTIATE_TEST_SUITE_P(
    CollectItemsLines, ParseLines,
    testing::Values(
        ParseCase{"CollectGoalStoresColours", "MODE 1\nCOLLECT ITEMS 2/4", 0,
                  [](const LevelFileFields& f) {
                      // The numbers map straight to items: 2 and 4 become Item2 and Item4. The
                      // ingredient slots are checked as well, because the same line fills them
                      // under goal 2.
                      EXPECT_EQ(f.collectItems, (std::array{CollectItems::Item2, CollectItems::Item4}));
                      EXPECT_EQ(f.ingrTarget, kDefaults.ingrTarget);
                  }},
        ParseCase{
            "IngredientGoalStoresIngredients", "MODE 2\nCOLLECT ITEMS 1/2", 0,
            [](const LevelFileFields& f) {
                EXPECT_EQ(f.ingrTarget, (std::array{Ingredients::Ingredient1, Ingredients::Ingredient2}));
                EXPECT_EQ(f.collectItems, kDefaults.collectItems);
            }},
        ParseCase{"OtherGoalsStoreNothingAndReadNothing", "MODE 3\nCOLLECT ITEMS 1/2/3/x", 0,
                  [](const LevelFileFields& f) {
                      // Neither the count of four nor the `x` matters here, since the values of
                      // this line are not looked at under goal 3. Under goal 1 three values are
                      // enough to abort, as the next case shows.
                      EXPECT_EQ(f.collectItems, kDefaults.collectItems);
                      EXPECT_EQ(f.ingrTarget, kDefaults.ingrTarget);
                  }},
        ParseCase{"ThreeStoredValuesAbort", "MODE 1\nCOLLECT ITEMS 1/2/3", 2,
                  [](const LevelFileFields& f) { EXPECT_EQ(f.collectItems, kDefaults.collectItems); }},
        ParseCase{"BeforeModeUsesThePreviousGoal", "COLLECT ITEMS 3\nMODE 0", 0,
                  [](const LevelFileFields& f) {
                      // The goal left from the level before is COLLECT, so the 3 is stored as a
                      // colour. The MODE line that follows then switches the goal to SCORE but
                      // does not clear the stored colour.
                      EXPECT_EQ(f.collectItems[0], CollectItems::Item3);
                      EXPECT_EQ(f.target, Target::SCORE);
                  },
                  [](LevelFileFields& f) { f.target = Target::COLLECT; }}));

// Token i of row r goes to slot r * columns + i. On a board 2 wide, `20 20 50` fills slots 0, 1
// and 2; the next row starts at slot 2 again and replaces the 50. A second SIZE makes new plain
// cells but leaves the row count alone, so after one row the next one still lands in row 1. After
// two rows on a 2 by 2 board it would start at slot 4, past the end, and aborts. A bad token
// rejects its whole row: `20 1` stores nothing. A tab does not separate, so `20<tab>50` is a
// single token whose first two characters count.
INSTANTIATE_TEST_SUITE_P(
    GridRows, ParseLines,
    testing::Values(
        ParseCase{"RowBeforeSizeAborts", "MODE 1\n10 10\nSIZE 2/1", 2, TargetIs(Target::COLLECT)},
        ParseCase{"BlankRowBeforeSizeAborts", "   \nSIZE 2/1", 1, Unchanged()},
        ParseCase{"CarriageReturnLineBeforeSizeAborts", "\r\nSIZE 2/1", 1, Unchanged()},
        ParseCase{"EveryCommonToken", "SIZE 5/2\n10 00 20 50 13\n23 14 24 16 17", 0,
                  CellsAre({Cell(1, 0), Cell(0, 0), Cell(2, 0), Cell(5, 0), Cell(1, 3), Cell(2, 3),
                            Cell(1, 4), Cell(2, 4), Cell(1, 6), Cell(1, 7)})},
        ParseCase{"UnknownDigitsStoredAsRead", "SIZE 3/1\n43 18 99", 0,
                  CellsAre({Cell(4, 3), Cell(1, 8), Cell(9, 9)})},
        ParseCase{"ShortRowLeavesPlainCells", "SIZE 3/2\n20", 0, CellsAre({Cell(2, 0), E, E, E, E, E})},
        ParseCase{"SeveralBlanksBetweenTokens", "SIZE 3/1\n   20    50  ", 0,
                  CellsAre({Cell(2, 0), Cell(5, 0), E})},
        ParseCase{"LongTokenReadsTwoCharacters", "SIZE 2/1\n2345 107", 0, CellsAre({Cell(2, 3), Cell(1, 0)})},
        ParseCase{"TabIsNoSeparator", "SIZE 2/1\n20\t50", 0, CellsAre({Cell(2, 0), E})},
        ParseCase{"ExtraTokensSpillIntoTheNextRow", "SIZE 2/2\n20 20 50", 0,
                  CellsAre({Cell(2, 0), Cell(2, 0), Cell(5, 0), E})},
        ParseCase{"NextRowOverwritesTheSpill", "SIZE 2/2\n20 20 50\n13 14", 0,
                  CellsAre({Cell(2, 0), Cell(2, 0), Cell(1, 3), Cell(1, 4)})},
        ParseCase{"KeywordLinesDoNotBreakTheRowCount", "SIZE 2/2\n20 20\nSTARS 1/2/3\n50 50", 0,
                  CellsAre({Cell(2, 0), Cell(2, 0), Cell(5, 0), Cell(5, 0)})},
        ParseCase{"SecondSizeDiscardsCellsButRowCountGoesOn", "SIZE 2/3\n20 20\nSIZE 2/3\n50 50", 0,
                  CellsAre({E, E, Cell(5, 0), Cell(5, 0), E, E})},
        ParseCase{"SecondSizeWithRowCountPastTheEndAborts", "SIZE 2/2\n20 20\n20 20\nSIZE 2/2\n10 10", 5,
                  CellsAre({E, E, E, E})},
        ParseCase{"MoreCellsThanTheBoardAbortsWholeRow", "SIZE 2/1\n20 20 20", 2, CellsAre({E, E})},
        ParseCase{"MoreRowsThanTheBoardAborts", "SIZE 2/1\n20 20\n50 50\nMODE 3", 3,
                  CellsAre({Cell(2, 0), Cell(2, 0)})},
        ParseCase{"ShortTokenAbortsWholeRow", "SIZE 2/1\n20 1", 2, CellsAre({E, E})},
        ParseCase{"NonDigitBaseAborts", "SIZE 2/1\n20 x0", 2, CellsAre({E, E})},
        ParseCase{"NonDigitObstacleAborts", "SIZE 2/1\n20 1-", 2, CellsAre({E, E})},
        ParseCase{"SizeFollowedByDigitIsARowFailingOnItsFirstCharacter", "SIZE 2/1\nSIZE5/4", 2,
                  CellsAre({E, E})}));

INSTANTIATE_TEST_SUITE_P(
    LineRules, ParseLines,
    testing::Values(
        ParseCase{"EmptyLinesSkippedButCounted", "\n\nMODE 1\n\n\nMODE x", 6, TargetIs(Target::COLLECT)},
        ParseCase{"CrLfKeywordLinesTrimmed", "MODE 3\r\nSIZE 2/1\r\nLIMIT 1/45\r\n20 50\r\n", 0,
                  [](const LevelFileFields& f) {
                      EXPECT_EQ(f.target, Target::BLOCKS);
                      EXPECT_EQ(f.Limit, 45);
                      // CellsAre builds a checker, which is called here at once on the same
                      // fields.
                      CellsAre({Cell(2, 0), Cell(5, 0)})(f);
                  }},
        ParseCase{"CrLfBlankLineIsAMalformedRow", "SIZE 2/1\r\n\r\n20 50\r\n", 2, CellsAre({E, E})},
        ParseCase{"AbortKeepsEarlierLinesOnly", "MODE 1\nSTARS 1/2/x\nCOLOR LIMIT 5", 2,
                  [](const LevelFileFields& f) {
                      EXPECT_EQ(f.target, Target::COLLECT);
                      EXPECT_EQ(f.star1, 0);
                      EXPECT_EQ(f.colorLimit, 0);
                  }},
        ParseCase{"MissingLinesKeepThePreviousLevel", "MODE 0\nSIZE 2/1", 0,
                  [](const LevelFileFields& f) {
                      // The reader does not reset fields before it starts. Whoever reuses a record
                      // for another level gets the old value for each line the new text leaves
                      // out.
                      EXPECT_EQ(f.colorLimit, 5);
                      EXPECT_EQ(f.Limit, 12);
                      EXPECT_EQ(f.star3, 900);
                  },
                  [](LevelFileFields& f) {
                      // These values differ from the defaults 0, 30 and 0, so a reader that reset
                      // the fields first would fail this case.
                      f.colorLimit = 5;
                      f.Limit = 12;
                      f.star3 = 900;
                  }}));

// Reads one complete level with its keyword lines and grid, where the tables above take the rules
// one at a time.
TEST(ParseLevelText, ReadsTheDesignExampleCompletely) {
    LevelFileFields f;
    const LevelParseResult r =
        ParseLevelText("MODE 3\nSIZE 5/4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 500/1000/1500\n"
                       "10 10 20 10 10\n10 13 50 14 10\n00 10 10 10 00\n16 10 17 10 16\n",
                       f);
    // The checks below make sense only for a complete read, so a failure stops here and shows the
    // line and the reason.
    ASSERT_TRUE(r.ok) << r.line << ": " << r.reason;
    EXPECT_TRUE(r.sizeLineSeen);
    EXPECT_EQ(f.target, Target::BLOCKS);
    EXPECT_EQ(f.limitType, LIMIT::MOVES);
    EXPECT_EQ(f.Limit, 20);
    EXPECT_EQ(f.colorLimit, 4);
    EXPECT_EQ(std::tie(f.star1, f.star2, f.star3), std::make_tuple(500, 1000, 1500));
    SizeIs(5, 4)(f);
    // Arguments are column, then row. The samples cover both block bases, three obstacles besides
    // the wire, and a hole; the last, 2,3, is slot 2 + 3 * 5 = 17, which holds the 17 of the
    // bottom row.
    EXPECT_EQ(At(f, 2, 0), Cell(2, 0));
    EXPECT_EQ(At(f, 1, 1), Cell(1, 3));
    EXPECT_EQ(At(f, 2, 1), Cell(5, 0));
    EXPECT_EQ(At(f, 3, 1), Cell(1, 4));
    EXPECT_EQ(At(f, 0, 2), Cell(0, 0));
    EXPECT_EQ(At(f, 4, 3), Cell(1, 6));
    EXPECT_EQ(At(f, 2, 3), Cell(1, 7));
}

// The flag belongs to the result and not to the fields, so one record can serve all three reads.
// It means that a SIZE was applied: the refused 0/0 leaves it false, while an abort on a later
// line does not take it back.
TEST(ParseLevelText, SizeLineSeenOnlyWhenApplied) {
    LevelFileFields f;
    EXPECT_FALSE(ParseLevelText("MODE 1\nLIMIT 0/5", f).sizeLineSeen);
    EXPECT_FALSE(ParseLevelText("SIZE 0/0", f).sizeLineSeen);
    const LevelParseResult aborted = ParseLevelText("SIZE 3/3\nMODE x", f);
    EXPECT_FALSE(aborted.ok);
    EXPECT_TRUE(aborted.sizeLineSeen);
}

// Every single-character edit of a real level: the reader never crashes, and whenever it has
// applied a SIZE the records match the size the controller will build.
TEST(ParseLevelText, SurvivesEveryOneCharacterEdit) {
    // Uses each keyword of the format except the lesson lines, plus a 4 by 3 grid, so the edits
    // hit many different places where reading can go wrong.
    const std::string level =
        "MODE 2\nSIZE 4/3\nLIMIT 1/60\nCOLOR LIMIT 5\nSTARS 10/20/30\nCOLLECT COUNT 2/1\n"
        "COLLECT ITEMS 1/2\n10 20 50 13\n23 14 24 16\n17 00 10 10\n";
    // Characters that mean something to the reader, or nearly do: digits, separators, signs, line
    // ends and a keyword letter. The zero byte is added on its own because one inside the literal
    // would end the string there.
    const std::string alphabet = std::string("09/- \r\n\tx+S") + '\0';
    std::vector<std::string> variants;
    // Runs one past the last character so that insertion at the very end is covered too. A
    // position inside the text gives 25 variants, namely one deletion, 12 insertions and 12
    // replacements; the end gives just the 12 insertions.
    for (std::size_t i = 0; i <= level.size(); ++i) {
        if (i < level.size()) variants.push_back(level.substr(0, i) + level.substr(i + 1));
        for (char c : alphabet) {
            variants.push_back(level.substr(0, i) + c + level.substr(i));
            if (i < level.size()) variants.push_back(level.substr(0, i) + c + level.substr(i + 1));
        }
    }
    for (const std::string& text : variants) {
        // A new record for each variant, so that nothing carries over from the edit before.
        LevelFileFields f;
        const LevelParseResult r = ParseLevelText(text, f);
        // Once a SIZE was applied this must hold even if a later line aborted, because the list is
        // indexed with these sides. An edit can change the numbers themselves, for instance SIZE
        // 4/3 into 4/93, which has to be refused.
        if (r.sizeLineSeen) {
            ASSERT_GE(f.maxCols, 1);
            ASSERT_LE(f.maxCols, kMaxBoardSide);
            ASSERT_GE(f.maxRows, 1);
            ASSERT_LE(f.maxRows, kMaxBoardSide);
            ASSERT_EQ(f.levelSquaresFile.size(), static_cast<std::size_t>(f.maxCols * f.maxRows)) << text;
        }
        // A failed read has to name a real line; 0 is kept for success. The check then runs on the
        // same text with its result ignored, so there it is enough that it returns.
        ASSERT_TRUE(r.ok || r.line >= 1);
        (void)CheckLevelText(text);
    }
}

// ---------------------------------------------------------------------------------------------
// The map icon's reader.

struct IconCase {
    const char* name;
    std::string text;
    Target target;
    // The limit kind, not the amount: 1 for LIMIT 1/60.
    std::int32_t limit;
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.name;
}

class IconReader : public testing::TestWithParam<IconCase> {};

// The two variables are given their values before the call, and the reader changes them only when
// it meets a line it can read. That is why the case with neither line expects SCORE and 0 back.
TEST_P(IconReader, ReadsModeAndLimitKindOnly) {
    Target target = Target::SCORE;
    std::int32_t limit = 0;
    ParseLevelModeAndLimit(GetParam().text, target, limit);
    EXPECT_EQ(target, GetParam().target);
    EXPECT_EQ(limit, GetParam().limit);
}

// This reader is more lenient than ParseLevelText: grid rows, junk and SIZE lines do not stop it,
// and LIMIT may lack its amount. A malformed MODE or LIMIT does stop it and keeps what was read
// before, so `MODE 2`, `LIMIT x/5`, `MODE 3` ends with goal 2. A keyword has to start its line:
// the indented MODE 3 is passed over and the MODE 1 after it counts.
INSTANTIATE_TEST_SUITE_P(
    Lines, IconReader,
    testing::Values(IconCase{"BothLines", "MODE 3\nSIZE 5/4\nLIMIT 1/60\n10 10", Target::BLOCKS, 1},
                    IconCase{"NeitherLineKeepsValues", "SIZE 5/4\nSTARS 1/2/3", Target::SCORE, 0},
                    IconCase{"LimitNeedsOnlyItsFirstNumber", "LIMIT 1", Target::SCORE, 1},
                    IconCase{"ColorLimitIsNotLimit", "COLOR LIMIT 5", Target::SCORE, 0},
                    IconCase{"CrLf", "MODE 2\r\nLIMIT 1/30\r\n", Target::INGREDIENT, 1},
                    IconCase{"GridAndJunkLinesIgnored", "10 x\n\n  MODE 3\nMODE 1", Target::COLLECT, 0},
                    IconCase{"MalformedModeStopsTheRead", "MODE x\nLIMIT 1/5\nMODE 2", Target::SCORE, 0},
                    IconCase{"MalformedLimitKeepsEarlierLines", "MODE 2\nLIMIT x/5\nMODE 3",
                             Target::INGREDIENT, 0},
                    IconCase{"OverflowStopsTheRead", "LIMIT 99999999999/1\nMODE 1", Target::SCORE, 0}));

// ---------------------------------------------------------------------------------------------
// The designers' check.

std::string Join(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view l : lines)
        (out += l) += '\n';
    return out;
}

// A clean 3 × 3 score level; each case below breaks one thing of it (or of a goal variant).
const std::string kClean = Join({"MODE 0", "SIZE 3/3", "LIMIT 0/10", "COLOR LIMIT 4", "STARS 100/200/300",
                                 "10 10 10", "10 10 10", "10 10 10"});

std::string Replace(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string WithCrLf(std::string text) {
    // The search resumes two characters on because the line feed just found has moved to at + 1.
    // Starting there would find the same one again and the loop would not end.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\r\n");
    return text;
}

// A lesson for kClean's board: swap the two top-left items.
const std::string kLesson = "LESSON swap 0 0 1 0\nLESSON ROW 0 1 2\nLESSON ROW 1 2 0\nLESSON ROW 2 0 1\n";

// The line in a problem counts from 1; 0 is used for something the text lacks altogether, such as
// a MODE line.
struct CheckCase {
    const char* name;
    std::string text;
    std::vector<std::pair<int, std::string>> problems; // line and a word of the message, in order
};

// Needed for the same reason as the one for ParseCase: a failing case then shows its name.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckLevel : public testing::TestWithParam<CheckCase> {};

// The number of problems has to match as well, so an extra complaint fails a case just as a
// missing one does. Messages are searched for a few words, which leaves the rest of their wording
// free to change.
TEST_P(CheckLevel, NamesEachProblemAndItsLine) {
    const std::vector<LevelProblem> found = CheckLevelText(GetParam().text);
    std::ostringstream all;
    // Collects the whole list once, so that each failure below shows everything the check found
    // and not just the entry that differs.
    for (const LevelProblem& p : found)
        all << p.line << ": " << p.problem << '\n';
    ASSERT_EQ(found.size(), GetParam().problems.size()) << all.str();
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].line, GetParam().problems[i].first) << all.str();
        EXPECT_NE(found[i].problem.find(GetParam().problems[i].second), std::string::npos) << all.str();
    }
}

const std::string kCollect = Replace(Replace(kClean, "MODE 0", "MODE 1"), "STARS 100/200/300\n",
                                     "STARS 100/200/300\nCOLLECT COUNT 10/5\nCOLLECT ITEMS 1/4\n");
// Uses the first slot alone, two pieces of ingredient 1, and puts its two lines in the same places
// as kCollect.
const std::string kIngredient = Replace(Replace(kClean, "MODE 0", "MODE 2"), "STARS 100/200/300\n",
                                        "STARS 100/200/300\nCOLLECT COUNT 2\nCOLLECT ITEMS 1\n");

INSTANTIATE_TEST_SUITE_P(
    BrokenLevels, CheckLevel,
    testing::Values(
        CheckCase{"CleanScoreLevel", kClean, {}}, CheckCase{"CleanCollectLevel", kCollect, {}},
        CheckCase{"CleanIngredientLevel", kIngredient, {}},
        CheckCase{"CleanBlocksLevel",
                  Replace(Replace(kClean, "MODE 0", "MODE 3"), "10 10 10\n10", "50 20 10\n10"),
                  {}},
        CheckCase{"CleanWithCrLf", WithCrLf(kClean), {}},
        CheckCase{"GridBeforeSize",
                  Replace(Replace(kClean, "SIZE 3/3\n", ""), "10 10 10\n", "10 10 10\nSIZE 3/3\n"),
                  {{5, "before the SIZE"}}},
        CheckCase{"MissingSizeLine",
                  Join({"MODE 0", "LIMIT 0/10", "COLOR LIMIT 4", "STARS 100/200/300"}),
                  {{0, "no SIZE line"}}},
        CheckCase{"RowTooLong", Replace(kClean, "10 10 10\n", "10 10 10 10\n"), {{6, "row has 4 cells"}}},
        CheckCase{"RowTooShort", Replace(kClean, "10 10 10\n", "10 10\n"), {{6, "row has 2 cells"}}},
        CheckCase{"BlankRow", Replace(kClean, "10 10 10\n", "   \n"), {{6, "row has 0 cells"}}},
        CheckCase{"TooFewRows", Replace(kClean, "10 10 10\n", ""), {{2, "grid has 2 rows, SIZE gives 3"}}},
        CheckCase{"TooManyRows", kClean + "10 10 10\n", {{9, "more cells than SIZE"}}},
        CheckCase{"BlankRowPastTheEnd", kClean + "  \n", {{9, "beyond the 3 rows"}}},
        CheckCase{"SizeOutOfRange", Replace(kClean, "SIZE 3/3", "SIZE 0/3"), {{2, "outside 1..20"}}},
        CheckCase{"SizeExtraValue", Replace(kClean, "SIZE 3/3", "SIZE 3/3/3"), {{2, "rest is ignored"}}},
        CheckCase{"SizeTwice",
                  Replace(kClean, "10 10 10\n10 10 10\n", "10 10 10\nSIZE 3/3\n10 10 10\n"),
                  {{7, "given again (first on line 2): it discards"}}},
        CheckCase{"CollectItemsBeforeMode",
                  Join({"COLLECT ITEMS 1/4", "MODE 1", "SIZE 3/3", "LIMIT 0/10", "COLOR LIMIT 4",
                        "STARS 100/200/300", "COLLECT COUNT 10/5", "10 10 10", "10 10 10", "10 10 10"}),
                  {{1, "before the MODE line"},
                   {1, "ignored on a score level"},
                   // The two slots want the same (nothing), so the game plays them as one.
                   {1, "goal slot 1 wants 15 pieces but names no colour"}}},
        CheckCase{
            "ColourCountZero", Replace(kClean, "COLOR LIMIT 4", "COLOR LIMIT 0"), {{4, "outside 3..6"}}},
        CheckCase{
            "ColourCountSeven", Replace(kClean, "COLOR LIMIT 4", "COLOR LIMIT 7"), {{4, "outside 3..6"}}},
        CheckCase{"ThirdStarZero",
                  Replace(kClean, "STARS 100/200/300", "STARS 100/200/0"),
                  {{5, "must ascend"}, {5, "third star must be above 0"}}},
        CheckCase{"FirstStarZero",
                  Replace(kClean, "STARS 100/200/300", "STARS 0/200/300"),
                  {{5, "first star must be above 0"}}},
        CheckCase{"StarsNotAscending",
                  Replace(kClean, "STARS 100/200/300", "STARS 300/200/400"),
                  {{5, "must ascend, found 300/200/400"}}},
        CheckCase{"StarsOverflow",
                  Replace(kClean, "STARS 100/200/300", "STARS 100/200/3000000000"),
                  {{5, "stops reading here"}}},
        CheckCase{"LimitZero", Replace(kClean, "LIMIT 0/10", "LIMIT 0/0"), {{3, "limit must be above 0"}}},
        CheckCase{
            "LimitUnknownKind", Replace(kClean, "LIMIT 0/10", "LIMIT 2/10"), {{3, "unknown limit kind 2"}}},
        CheckCase{"UnknownGoal", Replace(kClean, "MODE 0", "MODE 4"), {{1, "unknown goal 4"}}},
        CheckCase{
            "UnknownBaseDigit", Replace(kClean, "10 10 10\n", "10 43 10\n"), {{6, "unknown base digit"}}},
        CheckCase{
            "UnknownObstacleDigit", Replace(kClean, "10 10 10\n", "10 12 10\n"), {{6, "unknown obstacle"}}},
        CheckCase{
            "ObstacleOnAHole", Replace(kClean, "10 10 10\n", "10 03 10\n"), {{6, "hole takes no obstacle"}}},
        CheckCase{
            "LongToken", Replace(kClean, "10 10 10\n", "10 100 10\n"), {{6, "more than two characters"}}},
        CheckCase{"ShortToken", Replace(kClean, "10 10 10\n", "10 1 10\n"), {{6, "shorter than two"}}},
        CheckCase{"MissingColourCount", Replace(kClean, "COLOR LIMIT 4\n", ""), {{0, "no COLOR LIMIT line"}}},
        CheckCase{"MissingModeLimitAndStars",
                  Join({"SIZE 1/1", "10"}),
                  {{1, "no swap on this board"},
                   {0, "no MODE line"},
                   {0, "no LIMIT line"},
                   {0, "no COLOR LIMIT line"},
                   {0, "no STARS line"}}},
        CheckCase{"BlocksLevelWithoutBlocks",
                  Replace(kClean, "MODE 0", "MODE 3"),
                  {{1, "at least one block layer"}}},
        CheckCase{"ThreeCollectCounts",
                  Replace(kCollect, "COLLECT COUNT 10/5", "COLLECT COUNT 10/5/1"),
                  {{6, "more than two COLLECT COUNT"}}},
        CheckCase{"ThreeCollectItems",
                  Replace(kCollect, "COLLECT ITEMS 1/4", "COLLECT ITEMS 1/4/2"),
                  {{7, "more than two COLLECT ITEMS"}}},
        CheckCase{"CollectCountWithoutItem",
                  Replace(kCollect, "COLLECT ITEMS 1/4", "COLLECT ITEMS 1"),
                  {{7, "goal slot 2 wants 5 pieces but names no colour"}}},
        CheckCase{"CollectItemWithoutCount",
                  Replace(kCollect, "COLLECT COUNT 10/5", "COLLECT COUNT 10"),
                  {{6, "goal slot 2 names what to collect but no count"}}},
        CheckCase{"CollectColourNotInPlay",
                  Replace(kCollect, "COLLECT ITEMS 1/4", "COLLECT ITEMS 1/5"),
                  {{7, "only 4 colours are in play"}}},
        CheckCase{"CollectItemOutOfRange",
                  Replace(kCollect, "COLLECT ITEMS 1/4", "COLLECT ITEMS 1/7"),
                  {{7, "outside 0..6"}}},
        CheckCase{"CollectLevelWithoutGoal",
                  Replace(kClean, "MODE 0", "MODE 1"),
                  {{1, "needs COLLECT COUNT and COLLECT ITEMS"}}},
        CheckCase{"NegativeCount",
                  Replace(kCollect, "COLLECT COUNT 10/5", "COLLECT COUNT 10/-5"),
                  {{6, "negative"}, {6, "goal slot 2 names what to collect but no count"}}},
        CheckCase{"IngredientInTheWrongSlot",
                  Replace(kIngredient, "COLLECT ITEMS 1", "COLLECT ITEMS 2"),
                  {{7, "never spawns there"}}},
        CheckCase{"IngredientOutOfRange",
                  Replace(kIngredient, "COLLECT ITEMS 1", "COLLECT ITEMS 1/3"),
                  {{6, "goal slot 2 names what to collect but no count"}, {7, "ingredient 3 outside 0..2"}}},
        CheckCase{"IngredientsCannotLeave",
                  Replace(kIngredient, "10 10 10\n10 10 10\n10 10 10\n", "10 10 10\n10 10 10\n16 16 16\n"),
                  {{1, "none can leave the board"}}},
        CheckCase{"IngredientExitBelowAHole",
                  Replace(kIngredient, "10 10 10\n10 10 10\n10 10 10\n", "10 10 10\n16 10 16\n16 00 16\n"),
                  {}},
        CheckCase{"CollectCountOnAScoreLevel",
                  Replace(kClean, "STARS 100/200/300", "STARS 100/200/300\nCOLLECT COUNT 5"),
                  {{6, "counts for nothing on a score level"}}},
        CheckCase{"CollectItemsOnABlocksLevel",
                  Replace(Replace(kClean, "MODE 0", "MODE 3\nCOLLECT ITEMS 1"), "10 10 10\n", "20 10 10\n"),
                  {{2, "ignored on a blocks level"}}},
        CheckCase{"CrLfBlankLine",
                  Replace(kClean, "LIMIT 0/10\n", "LIMIT 0/10\r\n\r\n"),
                  {{4, "stops reading here"}}},
        CheckCase{"ModeTwice", kClean + "MODE 0\n", {{9, "MODE given again (first on line 1)"}}},
        // First-time lessons: a known kind, a swap of neighbours, one row of items per board row.
        CheckCase{"CleanLessons", kClean + kLesson + Replace(kLesson, "swap 0 0 1 0", "wire 2 1 2 2"), {}},
        CheckCase{
            "LessonUnknownKind", kClean + Replace(kLesson, "swap", "dance"), {{9, "unknown lesson 'dance'"}}},
        CheckCase{"LessonSwapNotNeighbours",
                  kClean + Replace(kLesson, "0 0 1 0", "0 0 2 0"),
                  {{9, "not between two neighbouring cells"}}},
        CheckCase{"LessonSwapOffTheBoard",
                  kClean + Replace(kLesson, "0 0 1 0", "0 0 3 0"),
                  {{9, "four cell numbers"}}},
        CheckCase{"LessonMissingRow",
                  kClean + Replace(kLesson, "LESSON ROW 2 0 1\n", ""),
                  {{9, "2 LESSON ROW lines; the board has 3 rows"}}},
        CheckCase{"LessonRowTooShort",
                  kClean + Replace(kLesson, "LESSON ROW 2 0 1", "LESSON ROW 2 0"),
                  {{12, "has 2 items; the board has 3 columns"}}},
        CheckCase{"LessonUnknownItem",
                  kClean + Replace(kLesson, "LESSON ROW 2 0 1", "LESSON ROW 2 X 1"),
                  {{12, "unknown lesson item 'X'"}}},
        CheckCase{"LessonItemOnAHole",
                  Replace(kClean, "10 10 10\n10 10 10\n10 10 10", "10 10 10\n10 10 10\n00 10 10") + kLesson,
                  {{12, "stands on a cell that holds none"}}},
        CheckCase{"LessonSwapsAnEmptyCell",
                  kClean + Replace(kLesson, "LESSON ROW 0 1 2", "LESSON ROW . 1 2"),
                  {{9, "moves an empty cell"}}},
        CheckCase{"LessonRowWithoutLesson", kClean + "LESSON ROW 0 1 2\n", {{9, "before any LESSON line"}}}));

// ---------------------------------------------------------------------------------------------
// The levels the game ships.

const std::filesystem::path kShipped = MOONBROOK_TEST_DATA "/../assets/Levels";

std::string ReadFile(const std::filesystem::path& p) {
    // Binary mode keeps carriage returns on platforms that would translate them; the test for LF
    // line ends depends on seeing them. A file that cannot be opened gives an empty text.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<int, std::string> ShippedLevels() {
    // The directory is walked in no particular order. The map sorts by number, so level 10 follows
    // 9 and the test below can look for gaps.
    std::map<int, std::string> levels;
    for (const auto& entry : std::filesystem::directory_iterator(kShipped)) {
        const std::string name = entry.path().filename().string();
        // Takes names made of digits without a leading zero, so `12` is a level while `012` and
        // `notes.txt` are passed over.
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name[0] != '0')
            levels[std::stoi(name)] = ReadFile(entry.path());
    }
    return levels;
}

TEST(ShippedLevels, EveryFilePassesTheCheck) {
    const std::map<int, std::string> levels = ShippedLevels();
    // With no levels found the loop would check nothing and the test would pass.
    ASSERT_FALSE(levels.empty());
    int expected = 1;
    for (const auto& [number, text] : levels) {
        // Levels have to run 1, 2, 3 and so on. After a gap the later numbers fail as well: with
        // 1, 2, 4, 5 both 4 and 5 are reported, against 3 and 4.
        EXPECT_EQ(number, expected++) << "the numbering has a gap";
        EXPECT_EQ(text.find('\r'), std::string::npos) << "level " << number << " must use LF line ends";
        // A problem is written as file, line and message, and the loop goes on, so one run lists
        // the faults of the whole set.
        for (const LevelProblem& p : CheckLevelText(text))
            ADD_FAILURE() << "Levels/" << number << ":" << p.line << ": " << p.problem;
    }
}

// The shipped set uses every goal, limit and common cell kind, on phone-sized boards.
TEST(ShippedLevels, CoverTheGameWithinPhoneLimits) {
    const std::map<int, std::string> levels = ShippedLevels();
    std::set<std::string> tokens;
    std::set<Target> goals;
    std::set<LIMIT> limits;
    for (const auto& [n, text] : levels) {
        // A new record per level, so a setting that a level leaves out is not filled in from the
        // level before.
        LevelFileFields f;
        ASSERT_TRUE(ParseLevelText(text, f).ok) << "level " << n;
        // Tighter than the format itself, which takes sides up to 20. The colour range is narrower
        // as well: 4 to 6 here, while the check accepts 3.
        EXPECT_LE(f.maxCols, 9) << "level " << n;
        EXPECT_LE(f.maxRows, 9) << "level " << n;
        EXPECT_GE(f.colorLimit, 4) << "level " << n;
        EXPECT_LE(f.colorLimit, 6) << "level " << n;
        goals.insert(f.target);
        limits.insert(f.limitType);
        // Puts the two digits of a token together again: block 1 with obstacle 3 gives "13". The
        // loop relies on a SIZE line having given every slot a record.
        for (const auto& cell : f.levelSquaresFile)
            tokens.insert(std::to_string(static_cast<int>(cell->block)) +
                          std::to_string(static_cast<int>(cell->obstacle)));
    }
    // Asks that these ten tokens occur somewhere in the set; others may occur too.
    for (const char* t : {"10", "00", "20", "50", "13", "23", "14", "24", "16", "17"})
        EXPECT_TRUE(tokens.count(t)) << "no level uses token " << t;
    // Equality works in both directions: each goal has to be used by some level, and a goal number
    // without an enumerator, which the reader would keep, makes the sets differ.
    EXPECT_EQ(goals, (std::set{Target::SCORE, Target::COLLECT, Target::INGREDIENT, Target::BLOCKS}));
    EXPECT_EQ(limits, (std::set{LIMIT::MOVES, LIMIT::TIME}));
}

} // namespace
} // namespace mb

// The bot's forecast against the game's rules for accepting swaps and for what a swap makes, and
// its choice of move. Boards are written in the driver's item grammar, cells in level tokens.
#include "Forecast.h"
#include "Strategy.h"
#include "board/Lesson.h"
#include "match/Fall.h"
#include "match/Runs.h"
#include "platform/TextParts.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <set>

namespace mb::bot {

// Found by the test framework's printing through argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Move& m) {
    // Column comes before row on both sides of the arrow, so the move {2, 0, 2, 1} prints as "2,0
    // -> 2,1".
    return os << m.col << ',' << m.row << " -> " << m.toCol << ',' << m.toRow;
}

namespace {

// A level-file cell token ("10 00 20 50 13 23 14 24 16 17") as the board construction makes the
// square: its kind and every object stacked on it, the obstacle over the layers included.
std::optional<board::Cell> CellOf(const std::string& t) {
    // Anything but two digits gives no cell rather than a guess; Make turns that into a test
    // failure naming the column and row.
    if (t.size() != 2 || t[0] < '0' || t[0] > '9' || t[1] < '0' || t[1] > '9') return std::nullopt;
    board::Cell c;
    c.exists = true;
    const int base = t[0] - '0', obstacle = t[1] - '0';
    // For a hole the second digit is never looked at and the type keeps the value a new Cell has.
    // The cell still counts as existing, since `exists` is set above.
    if (base == 0) return c; // a hole
    c.type = SquareTypes::EMPTY;
    // The first digit 2 means one layer and 5 means two. Any other digit but 0 gives a plain
    // square without layers, so a mistyped first digit such as 3 is not reported.
    c.layers = base == 2 ? 1 : base == 5 ? 2 : 0;
    if (c.layers > 0) c.type = SquareTypes::BLOCK;
    const SquareTypes over = obstacle == 3   ? SquareTypes::WIREBLOCK
                             : obstacle == 4 ? SquareTypes::SOLIDBLOCK
                             : obstacle == 6 ? SquareTypes::UNDESTROYABLE
                             : obstacle == 7 ? SquareTypes::THRIVING
                                             : SquareTypes::NONE;
    // The obstacle counts as one more layer and its type hides the one below. "24" first becomes a
    // BLOCK with one layer, then a SOLIDBLOCK with two; "13" becomes a WIREBLOCK with one. A
    // second digit outside 3, 4, 6 and 7 adds nothing.
    if (over != SquareTypes::NONE) {
        c.type = over;
        ++c.layers;
    }
    return c;
}

// `items`: one row of item tokens per board row; `cells`: level tokens, plain cells where missing.
board::Board Make(const std::vector<std::string>& items, const std::vector<std::string>& cells = {}) {
    // The first row sets the width of the board; `at` throws when there is no row at all.
    const std::size_t cols = Words(items.at(0)).size();
    board::Board b(static_cast<int>(cols), static_cast<int>(items.size()));
    for (int r = 0; r < b.rows(); ++r) {
        const std::vector<std::string> it = Words(items[static_cast<std::size_t>(r)]);
        // Either no cell row is given or one for each item row: `at` throws when `cells` has some
        // rows but too few.
        const std::vector<std::string> ce = cells.empty() ? std::vector<std::string>(cols, "10")
                                                          : Words(cells.at(static_cast<std::size_t>(r)));
        EXPECT_TRUE(it.size() == cols && ce.size() == cols) << "bad test board, row " << r;
        // A failed EXPECT does not leave the function, so the loop also stops at the shorter of
        // the two token lists. Without that bound a row with a missing token would be read past
        // its end.
        for (int c = 0; c < b.cols() && c < static_cast<int>(std::min(it.size(), ce.size())); ++c) {
            const std::optional<board::Cell> cell = CellOf(ce[static_cast<std::size_t>(c)]);
            const std::optional<ItemToken> item = ParseItemToken(it[static_cast<std::size_t>(c)]);
            EXPECT_TRUE(cell && item) << "bad test board at " << c << "," << r;
            // The failure is already recorded; going on would read an empty optional.
            if (!cell || !item) continue;
            // The whole cell is copied in first and the piece set on it afterwards. The other way
            // round, the copy would wipe the piece.
            b.at(c, r) = *cell;
            // The token "." leaves the square as built, without a piece.
            if (item->empty) continue;
            // Catches a board that puts an item on a square where the game lets none stand, for
            // example an item token over a solid block. The piece is set all the same, but the
            // test has failed by then.
            EXPECT_TRUE(match::Receives(*cell)) << "an item where none can stand, at " << c << "," << r;
            b.at(c, r).hasPiece = true;
            b.at(c, r).piece.color = item->color;
            b.at(c, r).piece.kind = item->kind;
        }
    }
    return b;
}

// One swap and whether the game takes it. A move is column and row of the dragged item, then
// column and row of its partner, so the direction matters to the wire cases. `name` becomes part
// of the test's name and must be unique in the suite, made of letters, digits or underscores.
// Empty `cells` means plain squares throughout.
struct AcceptCase {
    const char* name;
    std::vector<std::string> items;
    std::vector<std::string> cells;
    Move move;
    bool accepted;
};

class Accepting : public testing::TestWithParam<AcceptCase> {};

TEST_P(Accepting, FollowsTheSwapRules) {
    const AcceptCase& c = GetParam();
    // In LineOfThree the swap puts the 0 of column 2 into row 1, which then reads 0 0 0 1. In
    // NoLine row 0 becomes 2 1 0 4 and no row or column gets three alike.
    EXPECT_EQ(Accepts(Make(c.items, c.cells), c.move), c.accepted);
}

// Three rows; the bottom one never takes part.
INSTANTIATE_TEST_SUITE_P(
    Swaps, Accepting,
    testing::Values(
        AcceptCase{"LineOfThree", {"1 2 0 4", "0 0 3 1", "2 1 4 3"}, {}, {2, 0, 2, 1}, true},
        AcceptCase{"LineMadeByThePartner", {"1 2 0 4", "0 0 3 1", "2 1 4 3"}, {}, {2, 1, 2, 0}, true},
        AcceptCase{"NoLine", {"1 2 0 4", "0 0 3 1", "2 1 4 3"}, {}, {0, 0, 1, 0}, false},
        AcceptCase{"OffTheBoard", {"1 2 0 4", "0 0 3 1", "2 1 4 3"}, {}, {3, 0, 4, 0}, false},
        AcceptCase{"NotNeighbours", {"1 2 0 4", "0 0 3 1", "2 1 4 3"}, {}, {0, 0, 1, 1}, false},
        AcceptCase{"EmptyPartner", {"1 2 . 4", "0 0 3 1", "2 1 4 3"}, {}, {2, 1, 2, 0}, false},
        AcceptCase{"WiredItemCannotBeDragged",
                   {"1 2 0 4", "0 0 3 1", "2 1 4 3"},
                   {"10 10 13 10", "10 10 10 10", "10 10 10 10"},
                   {2, 0, 2, 1},
                   false},
        AcceptCase{"PlainIntoAWire",
                   {"1 2 0 4", "0 0 3 1", "2 1 4 3"},
                   {"10 10 10 10", "10 10 13 10", "10 10 10 10"},
                   {2, 0, 2, 1},
                   false},
        AcceptCase{"SpecialIntoAWire",
                   {"1 2 0H 4", "0 0 3 1", "2 1 4 3"},
                   {"10 10 10 10", "10 10 13 10", "10 10 10 10"},
                   {2, 0, 2, 1},
                   true},
        AcceptCase{"StripedWithPlainNeedsALine", {"1 2 0H 4", "3 4 1 2", "2 1 4 3"}, {}, {2, 0, 3, 0}, false},
        AcceptCase{"TwoStriped", {"1 2 0H 2V", "3 4 1 2", "2 1 4 3"}, {}, {2, 0, 3, 0}, true},
        AcceptCase{"StripedWithPackage", {"1 2 0H 2P", "3 4 1 2", "2 1 4 3"}, {}, {2, 0, 3, 0}, true},
        AcceptCase{"BombWithPlain", {"1 2 B 4", "3 4 1 2", "2 1 4 3"}, {}, {2, 0, 3, 0}, true},
        AcceptCase{"StripedWithIngredient", {"1 2 0H I1", "3 4 1 2", "2 1 4 3"}, {}, {2, 0, 3, 0}, true},
        AcceptCase{"BombWithIngredient", {"1 2 B I1", "3 4 1 2", "2 1 4 3"}, {}, {2, 0, 3, 0}, false},
        AcceptCase{"PackageWithIngredient", {"1 2 0P I1", "3 4 1 2", "2 1 4 3"}, {}, {2, 0, 3, 0}, false},
        AcceptCase{"TwoIngredients", {"1 2 I2 I1", "3 4 1 2", "2 1 4 3"}, {}, {2, 0, 3, 0}, false},
        AcceptCase{
            "IngredientWithPlainNeedsALine", {"1 2 I1 4", "0 0 3 1", "2 1 0 3"}, {}, {2, 0, 2, 1}, false},
        AcceptCase{"PlainLineUnderAnIngredient", {"1 2 0 4", "0 0 I1 1", "2 1 4 3"}, {}, {2, 0, 2, 1}, true}),
    [](const testing::TestParamInfo<AcceptCase>& info) { return std::string(info.param.name); });

// One accepted swap and what it should make. Members of `expected` that a case leaves out keep
// their defaults and are compared as well, so an unforeseen striped item or broken obstacle also
// fails the case.
struct PredictCase {
    const char* name;
    std::vector<std::string> items;
    std::vector<std::string> cells;
    Move move;
    Goal goal;
    Tally expected; // of the first wave
    std::size_t waves = 1;
};

class Predicting : public testing::TestWithParam<PredictCase> {};

TEST_P(Predicting, CountsWhatTheSwapMakes) {
    const PredictCase& c = GetParam();
    // The goal goes in with the board because part of the tally depends on it: the same line of
    // three colour 0 items counts two goal pieces when only two are still needed.
    const Forecast f = Predict(Make(c.items, c.cells), c.move, c.goal);
    // Both checks must end the test when they fail, because front() on an empty list of waves is
    // undefined.
    ASSERT_TRUE(f.accepted);
    ASSERT_FALSE(f.waves.empty());
    // Only the first wave is compared member by member; later ones are merely counted. In
    // FallingPiecesMakeASecondWave row 1 clears as 0 0 0, then 1 4 4 drops beside the 4 in column
    // 3 and lines up three 4s. The tally still says 3 destroyed, while the wave count is 2.
    const Tally& t = f.waves.front();
    const Tally& e = c.expected;
    EXPECT_EQ(t.destroyed, e.destroyed);
    // In the line cases an item is worth 10 and a layer or obstacle 100: OneLayerPerHit expects 3
    // * 10 + 3 * 100 = 330. A colour bomb adds nothing for itself, so BombTakesAColour destroys
    // five pieces, the bomb and four 1s, for 40 points.
    EXPECT_EQ(t.score, e.score);
    EXPECT_EQ(t.goalPieces, e.goalPieces);
    EXPECT_EQ(t.layersHit, e.layersHit);
    // An obstacle counts once per wave however many cleared neighbours it has. The solid block at
    // column 1, row 2 touches both arms of the crossing lines, yet the case expects 1.
    EXPECT_EQ(t.obstaclesBroken, e.obstaclesBroken);
    // A thriving block is counted here and among the broken obstacles too, so its case expects 1
    // in both.
    EXPECT_EQ(t.thrivingBroken, e.thrivingBroken);
    EXPECT_EQ(t.striped, e.striped);
    EXPECT_EQ(t.packages, e.packages);
    EXPECT_EQ(t.bombs, e.bombs);
    // Rows the ingredients move down, holes included: from row 0 past the hole in row 1 to row 2
    // makes 2. In that case the ingredient ends in the bottom row, which also makes it a goal
    // piece and one of the 4 destroyed.
    EXPECT_EQ(t.ingredientRows, e.ingredientRows);
    EXPECT_EQ(f.waves.size(), c.waves);
}

// A goal with one wanted colour. The second slot is filled with kNoColour and nothing remaining,
// so that it asks for nothing.
Goal Collect(std::int32_t colour, std::int32_t count) {
    Goal g;
    g.target = Target::COLLECT;
    g.wanted = {colour, kNoColour};
    g.remaining = {count, 0};
    g.limitLeft = 20;
    return g;
}
Goal Ingredient(std::int32_t count) {
    Goal g;
    g.target = Target::INGREDIENT;
    // Matches the item written I1 on the boards, as the goal pieces expected in the ingredient
    // cases show.
    g.wanted = {kIngredientColorBase + 1, kNoColour};
    g.remaining = {count, 0};
    return g;
}

// Swapping rows 0 and 1 of column 2 makes row 1 read 0 0 0 1. Many cases rest on this one line, so
// a changed item here changes their expected numbers.
const std::vector<std::string> kThree = {"1 2 0 4", "0 0 3 1", "2 1 4 3"};
// The same swap gives 0 0 0 in row 1 and 0 0 0 down column 2 from row 1. The two lines share one
// square, hence five items and not six.
const std::vector<std::string> kLShape = {"1 2 0 4", "0 0 3 1", "2 1 0 3", "3 4 0 2"};

// Each case keeps to one effect so that its numbers can be worked out by hand.
// TwoStripedClearARowAndAColumn, for instance, clears a row of 4 and a column of 3 that cross in
// one square: 4 + 3 - 1 = 6 items, 60 points.
INSTANTIATE_TEST_SUITE_P(
    Swaps, Predicting,
    testing::Values(PredictCase{"LineOfThree", kThree, {}, {2, 0, 2, 1}, {}, {.destroyed = 3, .score = 30}},
                    PredictCase{"FourMakeAStripedItem",
                                {"1 2 0 4 3", "0 0 3 0 1", "2 1 4 3 2"},
                                {},
                                {2, 0, 2, 1},
                                {},
                                {.destroyed = 4, .score = 40, .striped = 1}},
                    PredictCase{"FiveMakeAColourBomb",
                                {"1 2 0 4 3", "0 0 3 0 0", "2 1 4 3 2"},
                                {},
                                {2, 0, 2, 1},
                                {},
                                {.destroyed = 5, .score = 50, .bombs = 1}},
                    PredictCase{"CrossingLinesMakeAPackage",
                                kLShape,
                                {},
                                {2, 0, 2, 1},
                                {},
                                {.destroyed = 5, .score = 50, .packages = 1}},
                    PredictCase{"BombTakesAColour",
                                {"B 1 0 2", "1 0 2 1", "0 2 1 0"},
                                {},
                                {0, 0, 1, 0},
                                {},
                                {.destroyed = 5, .score = 40}},
                    PredictCase{"BombTurnsAColourStriped",
                                {"B 1H 0 2", "1 0 2 1", "0 2 1 0"},
                                {},
                                {0, 0, 1, 0},
                                {},
                                {.destroyed = 1, .score = 0, .striped = 4}},
                    PredictCase{"TwoStripedClearARowAndAColumn",
                                {"1 2 0 3", "2 0H 1V 2", "3 1 2 0"},
                                {},
                                {1, 1, 2, 1},
                                {},
                                {.destroyed = 6, .score = 60}},
                    PredictCase{"StripedInALineFiresItsRow",
                                {"1 2 0 4 3", "0 0H 3 0 1", "2 1 4 3 2"},
                                {},
                                {2, 0, 2, 1},
                                Collect(0, 10),
                                {.destroyed = 5, .score = 50, .goalPieces = 3, .striped = 1}},
                    PredictCase{"CollectCountsNoMoreThanItNeeds",
                                kThree,
                                {},
                                {2, 0, 2, 1},
                                Collect(0, 2),
                                {.destroyed = 3, .score = 30, .goalPieces = 2}},
                    PredictCase{"OneLayerPerHit",
                                kThree,
                                {"10 10 10 10", "20 50 20 10", "10 10 10 10"},
                                {2, 0, 2, 1},
                                {},
                                {.destroyed = 3, .score = 330, .layersHit = 3}},
                    PredictCase{"WireBreaksBeforeTheBlockUnderIt",
                                kThree,
                                {"10 10 10 10", "23 20 10 10", "10 10 10 10"},
                                {2, 0, 2, 1},
                                {},
                                {.destroyed = 3, .score = 230, .layersHit = 1, .obstaclesBroken = 1}},
                    PredictCase{"SolidTouchedTwiceBreaksOnce",
                                {"1 2 0 4", "0 0 3 1", "2 . 0 3", "3 4 0 2"},
                                {"10 10 10 10", "10 10 10 10", "10 14 10 10", "10 10 10 10"},
                                {2, 0, 2, 1},
                                {},
                                {.destroyed = 5, .score = 150, .obstaclesBroken = 1, .packages = 1}},
                    PredictCase{"ThrivingNextToTheLine",
                                {"1 2 0 4", "0 0 3 1", ". 1 4 3"},
                                {"10 10 10 10", "10 10 10 10", "17 10 10 10"},
                                {2, 0, 2, 1},
                                {},
                                {.destroyed = 3, .score = 130, .obstaclesBroken = 1, .thrivingBroken = 1}},
                    PredictCase{"IngredientFallsIntoTheGap",
                                {"I1 2 0 4", "0 0 3 1", "2 1 4 3"},
                                {},
                                {2, 0, 2, 1},
                                Ingredient(1),
                                {.destroyed = 3, .score = 30, .ingredientRows = 1}},
                    PredictCase{"IngredientReachesTheBottom",
                                {"4 2 3 1", "I1 3 0 2", "0 0 1 0"},
                                {},
                                {2, 2, 3, 2},
                                Ingredient(1),
                                {.destroyed = 4, .score = 40, .goalPieces = 1, .ingredientRows = 1}},
                    PredictCase{"IngredientFallsThroughAHole",
                                {"I1 2 0 4", ". 3 0 2", "0 0 3 1"},
                                {"10 10 10 10", "00 10 10 10", "10 10 10 10"},
                                {2, 1, 2, 2},
                                Ingredient(1),
                                {.destroyed = 4, .score = 40, .goalPieces = 1, .ingredientRows = 2}},
                    PredictCase{"FallingPiecesMakeASecondWave",
                                {"1 4 4 3", "0 0 2 4", "2 1 0 3"},
                                {},
                                {2, 2, 2, 1},
                                {},
                                {.destroyed = 3, .score = 30},
                                2},
                    // The refill leaves the cell under the solid block empty; the piece left of it
                    // slides in and completes the line on row 1.
                    PredictCase{"ASlideUnderABlockMakesASecondWave",
                                {"1 . 1 1", "2 0 3 4", "4 3 0 0"},
                                {"10 14 10 10", "10 10 10 10", "10 10 10 10"},
                                {1, 1, 1, 2},
                                {},
                                {.destroyed = 3, .score = 30},
                                2}),
    [](const testing::TestParamInfo<PredictCase>& info) { return std::string(info.param.name); });

// The swap turns row 0 into 2 1 0 4, which lines up nothing. A refused swap must come back without
// any wave, so callers have to look at `accepted` or at the list before taking the first one.
TEST(Forecast, SwapThatTheGameRefusesMakesNothing) {
    const Forecast f = Predict(Make(kThree), {0, 0, 1, 0}, {});
    EXPECT_FALSE(f.accepted);
    EXPECT_TRUE(f.waves.empty());
}

TEST(Forecast, UnknownRefillsMakeNoLine) {
    // Once the top row is unknown, the two rows below hold just two items of each colour. A line
    // of three would therefore need an unknown piece, and none may be found.
    board::Board b = Make({"0 1 2", "1 2 0", "2 0 1"});
    for (int c = 0; c < 3; ++c)
        b.at(c, 0).piece = UnknownPiece(c);
    EXPECT_TRUE(IsUnknown(b.at(1, 0).piece));
    EXPECT_FALSE(IsUnknown(Make({"0"}).at(0, 0).piece));
    // The three unknown pieces side by side in row 0 must not pass for a run of three.
    EXPECT_TRUE(match::RunAt(b, {1, 0}, FindSeparating::NONE, 3).empty());
    EXPECT_TRUE(AcceptedMoves(b).empty());
}

// Two equal lines in row 0: one at the left (colour 0), one at the right (colour 2).
const std::vector<std::string> kTwoLines = {"0 1 0 2 3 2", "3 0 4 1 2 4", "4 2 3 4 1 3"};

// Looks at the column alone: the left line comes from swapping rows 0 and 1 of column 1, and
// dragging up or down gives the same result. IsRight does the same for column 4.
bool IsLeft(const Move& m) {
    return m.col == 1 && m.toCol == 1;
}
bool IsRight(const Move& m) {
    return m.col == 4 && m.toCol == 4;
}

TEST(Strategy, FollowsTheGoal) {
    Random random(1);
    Goal blocks;
    blocks.target = Target::BLOCKS;
    blocks.blocksLeft = 3;
    // The layers lie under the right-hand line only, so that swap hits all three blocks and the
    // left one none. The second board is the mirror case.
    const board::Board rightBlocks =
        Make(kTwoLines, {"10 10 10 20 20 20", "10 10 10 10 10 10", "10 10 10 10 10 10"});
    const board::Board leftBlocks =
        Make(kTwoLines, {"20 20 20 10 10 10", "10 10 10 10 10 10", "10 10 10 10 10 10"});
    // Repeated with the same generator running on, so that a choice that was really a tie would be
    // likely to land on the wrong side at least once.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(IsRight(ChooseMove(rightBlocks, blocks, random)->move));
        EXPECT_TRUE(IsLeft(ChooseMove(leftBlocks, blocks, random)->move));
        EXPECT_TRUE(IsRight(ChooseMove(Make(kTwoLines), Collect(2, 5), random)->move));
        EXPECT_TRUE(IsLeft(ChooseMove(Make(kTwoLines), Collect(0, 5), random)->move));
    }
}

TEST(Strategy, SeededTieBreak) {
    const board::Board board = Make(kTwoLines);
    std::set<bool> sides;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        // Two generators from one seed, so that the second choice starts from the same state as
        // the first and must come out equal.
        Random a(seed), b(seed);
        const Move first = ChooseMove(board, {}, a)->move;
        EXPECT_EQ(first, ChooseMove(board, {}, b)->move) << "seed " << seed;
        EXPECT_TRUE(IsLeft(first) || IsRight(first)) << first;
        // The set ends with two entries only if both a left and a right move turned up over the 20
        // seeds.
        sides.insert(IsLeft(first));
    }
    EXPECT_EQ(sides.size(), 2u) << "the tie-break never picks one of the two equal lines";
}

TEST(Strategy, SkipsRefusedSwapsAndReportsNoneLeft) {
    const board::Board board = Make(kThree);
    Random random(1);
    std::vector<Move> refused;
    while (std::optional<Choice> c = ChooseMove(board, {}, random, refused)) {
        // Keeps the loop finite should ChooseMove offer refused swaps again. It also limits the
        // board: with more than ten accepted swaps the test would fail here.
        ASSERT_LT(refused.size(), 10u);
        refused.push_back(c->move);
    }
    // A choice that gives up too early leaves this count short.
    EXPECT_EQ(refused.size(), AcceptedMoves(board).size());
}

TEST(Strategy, GoalPiecesOutweighPoints) {
    // A line of four in colour 1 at the bottom against a line of three in the wanted colour 0.
    const board::Board board = Make({"0 2 0 3 1 2", "4 0 1 1 3 1", "3 4 2 2 4 1"});
    Random random(1);
    // Swapping rows 0 and 1 of column 4 makes row 1 read 4 0 1 1 1 1, a line of four worth a
    // striped item. The same swap in column 1 makes row 0 start with 0 0 0. The empty goal should
    // take the first, the collecting goal the second.
    const std::optional<Choice> score = ChooseMove(board, {}, random);
    const std::optional<Choice> collect = ChooseMove(board, Collect(0, 10), random);
    ASSERT_TRUE(score && collect);
    EXPECT_EQ(score->forecast.waves.front().striped, 1) << score->move;
    EXPECT_EQ(collect->forecast.waves.front().goalPieces, 3) << collect->move;
}

// Meeting the goal now is worth more than a colour bomb: the greedy bot takes the bomb, the
// lookahead bot the last piece of the goal. Row 0 holds a line of three in colour 0 (swap column
// 1 up) and a line of five in colour 2 (swap column 6 up).
TEST(Strategy, LookaheadTakesTheWinOverABomb) {
    const board::Board board = Make({"0 1 0 3 2 2 4 2 2", "3 0 4 1 3 4 2 1 3", "4 2 3 4 1 3 1 4 1"});
    // One piece is still missing, so the line of three in colour 0 ends the goal at once, while
    // the five in colour 2 bring it no nearer.
    Goal goal = Collect(0, 1);
    goal.colours = 5;
    goal.limitLeft = 10;
    // Either way round: the same two items change places.
    auto column = [](const std::optional<Move>& m) { return m && m->col == m->toCol ? m->col : -1; };
    // Several seeds, so that the result does not hang on one lucky draw. A missing move or a
    // sideways one gives column -1 and fails either check.
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        Random random(seed);
        EXPECT_EQ(column(ChooseFor(Strength::Goal, board, goal, random)), 6);
        EXPECT_EQ(column(ChooseFor(Strength::Lookahead, board, goal, random)), 1) << "seed " << seed;
    }
}

// Each strength plays only swaps the game accepts, skips refused ones, and says when none is left.
TEST(Strategy, EveryStrengthPlaysAcceptedSwaps) {
    const board::Board board = Make(kTwoLines);
    for (Strength strength : kStrengths) {
        // Each strength starts from the same seed, so its moves do not depend on which strengths
        // ran before it.
        Random random(3);
        std::vector<Move> refused;
        Goal goal;
        goal.colours = 5;
        goal.limitLeft = 5;
        while (std::optional<Move> m = ChooseFor(strength, board, goal, random, refused)) {
            ASSERT_TRUE(Accepts(board, *m)) << ToString(strength) << " " << *m;
            // Without this check a strength that repeats a swap would keep the loop running for
            // ever; ASSERT leaves the test at the first repeat.
            ASSERT_EQ(std::count(refused.begin(), refused.end(), *m), 0) << ToString(strength);
            refused.push_back(*m);
        }
        EXPECT_EQ(refused.size(), AcceptedMoves(board).size()) << ToString(strength);
        // Names must survive the way out and back. The check after the loop shows that the
        // enumerator's own spelling, "Goal", is not one of them.
        EXPECT_EQ(StrengthFromName(ToString(strength)), strength);
    }
    EXPECT_FALSE(StrengthFromName("Goal"));
}

// Played with sampled refills the board fills up again with known colours, the goal counts down
// and a move is spent.
TEST(Forecast, PlayingWithSampledRefillsLeavesAFullKnownBoard) {
    board::Board board = Make(kTwoLines, {"20 20 20 10 10 10", "10 10 10 10 10 10", "10 10 10 10 10 10"});
    Goal goal;
    goal.target = Target::BLOCKS;
    goal.blocksLeft = 3;
    // Sets the range of the sampled refills: colours 0 to 4, which the loop over the board checks
    // below.
    goal.colours = 5;
    goal.limitLeft = 4;
    goal.passMark = 100;
    Random random(9);
    // Changes both `board` and `goal` in place. The item at column 1, row 1 goes up, row 0 becomes
    // 0 0 0, and the three layers under it take blocksLeft from 3 to 0.
    const Forecast f = PlaySampled(board, goal, {1, 1, 1, 0}, random);
    ASSERT_TRUE(f.accepted);
    EXPECT_EQ(goal.blocksLeft, 0);
    EXPECT_EQ(goal.limitLeft, 3);
    EXPECT_EQ(goal.score, f.Total().score);
    // The line itself brings 3 * 10 + 3 * 100 = 330. Sampled refills may happen to line up and add
    // more, so this is a lower bound and not an equality.
    EXPECT_GE(goal.score, 330);
    EXPECT_TRUE(goal.Met());
    for (int r = 0; r < board.rows(); ++r)
        for (int c = 0; c < board.cols(); ++c) {
            // Stops at the first empty square, since the colour checks after it mean something
            // only where a piece stands.
            ASSERT_TRUE(board.PieceAt(c, r)) << c << "," << r;
            EXPECT_GE(board.at(c, r).piece.color, 0);
            EXPECT_LT(board.at(c, r).piece.color, 5);
        }
    board::Board same = Make(kTwoLines);
    // A copy, so that `goal` stays as the yardstick for the refused swap: neither the board nor
    // the moves left may change.
    Goal untouched = goal;
    EXPECT_FALSE(PlaySampled(same, untouched, {0, 0, 1, 0}, random).accepted);
    EXPECT_EQ(same, Make(kTwoLines)) << "a refused swap changes nothing";
    EXPECT_EQ(untouched.limitLeft, goal.limitLeft);
}

} // namespace
} // namespace mb::bot

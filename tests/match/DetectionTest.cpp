// Line detection over the whole board: which runs are groups, crossings for packages, and what
// interrupts or never joins a run.
#include "match/MatchFixture.h"

#include "match/ItemRun.h"
#include "platform/Random.h"

#include <algorithm>

namespace mb {
namespace {

// The tests work on the resting board by calling the searches themselves, so no matches are
// destroyed between placing a board and reading its groups.
class Detection : public test::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Closed(5, 5);
    }
    // Only sizes are returned, in ascending order, so expected lists do not depend on the order in
    // which the scan meets the runs. A row of three and a column of four give {3, 4}.
    std::vector<std::size_t> GroupSizes() {
        std::vector<std::size_t> sizes;
        for (auto& g : lm().GetMatches(FindSeparating::NONE, 3))
            sizes.push_back(g.size());
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }
    // The item the crossing test picks among the board's horizontal runs, or none.
    Item* Crossing() {
        // The crossing is reported through these two fields, so they are cleared first. Otherwise
        // a result from the previous case could be taken for this one.
        lm().lastDraggedItem = nullptr;
        lm().latstMatchColor = -1;
        // Only horizontal runs are passed in, so the vertical half of a crossing has to be found
        // by CheckExtraPackage itself.
        if (!lm().CheckExtraPackage(lm().GetMatches(FindSeparating::HORIZONTAL, 3))) return nullptr;
        return lm().lastDraggedItem.get();
    }
};

TEST_F(Detection, RunsOnTheBoard) {
    struct Case {
        const char* name;
        const char* board;
        std::vector<std::size_t> groups;
        int crossC, crossR; // -1: no crossing
    };
    // In the L, column 0 and row 2 share the item at (0, 2), giving two groups of three from five
    // items. In the block of nine the three columns claim all the items first, so there are three
    // groups and not six, yet a purely horizontal search still yields rows and the crossing is (0,
    // 0). The filling ingredients stand in long lines themselves and must never count as a group.
    const Case cases[] = {
        {"three in a row", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n0 0 0 ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n", {3}, -1, -1},
        {"five in a row", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n0 0 0 0 0\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n", {5}, -1, -1},
        {"two in a row and a 2 x 2 block",
         "0 0 ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ 1 1\n~ ~ ~ 1 1\n~ ~ ~ ~ ~\n",
         {},
         -1,
         -1},
        {"L", "0 ~ ~ ~ ~\n0 ~ ~ ~ ~\n0 0 0 ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n", {3, 3}, 0, 2},
        {"T", "0 0 0 ~ ~\n~ 0 ~ ~ ~\n~ 0 ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n", {3, 3}, 1, 0},
        {"cross", "~ 0 ~ ~ ~\n0 0 0 ~ ~\n~ 0 ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n", {3, 3}, 1, 1},
        {"column of four crossed at its top",
         "~ ~ ~ ~ ~\n0 0 0 ~ ~\n0 ~ ~ ~ ~\n0 ~ ~ ~ ~\n0 ~ ~ ~ ~\n",
         {3, 4},
         0,
         1},
        {"rows covered by earlier columns",
         "0 0 0 ~ ~\n0 0 0 ~ ~\n0 0 0 ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n",
         {3, 3, 3},
         0,
         0},
        {"interrupted by an empty cell",
         "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n0 0 . 0 0\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n",
         {},
         -1,
         -1},
        {"interrupted by an ingredient",
         "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n0 0 ~ 0 0\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n",
         {},
         -1,
         -1},
        {"three colour bombs", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\nB B B ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n", {3}, -1, -1},
        {"a colour bomb never joins plain items",
         "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n0 0 B 0 ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n",
         {},
         -1,
         -1},
        {"striped items and packages join their colour",
         "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n0 0H 0P 0V ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n",
         {4},
         -1,
         -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Place(k.board);
        EXPECT_EQ(GroupSizes(), k.groups);
        Item* cross = Crossing();
        EXPECT_EQ(cross, k.crossC < 0 ? nullptr : At(k.crossC, k.crossR));
        // Where a row and a column cross, the item at the crossing is in both groups (in the block
        // of nine the rows are never groups of their own).
        if (cross && k.groups.size() == 2) {
            EXPECT_EQ(lm().latstMatchColor, cross->color());
            int in = 0;
            for (auto& g : lm().GetMatches(FindSeparating::NONE, 3))
                in += std::count(g.begin(), g.end(), Ref<Item>(cross)) > 0;
            EXPECT_EQ(in, 2) << "the corner item is in both groups";
        }
    }
}

TEST_F(Detection, ItemBeingDestroyedEndsARun) {
    Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n0 0 0 0 0\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n");
    // Taking out the middle of five leaves two on either side, and both are below the minimum of
    // three.
    At(2, 2)->destroying = true;
    EXPECT_TRUE(GroupSizes().empty());
    // The flag was set by hand with no destruction running, so it is taken back before the board
    // is used further.
    At(2, 2)->destroying = false;
}

TEST_F(Detection, SeparatedSearchesFollowOneAxis) {
    Place("0 ~ ~ ~ ~\n0 ~ ~ ~ ~\n0 0 0 ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n");
    ASSERT_EQ(lm().GetMatches(FindSeparating::HORIZONTAL, 3).size(), 1u);
    EXPECT_EQ(lm().GetMatches(FindSeparating::HORIZONTAL, 3)[0].size(), 3u);
    ASSERT_EQ(lm().GetMatches(FindSeparating::VERTICAL, 3).size(), 1u);
    // Around the corner the vertical run comes first; around an arm only its own run.
    EXPECT_EQ(Sq(0, 2)->FindMatchesAround(FindSeparating::NONE, 3).size(), 3u);
    EXPECT_EQ(Sq(0, 0)->FindMatchesAround(FindSeparating::NONE, 3).size(), 3u);
    // Square (1, 0) holds an ingredient with three more to its right, and still no run is found.
    EXPECT_TRUE(Sq(1, 0)->FindMatchesAround(FindSeparating::NONE, 3).empty());
}

TEST_F(Detection, EmptySquareFindsNothingAndRecordsNothing) {
    Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n0 0 . ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n");
    // Searches add to this set, so it is emptied first to make the sizes below count only what
    // these calls record.
    lm().countedSquares.Reset();
    EXPECT_TRUE(Sq(2, 2)->FindMatchesAround(FindSeparating::NONE, 3).empty());
    EXPECT_EQ(lm().countedSquares.size(), 0u);
    // A short run is still recorded as visited.
    EXPECT_TRUE(Sq(0, 2)->FindMatchesAround(FindSeparating::NONE, 3).empty());
    // The two items left of the empty square are recorded although they are too few for a group.
    EXPECT_EQ(lm().countedSquares.size(), 2u);
}

TEST_F(Detection, WhileOnlyFallingOnlyRunsOfNewItemsCount) {
    struct Case {
        const char* name;
        const char* board;
        std::vector<int> fresh; // columns of row 2 holding new, still falling items
        std::vector<std::size_t> groups;
    };
    // In the first board the resting item at column 0 has the same colour but is left out, so the
    // group has three members and not four. In the second the two new items alone are too short,
    // and the resting one does not help them.
    const Case cases[] = {
        {"three new next to a resting one",
         "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n0 0 0 0 ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n",
         {1, 2, 3},
         {3}},
        {"two new and one resting", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n0 0 0 ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n", {1, 2}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Place(k.board);
        for (int c : k.fresh)
            At(c, 2)->justCreatedItem = true;
        lm().onlyFalling = true;
        EXPECT_EQ(GroupSizes(), k.groups);
        // The cases share one level manager, so the mode is switched off before the next board.
        lm().onlyFalling = false;
    }
}

// The board scan reads the board into a grid of its own; it must find exactly what the search
// around each square finds, group for group and item for item.
TEST_F(Detection, BoardScanAgreesWithTheSearchAroundEachSquare) {
    // The fixed seed repeats the same boards on each run, so a failure can be reproduced.
    Random rnd(99);
    // Colours 0 and 1 take three of the eleven tokens each, which makes runs frequent on a small
    // board. The upper bound of rnd.Range is exclusive and has to match the number of tokens.
    const char* tokens[] = {"0", "0", "1", "1", "2", "0H", "1V", "2P", "B", "~", "."};
    for (int round = 0; round < 150; ++round) {
        std::string board;
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c)
                board += std::string(c ? " " : "") + tokens[rnd.Range(0, 11)];
            board += "\n";
        }
        Place(board);
        for (Item* it : engine->All<Item>()) {
            // About one item in twelve is being destroyed and half are new, so interrupted runs
            // and the falling-only mode, used in about a quarter of the rounds, both get
            // exercised.
            it->destroying = rnd.Range(0, 12) == 0;
            it->justCreatedItem = rnd.Range(0, 2) == 0;
        }
        lm().onlyFalling = rnd.Range(0, 4) == 0;
        for (FindSeparating sep :
             {FindSeparating::NONE, FindSeparating::HORIZONTAL, FindSeparating::VERTICAL}) {
            SCOPED_TRACE(board + std::string(ToString(sep)));
            std::vector<std::vector<Item*>> expected;
            // This loop is the reference: column by column from the top, it skips items that an
            // earlier search recorded and keeps runs of three or more. Changing the order would
            // change which of two crossing runs is found first.
            lm().countedSquares.Reset();
            for (int c = 0; c < lm().maxCols; ++c)
                for (int r = 0; r < lm().maxRows; ++r) {
                    Square* s = lm().GetSquare(c, r);
                    // An empty square is still searched, since it has no item to look up. Only
                    // missing squares and visited items are skipped.
                    if (!s || (s->item && lm().countedSquares.Contains(*s->item))) continue;
                    auto run = s->FindMatchesAround(sep, 3);
                    if (run.size() >= 3) expected.push_back(run);
                }
            // The count is saved before GetMatches changes the set. The set is not reset in
            // between, so the scan must not let the reference loop's entries hide runs from it.
            const std::size_t counted = lm().countedSquares.size();
            std::vector<std::vector<Item*>> found;
            for (auto& g : lm().GetMatches(sep, 3)) {
                found.emplace_back();
                for (auto& r : g)
                    found.back().push_back(r.get());
            }
            // The comparison is by item pointer and order, so the same groups listed in another
            // sequence also fail.
            EXPECT_EQ(found, expected);
            EXPECT_EQ(lm().countedSquares.size(), counted) << "the same items are recorded as visited";
        }
        // The hand-set flags are cleared before the next round places its board.
        for (Item* it : engine->All<Item>())
            it->destroying = false;
        lm().onlyFalling = false;
    }
}

} // namespace
} // namespace mb

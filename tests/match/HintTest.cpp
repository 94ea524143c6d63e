// The move-hint finder's choice, its tie-break and its timing, and the reshuffle of a board without
// a possible move.
#include "match/MatchFixture.h"

namespace mb {
namespace {

// Puts named items on small boards and checks which move the finder picks, when its tip plays and
// when a board without a move is rebuilt. The choice is tested by asking the finder directly; the
// timing and reshuffle tests let frames run and watch the clock, the game status and the items.
// The level has to be loaded before items are placed, since placing relies on the size that
// loading records.
class Hints : public test::MatchFixture {
protected:
    // An open 7 × 7 board; `wired` lists cells whose token is a wire.
    void Board7(std::vector<std::pair<int, int>> wired = {}) {
        std::string grid;
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 7; ++c) {
                bool w = std::find(wired.begin(), wired.end(), std::pair{c, r}) != wired.end();
                grid += std::string(c ? " " : "") + (w ? "13" : "10");
            }
            grid += "\n";
        }
        // Level leaves `closed` false, so Place adds no rows and playable rows equal board rows.
        // Shown depends on that, as it reports board coordinates.
        Level("MODE 0\nSIZE 7/7\nLIMIT 0/30\nCOLOR LIMIT 6\nSTARS 100000/200000/300000\n" + grid, 7, 7);
    }
    // A board of filler with the given items: "c r token" triples.
    static std::string With(std::initializer_list<std::tuple<int, int, const char*>> items) {
        // Indexed by row, then column, the reverse of the triples. Cells not named stay `~`, which
        // Place turns into the filler ingredient.
        std::vector<std::vector<std::string>> cells(7, std::vector<std::string>(7, "~"));
        for (auto [c, r, t] : items)
            cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = t;
        std::string s;
        for (auto& row : cells) {
            for (std::size_t c = 0; c < row.size(); ++c)
                s += (c ? " " : "") + row[c];
            s += "\n";
        }
        return s;
    }
    std::vector<std::pair<int, int>> Shown() {
        std::vector<std::pair<int, int>> out;
        // The finder's order is kept because the cases compare it too: pattern 1 lists the moving
        // item first, pattern 13 lists it last.
        for (const Ref<Item>& it : AI::THIS->NextMoveItems())
            out.emplace_back(it->square->col, it->square->row);
        return out;
    }
    // Counts a tip from the moment its trigger is set, whether or not the animation has entered
    // the Tip state yet.
    static bool Tipping(Item* it) {
        return it && it->anim && (it->anim->HasTrigger("tip") || it->anim->currentState() == "Tip");
    }
};

using Cells = std::vector<std::pair<int, int>>;

TEST_F(Hints, ChoiceOfTheFinder) {
    struct Case {
        const char* name;
        std::string board;
        Cells wired;
        Cells shown; // empty: no move
    };
    // In pattern 1 the 2 at (5, 5) moves up to (5, 4) and joins those at (3, 4) and (4, 4). A wire
    // on (5, 5) therefore leaves no move, while one on (4, 4) changes nothing, as that item only
    // waits. Colour 1 in the lower right beats colour 2 in the upper left, so colour counts before
    // position.
    const Case cases[] = {
        {"pattern 1",
         With({{3, 4, "2"}, {4, 4, "2"}, {5, 5, "2"}, {5, 4, "3"}}),
         {},
         {{5, 5}, {4, 4}, {3, 4}}},
        {"the mover under a wire", With({{3, 4, "2"}, {4, 4, "2"}, {5, 5, "2"}, {5, 4, "3"}}), {{5, 5}}, {}},
        {"a waiting item under a wire",
         With({{3, 4, "2"}, {4, 4, "2"}, {5, 5, "2"}, {5, 4, "3"}}),
         {{4, 4}},
         {{5, 5}, {4, 4}, {3, 4}}},
        {"pattern 13: below, above, then the side that moves",
         With({{3, 2, "1"}, {3, 4, "1"}, {2, 3, "1"}, {3, 3, "4"}}),
         {},
         {{3, 4}, {3, 2}, {2, 3}}},
        {"pattern 12 with the mover in the last row",
         With({{2, 3, "0"}, {2, 4, "0"}, {2, 6, "0"}, {2, 5, "3"}}),
         {},
         {{2, 6}, {2, 4}, {2, 3}}},
        // No line can be made, but a colour bomb fires with any neighbour but an ingredient: the
        // bomb and its partner are shown, and nothing is reshuffled away.
        {"a colour bomb beside another",
         With({{1, 3, "B"}, {2, 3, "B"}, {4, 3, "B"}, {3, 3, "0"}}),
         {},
         {{1, 3}, {2, 3}}},
        {"a colour bomb beside a plain item", With({{4, 3, "B"}, {4, 4, "0"}}), {}, {{4, 3}, {4, 4}}},
        {"a colour bomb among ingredients only", With({{4, 3, "B"}}), {}, {}},
        {"a wired colour bomb beside a free item",
         With({{4, 3, "B"}, {5, 3, "2"}}),
         {{4, 3}},
         {{4, 3}, {5, 3}}},
        {"a wired colour bomb beside a wired item", With({{4, 3, "B"}, {5, 3, "2"}}), {{4, 3}, {5, 3}}, {}},
        {"the lowest colour first",
         With({{0, 1, "2"}, {1, 1, "2"}, {2, 2, "2"}, {4, 5, "1"}, {5, 5, "1"}, {6, 6, "1"}}),
         {},
         {{6, 6}, {5, 5}, {4, 5}}},
        {"then the leftmost column",
         With({{1, 1, "2"}, {2, 1, "2"}, {3, 2, "2"}, {4, 5, "2"}, {5, 5, "2"}, {6, 6, "2"}}),
         {},
         {{3, 2}, {2, 1}, {1, 1}}},
        {"then the topmost row",
         With({{1, 1, "2"}, {2, 1, "2"}, {3, 2, "2"}, {1, 4, "2"}, {2, 4, "2"}, {3, 5, "2"}}),
         {},
         {{3, 2}, {2, 1}, {1, 1}}},
        {"then the lowest pattern",
         With({{1, 3, "2"}, {2, 3, "2"}, {4, 3, "2"}, {5, 3, "2"}, {3, 4, "2"}}),
         {},
         {{3, 4}, {2, 3}, {1, 3}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Make(1);
        Board7(k.wired);
        Place(k.board);
        // Shown reads the list that this call leaves behind, so the search has to come first.
        const bool found = AI::THIS->FindMove();
        EXPECT_EQ(found, !k.shown.empty());
        EXPECT_EQ(Shown(), k.shown);
    }
}

TEST_F(Hints, TipShowsTwoSecondsAfterTheBoardRestsAndAgainEveryTwo) {
    Closed(7, 7); // nothing refills, so the hinted move is the only one left after the cascade
    // Swapping (2, 5) with (2, 6) lines up three 0s in the bottom row. Only columns 0 to 2 fall,
    // so the 2s in columns 3 to 5 keep their cells and the hinted move survives.
    Place(With({{3, 4, "2"}, {4, 4, "2"}, {5, 5, "2"}, {5, 4, "3"}, {0, 6, "0"}, {1, 6, "0"}, {2, 5, "0"}}));
    // A move first: the board comes to rest at the end of its cascade.
    Swap(2, 5, 2, 6);
    Run("settle");
    Item* mover = At(5, 5);
    std::vector<double> tips;
    // A tip can last many frames, so only the change from not tipping to tipping is recorded.
    bool was = false;
    const double rest = engine->time().time;
    ASSERT_TRUE(RunUntil([&] {
        bool now = Tipping(mover);
        if (now && !was) tips.push_back(engine->time().time - rest);
        was = now;
        return tips.size() == 3;
    }));
    EXPECT_NEAR(tips[0], 2.0, 0.1);
    EXPECT_NEAR(tips[1] - tips[0], 2.0, 0.1);
    EXPECT_NEAR(tips[2] - tips[1], 2.0, 0.1);
    EXPECT_EQ(lm().gameStatus(), GameState::Playing);
}

TEST_F(Hints, NoTipWhileTheInputIsLocked) {
    Board7();
    Place(With({{3, 4, "2"}, {4, 4, "2"}, {5, 5, "2"}, {5, 4, "3"}}));
    lm().DragBlocked(true);
    Item* mover = At(5, 5);
    // Five seconds is well over the two after which a tip shows on a free board, so the time-out
    // is the wanted result.
    EXPECT_FALSE(RunUntil([&] { return Tipping(mover); }, 5));
    EXPECT_EQ(lm().gameStatus(), GameState::Playing) << "and no reshuffle either";
}

TEST_F(Hints, BoardWithoutAMoveIsReshuffled) {
    Closed(5, 5, "LIMIT 0/30", 5);
    // Colour (c + 2r) mod 5 never puts two neighbours of one cell in one colour: no move.
    Place("~ 1 2 3 4\n2 3H 4 0 1\n4 0 1 2V 3\n1 2 3P 4 0\n3 4 0 1 ~\n");
    ASSERT_FALSE(AI::THIS->FindMove());
    std::map<std::pair<int, int>, Ref<Item>> ingredients;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (Item* it = At(c, r); it && it->currentType == ItemsTypes::INGREDIENT)
                ingredients[{c, r}] = it;
    auto old = Track();
    // Discards the sounds so far, so that noMatch below belongs to the reshuffle.
    Sounds();
    ASSERT_TRUE(RunUntil([&] { return lm().gameStatus() == GameState::RegenLevel; }, 2));
    EXPECT_TRUE(Has(Sounds(), "noMatch"));
    Object* banner = lm().Level->Find("Canvas")->Find("NoMoreMatches");
    EXPECT_TRUE(banner->activeSelf());
    const double start = engine->time().time;
    ASSERT_TRUE(RunUntil([&] { return lm().gameStatus() == GameState::Playing; }, 3));
    EXPECT_NEAR(engine->time().time - start, 1.5, 0.1);
    EXPECT_FALSE(lm().DragBlocked());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Item* it = At(c, r);
            ASSERT_NE(it, nullptr) << c << "," << r;
            auto kept = ingredients.find({c, r});
            if (kept != ingredients.end()) {
                EXPECT_EQ(it, kept->second.get()) << "ingredients keep their squares";
            } else {
                EXPECT_EQ(it->currentType, ItemsTypes::NONE);
                // The item has to be a different object from the one tracked in this cell, so
                // recolouring the old items would not pass.
                EXPECT_TRUE(it->square->item == it && it != old[std::make_pair(c, r)].get()) << "a new item";
            }
        }
    EXPECT_TRUE(lm().GetMatches(FindSeparating::NONE, 3).empty());
    Run("frames 40");
    EXPECT_FALSE(banner->activeSelf()) << "the banner hides itself";
    for (auto& [cell, it] : old) {
        if (!ingredients.count(cell)) {
            EXPECT_FALSE(it) << "the old items have faded out";
        }
    }
}

TEST_F(Hints, ABoardWhoseOnlyMoveIsAColourBombKeepsItsBomb) {
    Closed(5, 5, "LIMIT 0/30", 5);
    // The colours of the reshuffle test again, with a bomb at (3, 2) in place of colour 2, so no
    // swap of plain items makes a line.
    Place("~ 1 2 3 4\n2 3 4 0 1\n4 0 1 B 3\n1 2 3 4 0\n3 4 0 1 ~\n");
    Ref<Item> bomb = At(3, 2);
    // A reshuffle is seen within 2 seconds in the test above, so 4 would be enough for one to
    // start here.
    EXPECT_FALSE(RunUntil([&] { return lm().gameStatus() != GameState::Playing; }, 4)) << "no reshuffle";
    EXPECT_TRUE(bomb && At(3, 2) == bomb.get());
    Swap(3, 2, 3, 1);
    Settle();
    EXPECT_FALSE(bomb) << "the bomb was played";
    EXPECT_EQ(lm().moveID, 1);
}

TEST_F(Hints, NoReshuffleOutsidePlay) {
    Closed(5, 5);
    Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n");
    // The board is all filler and NoMatches is called by hand, so it is the status that has to
    // hold the reshuffle back.
    lm().gameStatus(GameState::WaitAfterClose);
    lm().NoMatches();
    Run("frames 120");
    EXPECT_EQ(lm().gameStatus(), GameState::WaitAfterClose);
    EXPECT_FALSE(lm().Level->Find("Canvas")->Find("NoMoreMatches")->activeSelf());
}

} // namespace
} // namespace mb

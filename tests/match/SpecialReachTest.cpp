// What a special destroys, from the rule function, against the game firing the same special on
// the same board: the pieces removed, and the solid and thriving blocks a stripe strikes. The
// boards are closed and filled with ingredients, which nothing fires over, and nothing falls (no
// cascade follows a special fired by hand), so only the effect itself removes pieces.
#include "match/MatchFixture.h"

#include "flow/GameBoard.h"
#include "match/SpecialReach.h"

namespace mb {
namespace {

class SpecialReachTest : public test::MatchFixture {};

TEST_F(SpecialReachTest, ReachesWhatTheGameDestroys) {
    struct Case {
        const char* name;
        const char* grid; // five playable rows of level tokens
        const char* board;
        int col, row; // the special fired, in the playable area
    };
    const std::string plain = Repeat(Row(5, "10"), 5);
    const Case cases[] = {
        {"row", "", "~ 0 ~ 1 ~\n2 ~ 3 ~ 4\n0 1 2H 3 B\n~ 4 ~ 0 ~\n1 ~ I2 ~ 2\n", 2, 2},
        {"column", "", "~ 0 ~ 1 ~\n2 ~ 3 ~ 4\n0 1 2V 3 4\n~ 4 B 0 ~\n1 ~ I2 ~ 2\n", 2, 2},
        {"package", "", "~ 0 ~ 1 ~\n2 3 B 1 4\n0 1 2P 3 4\n~ 4 ~ 0 ~\n1 ~ 3 ~ 2\n", 2, 2},
        {"package at a corner", "", "0P 1 ~ 1 ~\n2 3 ~ 1 4\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n", 0, 0},
        {"colour bomb", "", "~ 0 ~ 1 ~\n2 ~ 3 ~ 4\n0 1 B 3 0\n~ 4 ~ 0 ~\n~ ~ 0H ~ ~\n", 2, 2},
        {"row over blocks",
         "10 10 10 10 10\n10 10 10 10 10\n14 10 17 10 14\n10 10 10 10 10\n10 10 10 10 10\n",
         "~ 0 ~ 1 ~\n2 ~ 3 ~ 4\n. 1 . 0H .\n~ 4 ~ 0 ~\n1 ~ 3 ~ 2\n", 3, 2},
        {"column over blocks",
         "10 10 14 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 17 10 10\n10 10 10 10 10\n",
         "~ 0 . 1 ~\n2 ~ 3 ~ 4\n~ ~ 1V ~ ~\n~ 4 . 0 ~\n1 ~ 3 ~ 2\n", 2, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Make(1);
        ClosedGrid(5, *k.grid ? k.grid : plain);
        Settle();
        Place(k.board);
        Item* special = At(k.col, k.row);
        ASSERT_TRUE(special);
        const ItemsTypes kind = special->currentType;
        const std::int32_t colour = 0; // the colour bomb's cases take colour 0
        // The rule's answer on the board as the special leaves it.
        board::Board b = ReadBoard(lm());
        b.at(k.col, k.row + Top()).hasPiece = kind == ItemsTypes::BOMB;
        const match::Reach reach = match::SpecialReach(b, {k.col, k.row + Top()}, kind, colour);
        std::vector<SquareTypes> before;
        for (board::At a : reach.obstacles)
            before.push_back(lm().GetSquare(a.col, a.row)->type);

        const auto tracked = Track();
        if (kind == ItemsTypes::BOMB)
            special->DestroyColor(colour);
        else
            special->DestroyItem(true);
        Run("frames 90");

        std::string want;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const bool self = c == k.col && r == k.row && kind != ItemsTypes::BOMB;
                const bool reached = std::find(reach.pieces.begin(), reach.pieces.end(),
                                               board::At{c, r + Top()}) != reach.pieces.end();
                want += (c ? " " : "") + std::string(self || reached ? "x" : ".");
            }
            want += "\n";
        }
        EXPECT_EQ(Gone(tracked), want);
        for (std::size_t i = 0; i < reach.obstacles.size(); ++i) {
            const board::At a = reach.obstacles[i];
            EXPECT_NE(lm().GetSquare(a.col, a.row)->type, before[i])
                << "not struck at " << a.col << "," << a.row;
        }
        if (std::string(k.name).find("blocks") != std::string::npos) {
            EXPECT_FALSE(reach.obstacles.empty());
        }
    }
}

} // namespace
} // namespace mb

// The last move of a level may still be cascading when the pre-win sequence starts its own
// cascade (the goal is met when a counted piece lands, mid-cascade). Two cascades at once must
// leave a sound board; the bot's games end this way now and then.
#include "support/GameFixture.h"

#include "flow/Item.h"
#include "flow/Square.h"

namespace mb::test {
namespace {

class TwoCascades : public GameFixture {};

TEST_F(TwoCascades, RunSideBySideToAStillBoard) {
    // A closed board: indestructible rows above and below, so nothing refills.
    WriteLevel(1, "MODE 0\nSIZE 5/3\nLIMIT 0/30\nCOLOR LIMIT 3\nSTARS 100000/200000/300000\n"
                  "16 16 16 16 16\n10 10 10 10 10\n16 16 16 16 16\n");
    PlayLevel(1);
    Run("settle\nboard\n. . . . .\n0 0 0V 1 2\n. . . . .\nend\n");
    // The striped member makes the first cascade wait in the middle of its groups.
    lm().FindMatches();
    lm().FindMatches();
    Run("wait 3\nsettle");
    EXPECT_EQ(lm().gameStatus(), GameState::Playing);
    EXPECT_GE(LevelManager::Score, 30) << "the line was destroyed once";
    for (int c = 0; c < 5; ++c) {
        Square* s = lm().GetSquare(c, 1);
        ASSERT_TRUE(s);
        if (Item* it = s->item.get()) {
            EXPECT_EQ(it->square.get(), s) << "column " << c;
            EXPECT_FALSE(it->destroying) << "column " << c;
        }
    }
    EXPECT_FALSE(lm().DragBlocked());
}

} // namespace
} // namespace mb::test

// The driver's board placement, its settle and the match members of its dump.
#include "match/MatchFixture.h"

namespace mb {
namespace {

// Runs scripts through the driver and checks the refusal text, the items left in the cells and the
// dump. Rows in a script count from 0 and take in one extra row above the placed ones, while At
// counts placed rows only. Swaps leave the board moving until a settle, so the order of swap,
// settle and dump decides what each check sees.
class DriverBoard : public test::MatchFixture {};

TEST_F(DriverBoard, MalformedBoardsAreRefusedWithTheirReason) {
    // Two rows are given but four are expected, one extra above and one below. The 14 therefore
    // lies at column 1, row 1, where the last case puts a 2.
    ClosedGrid(3, "10 14 10\n10 10 10\n");
    struct Case {
        const char* lines;
        const char* reason;
    };
    for (Case k : {Case{". . .\n0 . 1\n. . .\n", "expected 4 rows"},
                   Case{". . .\n0 . 1\n0 1\n. . .\n", "row 2 has 2 tokens"},
                   Case{". . .\n0 . 1\n0 1 6\n. . .\n", "unknown token 6"},
                   Case{". . .\n0 . 1\n0 1 0X\n. . .\n", "unknown token 0X"},
                   Case{". . .\n0 . 1\n0 1 I3\n. . .\n", "unknown token I3"},
                   Case{". . .\n0 2 1\n0 1 2\n. . .\n", "cell 1 1 cannot hold an item"}}) {
        auto err = TryRun(std::string("board\n") + k.lines + "end");
        ASSERT_TRUE(err) << k.lines;
        EXPECT_NE(err->find(k.reason), std::string::npos) << *err;
    }
    // The placement of a board that is not still is refused too.
    Run("board\n. . .\n0 . 2\n1 0 0\n. . .\nend");
    // No settle follows, so the items are still moving. The next board is well formed, which
    // leaves the motion as the only ground for refusal.
    Run("press 0 2\nmove 1 2");
    auto busy = TryRun("board\n. . .\n0 . 1\n0 1 2\n. . .\nend");
    ASSERT_TRUE(busy);
    EXPECT_NE(busy->find("not still"), std::string::npos) << *busy;
}

TEST_F(DriverBoard, PlacedItemsRestInTheirCellsAsTheTokensSay) {
    Closed(4, 2);
    // The fragments below follow the token order: `~` gives ingredient 1001, I2 gives 1002, and
    // `.` leaves its cell without an item.
    Place("0 3H 5V 2P\nB ~ I2 .\n");
    std::string dump = Dump();
    for (const char* item : {R"({"type":"EMPTY","layers":0,"item":{"color":0,"kind":"NONE","next":"NONE"}})",
                             R"("item":{"color":3,"kind":"HORIZONTAL_STRIPPED","next":"NONE"})",
                             R"("item":{"color":5,"kind":"VERTICAL_STRIPPED","next":"NONE"})",
                             R"("item":{"color":2,"kind":"PACKAGE","next":"NONE"})",
                             R"("item":{"color":555,"kind":"BOMB","next":"NONE"})",
                             R"("item":{"color":1001,"kind":"INGREDIENT","next":"NONE"})",
                             R"("item":{"color":1002,"kind":"INGREDIENT","next":"NONE"})"})
        EXPECT_NE(dump.find(item), std::string::npos) << item;
    EXPECT_EQ(At(3, 1), nullptr);
    for (Item* it : engine->All<Item>()) {
        EXPECT_FALSE(it->falling);
        EXPECT_LT(Vector3::Distance(it->gameObject().position(), it->square->ItemPosition()), 1e-4f);
        EXPECT_EQ(it->gameObject().Find("5sec"), nullptr);
    }
    EXPECT_EQ(At(1, 0)->sprRenderer->sprite.name, "item3_h");
    EXPECT_EQ(At(2, 1)->sprRenderer->sprite.name, "ingredient2");
}

TEST_F(DriverBoard, DumpCarriesTheMoveTheLockAndTheSoundsOfASwap) {
    Closed(5, 5);
    // Script row 4 is the fourth line here. Swapping its columns 3 and 4 gives ~ ~ 0 1 ~, no line.
    // Swapping rows 4 and 5 in column 2 turns the last line into 0 0 0 ~ 2.
    Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 0 ~ 1\n0 0 1 ~ 2\n");
    // Uses up the sounds made so far, because the check after the refused swap wants wrongMatch to
    // be the whole list.
    Dump();
    Run("swap 3 4 4 4"); // a swap that makes no line
    EXPECT_NE(Dump().find(R"("dragBlocked":true)"), std::string::npos);
    Run("settle");
    std::string refused = Dump();
    EXPECT_NE(refused.find(R"("moveID":0,"dragBlocked":false)"), std::string::npos);
    EXPECT_NE(refused.find(R"("sounds":["wrongMatch"])"), std::string::npos) << refused;
    Run("swap 2 4 2 5\nsettle");
    std::string accepted = Dump();
    EXPECT_NE(accepted.find(R"("moveID":1,"dragBlocked":false)"), std::string::npos);
    EXPECT_NE(accepted.find(R"("destroy[)"), std::string::npos) << accepted;
    EXPECT_EQ(accepted.find("wrongMatch"), std::string::npos);
}

TEST_F(DriverBoard, SettleWaitsThroughAReshuffle) {
    Closed(5, 5, "LIMIT 0/30", 5);
    // No colour occurs twice in a row or column, so no single swap can line up three, and no two
    // specials are neighbours.
    Place("~ 1 2 3 4\n2 3H 4 0 1\n4 0 1 2V 3\n1 2 3P 4 0\n3 4 0 1 ~\n");
    Run("wait 1.1");
    ASSERT_EQ(lm().gameStatus(), GameState::RegenLevel);
    Run("settle");
    EXPECT_EQ(lm().gameStatus(), GameState::Playing);
    EXPECT_FALSE(lm().DragBlocked());
    for (Item* it : engine->All<Item>())
        EXPECT_EQ(it->square->item.get(), it) << "the faded items are gone";
}

} // namespace
} // namespace mb

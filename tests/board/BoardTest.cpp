// The level spine on the real scene: a level file becomes a built board and play begins.
#include "support/GameFixture.h"

#include "flow/Square.h"
#include "platform/Animation.h"
#include "platform/Render.h"

namespace mb {
namespace {

using test::GameFixture;

// A grid token is a base digit followed by an obstacle digit, so the 13 at column 1 of row 1 is a
// plain cell carrying obstacle 3. The rows are read from the top: the first grid line is row 0.
const char* kExample = "MODE 3\nSIZE 5/4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 500/1000/1500\n"
                       "10 10 20 10 10\n10 13 50 14 10\n00 10 10 10 00\n16 10 17 10 16\n";

// Adds nothing to GameFixture; it gives the tests below a suite name of their own.
class Board : public GameFixture {};

TEST_F(Board, LevelFileBecomesBoardAndPlayStartsAboutASecondAfterPrePlay) {
    WriteLevel(3, kExample);
    Run("pref set OpenLevel int 3\npref set OpenLevelTest int 1\nstate WaitForPopup\n");
    // The clock is read between the two state commands, so the difference below covers just the
    // stretch from WaitForPopup to Playing. The tolerance of 2/60 is about 0.033 seconds.
    double built = engine->time().time;
    Run("state Playing");
    EXPECT_NEAR(engine->time().time - built, 1.0, 2.0 / 60);
    struct Expect {
        int col, row;
        SquareTypes type;
        std::size_t layers;
    };
    // An obstacle decides the type of its cell: 13 becomes WIREBLOCK and 14 SOLIDBLOCK, although
    // both have the plain base 1. The 50 has the same type as the 20 and differs in its layer
    // count, 2 against 1. The first entry spells out Expect because the list takes its element
    // type from it; the others can then be bare braces.
    for (Expect e : {Expect{0, 0, SquareTypes::EMPTY, 0},
                     {2, 0, SquareTypes::BLOCK, 1},
                     {1, 1, SquareTypes::WIREBLOCK, 1},
                     {2, 1, SquareTypes::BLOCK, 2},
                     {3, 1, SquareTypes::SOLIDBLOCK, 1},
                     {0, 2, SquareTypes::NONE, 0},
                     {0, 3, SquareTypes::UNDESTROYABLE, 1},
                     {2, 3, SquareTypes::THRIVING, 1}}) {
        Square* s = lm().GetSquare(e.col, e.row);
        // Ends the test here on a null cell, since the next lines read through the pointer.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->type, e.type) << e.col << "," << e.row;
        EXPECT_EQ(s->block.size(), e.layers) << e.col << "," << e.row;
    }
    // The goal counts layers, not cells: one from the 20 at 2,0 and two from the 50 at 2,1.
    EXPECT_EQ(lm().TargetBlocks(), 3);
    // The upper layer of the double block shows the double-block picture.
    Square* dbl = lm().GetSquare(2, 1);
    int blockChildren = 0;
    for (Object* c : dbl->gameObject().children())
        blockChildren += c->name == "Block(Clone)";
    EXPECT_EQ(blockChildren, 2);
    EXPECT_EQ(dbl->block[1]->GetComponent<SpriteRenderer>()->sprite, lm().doubleBlock);
}

TEST_F(Board, GridAccessAtEveryEdge) {
    WriteLevel(1, "SIZE 9/9\nCOLOR LIMIT 5\nSTARS 1/2/3\n");
    PlayLevel(1);
    LevelManager& l = lm();
    // With true as the third argument a position off the board is pulled back to the nearest cell:
    // column -1 becomes 0, and row 20 becomes 8 on this board of nine rows. With false the same
    // kind of position gives null.
    EXPECT_EQ(l.GetSquare(-1, 0, true), l.GetSquare(0, 0));
    EXPECT_EQ(l.GetSquare(l.maxCols, 0, false), nullptr);
    EXPECT_EQ(l.GetSquare(-1, 0, false), nullptr);
    EXPECT_EQ(l.GetSquare(3, 20, true), l.GetSquare(3, 8));
    Square* corner = l.GetSquare(0, 0);
    EXPECT_EQ(corner->GetNeighborTop(false), nullptr);
    EXPECT_EQ(corner->GetNeighborLeft(false), nullptr);
    EXPECT_EQ(corner->GetNeighborTop(true), corner);
    EXPECT_EQ(corner->GetNeighborLeft(true), corner);
    auto n = corner->GetAllNeghbors();
    // Neighbours that would lie off the board are left out, not returned as nulls. The order is
    // fixed too: for the top-left corner the cell below comes first, then the one to the right.
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0], l.GetSquare(0, 1));
    EXPECT_EQ(n[1], l.GetSquare(1, 0));
    // The level text has no grid rows, so the board is 9 by 9 plain cells, and 81 items means one
    // for each of them.
    EXPECT_EQ(l.GetItems().size(), 81u);
    EXPECT_EQ(l.GetRow(20).size(), 9u);
}

TEST_F(Board, ChequerFollowsBoardWidth) {
    for (auto [cols, expectFirstDark] : {std::pair{9, false}, std::pair{8, true}}) {
        WriteLevel(1, "SIZE " + std::to_string(cols) + "/3\nCOLOR LIMIT 4\nSTARS 1/2/3\n");
        Make(1);
        PlayLevel(1);
        auto pic = [&](int c, int r) {
            return lm().GetSquare(c, r)->gameObject().GetComponent<SpriteRenderer>()->sprite;
        };
        // The picture of the top-left cell depends on the column count: squareSprite1 on a board 8
        // wide, another one on a board 9 wide. The next two checks hold for both widths: going one
        // step right or down changes the picture.
        EXPECT_EQ(pic(0, 0) == lm().squareSprite1, expectFirstDark) << cols;
        EXPECT_NE(pic(0, 0), pic(1, 0)) << cols;
        EXPECT_NE(pic(0, 0), pic(0, 1)) << cols;
    }
}

// Outline pieces on a cell: (picture, rotation, x, y).
std::vector<std::tuple<std::string, float, float, float>> Outline(Square* s) {
    std::vector<std::tuple<std::string, float, float, float>> out;
    // Pieces are listed in child order, so a test that indexes them also fixes the order in which
    // they were added. Positions are relative to the cell, which lets the expected numbers ignore
    // where the cell stands.
    for (Object* c : s->gameObject().children())
        if (c->name == "outline")
            out.emplace_back(c->GetComponent<SpriteRenderer>()->sprite.name, c->localRotation,
                             c->localPosition.x, c->localPosition.y);
    return out;
}

TEST_F(Board, OutlinePiecesForTheListedShapes) {
    WriteLevel(1, "SIZE 5/5\nCOLOR LIMIT 4\nSTARS 1/2/3\n"
                  "10 10 10 10 10\n10 10 10 10 10\n10 10 00 10 10\n10 10 10 10 10\n00 10 10 10 10\n");
    PlayLevel(1);
    // A full board's corner carries two identical corner pieces; a border cell one straight piece.
    auto corner = Outline(lm().GetSquare(4, 0));
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_EQ(corner[0], corner[1]);
    EXPECT_EQ(std::get<0>(corner[0]), "outline_outer_corner");
    auto edge = Outline(lm().GetSquare(2, 0));
    ASSERT_EQ(edge.size(), 1u);
    // Tuples are compared with plain equality, so rotation and position must match exactly,
    // without a tolerance.
    EXPECT_EQ(edge[0], std::make_tuple(std::string("outline_straight"), 270.0f, 0.0f, 0.425f));
    // A single hole in the middle: four inner corners, no straight pieces.
    auto hole = Outline(lm().GetSquare(2, 2));
    ASSERT_EQ(hole.size(), 4u);
    for (auto& p : hole)
        EXPECT_EQ(std::get<0>(p), "outline_inner_corner");
    // This cell meets the hole at 2,2 diagonally, yet the corner pieces are children of the hole,
    // so the filled cell itself stays bare.
    EXPECT_TRUE(Outline(lm().GetSquare(1, 1)).empty())
        << "inner filled cells next to no hole corner get nothing";
}

TEST_F(Board, HoleBetweenFilledCellsAboveAndBelowGetsTwoStraightPieces) {
    // The plain rows below give the board a move, so that it is played.
    WriteLevel(
        1,
        "SIZE 3/6\nCOLOR LIMIT 4\nSTARS 1/2/3\n00 10 00\n00 00 00\n00 10 00\n10 10 10\n10 10 10\n10 10 10\n");
    PlayLevel(1);
    // The cell at 1,1 is a hole with filled cells above (1,0) and below (1,2) and holes on both
    // sides. Its two pieces mirror each other at plus and minus 0.395.
    auto pieces = Outline(lm().GetSquare(1, 1));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], std::make_tuple(std::string("outline_straight"), 90.0f, 0.0f, 0.395f));
    EXPECT_EQ(pieces[1], std::make_tuple(std::string("outline_straight"), 90.0f, 0.0f, -0.395f));
}

TEST_F(Board, IngredientLevelsSlideInHigherAndShowArrows) {
    WriteLevel(
        1, "MODE 2\nSIZE 4/4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 1/2/3\nCOLLECT COUNT 1\nCOLLECT ITEMS 1\n");
    PlayLevel(1);
    // For this 4 by 4 board that is 1.4545 + 0.3, about 1.7545.
    EXPECT_NEAR(lm().GameField->localPosition.y, 4 / 2.75f + 0.3f, 1e-5);
    // Row 3 is the bottom row of the board, and one arrow is expected in each of its four columns.
    int arrows = 0;
    for (int c = 0; c < 4; ++c)
        for (Object* ch : lm().GetSquare(c, 3)->gameObject().children())
            arrows += ch->name == "arrow_ingredients(Clone)";
    EXPECT_EQ(arrows, 4);
}

TEST_F(Board, BrokenLevelFilesAreLoggedAndNeverBuildABrokenBoard) {
    struct Case {
        const char* text; // nullptr: no file at all
        const char* logPart;
        bool playable;
    };
    // The faults in turn: no file, a grid row ahead of SIZE, a token of one character, and five
    // tokens for the four cells of a 2 by 2 board. After each of them the game has to remain on
    // the map.
    for (Case c : {Case{nullptr, "was not found", false}, Case{"10 10\nSIZE 2/2\n", "line 1", false},
                   // A load that stopped part-way is not played as what was read before the fault.
                   Case{"SIZE 2/2\nCOLOR LIMIT 3\nSTARS 1/2/3\n1 10\n", "line 4", false},
                   Case{"SIZE 2/2\nCOLOR LIMIT 3\nSTARS 1/2/3\n10 10 10 10 10\n", "line 4", false},
                   Case{"SIZE 3/3\nCOLOR LIMIT 3\nSTARS 1/2/3\n10 10 10\n10 10 10\n10 10 10\n", "", true}}) {
        // Clears the file of the case before, so that the case without a file really finds none.
        std::filesystem::remove(levelsDir / "5");
        if (c.text) WriteLevel(5, c.text);
        Make(1);
        Run("pref set OpenLevel int 5\npref set OpenLevelTest int 1\nframes 200");
        std::string dump = Dump();
        EXPECT_NE(dump.find(c.logPart), std::string::npos) << dump;
        if (c.playable)
            EXPECT_EQ(lm().gameStatus(), GameState::Playing) << (c.text ? c.text : "");
        else
            EXPECT_EQ(lm().gameStatus(), GameState::Map) << (c.text ? c.text : "");
    }
}

TEST_F(Board, ExplosionPoolHandsOutTwentyThenNothing) {
    Run("frames 1");
    int got = 0;
    // The 21st call finds the pool empty and gets null, so code that asks for an effect has to
    // cope with receiving none.
    for (int i = 0; i < 21; ++i)
        got += lm().GetExplFromPool() != nullptr;
    EXPECT_EQ(got, 20);
    Run("frames 61");
    EXPECT_NE(lm().GetExplFromPool(), nullptr) << "effects come back after a second";
}

} // namespace
} // namespace mb

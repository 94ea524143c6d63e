// Hits on obstacles: what breaks, in which order, what it scores, and how thriving blocks grow.
#include "support/GameFixture.h"

#include "flow/Square.h"
#include "platform/Physics2D.h"
#include "platform/Render.h"

namespace mb {
namespace {

class Obstacles : public test::GameFixture {
protected:
    // A 5 × 3 board: row 0 solid / double block / wire over block / solid over block / thriving;
    // row 1 plain cells and an indestructible block; row 2 plain.
    void SetUp() override {
        GameFixture::SetUp();
        WriteLevel(1, "MODE 3\nSIZE 5/3\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n"
                      "14 50 23 24 17\n10 10 16 10 10\n10 10 10 10 10\n");
        PlayLevel(1);
    }
    Square& At(int c, int r) { return *lm().GetSquare(c, r); }
};

TEST_F(Obstacles, DoubleBlockNeedsTwoHitsEachScoringAndCountingDown) {
    ASSERT_EQ(lm().TargetBlocks(), 4);
    Square& dbl = At(1, 0);
    int before = LevelManager::Score;
    dbl.DestroyBlock();
    EXPECT_EQ(dbl.type, SquareTypes::BLOCK);
    EXPECT_EQ(dbl.block.size(), 1u);
    EXPECT_EQ(lm().TargetBlocks(), 3);
    dbl.DestroyBlock();
    EXPECT_EQ(dbl.type, SquareTypes::EMPTY);
    EXPECT_EQ(lm().TargetBlocks(), 2);
    // Hitting the double block spread to the solid block at its left, which broke once (100).
    EXPECT_EQ(At(0, 0).type, SquareTypes::EMPTY);
    EXPECT_EQ(LevelManager::Score - before, 100 + 100 + 100);
}

TEST_F(Obstacles, WireAndSolidOverBlockLeaveTheBlockLayer) {
    int blocks = lm().TargetBlocks();
    At(2, 0).DestroyBlock(); // wire over block: the wire goes, the block stays
    EXPECT_EQ(At(2, 0).type, SquareTypes::BLOCK);
    EXPECT_EQ(At(2, 0).block.size(), 1u);
    // The hit spread to the solid block on the right, which sat over a block layer too.
    EXPECT_EQ(At(3, 0).type, SquareTypes::BLOCK);
    EXPECT_EQ(At(1, 0).block.size(), 2u) << "block layers are never hit from a neighbour";
    EXPECT_EQ(lm().TargetBlocks(), blocks) << "no block layer broke yet";
    At(3, 0).DestroyBlock();
    EXPECT_EQ(At(3, 0).type, SquareTypes::EMPTY);
    EXPECT_EQ(lm().TargetBlocks(), blocks - 1);
}

TEST_F(Obstacles, SpreadingHitsTouchingSolidAndThrivingBlocksOnceInNeighbourOrder) {
    // (4,1) touches the thriving block above it; the hit spreads up, then treats the cell itself.
    int before = LevelManager::Score;
    At(4, 1).DestroyBlock();
    EXPECT_EQ(At(4, 0).type, SquareTypes::EMPTY);
    EXPECT_TRUE(lm().thrivingBlockDestroyed);
    EXPECT_EQ(LevelManager::Score - before, 100);
    // A second hit from another destroyed neighbour finds nothing left to break.
    At(3, 1).DestroyBlock();
    EXPECT_EQ(LevelManager::Score - before, 100 + 100) << "only the solid over (3,0)'s block broke";
    EXPECT_EQ(At(3, 0).type, SquareTypes::BLOCK);
}

TEST_F(Obstacles, IndestructibleBlockIgnoresHitsAndDoesNotSpread) {
    int before = LevelManager::Score;
    At(2, 1).DestroyBlock();
    EXPECT_EQ(At(2, 1).type, SquareTypes::UNDESTROYABLE);
    EXPECT_EQ(At(2, 0).type, SquareTypes::WIREBLOCK) << "the wire above is never hit from a neighbour";
    EXPECT_EQ(LevelManager::Score, before);
}

TEST_F(Obstacles, BrokenPieceFliesAwayOnABodyAndIsGoneAfterOneAndAHalfSeconds) {
    Ref<Object> piece = At(0, 0).block.back();
    At(0, 0).DestroyBlock();
    ASSERT_TRUE(piece);
    EXPECT_NE(piece->GetComponent<Rigidbody2D>(), nullptr);
    EXPECT_EQ(piece->GetComponent<SpriteRenderer>()->sortingOrder, 4);
    Vector3 start = piece->position();
    Run("frames 30");
    ASSERT_TRUE(piece);
    EXPECT_NE(piece->position().y, start.y);
    Run("frames 62");
    EXPECT_FALSE(piece);
}

TEST_F(Obstacles, ThrivingBlockGrowsIntoOnePlainNeighbourUnlessOneWasBroken) {
    lm().thrivingBlockDestroyed = true;
    lm().GrowThrivingBlocks();
    EXPECT_FALSE(lm().thrivingBlockDestroyed);
    EXPECT_EQ(At(4, 1).type, SquareTypes::EMPTY) << "no growth in a cascade that broke one";
    int grown = 0;
    for (int attempt = 0; attempt < 200 && grown == 0; ++attempt) {
        lm().GrowThrivingBlocks();
        for (int c = 0; c < 5; ++c)
            for (int r = 0; r < 3; ++r)
                grown += At(c, r).type == SquareTypes::THRIVING && !(c == 4 && r == 0);
    }
    ASSERT_EQ(grown, 1) << "one cell per cascade";
    // The only plain neighbour of (4,0) is the cell below it; (3,0) is a solid over a block.
    EXPECT_EQ(At(4, 1).type, SquareTypes::THRIVING);
}

} // namespace
} // namespace mb

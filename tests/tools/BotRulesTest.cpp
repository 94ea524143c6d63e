// The adapter that answers the bot's board with the game's rule functions gives the board
// model's answers: on random boards of every piece and cell kind, the same accepted swaps in the
// same order and the same runs; and a refill not yet seen makes no line.
#include "BoardModel.h"
#include "RulesAdapter.h"

#include "platform/Random.h"

#include <gtest/gtest.h>

namespace mb::bot {
namespace {

std::string Describe(const std::vector<Move>& moves) {
    std::string s;
    for (const Move& m : moves)
        s += std::to_string(m.col) + "," + std::to_string(m.row) + ">" + std::to_string(m.toCol) + "," +
             std::to_string(m.toRow) + " ";
    return s;
}

TEST(BotRules, AnswerAsTheBoardModelDoesOnRandomBoards) {
    // Plain colours most often, so lines are common; then specials, ingredients and empty cells.
    const char* pieces[] = {"0", "1",  "2",  "3",  "0",  "1", "2",  "3",  "0", "1",  "2",
                            "3", "0H", "1V", "2P", "3H", "B", "I1", "I2", ".", "0V", "1P"};
    const char* cells[] = {"10", "10", "10", "10", "10", "10", "20", "50", "13", "23", "00"};
    Random pick(23);
    for (int round = 0; round < 400; ++round) {
        const int cols = pick.Range(3, 9), rows = pick.Range(3, 9);
        std::vector<std::string> items, kinds;
        for (int r = 0; r < rows; ++r) {
            std::string line, cellLine;
            for (int c = 0; c < cols; ++c) {
                std::string cell = cells[pick.Range(0, std::size(cells))];
                std::string piece = pieces[pick.Range(0, std::size(pieces))];
                if (cell == "00") piece = ".";
                line += (c ? " " : "") + piece;
                cellLine += (c ? " " : "") + cell;
            }
            items.push_back(line);
            kinds.push_back(cellLine);
        }
        const std::optional<Board> b = Board::Parse(items, kinds);
        ASSERT_TRUE(b) << round;
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(Describe(rules::AcceptedMoves(*b)), Describe(AcceptedMoves(*b)));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                ASSERT_EQ(rules::RunAt(*b, c, r), RunAt(*b, c, r)) << c << "," << r;
    }
}

TEST(BotRules, UnknownRefillsMakeNoLine) {
    std::optional<Board> b = Board::Parse({"0 1 2", "1 2 0", "2 0 1"});
    ASSERT_TRUE(b);
    for (int c = 0; c < 3; ++c)
        b->at(c, 0).piece = Piece{kUnknownColor, ItemsTypes::NONE};
    EXPECT_EQ(rules::RunAt(*b, 1, 0), 0);
    EXPECT_EQ(RunAt(*b, 1, 0), 0);
    EXPECT_TRUE(rules::AcceptedMoves(*b).empty());
}

} // namespace
} // namespace mb::bot

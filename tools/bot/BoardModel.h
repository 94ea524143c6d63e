// The bot's own copy of a board and its forecast of what a swap would make.
//
// Which swaps the game accepts and the runs it measures are the game's own rule functions; the
// model follows the game's rules for the specials a line earns, what specials and their
// combinations destroy, and how obstacles are hit. The cascade after the first wave is an estimate: pieces
// fall straight down (no diagonal slides) and new pieces from above are unknown, so they match nothing.
#pragma once

#include "board/Board.h"
#include "board/GameEnums.h"
#include "platform/Random.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mb::bot {

// The game's colour codes (board/Board.h: kBombColor, kIngredientColorBase), and one of the
// bot's: a piece of unknown colour stands for a refill not yet seen.
inline constexpr std::int32_t kUnknownColor = -1;

struct Piece {
    std::int32_t color = 0;
    ItemsTypes kind = ItemsTypes::NONE;
    bool operator==(const Piece&) const = default;
};

struct Cell {
    SquareTypes type = SquareTypes::NONE; // the top obstacle, as the game's square has it; NONE: hole
    std::int32_t layers = 0;              // block layers under the item or the obstacle
    std::optional<Piece> piece;
    bool IsHole() const { return type == SquareTypes::NONE; }
    // Solid, indestructible and thriving blocks fill the cell: no item stands or falls there.
    bool TakesItems() const {
        return type != SquareTypes::NONE && type != SquareTypes::SOLIDBLOCK &&
               type != SquareTypes::UNDESTROYABLE && type != SquareTypes::THRIVING;
    }
    bool operator==(const Cell&) const = default;
};

// What the level still asks for, read from the level controller.
struct Goal {
    Target target = Target::SCORE;
    std::array<std::int32_t, 2> wanted{kUnknownColor, kUnknownColor}; // colour code counted per slot
    std::array<std::int32_t, 2> remaining{0, 0};                      // pieces each slot still needs
    std::int32_t blocksLeft = 0;
    LIMIT limitType = LIMIT::MOVES;
    std::int32_t limitLeft = 0;
    // For looking ahead: the colours new items are drawn from, the score so far and the pass mark.
    std::int32_t colours = 0;
    std::int32_t score = 0;
    std::int32_t passMark = 0;
    // Met: every slot and block done (a score level is only won at the end of its limit).
    bool Met() const;
};

class Board {
public:
    Board() = default;
    Board(int cols, int rows);

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    bool Inside(int col, int row) const { return col >= 0 && row >= 0 && col < cols_ && row < rows_; }
    Cell& at(int col, int row) { return cells_[Index(col, row)]; }
    const Cell& at(int col, int row) const { return cells_[Index(col, row)]; }
    // The lowest cell of a column that is not a hole: where ingredients leave. −1 for none.
    int ExitRow(int col) const;
    bool operator==(const Board&) const = default;

    // A board from text, for tests and bug reports: `items` in the driver's board grammar (". 0-5
    // <c>H <c>V <c>P B I1 I2"), one string per row; `cells` optionally in level-file tokens ("10 00
    // 20 50 13 23 14 24 16 17"), plain cells where missing. Empty on malformed text.
    static std::optional<Board> Parse(const std::vector<std::string>& items,
                                      const std::vector<std::string>& cells = {});

private:
    std::size_t Index(int col, int row) const {
        return static_cast<std::size_t>(col) +
               static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_);
    }
    int cols_ = 0;
    int rows_ = 0;
    std::vector<Cell> cells_;
};

// A swap as the player makes it: the item at (col, row) is dragged onto (toCol, toRow).
struct Move {
    int col = 0, row = 0, toCol = 0, toRow = 0;
    bool operator==(const Move&) const = default;
};

// What one wave of destruction makes.
struct Tally {
    int destroyed = 0;       // items removed
    int score = 0;           // points, as the game counts them
    int goalPieces = 0;      // pieces a collect or ingredient goal counts (no more than it needs)
    int layersHit = 0;       // block layers broken
    int obstaclesBroken = 0; // wires, solid and thriving blocks broken
    int thrivingBroken = 0;
    int striped = 0, packages = 0, bombs = 0; // specials made (left behind, or turned by a colour bomb)
    int ingredientRows = 0;                   // rows the ingredients moved down
    void Add(const Tally& t);
};

struct Forecast {
    bool accepted = false;
    std::vector<Tally> waves; // the swap's own wave first, then the falls it sets off
    Tally Total() const;
};

// The bot's board as the game's board value, for the game's rule functions (match/).
board::Board ToRules(const Board& board);
// The same into `into`, keeping the storage it holds.
void ToRules(const Board& board, board::Board& into);

// The game's swap rule and run measure (match/SwapRule.h, match/Runs.h) on the bot's board.
// Whether the game would take the swap: the dragged item can be dragged, the partner can be
// swapped with it, and the exchange makes a line or a combination the game accepts.
bool Accepts(const Board& board, const Move& move);
// Every swap the game accepts, in board order (each pair once per direction the game allows).
std::vector<Move> AcceptedMoves(const Board& board);
// The run the game measures at a cell: the vertical run through it if 3 or longer, else the
// horizontal one if 3 or longer, else 0.
int RunAt(const Board& board, int col, int row);
// What the swap would make, over at most `waves` waves; not accepted: no waves.
Forecast Predict(const Board& board, const Move& move, const Goal& goal, int waves = 3);
// Plays the swap on `board` to its end, each new item drawn from `random` among the goal's
// colours instead of left unknown, for at most `waves` waves; `goal` loses what the waves gave it
// (pieces, layers, one move on a move limit) and gains their points. Not accepted: no waves and
// nothing changed.
Forecast PlaySampled(Board& board, Goal& goal, const Move& move, Random& random, int waves = 12);

} // namespace mb::bot

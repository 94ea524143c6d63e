// The bot's forecast of what a swap would make, on the game's board value with the game's rule
// functions: the swap rule and its measures (match/SwapRule.h), the lines (match/Runs.h), what a
// special reaches (match/SpecialReach.h), the fall and the diagonal slides (match/Fall.h) and the
// cells the refill fills (match/Refill.h). What the bot adds is the bookkeeping: the points, the
// goal pieces, the layers broken and the specials made. The pieces that fall in are not known to a
// player, so the forecast leaves them unknown (they join no line) or, when it plays a line of play
// to its end, draws them from the level's colours with the bot's own generator.
#pragma once

#include "board/Board.h"
#include "board/GameEnums.h"
#include "platform/Random.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mb::bot {

// A goal slot that counts nothing; no piece has this colour.
inline constexpr std::int32_t kNoColour = -1;

// What the level still asks for, read from the level controller.
struct Goal {
    Target target = Target::SCORE;
    std::array<std::int32_t, 2> wanted{kNoColour, kNoColour}; // colour code counted per slot
    std::array<std::int32_t, 2> remaining{0, 0};              // pieces each slot still needs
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

// A piece that stands for a refill not seen yet: a colour code of its own (below every real one),
// so it joins no line, not even with another unknown piece. `n` tells them apart.
board::Piece UnknownPiece(int n);
bool IsUnknown(const board::Piece& piece);

// Whether the game would take the swap (match::JudgeSwap).
bool Accepts(const board::Board& board, const Move& move);
// Every swap the game accepts, in board order (each pair once per direction the game allows).
std::vector<Move> AcceptedMoves(const board::Board& board);
// What the swap would make, over at most `waves` waves; not accepted: no waves.
Forecast Predict(const board::Board& board, const Move& move, const Goal& goal, int waves = 3);
// Plays the swap on `board` to its end, each new item drawn with `random` among the goal's colours
// that its neighbours leave (as the game draws them) instead of left unknown, for at most `waves`
// waves; `goal` loses what the waves gave it (pieces, layers, one move on a move limit) and gains
// their points. Not accepted: no waves and nothing changed.
Forecast PlaySampled(board::Board& board, Goal& goal, const Move& move, Random& random, int waves = 12);

} // namespace mb::bot

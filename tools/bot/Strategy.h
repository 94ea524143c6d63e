// How the bot weighs a swap: points, specials and what the level's goal still needs, with the
// waves after the first counted for less (what falls in from above is unknown). Ties are broken by
// the bot's own seeded generator, so one seed replays one game.
#pragma once

#include "Forecast.h"
#include "platform/Random.h"

#include <optional>
#include <string_view>
#include <vector>

namespace mb::bot {

struct Weights {
    double perPoint = 0.1; // 10 points = 1
    double striped = 9, package = 10, bomb = 18;
    double collectPiece = 15; // a piece a collect goal still needs
    double blockLayer = 25;   // a layer of a blocks goal
    double ingredientRow = 6, ingredientOut = 80;
    double thriving = 5;    // a thriving block broken before it spreads
    double laterWave = 0.6; // each wave after the first counts this much of the one before
    double low = 0.5;       // moves low on the board set more pieces falling
};

// The worth of a forecast for the level's goal; the move is needed for its height on the board.
double Value(const Forecast& forecast, const Goal& goal, const board::Board& board, const Move& move,
             const Weights& weights = {});

struct Choice {
    Move move;
    Forecast forecast;
    double value = 0;
};

// The best accepted swap, skipping those in `refused` (swaps the game turned down on this board);
// among equal values the generator picks one. Empty when no swap is left.
std::optional<Choice> ChooseMove(const board::Board& board, const Goal& goal, Random& random,
                                 const std::vector<Move>& refused = {}, const Weights& weights = {});

// How well the bot plays, weakest first: any swap the game accepts; the swap that makes the most
// points; the swap that best serves the goal (the weights above); and a search a few moves deep
// over sampled refills (Lookahead.h).
enum class Strength { Random, Points, Goal, Lookahead };
inline constexpr Strength kStrengths[] = {Strength::Random, Strength::Points, Strength::Goal,
                                          Strength::Lookahead};
std::string_view ToString(Strength strength);
std::optional<Strength> StrengthFromName(std::string_view name);

// The swap the given strength plays; empty when no swap is left.
std::optional<Move> ChooseFor(Strength strength, const board::Board& board, const Goal& goal, Random& random,
                              const std::vector<Move>& refused = {}, const Weights& weights = {});

} // namespace mb::bot

// The bot at the real game. It reads the board through the level controller, weighs every swap
// the game would accept (Strategy.h) and plays the best one through the driver's input path, as
// a player's finger would: `swap C1 R1 C2 R2`, then it waits as `settle` does. At the continue
// offer it gives up, so every game ends in Win or GameOver, unless it is told to buy.
#pragma once

#include "Forecast.h"
#include "Strategy.h"
#include "flow/GameBoard.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mb {
class Engine;
class Driver;
class LevelManager;
} // namespace mb

namespace mb::bot {

struct BotOptions {
    std::uint64_t seed = 1;        // the game's seed; the bot draws its tie-breaks from it too
    int continues = 0;             // continue offers to buy with the profile's gems
    std::vector<BoostType> boosts; // in-play boosts to take before the first move
    double thinkSeconds = 2.5;     // timed levels: game time from one move to the next, as a player
    double maxSeconds = 600;       // game time after which a game that has not ended is an error
    Strength strength = Strength::Goal;
    Weights weights;
};

enum class Outcome { Won, Lost, Error };

struct GameResult {
    int level = 0;
    std::uint64_t seed = 0;
    Strength strength = Strength::Goal;
    double think = 0; // the pace on a timed level; 0 on a move limit, where it plays no part
    Outcome outcome = Outcome::Error;
    int stars = 0; // 0 when lost
    int score = 0;
    int goalScore = 0; // the score when the goal was met, before the bonus of the moves left; 0 when lost
    LIMIT limitType = LIMIT::MOVES;
    int left = 0;       // moves or seconds left when the level was won; 0 when lost
    int moves = 0;      // swaps the game accepted
    double seconds = 0; // game time from the start of play to the end
    std::string error;  // why the game could not be played to its end
    bool operator==(const GameResult&) const = default;
};

// The board as the level controller has it now: the game's own board value.
using mb::ReadBoard;
// The goal as the level controller has it now.
Goal ReadGoal(const LevelManager& level);

// The boosts the bot knows how to take: those that act at once.
bool BotCanUse(BoostType type);

class Bot {
public:
    Bot(Engine& engine, Driver& driver, BotOptions options);
    // Opens the level straight from the stored settings (no map, no life spent) and plays it out.
    // The driver's scene must not have started yet.
    GameResult Play(int level);

private:
    std::optional<std::string> PlayMove(GameResult& result);
    std::optional<std::string> AnswerContinueOffer();
    void Frame();
    double Now() const;

    Engine& engine_;
    Driver& driver_;
    BotOptions options_;
    Random random_;
    int continuesLeft_ = 0;
    int buyTries_ = 0;
    bool boostsTaken_ = false;
    double lastMove_ = -1e9;
    double lastAnswer_ = -1e9;
    double noMoveSince_ = -1;
    board::Board lastBoard_;
    std::vector<Move> refused_;
};

// One game in an engine of its own: headless, a fresh data folder that is removed afterwards,
// level files from `levels`, the game seeded with `options.seed`.
GameResult PlayOneGame(const std::filesystem::path& levels, int level, const BotOptions& options);

// A result as one CSV line and back; the playtest's workers report in this form.
std::string CsvHeader();
std::string ToCsv(const GameResult& result);
std::optional<GameResult> FromCsv(const std::string& line);
std::string_view ToString(Outcome outcome);
// A timed level's pace as the CSV writes it ("2.5"); empty for 0.
std::string ThinkText(double think);

} // namespace mb::bot

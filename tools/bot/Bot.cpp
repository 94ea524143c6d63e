/*
 * Plays one level by stepping the engine frame by frame and acting on the state it finds after
 * each step. Play owns that loop: while the game is in play it hands over to PlayMove, at the
 * continue offer to AnswerContinueOffer, and both return an error text that ends the game, or
 * nothing to carry on. What they remember between frames, such as refused swaps, continues left
 * and time stamps, lives in the Bot, so one Bot serves one game. PlayOneGame wraps this in a
 * private engine and data folder, and the CSV functions carry the result as text and back.
 */
#include "Bot.h"

#include "app/Driver.h"
#include "app/MakeGame.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Engine.h"
#include "platform/NumberText.h"
#include "profile/InitScript.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <unistd.h>

namespace mb::bot {

namespace {

// Seconds the bot waits for one swap and its cascade to settle before calling the game stuck.
constexpr double kSettleSeconds = 60;
// Seconds it waits for a reshuffle when it finds no swap on a still board.
constexpr double kNoMoveSeconds = 20;
// Game seeds and the bot's tie-break share the number, not the sequence.
constexpr std::uint64_t kTieBreakSalt = 0x9e3779b97f4a7c15ull;

// Column before row for both cells, the order the driver's `swap` command is given them in.
std::string MoveText(const Move& m) {
    return std::to_string(m.col) + " " + std::to_string(m.row) + " " + std::to_string(m.toCol) + " " +
           std::to_string(m.toRow);
}

} // namespace

// A snapshot, read again for each choice. A slot keeps kUnknownColor unless the target is a
// collect or ingredient goal and the slot names something, while `remaining` is copied whatever
// the target is.
Goal ReadGoal(const LevelManager& level) {
    Goal g;
    g.target = level.target;
    for (std::size_t k = 0; k < 2; ++k) {
        g.remaining[k] = level.ingrCountTarget[k];
        // Colour codes start at 0 but the enum keeps a None entry, so the value is shifted down by
        // one: an item with enum value 3 becomes colour 2. Ingredients below are added to their
        // base without that shift.
        if (level.target == Target::COLLECT && level.collectItems[k] != CollectItems::None)
            g.wanted[k] = static_cast<std::int32_t>(level.collectItems[k]) - 1;
        if (level.target == Target::INGREDIENT && level.ingrTarget[k] != Ingredients::None)
            g.wanted[k] = kIngredientColorBase + static_cast<std::int32_t>(level.ingrTarget[k]);
    }
    g.blocksLeft = level.TargetBlocks();
    g.limitType = level.limitType;
    g.limitLeft = level.Limit;
    g.colours = level.colorLimit;
    g.score = LevelManager::Score;
    g.passMark = level.star1;
    return g;
}

// Asked both when the command line is parsed and again in Play, since options can also be built
// directly in code.
bool BotCanUse(BoostType type) {
    return type == BoostType::ExtraMoves || type == BoostType::ExtraTime;
}

// `options` is moved from first, so the later initialisers read `options_`. This relies on
// `options_` being declared before `random_` and `continuesLeft_` in the class.
Bot::Bot(Engine& engine, Driver& driver, BotOptions options)
    : engine_(engine), driver_(driver), options_(std::move(options)), random_(options_.seed ^ kTieBreakSalt),
      continuesLeft_(options_.continues) {}

void Bot::Frame() {
    engine_.RunFrame();
}

// Move pacing, offer answers and the reported play time use this clock; the deadlines use
// `unscaledTime`. Both sides of a subtraction must come from the same one.
double Bot::Now() const {
    return engine_.time().time;
}

GameResult Bot::Play(int level) {
    GameResult result;
    result.level = level;
    result.seed = options_.seed;
    result.strength = options_.strength;
    // Marks the shared result as an error and returns a copy, so a failure at any point still
    // carries the level, seed and moves counted so far.
    auto fail = [&](std::string why) {
        result.outcome = Outcome::Error;
        result.error = std::move(why);
        return result;
    };
    for (BoostType b : options_.boosts)
        if (!BotCanUse(b)) return fail("the bot cannot use the boost " + std::string(mb::ToString(b)));
    // Both settings must be stored before the first `frames 1` below, because that call starts the
    // scene that opens the level.
    for (const std::string& line :
         {"pref set OpenLevel int " + std::to_string(level), std::string("pref set OpenLevelTest int 1")})
        if (auto err = driver_.Execute(line)) return fail(*err);

    const double start = engine_.time().unscaledTime;
    double playStart = -1;
    bool winNoted = false;
    GameState lastState = GameState::Map;
    for (;;) {
        // Checked once per pass, so a swap still settling inside PlayMove can run past the limit
        // before this notices.
        if (engine_.time().unscaledTime - start > options_.maxSeconds)
            return fail("the level did not end within " +
                        std::to_string(static_cast<int>(options_.maxSeconds)) + " s of game time");
        if (engine_.app().quitRequested()) return fail("the game quit");
        if (auto err = driver_.Execute("frames 1")) return fail(*err); // starts the scene on the first call
        LevelManager* lm = LevelManager::THIS;
        if (!lm) continue;
        if (lm->boardFailed) return fail("the level's board could not be built");
        const GameState state = lm->gameStatus();
        if (state == GameState::Playing && playStart < 0) playStart = Now();
        // Play resuming straight after the failed state is the only proof that a purchase went
        // through. The count of tries starts afresh for the next offer.
        if (state == GameState::Playing && lastState == GameState::PreFailed) {
            --continuesLeft_; // a continue was bought
            buyTries_ = 0;
        }
        lastState = state;
        switch (state) {
        case GameState::Playing:
            if (auto err = PlayMove(result)) return fail(*err);
            break;
        // Noted on the first frame seen in this state only, because the limit and the score can
        // still change while the state lasts.
        case GameState::PreWinAnimations:
            if (!winNoted) {
                result.left = std::max(0, lm->Limit);
                result.goalScore = LevelManager::Score;
                winNoted = true;
            }
            break;
        case GameState::PreFailed:
            if (auto err = AnswerContinueOffer()) return fail(*err);
            break;
        case GameState::Win:
        case GameState::GameOver: {
            const bool won = state == GameState::Win;
            result.outcome = won ? Outcome::Won : Outcome::Lost;
            result.stars = won ? lm->stars : 0;
            result.score = LevelManager::Score;
            result.limitType = lm->limitType;
            result.think = lm->limitType == LIMIT::TIME ? options_.thinkSeconds : 0;
            if (!won) result.left = result.goalScore = 0;
            // `playStart` stays at -1 if play was not seen to begin, and the time is then given as
            // 0.
            result.seconds = playStart < 0 ? 0 : Now() - playStart;
            return result;
        }
        // The map state is normal while the level is still opening; only after play has begun does
        // it mean the level was left.
        case GameState::Map:
            if (playStart >= 0) return fail("the game went back to the map during play");
            break;
        default:
            break;
        }
    }
}

// Makes at most one swap per call. Returning nothing means no error, whether or not a swap was
// made, and Play simply calls again after the next frame.
std::optional<std::string> Bot::PlayMove(GameResult& result) {
    LevelManager& lm = *LevelManager::THIS;
    if (!BoardIsStill(engine_)) return std::nullopt;
    if (!boostsTaken_) {
        // Set before the commands run, so the boosts are taken once per game. The return below
        // lets a frame pass and the board be tested for stillness again before the first swap.
        boostsTaken_ = true;
        // Only boosts in stock: an empty one would open the shop, and the bot buys nothing.
        for (BoostType b : options_.boosts)
            if (InitScript::Instance && InitScript::Instance->BoostStock(b) > 0)
                if (auto err = driver_.Execute("boost " + std::string(mb::ToString(b)))) return err;
        return std::nullopt;
    }
    // The wait counts from the swap, not from the end of its cascade. With 2.5 s, a swap at 10.0
    // whose cascade ends at 11.2 is followed by the next at 12.5 or later. `lastMove_` starts far
    // in the past, so the first move is not held back.
    if (lm.limitType == LIMIT::TIME && Now() - lastMove_ < options_.thinkSeconds) return std::nullopt;

    const board::Board board = ReadBoard(lm);
    // Refusals hold only for the exact board they were made on; any change to it may make the same
    // swap good again.
    if (!(board == lastBoard_)) refused_.clear();
    lastBoard_ = board;
    const std::optional<Move> choice =
        ChooseFor(options_.strength, board, ReadGoal(lm), random_, refused_, options_.weights);
    if (!choice) {
        // The game reshuffles a board without moves; give it time to.
        if (noMoveSince_ < 0) noMoveSince_ = engine_.time().unscaledTime;
        if (engine_.time().unscaledTime - noMoveSince_ > kNoMoveSeconds)
            return "no swap found on a still board for " + std::to_string(static_cast<int>(kNoMoveSeconds)) +
                   " s";
        return std::nullopt;
    }
    noMoveSince_ = -1;
    // The controller's move counter tells afterwards whether the game took the swap, as the driver
    // reports only whether its command failed.
    const std::int32_t moveBefore = lm.moveID;
    if (auto err = driver_.Execute("swap " + MoveText(*choice))) return err;
    lastMove_ = Now();
    // As the driver's `settle`, but a level that has left play (won, or the limit used up) is
    // done with the board: its last cascade may still run under the pre-win sequence.
    const double waitFrom = engine_.time().unscaledTime;
    // The controller is looked up anew on each pass because running a frame may end the level and
    // take it away.
    while (LevelManager::THIS && LevelManager::THIS->gameStatus() == GameState::Playing &&
           !BoardIsStill(engine_)) {
        if (engine_.time().unscaledTime - waitFrom > kSettleSeconds)
            return "the board did not settle within " + std::to_string(static_cast<int>(kSettleSeconds)) +
                   " s after the swap " + MoveText(*choice);
        Frame();
    }
    if (LevelManager::THIS && LevelManager::THIS->moveID != moveBefore) {
        ++result.moves;
        refused_.clear();
    } else {
        // The model and the game disagree on this one; try the next best on the same board.
        refused_.push_back(*choice);
    }
    return std::nullopt;
}

std::optional<std::string> Bot::AnswerContinueOffer() {
    // The offer's buttons answer only once its banner waits for the player: ask twice a second,
    // and take the continue as bought only when play resumes (Play counts it).
    if (Now() - lastAnswer_ < 0.5) return std::nullopt;
    lastAnswer_ = Now();
    const LevelManager& lm = *LevelManager::THIS;
    constexpr int kBuyTries = 10;
    // Tries are capped at ten per offer, half a second apart, so an offer that does not respond to
    // buying is given up after about five seconds instead of holding the game there.
    const bool buy = continuesLeft_ > 0 && InitScript::Gems >= lm.FailedCost && buyTries_ < kBuyTries;
    if (buy) ++buyTries_;
    // A refused button (the popup not showing yet) is simply asked again.
    (void)driver_.Execute(buy ? "ui PreFailed BuyFailed" : "ui PreFailed GiveUp");
    return std::nullopt;
}

namespace {

// A data folder of the game's own for one game, removed with everything in it afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "moonbrook-bot-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, hence the writable string. On
        // failure `path_` stays empty, which the caller must check.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        // The error-code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other is still using
    // it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

GameResult PlayOneGame(const std::filesystem::path& levels, int level, const BotOptions& options) {
    // Declared first so that it is destroyed last: the engine, the driver and the bot are gone
    // before their folder is removed.
    ScratchFolder data;
    if (data.path().empty()) {
        GameResult r;
        r.level = level;
        r.seed = options.seed;
        r.strength = options.strength;
        r.error = "cannot make a data folder under " + std::filesystem::temp_directory_path().string();
        return r;
    }
    std::unique_ptr<Engine> game = MakeGame(HeadlessGame(options.seed, data.path(), levels));
    Engine& engine = *game;
    std::ostringstream driverOut;
    Driver driver(
        engine, [&] { StartGame(engine); }, driverOut);
    driver.seed = options.seed;
    Bot bot(engine, driver, options);
    GameResult result = bot.Play(level);
    engine.NotifyQuit();
    engine.Shutdown();
    return result;
}

// These words are what FromCsv matches, so a change here must be made there too.
std::string_view ToString(Outcome outcome) {
    switch (outcome) {
    case Outcome::Won:
        return "won";
    case Outcome::Lost:
        return "lost";
    case Outcome::Error:
        break;
    }
    return "error";
}

// Thirteen names in the order ToCsv writes them and FromCsv indexes them; the three must change
// together.
std::string CsvHeader() {
    return "level,seed,strength,think,outcome,stars,score,goal_score,limit,left,moves,seconds,error";
}

std::string ThinkText(double think) {
    if (think <= 0) return "";
    char text[32];
    // %g drops trailing zeros: 2.5 gives "2.5" and 3.0 gives "3".
    std::snprintf(text, sizeof text, "%g", think);
    return text;
}

std::string ToCsv(const GameResult& r) {
    // The error text is the only free text: keep it one field on one line.
    std::string error;
    // A text such as `no "x", stop` becomes `no ;x;; stop`. The replacement is one way, so FromCsv
    // returns the altered text.
    for (char c : r.error)
        error += (c == ',' || c == '\n' || c == '\r' || c == '"') ? ';' : c;
    char seconds[32];
    // Two decimals, so 83.456 comes back as 83.46 and a result read back may not compare equal to
    // the one written.
    std::snprintf(seconds, sizeof seconds, "%.2f", r.seconds);
    std::ostringstream out;
    out << r.level << ',' << r.seed << ',' << ToString(r.strength) << ',' << ThinkText(r.think) << ','
        << ToString(r.outcome) << ',' << r.stars << ',' << r.score << ',' << r.goalScore << ','
        << (r.limitType == LIMIT::TIME ? "seconds" : "moves") << ',' << r.left << ',' << r.moves << ','
        << seconds << ',' << error;
    return out.str();
}

namespace {

// Accepts the whole range of the field's own type and leaves `out` untouched on failure.
template <std::integral T> bool ParseField(const std::string& s, T& out) {
    const auto v = ParseWhole<T>(s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (v) out = *v;
    return v.has_value();
}

bool ParseSeconds(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // For an empty string `end` already points at the terminator, so emptiness needs its own test.
    // The finite test turns away "inf" and "nan", which strtod accepts.
    return !s.empty() && *end == '\0' && std::isfinite(out) && out >= 0;
}

} // namespace

std::optional<GameResult> FromCsv(const std::string& line) {
    // level, seed, strength, think, outcome, stars, score, goal_score, limit, left, moves, seconds,
    // error: the error text last, as it is free text.
    constexpr int kFields = 13;
    std::vector<std::string> f;
    std::size_t start = 0;
    // Cuts at the first twelve commas; whatever follows, further commas included, is the error
    // text. Fewer than twelve commas means the line is not a result.
    for (int i = 0; i + 1 < kFields; ++i) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string::npos) return std::nullopt;
        f.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    f.push_back(line.substr(start));
    GameResult r;
    const std::optional<Strength> strength = StrengthFromName(f[2]);
    if (!strength || !ParseField(f[0], r.level) || !ParseField(f[1], r.seed) || !ParseField(f[5], r.stars) ||
        !ParseField(f[6], r.score) || !ParseField(f[7], r.goalScore) || !ParseField(f[9], r.left) ||
        !ParseField(f[10], r.moves) || !ParseSeconds(f[11], r.seconds))
        return std::nullopt;
    r.strength = *strength;
    // An empty field leaves the pace at 0. A written "0" is refused, because ToCsv writes nothing
    // for 0.
    if (!f[3].empty() && (!ParseSeconds(f[3], r.think) || r.think <= 0)) return std::nullopt;
    if (f[4] == "won")
        r.outcome = Outcome::Won;
    else if (f[4] == "lost")
        r.outcome = Outcome::Lost;
    else if (f[4] == "error")
        r.outcome = Outcome::Error;
    else
        return std::nullopt;
    if (f[8] == "seconds")
        r.limitType = LIMIT::TIME;
    else if (f[8] != "moves")
        return std::nullopt;
    r.error = f[12];
    // Lines split at the newline alone keep the carriage return of a CRLF ending, and it would end
    // up in the last field.
    if (!r.error.empty() && r.error.back() == '\r') r.error.pop_back();
    return r;
}

} // namespace mb::bot

/*
 * Plays a text script against the engine and reports the game's state as JSON. ParseScript numbers
 * the lines, Run feeds them to Execute one by one, and an error text returned by Execute stops the
 * run at that line. The first command other than pref or clock starts the scene. Commands here act
 * through the engine's input, clock and settings and run their frames through Frame, which charges
 * the frame budget. Lines after board are collected until end, and a word not handled here is
 * looked up in extraCommands.
 */
#include "app/Driver.h"

#include "ads_audio/MusicBase.h"
#include "ads_audio/SoundBase.h"
#include "flow/AnimationManager.h"
#include "flow/Counter_.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/Render.h"
#include "platform/UI.h"

#include "platform/NumberText.h"
#include "platform/TextParts.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace mb {

namespace {

// What one line may ask for: enough for any test or replay, never hours of frames or a deep stack.
constexpr long kMaxFrames = 216000; // an hour of game at 60 frames a second
// The most that wait, state and settle accept; a longer time is refused, not cut down.
constexpr double kMaxSeconds = 3600;
// Execute calls itself once for each try, so this bounds the recursion.
constexpr int kMaxTryDepth = 8;

// Accepts the whole range of T; out is written only on success.
template <class T> bool ParseNumber(const std::string& s, T& out) {
    auto v = ParseWhole<T>(s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (v) out = *v;
    return v.has_value();
}

// Accepts 0 to kMaxSeconds; out is written only on success.
bool ParseSeconds(const std::string& s, double& out) {
    auto v = ParseReal(s, 0, kMaxSeconds);
    if (v) out = *v;
    return v.has_value();
}

} // namespace

// Returns s as a quoted JSON string. Bytes from 0x80 up pass unchanged, so UTF-8 text stays as it
// is.
std::string JsonText(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string JsonNumber(double v) {
    // JSON has no NaN or infinity; a stored value can hold them, so they are written as strings.
    if (std::isnan(v)) return "\"NaN\"";
    if (std::isinf(v)) return v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    // Whole numbers below 1e15 are written in full: 1234567 stays as it is, where %.6g would give
    // 1.23457e+06. The bound also keeps the cast to long long in range.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return std::to_string(static_cast<long long>(v));
    char buf[32];
    // Six significant digits: 1234.5678 gives 1234.57.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

namespace {

std::string Number(double v) {
    return JsonNumber(v);
}

// Joins the results of f with commas. f must return finished JSON, since nothing is quoted here;
// an empty list gives [].
template <class List, class F> std::string JsonArray(const List& list, F&& f) {
    std::string out = "[";
    bool first = true;
    for (const auto& x : list) {
        if (!first) out += ",";
        first = false;
        out += f(x);
    }
    return out + "]";
}

} // namespace

// Drops blank lines and lines that start with #, even between board and end, but counts them, so
// an error's number matches the line in the script. Leading blanks are cut and trailing ones stay.
std::vector<ScriptLine> ParseScript(const std::string& text) {
    std::vector<ScriptLine> out;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // getline cuts only at the line feed, so a script with Windows line endings leaves a
        // carriage return here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        out.push_back({n, line.substr(first)});
    }
    return out;
}

// Names the first thing found that keeps the board from resting, or returns an empty text when
// there is none. Without a level controller only the items and the flying pieces are looked at.
std::string WhatMoves(Engine& engine) {
    LevelManager* lm = LevelManager::THIS;
    if (lm && lm->DragBlocked()) return "the input lock is set";
    if (lm && lm->ingredientFly) return "an ingredient is flying";
    if (lm && lm->gameStatus() == GameState::RegenLevel) return "the board is being reshuffled";
    // Every item rests in its own square: none is falling, being swapped or dragged, being
    // destroyed, or fading out of a reshuffle.
    for (Item* it : engine.All<Item>()) {
        Square* s = it->square.get();
        std::string where = s ? " at " + std::to_string(s->col) + " " + std::to_string(s->row) : "";
        // The flags are tested before the square, so a falling item is reported as falling even
        // when it belongs to no square; the text then has no cell in it.
        if (it->falling) return "an item" + where + " is falling";
        if (it->destroying) return "an item" + where + " is being destroyed";
        if (it->dragThis) return "an item" + where + " is being dragged";
        if (!s) return "an item belongs to no square";
        if (s->item != it) return "an item" + where + " is not its square's item";
    }
    // Any Rigidbody2D counts as a flying piece, whatever object it sits on.
    if (std::size_t n = engine.CountAll<Rigidbody2D>()) return std::to_string(n) + " pieces are flying";
    return "";
}

// Press and release fall in separate frames, so the game has a frame with the pointer down. These
// frames go straight to the engine and are not charged to a driver's budget.
void TapAt(Engine& engine, Vector2 screen) {
    engine.input().PointerDown(screen);
    engine.RunFrame();
    engine.input().PointerUp(screen);
    engine.RunFrame();
}

// Asks WhatMoves rather than testing for itself, so the settle command and its error message
// cannot disagree.
bool BoardIsStill(Engine& engine) {
    return WhatMoves(engine).empty();
}

Driver::Driver(Engine& engine, std::function<void()> startScene, std::ostream& out)
    : engine_(engine), startScene_(std::move(startScene)), out_(out) {
    // The installers receive the driver from inside its constructor; the engine, the scene start
    // and the output are already set by then.
    InstallBoardCommands(*this, engine);
    InstallProfileCommands(*this, engine);
    InstallMenuCommands(*this, engine);
    InstallMapCommands(*this, engine);
    InstallFlowCommands(*this, engine);
    InstallLocateCommands(*this, engine, out);
}

// These words work without a scene, so a script can put settings and the clock in place for the
// scene to start with.
bool Driver::IsPreSceneCommand(const std::string& word) const {
    return word == "pref" || word == "clock";
}

void Driver::EnsureStarted() {
    if (started_) return;
    // Set before the call, so a call that came back here from startScene_ would not start the
    // scene twice.
    started_ = true;
    startScene_();
}

// A budget of 0 refuses the frame, a positive one counts down, and a negative one never runs out.
// False means that no frame ran.
bool Driver::Frame() {
    if (frameBudget == 0) return false;
    if (frameBudget > 0) --frameBudget;
    engine_.RunFrame();
    return true;
}

std::optional<Driver::Failure> Driver::Run(const std::vector<ScriptLine>& lines) {
    for (const ScriptLine& l : lines) {
        // Lines after a quit are skipped without an error.
        if (quit_) break;
        if (auto err = Execute(l.text)) return Failure{l.number, *err};
    }
    // The list can be empty while a board opened in an earlier Run still waits for its end; the
    // line number is then 0.
    if (inBoard_) return Failure{lines.empty() ? 0 : lines.back().number, "board without end"};
    return std::nullopt;
}

// Runs frames until done holds. done is asked first, so a condition that already holds succeeds
// without a frame, even with 0 seconds. A quit, the time limit and the frame budget each end the
// wait with their own error.
std::optional<std::string> Driver::RunUntil(const std::function<bool()>& done, double seconds,
                                            const std::string& what) {
    double end = engine_.time().unscaledTime + seconds;
    while (!done()) {
        if (engine_.app().quitRequested()) return "the game quit while waiting for " + what;
        // The 1e-9 absorbs rounding in the summed frame times, which could otherwise cost one more
        // frame at the limit.
        if (engine_.time().unscaledTime + 1e-9 >= end)
            return "timed out after " + Number(seconds) + " s waiting for " + what;
        if (!Frame()) return "the frame budget was used up waiting for " + what;
    }
    return std::nullopt;
}

// Gives the screen point of a cell's square as the camera sees it at this moment, so it must be
// asked again if the view moves. x and y are written only on success.
std::optional<std::string> Driver::CellToScreen(int col, int row, float& x, float& y) {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return "no level controller";
    Square* s = lm->GetSquare(col, row);
    if (!s) return "cell " + std::to_string(col) + " " + std::to_string(row) + " is outside the board";
    Camera* cam = engine_.mainCamera();
    if (!cam) return "no camera";
    Vector2 p = cam->WorldToScreenPoint(s->gameObject().position());
    x = p.x;
    y = p.y;
    return std::nullopt;
}

// Runs one line and returns an error text, or nothing on success. The order of the first tests
// matters: an open board takes every line, then blank lines and try are dealt with, and only then
// may the scene start.
std::optional<std::string> Driver::Execute(const std::string& line) {
    if (inBoard_) {
        // Inside a board only a line with the single word end is special; even quit is stored as a
        // row.
        if (Words(line) == std::vector<std::string>{"end"}) {
            // Closed before the rows are placed, so after a refused board the driver reads
            // commands again.
            inBoard_ = false;
            auto rows = std::move(boardRows_);
            // A vector that was moved from has no guaranteed content, hence the clear.
            boardRows_.clear();
            return Board(rows);
        }
        boardRows_.push_back(line);
        return std::nullopt;
    }
    std::vector<std::string> w = Words(line);
    if (w.empty()) return std::nullopt;
    const std::string& cmd = w[0];
    if (cmd == "try") {
        // A recorded session replays lines the game refused then; their refusal is part of it.
        if (w.size() < 2) return "try: expected 'try COMMAND'";
        // Counted before anything runs: a refusal of the depth itself is not the inner line's.
        std::size_t depth = 0;
        // For "try try swap 1 1 1 2" depth becomes 2, and w[2] is the real command.
        while (depth < w.size() && w[depth] == "try")
            ++depth;
        if (depth > static_cast<std::size_t>(kMaxTryDepth))
            return "try: nested " + std::to_string(depth) + " deep; at most " + std::to_string(kMaxTryDepth);
        if (depth == w.size()) return "try: expected 'try COMMAND'";
        if (w[depth] == "board") return "try: a board cannot be tried";
        // Cuts off one try only; the call below meets the next. That call also decides about
        // starting the scene, so "try pref ..." still runs before it. Its result is dropped, so an
        // unknown command is passed over as well.
        std::string rest = line.substr(line.find("try") + 3);
        (void)Execute(rest);
        return std::nullopt;
    }
    if (!IsPreSceneCommand(cmd)) EnsureStarted();
    Input& in = engine_.input();

    if (cmd == "pref") {
        SettingsStore& st = engine_.settings();
        if (w.size() >= 5 && w[1] == "set") {
            // The value is the rest of the line, so a string may hold blanks.
            std::size_t pos = line.find(w[3], line.find(w[2]) + w[2].size());
            std::string value = line.substr(pos + w[3].size());
            // "pref set Name string a  b" leaves "a  b" with both inner blanks. At least five
            // words were counted, so there is text to find here.
            value.erase(0, value.find_first_not_of(" \t"));
            if (w[3] == "int") {
                std::int32_t v = 0;
                // Only w[4] is parsed, so a sixth word has to be refused: "5 6" is not an integer.
                if (!ParseNumber(w[4], v) || w.size() != 5) return "pref set: not a 32-bit integer: " + value;
                st.SetInt(w[2], v);
            } else if (w[3] == "float") {
                // nan and inf are let through: a damaged store holds them, and tests make one.
                auto v = ParseStoredFloat(w[4]);
                if (!v || w.size() != 5) return "pref set: not a 32-bit float: " + value;
                st.SetFloat(w[2], *v);
            } else if (w[3] == "string") {
                st.SetString(w[2], value);
            } else {
                return "pref set: the type must be int, float or string";
            }
            if (!st.Flush())
                return "pref set: " + w[2] + " is set in memory but not stored: " + st.LastError();
            return std::nullopt;
        }
        if (w.size() == 3 && w[1] == "del") {
            st.DeleteKey(w[2]);
            if (!st.Flush())
                return "pref del: " + w[2] + " is deleted in memory but not on disk: " + st.LastError();
            return std::nullopt;
        }
        return "pref: expected 'pref set KEY int|float|string VALUE' or 'pref del KEY'";
    }
    if (cmd == "clock") {
        // The cast gives null for a clock that is not a ManualClock, and the command is refused
        // before its arguments are read.
        auto* manual = dynamic_cast<ManualClock*>(&engine_.clock());
        if (!manual) return "clock: this run uses the real clock";
        if (w.size() == 4 && w[1] == "set") {
            // Words has split the date from the time, and Parse gets them joined again by one
            // blank.
            auto t = DateTime::Parse(w[2] + " " + w[3]);
            if (!t) return "clock set: expected MM/dd/yyyy HH:mm:ss";
            manual->Set(*t);
            return std::nullopt;
        }
        if (w.size() == 2 && w[1].size() > 1 && w[1][0] == '+') {
            // The clock's text form ends with year 9999; a step past it would have no text to read.
            const DateTime last = DateTime::Last();
            // room is the time left before the last date: 10 seconds before it, +11 is refused.
            const double room = static_cast<double>(last.ToSeconds() - manual->Now().ToSeconds());
            auto s = ParseReal(w[1].substr(1), 0, room);
            if (!s)
                return "clock +SECONDS: expected " + RangeText(0.0, room) + " (the clock stops at " +
                       last.ToString() + ")";
            manual->Advance(*s);
            return std::nullopt;
        }
        return "clock: expected 'clock set MM/dd/yyyy HH:mm:ss' or 'clock +SECONDS'";
    }
    if (cmd == "frames") {
        long n = 0;
        if (w.size() != 2 || !ParseNumber(w[1], n) || n < 0 || n > kMaxFrames)
            return "frames: expected " + RangeText(0LL, static_cast<long long>(kMaxFrames));
        // A quit ends the command early without an error; a used-up budget is one.
        for (long i = 0; i < n && !engine_.app().quitRequested(); ++i)
            if (!Frame()) return "frames: the frame budget was used up";
        return std::nullopt;
    }
    if (cmd == "wait") {
        double s = 0;
        if (w.size() != 2 || !ParseSeconds(w[1], s))
            return "wait: expected seconds, " + RangeText(0.0, kMaxSeconds);
        double end = engine_.time().unscaledTime + s;
        // Ends on the first frame at or past the asked time: with frames of 1/60 s, "wait 0.05"
        // runs 3. A quit ends it early without an error.
        while (engine_.time().unscaledTime + 1e-9 < end && !engine_.app().quitRequested())
            if (!Frame()) return "wait: the frame budget was used up";
        return std::nullopt;
    }
    if (cmd == "state") {
        double s = 30;
        if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && !ParseSeconds(w[2], s)))
            return "state: expected a state name and optional seconds, " + RangeText(0.0, kMaxSeconds);
        auto target = GameStateFromName(w[1]);
        if (!target) return "state: unknown state " + w[1];
        // THIS is read anew before each frame, so the wait can begin before a level controller
        // exists.
        return RunUntil([&] { return LevelManager::THIS && LevelManager::THIS->gameStatus() == *target; }, s,
                        "state " + w[1]);
    }
    if (cmd == "settle") {
        double s = 30;
        if (w.size() > 2 || (w.size() == 2 && !ParseSeconds(w[1], s)))
            return "settle: expected optional seconds, " + RangeText(0.0, kMaxSeconds);
        // WhatMoves is asked again after the failure, so the message names what was still moving
        // at the end.
        if (auto err = RunUntil([&] { return BoardIsStill(engine_); }, s, "the board to settle"))
            return *err + " (" + WhatMoves(engine_) + ")";
        return std::nullopt;
    }
    // Each of these ends with a frame, so that the game sees the input before the next line. tap
    // runs one more between down and up.
    if (cmd == "press" || cmd == "move" || cmd == "release" || cmd == "tap") {
        int c = 0, r = 0;
        if (w.size() != 3 || !ParseNumber(w[1], c) || !ParseNumber(w[2], r)) return cmd + ": expected C R";
        float x = 0, y = 0;
        if (auto err = CellToScreen(c, r, x, y)) return cmd + ": " + *err;
        if (cmd == "press")
            in.PointerDown({x, y});
        else if (cmd == "move")
            in.PointerMove({x, y});
        else if (cmd == "release")
            in.PointerUp({x, y});
        else {
            in.PointerDown({x, y});
            Frame();
            in.PointerUp({x, y});
        }
        Frame();
        return std::nullopt;
    }
    if (cmd == "swap") {
        int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
        if (w.size() != 5 || !ParseNumber(w[1], c1) || !ParseNumber(w[2], r1) || !ParseNumber(w[3], c2) ||
            !ParseNumber(w[4], r2))
            return "swap: expected C1 R1 C2 R2";
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // Both cells are worked out before the press, so a bad second cell does not leave the
        // pointer held down.
        if (auto err = CellToScreen(c1, r1, x1, y1)) return "swap: " + *err;
        if (auto err = CellToScreen(c2, r2, x2, y2)) return "swap: " + *err;
        in.PointerDown({x1, y1});
        Frame();
        constexpr int kSteps = 4;
        for (int i = 1; i <= kSteps; ++i) {
            // t runs through 0.25, 0.5, 0.75 and 1: from x 100 to 180 the pointer visits 120, 140,
            // 160 and 180, ending exactly on the second cell. With the press and the release the
            // swap asks for 6 frames.
            float t = static_cast<float>(i) / kSteps;
            in.PointerMove({x1 + (x2 - x1) * t, y1 + (y2 - y1) * t});
            Frame();
        }
        in.PointerUp({x2, y2});
        Frame();
        return std::nullopt;
    }
    if (cmd == "key") {
        if (w.size() != 2) return "key: expected a key name";
        auto k = KeyFromName(w[1]);
        // F11 and Return are refused here even when KeyFromName knows them.
        if (!k || *k == Key::F11 || *k == Key::Return) return "key: unknown key " + w[1];
        in.KeyDown(*k);
        Frame();
        in.KeyUp(*k);
        Frame();
        return std::nullopt;
    }
    if (cmd == "pause" || cmd == "resume") {
        if (w.size() != 1) return cmd + ": takes no arguments";
        engine_.SetApplicationPaused(cmd == "pause");
        return std::nullopt;
    }
    if (cmd == "quit") {
        if (w.size() != 1) return "quit: takes no arguments";
        engine_.app().Quit();
        // quit_ stops Run before its next line; the loops that run frames watch the engine's quit
        // request instead.
        quit_ = true;
        return std::nullopt;
    }
    if (cmd == "board") {
        if (w.size() != 1) return "board: takes no arguments";
        inBoard_ = true;
        boardRows_.clear();
        return std::nullopt;
    }
    if (cmd == "screenshot") {
        if (w.size() < 2) return "screenshot: expected a file";
        std::string file = line.substr(line.find(w[1]));
        std::string error;
        if (!engine_.backend().Screenshot(file, error)) return "screenshot: " + error;
        return std::nullopt;
    }
    if (cmd == "dump") {
        if (w.size() != 1) return "dump: takes no arguments";
        out_ << Dump() << '\n';
        out_.flush();
        return std::nullopt;
    }
    // Reached last, so an extra command with the name of a built-in one would never run. It gets
    // both the words and the raw line.
    if (auto it = extraCommands.find(cmd); it != extraCommands.end()) return it->second(w, line);
    return "unknown command: " + cmd;
}

// Until placeBoard is set, every board is refused.
std::optional<std::string> Driver::Board(const std::vector<std::string>& rows) {
    if (!placeBoard) return "board: the board cannot be placed yet";
    return placeBoard(rows);
}

// Lists the popups under CanvasGlobal first, then those under the level's Canvas. Only direct
// children that are switched on and carry an AnimationManager count, and a root that is missing or
// inactive adds none.
std::vector<std::string> Driver::OpenPopups() {
    std::vector<std::string> popups;
    auto visibleChildren = [&](Object* root) {
        if (!root || !root->activeInHierarchy()) return;
        for (Object* c : root->children())
            if (c->activeSelf() && c->GetComponent<AnimationManager>()) popups.push_back(c->name);
    };
    visibleChildren(engine_.FindRoot("CanvasGlobal"));
    if (LevelManager* lm = LevelManager::THIS; lm && lm->Level) visibleChildren(lm->Level->Find("Canvas"));
    return popups;
}

// Builds one JSON object. Without a level controller the state is "None", the level is 0 and the
// members from score to cells are left out; the rest is written in any case.
std::string Driver::Dump() {
    LevelManager* lm = LevelManager::THIS;
    std::string j = "{";
    auto member = [&](const std::string& name, const std::string& value) {
        // Before the first member j holds only the brace, so only later ones get a comma. value
        // must already be JSON.
        if (j.size() > 1) j += ",";
        j += JsonText(name) + ":" + value;
    };
    member("state", JsonText(lm ? std::string(ToString(lm->gameStatus())) : "None"));
    member("level", lm ? Number(lm->currentLevel) : "0");
    // Written straight from the integer: through Number, a seed of 1e15 or more would keep only
    // six significant digits.
    member("seed", std::to_string(seed));
    if (lm) {
        member("score", Number(LevelManager::Score));
        member("stars", Number(lm->stars));
        member("limit", Number(lm->Limit));
        member("limitType", JsonText(std::string(ToString(lm->limitType))));
        member("target", JsonText(std::string(ToString(lm->target))));
        member("targetBlocks", Number(lm->TargetBlocks()));
        member("ingrCountTarget", JsonArray(lm->ingrCountTarget, [](int v) { return Number(v); }));
        member("collectItems", JsonArray(lm->collectItems,
                                         [](CollectItems v) { return JsonText(std::string(ToString(v))); }));
        member("ingrTarget",
               JsonArray(lm->ingrTarget, [](Ingredients v) { return JsonText(std::string(ToString(v))); }));
        member("moveID", Number(lm->moveID));
        member("dragBlocked", lm->DragBlocked() ? "true" : "false");
        member("cols", Number(lm->maxCols));
        member("rows", Number(lm->maxRows));
        std::string cells = "[";
        std::size_t n = static_cast<std::size_t>(lm->maxCols) * static_cast<std::size_t>(lm->maxRows);
        for (std::size_t i = 0; i < n; ++i) {
            if (i) cells += ",";
            // Cells follow the order of squaresArray, column + row x maxCols: with 9 columns,
            // entry 21 is column 3 of row 2. A missing square is written as null, so the entries
            // after it keep their index.
            Square* s = i < lm->squaresArray.size() ? lm->squaresArray[i].get() : nullptr;
            if (!s) {
                cells += "null";
                continue;
            }
            // Counts the filled entries of block; empty ones add nothing.
            int layers = 0;
            for (auto& b : s->block)
                layers += b ? 1 : 0;
            std::string item = "null";
            if (Item* it = s->item.get())
                item = "{\"color\":" + Number(it->color()) +
                       ",\"kind\":" + JsonText(std::string(ToString(it->currentType))) +
                       ",\"next\":" + JsonText(std::string(ToString(it->NextType()))) + "}";
            cells += "{\"type\":" + JsonText(std::string(ToString(s->type))) +
                     ",\"layers\":" + Number(layers) + ",\"item\":" + item + "}";
        }
        member("cells", cells + "]");
    }
    // Visible direct children of the two popup roots, in scene order.
    member("popups", JsonArray(OpenPopups(), JsonText));
    // Head-up labels: visible counters of the level screen outside its popups.
    std::string labels = "{";
    if (lm && lm->Level && lm->Level->activeInHierarchy())
        if (Object* canvas = lm->Level->Find("Canvas"))
            for (Text* t : canvas->GetComponentsInChildren<Text>()) {
                Object& o = t->gameObject();
                if (!t->enabled || !o.GetComponent<Counter_>() || o.GetComponentInParent<AnimationManager>())
                    continue;
                if (labels.size() > 1) labels += ",";
                labels += JsonText(o.name) + ":" + JsonText(t->text);
            }
    member("labels", labels + "}");
    // The text of an extra member goes in unquoted, so each function must return finished JSON.
    for (auto& [name, f] : extraDumpMembers)
        member(name, f(engine_));
    std::string settings = "{";
    for (auto& [key, v] : engine_.settings().Entries()) {
        if (settings.size() > 1) settings += ",";
        settings += JsonText(key) + ":";
        switch (v.kind) {
        case SettingsStore::Kind::Int:
            settings += Number(v.i);
            break;
        case SettingsStore::Kind::Float:
            // Number turns a stored NaN or infinity into a string, so the dump stays valid JSON.
            settings += Number(v.f);
            break;
        case SettingsStore::Kind::String:
            settings += JsonText(v.s);
            break;
        }
    }
    member("settings", settings + "}");
    member("soundVolume", Number(SoundBase::Instance ? SoundBase::Instance->volume() : 0));
    if (MusicBase* m = MusicBase::Instance) {
        bool playing = m->source && m->source->isPlaying();
        member("music", "{\"track\":" + Number(m->currentTrack()) +
                            ",\"playing\":" + (playing ? "true" : "false") +
                            ",\"volume\":" + Number(m->source ? m->source->volume : 0) + "}");
    } else {
        // The same three members as with a player, so a reader needs no special case; track -1 is
        // also what currentTrack gives when no track is set.
        member("music", "{\"track\":-1,\"playing\":false,\"volume\":0}");
    }
    member("adsShown", Number(engine_.ads().interstitialsShown()));
    member("sounds",
           JsonArray(engine_.TakeNewSounds(), [](const PlayedSound& s) { return JsonText(s.name); }));
    member("log", JsonArray(engine_.log().TakeNew(), JsonText));
    return j + "}";
}

} // namespace mb

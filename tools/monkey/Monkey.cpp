#include "Monkey.h"

#include "Forecast.h"
#include "Bot.h"
#include "app/Driver.h"
#include "app/MakeGame.h"
#include "flow/AnimationManager.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#ifdef MOONBROOK_HAVE_SDL
#include "platform/sdl/SdlBackend.h"
#endif
#include "profile/InitScript.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace mb {

std::string CheckBoardInvariants() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return "no level controller";
    for (int r = 0; r < lm->maxRows; ++r)
        for (int c = 0; c < lm->maxCols; ++c) {
            Square* s = lm->GetSquare(c, r);
            if (!s) continue;
            std::string at = " at " + std::to_string(c) + " " + std::to_string(r);
            Item* it = s->item.get();
            if (!it) continue;
            if (it->square.get() != s) return "an item does not belong to the square that holds it" + at;
            if (!s->CanGoInto()) return "an item stands in a cell that cannot hold one" + at;
        }
    // A settled board holds no line: the cascade clears every one before it lets go of the board.
    auto plainColour = [lm](int c, int r) {
        Square* s = lm->GetSquare(c, r);
        Item* it = s ? s->item.get() : nullptr;
        bool lines = it && it->currentType != ItemsTypes::BOMB && it->currentType != ItemsTypes::INGREDIENT;
        return lines ? it->color() : -1;
    };
    for (int r = 0; r < lm->maxRows; ++r)
        for (int c = 0; c < lm->maxCols; ++c)
            for (auto [dc, dr] : {std::pair{1, 0}, {0, 1}}) {
                int colour = plainColour(c, r);
                if (colour >= 0 && plainColour(c + dc, r + dr) == colour &&
                    plainColour(c + 2 * dc, r + 2 * dr) == colour)
                    return "a line of three rests on the settled board at " + std::to_string(c) + " " +
                           std::to_string(r);
            }
    return "";
}

namespace {

// The popups showing: children of a canvas with a popup controller.
std::vector<Object*> ShowingPopups(Engine& e) {
    std::vector<Object*> out;
    auto add = [&](Object* root) {
        if (!root) return;
        for (Object* c : root->children())
            if (c->activeInHierarchy() && c->GetComponent<AnimationManager>()) out.push_back(c);
    };
    add(e.FindRoot("CanvasGlobal"));
    if (LevelManager::THIS && LevelManager::THIS->Level && LevelManager::THIS->Level->activeSelf())
        add(LevelManager::THIS->Level->Find("Canvas"));
    return out;
}

std::string PopupNames(const std::vector<Object*>& popups) {
    std::string names;
    for (const Object* p : popups)
        names += (names.empty() ? "" : ",") + p->name;
    return names;
}

std::string PathOf(const Object& o) {
    std::string path = o.name;
    for (const Object* p = o.parent(); p; p = p->parent())
        path = p->name + "/" + path;
    return path;
}

bool Inside(const Object& o, const Object& ancestor) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// The `click` lines of every button a finger could press now: showing, clickable and not
// covered at its centre; only those inside `within` when it is given.
std::vector<std::string> Clickable(Engine& e, const Object* within = nullptr) {
    std::vector<std::string> out;
    for (Button* b : e.All<Button>()) {
        Object& o = b->gameObject();
        if (!b->interactable || !b->onClick || !o.activeInHierarchy()) continue;
        if (within && !Inside(o, *within)) continue;
        ScreenRect r = UIBounds(o);
        Object* hit = e.UIHitTest({r.x + r.w / 2, r.y + r.h / 2});
        while (hit && !hit->GetComponent<Button>())
            hit = hit->parent();
        if (hit == &o) out.push_back("click " + PathOf(o));
    }
    return out;
}

// Whether anything on screen answers the player: the map, the board, or a button.
bool TakesInput(Engine& e, LevelManager& lm) {
    GameState st = lm.gameStatus();
    return st == GameState::Map || st == GameState::Playing || !Clickable(e).empty();
}

// Chooses the next driver line for the state the game is in. Only what a player can do: swaps
// and taps on cells, the boost buttons, keys, and the buttons of the popups that are showing.
class Chooser {
public:
    explicit Chooser(Random& rnd) : rnd_(rnd) {}
    int reached = 1; // the furthest level open on the map at the start
    std::string Next(Engine& e, LevelManager& lm) {
        if (!plan_.empty()) {
            std::string line = std::move(plan_.front());
            plan_.erase(plan_.begin());
            return line == kAnyButton ? PressButton(e) : line;
        }
        GameState st = lm.gameStatus();
        int roll = rnd_.Range(0, 100);
        // In the background nothing but the clock moves until the player comes back.
        if (e.app().paused()) return roll < 40 ? "clock +" + std::to_string(rnd_.Range(1, 7200)) : "resume";
        if (st == GameState::Playing) {
            // Near the end of its limit a level is played out, and its end raced.
            bool nearTheEnd = lm.Limit <= (lm.limitType == LIMIT::MOVES ? 2 : 4);
            if (nearTheEnd && roll < 60) return EndRace(lm);
            if (nearTheEnd && roll < 90) return LegalSwap(lm);
            if (roll < 2) return EndRace(lm);
            if (roll < 4) return HelpRace(lm);
            if (roll < 35) return LegalSwap(lm);
            if (roll < 55) return Swap(lm);
            if (roll < 65) return Cell("tap", lm);
            if (roll < 69) return "boost " + std::string(ToString(static_cast<BoostType>(rnd_.Range(0, 8))));
            if (roll < 72) return "key Escape";
            if (roll < 74) return "pause";
            if (roll < 76) return "settle 40";
            if (roll < 78) return "clock +" + std::to_string(rnd_.Range(1, 3600));
            if (roll < 79) return "key Space";
            if (roll < 85) return PressButton(e);
            return "settle 40";
        }
        if (st == GameState::Map) {
            if (roll < 40)
                return "select " + std::to_string(rnd_.Range(std::max(1, reached - 6), reached + 2));
            if (roll < 50) return "clock +" + std::to_string(rnd_.Range(60, 4000));
            return PressButton(e);
        }
        // Paused, the player mostly plays on, so that levels reach their end.
        if (st == GameState::Pause && roll < 50) return "click CanvasGlobal/MenuPause/Image/Play";
        // The end of a level, the pause menu and the popups: taps at any moment, the pause button
        // among them, and often only a few frames apart.
        if (roll < 60) return PressButton(e);
        if (roll < 68) return "key Escape";
        if (roll < 74) return "click Level/Canvas/Pause";
        if (roll < 88) return "frames " + std::to_string(rnd_.Range(1, 12));
        return "frames " + std::to_string(rnd_.Range(1, 90));
    }

private:
    static constexpr const char* kAnyButton = "<a button showing then>";

    // The timing that found the first race: a move that may end the level, then Pause (the key or
    // the button) at a random moment of the cascade and the level's end, and the popups' buttons
    // tapped while the pause menu still opens or just after.
    std::string EndRace(LevelManager& lm) {
        std::string move = LegalSwap(lm);
        plan_.push_back("frames " + std::to_string(rnd_.Range(1, 110)));
        plan_.push_back(rnd_.Range(0, 2) == 0 ? "key Escape" : "click Level/Canvas/Pause");
        plan_.push_back("frames " + std::to_string(rnd_.Range(0, 30)));
        plan_.push_back(kAnyButton);
        plan_.push_back("frames " + std::to_string(rnd_.Range(0, 30)));
        plan_.push_back(kAnyButton);
        return move;
    }
    // The help pages opened from the pause menu at any moment of a move: the menu asked for during
    // the swap or its cascade, Help pressed before or after the menu has finished opening, then
    // the help's Play (pressed again later when the pages were still opening).
    std::string HelpRace(LevelManager& lm) {
        std::string move = LegalSwap(lm);
        plan_.push_back("frames " + std::to_string(rnd_.Range(0, 130)));
        plan_.push_back(rnd_.Range(0, 2) == 0 ? "key Escape" : "click Level/Canvas/Pause");
        plan_.push_back("frames " + std::to_string(rnd_.Range(0, 40)));
        plan_.push_back("click CanvasGlobal/MenuPause/Image/Info");
        plan_.push_back("frames " + std::to_string(rnd_.Range(0, 40)));
        plan_.push_back("click CanvasGlobal/Tutorial/Image/Play");
        plan_.push_back("frames 40");
        plan_.push_back("click CanvasGlobal/Tutorial/Image/Play");
        return move;
    }
    std::string Cell(const char* cmd, LevelManager& lm) {
        return std::string(cmd) + " " + std::to_string(rnd_.Range(0, lm.maxCols)) + " " +
               std::to_string(rnd_.Range(0, lm.maxRows));
    }
    std::string Swap(LevelManager& lm) {
        int c = rnd_.Range(0, lm.maxCols), r = rnd_.Range(0, lm.maxRows);
        static const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
        int d = rnd_.Range(0, 4);
        int c2 = std::clamp(c + dc[d], 0, lm.maxCols - 1), r2 = std::clamp(r + dr[d], 0, lm.maxRows - 1);
        return "swap " + std::to_string(c) + " " + std::to_string(r) + " " + std::to_string(c2) + " " +
               std::to_string(r2);
    }
    // A swap the game takes, when the board is still and has one; so cascades and specials come
    // often rather than by luck.
    std::string LegalSwap(LevelManager& lm) {
        if (lm.DragBlocked()) return "settle 40";
        std::vector<bot::Move> moves = bot::AcceptedMoves(bot::ReadBoard(lm));
        if (moves.empty()) return Swap(lm);
        const bot::Move& m = moves[static_cast<std::size_t>(rnd_.Range(0, static_cast<int>(moves.size())))];
        return "swap " + std::to_string(m.col) + " " + std::to_string(m.row) + " " + std::to_string(m.toCol) +
               " " + std::to_string(m.toRow);
    }
    // A button a finger could press now: a popup's, the head-up display's or the map's.
    std::string PressButton(Engine& e) {
        std::vector<std::string> lines = Clickable(e);
        if (lines.empty()) return "frames 10";
        return lines[static_cast<std::size_t>(rnd_.Range(0, static_cast<int>(lines.size())))];
    }
    Random& rnd_;
    std::vector<std::string> plan_; // lines chosen ahead, played first
};

// The pause menu is showing.
bool PauseMenuShowing(LevelManager& lm) {
    Object* menu = lm.FindPopup("MenuPause");
    return menu && menu->activeInHierarchy();
}

// What one action may not do to the end of a level: the checks that the races at a level's end
// break. Empty when they all hold.
std::string CheckLevelEnd(Engine& e, LevelManager& lm, GameState before, GameState after, bool swapUnderPopup,
                          int movesBefore, int levelBefore, int starsBefore) {
    if (lm.Limit < 0) return "the moves or seconds left went below 0 (" + std::to_string(lm.Limit) + ")";
    if (swapUnderPopup && lm.moveID > movesBefore) return "a swap went through a popup";
    if (after == GameState::Win && before != GameState::Win && LevelManager::Score < lm.star1)
        return "level " + std::to_string(lm.currentLevel) + " was won with " +
               std::to_string(LevelManager::Score) + " points, short of its first star at " +
               std::to_string(lm.star1);
    int stars = e.settings().GetInt(InitScript::GetLevelKey(levelBefore), 0);
    if (stars > starsBefore && after != GameState::Win)
        return "stars were stored for level " + std::to_string(levelBefore) + " without a win";
    if (PauseMenuShowing(lm) && lm.LevelHasEnded())
        return "the pause menu shows once the level has ended (state " + std::string(ToString(after)) + ")";
    return "";
}

} // namespace

MonkeyResult RunMonkey(const MonkeyOptions& o) {
    MonkeyResult res;
    auto dir = std::filesystem::temp_directory_path() /
               ("moonbrook_monkey_" + std::to_string(::getpid()) + "_" + std::to_string(o.seed));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    {
        const std::filesystem::path assets = o.assets.empty() ? std::filesystem::path(MOONBROOK_SOURCE_ASSETS)
                                                              : std::filesystem::path(o.assets);
        // A window shows the game as players have it; the headless run is the scripted one.
        GameConfig config = o.window ? GameConfig{} : HeadlessGame(o.seed, dir);
        if (o.window) {
#ifdef MOONBROOK_HAVE_SDL
            SdlOptions so;
            so.assetFolder = assets;
            std::string error;
            config.backend = CreateSdlBackend(so, error);
            if (!config.backend) {
                res.ok = false;
                res.failure = error;
                return res;
            }
#else
            res.ok = false;
            res.failure = "this build has no window backend";
            return res;
#endif
        }
        config.seed = o.seed;
        config.assets = assets;
        config.levels = o.levels;
        config.data = dir;
        std::unique_ptr<Engine> game = MakeGame(std::move(config));
        Engine& engine = *game;
        std::ostringstream out;
        Driver driver(
            engine, [&] { StartGame(engine); }, out);
        driver.seed = o.seed;
        Random choice(o.seed * 7919 + 17); // the monkey's own dice, apart from the game's
        Chooser chooser(choice);
        auto play = [&](const std::string& line) {
            res.script.push_back(line);
            ++res.actions;
            return driver.Execute(line);
        };
        // A player somewhere along the map: the levels before `reached` won with 1–3 stars, so
        // every stretch of the map gets played, not only its start.
        int levelCount = 0;
        for (int n = 1;; ++n) {
            auto file = engine.resources().FileOf("Levels/" + std::to_string(n));
            if (!file || !std::filesystem::is_regular_file(*file, ec)) break;
            levelCount = n;
        }
        const int reached = choice.Range(1, std::max(1, levelCount) + 1);
        for (int n = 1; n < reached; ++n) {
            char key[32];
            std::snprintf(key, sizeof key, "Level.%03d.StarsCount", n);
            play(std::string("pref set ") + key + " int " + std::to_string(choice.Range(1, 4)));
        }
        chooser.reached = reached;
        play("frames 2");
        double lockedSince = -1;
        double noInputSince = -1; // nothing on screen answers the player since then
        std::string shownPopups;  // the popups showing, and since when unchanged
        double shownSince = 0;
        auto now = [&] { return engine.time().unscaledTime; };
        // A popup that has shown for long must still let the player go: Escape, then each of its
        // buttons in turn, until what shows changes.
        auto canLeave = [&](const std::string& names) {
            play("key Escape");
            play("frames 90");
            if (PopupNames(ShowingPopups(engine)) != names) return true;
            std::vector<std::string> presses;
            for (Object* p : ShowingPopups(engine))
                for (std::string& line : Clickable(engine, p))
                    presses.push_back(std::move(line));
            for (const std::string& press : presses) {
                play(press);
                play("frames 90");
                if (PopupNames(ShowingPopups(engine)) != names) return true;
            }
            return false;
        };
        // Played time is counted unscaled: a paused game still spends the player's time.
        while (engine.time().unscaledTime < o.gameSeconds && !engine.app().quitRequested()) {
            LevelManager* lm = LevelManager::THIS;
            if (!lm) {
                res.ok = false;
                res.failure = "the level controller is gone";
                break;
            }
            const GameState before = lm->gameStatus();
            const double startedAt = engine.time().unscaledTime;
            const int movesBefore = lm->moveID;
            const int levelBefore = lm->currentLevel;
            const int starsBefore = engine.settings().GetInt(InitScript::GetLevelKey(levelBefore), 0);
            std::string line = chooser.Next(engine, *lm);
            // A swap begun before the popup may still land: only a still board counts.
            const bool swapUnderPopup =
                line.rfind("swap", 0) == 0 && lm->BoardShielded() && BoardIsStill(engine);
            auto err = play(line);
            res.stateSeconds[std::string(ToString(before))] += engine.time().unscaledTime - startedAt;
            if (lm->moveID > movesBefore) res.moves += lm->moveID - movesBefore;
            const GameState after = lm->gameStatus();
            if (after != before) {
                if (after == GameState::PrepareGame) ++res.levelsStarted;
                if (after == GameState::Win) ++res.wins;
                if (after == GameState::GameOver) ++res.losses;
            }
            if (std::string bad = CheckLevelEnd(engine, *lm, before, after, swapUnderPopup, movesBefore,
                                                levelBefore, starsBefore);
                !bad.empty()) {
                res.ok = false;
                res.failure = bad;
                break;
            }
            // A refused line (a popup not showing, a locked marker) is a normal answer, except a
            // settle that never comes: that is a board that stays locked.
            if (err && line.rfind("settle", 0) == 0 && lm->gameStatus() == GameState::Playing) {
                res.ok = false;
                res.failure = "the board never settled: " + *err;
                break;
            }
            if (lm->gameStatus() == GameState::Playing && BoardIsStill(engine)) {
                ++res.settles;
                if (std::string bad = CheckBoardInvariants(); !bad.empty()) {
                    res.ok = false;
                    res.failure = bad;
                    break;
                }
            }
            bool locked = lm->gameStatus() == GameState::Playing && lm->DragBlocked();
            if (!locked) {
                lockedSince = -1;
            } else if (lockedSince < 0) {
                lockedSince = engine.time().time;
            } else if (engine.time().time - lockedSince > o.maxLockedSeconds) {
                res.ok = false;
                res.failure =
                    "DragBlocked stayed set for more than " + std::to_string(o.maxLockedSeconds) + " s";
                break;
            }
            if (TakesInput(engine, *lm)) {
                noInputSince = -1;
            } else if (noInputSince < 0) {
                noInputSince = now();
            } else if (now() - noInputSince > o.maxDeafSeconds) {
                res.ok = false;
                res.failure = "nothing took input for more than " + std::to_string(o.maxDeafSeconds) +
                              " s (state " + std::string(ToString(lm->gameStatus())) + ", popups '" +
                              PopupNames(ShowingPopups(engine)) + "')";
                break;
            }
            if (std::string names = PopupNames(ShowingPopups(engine)); names != shownPopups) {
                shownPopups = names;
                shownSince = now();
            } else if (!names.empty() && now() - shownSince > o.maxPopupSeconds) {
                if (!canLeave(names)) {
                    res.ok = false;
                    res.failure = "the popups '" + names + "' could not be left";
                    break;
                }
                shownPopups = PopupNames(ShowingPopups(engine));
                shownSince = now();
            }
            if (engine.app().quitRequested()) {
                // Escape on the map quits the game: the run ends there, as the player's session would.
                break;
            }
        }
        res.gameSeconds = engine.time().unscaledTime;
        for (const std::string& l : engine.log().All())
            if (l.rfind("Error in ", 0) == 0) {
                res.ok = false;
                res.failure = "the engine logged a failure: " + l;
                break;
            }
    }
    std::filesystem::remove_all(dir, ec);
    return res;
}

} // namespace mb

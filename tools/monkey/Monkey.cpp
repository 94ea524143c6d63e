#include "Monkey.h"

#include "app/Driver.h"
#include "board/Square.h"
#include "flow/LevelManager.h"
#include "match/Item.h"
#include "platform/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "scene/GameScene.h"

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
    return "";
}

namespace {

// Chooses the next driver line for the state the game is in.
class Chooser {
public:
    explicit Chooser(Random& rnd) : rnd_(rnd) {}
    std::string Next(Engine& e, LevelManager& lm) {
        GameState st = lm.gameStatus();
        int roll = rnd_.Range(0, 100);
        if (st == GameState::Playing) {
            if (roll < 60) return Swap(lm);
            if (roll < 70) return Cell("tap", lm);
            if (roll < 74) return "boost " + std::string(ToString(static_cast<BoostType>(rnd_.Range(0, 8))));
            if (roll < 78) return "key Escape";
            if (roll < 80) return "pause";
            if (roll < 82) return "resume";
            if (roll < 84) return "clock +" + std::to_string(rnd_.Range(1, 3600));
            if (roll < 85) return "key Space";
            return "settle 40";
        }
        if (st == GameState::Map) {
            if (roll < 50) return "select " + std::to_string(rnd_.Range(1, 8));
            if (roll < 60) return "clock +" + std::to_string(rnd_.Range(60, 4000));
            return PopupHandler(e);
        }
        if (roll < 70) return PopupHandler(e);
        if (roll < 80) return "key Escape";
        return "frames " + std::to_string(rnd_.Range(1, 90));
    }

private:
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
    // A handler of a popup that is showing, as its buttons would call it.
    std::string PopupHandler(Engine& e) {
        static const char* handlers[] = {"Play",    "CloseMenu", "Next",       "BackToMap",
                                         "GiveUp",  "BuyFailed", "GoOnFailed", "BuyLifeShop",
                                         "BuyGems", "Info",      "ShowInfo"};
        std::vector<std::string> open;
        for (const char* root : {"CanvasGlobal"})
            if (Object* r = e.FindRoot(root))
                for (Object* c : r->children())
                    if (c->activeSelf()) open.push_back(c->name);
        if (LevelManager::THIS && LevelManager::THIS->Level && LevelManager::THIS->Level->activeSelf())
            if (Object* canvas = LevelManager::THIS->Level->Find("Canvas"))
                for (Object* c : canvas->children())
                    if (c->activeSelf() && c->name != "Background") open.push_back(c->name);
        if (open.empty()) return "frames 10";
        const std::string& popup =
            open[static_cast<std::size_t>(rnd_.Range(0, static_cast<int>(open.size())))];
        return "ui " + popup + " " + handlers[rnd_.Range(0, static_cast<int>(std::size(handlers)))];
    }
    Random& rnd_;
};

} // namespace

MonkeyResult RunMonkey(const MonkeyOptions& o) {
    MonkeyResult res;
    auto dir = std::filesystem::temp_directory_path() /
               ("moonbrook_monkey_" + std::to_string(::getpid()) + "_" + std::to_string(o.seed));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    {
        Engine engine(std::make_unique<HeadlessBackend>(),
                      std::make_unique<ManualClock>(DateTime{2030, 1, 1, 12, 0, 0}), o.seed);
        engine.resources().SetAssetFolder(o.assets.empty() ? std::filesystem::path(MOONBROOK_SOURCE_ASSETS)
                                                           : std::filesystem::path(o.assets));
        if (!o.levels.empty()) engine.resources().SetOverride("Levels", o.levels);
        engine.app().dataFolder = dir;
        engine.settings().Open(dir);
        RegisterGameScene(engine);
        std::ostringstream out;
        Driver driver(
            engine, [&] { engine.LoadSceneNow("game"); }, out);
        driver.seed = o.seed;
        Random choice(o.seed * 7919 + 17); // the monkey's own dice, apart from the game's
        Chooser chooser(choice);
        auto play = [&](const std::string& line) {
            res.script.push_back(line);
            ++res.actions;
            return driver.Execute(line);
        };
        play("frames 2");
        double lockedSince = -1;
        // Played time is counted unscaled: a paused game still spends the player's time.
        while (engine.time().unscaledTime < o.gameSeconds && !engine.app().quitRequested()) {
            LevelManager* lm = LevelManager::THIS;
            if (!lm) {
                res.ok = false;
                res.failure = "the level controller is gone";
                break;
            }
            std::string line = chooser.Next(engine, *lm);
            auto err = play(line);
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
            if (engine.app().quitRequested()) {
                // Escape on the map quits the game: start it again, as a player would.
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

// The game in a real X window (a private Xvfb server), worked by xdotool's fake mouse from outside
// the process, the way a player's mouse reaches it: a click on a map marker opens the pre-play
// popup, a drag from one item onto its neighbour swaps them. Skipped where Xvfb or xdotool is
// missing.
#include "app/Driver.h"
#include "app/MakeGame.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/sdl/SdlWindowBackend.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace mb::sdl {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        fs::path p = fs::path(dir) / program;
        if (!dir.empty() && ::access(p.c_str(), X_OK) == 0) return p;
    }
    return std::nullopt;
}

// A child process, ended (by its id) when the handle goes.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }
    bool Start(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions = nullptr) {
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        return posix_spawn(&pid_, args[0], actions, nullptr, args.data(), environ) == 0;
    }
    // True once the process has ended (its status in `status`).
    bool Ended(int* status = nullptr) {
        if (pid_ <= 0) return true;
        int st = 0;
        if (::waitpid(pid_, &st, WNOHANG) != pid_) return false;
        pid_ = -1;
        if (status) *status = st;
        return true;
    }
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto xvfb = OnPath("Xvfb");
        auto xdo = OnPath("xdotool");
        if (!xvfb || !xdo) GTEST_SKIP() << "needs Xvfb and xdotool (bash tools/deps.sh)";
        xdotool_ = xdo->string();
        // Xvfb picks a free display itself and tells us its number.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        bool started = server_.Start({xvfb->string(), "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                      "720x1280x24", "-nolisten", "tcp"},
                                     &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (started && ::poll(&p, 1, 10000) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) GTEST_SKIP() << "Xvfb didn't start";
        savedDisplay_ =
            std::getenv("DISPLAY") ? std::optional<std::string>(std::getenv("DISPLAY")) : std::nullopt;
        savedDriver_ = std::getenv("SDL_VIDEODRIVER")
                           ? std::optional<std::string>(std::getenv("SDL_VIDEODRIVER"))
                           : std::nullopt;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);

        root_ = fs::temp_directory_path() / ("moonbrook_pointer_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "levels");
        std::ofstream level(root_ / "levels" / "1");
        level << "MODE 0\nSIZE 8/8\nLIMIT 0/20\nCOLOR LIMIT 5\nSTARS 900/1500/2100\n";
        for (int r = 0; r < 8; ++r)
            level << "10 10 10 10 10 10 10 10\n";
        SdlOptions options;
        options.assetFolder = MOONBROOK_SOURCE_ASSETS;
        std::string error;
        auto b = SdlWindowBackend::Create(options, error);
        if (!b) GTEST_SKIP() << "no window on the Xvfb display: " << error;
        backend_ = b.get();
        GameConfig config; // the game as players have it, in the window
        config.backend = std::move(b);
        config.assets = MOONBROOK_SOURCE_ASSETS;
        config.levels = root_ / "levels";
        config.data = root_ / "data";
        engine_ = MakeGame(std::move(config));
        driver_ = std::make_unique<Driver>(
            *engine_, [this] { StartGame(*engine_); }, out_);
        ASSERT_NE(backend_->nativeWindowId(), 0u);
        window_ = std::to_string(backend_->nativeWindowId());
    }
    void TearDown() override {
        driver_.reset();
        engine_.reset();
        server_.Stop();
        savedDisplay_ ? setenv("DISPLAY", savedDisplay_->c_str(), 1) : unsetenv("DISPLAY");
        savedDriver_ ? setenv("SDL_VIDEODRIVER", savedDriver_->c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void Run(const std::string& script) {
        auto fail = driver_->Run(ParseScript(script));
        ASSERT_FALSE(fail) << "line " << fail->line << ": " << fail->reason;
    }
    // A logical screen point as xdotool's coordinates inside the window.
    std::vector<std::string> At(Vector2 logical) {
        Vector2 p = backend_->viewport().ToOutput(logical);
        return {"mousemove", "--window", window_, std::to_string(std::lround(p.x)),
                std::to_string(std::lround(p.y))};
    }
    // Runs xdotool with these commands while the game keeps running frames. Its events may still
    // be on their way through the X server when it ends: wait for what they do, not for it.
    void Xdotool(const std::vector<std::string>& commands) {
        std::vector<std::string> argv{xdotool_};
        argv.insert(argv.end(), commands.begin(), commands.end());
        Child xdo;
        ASSERT_TRUE(xdo.Start(argv));
        int status = 0;
        bool ended = RunUntil([&] { return xdo.Ended(&status); });
        ASSERT_TRUE(ended) << "xdotool still running after " << kPatience.count() << " s";
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
    }
    // Runs frames until `done` holds; false after kPatience of wall time. A loaded machine makes
    // everything slow, so nothing here counts frames or sleeps for a fixed time.
    template <class Done> bool RunUntil(Done done) {
        auto until = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine_->RunFrame();
        }
        return true;
    }
    // The marker's point on screen once it has stood still for a few frames (the map may still
    // be settling its camera).
    std::optional<Vector2> StillOnScreen(const Object& o) {
        Vector2 last = OnScreen(o);
        int still = 0;
        bool ok = RunUntil([&] {
            Vector2 now = OnScreen(o);
            still = now.x == last.x && now.y == last.y ? still + 1 : 0;
            last = now;
            return still >= 5;
        });
        return ok ? std::optional<Vector2>(last) : std::nullopt;
    }
    bool Dumps(const std::string& part) { return Dump().find(part) != std::string::npos; }
    static constexpr std::chrono::seconds kPatience{60};
    Vector2 OnScreen(const Object& o) { return engine_->mainCamera()->WorldToScreenPoint(o.position()); }
    std::string Dump() { return driver_->Dump(); }

    std::unique_ptr<Engine> engine_;
    SdlWindowBackend* backend_ = nullptr;
    std::unique_ptr<Driver> driver_;
    std::ostringstream out_;

private:
    Child server_;
    std::string xdotool_, window_;
    fs::path root_;
    std::optional<std::string> savedDisplay_, savedDriver_;
};

TEST_F(PointerTest, AClickOnAMapMarkerOpensThePrePlayPopup) {
    Run("state Map 60\n");
    LevelsMap* map = LevelsMap::Current();
    ASSERT_NE(map, nullptr);
    MapLevel* marker = map->GetLevel(1);
    ASSERT_NE(marker, nullptr);
    // Where a player would see it: on screen, clear of the map's buttons.
    auto at = StillOnScreen(marker->gameObject());
    ASSERT_TRUE(at) << "the map never came to rest";
    if (engine_->UIHitTest(*at) || at->x < 64 || at->x > 656 || at->y < 64 || at->y > 1216) {
        Vector3 p = marker->gameObject().position();
        engine_->mainCamera()->gameObject().GetComponent<MapCamera>()->SetPosition({p.x, p.y});
        at = StillOnScreen(marker->gameObject());
        ASSERT_TRUE(at) << "the map never came to rest";
    }
    ASSERT_FALSE(engine_->UIHitTest(*at)) << "the marker is under the interface";
    ASSERT_FALSE(Dumps("\"MenuPlay\""));
    auto click = At(*at);
    click.insert(click.end(), {"click", "1"});
    Xdotool(click);
    EXPECT_TRUE(RunUntil([&] { return driver_->OpenPopups() == std::vector<std::string>{"MenuPlay"}; }))
        << Dump();
}

TEST_F(PointerTest, ADragFromAnItemOntoItsNeighbourSwapsThem) {
    // Every colour steps by one along a row and by two down a column, so nothing lines up; with
    // (3, 4) made a 0 too, the 0 at (4, 3) moved down to (4, 4) makes a row of three there.
    std::string board = "board\n";
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            int colour = r == 4 && c == 3 ? 0 : (c + 2 * r) % 5;
            board += std::to_string(colour) + (c < 7 ? " " : "\n");
        }
    board += "end\n";
    Run("pref set OpenLevel int 1\npref set OpenLevelTest int 1\nstate Playing 60\nsettle 60\n" + board +
        "frames 5\n");
    std::string before = Dump();
    ASSERT_NE(before.find("\"moveID\":0"), std::string::npos) << before;
    LevelManager& lm = *LevelManager::THIS;
    Vector2 from = OnScreen(lm.GetSquare(4, 3)->gameObject());
    Vector2 to = OnScreen(lm.GetSquare(4, 4)->gameObject());
    Vector2 half{(from.x + to.x) / 2, (from.y + to.y) / 2};
    std::vector<std::string> drag = At(from);
    for (auto part : {std::vector<std::string>{"mousedown", "1", "sleep", "0.1"}, At(half),
                      std::vector<std::string>{"sleep", "0.05"}, At(to),
                      std::vector<std::string>{"sleep", "0.1", "mouseup", "1"}})
        drag.insert(drag.end(), part.begin(), part.end());
    Xdotool(drag);
    ASSERT_TRUE(RunUntil([&] { return Dumps("\"moveID\":1"); })) << Dump();
    Run("settle 60\n");
    std::string after = Dump();
    EXPECT_NE(after.find("\"moveID\":1"), std::string::npos) << after;
    EXPECT_NE(after, before);
}

} // namespace
} // namespace mb::sdl

// The real game in a window (SDL's offscreen video driver, software renderer, dummy audio),
// played through the scripted driver as a new player would.
#include "app/Driver.h"
#include "app/MakeGame.h"
#include "platform/Engine.h"
#include "platform/sdl/SdlWindowBackend.h"
#include "sdl/OffscreenWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace mb::sdl {
namespace {

namespace fs = std::filesystem;

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = fs::temp_directory_path() / ("mb_game_window_" + std::to_string(::getpid()));
        fs::remove_all(data);
        std::string error;
        std::unique_ptr<SdlWindowBackend> window = test::OpenOffscreenBackend(MOONBROOK_SOURCE_ASSETS, error);
        if (!window) GTEST_SKIP() << "no offscreen window: " << error;
        backend = window.get();
        GameConfig config; // the game as players have it, in the window
        config.backend = std::move(window);
        config.assets = MOONBROOK_SOURCE_ASSETS;
        config.data = data;
        engine = MakeGame(std::move(config));
        driver = std::make_unique<Driver>(
            *engine, [this] { StartGame(*engine); }, out);
    }
    void TearDown() override {
        driver.reset();
        engine.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    void Run(const std::string& script) {
        auto fail = driver->Run(ParseScript(script));
        ASSERT_FALSE(fail) << "line " << fail->line << ": " << fail->reason;
    }
    std::size_t PixelsUnlikeAFullRepaint() { return test::PixelsUnlikeAFullRepaint(*engine, *backend); }

    fs::path data;
    std::unique_ptr<Engine> engine;
    SdlWindowBackend* backend = nullptr;
    std::ostringstream out;
    std::unique_ptr<Driver> driver;
};

// Leaving a level for the map and starting it again once drew from pictures the window had
// already let go (a use after free, a crash two runs in three); run under AddressSanitizer.
TEST_F(GameWindowTest, ALevelLeftForTheMapAndStartedAgainIsDrawn) {
    Run("state Map\nwait 0.5\nselect 1\nwait 0.5\nui MenuPlay Play\nstate Playing\nwait 0.5\n"
        "key Escape\nwait 0.5\nui MenuPause BackToMap\nwait 1\nui MenuFailed BackToMap\nstate Map\nwait 0.5\n"
        "select 1\nwait 0.5\nui MenuPlay Play\nstate Playing\nsettle\nwait 0.5\n");
    EXPECT_EQ(PixelsUnlikeAFullRepaint(), 0u);
    // A swap's answer is drawn as well.
    Run("swap 0 0 1 0\nsettle\nframes 2\n");
    EXPECT_EQ(PixelsUnlikeAFullRepaint(), 0u);
}

} // namespace
} // namespace mb::sdl

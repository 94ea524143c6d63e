// The real game in a window (SDL's offscreen video driver, software renderer, dummy audio),
// played through the scripted driver as a new player would.
#include "app/Driver.h"
#include "platform/Engine.h"
#include "platform/sdl/SdlWindowBackend.h"
#include "scene/GameScene.h"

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
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        data = fs::temp_directory_path() / ("mb_game_window_" + std::to_string(::getpid()));
        fs::remove_all(data);
        SdlOptions options;
        options.assetFolder = MOONBROOK_SOURCE_ASSETS;
        std::string error;
        auto b = SdlWindowBackend::Create(options, error);
        if (!b) GTEST_SKIP() << "no offscreen window: " << error;
        backend = b.get();
        backend->SetFramePacing(false);
        engine = std::make_unique<Engine>(std::move(b),
                                          std::make_unique<ManualClock>(DateTime{2030, 1, 1, 12, 0, 0}), 1);
        engine->resources().SetAssetFolder(MOONBROOK_SOURCE_ASSETS);
        engine->app().dataFolder = data;
        engine->settings().Open(data);
        RegisterGameScene(*engine);
        driver = std::make_unique<Driver>(
            *engine, [this] { engine->LoadSceneNow("game"); }, out);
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
    // Pixels of the window unlike the same frame drawn whole.
    std::size_t PixelsUnlikeAFullRepaint() {
        std::vector<std::uint32_t> partial, full;
        int w = 0, h = 0;
        EXPECT_TRUE(backend->ReadWindow(partial, w, h));
        backend->RequestFullPaint();
        engine->RunFrame(1.0 / 60);
        EXPECT_TRUE(backend->ReadWindow(full, w, h));
        std::size_t differing = partial.size() == full.size() ? 0 : full.size();
        for (std::size_t i = 0; i < full.size() && i < partial.size(); ++i)
            differing += partial[i] != full[i];
        return differing;
    }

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

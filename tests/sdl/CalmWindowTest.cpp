// A calm window, paced as players get it: one frame drawn for each group simulated, and every
// frame again from the first event on.
#include "OffscreenWindow.h"

#include "platform/Render.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace mb::sdl {
namespace {

namespace fs = std::filesystem;

class CalmWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets = fs::temp_directory_path() / ("mb_calm_" + std::to_string(::getpid()));
        fs::create_directories(assets / "sprites");
        std::ofstream(assets / "sprites" / "red.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
            << R"(<rect x="0" y="0" width="64" height="64" fill="#ff0000"/></svg>)";
        std::string error;
        engine = test::OpenOffscreenWindow(assets, backend, error);
        if (!engine) GTEST_SKIP() << "no offscreen window: " << error;
        backend->SetFramePacing(true); // as the game runs it
        Object& cam = engine->CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>().orthographicSize = 8;
        Object& item = engine->CreateObject("item");
        auto& r = item.AddComponent<SpriteRenderer>();
        r.sprite = {"red"};
        picture = &item;
    }
    void TearDown() override {
        engine.reset();
        std::error_code ec;
        fs::remove_all(assets, ec);
    }
    // Frames drawn or found unchanged: every frame the window presented.
    long Presented() const {
        const RenderStats& s = backend->renderer().stats();
        return s.frames + s.skipped;
    }
    // Runs `frames` paced frames; how many of them were presented.
    long Run(int frames) {
        long before = Presented();
        for (int i = 0; i < frames; ++i)
            engine->RunFrame();
        return Presented() - before;
    }
    void RunFor(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
            engine->RunFrame();
    }

    fs::path assets;
    SdlWindowBackend* backend = nullptr;
    std::unique_ptr<Engine> engine;
    Object* picture = nullptr;
};

TEST_F(CalmWindowTest, ACalmWindowDrawsOneFrameInAGroupAndAnEventBringsBackEveryFrame) {
    EXPECT_EQ(Run(10), 10) << "not yet calm: every frame";
    RunFor(CalmPacing::kCalmAfter + 0.1);
    long drawn = Run(10 * CalmPacing::kGroup);
    EXPECT_GE(drawn, 9);
    EXPECT_LE(drawn, 11);

    // A breath (a picture growing about its middle) keeps it calm; an event ends it at once.
    picture->localScale = {1.02f, 1.02f, 1};
    drawn = Run(10 * CalmPacing::kGroup);
    EXPECT_LE(drawn, 11) << "a change in place";
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Run(CalmPacing::kGroup); // a group under way reads it with its last frame
    EXPECT_EQ(Run(10), 10) << "after an event";

    // Moving the picture is not calm either: the frames after it are all drawn.
    RunFor(CalmPacing::kCalmAfter + 0.1);
    picture->localPosition.x += 1;
    Run(CalmPacing::kGroup);
    EXPECT_EQ(Run(10), 10) << "after a move";
}

} // namespace
} // namespace mb::sdl

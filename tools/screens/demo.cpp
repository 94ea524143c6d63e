// Opens the window backend on the demo scene, optionally takes a screenshot and quits after a
// while. tools/screens/run.sh drives it under Xvfb to measure start-up, memory and CPU.
#include "DemoScene.h"

#include "platform/NumberText.h"
#include "platform/sdl/SdlBackend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
// Turns the command line into backend options and scene switches, creates the backend, hands it to
// an engine and builds the demo scene in it. Frames then run until the app asks to quit or the
// time is up, and a frame count and the optional screenshot follow. The exit code is 2 for bad
// arguments and 1 when the backend or the screenshot fails.
constexpr const char* kUsage = "usage: demo [--assets DIR] [--seconds S] [--screenshot FILE] [--width W] "
                               "[--height H] [--effects] [--banner] [--house-ad]";
} // namespace

int main(int argc, char** argv) {
    mb::SdlOptions options;
    options.assetFolder = MOONBROOK_SOURCE_ASSETS;
    double seconds = 3;
    std::string shot;
    bool banner = false, houseAd = false, spin = true, burst = true;
    auto mode = mb::demo::DemoMode::Idle;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances i past the value, so the loop does not read it as an option. Whatever follows
        // is taken as the value, even if it begins with dashes.
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "demo: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        // The generic parameter lets one helper serve both real and whole numbers; an empty result
        // ends the program with the allowed range in the message.
        auto number = [&](auto parsed, const std::string& range) {
            if (!parsed) {
                std::fprintf(stderr, "demo: %s needs %s\n%s\n", a.c_str(), range.c_str(), kUsage);
                std::exit(2);
            }
            return *parsed;
        };
        if (a == "--assets")
            options.assetFolder = next();
        else if (a == "--seconds")
            seconds = number(mb::ParseReal(next(), 0, 3600), mb::RangeText(0.0, 3600.0));
        else if (a == "--screenshot")
            shot = next();
        else if (a == "--width")
            options.width = number(mb::ParseWhole<int>(next(), 1, 16384), mb::RangeText(1LL, 16384LL));
        else if (a == "--height")
            options.height = number(mb::ParseWhole<int>(next(), 1, 16384), mb::RangeText(1LL, 16384LL));
        else if (a == "--effects")
            mode = mb::demo::DemoMode::Effects;
        else if (a == "--banner")
            banner = true;
        else if (a == "--no-spin")
            spin = false;
        else if (a == "--no-burst")
            burst = false;
        else if (a == "--house-ad")
            houseAd = true;
        else {
            std::fprintf(stderr, "%s\n", kUsage);
            return 2;
        }
    }
    std::string error;
    auto backend = mb::CreateSdlBackend(options, error);
    if (!backend) {
        std::fprintf(stderr, "demo: %s\n", error.c_str());
        return 1;
    }
    mb::Engine engine(std::move(backend), std::make_unique<mb::SystemClock>(), 7);
    engine.log().SetEcho([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    // The same folder the backend received in its options, set before the scene is built.
    engine.resources().SetAssetFolder(options.assetFolder);
    mb::demo::BuildDemo(engine, mode, spin, burst);
    // Declared outside the if so that the banner is held until main ends, not just while it is set
    // up.
    std::shared_ptr<mb::BannerView> bannerView;
    if (banner) {
        // Set before the banner is created and asked to load.
        engine.ads().loadDelay = 0;
        bannerView = engine.ads().CreateBanner("demo");
        bannerView->LoadAd();
        bannerView->Show();
    }
    bool adShown = false;
    // Time is checked between frames, so the last frame may run slightly past the limit.
    while (!engine.app().quitRequested() && engine.time().unscaledTime < seconds) {
        engine.RunFrame();
        // adShown limits this to one showing. A run much shorter than half a second can end
        // without it.
        if (houseAd && !adShown && engine.time().unscaledTime > 0.5) {
            adShown = true;
            engine.backend().ShowHouseAd([&engine] { engine.log().Write("house ad closed"); });
        }
    }
    // Dividing the two gives the average rate: 180 frames in 3.0 s is 60 a second.
    std::fprintf(stderr, "demo: %lld frames in %.1f s\n", static_cast<long long>(engine.time().frameCount),
                 engine.time().unscaledTime);
    // Taken after the loop, so the picture shows the scene as the run left it.
    if (!shot.empty()) {
        if (!engine.backend().Screenshot(shot, error)) {
            std::fprintf(stderr, "demo: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

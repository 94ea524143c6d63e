/*
 * Turns the command line into a running game and its exit status. RunApp parses the options, reads
 * the script, claims the data folder, fills one GameConfig and builds the engine from it, in that
 * order, so a bad call fails before a window opens. With a script the Driver starts the scene and
 * runs the frames; without one the loop here does, until a quit is requested. The status is 2 for
 * bad options or an unreadable script, 1 for a busy folder, a missing backend or a failed script
 * line, and 0 otherwise.
 */
#include "app/App.h"

#include "app/Driver.h"
#include "app/MakeGame.h"
#include "app/Page.h"
#include "platform/DataFiles.h"
#include "platform/Engine.h"
#include "platform/NumberText.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#ifdef MOONBROOK_HAVE_SDL
#include "platform/sdl/SdlBackend.h"
#endif

namespace mb {

namespace {

constexpr const char* kUsage =
    "usage: moonbrook [--headless] [--script FILE|-] [--levels DIR] [--data DIR] [--seed N] [--assets DIR]";

// hasScript and hasSeed tell an option that was given from one left out, since 0 is a valid seed.
// For the folders an empty string means left out.
struct Options {
    bool headless = false;
    std::string script;
    bool hasScript = false;
    std::string levels;
    std::string data;
    std::string assets;
    bool hasSeed = false;
    std::uint64_t seed = 0;
};

// Returns false with a message in error for a bad option, and false with error empty for --help,
// where RunApp prints only the usage. A repeated option keeps its last value.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
            o.hasScript = true;
        } else if (a == "--levels") {
            if (!value(o.levels)) return false;
        } else if (a == "--data") {
            if (!value(o.data)) return false;
        } else if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--seed") {
            std::string s;
            if (!value(s)) return false;
            constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
            auto v = ParseWhole<std::uint64_t>(s, 0, kMost);
            if (!v) {
                error =
                    "--seed needs a whole number from 0 to " + std::to_string(kMost) + ", not '" + s + "'";
                return false;
            }
            o.seed = *v;
            o.hasSeed = true;
        } else if (a == "--help" || a == "-h") {
            error = "";
            return false;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

bool ReadScript(const std::string& path, std::string& text, std::string& error) {
    // Standard input is read to its end before the game exists, so no line of it takes effect
    // while it is still being typed.
    if (path == "-") {
        std::ostringstream ss;
        ss << std::cin.rdbuf();
        text = ss.str();
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script '" + path + "'";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

} // namespace

int RunApp(int argc, char** argv) {
    Options opt;
    std::string error;
    if (!ParseOptions(argc, argv, opt, error)) {
        if (!error.empty()) std::fprintf(stderr, "moonbrook: %s\n", error.c_str());
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    std::string scriptText;
    if (opt.hasScript && !ReadScript(opt.script, scriptText, error)) {
        std::fprintf(stderr, "moonbrook: %s\n", error.c_str());
        return 2;
    }
    // One copy of the game per data folder, or two would write over each other's progress. Checked
    // before any window opens.
    std::filesystem::path data = opt.data.empty() ? DefaultDataFolder() : std::filesystem::path(opt.data);
    // owner is declared before the engine and so destroyed after it. Only busy stops the run; a
    // lock that fails for another reason is logged once there is an engine to log to.
    FolderLock::Result owner = FolderLock::Acquire(data);
    if (owner.busy) {
        std::fprintf(stderr, "moonbrook: %s; close it first, or give this one another folder with --data\n",
                     owner.why.c_str());
        return 1;
    }
    // Without --seed the clock's tick count serves. The driver's dump shows the seed, so a run can
    // be started again with the same one.
    std::uint64_t seed =
        opt.hasSeed ? opt.seed
                    : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::filesystem::path assets =
        opt.assets.empty() ? Resources::FindAssetFolder(argv[0]) : std::filesystem::path(opt.assets);

    GameConfig config = opt.headless ? HeadlessGame(seed, data, opt.levels) : GameConfig{};
    if (!opt.headless) {
#ifdef MOONBROOK_HAVE_SDL
        SdlOptions so;
        so.assetFolder = assets;
        config.backend = CreateSdlBackend(so, error);
        if (!config.backend) {
            std::fprintf(stderr, "moonbrook: %s\n", error.c_str());
            return 1;
        }
        config.clock = std::make_unique<SystemClock>();
        config.echoLog = true;
#else
        std::fprintf(stderr, "moonbrook: this build has no window backend; run with --headless\n");
        return 1;
#endif
    }
    config.seed = seed;
    config.assets = assets;
    config.levels = opt.levels;
    config.data = data;
    // config is moved away here, so every setting must be in place before this line.
    std::unique_ptr<Engine> game = MakeGame(std::move(config));
    Engine& engine = *game;
    if (!owner.lock) engine.log().Write("The data folder cannot be locked: " + owner.why);
    // Done only while this run holds the folder; without the lock another copy could be using it.
    if (owner.lock) engine.settings().ClearLeftovers();

    // The scene start is handed over rather than run here, so that pref and clock lines at the
    // head of a script come first.
    Driver driver(
        engine, [&] { StartGame(engine); }, std::cout);
    driver.seed = seed;
    int status = 0;
    if (opt.hasScript) {
        // A failed line sets the status but still goes on to the quit notice and the shutdown
        // below.
        auto fail = driver.Run(ParseScript(scriptText));
        if (fail) {
            std::fprintf(stderr, "moonbrook: line %d: %s\n", fail->line, fail->reason.c_str());
            status = 1;
        }
    } else {
        StartGame(engine);
#ifdef __EMSCRIPTEN__
        RunInPage(engine, seed); // the browser runs the frames from here on
#endif
        while (!engine.app().quitRequested())
            engine.RunFrame();
    }
    engine.NotifyQuit();
    engine.Shutdown();
    return status;
}

} // namespace mb

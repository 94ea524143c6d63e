#ifdef __EMSCRIPTEN__
#include "app/Page.h"

#include "app/Driver.h"
#include "flow/LessonGuide.h"
#include "platform/Engine.h"
#include "platform/Input.h"

#include <emscripten.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace mb {

namespace {

struct PageGame {
    Engine* engine = nullptr;
    std::unique_ptr<Driver> driver; // answers the page's queries; the scene runs already
    std::ostringstream out;
    std::string reply;
    bool backHeld = false;
};

PageGame& Game() {
    static PageGame game;
    return game;
}

void Frame() {
    PageGame& g = Game();
    if (g.engine->app().quitRequested()) {
        emscripten_cancel_main_loop();
        g.engine->NotifyQuit();
        g.engine->settings().Flush();
        EM_ASM(Module.moonbrookQuit());
        return;
    }
    g.engine->RunFrame();
    // The back key is held for one frame, as the driver's `key` gives it.
    if (g.backHeld) {
        g.engine->input().KeyUp(Key::Escape);
        g.backHeld = false;
    }
    EM_ASM(Module.moonbrookFrame());
}

} // namespace

[[noreturn]] void RunInPage(Engine& engine, std::uint64_t seed) {
    PageGame& g = Game();
    g.engine = &engine;
    g.driver = std::make_unique<Driver>(
        engine, [] {}, g.out);
    g.driver->seed = seed;
    // The store's folder is the page's IndexedDB: each flush is copied there.
    engine.settings().SetFlushed([] { EM_ASM(Module.moonbrookPersist()); });
    // The browser paces the frames (its display's rate); the engine reads the real time between.
    emscripten_set_main_loop(Frame, 0, 1);
    __builtin_unreachable();
}

} // namespace mb

extern "C" {

// The page's read of the game: `dump`, `locate ...` (docs/driver.md) or `moving`, as one JSON
// value; and `board` to place a board as a script does. Only
// reading commands are taken; the page gives input as a player does.
EMSCRIPTEN_KEEPALIVE const char* moonbrook_query(const char* line) {
    mb::PageGame& g = mb::Game();
    const std::string text = line ? line : "";
    const std::string word = text.substr(0, text.find_first_of(" \n"));
    g.out.str("");
    if (!g.driver) {
        g.reply = "{\"error\":\"the game has not started\"}";
    } else if (word == "moving") {
        // What keeps the board from being still ("" once it is), as the driver's `settle` waits;
        // and a first-time lesson about to replace the board, which the page's player waits for
        // too (it reads its move off the board, between frames).
        std::string moving = mb::WhatMoves(*g.engine);
        for (mb::LessonGuide* guide : g.engine->All<mb::LessonGuide>())
            if (moving.empty() && guide->AboutToShow()) moving = "a first-time lesson is about to show";
        g.reply = "{\"moving\":" + mb::JsonText(moving) + "}";
    } else if (word == "board") {
        // `board` … `end` on its lines, as a script places one (the benchmarks' boards).
        std::istringstream lines(text);
        std::optional<std::string> error;
        for (std::string l; !error && std::getline(lines, l);)
            error = g.driver->Execute(l);
        g.reply = error ? "{\"error\":" + mb::JsonText(*error) + "}" : "{}";
    } else if (word != "dump" && word != "locate") {
        g.reply = "{\"error\":" + mb::JsonText("the page takes only dump, locate, moving and board") + "}";
    } else if (auto error = g.driver->Execute(text)) {
        g.reply = "{\"error\":" + mb::JsonText(*error) + "}";
    } else {
        g.reply = g.out.str();
        while (!g.reply.empty() && g.reply.back() == '\n')
            g.reply.pop_back();
    }
    return g.reply.c_str();
}

// A frame now, outside the browser's pacing: the tab is being hidden.
EMSCRIPTEN_KEEPALIVE void moonbrook_frame() {
    if (mb::Game().engine) mb::Frame();
}

// The browser's Back: the game's back key (Escape), pressed for one frame.
EMSCRIPTEN_KEEPALIVE void moonbrook_back() {
    mb::PageGame& g = mb::Game();
    if (!g.engine || g.backHeld) return;
    g.engine->input().KeyDown(mb::Key::Escape);
    g.backHeld = true;
}
}
#endif

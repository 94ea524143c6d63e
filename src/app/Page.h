// The game in a browser page. A page cannot loop: the browser calls each frame instead, so
// RunInPage hands the running engine to it and never returns. The page's script (src/web/page.js)
// reaches the game through the calls Page.cpp exports.
#pragma once

#include <cstdint>

namespace mb {

class Engine;

// Only in the browser build.
[[noreturn]] void RunInPage(Engine& engine, std::uint64_t seed);

} // namespace mb

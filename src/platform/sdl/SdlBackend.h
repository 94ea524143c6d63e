// The game in a window: SDL2 with SDL2_image (SVG sprites), SDL2_ttf (text) and SDL2_mixer
// (sound). A resizable portrait window, letterboxed around the 720 x 1280 logical screen.
#pragma once

#include "platform/Backend.h"

#include <filesystem>
#include <memory>
#include <string>

namespace mb {

struct SdlOptions {
    int width = 720;
    int height = 1280;
    bool vsync = true;
    bool fullscreen = false;
    std::filesystem::path assetFolder;
    std::string title = "Moonbrook";
};

// nullptr and `error` ("no display: ..." on one line) when there is no display to open a window
// on. A missing sound device is not an error: the game runs silent.
std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options, std::string& error);

} // namespace mb

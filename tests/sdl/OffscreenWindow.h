// The window backend on SDL's offscreen video driver, software renderer and dummy audio, so window
// tests run without a display and their pixels are exact, with an engine on it; frames unpaced.
#pragma once

#include "platform/Engine.h"
#include "platform/sdl/SdlWindowBackend.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mb::sdl::test {

// Null (and `error`) when this SDL can't open an offscreen window.
inline std::unique_ptr<SdlWindowBackend> OpenOffscreenBackend(const std::filesystem::path& assets,
                                                              std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    SdlOptions options;
    options.assetFolder = assets;
    auto b = SdlWindowBackend::Create(options, error);
    if (b) b->SetFramePacing(false);
    return b;
}
inline std::unique_ptr<Engine> OpenOffscreenWindow(const std::filesystem::path& assets,
                                                   SdlWindowBackend*& backend, std::string& error) {
    auto b = OpenOffscreenBackend(assets, error);
    if (!b) return nullptr;
    backend = b.get();
    return std::make_unique<Engine>(std::move(b),
                                    std::make_unique<ManualClock>(DateTime{2030, 1, 1, 12, 0, 0}), 1);
}

// How many pixels of the kept frame as it stands differ from the same frame drawn whole.
inline std::size_t PixelsUnlikeAFullRepaint(Engine& engine, SdlWindowBackend& backend) {
    std::vector<std::uint32_t> partial, full;
    int w = 0, h = 0;
    if (!backend.ReadWindow(partial, w, h)) return SIZE_MAX;
    backend.RequestFullPaint();
    engine.RunFrame(1.0 / 60);
    if (!backend.ReadWindow(full, w, h)) return SIZE_MAX;
    std::size_t differing = partial.size() == full.size() ? 0 : full.size();
    for (std::size_t i = 0; i < full.size() && i < partial.size(); ++i)
        differing += partial[i] != full[i];
    return differing;
}

} // namespace mb::sdl::test

// SVG text to premultiplied pixels with SDL2_image's rasteriser, at exactly the size asked (the
// picture is stretched to the box, as the game draws it). A large picture is cut into bands of
// rows, each rasterised on its own core: a full-screen background costs a tenth of a second on
// one core, and it is what the first frame of every screen waits for.
#pragma once

#include "platform/sdl/Compositor.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace mb::sdl {

// The user-space box an SVG draws (its viewBox, else 0 0 width height).
struct SvgBox {
    float x = 0, y = 0, w = 0, h = 0;
};

class Rasteriser {
public:
    // `helpers` threads besides the caller; -1 picks one fewer than the machine's cores, at most 7.
    explicit Rasteriser(int helpers = -1);
    ~Rasteriser();
    Rasteriser(const Rasteriser&) = delete;
    Rasteriser& operator=(const Rasteriser&) = delete;

    // The picture at exactly w x h (at most 4096 a side). False when SDL_image can't draw it.
    bool Rasterise(const std::string& svg, int w, int h, PixelBuffer& out);
    int helpers() const { return static_cast<int>(threads_.size()); }

    static std::optional<SvgBox> BoxOf(std::string_view svg);
    // The SVG with its root element framed to show rows [top, top + rows) of the picture
    // stretched to w x h, as a w x rows picture. Nothing when it has no <svg> root or no size.
    static std::optional<std::string> Framed(std::string_view svg, int w, int h, int top, int rows);
    // How many bands a w x h picture is cut into, given `helpers` threads.
    static int BandsFor(int w, int h, int helpers);

private:
    bool Band(const std::string& framed, int w, int rows, std::uint32_t* to);
    void Work();

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
};

} // namespace mb::sdl

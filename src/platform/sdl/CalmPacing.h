// Whether the window is calm: nothing from the player or the window for a while, and on screen
// only slow changes in place — pictures breathing, a hint bobbing, a number ticking — with
// nothing moving faster than a slow drift, appearing or vanishing, and little redrawn. A calm
// window is presented at a third of the frame rate: its frames are still simulated one by one at
// their own times, three after each wake-up, and the last is drawn. Any event, or the first
// frame that is not calm, brings back every frame.
#pragma once

#include "platform/Math.h"
#include "platform/sdl/DrawList.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace mb::sdl {

class CalmPacing {
public:
    // How long the window must have been calm before frames are grouped.
    static constexpr double kCalmAfter = 0.5;
    // Frames simulated for each one drawn while calm.
    static constexpr int kGroup = 3;
    // A picture whose middle moves faster than this (output pixels a second) is moving, not
    // breathing: half a pixel a frame at 60 a second, a pixel and a half at 20.
    static constexpr float kMostSpeed = 30;
    // A frame that redrew more than this share of the output is not calm.
    static constexpr int kMostRedrawnShare = 16; // one sixteenth

    // A frame presented at `now` (seconds): its draw list and the rectangle it redrew (empty
    // when nothing was drawn).
    void Presented(const std::vector<DrawCmd>& cmds, const PixelRect& redrawn, int outputW, int outputH,
                   double now);
    // An event from the player or the window system.
    void Event(double now) { lastEvent_ = now; }
    bool Calm(double now) const { return now - unsettledAt_ >= kCalmAfter && now - lastEvent_ >= kCalmAfter; }

private:
    struct Placed {
        std::uint64_t id = 0;
        float cx = 0, cy = 0;
    };
    std::vector<Placed> last_, now_;
    bool any_ = false;
    double lastAt_ = 0;
    // Not calm before the first frame; the first calm stretch is measured from it on.
    double unsettledAt_ = std::numeric_limits<double>::max();
    double lastEvent_ = std::numeric_limits<double>::lowest();
};

} // namespace mb::sdl

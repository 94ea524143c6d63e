#include "platform/sdl/CalmPacing.h"

#include <algorithm>
#include <cmath>

namespace mb::sdl {

void CalmPacing::Presented(const std::vector<DrawCmd>& cmds, const PixelRect& redrawn, int outputW,
                           int outputH, double now) {
    now_.clear();
    for (const DrawCmd& c : cmds)
        now_.push_back({c.id, c.x + c.w / 2, c.y + c.h / 2});
    bool calm = any_ && now_.size() == last_.size();
    // How far a slow drift goes between this frame and the last (a long gap allows no more than
    // a calm group's).
    const float most = kMostSpeed * static_cast<float>(std::min(now - lastAt_, (kGroup + 0.5) / 60.0));
    if (!redrawn.empty())
        calm = calm && static_cast<long long>(redrawn.w) * redrawn.h * kMostRedrawnShare <=
                           static_cast<long long>(outputW) * outputH;
    for (std::size_t i = 0; calm && i < now_.size(); ++i) {
        const Placed &a = now_[i], &b = last_[i];
        calm = a.id == b.id && std::fabs(a.cx - b.cx) <= most && std::fabs(a.cy - b.cy) <= most;
    }
    if (!calm) unsettledAt_ = now;
    any_ = true;
    lastAt_ = now;
    std::swap(last_, now_);
}

} // namespace mb::sdl

#include "platform/sdl/CalmPacing.h"

#include <cmath>

namespace mb::sdl {

void CalmPacing::Presented(const std::vector<DrawCmd>& cmds, const PixelRect& redrawn, int outputW,
                           int outputH, double now) {
    now_.clear();
    for (const DrawCmd& c : cmds)
        now_.push_back({c.id, c.x + c.w / 2, c.y + c.h / 2});
    bool calm = any_ && now_.size() == last_.size();
    if (!redrawn.empty())
        calm = calm && static_cast<long long>(redrawn.w) * redrawn.h * kMostRedrawnShare <=
                           static_cast<long long>(outputW) * outputH;
    for (std::size_t i = 0; calm && i < now_.size(); ++i) {
        const Placed &a = now_[i], &b = last_[i];
        calm = a.id == b.id && std::fabs(a.cx - b.cx) <= kMostShift && std::fabs(a.cy - b.cy) <= kMostShift;
    }
    if (!calm) unsettledAt_ = now;
    any_ = true;
    std::swap(last_, now_);
}

} // namespace mb::sdl

// The picture of the reward popup, set by the reward of a rewarded ad.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Render.h"

#include <vector>

namespace mb {

class Image;

// The picture of the reward popup: 0 gems, 1 lives.
class RewardIcon : public Behaviour {
public:
    std::vector<Sprite> sprites;
    Image* icon = nullptr;
    void SetIconSprite(int i);
};

} // namespace mb

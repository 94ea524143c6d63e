/*
 * Changes the popup's picture by index; an index outside sprites, or a null icon, leaves the old
 * picture.
 */
#include "profile/RewardIcon.h"

#include "platform/UI.h"

namespace mb {

void RewardIcon::SetIconSprite(int i) {
    if (icon && i >= 0 && static_cast<std::size_t>(i) < sprites.size())
        icon->sprite = sprites[static_cast<std::size_t>(i)];
}

} // namespace mb

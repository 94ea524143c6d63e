// The score bar of the level screen: its fill follows the score up to the third star, and the
// marks of the first two stars sit where their thresholds fall along it.
#pragma once

#include "platform/Behaviour.h"

#include <array>

namespace mb {

class Image;

class ProgressBarScript : public Behaviour {
public:
    static ProgressBarScript* Instance;

    Image* slider = nullptr;
    float maxWidth = 1;
    std::array<Object*, 3> stars{};

    void OnEnable() override;
    void OnDestroy() override;

    // Fill = maxWidth × x, never more than maxWidth (and never less than empty).
    void UpdateDisplay(float x);
    // Places the first two marks for the thresholds of the level controller's current level.
    void PlaceStarMarks();
};

} // namespace mb

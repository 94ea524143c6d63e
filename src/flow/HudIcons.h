// Small head-up pictures: the moves/time caption, the goal icon on a map marker, and the holder
// of the goal kept across scene loads (the reward popup's picture is profile/RewardIcon.h).
#pragma once

#include "board/GameEnums.h"
#include "platform/Behaviour.h"
#include "platform/Render.h"

#include <array>

namespace mb {

// The caption beside the moves/time counter.
class MovesLabel : public Behaviour {
public:
    std::array<Sprite, 2> sprites; // moves caption, time caption
    void OnEnable() override;
    // Shows the caption for the level controller's limit kind.
    void ShowCaption();
};

// The goal icon on a map marker, read from that level's file.
class MapTargetIcon : public Behaviour {
public:
    int num = 0;
    std::array<Sprite, 5> targetSprite; // score, collect, ingredient, blocks, timed level
    Target tar = Target::SCORE;
    LIMIT limitType = LIMIT::MOVES;
    void OnEnable() override;

private:
    Routine ReadLevel();
};

class TargetHolder : public Behaviour {
public:
    void Start() override;
    // The engine runs the one "game" scene and keeps nothing across loads; this records the
    // holder's wish for an engine that does.
    bool keptAcrossSceneLoads = false;
};

} // namespace mb

// Behaviours of the match engine's effects and banners.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Ref.h"

namespace mb {

class Item;

// Sits on the pooled explosion effect: the item whose destruction the effect shows. The end event
// of the explosion's animation reports the end of that item's destroy animation. Resting in the
// pool, the effect's state machine sleeps until its next burst.
class ItemAnimEvents : public Behaviour {
public:
    Ref<Item> item;
    void Awake() override;
    void SetAnimationDestroyingFinished();
    // Start event of the explosion: the burst takes the colour of the item it shows.
    void Burst();
};

// An effect that plays its first clip and its particles once it is placed.
class EffectAutoPlay : public Behaviour {
public:
    void Start() override;
};

// A banner or word of the level screen that hides itself a moment after it is shown (the praise
// words, the no-more-matches banner). Showing it again while it is up changes nothing; hiding the
// level screen hides it for good, so it never pops up again on the next level.
class ShowBriefly : public Behaviour {
public:
    double seconds = 1.5;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine HideLater();
};

} // namespace mb

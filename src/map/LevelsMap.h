// The level map: class-wide operations and events. A tap on an open marker raises
// `LevelSelected`; the avatar's arrival raises `LevelReached`.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Event.h"

namespace mb {

struct LevelReachedEventArgs {
    explicit LevelReachedEventArgs(int number) : Number_(number) {}
    int Number() const { return Number_; }

private:
    int Number_;
};

class LevelsMap : public Behaviour {
public:
    static Event<const LevelReachedEventArgs&> LevelSelected;
    static Event<const LevelReachedEventArgs&> LevelReached;
};

} // namespace mb

// A plain level button (simpler than a map marker): unlocked when the previous level has a best
// score, with one star child shown per stored star.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Ref.h"

namespace mb {

class Text;

class Level : public Behaviour {
public:
    int number = 0;
    Ref<Text> label;
    Ref<Object> lockimage;

    void Start() override;
    void StartLevel() {}
};

} // namespace mb

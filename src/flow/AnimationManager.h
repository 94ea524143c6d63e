// The controller on every popup. It picks its behaviour by its own object's name: what happens
// when the popup is shown, when its opening animation reports the end, when it is closed, and
// what its buttons do.
#pragma once

#include "platform/Behaviour.h"

#include <string>

namespace mb {

class AnimationManager : public Behaviour {
public:
    bool PlayOnEnable = true;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnFinished();
    void CloseMenu();

    const std::string& popupName() const { return gameObject().name; }
};

} // namespace mb

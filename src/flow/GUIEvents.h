// Buttons on the screens themselves (not in a popup): settings, pause, play, and the social
// buttons, which show only when the level controller enables them.
#pragma once

#include "platform/Behaviour.h"

namespace mb {

class GUIEvents : public Behaviour {
public:
    void Update() override;

    void Settings();
    void Play();
    void Pause();
    void FaceBook() {}
    void Share() {}
};

} // namespace mb

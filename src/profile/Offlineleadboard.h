// The best-score label of the chosen level: the text "Slot/Score" under its object shows the
// stored best score of the level in "OpenLevel" while it is shown.
#pragma once

#include "platform/Behaviour.h"

namespace mb {

class Text;

class Offlineleadboard : public Behaviour {
public:
    Text* label = nullptr;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace mb

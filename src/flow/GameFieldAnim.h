// Sits on the game field; the end event of the field's entry animation calls it.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Render.h"

#include <vector>

namespace mb {

class GameFieldAnim : public Behaviour {
public:
    void Awake() override;
    void EndAnimGamField();
};

// The level screen's background picture, chosen by level number (twenty levels a picture).
class Background : public Behaviour {
public:
    std::vector<Sprite> pictures;
    void OnEnable() override;
    static int PictureIndex(int level);
};

} // namespace mb

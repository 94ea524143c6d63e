// One level marker on the map: its number, lock, stars and the point of the path where the
// avatar stands for it. It grows a little under the pointer and shrinks while pressed; a tap on
// it selects its level.
#pragma once

#include "map/LevelsMap.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Render.h"

#include <string>

namespace mb {

class MapLevel : public Behaviour {
public:
    float OverScale = 1.05f;
    float ClickScale = 0.95f;
    int Number = 0;
    bool IsLocked = false;
    Ref<Object> Lock;
    Ref<Object> PathPivot;
    std::string SceneName;
    int StarsCount = 0;
    Ref<Object> StarsHoster;      // Star1, Star2, Star3
    Ref<Object> SolidStarsHoster; // SolidStars0 … SolidStars3
    // The marker's picture by state; left empty, the picture is not changed.
    Sprite OpenSprite, LockedSprite, CurrentSprite;

    void Awake() override;
    void OnDisable() override;

    void UpdateState(int starsCount, bool isLocked);
    void UpdateStars(int starsCount);
    void UpdateStarsType(mb::StarsType starsType);
    // The avatar stands here (the map shows it with the current-level picture).
    void SetCurrent(bool current);
    bool IsCurrent() const { return isCurrent_; }

    // Pointer reactions (the map delivers them; each does nothing while clicks are disabled).
    void OnMouseEnter();
    void OnMouseDown();
    void OnMouseExit();
    void OnMouseUpAsButton();

    // A tap on a locked marker: its padlock shakes and a dull knock plays.
    void ShakeLock();
    bool isShaking() const { return shaking_; }

private:
    Routine Shake();
    void RestoreScale();
    void RefreshPicture();

    Vector3 _originalScale{1, 1, 1};
    bool _isScaled = false;
    bool isCurrent_ = false;
    bool shaking_ = false;
};

} // namespace mb

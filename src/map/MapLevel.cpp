/*
 * Marker state arrives through UpdateState and SetCurrent; both end in RefreshPicture, which
 * chooses the sprite from the stored flags, so their order does not matter. The pointer handlers
 * scale from the size saved in Awake, so repeated events do not compound. A tap ends in
 * LevelsMap::OnLevelSelected, and on a locked marker it first starts the padlock routine, which
 * shaking_ keeps from running twice.
 */
#include "map/MapLevel.h"

#include "ads_audio/SoundBase.h"
#include "platform/Engine.h"

#include <cmath>

#include <string>

namespace mb {

namespace {
void Show(Object* parent, const std::string& child, bool visible) {
    if (!parent) return;
    if (Object* o = parent->Find(child)) o->SetActive(visible);
}
} // namespace

void MapLevel::Awake() {
    _originalScale = gameObject().localScale;
}

void MapLevel::OnDisable() {
    RestoreScale();
    // A shake cut short by leaving the map leaves the padlock upright.
    if (shaking_) {
        StopAllRoutines();
        if (Lock) Lock->localRotation = 0;
        // The stopped routine cannot reach its own reset; left true, the flag would make ShakeLock
        // refuse later shakes.
        shaking_ = false;
    }
}

void MapLevel::UpdateState(int starsCount, bool isLocked) {
    StarsCount = starsCount;
    UpdateStars(starsCount);
    IsLocked = isLocked;
    if (Lock) Lock->SetActive(isLocked);
    RefreshPicture();
}

// Both hosts are updated whichever is visible, so UpdateStarsType only has to switch them. With 2
// stars, Star1 and Star2 show, and of the solid pictures only SolidStars2.
void MapLevel::UpdateStars(int starsCount) {
    for (int i = 1; i <= 3; ++i)
        Show(StarsHoster.get(), "Star" + std::to_string(i), starsCount >= i);
    for (int i = 0; i <= 3; ++i)
        Show(SolidStarsHoster.get(), "SolidStars" + std::to_string(i), starsCount == i);
}

void MapLevel::UpdateStarsType(mb::StarsType starsType) {
    if (StarsHoster) StarsHoster->SetActive(starsType == StarsType::Separated);
    if (SolidStarsHoster) SolidStarsHoster->SetActive(starsType == StarsType::Solid);
}

void MapLevel::SetCurrent(bool current) {
    isCurrent_ = current;
    RefreshPicture();
}

void MapLevel::RefreshPicture() {
    auto* sr = gameObject().GetComponent<SpriteRenderer>();
    if (!sr) return;
    // The lock outranks the current mark: a marker that is both gets LockedSprite.
    const Sprite& pic = IsLocked ? LockedSprite : isCurrent_ ? CurrentSprite : OpenSprite;
    if (!pic.empty()) sr->sprite = pic;
}

void MapLevel::RestoreScale() {
    if (_isScaled) gameObject().localScale = _originalScale;
}

void MapLevel::OnMouseEnter() {
    if (!LevelsMap::GetIsClickEnabled()) return;
    gameObject().localScale = _originalScale * OverScale;
    _isScaled = true;
}

void MapLevel::OnMouseDown() {
    if (!LevelsMap::GetIsClickEnabled()) return;
    gameObject().localScale = _originalScale * ClickScale;
    _isScaled = true;
}

void MapLevel::OnMouseExit() {
    if (!LevelsMap::GetIsClickEnabled()) return;
    RestoreScale();
}

void MapLevel::OnMouseUpAsButton() {
    if (!LevelsMap::GetIsClickEnabled()) return;
    RestoreScale();
    if (IsLocked) ShakeLock();
    LevelsMap::OnLevelSelected(Number);
}

void MapLevel::ShakeLock() {
    if (SoundBase::Instance) SoundBase::Instance->Play("locked");
    if (!Lock || shaking_) return;
    StartRoutine(Shake());
}

// A few quick swings of the padlock about its shackle, dying away in under half a second.
Routine MapLevel::Shake() {
    constexpr float kLength = 0.42f, kSwings = 3, kDegrees = 22;
    shaking_ = true;
    const float rest = 0;
    for (float t = 0; t < kLength; t += static_cast<float>(engine().time().deltaTime)) {
        if (!Lock) co_return;
        float fade = 1 - t / kLength;
        // Three full sine swings under a linear fade: at t = 0.035 the phase is a quarter turn and
        // the fade 11/12, giving about 20 degrees.
        Lock->localRotation = rest + kDegrees * fade * std::sin(t / kLength * kSwings * 2 * 3.14159265f);
        co_await NextFrame();
    }
    if (Lock) Lock->localRotation = rest;
    shaking_ = false;
}

} // namespace mb

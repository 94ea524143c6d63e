#include "map/MapLevel.h"

#include "platform/Engine.h"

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
}

void MapLevel::UpdateState(int starsCount, bool isLocked) {
    StarsCount = starsCount;
    UpdateStars(starsCount);
    IsLocked = isLocked;
    if (Lock) Lock->SetActive(isLocked);
    RefreshPicture();
}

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
    LevelsMap::OnLevelSelected(Number);
}

} // namespace mb

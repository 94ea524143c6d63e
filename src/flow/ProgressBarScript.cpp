#include "flow/ProgressBarScript.h"

#include "flow/LevelManager.h"
#include "platform/UI.h"

#include <algorithm>
#include <cstdint>

namespace mb {

ProgressBarScript* ProgressBarScript::Instance = nullptr;

void ProgressBarScript::OnEnable() {
    Instance = this;
    slider = gameObject().GetComponent<Image>();
    maxWidth = 1;
    UpdateDisplay(0);
    PlaceStarMarks();
    for (Object* mark : stars)
        if (mark && mark->childCount() > 0) mark->child(0)->SetActive(false);
}

void ProgressBarScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ProgressBarScript::UpdateDisplay(float x) {
    if (!slider) return;
    // A NaN (a level without thresholds) shows an empty bar rather than an undefined one.
    float fill = x == x ? maxWidth * x : 0;
    slider->fillAmount = std::clamp(fill, 0.0f, maxWidth);
}

void ProgressBarScript::PlaceStarMarks() {
    LevelManager* lm = LevelManager::THIS;
    // Without a positive third threshold there is no scale to place marks on: they keep their place.
    if (!lm || lm->star3 <= 0) return;
    const Rect* bar = gameObject().GetComponent<Rect>();
    float w = bar ? bar->size.x : 0;
    auto place = [&](Object* mark, std::int32_t threshold) {
        if (!mark) return;
        // Whole percent of the bar, as the marks have always been placed.
        auto percent = static_cast<std::int64_t>(threshold) * 100 / lm->star3;
        mark->localPosition.x = w * static_cast<float>(percent) / 100.0f - w / 2;
        mark->localPosition.z = 0;
    };
    place(stars[0], lm->star1);
    place(stars[1], lm->star2);
}

} // namespace mb

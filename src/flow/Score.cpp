// Score of the level being played: every destroyed item and broken block adds its value here,
// moves the score bar, lights the star marks and shows a floating number.
#include "flow/LevelManager.h"
#include "flow/ProgressBarScript.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace mb {

void LevelManager::PopupScore(std::int32_t value, Vector3 pos, std::int32_t color) {
    Score += value;
    UpdateBar();
    CheckStars();
    if (!showPopupScores || !popupScore) return;
    Object* canvasScore = engine().FindRoot("CanvasScore");
    if (!canvasScore) return;
    Object& popup = engine().Instantiate(*popupScore, canvasScore);
    // The canvas lays out in screen space, so the world point becomes the number's anchor there.
    if (auto* rect = popup.GetComponent<Rect>()) {
        Vector3 at = WorldToUi(pos);
        rect->anchor = {0, 0};
        rect->offset = {at.x, at.y};
    }
    popup.localScale = {1 / 1.5f, 1 / 1.5f, 1};
    if (Text* text = popup.GetComponentInChildren<Text>(true)) {
        text->text = std::to_string(value);
        if (color >= 0 && static_cast<std::size_t>(color) < scoresColors.size()) {
            text->color = scoresColors[static_cast<std::size_t>(color)];
            if (static_cast<std::size_t>(color) < scoresColorsOutline.size())
                text->outlineColor = scoresColorsOutline[static_cast<std::size_t>(color)];
        }
    }
    engine().Destroy(&popup, 0.3);
}

void LevelManager::UpdateBar() {
    if (!ProgressBarScript::Instance) return;
    float fill =
        star3 > 0 ? static_cast<float>(Score) / static_cast<float>(star3) : (Score > 0 ? 1.0f : 0.0f);
    ProgressBarScript::Instance->UpdateDisplay(fill);
}

void LevelManager::CheckStars() {
    if (Score >= star1 && stars <= 0) stars = 1;
    if (Score >= star2 && stars < 2) stars = 2;
    if (Score >= star3 && stars < 3) stars = 3;
    const std::int32_t thresholds[] = {star1, star2, star3};
    Object* marks[] = {star1Anim, star2Anim, star3Anim};
    for (int n = 0; n < 3; ++n) {
        if (Score < thresholds[n] || !marks[n]) continue;
        if (!marks[n]->activeSelf()) PlaySound("getStarIngr");
        marks[n]->SetActive(true);
    }
}

} // namespace mb

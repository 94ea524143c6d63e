#include "flow/AnimationManager.h"

#include "flow/LevelManager.h"
#include "platform/Animation.h"
#include "platform/Engine.h"

namespace mb {

void AnimationManager::Awake() {
    OnMessage("OnFinished", [this] { OnFinished(); });
}

void AnimationManager::OnEnable() {
    if (PlayOnEnable && LevelManager::THIS) LevelManager::THIS->PlaySound("swish[0]");
    if (Object* video = gameObject().Find("Image/Video")) video->SetActive(false);
    // The popup's opening animation plays each time it is shown.
    if (auto* anim = gameObject().GetComponent<LegacyAnimation>()) anim->Play("open");
    if (auto* anim = gameObject().GetComponent<Animator>()) anim->Play("open");
}

void AnimationManager::OnDisable() {
    if (Object* video = gameObject().Find("Image/Video")) video->SetActive(true);
}

void AnimationManager::Update() {}

void AnimationManager::OnFinished() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    const std::string& name = popupName();
    if (name == "PrePlay") {
        CloseMenu();
        lm->gameStatus(GameState::WaitForPopup);
    } else if (name == "PreFailed") {
        if (lm->Limit <= 0) lm->gameStatus(GameState::GameOver);
        if (Object* video = gameObject().Find("Video")) video->SetActive(false);
        CloseMenu();
    }
}

void AnimationManager::CloseMenu() {
    LevelManager* lm = LevelManager::THIS;
    if (lm) lm->PlaySound("click");
    const std::string& name = popupName();
    if (lm && (name == "MenuComplete" || name == "MenuFailed")) lm->gameStatus(GameState::Map);
    if (lm && engine().app().loadedScene() == "game" && lm->gameStatus() == GameState::Pause)
        lm->gameStatus(GameState::WaitAfterClose);
    if (lm) lm->PlaySound("swish[1]");
    gameObject().SetActive(false);
}

} // namespace mb

/*
 * Button handlers play a click and then open a popup under the global canvas or load the game
 * scene. Missing objects are skipped without a message.
 */
#include "flow/GUIEvents.h"

#include "ads_audio/SoundBase.h"
#include "flow/LevelManager.h"
#include "platform/Engine.h"

namespace mb {

namespace {
void Click() {
    if (SoundBase::Instance) SoundBase::Instance->Play("click");
}
void ShowGlobal(Engine& e, const char* name) {
    if (Object* global = e.FindRoot("CanvasGlobal"))
        if (Object* p = global->Find(name)) p->SetActive(true);
}
} // namespace

// The check runs each frame, so the two social buttons also go away if the setting is turned off
// while they are up.
void GUIEvents::Update() {
    const std::string& name = gameObject().name;
    if (name != "FaceBook" && name != "Share") return;
    LevelManager* lm = LevelManager::THIS;
    if (!lm || !lm->FacebookEnable) gameObject().SetActive(false);
}

void GUIEvents::Settings() {
    Click();
    ShowGlobal(engine(), "Settings");
}

void GUIEvents::Play() {
    Click();
    if (Object* loading = gameObject().Find("Loading")) loading->SetActive(true);
    engine().app().LoadScene("game");
}

void GUIEvents::Pause() {
    LevelManager* lm = LevelManager::THIS;
    // Pausing is accepted only during play; in other states the button does not even click.
    if (!lm || lm->gameStatus() != GameState::Playing) return;
    Click();
    ShowGlobal(engine(), "MenuPause");
}

} // namespace mb

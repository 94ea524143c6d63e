// The popups under "CanvasGlobal" and the level's "Canvas", with their elements and animations.
#include "flow/AnimationManager.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "scene/GameScene.h"

namespace mb::scene {

namespace {
// Pops in with a small overshoot; `finishAt` is when the popup reports it has finished opening.
std::shared_ptr<AnimationClip> OpenClip(float finishAt) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "open";
    Curve pop({{0, 0.2f, 0, 0}, {0.22f, 1.08f, 0, 0}, {0.34f, 1, 0, 0}});
    clip->curves.push_back({"", AnimProperty::ScaleX, pop});
    clip->curves.push_back({"", AnimProperty::ScaleY, pop});
    clip->events.push_back({finishAt, "OnFinished"});
    clip->length = finishAt;
    return clip;
}

Object& Popup(Engine& e, Object& parent, const std::string& name, float w, float h, float finishAt) {
    Object& p = UiObject(e, parent, name, 0, 0, w, h);
    p.AddComponent<AnimationManager>();
    p.AddComponent<LegacyAnimation>().AddClip(OpenClip(finishAt), "open");
    Object& panel = UiObject(e, p, "Image", 0, 0, w, h);
    panel.AddComponent<Image>().sprite = {"popup_panel"};
    return p;
}

Text& Label(Engine& e, Object& parent, const std::string& name, const std::string& text, float x, float y,
            float w, float h, int size) {
    Object& o = UiObject(e, parent, name, x, y, w, h);
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    return t;
}
} // namespace

void BuildPopups(Engine& e, Object& canvasGlobal, Object& levelCanvas, LevelManager&) {
    (void)canvasGlobal;
    // "PrePlay": the level's goal before the board slides in.
    Object& prePlay = Popup(e, levelCanvas, "PrePlay", 600, 420, 1.6f);
    Object& panel = *prePlay.Find("Image");
    Label(e, panel, "Title", "Get ready!", 0, -130, 520, 70, 52);
    Label(e, panel, "Target", "", 0, 20, 520, 120, 34);
    prePlay.SetActive(false);
}

} // namespace mb::scene

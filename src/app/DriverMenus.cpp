// The driver's `ui POPUP HANDLER [ARG]`: presses the popup's button wired to that handler, as a
// player would; handlers no button carries (animation events, buttons of other subsystems) are
// called on the popup's controller directly, with ARG naming the element they are given.
#include "app/Driver.h"

#include "flow/AnimationManager.h"
#include "flow/LevelManager.h"
#include "flow/Tutorial.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "profile/BoostShop.h"
#include "scene/MenuButton.h"

#include <cctype>
#include <functional>
#include <map>

namespace mb {

namespace {

using Reply = std::optional<std::string>;

// The popup's button bound to `handler` (and to `arg` when one is given).
Reply PressBoundButton(Object& popup, const std::string& handler, const std::string& arg, bool& found) {
    std::vector<MenuButton*> matches;
    for (MenuButton* b : popup.GetComponentsInChildren<MenuButton>())
        if (b->handler == handler && (arg.empty() || b->arg == arg)) matches.push_back(b);
    found = !matches.empty();
    if (!found) return std::nullopt;
    // Buttons that make the same call (a close cross and an OK) are one; different offers are not.
    for (MenuButton* b : matches)
        if (b->arg != matches.front()->arg)
            return "ui: " + popup.name + " has several " + handler + " buttons; name one";
    Object& o = matches.front()->gameObject();
    Button* button = o.GetComponent<Button>();
    if (!button || !button->onClick) return "ui: " + popup.name + "/" + o.name + " is not a button";
    if (!button->interactable) return "ui: the " + handler + " button of " + popup.name + " is not clickable";
    o.engine().Guard("button", button->onClick);
    return std::nullopt;
}

// The element a handler without a bound button is given: ARG as a path under the popup (or
// under its panel "Image"), else the element the handler always takes.
Object* Element(Object& popup, const std::string& arg, const std::string& fallback) {
    std::string path = arg.empty() ? fallback : arg;
    if (path.empty()) return nullptr;
    if (Object* o = popup.Find(path)) return o;
    if (Object* o = popup.Find("Image/" + path)) return o;
    return popup.FindDeep(path);
}

using Call = std::function<Reply(AnimationManager&, Object& popup, const std::string& arg)>;

Call NoArg(void (AnimationManager::*f)()) {
    return [f](AnimationManager& am, Object&, const std::string&) -> Reply {
        (am.*f)();
        return std::nullopt;
    };
}

Call WithElement(void (AnimationManager::*f)(Object&), std::string fallback) {
    return [f, fallback](AnimationManager& am, Object& popup, const std::string& arg) -> Reply {
        Object* o = Element(popup, arg, fallback);
        if (!o) return "ui: " + popup.name + " has no element " + (arg.empty() ? fallback : arg);
        (am.*f)(*o);
        return std::nullopt;
    };
}

const std::map<std::string, Call>& DirectHandlers() {
    static const std::map<std::string, Call> table = {
        {"OnFinished", NoArg(&AnimationManager::OnFinished)},
        {"WaitForGiveUp", NoArg(&AnimationManager::WaitForGiveUp)},
        {"CloseMenu", NoArg(&AnimationManager::CloseMenu)},
        {"Play", NoArg(&AnimationManager::Play)},
        {"Next", NoArg(&AnimationManager::Next)},
        {"Retry", NoArg(&AnimationManager::Retry)},
        {"BackToMap", NoArg(&AnimationManager::BackToMap)},
        {"PlayTutorial", NoArg(&AnimationManager::PlayTutorial)},
        {"Info", NoArg(&AnimationManager::Info)},
        {"ShowInfo", NoArg(&AnimationManager::ShowInfo)},
        {"PlaySoundButton", NoArg(&AnimationManager::PlaySoundButton)},
        {"SwishSound", NoArg(&AnimationManager::SwishSound)},
        {"BuyGems", NoArg(&AnimationManager::BuyGems)},
        {"BuyLifeShop", NoArg(&AnimationManager::BuyLifeShop)},
        {"GoOnFailed", NoArg(&AnimationManager::GoOnFailed)},
        {"GiveUp", NoArg(&AnimationManager::GiveUp)},
        {"ShowAds", NoArg(&AnimationManager::ShowAds)},
        {"GoRate", NoArg(&AnimationManager::GoRate)},
        {"Buy", WithElement(&AnimationManager::Buy, "")},
        {"BuyLife", WithElement(&AnimationManager::BuyLife, "Image/BuyLife")},
        {"BuyFailed", WithElement(&AnimationManager::BuyFailed, "Buy")},
        {"SoundOff", WithElement(&AnimationManager::SoundOff, "Image/Sound/SoundOff")},
        {"MusicOff", WithElement(&AnimationManager::MusicOff, "Image/Music/MusicOff")},
        {"BuyBoost",
         [](AnimationManager&, Object& popup, const std::string& arg) -> Reply {
             auto* shop = popup.GetComponent<BoostShop>();
             if (!shop) return "ui: " + popup.name + " is not the boost shop";
             Object* offer = Element(popup, arg.empty() ? "" : "BuyBoost" + arg, "");
             if (!offer) return "ui: BuyBoost expects the offer 1, 2 or 3";
             shop->BuyBoost(*offer);
             return std::nullopt;
         }},
    };
    return table;
}

// Handlers of the help pages, which live beside the popup's controller.
Reply CallTutorial(Object& popup, const std::string& handler) {
    auto* t = popup.GetComponent<Tutorial>();
    if (!t) return "ui: " + popup.name + " has no help pages";
    if (handler == "Next")
        t->Next();
    else
        t->Back();
    return std::nullopt;
}

bool IsMark(const std::string& name) {
    for (const char* prefix : {"Star", "TargetCheck", "TargetUnCheck"})
        if (name.rfind(prefix, 0) == 0 && name.size() == std::string(prefix).size() + 1 &&
            std::isdigit(static_cast<unsigned char>(name.back())))
            return true;
    return name == "SoundOff" || name == "MusicOff" || name == "Check" || name == "Plus" || name == "Lock";
}

void Collect(Object& o, const std::string& path, std::vector<std::string>& marks,
             std::vector<std::pair<std::string, std::string>>& texts) {
    for (Object* c : o.children()) {
        if (!c->activeSelf()) continue;
        std::string p = path.empty() ? c->name : path + "/" + c->name;
        if (IsMark(c->name)) marks.push_back(p);
        if (auto* t = c->GetComponent<Text>(); t && t->enabled && !t->text.empty())
            texts.emplace_back(p, t->text);
        Collect(*c, p, marks, texts);
    }
}

// What the showing popups show: their lit marks (stars, checks, switch marks) and their texts.
std::string MenuDump(Engine& engine) {
    LevelManager* lm = LevelManager::THIS;
    std::string j = "{";
    for (AnimationManager* am : engine.All<AnimationManager>()) {
        Object& popup = am->gameObject();
        if (!popup.activeInHierarchy() || !lm || lm->FindPopup(popup.name) != &popup) continue;
        std::vector<std::string> marks;
        std::vector<std::pair<std::string, std::string>> texts;
        Collect(popup, "", marks, texts);
        if (j.size() > 1) j += ",";
        j += JsonText(popup.name) + ":{\"marks\":[";
        for (std::size_t i = 0; i < marks.size(); ++i)
            j += (i ? "," : "") + JsonText(marks[i]);
        j += "],\"texts\":{";
        for (std::size_t i = 0; i < texts.size(); ++i)
            j += (i ? "," : "") + JsonText(texts[i].first) + ":" + JsonText(texts[i].second);
        j += "}}";
    }
    return j + "}";
}

Object* ButtonObjectOf(Object* o) {
    for (; o; o = o->parent())
        if (o->GetComponent<Button>()) return o;
    return nullptr;
}

// `click PATH`: a tap on the centre of the UI button at PATH ("Root/child/…"), through the
// pointer as a finger would give it; refused when the button is hidden, or covered by
// something else there, so only what a player can reach is clicked.
Reply Click(Engine& engine, const std::string& path) {
    std::size_t slash = path.find('/');
    Object* root = engine.FindRoot(path.substr(0, slash));
    Object* target = root && slash != std::string::npos ? root->Find(path.substr(slash + 1)) : root;
    if (!target) return "click: there is no " + path;
    auto* button = target->GetComponent<Button>();
    if (!button) return "click: " + path + " is not a button";
    if (!target->activeInHierarchy()) return "click: " + path + " is not showing";
    ScreenRect r = UIBounds(*target);
    Vector2 at{r.x + r.w / 2, r.y + r.h / 2};
    if (ButtonObjectOf(engine.UIHitTest(at)) != target) return "click: " + path + " is covered there";
    TapAt(engine, at);
    return std::nullopt;
}

} // namespace

void InstallMenuCommands(Driver& driver, Engine& engine) {
    driver.extraCommands["click"] = [&engine](const std::vector<std::string>& w,
                                              const std::string&) -> Reply {
        if (w.size() != 2) return "click: expected 'click PATH'";
        return Click(engine, w[1]);
    };
    driver.extraDumpMembers["menu"] = [](Engine& e) { return MenuDump(e); };
    driver.extraCommands["ui"] = [&engine](const std::vector<std::string>& w, const std::string&) -> Reply {
        if (w.size() < 3 || w.size() > 4) return "ui: expected 'ui POPUP HANDLER [ARG]'";
        const std::string& name = w[1];
        const std::string& handler = w[2];
        std::string arg = w.size() == 4 ? w[3] : "";
        LevelManager* lm = LevelManager::THIS;
        Object* popup = lm ? lm->FindPopup(name) : nullptr;
        if (!popup || !popup->activeInHierarchy() || !popup->GetComponent<AnimationManager>())
            return "ui: the popup " + name + " is not showing";
        bool found = false;
        if (Reply err = PressBoundButton(*popup, handler, arg, found)) return err;
        if (found) return std::nullopt;
        if ((handler == "Next" || handler == "Back") && popup->GetComponent<Tutorial>())
            return CallTutorial(*popup, handler);
        auto it = DirectHandlers().find(handler);
        if (it == DirectHandlers().end()) return "ui: " + name + " has no handler " + handler;
        Reply reply;
        AnimationManager& am = *popup->GetComponent<AnimationManager>();
        engine.Guard("ui", [&] { reply = it->second(am, *popup, arg); });
        return reply;
    };
}

} // namespace mb

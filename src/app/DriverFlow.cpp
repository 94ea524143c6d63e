// The driver's commands and dump members for the level flow: `boost TYPE` taps the visible boost
// button of that kind; `ui PreFailed HANDLER` reaches the continue offer until the menus' own
// `ui` command is installed (which then serves it).
#include "app/Driver.h"

#include "flow/BoostIcon.h"
#include "flow/LessonGuide.h"
#include "flow/LevelManager.h"
#include "flow/PreFailed.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace mb {

void InstallFlowCommands(Driver& driver, Engine& engine) {
    driver.extraCommands["boost"] = [&engine](const std::vector<std::string>& w,
                                              const std::string&) -> std::optional<std::string> {
        if (w.size() != 2) return "boost: expected a boost type";
        auto type = BoostTypeFromName(w[1]);
        if (!type || *type == BoostType::None) return "boost: unknown boost type " + w[1];
        // The topmost visible button of that kind (a popup's button over the level's).
        BoostIcon* button = nullptr;
        for (BoostIcon* b : engine.All<BoostIcon>())
            if (b->type == *type && b->gameObject().activeInHierarchy() &&
                b->gameObject().GetComponent<Rect>())
                button = b;
        if (!button) return "boost: no " + w[1] + " button is showing";
        ScreenRect r = UIBounds(button->gameObject());
        Vector2 screen = engine.screenSize();
        Vector2 at{(r.x + r.w / 2) * screen.x / kReferenceWidth,
                   (r.y + r.h / 2) * screen.y / kReferenceHeight};
        TapAt(engine, at);
        return std::nullopt;
    };

    // The first-time lesson on screen: what it teaches and the swap its hand shows.
    driver.extraDumpMembers["lesson"] = [](Engine& e) -> std::string {
        for (LessonGuide* g : e.All<LessonGuide>())
            if (const LevelLesson* l = g->shown()) {
                const auto& m = l->move;
                return "{\"kind\":\"" + l->kind + "\",\"move\":[" + std::to_string(m[0]) + "," +
                       std::to_string(m[1]) + "," + std::to_string(m[2]) + "," + std::to_string(m[3]) + "]}";
            }
        return "null";
    };

    if (driver.extraCommands.count("ui")) return;
    driver.extraCommands["ui"] = [](const std::vector<std::string>& w,
                                    const std::string&) -> std::optional<std::string> {
        if (w.size() < 3) return "ui: expected POPUP HANDLER [ARG]";
        if (w[1] != "PreFailed") return "ui: popup " + w[1] + " is not served yet";
        LevelManager* lm = LevelManager::THIS;
        Object* popup = lm ? lm->FindPopup("PreFailed") : nullptr;
        PreFailed* offer = popup ? popup->GetComponent<PreFailed>() : nullptr;
        if (!offer || !popup->activeInHierarchy()) return "ui: PreFailed is not showing";
        if (w[2] == "BuyFailed") {
            Object* buy = popup->Find("Buy");
            if (!buy) return "ui: PreFailed has no Buy button";
            offer->BuyFailed(*buy);
        } else if (w[2] == "GoOnFailed") {
            offer->GoOnFailed();
        } else if (w[2] == "GiveUp") {
            offer->GiveUp();
        } else {
            return "ui: PreFailed has no handler " + w[2];
        }
        return std::nullopt;
    };
}

} // namespace mb

/*
 * Once per frame, Update matches the object's name to one source and writes that value to the
 * label, doing nothing until Start has found the Text. The limit goes through UpdateLimit, which
 * also sets colours and size and plays the warning sounds; goal counts go through ShowGoalCount.
 * The warnings keep their state in lastTime and alert, which OnEnable clears so that a label shown
 * again can warn anew.
 */
#include "flow/Counter_.h"

#include "flow/LevelManager.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "profile/InitScript.h"

#include <cmath>
#include <cstdio>

namespace mb {

// Minutes are not folded into hours: 95 gives m = 1 and s = 95 - 60 = 35, while 3600 gives 60:00.
std::string Counter_::TimeText(int seconds) {
    int m = static_cast<int>(std::floor(seconds / 60.0));
    int s = static_cast<int>(std::floor(seconds - 60.0 * m));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
    return buf;
}

// The scale has to be read here, before UpdateLimit first shrinks the label; both of its branches
// set the size from this value, so the shrinking does not add up frame after frame.
void Counter_::Start() {
    txt = gameObject().GetComponent<Text>();
    normalScale_ = gameObject().localScale;
}

void Counter_::OnEnable() {
    lastTime = 0;
    alert = false;
}

void Counter_::SetColors(bool alerted) {
    txt->color = alerted ? kAlertText : kNormalText;
    txt->outlineColor = alerted ? kAlertOutline : kNormalOutline;
}

void Counter_::UpdateLimit() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    if (lm->limitType == LIMIT::TIME) {
        txt->text = TimeText(lm->Limit);
        gameObject().localScale = {normalScale_.x * kTimeScale, normalScale_.y * kTimeScale, normalScale_.z};
        // Exactly 30 seconds left already counts as running out, but outside Playing the label
        // stays in normal colours and silent.
        if (lm->Limit > 30 || lm->gameStatus() != GameState::Playing) {
            SetColors(false);
        } else {
            SetColors(true);
            auto now = static_cast<float>(engine().time().time);
            // Limits the repeats: after a sound at time 40 the next one needs a time above 70.
            if (now > lastTime + 30) {
                lm->PlaySound("timeOut");
                lastTime = now;
            }
        }
        return;
    }
    txt->text = std::to_string(lm->Limit);
    gameObject().localScale = normalScale_;
    if (lm->Limit > 5) {
        alert = false;
        SetColors(false);
    } else {
        SetColors(true);
        // The flag lets the sound play once on reaching 5 moves or fewer, not every frame; going
        // back above 5 arms it again.
        if (!alert) {
            alert = true;
            lm->PlaySound("alert");
        }
    }
}

// A goal counter that reaches 0 gives way to its tick "Done", where the label has one.
void Counter_::ShowGoalCount(int left) {
    txt->text = std::to_string(left);
    Object* tick = gameObject().Find("Done");
    if (!tick) return;
    // The number stays the label's text (the goal's count), drawn clear under the tick.
    tick->SetActive(left < 1);
    // Only the alpha changes, so the label keeps its colour and reappears if the count rises above
    // 0 again.
    txt->color.a = left < 1 ? 0 : 1;
}

void Counter_::Update() {
    if (!txt) return;
    const std::string& name = gameObject().name;
    LevelManager* lm = LevelManager::THIS;
    SettingsStore& st = engine().settings();
    if (name == "Limit") {
        UpdateLimit();
    } else if (name == "Lifes") {
        if (InitScript::Instance) txt->text = std::to_string(InitScript::Instance->GetLife());
    } else if (name == "Gems") {
        txt->text = std::to_string(InitScript::Gems);
    } else if (name == "Level") {
        txt->text = std::to_string(st.GetInt("OpenLevel", 0));
    } else if (name == "BestScore") {
        // The best score is stored per level: with OpenLevel at 7 the key is "Score7", and a
        // missing entry shows 0.
        txt->text =
            "Best score:" + std::to_string(st.GetInt("Score" + std::to_string(st.GetInt("OpenLevel", 0)), 0));
    } else if (!lm) {
        // The names tested below read level data, so without a level controller their text stays
        // as it was.
        return;
    } else if (name == "Score") {
        txt->text = std::to_string(LevelManager::Score);
    } else if (name == "TargetBlocks") {
        ShowGoalCount(lm->TargetBlocks());
    } else if (name == "TargetIngr1") {
        ShowGoalCount(lm->ingrCountTarget[0]);
    } else if (name == "TargetIngr2") {
        ShowGoalCount(lm->ingrCountTarget[1]);
    } else if (name == "TargetScore") {
        txt->text = std::to_string(lm->star1);
    } else if (name == "TargetDescription1") {
        std::size_t entry = 0;
        switch (lm->target) {
        case Target::SCORE:
            entry = 0;
            break;
        case Target::BLOCKS:
            entry = 1;
            break;
        case Target::INGREDIENT:
            entry = 2;
            break;
        case Target::COLLECT:
            entry = 3;
            break;
        }
        if (entry >= lm->targetDiscriptions.size()) return;
        std::string text = lm->targetDiscriptions[entry];
        if (lm->target == Target::SCORE) {
            const std::string value = std::to_string(lm->star1);
            // Searching resumes behind the inserted number, so replaced text is not scanned again;
            // each "%n" is two characters long.
            for (std::size_t at = text.find("%n"); at != std::string::npos;
                 at = text.find("%n", at + value.size()))
                text.replace(at, 2, value);
        }
        txt->text = text;
    }
}

} // namespace mb

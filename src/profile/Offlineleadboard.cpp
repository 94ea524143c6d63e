/*
 * Looks the label up afresh on each enable, fills it from the settings store, and blanks it on
 * disable so that an old level's score does not linger.
 */
#include "profile/Offlineleadboard.h"

#include "platform/Engine.h"
#include "platform/UI.h"
#include "profile/InitScript.h"

#include <string>

namespace mb {

void Offlineleadboard::OnEnable() {
    Object* score = gameObject().Find("Slot/Score");
    label = score ? score->GetComponent<Text>() : nullptr;
    if (!label) {
        engine().log().Write("The best-score label has no text \"Slot/Score\"");
        return;
    }
    // Both reads fall back to 0: with no "OpenLevel" stored, level 0 is looked up, and a level
    // without a score shows "0".
    const SettingsStore& st = engine().settings();
    label->text = std::to_string(st.GetInt(InitScript::ScoreKey(st.GetInt("OpenLevel", 0)), 0));
}

void Offlineleadboard::OnDisable() {
    if (label) label->text = "";
}

} // namespace mb

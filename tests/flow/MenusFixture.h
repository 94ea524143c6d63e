// The real scene with helpers for popups: find and open them, tap their buttons through the
// pointer (as a player would), and read what they show.
#pragma once

#include "support/GameFixture.h"

#include "flow/AnimationManager.h"
#include "map/LevelsMap.h"
#include "platform/UI.h"
#include "profile/InitScript.h"

#include <algorithm>
#include <string>
#include <vector>

namespace mb::test {

class MenusFixture : public GameFixture {
protected:
    // A 5 x 4 score level: enough for the flow around it.
    static constexpr const char* kScoreLevel =
        "MODE 0\nSIZE 5/4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 500/1000/1500\n"
        "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";

    void SetUp() override {
        GameFixture::SetUp();
        for (int n = 1; n <= 5; ++n)
            WriteLevel(n, kScoreLevel);
    }

    // Starts the scene (after the `pref` lines given) and lets the map settle.
    void StartOnMap(const std::string& prefs = "") { Run(prefs + "\nframes 2\n"); }

    Object& Popup(const std::string& name) {
        Object* p = lm().FindPopup(name);
        EXPECT_NE(p, nullptr) << name;
        return *p;
    }
    bool Showing(const std::string& name) {
        Object* p = lm().FindPopup(name);
        return p && p->activeInHierarchy();
    }
    Object& Element(const std::string& popup, const std::string& path) {
        Object* o = Popup(popup).Find(path);
        EXPECT_NE(o, nullptr) << popup << "/" << path;
        return *o;
    }
    bool ElementShown(const std::string& popup, const std::string& path) {
        return Element(popup, path).activeSelf();
    }
    std::string TextOf(const std::string& popup, const std::string& path) {
        auto* t = Element(popup, path).GetComponent<Text>();
        EXPECT_NE(t, nullptr) << popup << "/" << path;
        return t ? t->text : "";
    }
    // Shows a popup and lets its opening animation end.
    void Open(const std::string& name) {
        ASSERT_TRUE(lm().ShowPopup(name)) << name;
        engine->RunFrames(30);
    }
    // Taps the middle of a UI element with the pointer, as a finger would.
    void Tap(Object& o) {
        ASSERT_TRUE(o.activeInHierarchy()) << o.name << " is hidden";
        ScreenRect r = UIBounds(o);
        Vector2 centre{r.x + r.w / 2, r.y + r.h / 2};
        engine->input().PointerDown(centre);
        engine->RunFrame();
        engine->input().PointerUp(centre);
        engine->RunFrame();
    }
    void Tap(const std::string& popup, const std::string& path) { Tap(Element(popup, path)); }
    // The map's marker reports a chosen level (the profile opens "MenuPlay").
    void ChooseLevel(int number) {
        LevelsMap::LevelSelected.Raise(LevelReachedEventArgs(number));
        engine->RunFrames(30);
    }
    // Sound clips played since the last call.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (auto& s : engine->TakeNewSounds())
            out.push_back(s.name);
        return out;
    }
    static long Count(const std::vector<std::string>& list, const std::string& s) {
        return std::count(list.begin(), list.end(), s);
    }
    int Setting(const std::string& key) { return engine->settings().GetInt(key, 0); }
};

} // namespace mb::test

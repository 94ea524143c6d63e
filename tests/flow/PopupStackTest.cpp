// Popups over popups and over the screens: the one shown last is on top and takes the taps and
// the back key, a popup waiting for an answer keeps the map from the player, and every shop can be
// reached from the screens.
#include "MenusFixture.h"

#include "map/MapLevel.h"
#include "platform/Render.h"

#include <functional>

namespace mb {
namespace {

class PopupStack : public test::MenusFixture {
protected:
    static constexpr const char* kPlay =
        "frames 2\nselect 1\nframes 30\nui MenuPlay Play\nstate Playing 10\n";
};

// A purchase that lacks gems opens the gem shop over the shop that asked for it, where it can be
// tapped: a pack bought through it is credited.
TEST_F(PopupStack, TheGemShopOpensOnTopOfTheShopThatLacksGemsAndCanBeUsed) {
    struct Case {
        const char* name;
        const char* toTheShop;
        const char* buy;
        const char* below;
    };
    const Case cases[] = {
        {"boost shop in play", kPlay, "boost Bomb\nframes 30\nui BoostShop BuyBoost 1", "BoostShop"},
        {"life shop on the map",
         "pref set Lifes int 2\nframes 2\nclick LevelsMap/MapHud/LifePanel\nframes 30", "ui LiveShop BuyLife",
         "LiveShop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1);
        Run(std::string("pref set Lauched int 1\npref set Gems int 0\n") + c.toTheShop + "\n" + c.buy +
            "\nframes 30");
        EXPECT_EQ(Popups(), (Names{c.below, "GemsShop"}));
        Run("click CanvasGlobal/GemsShop/Image/Pack1/Buy\nframes 5");
        EXPECT_EQ(InitScript::Gems, 50);
        EXPECT_TRUE(Showing(c.below)) << "back at the shop that asked";
    }
}

// One press of Back acts on the popup on top and on nothing below it.
TEST_F(PopupStack, OneBackPressActsOnTheTopPopupOnly) {
    struct Case {
        const char* name;
        const char* open;
        Names after; // the popups left after one press
        GameState state;
    };
    const Case cases[] = {
        {"boost shop in play", "boost Bomb\nframes 30", Names{}, GameState::Playing},
        {"gem shop over the boost shop", "boost Bomb\nframes 30\nui BoostShop BuyGems\nframes 30",
         Names{"BoostShop"}, GameState::Playing},
        {"pre-play popup under the gem shop", "frames 2\nselect 1\nframes 30\nui MenuPlay BuyGems\nframes 30",
         Names{"MenuPlay"}, GameState::Map},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1);
        bool inPlay = c.state == GameState::Playing;
        Run(std::string("pref set Gems int 0\n") + (inPlay ? kPlay : "") + c.open +
            "\nkey Escape\nframes 30");
        EXPECT_EQ(Popups(), c.after) << "the pause menu opens only on a press of its own";
        EXPECT_EQ(lm().gameStatus(), c.state);
        EXPECT_FALSE(engine->app().quitRequested());
    }
}

// The popup on top is worked out again after every change of what shows, within a frame too:
// shown, hidden, brought to the top, its canvas hidden, destroyed.
TEST_F(PopupStack, TheTopPopupFollowsEveryChangeAtOnce) {
    StartOnMap();
    Object& settings = Popup("Settings");
    Object& shop = Popup("GemsShop");
    Object* canvas = engine->FindRoot("CanvasGlobal");
    ASSERT_NE(canvas, nullptr);
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* top;
    };
    const Step steps[] = {
        {"nothing shows", [] {}, ""},
        {"settings shown", [&] { settings.SetActive(true); }, "Settings"},
        {"the gem shop over it", [&] { shop.SetActive(true); }, "GemsShop"},
        {"settings brought to the top", [&] { settings.SetAsLastSibling(); }, "Settings"},
        {"settings hidden", [&] { settings.SetActive(false); }, "GemsShop"},
        {"their canvas hidden", [&] { canvas->SetActive(false); }, ""},
        {"their canvas shown", [&] { canvas->SetActive(true); }, "GemsShop"},
        {"the gem shop destroyed", [&] { engine->DestroyImmediate(&shop); }, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        AnimationManager* top = AnimationManager::TopPopup(*engine);
        EXPECT_EQ(top ? top->popupName() : "", s.top);
    }
}

// The rating prompt waits for an answer: a marker outside its panel does not start a level.
TEST_F(PopupStack, TheRatingPromptKeepsTheMapFromThePlayerUntilAnswered) {
    StartOnMap();
    InitScript::Instance->ShowRate();
    Run("frames 30\nselect 1\nframes 30");
    EXPECT_EQ(Popups(), Names{"Rate"}) << "the marker under the backdrop opened its level";
    Run("ui Rate CloseMenu\nframes 2\nselect 1\nframes 30");
    EXPECT_EQ(Popups(), Names{"MenuPlay"});
}

// The lives panel opens the life shop while lives are below the cap, and nothing when they are
// full; the gem balance shows on the map and on the level screen and opens the gem shop.
TEST_F(PopupStack, TheLivesPanelAndTheGemBalanceOpenTheirShops) {
    struct Case {
        const char* name;
        const char* before;
        const char* tap;
        Names opens;
    };
    const Case cases[] = {
        {"lives below the cap", "pref set Lifes int 3\nframes 2", "LevelsMap/MapHud/LifePanel",
         Names{"LiveShop"}},
        {"lives full", "pref set Lifes int 5\nframes 2", "LevelsMap/MapHud/LifePanel", Names{}},
        {"gems on the map", "frames 2", "LevelsMap/MapButtons/GemBalance", Names{"GemsShop"}},
        {"gems in play", kPlay, "Level/Canvas/GemBalance", Names{"GemsShop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1);
        Run(std::string("pref set Lauched int 1\npref set Gems int 37\n") + c.before + "\nframes 1");
        if (std::string(c.tap).find("GemBalance") != std::string::npos) {
            std::string path = std::string(c.tap) + "/Gems";
            Object* label =
                engine->FindRoot(path.substr(0, path.find('/')))->Find(path.substr(path.find('/') + 1));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->GetComponent<Text>()->text, "37") << "the balance is shown";
        }
        Dump(); // the sounds so far
        Run("click " + std::string(c.tap) + "\nframes 30");
        std::string d = Dump();
        EXPECT_EQ(Popups(), c.opens);
        EXPECT_NE(d.find("\"sounds\":[\"click\""), std::string::npos)
            << "the tap clicks, even when nothing opens";
    }
}

// Wherever the map is scrolled, no marker lies under the map's own panels and buttons: a tap on
// any marker reaches it.
TEST_F(PopupStack, NoMarkerLiesUnderTheMapsPanelsWhereverTheMapScrolls) {
    UseShippedLevels(); // the whole path, winding to both sides
    StartOnMap();
    Camera* cam = engine->mainCamera();
    ASSERT_NE(cam, nullptr);
    std::vector<MapLevel*> markers = engine->All<MapLevel>();
    ASSERT_FALSE(markers.empty());
    for (MapLevel* m : markers) {
        // The camera only moves up and down the map, so a marker's column on screen is fixed.
        Vector3 at = m->gameObject().position();
        Vector2 centre = cam->WorldToScreenPoint(at);
        Vector2 rim = cam->WorldToScreenPoint({at.x + 0.42f, at.y, at.z});
        float r = rim.x - centre.x;
        for (float y = 0; y <= kReferenceHeight; y += 8)
            for (float x : {centre.x - r, centre.x, centre.x + r}) {
                Object* hit = engine->UIHitTest({x, y});
                EXPECT_EQ(hit, nullptr) << "marker " << m->Number << " at " << x << "," << y << " is under "
                                        << (hit ? hit->name : "");
                if (hit) return;
            }
    }
}

} // namespace
} // namespace mb

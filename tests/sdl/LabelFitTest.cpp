// Every label of every popup and of the head-up display measured in the font the window draws
// with: wrapped and shrunk as the window does it, its text must fit its box, and its box must lie
// on the screen. Numbers are set to the longest the game shows.
#include "support/GameFixture.h"

#include "flow/AnimationManager.h"
#include "platform/TextFit.h"
#include "platform/UI.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/TextCache.h"
#include "profile/BoostShop.h"
#include "profile/InitScript.h"
#include "profile/Store.h"

#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace mb {
namespace {

// A font with SDL_ttf for the whole suite (the window's own font search).
class RealFont {
public:
    RealFont() {
        if (!TTF_WasInit()) TTF_Init();
        cache_ = std::make_unique<sdl::TextCache>(nullptr, MOONBROOK_SOURCE_ASSETS); // measures only
    }
    bool ok() const { return cache_->hasFont(); }
    MeasureText measure() {
        return [this](std::string_view line, int px) { return cache_->Measure(line, px); };
    }

private:
    std::unique_ptr<sdl::TextCache> cache_;
};

RealFont& Font() {
    static RealFont font;
    return font;
}

class LabelFit : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (!Font().ok()) GTEST_SKIP() << "no TrueType font on this machine";
    }

    // The longest values the game shows: six-figure scores, five-figure gems, level 100.
    void LongestNumbers() {
        LevelManager::Score = 999999;
        InitScript::Gems = 99999;
        engine->settings().SetInt("OpenLevel", 100);
        engine->settings().SetInt("Score100", 999999);
        lm().star1 = 999999;
        if (lm().limitType == LIMIT::MOVES) lm().Limit = 99;
    }

    // Checks every visible label under `root`; `where` names the screen for the messages.
    void CheckLabels(Object& root, const std::string& where) {
        Walk(root, [&](Object& o) {
            auto* t = o.GetComponent<Text>();
            if (!t || !t->enabled || t->text.empty() || t->color.a <= 0) return;
            ScreenRect box = UIBounds(o);
            // As the window draws it: fitted into the box at its own size, then scaled with it.
            float scale = std::fabs(o.lossyScale().y);
            ASSERT_GT(scale, 0) << Path(o);
            FittedText fit = FitText(t->text, t->fontSize, box.w / scale, box.h / scale, Font().measure());
            std::string name = where + ": " + Path(o) + " \"" + t->text + "\"";
            ++checked;
            EXPECT_TRUE(fit.fits) << name << " does not fit its " << box.w << " x " << box.h
                                  << " box even at " << fit.px << " px";
            // The box (and so the fitted text) stays on the screen.
            EXPECT_GE(box.x, -0.5f) << name;
            EXPECT_LE(box.x + box.w, kReferenceWidth + 0.5f) << name;
            EXPECT_GE(box.y, -0.5f) << name;
            EXPECT_LE(box.y + box.h, kReferenceHeight + 0.5f) << name;
            float widest = 0;
            for (const std::string& line : fit.lines)
                widest = std::max(widest, Font().measure()(line, fit.px) * scale);
            float left = t->align == Text::Align::Left    ? box.x
                         : t->align == Text::Align::Right ? box.x + box.w - widest
                                                          : box.x + (box.w - widest) / 2;
            float px = static_cast<float>(fit.px) * scale;
            float tall = px * (1 + kLineSpacing * static_cast<float>(fit.lines.size() - 1));
            // With a margin of about half a space on each side, so neighbours keep a gap.
            const float margin = 0.15f * px;
            ScreenRect drawn{left - margin, box.y + (box.h - tall) / 2, widest + 2 * margin, tall};
            // Inside a popup's panel the text itself stays on the panel.
            if (Object* panel = PanelOf(o)) {
                ScreenRect p = UIBounds(*panel);
                EXPECT_GE(left, p.x - 0.5f) << name << " runs off the left of its panel";
                EXPECT_LE(left + widest, p.x + p.w + 0.5f) << name << " runs off the right of its panel";
            }
            // A title stays on its ribbon's band, off the folded tails (the band is the middle 400
            // of the ribbon picture's 520).
            if (const auto* ribbon = o.parent()->GetComponent<Image>();
                ribbon && ribbon->sprite.name == "popup_title_ribbon") {
                ScreenRect r = UIBounds(*o.parent());
                EXPECT_GE(left, r.x + r.w * 60 / 520) << name << " runs onto the ribbon's left tail";
                EXPECT_LE(left + widest, r.x + r.w * 460 / 520)
                    << name << " runs onto the ribbon's right tail";
            }
            // Texts side by side keep apart ("Level" and its number read as two words), and
            // lines one above the other keep a little gap.
            const float lead = 0.05f * px;
            ScreenRect spaced{drawn.x, drawn.y - lead, drawn.w, drawn.h + 2 * lead};
            for (const auto& [other, rect] : drawn_)
                if (other->parent() == o.parent() && Overlap(rect, spaced))
                    ADD_FAILURE() << name << " runs into " << Path(*other) << " \""
                                  << other->GetComponent<Text>()->text << "\"";
            drawn_.emplace_back(&o, spaced);
            // A picture beside the text or behind it (an icon by its number, the icon a count
            // hangs from) either lies wholly under the text, as its backdrop, or keeps clear.
            std::vector<Object*> pictures = o.parent()->children();
            pictures.push_back(o.parent());
            for (Object* pic : pictures) {
                const auto* img = pic->GetComponent<Image>();
                if (pic == &o || !pic->activeSelf() || !img || !img->enabled || img->sprite.empty() ||
                    img->color.a <= 0)
                    continue;
                ScreenRect r = UIBounds(*pic);
                bool under = r.x <= drawn.x && r.y <= drawn.y && drawn.x + drawn.w <= r.x + r.w &&
                             drawn.y + drawn.h <= r.y + r.h;
                if (!under && Overlap(r, drawn))
                    ADD_FAILURE() << name << " runs into the edge of " << Path(*pic) << " ("
                                  << img->sprite.name << ")";
            }
        });
        drawn_.clear();
    }
    // A button keeps clear of the pictures beside it (a mark, another button): a finger or the
    // eye can't tell where one ends. A picture it lies wholly on, or that lies wholly on it, is
    // part of the same thing. (The round corner buttons are pinned on the title ribbon's tails.)
    void CheckButtons(Object& root, const std::string& where) {
        auto shown = [](Object& o) {
            const auto* img = o.GetComponent<Image>();
            return o.activeSelf() && img && img->enabled && !img->sprite.empty() && img->color.a > 0;
        };
        Walk(root, [&](Object& o) {
            if (!o.GetComponent<Button>() || !shown(o)) return;
            ScreenRect b = UIBounds(o);
            for (Object* pic : o.parent()->children()) {
                if (pic == &o || !shown(*pic) || pic->name == "Title") continue;
                ScreenRect r = UIBounds(*pic);
                if (Overlap(b, r) && !Inside(b, r) && !Inside(r, b))
                    ADD_FAILURE() << where << ": the button " << Path(o) << " runs into " << Path(*pic)
                                  << " (" << pic->GetComponent<Image>()->sprite.name << ")";
            }
        });
    }
    static bool Inside(const ScreenRect& a, const ScreenRect& b) {
        return b.x <= a.x && b.y <= a.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
    }
    static bool Overlap(const ScreenRect& a, const ScreenRect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
    std::vector<std::pair<Object*, ScreenRect>> drawn_;

    // Shows each popup under a root alone, lets it open, and checks it.
    void CheckPopups(Object& root, const std::set<std::string>& skip = {}) {
        for (Object* popup : root.children()) {
            if (!popup->GetComponent<AnimationManager>() || skip.count(popup->name)) continue;
            popup->SetActive(true);
            LongestNumbers();
            Run("frames 40");
            LongestNumbers();
            Run("frames 1");
            if (popup->activeSelf()) {
                CheckLabels(*popup, popup->name);
                CheckButtons(*popup, popup->name);
            }
            popup->SetActive(false);
            Run("frames 1");
        }
    }

    static void Walk(Object& o, const std::function<void(Object&)>& f) {
        if (!o.activeSelf()) return;
        f(o);
        for (Object* c : o.children())
            Walk(*c, f);
    }
    static std::string Path(const Object& o) {
        return o.parent() ? Path(*o.parent()) + "/" + o.name : o.name;
    }
    // The panel "Image" of the popup a label belongs to, if any.
    static Object* PanelOf(Object& o) {
        for (Object* p = o.parent(); p; p = p->parent())
            if (p->name == "Image" && p->parent() && p->parent()->GetComponent<AnimationManager>()) return p;
        return nullptr;
    }

    int checked = 0;
};

TEST_F(LabelFit, EveryPopupOfTheMapFitsItsTexts) {
    WriteLevel(1, "MODE 0\nSIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n");
    Run("pref set Lauched int 1\npref set Lifes int 3\nframes 2");
    Object& global = *engine->FindRoot("CanvasGlobal");
    // The boost shop shows every boost's description in turn.
    Object* shop = global.Find("BoostShop");
    ASSERT_NE(shop, nullptr);
    for (int type = 0; type < 8; ++type) {
        shop->GetComponent<BoostShop>()->SetBoost(static_cast<BoostType>(type));
        Run("frames 40");
        CheckLabels(*shop, "BoostShop " + std::to_string(type));
        shop->SetActive(false);
    }
    CheckPopups(global, {"BoostShop"});
    // The store's card, for the biggest pack.
    InitScript::waitedPurchaseGems = 1200;
    Store* store = Store::Of(*engine);
    ASSERT_NE(store, nullptr);
    store->RequestPurchase();
    Run("frames 2");
    CheckLabels(*engine->FindRoot("Store"), "Store");
    // The map's own labels: the marker numbers and the buttons.
    CheckLabels(*lm().LevelsMap, "map");
    EXPECT_GT(checked, 40);
}

// The map's pre-play popup of a level with pieces to bring: its goal text raised over the pieces
// and their counts, at the largest counts.
TEST_F(LabelFit, ThePrePlayPopupOfALevelWithPiecesFitsItsTexts) {
    for (const char* goal : {"MODE 1\nCOLLECT COUNT 99/99\nCOLLECT ITEMS 1/4\n",
                             "MODE 2\nCOLLECT COUNT 9/9\nCOLLECT ITEMS 1/2\n"}) {
        SCOPED_TRACE(goal);
        Make(1);
        WriteLevel(1, std::string(goal) + "SIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n");
        Run("pref set Lauched int 1\nframes 2\nselect 1\nframes 40");
        Object* menu = engine->FindRoot("CanvasGlobal")->Find("MenuPlay");
        ASSERT_TRUE(menu && menu->activeSelf());
        ASSERT_TRUE(menu->Find("Image/Goal2")->activeSelf());
        CheckLabels(*menu, "MenuPlay");
    }
}

TEST_F(LabelFit, TheHeadUpDisplayOfEveryGoalFitsItsTexts) {
    struct Case {
        const char* goal;
        const char* level;
    };
    const Case cases[] = {
        {"score", "MODE 0\nSIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n"},
        {"score on a timed level", "MODE 0\nSIZE 5/5\nLIMIT 1/90\nCOLOR LIMIT 4\nSTARS 100/200/300\n"},
        {"collect", "MODE 1\nSIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\nCOLLECT COUNT 99/99\n"
                    "COLLECT ITEMS 1/3\n"},
        {"ingredients", "MODE 2\nSIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\nCOLLECT COUNT 9/9\n"
                        "COLLECT ITEMS 1/2\n"},
        {"blocks", "MODE 3\nSIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n20 20 20 20 20\n"
                   "50 50 50 50 50\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        Make(1);
        WriteLevel(1, c.level);
        PlayLevel(1);
        Object* canvas = lm().Level->Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        LongestNumbers();
        Run("frames 2");
        CheckLabels(*canvas, std::string("HUD, ") + c.goal);
        // The level screen's own popups and banners, and the continue offer.
        CheckPopups(*canvas);
        Object* offer = engine->FindRoot("CanvasGlobal")->Find("PreFailed");
        ASSERT_NE(offer, nullptr);
        lm().Limit = 0;
        lm().gameStatus(GameState::PreFailed);
        Run("frames 40");
        if (offer->activeSelf()) CheckLabels(*offer, std::string("PreFailed, ") + c.goal);
    }
}

// The house ad card's words, as the window draws them with its picture: each fits its box on one
// line at its size and stays on the screen, at the phone's size and in a taller window.
TEST_F(LabelFit, TheHouseCardsWordsFitOnItsPicture) {
    using sdl::Viewport;
    for (Viewport vp : {Viewport::Fit(720, 1280, {720, 1280}), Viewport::Fit(1080, 2340, {720, 1280})}) {
        sdl::DrawListBuilder builder;
        std::vector<sdl::DrawCmd> cmds;
        builder.Build(*engine, vp, {false, true}, cmds);
        const sdl::DrawCmd* art = nullptr;
        int words = 0;
        for (const sdl::DrawCmd& c : cmds) {
            if (c.kind == sdl::DrawCmd::Kind::Sprite && *c.name == "house_ad") art = &c;
            if (c.kind != sdl::DrawCmd::Kind::Text || !art) continue;
            ++words;
            std::string name = "\"" + *c.name + "\" at " + std::to_string(vp.screen.w);
            float wide = Font().measure()(*c.name, c.fontPx);
            EXPECT_LE(wide + 0.3f * static_cast<float>(c.fontPx), c.w) << name << " is wider than its box";
            EXPECT_LE(static_cast<float>(c.fontPx), c.h) << name;
            EXPECT_GE(c.y, vp.screen.y) << name;
            EXPECT_LE(c.y + c.h, vp.screen.y + vp.screen.h) << name;
        }
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(words, 2) << "the game's name and the hint";
    }
}

} // namespace
} // namespace mb

// The popups under "CanvasGlobal" and the level's "Canvas", with their elements, animations and
// button wiring; the shop data; the screen buttons for settings and pause; the store's card.
#include "flow/AnimationManager.h"
#include "flow/BoostIcon.h"
#include "flow/Counter_.h"
#include "flow/GUIEvents.h"
#include "flow/LevelManager.h"
#include "flow/PrePlay.h"
#include "flow/Tutorial.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "profile/BoostShop.h"
#include "profile/LifeShop.h"
#include "profile/Store.h"
#include "scene/GameScene.h"
#include "scene/MenuButton.h"
#include "scene/MenuGoals.h"

#include <functional>
#include <string>

namespace mb::scene {

namespace {

// Builds the object trees, components and click callbacks of the game's popups in one pass.
// BuildPopups calls one builder per popup; these use Popup for the shared frame and Ui for the
// elements, and a tap then runs a lambda that calls the popup's own AnimationManager or a
// component beside it. The lambdas hold raw pointers, so the objects they point to must live as
// long as the buttons. Object names are part of the wiring, because clips and lookups find their
// targets by name. The gem shop must be built before the gem balances look it up, and popups are
// hidden after the builders have run.
constexpr Color kInk = Color::Rgb(0x1b1440);       // outline of light text
constexpr Color kGold = Color::Rgb(0xffd45a);      // numbers worth reading first
constexpr Color kSoft = Color::Rgb(0xcfe3ff);      // captions
constexpr Color kRibbonInk = Color::Rgb(0x7a4300); // outline of the title on the gold ribbon

// Pops in with a small overshoot while the backdrop darkens; `finishAt` is when the popup
// reports that it has finished opening. Popups open on unscaled time, so they also open while
// the game is paused.
ClipPtr OpenClip(float finishAt) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "open";
    // The panel starts at a fifth of its size, swells to 1.08 at 0.22 s and settles at 1 by 0.34
    // s. A `finishAt` below 0.34 would end the clip before the panel has settled.
    Curve pop({{0, 0.2f, 0, 0}, {0.22f, 1.08f, 0, 0}, {0.34f, 1, 0, 0}});
    clip->curves.push_back({"Image", AnimProperty::ScaleX, pop});
    clip->curves.push_back({"Image", AnimProperty::ScaleY, pop});
    // The empty path is the object that carries the animation, here the full-screen backdrop. The
    // fade ends at 0.62, the same alpha that Popup gives the shade colour, so change the two
    // together.
    clip->curves.push_back({"", AnimProperty::Alpha, Curve::Linear(0, 0, 0.2f, 0.62f)});
    // The event sits on the very end of the clip, so `finishAt` also sets how long the popup takes
    // to open, even when the movement is over much earlier.
    clip->events.push_back({finishAt, "OnFinished"});
    clip->length = finishAt;
    return clip;
}

// The closing card shrinks and fades in a fifth of a second, then hides itself.
ClipPtr CloseClip() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "close";
    // Scale and fade share the end time 0.18 s, so the card is fully transparent when it reaches
    // 0.55 of its size.
    Curve shrink = Curve::Linear(0, 1, 0.18f, 0.55f);
    clip->curves.push_back({"Image", AnimProperty::ScaleX, shrink});
    clip->curves.push_back({"Image", AnimProperty::ScaleY, shrink});
    clip->curves.push_back({"Image", AnimProperty::Alpha, Curve::Linear(0, 1, 0.18f, 0)});
    // A stepped curve: the card stays active through 0.18 s and goes inactive at 0.19 s, just
    // after the fade. The clip length has to reach that last key, or the card would be left active
    // though invisible.
    clip->curves.push_back({"", AnimProperty::Active, Curve::Flat({{0, 1}, {0.18f, 1}, {0.19f, 0}})});
    clip->length = 0.19f;
    return clip;
}

// Short-hands for laying out UI: every position is the offset of the element's centre from the
// centre of its parent, in pixels of the 720 x 1280 reference screen, y down.
struct Ui {
    // Borrowed, not owned. The helper itself may be a short-lived local, because no button
    // callback captures it; they capture pointers to objects and components instead.
    Engine& e;

    Object& Box(Object& parent, const std::string& name, float x, float y, float w, float h) {
        return UiObject(e, parent, name, x, y, w, h);
    }
    Image& Pic(Object& parent, const std::string& name, const std::string& sprite, float x, float y, float w,
               float h) {
        auto& img = Box(parent, name, x, y, w, h).AddComponent<Image>();
        img.sprite = {sprite};
        // Plain pictures let taps through, so an icon laid over a button does not take the
        // button's tap. Btn adds its own Image without this, because that picture is what the
        // player hits.
        img.raycastTarget = false;
        return img;
    }
    Text& Label(Object& parent, const std::string& name, const std::string& text, float x, float y, float w,
                float h, int size, Color color = Color::White(), Color outline = kInk) {
        auto& t = Box(parent, name, x, y, w, h).AddComponent<Text>();
        t.text = text;
        t.fontSize = size;
        t.color = color;
        t.outlineColor = outline;
        return t;
    }
    // A button with its picture, an optional caption, and the handler it calls.
    Object& Btn(Object& parent, const std::string& name, const std::string& sprite, float x, float y, float w,
                float h, const std::string& handler, const std::string& arg, std::function<void()> onClick,
                const std::string& caption = "", int captionSize = 44) {
        Object& o = Box(parent, name, x, y, w, h);
        o.AddComponent<Image>().sprite = {sprite};
        // The callback may be passed empty. Callers do so when the handler needs the button's own
        // object or one of its children, which do not exist yet, and they set onClick afterwards.
        o.AddComponent<Button>().onClick = std::move(onClick);
        // These names are a record for scripts and do not drive the tap. Whoever changes the
        // lambda of a button must change its handler name and argument by hand as well.
        auto& binding = o.AddComponent<MenuButton>();
        binding.handler = handler;
        binding.arg = arg;
        // The caption is inset by 15 pixels at the sides and 10 at top and bottom: a 340 x 118
        // button gets a 310 x 98 label. With no caption there is no "Label" child, which leaves
        // the caller free to lay out its own.
        if (!caption.empty()) Label(o, "Label", caption, 0, -4, w - 30, h - 20, captionSize);
        return o;
    }
    // A label whose number the head-up counters keep up to date (the name picks the number).
    Text& Counter(Object& parent, const std::string& name, float x, float y, float w, float h, int size,
                  Color color = Color::White()) {
        // The text starts empty and the object's name selects the value, so renaming such an
        // element in a builder changes or breaks what it displays.
        Text& t = Label(parent, name, "", x, y, w, h, size, color);
        t.gameObject().AddComponent<Counter_>();
        return t;
    }
    // A gem price: the number in "Price" with a gem beside it.
    Text& Price(Object& parent, const std::string& text, float x, float y, int size = 40) {
        // `x` is the middle of the pair, not of the number. At x = 108 the number is centred on 90
        // and the gem on 166, reaching to 189, which just fits a 380 wide button whose edge is at
        // 190.
        Text& t = Label(parent, "Price", text, x - 18, y, 110, 60, size, kGold);
        Pic(parent, "Gem", "icon_gem", x + 58, y, 46, 46);
        return t;
    }
};

// What a builder needs to go on after Popup: `root` carries the backdrop and the controller,
// `panel` holds the visible content, and `menu` is the controller the buttons call. These are
// references into the scene, so copying the struct copies no objects.
struct PopupParts {
    Object& root;
    Object& panel;
    AnimationManager& menu;
};

// A popup: a full-screen backdrop that takes the taps meant for what lies below, the panel
// "Image" with its title ribbon, and the controller with its opening animation.
PopupParts Popup(Ui& ui, Object& parent, const std::string& name, const std::string& title, float w, float h,
                 float finishAt = 0.4f) {
    Object& root = ui.e.CreateObject(name, &parent);
    auto& r = root.AddComponent<Rect>();
    r.stretch = true;
    auto& shade = root.AddComponent<Image>();
    shade.color = Color::Rgb(0x050a1c, 0.62f);
    auto& menu = root.AddComponent<AnimationManager>();
    auto& anim = root.AddComponent<LegacyAnimation>();
    anim.unscaledTime = true;
    anim.AddClip(OpenClip(finishAt), "open");
    // The name "Image" is the path the opening clip animates. Under another name the backdrop
    // would still darken, but the panel would not pop in.
    Object& panel = ui.Box(root, "Image", 0, 0, w, h);
    panel.AddComponent<Image>().sprite = {"popup_panel"};
    // An empty title leaves out the ribbon altogether. Builders that look up "Title" or
    // "Title/Text" use the result without a check, so they must pass a title.
    if (!title.empty()) {
        // The ribbon's centre lies 6 pixels below the panel's top edge, so nearly half of its 130
        // pixels stands out above the panel.
        Object& ribbon = ui.Box(panel, "Title", 0, -h / 2 + 6, 520, 130);
        ribbon.AddComponent<Image>().sprite = {"popup_title_ribbon"};
        ribbon.GetComponent<Image>()->raycastTarget = false;
        ui.Label(ribbon, "Text", title, 0, -8, 440, 70, 50, Color::White(), kRibbonInk);
    }
    return {root, panel, menu};
}

// The round close button in the panel's top-right corner.
void CloseButton(Ui& ui, PopupParts& p, float w, float h) {
    AnimationManager* menu = &p.menu;
    // `w` and `h` must be the size given to Popup, since the corner is worked out from them. With
    // w = 620 the centre is at 270 and the button's right edge at 316, 6 pixels past the panel's
    // edge at 310.
    ui.Btn(p.panel, "Close", "button_close", w / 2 - 40, -h / 2 + 40, 92, 92, "CloseMenu", "",
           [menu] { menu->CloseMenu(); });
}

// The hidden rewarded-video button of a shop (videos are not offered).
void VideoButton(Ui& ui, PopupParts& p, float x, float y) {
    AnimationManager* menu = &p.menu;
    ui.Btn(p.panel, "Video", "video_icon", x, y, 110, 110, "ShowAds", "", [menu] { menu->ShowAds(); });
}

// A sound or music switch: the speaker or the notes with the red "off" slash over them.
void Switch(Ui& ui, PopupParts& p, const std::string& name, const std::string& picture,
            const std::string& offName, const std::string& offPicture, const std::string& caption, float x,
            float y) {
    AnimationManager* menu = &p.menu;
    // The object name decides which switch this is: exactly "Sound" makes the sound switch, and
    // any other name makes the music switch.
    bool sound = name == "Sound";
    Object& b = ui.Btn(p.panel, name, picture, x, y, 150, 150, sound ? "SoundOff" : "MusicOff", "", {});
    // The slash is a child of the button, so the button is made first with an empty callback,
    // which is filled in once the mark can be captured. The handler receives the mark's object
    // along with the call.
    Object* mark = &ui.Pic(b, offName, offPicture, 0, 0, 150, 150).gameObject();
    // The switch itself is silent; its button clicks like every other.
    b.GetComponent<Button>()->onClick = [menu, mark, sound] {
        // The click is requested before the setting changes, so a tap that turns the sound off
        // still asks for its click while sound is on.
        menu->PlaySoundButton();
        if (sound)
            menu->SoundOff(*mark);
        else
            menu->MusicOff(*mark);
    };
    // The caption belongs to the panel, not to the button. The button reaches 75 pixels below `y`
    // and the caption starts at 85, which leaves a gap of 10.
    ui.Label(p.panel, name + "Caption", caption, x, y + 110, 220, 50, 34, kSoft);
}

// Result stars: grey slots with the lit stars "Star1" … "Star3" over them, the middle one higher.
void Stars(Ui& ui, Object& panel, float y, float size) {
    for (int i = 1; i <= 3; ++i) {
        // Stars stand 1.15 sizes apart around the centre: for size 130 the x values are -149.5, 0
        // and 149.5, and the middle star is lifted by 32.5.
        float x = (i - 2) * size * 1.15f;
        float dy = i == 2 ? -size * 0.25f : 0;
        std::string n = std::to_string(i);
        // The slot comes before its star at the same place, so the lit star covers the grey one
        // and hiding "Star1" to "Star3" uncovers the slots.
        ui.Pic(panel, "StarSlot" + n, "star_big_off", x, y + dy, size, size);
        ui.Pic(panel, "Star" + n, "star_big_on", x, y + dy, size, size);
    }
}

// ---------------------------------------------------------------- the popups

void BuildMenuPlay(Ui& ui, Object& global) {
    const float w = 620, h = 860;
    PopupParts p = Popup(ui, global, "MenuPlay", "Level", w, h);
    AnimationManager* menu = &p.menu;
    // The number is an element of its own beside the word "Level". The word is shifted 50 pixels
    // left of its laid-out place below, so that the two read as one title.
    ui.Counter(*p.panel.Find("Title"), "Level", 112, -8, 120, 70, 50, Color::White());
    p.panel.Find("Title/Text")->localPosition.x = -50;
    CloseButton(ui, p, w, h);
    ui.Btn(p.panel, "Info", "button_info", -w / 2 + 40, -h / 2 + 40, 92, 92, "ShowInfo", "", [menu] {
        menu->PlaySoundButton(); // the handler only opens the page
        menu->ShowInfo();
    });
    Stars(ui, p.panel, -240, 130);
    Text& goalText = ui.Counter(p.panel, "TargetDescription1", 0, -105, 540, 100, 34, Color::White());
    // A collect or ingredient level shows its pieces under the goal text, which moves up for them.
    auto& goals = p.root.AddComponent<MenuGoals>();
    goals.description = &goalText.gameObject();
    // Negative because y runs down: with a goal showing, the text's centre moves from -105 to
    // -138, and without one it goes back to -105.
    goals.raise = -33;
    for (std::size_t k = 0; k < 2; ++k) {
        // Both goals are laid out at x 0, because MenuGoals sets the final x when the popup is
        // enabled. With its spacing of 170, two goals land at -85 and 85 and, being 150 wide, stay
        // 20 pixels apart. It finds "Icon" and "Count" by name.
        Object& goal = ui.Box(p.panel, "Goal" + std::to_string(k + 1), 0, -76, 150, 64);
        ui.Pic(goal, "Icon", "item0", -34, 0, 62, 62);
        ui.Label(goal, "Count", "", 46, 0, 80, 56, 38, kGold).align = Text::Align::Left;
        goal.SetActive(false);
        goals.goals[k] = &goal;
    }
    ui.Label(p.panel, "BoostsCaption", "Pick your boosts", 0, -10, 500, 50, 32, kSoft);
    struct PreBoost {
        const char* sprite;
        BoostType type;
    };
    const PreBoost boosts[] = {{"boost_packages", BoostType::Packages},
                               {"boost_stripes", BoostType::Stripes},
                               {"boost_colorful_bomb", BoostType::Colorful_bomb}};
    for (int i = 1; i <= 3; ++i) {
        // The slot number follows the order of the table: "Boost1" is Packages, and a script
        // presses it with argument "1". Reordering the table therefore changes what such a script
        // picks.
        const PreBoost& b = boosts[i - 1];
        std::string n = std::to_string(i);
        Object& o = ui.Box(p.panel, "Boost" + n, (i - 2) * 170.0f, 105, 140, 140);
        o.AddComponent<Image>().sprite = {b.sprite};
        auto& icon = o.AddComponent<BoostIcon>();
        icon.type = b.type;
        // The callback keeps a pointer to the component. Capturing the local reference `icon` by
        // reference would leave it tied to a variable that is gone when the tap comes.
        BoostIcon* iconPtr = &icon;
        o.AddComponent<Button>().onClick = [iconPtr] { iconPtr->ActivateBoost(); };
        auto& binding = o.AddComponent<MenuButton>();
        binding.handler = "ActivateBoost";
        binding.arg = n;
        // The badge hangs over the boost's lower right corner: its centre is at 46 and it reaches
        // 76, while the picture ends at 70. Its pictures ignore taps, so a tap on the badge still
        // presses the boost.
        Object& indicator = ui.Box(o, "Indicator", 46, 46, 60, 60);
        indicator.AddComponent<Image>().sprite = {"boost_count_badge"};
        indicator.GetComponent<Image>()->raycastTarget = false;
        Object& inner = ui.Box(indicator, "Image", 0, 0, 60, 60);
        ui.Pic(inner, "Check", "check_mark", 0, 0, 54, 54).gameObject().SetActive(false);
        icon.boostCount = &ui.Label(inner, "Count", "0", 0, -2, 60, 50, 30);
        Object& plus = ui.Box(indicator, "Plus", 0, 0, 60, 60);
        auto& plusImg = plus.AddComponent<Image>();
        plusImg.sprite = {"button_green"};
        plusImg.raycastTarget = false;
        ui.Label(plus, "Text", "+", 0, -3, 60, 60, 44);
        plus.SetActive(false);
        // Added last so that the lock lies over both the picture and the badge. Check, plus and
        // lock start hidden, which leaves the plain count as the state a new icon shows.
        ui.Pic(o, "Lock", "boost_lock", 0, 0, 140, 140).gameObject().SetActive(false);
    }
    ui.Counter(p.panel, "BestScore", 0, 225, 500, 50, 32, kGold);
    ui.Btn(
        p.panel, "Play", "button_green", 0, 330, 340, 118, "Play", "", [menu] { menu->Play(); }, "Play", 54);
}

void BuildMenuPause(Ui& ui, Object& global) {
    const float w = 600, h = 760;
    PopupParts p = Popup(ui, global, "MenuPause", "Paused", w, h);
    AnimationManager* menu = &p.menu;
    // This popup has no corner close button; the player leaves it by resuming or by quitting the
    // level. The three 150 wide buttons stand at -150, 0 and 150 and so touch edge to edge.
    Switch(ui, p, "Sound", "sound_on", "SoundOff", "sound_off_mark", "Sound", -150, -150);
    Switch(ui, p, "Music", "music_on", "MusicOff", "music_off_mark", "Music", 0, -150);
    ui.Btn(p.panel, "Info", "button_info", 150, -150, 150, 150, "Info", "", [menu] { menu->Info(); });
    // Placed by hand to line up with the captions that Switch makes: -150 + 110 = -40.
    ui.Label(p.panel, "InfoCaption", "Help", 150, -40, 220, 50, 34, kSoft);
    ui.Btn(
        p.panel, "Play", "button_green", 0, 90, 380, 118, "Play", "", [menu] { menu->Play(); }, "Resume", 50);
    ui.Btn(
        p.panel, "Map", "button_red", 0, 240, 380, 118, "BackToMap", "", [menu] { menu->BackToMap(); },
        "Quit level", 46);
}

void BuildSettings(Ui& ui, Object& global) {
    const float w = 560, h = 560;
    PopupParts p = Popup(ui, global, "Settings", "Settings", w, h);
    AnimationManager* menu = &p.menu;
    CloseButton(ui, p, w, h);
    Switch(ui, p, "Sound", "sound_on", "SoundOff", "sound_off_mark", "Sound", -110, -60);
    Switch(ui, p, "Music", "music_on", "MusicOff", "music_off_mark", "Music", 110, -60);
    ui.Btn(
        p.panel, "Ok", "button_green", 0, 170, 300, 110, "CloseMenu", "", [menu] { menu->CloseMenu(); }, "OK",
        50);
}

void BuildMenuComplete(Ui& ui, Object& global) {
    const float w = 620, h = 800;
    PopupParts p = Popup(ui, global, "MenuComplete", "Well done!", w, h);
    AnimationManager* menu = &p.menu;
    CloseButton(ui, p, w, h);
    Stars(ui, p.panel, -110, 150);
    ui.Label(p.panel, "ScoreCaption", "Score", 0, 60, 400, 50, 36, kSoft);
    // A plain label, not a counter, so it reads "0" until other code writes the score into it.
    ui.Label(p.panel, "Score", "0", 0, 130, 460, 90, 76, kGold);
    ui.Btn(
        p.panel, "Next", "button_green", 0, 290, 360, 118, "Next", "", [menu] { menu->Next(); }, "Next", 54);
}

void BuildMenuFailed(Ui& ui, Object& global) {
    const float w = 620, h = 760;
    PopupParts p = Popup(ui, global, "MenuFailed", "", w, h);
    AnimationManager* menu = &p.menu;
    // The popup is created with an empty title, so this banner and the caption on it take the
    // ribbon's place at the top of the panel.
    ui.Pic(p.panel, "Banner", "banner_failed", 0, -h / 2 + 40, 640, 280);
    ui.Label(p.panel, "Caption", "Level failed", 0, -h / 2 + 90, 520, 70, 50, Color::White(),
             Color::Rgb(0x3a2466));
    CloseButton(ui, p, w, h);
    const char* captions[] = {"Goal reached", "Score to pass"};
    for (int n = 1; n <= 2; ++n) {
        // The rows come out at -125 and -10. The second mark, 90 tall, ends at 35, and Retry
        // begins at 70.
        float y = -125 + (n - 1) * 115.0f; // the marks keep clear of Retry below
        std::string k = std::to_string(n);
        ui.Label(p.panel, "TargetCaption" + k, captions[n - 1], -60, y, 380, 60, 40).align =
            Text::Align::Left;
        // Check and cross share one spot in the row and are both built active, so one of them has
        // to be hidden before the row reads correctly.
        ui.Pic(p.panel, "TargetCheck" + k, "check_mark", 190, y, 90, 90);
        ui.Pic(p.panel, "TargetUnCheck" + k, "button_close", 190, y, 80, 80);
    }
    ui.Btn(
        p.panel, "Retry", "button_blue", 0, 125, 380, 110, "Retry", "", [menu] { menu->Retry(); }, "Retry",
        50);
    ui.Btn(
        p.panel, "Play", "button_green", 0, 250, 380, 118, "Play", "", [menu] { menu->Play(); },
        "Back to map", 46);
}

void BuildMenuPreGameOver(Ui& ui, Object& global) {
    const float w = 600, h = 640;
    PopupParts p = Popup(ui, global, "MenuPreGameOver", "Out of moves", w, h);
    AnimationManager* menu = &p.menu;
    CloseButton(ui, p, w, h);
    ui.Label(p.panel, "Offer", "Keep playing?", 0, -110, 500, 70, 46);
    // Made without a caption, because the usual centred label would collide with the price. The
    // word is placed left of the middle instead, with the price to its right.
    Object& play =
        ui.Btn(p.panel, "Play", "button_green", 0, 60, 380, 118, "Play", "", [menu] { menu->Play(); });
    ui.Label(play, "Label", "Continue", -62, -4, 220, 80, 40);
    ui.Price(play, "12", 108, -4);
    ui.Btn(
        p.panel, "GiveUp", "button_red", 0, 210, 380, 110, "CloseMenu", "", [menu] { menu->CloseMenu(); },
        "No, thanks", 42);
}

void BuildMenuGameOver(Ui& ui, Object& levelCanvas) {
    const float w = 600, h = 520;
    PopupParts p = Popup(ui, levelCanvas, "MenuGameOver", "Game over", w, h);
    AnimationManager* menu = &p.menu;
    ui.Label(p.panel, "Text", "The level is lost.", 0, -60, 500, 70, 44);
    ui.Btn(
        p.panel, "Map", "button_blue", 0, 120, 380, 118, "BackToMap", "", [menu] { menu->BackToMap(); },
        "Back to map", 46);
}

void BuildGemsShop(Ui& ui, Object& global) {
    const float w = 640, h = 980;
    PopupParts p = Popup(ui, global, "GemsShop", "Gems", w, h);
    AnimationManager* menu = &p.menu;
    CloseButton(ui, p, w, h);
    ui.Pic(p.panel, "BalanceIcon", "icon_gem", -56, -355, 64, 64);
    ui.Counter(p.panel, "Gems", 56, -355, 140, 64, 44, kGold).align = Text::Align::Left;
    for (int k = 1; k <= 4; ++k) {
        // The packs fill a 2 x 2 grid row by row: k = 1 is at (-150, -160), k = 2 at (150, -160),
        // k = 3 at (-150, 160) and k = 4 at (150, 160).
        float x = ((k - 1) % 2 == 0) ? -150.0f : 150.0f;
        float y = ((k - 1) / 2 == 0) ? -160.0f : 160.0f;
        std::string n = std::to_string(k);
        Object& pack = ui.Box(p.panel, "Pack" + n, x, y, 270, 290);
        ui.Pic(pack, "Icon", "gem_pack" + n, 0, -70, 150, 150);
        ui.Label(pack, "Count", "", 0, 30, 250, 60, 46, kGold);
        Object* packPtr = &pack;
        // The handler gets the whole pack, not the button that was tapped, so one method serves
        // the four packs. The four buttons are all named "Buy", and the argument tells them apart
        // for scripts.
        Object& buy = ui.Btn(pack, "Buy", "button_green", 0, 110, 230, 84, "Buy", "Pack" + n,
                             [menu, packPtr] { menu->Buy(*packPtr); });
        // A plain label in place of the Price helper, because gem packs are not priced in gems and
        // need no gem beside the number.
        ui.Label(buy, "Price", "", 0, -4, 200, 60, 40);
    }
    VideoButton(ui, p, 0, 360);
    ui.Label(p.panel, "Note", "Test store: no real payment", 0, 440, 560, 40, 26, kSoft);
}

void BuildLiveShop(Ui& ui, Object& global) {
    const float w = 600, h = 700;
    PopupParts p = Popup(ui, global, "LiveShop", "Lives", w, h);
    AnimationManager* menu = &p.menu;
    p.root.AddComponent<LifeShop>();
    CloseButton(ui, p, w, h);
    // The life countdown stands between the heart and the offer (at y -50, set with the profile).
    ui.Pic(p.panel, "Heart", "icon_life", 0, -160, 170, 170);
    // Centred almost exactly on the heart and created after it, so the number of lives is drawn on
    // top of the picture.
    ui.Counter(p.panel, "Lifes", 0, -165, 120, 80, 60);
    ui.Label(p.panel, "Offer", "Refill all lives", 0, 8, 500, 60, 44);
    Object& buy = ui.Btn(p.panel, "BuyLife", "button_green", 0, 120, 360, 118, "BuyLife", "", {});
    Object* buyPtr = &buy;
    // Set after creation because the handler is given the button's own object.
    buy.GetComponent<Button>()->onClick = [menu, buyPtr] { menu->BuyLife(*buyPtr); };
    ui.Price(buy, "12", 0, -4, 50);
    VideoButton(ui, p, 0, 260);
}

// Boost pictures and descriptions, and three pack offers for every kind, by BoostType value.
std::vector<BoostProduct> BoostProducts() {
    auto offer = [](const char* icon, const char* text, std::vector<int> prices) {
        return BoostProduct{{icon}, text, {3, 5, 10}, std::move(prices)};
    };
    // The place in this list is the key, so the rows must keep the order of the enum; moving one
    // would give a kind another's picture and prices. Prices go with the pack sizes in `offer`:
    // the bomb costs 20 for 3, 30 for 5 and 50 for 10.
    return {
        offer("boost_extra_moves", "Five more moves, at once.", {15, 22, 40}),
        offer("boost_packages", "Five packages on the board when the level starts.", {20, 30, 50}),
        offer("boost_stripes", "Five striped items on the board when the level starts.", {20, 30, 50}),
        offer("boost_extra_time", "Thirty more seconds, at once.", {15, 22, 40}),
        offer("boost_bomb", "Tap an item to blow it away.", {20, 30, 50}),
        offer("boost_colorful_bomb", "A colour bomb on the board when the level starts.", {25, 40, 70}),
        offer("boost_hand", "Swap two items even when they make no line.", {15, 25, 45}),
        offer("boost_random_color", "Tap an item to give it and its neighbours new colours.", {15, 25, 45}),
    };
}

void BuildBoostShop(Ui& ui, Object& global) {
    const float w = 620, h = 900;
    PopupParts p = Popup(ui, global, "BoostShop", "Boosts", w, h);
    auto& shop = p.root.AddComponent<BoostShop>();
    shop.boostProducts = BoostProducts();
    CloseButton(ui, p, w, h);
    // The picture and the description are handed to the shop as pointers, so that one popup can
    // serve the different kinds of boost. The bomb is just the picture it is built with.
    shop.icon = &ui.Pic(p.panel, "Icon", "boost_bomb", 0, -260, 170, 170);
    Text& description = ui.Label(p.panel, "Description", "", 0, -120, 540, 100, 34, kSoft);
    shop.description = &description;
    BoostShop* shopPtr = &shop;
    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        // The offers stand at y 40, 160 and 280, with 10 pixels between the 110 tall buttons.
        // Count and price are left empty here, since they depend on the boost being sold.
        Object& o =
            ui.Btn(p.panel, "BuyBoost" + n, "button_blue", 0, -80 + i * 120.0f, 500, 110, "BuyBoost", n, {});
        Object* offer = &o;
        o.GetComponent<Button>()->onClick = [shopPtr, offer] { shopPtr->BuyBoost(*offer); };
        ui.Label(o, "Count", "", -120, -4, 160, 70, 48).align = Text::Align::Left;
        ui.Price(o, "", 120, -4, 46);
    }
    ui.Pic(p.panel, "BalanceIcon", "icon_gem", -250, -330, 56, 56);
    ui.Counter(p.panel, "Gems", -138, -330, 140, 56, 40, kGold).align = Text::Align::Left;
}

void BuildBoostInfo(Ui& ui, Object& global) {
    const float w = 620, h = 800;
    PopupParts p = Popup(ui, global, "BoostInfo", "Boosts", w, h);
    AnimationManager* menu = &p.menu;
    CloseButton(ui, p, w, h);
    struct Line {
        const char* sprite;
        const char* name;
        const char* text;
    };
    const Line lines[] = {{"boost_packages", "Packages", "Five items start as packages"},
                          {"boost_stripes", "Stripes", "Five items start striped"},
                          {"boost_colorful_bomb", "Colour bomb", "One item starts as a colour bomb"}};
    for (int i = 0; i < 3; ++i) {
        // Rows at -210, -60 and 90. The left-aligned text column starts at x -130, 30 pixels right
        // of the icons, which end at -160.
        float y = -210 + i * 150.0f;
        std::string n = std::to_string(i + 1);
        ui.Pic(p.panel, "Icon" + n, lines[i].sprite, -220, y, 120, 120);
        ui.Label(p.panel, "Name" + n, lines[i].name, 70, y - 26, 400, 50, 38, kGold).align =
            Text::Align::Left;
        ui.Label(p.panel, "Text" + n, lines[i].text, 70, y + 24, 400, 44, 28).align = Text::Align::Left;
    }
    ui.Label(p.panel, "Hint", "Pick them before a level starts", 0, 220, 540, 60, 30, kSoft);
    ui.Btn(
        p.panel, "Ok", "button_green", 0, 310, 300, 110, "CloseMenu", "", [menu] { menu->CloseMenu(); }, "OK",
        50);
}

void BuildTutorial(Ui& ui, Object& global) {
    const float w = 660, h = 900;
    PopupParts p = Popup(ui, global, "Tutorial", "How to play", w, h);
    AnimationManager* menu = &p.menu;
    auto& tutorial = p.root.AddComponent<Tutorial>();
    tutorial.sprites = {{"help_page1"}, {"help_page2"}, {"help_page3"}};
    // The picture starts on the first entry of the page list above, so keep the two the same when
    // pages are replaced.
    tutorial.image = &ui.Pic(p.panel, "Page", "help_page1", 0, -90, 600, 500);
    Tutorial* t = &tutorial;
    // Turning a page is silent in itself; the buttons click like every other.
    ui.Btn(
        p.panel, "Back", "button_round", -200, 240, 110, 110, "Back", "",
        [t, menu] {
            menu->PlaySoundButton();
            t->Back();
        },
        "<", 56);
    ui.Btn(
        p.panel, "Next", "button_round", 200, 240, 110, 110, "Next", "",
        [t, menu] {
            menu->PlaySoundButton();
            t->Next();
        },
        ">", 56);
    // Play resumes the level and closes the help.
    ui.Btn(
        p.panel, "Play", "button_green", 0, 360, 340, 110, "PlayTutorial", "",
        [menu] {
            menu->PlayTutorial();
            menu->CloseMenu();
        },
        "Play", 50);
}

void BuildReward(Ui& ui, Object& global) {
    const float w = 560, h = 600;
    PopupParts p = Popup(ui, global, "Reward", "Reward", w, h);
    AnimationManager* menu = &p.menu;
    CloseButton(ui, p, w, h);
    ui.Pic(p.panel, "Icon", "icon_gem", 0, -90, 180, 180);
    ui.Label(p.panel, "Text", "Thanks for watching!", 0, 60, 480, 60, 40);
    ui.Btn(
        p.panel, "Ok", "button_green", 0, 190, 300, 110, "CloseMenu", "", [menu] { menu->CloseMenu(); }, "OK",
        50);
}

// Why a level could not be started, or had to end: shown over the map.
void BuildLevelRefused(Ui& ui, Object& global) {
    const float w = 600, h = 560;
    PopupParts p = Popup(ui, global, "LevelRefused", "Sorry", w, h);
    AnimationManager* menu = &p.menu;
    // Empty until the reason is known. The box is 260 pixels high to leave room for a message of
    // several lines.
    ui.Label(p.panel, "Text", "", 0, -20, 520, 260, 34);
    ui.Btn(
        p.panel, "Ok", "button_green", 0, 180, 300, 110, "CloseMenu", "", [menu] { menu->CloseMenu(); }, "OK",
        50);
}

// The level's goal before the board slides in; it closes itself when its animation ends.
void BuildPrePlay(Ui& ui, Object& levelCanvas) {
    const float w = 600, h = 460;
    // The panel has settled by 0.34 s but the finish event comes at 1.6 s, which leaves the goal
    // standing still for about 1.26 s to be read. There is no button to dismiss it earlier.
    PopupParts p = Popup(ui, levelCanvas, "PrePlay", "Level", w, h, 1.6f);
    p.menu.PlayOnEnable = true;
    ui.Counter(*p.panel.Find("Title"), "Level", 112, -8, 120, 70, 50);
    p.panel.Find("Title/Text")->localPosition.x = -50;
    auto& pre = p.root.AddComponent<PrePlay>();
    // Each goal icon sits in a round slot; the pre-play popup shows one slot per goal and places
    // both across the plate (their own x, added to the offset here).
    Object& ingr = ui.Box(p.panel, "Ingr", 0, -20, 300, 150);
    ui.Pic(ingr, "Plate", "goal_panel", 0, 0, 320, 150);
    for (int k = 1; k <= 2; ++k)
        ui.Pic(ingr, "Slot" + std::to_string(k), "goal_slot", 0, -20, 76, 76);
    for (int k = 1; k <= 2; ++k) {
        std::string n = std::to_string(k);
        Image& icon = ui.Pic(ingr, "Ingr" + n, "icon_ingredient" + n, 0, -20, 68, 68);
        // The count is a child of the icon, so it moves along when the icon is given its own x.
        // Its 56 below the icon's -20 comes to 36, the same height as the block and score counts.
        ui.Counter(icon.gameObject(), "TargetIngr" + n, 0, 56, 110, 44, 30);
    }
    Object& blocks = ui.Box(p.panel, "Blocks", 0, -20, 300, 150);
    ui.Pic(blocks, "Plate", "goal_panel", 0, 0, 320, 150);
    ui.Pic(blocks, "Slot", "goal_slot", 0, -20, 76, 76);
    ui.Pic(blocks, "Icon", "icon_block", 0, -20, 68, 68);
    ui.Counter(blocks, "TargetBlocks", 0, 36, 140, 44, 30);
    Object& score = ui.Box(p.panel, "ScoreTarget", 0, -20, 300, 150);
    ui.Pic(score, "Plate", "goal_panel", 0, 0, 320, 150);
    ui.Pic(score, "Slot", "goal_slot", 0, -20, 76, 76);
    ui.Pic(score, "Icon", "icon_score", 0, -20, 68, 68);
    ui.Counter(score, "TargetScore", 0, 36, 200, 44, 30);
    // The three groups lie on the same spot, so they have to be shown one at a time. PrePlay is
    // given a pointer to each of them for that choice.
    pre.ingrObject = &ingr;
    pre.blocksObject = &blocks;
    pre.scoreTargetObject = &score;
    ui.Counter(p.panel, "TargetDescription1", 0, 135, 540, 90, 34);
}

// ---------------------------------------------------------------- screen buttons and the store

// The gem balance: the gem and the count, a tap opening the gem shop through its own controller.
void GemBalance(Ui& ui, Object& canvas, Object& canvasGlobal, float x, float y, float w, float h) {
    Object& o = UiObject(ui.e, canvas, "GemBalance", x, y, w, h, 0, 0);
    o.AddComponent<Image>().sprite = {"goal_panel"};
    const bool upright = h > w; // the map's stands in the strip beside the path
    // A wide plate has the gem at the left, an upright one has it at the top. The level's 130 x 46
    // plate puts the gem at x -35 and the count at 28; the map's 100 x 124 plate puts the gem at y
    // -24 and the count at 30.
    ui.Pic(o, "Icon", "icon_gem", upright ? 0 : -w / 2 + 30, upright ? -h / 2 + 38 : 0, 52, 52);
    // Beside the gem, the count has the plate right of it (a long one shrinks to fit there).
    ui.Counter(o, "Gems", upright ? 0 : 28, upright ? h / 2 - 32 : -2, upright ? w - 8 : w - 64, 44, 30,
               kGold);
    // The lookup happens once, while building, and not at the tap. If the gem shop has not been
    // built by then, the pointer stays null and the button does nothing.
    Object* shop = canvasGlobal.Find("GemsShop");
    AnimationManager* menu = shop ? shop->GetComponent<AnimationManager>() : nullptr;
    o.AddComponent<Button>().onClick = [menu] {
        if (menu) menu->BuyGems();
    };
}

void BuildScreenButtons(Ui& ui, Object& canvasGlobal, Object& levelCanvas, LevelManager& lm) {
    // The pause button of the level screen.
    Object& pause = UiObject(ui.e, levelCanvas, "Pause", 64, -64, 96, 96, 0, 1);
    pause.AddComponent<Image>().sprite = {"button_pause"};
    // The component that handles the tap sits on the button's own object, so callback and target
    // live and die together.
    GUIEvents* pauseEvents = &pause.AddComponent<GUIEvents>();
    pause.AddComponent<Button>().onClick = [pauseEvents] { pauseEvents->Pause(); };
    // Between the goal text and the board, at the right.
    GemBalance(ui, levelCanvas, canvasGlobal, 645, 251, 130, 46);
    // The settings button of the map, on a canvas of the map's own so it shows with the map.
    if (!lm.LevelsMap) return;
    // Made a child of the map, so hiding the map hides these buttons too. A scene with no map has
    // already returned above and gets just the level screen's buttons.
    Object& mapButtons = ui.e.CreateObject("MapButtons", lm.LevelsMap);
    mapButtons.AddComponent<Canvas>().sortingOrder = 2;
    mapButtons.AddComponent<Rect>().stretch = true;
    // In the strip right of the path, where no marker comes.
    GemBalance(ui, mapButtons, canvasGlobal, 662, 92, 100, 124);
    Object& settings = UiObject(ui.e, mapButtons, "Settings", 64, -64, 96, 96, 0, 1);
    settings.AddComponent<Image>().sprite = {"button_settings"};
    GUIEvents* settingsEvents = &settings.AddComponent<GUIEvents>();
    settings.AddComponent<Button>().onClick = [settingsEvents] { settingsEvents->Settings(); };
    // The social buttons show only where the level controller enables them.
    for (const char* name : {"FaceBook", "Share"}) {
        bool fb = std::string(name) == "FaceBook";
        // Settings, FaceBook and Share stand at x 64, 176 and 288: steps of 112 for buttons 96
        // wide, which leaves 16 pixels between them.
        Object& b = UiObject(ui.e, mapButtons, name, fb ? 176 : 288, -64, 96, 96, 0, 1);
        b.AddComponent<Image>().sprite = {"button_round"};
        GUIEvents* events = &b.AddComponent<GUIEvents>();
        b.AddComponent<Button>().onClick = [events, fb] { fb ? events->FaceBook() : events->Share(); };
        ui.Label(b, "Label", fb ? "f" : "+", 0, -4, 80, 80, 52);
    }
}

void BuildStore(Ui& ui, PurchaseConfirmation purchase) {
    Object& root = ui.e.CreateObject("Store");
    // The component sits on the root while the card is a separate child, so hiding the card leaves
    // the store itself active and able to show it again.
    auto& store = root.AddComponent<Store>();
    store.confirmation = purchase;
    Object& canvas = ui.e.CreateObject("StoreCanvas", &root);
    // Well above the map buttons' order of 2, so the card covers them. The card's own shade keeps
    // taps from reaching what lies beneath.
    canvas.AddComponent<Canvas>().sortingOrder = 30;
    canvas.AddComponent<Rect>().stretch = true;
    Object& card = ui.e.CreateObject("Card", &canvas);
    card.AddComponent<Rect>().stretch = true;
    card.AddComponent<Image>().color = Color::Rgb(0x050a1c, 0.7f);
    Object& panel = ui.Box(card, "Image", 0, 0, 560, 520);
    panel.AddComponent<Image>().sprite = {"popup_panel"};
    store.cardText = &ui.Label(panel, "Text", "", 0, -90, 500, 220, 36);
    Store* s = &store;
    ui.Btn(
        panel, "Confirm", "button_green", 0, 90, 320, 110, "Confirm", "", [s] { s->Confirm(); }, "Confirm",
        46);
    ui.Btn(
        panel, "Cancel", "button_red", 0, 200, 320, 100, "Cancel", "", [s] { s->Cancel(); }, "Cancel", 42);
    store.card = &card;
    // The store's card has no AnimationManager and is not under either popup canvas, so the loop
    // in BuildPopups does not hide it and it has to be done here.
    card.SetActive(false);
}

} // namespace

void BuildPopups(Engine& e, Object& canvasGlobal, Object& levelCanvas, LevelManager& lm,
                 PurchaseConfirmation purchase) {
    Ui ui{e};
    BuildPrePlay(ui, levelCanvas);
    BuildMenuGameOver(ui, levelCanvas);
    BuildMenuPlay(ui, canvasGlobal);
    BuildMenuPause(ui, canvasGlobal);
    BuildSettings(ui, canvasGlobal);
    BuildMenuComplete(ui, canvasGlobal);
    BuildMenuFailed(ui, canvasGlobal);
    BuildMenuPreGameOver(ui, canvasGlobal);
    BuildGemsShop(ui, canvasGlobal);
    BuildLiveShop(ui, canvasGlobal);
    BuildBoostShop(ui, canvasGlobal);
    BuildBoostInfo(ui, canvasGlobal);
    BuildTutorial(ui, canvasGlobal);
    BuildReward(ui, canvasGlobal);
    BuildLevelRefused(ui, canvasGlobal);
    BuildScreenButtons(ui, canvasGlobal, levelCanvas, lm);
    BuildStore(ui, purchase);

    // Four rows for the four packs that BuildGemsShop lays out, from 50 gems at 0.99 up to 1200 at
    // 14.99. A further row would also need a pack to show it.
    lm.gemsProducts = {{50, 0.99f}, {150, 2.99f}, {500, 7.99f}, {1200, 14.99f}};

    // Popups start closed; the level screen's are under "Level", which starts hidden as well.
    // Each root gets one closing card, drawn over its popups.
    for (Object* root : {&levelCanvas, &canvasGlobal}) {
        Object& card = e.CreateObject("ClosingCard", root);
        card.AddComponent<Rect>().stretch = true;
        auto& anim = card.AddComponent<LegacyAnimation>();
        anim.unscaledTime = true;
        anim.AddClip(CloseClip(), "close");
        // Named "Image" because the closing clip animates that path. The card has no backdrop and
        // this picture ignores taps, so the screen below can be used while the card is still
        // shrinking.
        ui.Pic(card, "Image", "popup_panel", 0, 0, 600, 700);
        // Just the direct children are visited, and those without an AnimationManager, such as the
        // card itself and the gem balance, are left as they are. A popup placed deeper in the tree
        // would get no closing card and would start open.
        for (Object* child : root->children())
            if (auto* menu = child->GetComponent<AnimationManager>()) {
                menu->closingCard = &card;
                child->SetActive(false);
            }
        card.SetActive(false);
    }
}

} // namespace mb::scene

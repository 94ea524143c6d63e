// The head-up display of the level screen: the top bar with the goal, the moves/time counter and
// the score bar; the goal text; the in-play boost buttons; the labels and banners of the end of
// a level; the continue offer "PreFailed"; the floating score number; the effect objects of the
// bomb and colour-change boosts. (The pause button is the screen buttons'.) Layout on the 720 × 1280
// reference screen, y down; the board sits between y ≈ 275 and ≈ 985.
#include "flow/AnimationManager.h"
#include "flow/BoostIcon.h"
#include "flow/Counter_.h"
#include "flow/HudIcons.h"
#include "flow/LessonGuide.h"
#include "flow/LevelManager.h"
#include "flow/PreFailed.h"
#include "flow/ProgressBarScript.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "scene/GameScene.h"

namespace mb::scene {

namespace {

// Plays its object's first legacy clip each time the object is shown (banners, floating
// numbers, effects).
class PlayClipOnEnable : public Behaviour {
public:
    void OnEnable() override {
        if (auto* anim = gameObject().GetComponent<LegacyAnimation>()) anim->Play();
    }
};

constexpr Color kInk = Color::Rgb(0x0e1838);
constexpr Color kPale = Color::Rgb(0xdcecff);
constexpr Color kGold = Color::Rgb(0xffd15a);

Image& Picture(Engine& e, Object& parent, const std::string& name, const char* sprite, float x, float y,
               float w, float h, float ax = 0.5f, float ay = 0.5f) {
    Object& o = UiObject(e, parent, name, x, y, w, h, ax, ay);
    auto& img = o.AddComponent<Image>();
    img.sprite = {sprite};
    img.raycastTarget = false;
    return img;
}

Text& Words(Engine& e, Object& parent, const std::string& name, const std::string& text, float x, float y,
            float w, float h, int size, float ax = 0.5f, float ay = 0.5f) {
    Object& o = UiObject(e, parent, name, x, y, w, h, ax, ay);
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.outlineColor = kInk;
    return t;
}

// A label that shows a live number; its object's name says which.
Text& Counter(Engine& e, Object& parent, const std::string& name, float x, float y, float w, float h,
              int size, float ax = 0.5f, float ay = 0.5f) {
    Text& t = Words(e, parent, name, "", x, y, w, h, size, ax, ay);
    t.gameObject().AddComponent<Counter_>();
    return t;
}

// The tick a goal counter shows instead of its number once the goal is met.
void GoalTick(Engine& e, Text& counter, float size) {
    Picture(e, counter.gameObject(), "Done", "check_mark", 0, 0, size, size).gameObject().SetActive(false);
}

std::shared_ptr<AnimationClip> Clip(const std::string& name, float length) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

// Pops in with a small overshoot.
void PopIn(AnimationClip& clip, const std::string& path, float from = 0, float to = 0.3f) {
    Curve pop = Curve::Flat({{from, 0.2f}, {from + (to - from) * 0.65f, 1.1f}, {to, 1}});
    clip.curves.push_back({path, AnimProperty::ScaleX, pop});
    clip.curves.push_back({path, AnimProperty::ScaleY, pop});
}

// ---------------------------------------------------------------- top bar

void BuildGoalPanels(Engine& e, Object& bar, LevelManager& lm) {
    // The left plate of the bar holds one goal panel at a time. The panels are laid out at 4/3
    // of their drawn size, so the two collect icons sit where the goal display places them.
    auto panel = [&](const std::string& name) -> Object& {
        Object& p = UiObject(e, bar, name, 137, 70, 300, 128, 0, 0);
        p.localScale = {0.75f, 0.75f, 1};
        p.SetActive(false);
        return p;
    };
    Object& ingr = panel("ingrObject");
    for (int i = 1; i <= 2; ++i) {
        // Sized so that a two-figure count fits between the two icons.
        Image& icon = Picture(e, ingr, "Ingr" + std::to_string(i), "item0", 0, 0, 72, 72);
        GoalTick(e, Counter(e, icon.gameObject(), "TargetIngr" + std::to_string(i), 69, 0, 80, 64, 36), 60);
    }
    Object& blocks = panel("blocksObject");
    Picture(e, blocks, "Icon", "icon_block", -45, 0, 84, 84);
    GoalTick(e, Counter(e, blocks, "TargetBlocks", 45, 0, 110, 64, 46), 64);
    Object& scoreTarget = panel("scoreTargetObject");
    Picture(e, scoreTarget, "Icon", "icon_score", -85, 0, 84, 84);
    Counter(e, scoreTarget, "TargetScore", 48, 0, 170, 64, 42);
    lm.ingrObject = &ingr;
    lm.blocksObject = &blocks;
    lm.scoreTargetObject = &scoreTarget;
    // Index 1 and 2 the ingredients, 3 … 8 the item colours (0 stands for no goal).
    lm.ingrediendSprites = {{"icon_score"},
                            {"icon_ingredient1"},
                            {"icon_ingredient2"},
                            {"item0"},
                            {"item1"},
                            {"item2"},
                            {"item3"},
                            {"item4"},
                            {"item5"}};
}

void BuildMovesCounter(Engine& e, Object& bar) {
    Image& caption = Picture(e, bar, "MovesCaption", "icon_moves", 360, 52, 46, 46, 0, 0);
    caption.gameObject().AddComponent<MovesLabel>().sprites = {Sprite{"icon_moves"}, Sprite{"icon_time"}};
    Text& limit = Counter(e, bar, "Limit", 360, 106, 150, 70, 60, 0, 0);
    limit.color = Counter_::kNormalText;
    limit.outlineColor = Counter_::kNormalOutline;
}

void BuildScoreBar(Engine& e, Object& bar, LevelManager& lm) {
    Text& score = Counter(e, bar, "Score", 583, 46, 210, 46, 40, 0, 0);
    score.color = kGold;
    Picture(e, bar, "ScoreBarFrame", "score_bar_frame", 583, 94, 204, 30, 0, 0);
    Image& fill = Picture(e, bar, "ScoreBar", "score_bar_fill", 583, 94, 204, 30, 0, 0);
    fill.fillAmount = 0;
    auto& progress = fill.gameObject().AddComponent<ProgressBarScript>();
    Object* lit[3] = {};
    for (int i = 0; i < 3; ++i) {
        Image& mark =
            Picture(e, fill.gameObject(), "Star" + std::to_string(i + 1), "score_star_off", 0, -2, 34, 34);
        Image& on = Picture(e, mark.gameObject(), "On", "score_star_on", 0, 0, 34, 34);
        on.gameObject().SetActive(false);
        progress.stars[static_cast<std::size_t>(i)] = &mark.gameObject();
        lit[i] = &on.gameObject();
    }
    // The third star closes the bar; the first two are placed by the level's thresholds.
    progress.stars[0]->localPosition.x = -30;
    progress.stars[1]->localPosition.x = 30;
    progress.stars[2]->localPosition.x = 204 / 2.0f - 10;
    lm.star1Anim = lit[0];
    lm.star2Anim = lit[1];
    lm.star3Anim = lit[2];
}

// ---------------------------------------------------------------- boosts

BoostIcon& BoostButton(Engine& e, Object& parent, const std::string& name, const char* sprite, BoostType type,
                       float x, float y) {
    Image& img = Picture(e, parent, name, sprite, x, y, 112, 112, 0, 0);
    img.raycastTarget = true;
    Object& button = img.gameObject();
    auto& icon = button.AddComponent<BoostIcon>();
    icon.type = type;
    button.AddComponent<Button>().onClick = [&icon] { icon.ActivateBoost(); };
    Object& indicator = UiObject(e, button, "Indicator", 40, 38, 46, 46);
    Object& holder = UiObject(e, indicator, "Image", 0, 0, 46, 46);
    Image& count = Picture(e, holder, "Count", "boost_count_badge", 0, 0, 46, 46);
    Text& number = count.gameObject().AddComponent<Text>();
    number.fontSize = 28;
    number.outlineColor = kInk;
    icon.boostCount = &number;
    Picture(e, holder, "Check", "check_mark", 0, 0, 46, 46).gameObject().SetActive(false);
    Image& plus = Picture(e, indicator, "Plus", "boost_count_badge", 0, 0, 46, 46);
    plus.color = Color::Rgb(0x4cc864);
    Text& plusText = plus.gameObject().AddComponent<Text>();
    plusText.text = "+";
    plusText.fontSize = 34;
    plusText.outlineColor = kInk;
    plus.gameObject().SetActive(false);
    Picture(e, button, "Lock", "boost_lock", 0, 0, 112, 112).gameObject().SetActive(false);
    return icon;
}

void BuildBoosts(Engine& e, Object& canvas, LevelManager& lm) {
    constexpr float y = 1106;
    // The first two share a place: only one of them shows, by the level's limit kind.
    BoostIcon& moves =
        BoostButton(e, canvas, "ExtraMoves", "boost_extra_moves", BoostType::ExtraMoves, 150, y);
    BoostIcon& time = BoostButton(e, canvas, "ExtraTime", "boost_extra_time", BoostType::ExtraTime, 150, y);
    BoostIcon& bomb = BoostButton(e, canvas, "Bomb", "boost_bomb", BoostType::Bomb, 290, y);
    BoostIcon& colour =
        BoostButton(e, canvas, "Random_color", "boost_random_color", BoostType::Random_color, 430, y);
    BoostIcon& hand = BoostButton(e, canvas, "Hand", "boost_hand", BoostType::Hand, 570, y);
    time.gameObject().SetActive(false);
    lm.InGameBoosts = {&moves, &time, &bomb, &colour, &hand};
    Object& none = e.CreateObject("EmptyBoost", &canvas);
    none.AddComponent<BoostIcon>().type = BoostType::None;
    none.SetActive(false);
    lm.emptyBoostIcon = none.GetComponent<BoostIcon>();
}

// ---------------------------------------------------------------- end of a level

// A banner under "Canvas" whose animation reports its end to its controller, which hides it.
Object& SelfHidingBanner(Engine& e, Object& canvas, const std::string& name, const char* sprite,
                         const std::string& text, float y, float w, float h, float shownFor) {
    Image& img = Picture(e, canvas, name, sprite, 360, y, w, h, 0, 0);
    Object& o = img.gameObject();
    Words(e, o, "Text", text, 0, 4, w - 80, h * 0.5f, 52).color = kGold;
    auto clip = Clip("open", shownFor);
    PopIn(*clip, "");
    clip->events.push_back({shownFor, "OnFinished"});
    o.AddComponent<AnimationManager>().PlayOnEnable = false;
    o.AddComponent<LegacyAnimation>().AddClip(clip, "open");
    o.SetActive(false);
    return o;
}

void BuildEndOfLevel(Engine& e, Object& canvas, LevelManager& lm) {
    SelfHidingBanner(e, canvas, "CompleteLabel", "banner_ribbon", "Level complete!", 560, 560, 175, 4.0f);
    Image& banner = Picture(e, canvas, "PreCompleteBanner", "banner_complete", 360, 600, 640, 280, 0, 0);
    Object& b = banner.gameObject();
    Words(e, b, "Text", "Well done!", 0, 50, 520, 80, 60).color = kGold;
    auto clip = Clip("show", 0.35f);
    PopIn(*clip, "", 0, 0.35f);
    b.AddComponent<LegacyAnimation>().AddClip(clip, "show");
    b.AddComponent<PlayClipOnEnable>();
    b.SetActive(false);

    // Praise after long chains; each hides itself once its animation ends.
    lm.gratzWords.clear();
    const char* words[] = {"Sweet!", "Great!", "Awesome!"};
    for (int i = 0; i < 3; ++i)
        lm.gratzWords.push_back(&SelfHidingBanner(e, canvas, "gratzWord" + std::to_string(i + 1),
                                                  "banner_ribbon", words[i], 470, 480, 150, 1.2f));
}

// ---------------------------------------------------------------- the continue offer

void BuildPreFailed(Engine& e, Object& canvasGlobal) {
    Object& popup = UiObject(e, canvasGlobal, "PreFailed", 0, 0, kReferenceWidth, kReferenceHeight);
    popup.AddComponent<AnimationManager>();
    popup.AddComponent<PreFailed>().buySprites = {Sprite{"boost_extra_moves"}, Sprite{"boost_extra_time"}};
    Object& shade = UiObject(e, popup, "Shade", 0, 0, kReferenceWidth, kReferenceHeight);
    auto& dim = shade.AddComponent<Image>();
    dim.color = {0.02f, 0.04f, 0.12f, 0.6f};

    Image& bannerImg = Picture(e, popup, "Banner", "banner_failed", 0, -250, 640, 280);
    Object& banner = bannerImg.gameObject();
    Words(e, banner, "Title", "Out of luck?", 0, 18, 520, 70, 50).color = kPale;
    // The marks hang under the ribbon on a plate of their own, clear of the board below.
    Object& targets = Picture(e, banner, "Targets", "goal_panel", 0, 150, 460, 76).gameObject();
    auto mark = [&](const std::string& n, const char* on, const char* off, const char* label, float x) {
        Picture(e, targets, "TargetCheck" + n, on, x, -2, 52, 52);
        Picture(e, targets, "TargetUnCheck" + n, off, x, -2, 46, 46);
        Words(e, targets, "Label" + n, label, x + 100, -2, 140, 50, 30).color = kPale;
    };
    // Met or not, as on the result popup.
    mark("1", "check_mark", "button_close", "Goal", -178);
    mark("2", "check_mark", "button_close", "1st star", 22);

    Image& buyImg = Picture(e, popup, "Buy", "boost_extra_moves", -120, 80, 150, 150);
    buyImg.raycastTarget = true;
    Object& buy = buyImg.gameObject();
    auto* controller = popup.GetComponent<AnimationManager>();
    // The offer's handlers are silent; its buttons click like every other.
    buy.AddComponent<Button>().onClick = [controller, &buy] {
        controller->PlaySoundButton();
        controller->BuyFailed(buy);
    };
    Image& tag = Picture(e, buy, "Price", "price_tag", 0, 100, 150, 60);
    Text& price = tag.gameObject().AddComponent<Text>();
    price.fontSize = 34;
    price.outlineColor = kInk;
    Picture(e, tag.gameObject(), "Gem", "icon_gem", -52, 0, 40, 40);
    // What the gems buy: "+5 moves" or "+15 seconds", written when the offer shows.
    Words(e, buy, "Offer", "", 0, -100, 260, 50, 36).color = kGold;

    Image& giveUpImg = Picture(e, popup, "GiveUp", "button_red", 130, 90, 240, 84);
    giveUpImg.raycastTarget = true;
    giveUpImg.gameObject().AddComponent<Button>().onClick = [controller] {
        controller->PlaySoundButton();
        controller->GiveUp();
    };
    Words(e, giveUpImg.gameObject(), "Text", "Give up", 0, -2, 200, 60, 36);

    Image& video = Picture(e, popup, "Video", "video_icon", 0, 250, 100, 100);
    video.raycastTarget = true;
    video.gameObject().AddComponent<Button>();

    // The banner drops in, stops where the player decides (WaitForGiveUp sets its speed to 0),
    // then rises away; its end is the popup's end.
    auto clip = Clip("bannerFailed", 1.1f);
    clip->curves.push_back({"Banner", AnimProperty::PositionY,
                            Curve::Flat({{0, -760}, {0.45f, 12}, {0.55f, 0}, {0.7f, 0}, {1.1f, -760}})});
    for (const char* path : {"Buy", "GiveUp"}) {
        Curve pop = Curve::Flat({{0, 0}, {0.35f, 0}, {0.5f, 1.1f}, {0.6f, 1}, {0.7f, 1}, {0.85f, 0}});
        clip->curves.push_back({path, AnimProperty::ScaleX, pop});
        clip->curves.push_back({path, AnimProperty::ScaleY, pop});
    }
    clip->curves.push_back(
        {"Shade", AnimProperty::Alpha, Curve::Flat({{0, 0}, {0.3f, 0.6f}, {0.8f, 0.6f}, {1.1f, 0}})});
    clip->events.push_back({0.62f, "WaitForGiveUp"});
    clip->events.push_back({1.1f, "OnFinished"});
    popup.AddComponent<LegacyAnimation>().AddClip(clip, "bannerFailed");
    popup.SetActive(false);
}

// ---------------------------------------------------------------- first-time lessons

// The lesson card at the foot of the board with its words and "Skip", the two rings and the hand
// over the swap to make. Nothing but the card takes a tap: the board below plays on.
void BuildLesson(Engine& e, Object& canvas) {
    Object& popup = UiObject(e, canvas, "Lesson", 360, 640, kReferenceWidth, kReferenceHeight, 0, 0);
    auto& menu = popup.AddComponent<AnimationManager>();
    menu.PlayOnEnable = false;
    auto clip = Clip("open", 0.3f);
    PopIn(*clip, "Card");
    popup.AddComponent<LegacyAnimation>().AddClip(clip, "open");
    Image& card = Picture(e, popup, "Card", "popup_panel", 360, 1100, 690, 170, 0, 0);
    card.raycastTarget = true;
    Text& words = Words(e, card.gameObject(), "Text", "", -70, 0, 500, 130, 34);
    words.color = kPale;
    Image& skip = Picture(e, card.gameObject(), "Skip", "button_red", 255, 0, 140, 76);
    skip.raycastTarget = true;
    AnimationManager* m = &menu;
    skip.gameObject().AddComponent<Button>().onClick = [m] { m->CloseMenu(); };
    Words(e, skip.gameObject(), "Text", "Skip", 0, -2, 120, 56, 34);
    for (const char* ring : {"From", "To"})
        Picture(e, popup, ring, "lesson_ring", 0, 0, 118, 118, 0, 0);
    Image& hand = Picture(e, popup, "Hand", "lesson_hand", 0, 0, 110, 130, 0, 0);
    // The fingertip is the point that slides over the cells.
    hand.gameObject().GetComponent<Rect>()->pivot = {0.32f, 0.08f};
    popup.SetActive(false);

    Object& guideObject = e.CreateObject("LessonGuide", &canvas);
    auto& guide = guideObject.AddComponent<LessonGuide>();
    guide.popup = &popup;
    guide.caption = &words;
    guide.hand = &hand.gameObject();
}

// ---------------------------------------------------------------- templates

void RegisterHudTemplates(Engine& e, LevelManager& lm) {
    // The floating score: rises and fades within its 0.3 s of life. Every removed item shows one,
    // so its clip is made once and shared.
    auto rise = Clip("rise", 0.3f);
    rise->curves.push_back({"", AnimProperty::PositionY, Curve::Linear(0, 0, 0.3f, -56)});
    rise->curves.push_back({"Text", AnimProperty::Alpha, Curve::Flat({{0, 1}, {0.15f, 1}, {0.3f, 0}})});
    lm.popupScore =
        std::make_shared<Template>(Template{"PopupScore", [clip = ClipPtr(rise)](Object& o) {
                                                auto& r = o.AddComponent<Rect>();
                                                r.size = {140, 64};
                                                Object& text = o.engine().CreateObject("Text", &o);
                                                auto& tr = text.AddComponent<Rect>();
                                                tr.stretch = true;
                                                auto& t = text.AddComponent<Text>();
                                                t.fontSize = 46;
                                                t.outlineColor = kInk;
                                                o.AddComponent<LegacyAnimation>().AddClip(clip, "rise");
                                                o.AddComponent<PlayClipOnEnable>();
                                            }});
    lm.showPopupScores = true;
    // Number colours follow the item colours (heart, star, leaf, drop, moon, flower).
    lm.scoresColors = {Color::Rgb(0xff6a7c), Color::Rgb(0xffae4a), Color::Rgb(0x7ee07f),
                       Color::Rgb(0x6cc4ff), Color::Rgb(0xc295ff), Color::Rgb(0xffe56a)};
    lm.scoresColorsOutline = {Color::Rgb(0x6e0f1e), Color::Rgb(0x7a3a00), Color::Rgb(0x15571c),
                              Color::Rgb(0x0d3d6e), Color::Rgb(0x3e1b72), Color::Rgb(0x6e5200)};

    // The boost effects: each shows its burst, then finishes its boost from an animation event.
    auto effect = [](const char* name, const char* sprite, BoostType kind, float rotateBy) {
        auto clip = Clip("effect", 0.8f);
        Curve grow = Curve::Flat({{0, 0.2f}, {0.3f, 1.2f}, {0.8f, 1.5f}});
        clip->curves.push_back({"", AnimProperty::ScaleX, grow});
        clip->curves.push_back({"", AnimProperty::ScaleY, grow});
        clip->curves.push_back({"", AnimProperty::Rotation, Curve::Linear(0, 0, 0.8f, rotateBy)});
        clip->curves.push_back({"", AnimProperty::Alpha, Curve::Flat({{0, 1}, {0.5f, 1}, {0.8f, 0}})});
        clip->events.push_back({0.3f, "ShowEffect"});
        clip->events.push_back({0.8f, "OnFinished" + std::string(ToString(kind))});
        return std::make_shared<Template>(Template{name, [sprite, clip = ClipPtr(clip)](Object& o) {
                                                       auto& sr = o.AddComponent<SpriteRenderer>();
                                                       sr.sprite = {sprite};
                                                       sr.size = {2.6f, 2.6f};
                                                       o.AddComponent<BoostAnimation>();
                                                       o.AddComponent<LegacyAnimation>().AddClip(clip,
                                                                                                 "effect");
                                                       o.AddComponent<PlayClipOnEnable>();
                                                   }});
    };
    e.resources().RegisterTemplate("Prefabs/Effects/bomb",
                                   effect("bomb", "boost_bomb_effect", BoostType::Bomb, 0));
    e.resources().RegisterTemplate(
        "Prefabs/Effects/random_color_item",
        effect("random_color_item", "boost_color_effect", BoostType::Random_color, -360));
}

} // namespace

void BuildHud(Engine& e, Object& levelCanvas, LevelManager& lm) {
    Image& top = Picture(e, levelCanvas, "TopBar", "hud_top", 360, 90, 720, 180, 0, 0);
    BuildGoalPanels(e, top.gameObject(), lm);
    BuildMovesCounter(e, top.gameObject());
    BuildScoreBar(e, top.gameObject(), lm);

    Text& goal = Counter(e, levelCanvas, "TargetDescription1", 360, 204, 680, 44, 30, 0, 0);
    goal.color = kPale;
    lm.targetDiscriptions = {"Reach %n points", "Break all the ice", "Bring the ingredients down",
                             "Collect the pieces shown"};

    BuildBoosts(e, levelCanvas, lm);
    auto edge = [](Text& t, Text::Align align) {
        t.align = align;
        t.gameObject().GetComponent<Rect>()->pivot = {align == Text::Align::Left ? 0.0f : 1.0f, 0.5f};
    };
    // Beside the pause button in the bottom-left corner.
    edge(Words(e, levelCanvas, "LevelCaption", "Level", 130, 1220, 110, 44, 30, 0, 0), Text::Align::Left);
    edge(Counter(e, levelCanvas, "Level", 242, 1220, 90, 44, 34, 0, 0), Text::Align::Left);
    edge(Counter(e, levelCanvas, "BestScore", 690, 1220, 360, 44, 30, 0, 0), Text::Align::Right);

    BuildEndOfLevel(e, levelCanvas, lm);
    BuildLesson(e, levelCanvas);
    if (Object* global = e.FindRoot("CanvasGlobal")) BuildPreFailed(e, *global);
    RegisterHudTemplates(e, lm);
}

} // namespace mb::scene

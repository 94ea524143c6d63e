// The match engine's part of the scene: the item template and its animations, the effects of
// destruction, the praise words, the no-more-matches banner and the move-hint finder.
//
// The item template does NOT play its appear animation when an item is created: "appear" plays
// only when a kind change sets its trigger, so `appeared` (and the idle pulse) come with the first
// change of kind. What depends on it: a package earned by an L or T crossing is still pending when
// the cascade destroys the crossing item's line, so the destruction leaves the package in that
// square for the player to use (with an appear on creation the change would complete at once and
// the package would explode with its line). A kind change on a resting item (colour bomb with a
// striped item or a package, pre-game boosts, the pre-win sequence) completes when that appear
// animation ends, a quarter of a second later.
#include "scene/MatchScene.h"

#include "flow/AI.h"
#include "flow/Effects.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "scene/GameScene.h"

namespace mb::scene {

namespace {

using Mode = AnimatorCondition::Mode;

std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop = false) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = loop;
    return c;
}

void Scale(AnimationClip& clip, const std::string& path,
           std::initializer_list<std::pair<float, float>> keys) {
    clip.curves.push_back({path, AnimProperty::ScaleX, Curve::Flat(keys)});
    clip.curves.push_back({path, AnimProperty::ScaleY, Curve::Flat(keys)});
}

AnimatorTransition On(std::string from, std::string to, std::string trigger) {
    return {std::move(from), std::move(to), {{std::move(trigger), Mode::Trigger, 0}}, -1, false};
}

AnimatorTransition AtEnd(std::string from, std::string to) {
    return {std::move(from), std::move(to), {}, 1.0f, false};
}

// A UI word or banner under the level's canvas that pops up and hides itself.
Object& Banner(Engine& e, Object& canvas, const std::string& name, const char* picture,
               const std::string& words, float y, float w, float h) {
    Object& o = UiObject(e, canvas, name, 0, y, w, h);
    auto& img = o.AddComponent<Image>();
    img.sprite = {picture};
    img.raycastTarget = false;
    Object& label = UiObject(e, o, "Text", 0, -6, w, h * 0.6f);
    auto& text = label.AddComponent<Text>();
    text.text = words;
    text.fontSize = 60;
    text.outlineColor = Color::Rgb(0x3a1a5a);
    auto pop = Clip("pop", 0.35f);
    Scale(*pop, "", {{0, 0.2f}, {0.2f, 1.15f}, {0.35f, 1}});
    auto& anim = o.AddComponent<LegacyAnimation>();
    anim.AddClip(pop, "pop");
    o.AddComponent<ShowBriefly>().seconds = 1.5;
    o.SetActive(false);
    return o;
}

TemplatePtr Effect(std::string name, std::function<void(Object&)> build) {
    return std::make_shared<Template>(Template{std::move(name), std::move(build)});
}

} // namespace

std::shared_ptr<const AnimatorController> ItemAnimatorController() {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "Idle";
    c->parameters = {{"appear", AnimatorController::ParamType::Trigger},
                     {"destroy", AnimatorController::ParamType::Trigger},
                     {"disAppear", AnimatorController::ParamType::Trigger},
                     {"tip", AnimatorController::ParamType::Trigger},
                     {"stop", AnimatorController::ParamType::Trigger},
                     {"package_idle", AnimatorController::ParamType::Bool}};
    // The clips move the picture (child "Sprite"); the item's own scale belongs to the idle pulse.
    auto idle = Clip("idle", 0);
    idle->events.push_back({0, "AnimationResting"});
    auto appear = Clip("appear", 0.25f);
    Scale(*appear, "Sprite", {{0, 0.3f}, {0.15f, 1.25f}, {0.25f, 1}});
    appear->events.push_back({0.25f, "SetAppeared"});
    auto destroy = Clip("destroy", 0.3f);
    Scale(*destroy, "Sprite", {{0, 1}, {0.1f, 1.2f}, {0.3f, 0}});
    destroy->curves.push_back({"Sprite", AnimProperty::Alpha, Curve::Flat({{0, 1}, {0.1f, 1}, {0.3f, 0}})});
    destroy->events.push_back({0.3f, "SetAnimationDestroyingFinished"});
    auto disappear = Clip("disAppear", 0.4f);
    Scale(*disappear, "Sprite", {{0, 1}, {0.4f, 0}});
    disappear->curves.push_back({"Sprite", AnimProperty::Alpha, Curve::Flat({{0, 1}, {0.4f, 0}})});
    auto tip = Clip("tip", 0.6f);
    Scale(*tip, "Sprite", {{0, 1}, {0.3f, 1.18f}, {0.6f, 1}});
    auto land = Clip("land", 0.2f);
    land->curves.push_back(
        {"Sprite", AnimProperty::ScaleX, Curve::Flat({{0, 1}, {0.08f, 1.12f}, {0.2f, 1}})});
    land->curves.push_back(
        {"Sprite", AnimProperty::ScaleY, Curve::Flat({{0, 1}, {0.08f, 0.86f}, {0.2f, 1}})});
    auto glow = Clip("package_idle", 1.2f, true);
    Scale(*glow, "Sprite", {{0, 1}, {0.6f, 1.06f}, {1.2f, 1}});
    c->states = {{"Idle", idle}, {"Appear", appear}, {"Destroy", destroy}, {"DisAppear", disappear},
                 {"Tip", tip},   {"Land", land},     {"PackageIdle", glow}};
    // Destruction wins over any other request; nothing leaves "Destroy" or "DisAppear", so the
    // destroy animation always reaches its end event.
    for (const char* rest : {"Idle", "Tip", "Land", "PackageIdle"}) {
        c->transitions.push_back(On(rest, "Destroy", "destroy"));
        c->transitions.push_back(On(rest, "DisAppear", "disAppear"));
        c->transitions.push_back(On(rest, "Appear", "appear"));
        if (std::string(rest) != "Tip") c->transitions.push_back(On(rest, "Tip", "tip"));
        if (std::string(rest) != "Land") c->transitions.push_back(On(rest, "Land", "stop"));
    }
    c->transitions.push_back({"Idle", "PackageIdle", {{"package_idle", Mode::If, 0}}, -1, false});
    c->transitions.push_back({"PackageIdle", "Idle", {{"package_idle", Mode::IfNot, 0}}, -1, false});
    c->transitions.push_back(On("Appear", "Destroy", "destroy"));
    c->transitions.push_back(On("Appear", "DisAppear", "disAppear"));
    c->transitions.push_back(AtEnd("Appear", "Idle"));
    c->transitions.push_back(AtEnd("Tip", "Idle"));
    c->transitions.push_back(AtEnd("Land", "Idle"));
    return c;
}

namespace {
// The six colours' pictures: plain, striped both ways and as a package.
struct ItemPictures {
    std::vector<Sprite> plain, package;
    std::vector<StripedItem> striped;
    ItemPictures() {
        for (int i = 0; i < 6; ++i) {
            std::string n = "item" + std::to_string(i);
            plain.push_back({n});
            striped.push_back({{n + "_h"}, {n + "_v"}});
            package.push_back({n + "_pkg"});
        }
    }
};
} // namespace

void BuildItem(Object& o, const std::shared_ptr<const AnimatorController>& controller) {
    o.tag = "Item";
    // The picture is the item's first child, so that animations can move it without touching the
    // item's own scale.
    Object& pic = o.engine().CreateObject("Sprite", &o);
    auto& sr = pic.AddComponent<SpriteRenderer>();
    sr.sprite = {"item0"};
    sr.size = {1.9f, 1.9f};
    sr.sortingOrder = 2;
    auto& c = o.AddComponent<Collider2D>();
    c.size = {2.0f, 2.0f};
    auto& anim = o.AddComponent<Animator>();
    anim.controller = controller;
    auto& item = o.AddComponent<Item>();
    item.sprRenderer = &sr;
    item.anim = &anim;
    // The pictures' names are spelt once: a refill builds a whole board of items in one frame.
    static const ItemPictures pictures;
    item.items = pictures.plain;
    item.stripedItems = pictures.striped;
    item.packageItems = pictures.package;
    item.bombItems = {{"colorbomb"}};
    item.ingredientItems = {{"ingredient1"}, {"ingredient2"}};
}

std::shared_ptr<const AnimatorController> ExplosionAnimatorController() {
    auto c = std::make_shared<AnimatorController>();
    c->defaultState = "Idle";
    c->parameters = {{"color", AnimatorController::ParamType::Int},
                     {"burst", AnimatorController::ParamType::Trigger},
                     {"stop", AnimatorController::ParamType::Trigger}};
    // Resting in the pool the effect's state machine sleeps until a burst is asked for.
    auto rest = Clip("rest", 0);
    rest->events.push_back({0, "Rest"});
    auto burst = Clip("explosion", 0.5f);
    burst->curves.push_back({"", AnimProperty::Alpha, Curve::Flat({{0, 1}, {0.15f, 1}, {0.5f, 0}})});
    burst->curves.push_back({"", AnimProperty::Rotation, Curve::Linear(0, 0, 0.5f, 45)});
    burst->events.push_back({0, "Burst"});
    // The end of the item's destruction as the explosion shows it; well inside the pool's 1 s.
    burst->events.push_back({0.3f, "SetAnimationDestroyingFinished"});
    c->states = {{"Idle", rest}, {"Explode", burst}};
    // Taken from the pool: a colour below 10 and a burst; returned: "stop" (and the colour 10).
    c->transitions.push_back(
        {"Idle", "Explode", {{"color", Mode::Less, 10}, {"burst", Mode::Trigger, 0}}, -1, false});
    c->transitions.push_back(On("Explode", "Idle", "stop"));
    return c;
}

void BuildItemExplosion(Object& o, const std::shared_ptr<const AnimatorController>& controller) {
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = {"explosion"};
    sr.size = {1.6f, 1.6f};
    sr.sortingOrder = 5;
    sr.enabled = false;
    o.AddComponent<ParticleEffect>();
    auto& anim = o.AddComponent<Animator>();
    anim.controller = controller;
    anim.SetInteger("color", 10);
    o.AddComponent<ItemAnimEvents>();
}

void BuildMatchScene(Engine& e, Object& levelCanvas, LevelManager& lm) {
    // The effects' clips are made once and shared by every effect shown (a sweep shows dozens).
    auto burst = Clip("burst", 0.7f);
    Scale(*burst, "", {{0, 0.4f}, {0.35f, 1.4f}, {0.7f, 1.6f}});
    burst->curves.push_back({"", AnimProperty::Alpha, Curve::Flat({{0, 1}, {0.3f, 1}, {0.7f, 0}})});
    auto firework = Effect("Firework", [clip = ClipPtr(burst)](Object& o) {
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = {"firework"};
        sr.size = {1.8f, 1.8f};
        sr.sortingOrder = 5;
        auto& p = o.AddComponent<ParticleEffect>();
        p.burstCount = 24;
        o.AddComponent<LegacyAnimation>().AddClip(clip, "burst");
        o.AddComponent<EffectAutoPlay>();
    });
    auto turn = Clip("replace", 0.8f);
    turn->curves.push_back({"", AnimProperty::Rotation, Curve::Linear(0, 0, 0.8f, 180)});
    turn->curves.push_back({"", AnimProperty::Alpha, Curve::Flat({{0, 1}, {0.8f, 0}})});
    auto replace = Effect("Replace", [clip = ClipPtr(turn)](Object& o) {
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = {"replace"};
        sr.size = {1.2f, 1.2f};
        sr.sortingOrder = 5;
        o.AddComponent<LegacyAnimation>().AddClip(clip, "replace");
        o.AddComponent<EffectAutoPlay>();
    });
    auto fade = Clip("stripes", 0.5f);
    fade->curves.push_back({"", AnimProperty::ScaleY, Curve::Flat({{0, 1}, {0.5f, 0.2f}})});
    fade->curves.push_back({"", AnimProperty::Alpha, Curve::Flat({{0, 1}, {0.5f, 0}})});
    auto stripes = Effect("Stripes", [clip = ClipPtr(fade)](Object& o) {
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = {"stripe_h"};
        sr.size = {8.0f, 1.0f};
        sr.sortingOrder = 6;
        o.AddComponent<LegacyAnimation>().AddClip(clip, "stripes");
        o.AddComponent<EffectAutoPlay>();
    });
    // The time bonus rides on its item as a child; "5secfly" lifts its picture away.
    auto fly = Clip("5secfly", 1.0f);
    fly->curves.push_back({"Image", AnimProperty::PositionY, Curve::Flat({{0, 0}, {1.0f, 1.6f}})});
    fly->curves.push_back({"Image", AnimProperty::Alpha, Curve::Flat({{0, 1}, {0.4f, 1}, {1.0f, 0}})});
    auto bonus = Effect("5sec", [clip = ClipPtr(fly)](Object& o) {
        Object& pic = o.engine().CreateObject("Image", &o);
        auto& sr = pic.AddComponent<SpriteRenderer>();
        sr.sprite = {"icon_time"};
        sr.size = {0.8f, 0.8f};
        sr.sortingOrder = 3;
        o.AddComponent<LegacyAnimation>().AddClip(clip, "5secfly");
    });
    e.resources().RegisterTemplate("Prefabs/Effects/Firework", firework);
    e.resources().RegisterTemplate("Prefabs/Effects/Replace", replace);
    e.resources().RegisterTemplate("Prefabs/5sec", bonus);
    lm.stripesEffect = stripes;

    const char* words[] = {"Splendid!", "Brilliant!", "Moonstruck!", "Glorious!"};
    const char* names[] = {"Splendid", "Brilliant", "Moonstruck", "Glorious"};
    for (int i = 0; i < 4; ++i)
        lm.gratzWords.push_back(&Banner(e, levelCanvas, names[i], "banner_ribbon", words[i], -60, 520, 160));
    Banner(e, levelCanvas, "NoMoreMatches", "no_more_matches", "No more matches", -60, 640, 200);

    // The hint finder lives on the level screen: leaving the level ends its searches.
    if (Object* level = levelCanvas.parent()) {
        e.CreateObject("AI", level).AddComponent<AI>();
        // What a cascade shows all at once, made while the level opens (at the largest size each
        // grows to): explosions, bursts and their particles, beams, the items' other looks.
        auto& ahead = level->AddComponent<Preload>();
        auto add = [&](std::string name, float w, float h) {
            ahead.pictures.push_back({{std::move(name)}, {w, h}});
        };
        add("explosion", 0.8f, 0.8f); // drawn at half size (Destruction)
        add("firework", 1.8f * 1.6f, 1.8f * 1.6f);
        add("replace", 1.2f, 1.2f);
        add("stripe_h", 8.0f, 1.0f);
        add("star_particle", 0.18f * 1.3f, 0.18f * 1.3f); // ParticleEffect's largest
        add("boost_bomb_effect", 2.6f * 1.5f, 2.6f * 1.5f);
        add("boost_color_effect", 2.6f * 1.5f, 2.6f * 1.5f);
        constexpr float kItem = 1.9f * 0.6f * 0.66f; // an item on the board (Generation, GameScene)
        for (int i = 0; i < 6; ++i)
            for (const char* look : {"", "_h", "_v", "_pkg"})
                add("item" + std::to_string(i) + look, kItem, kItem);
        add("colorbomb", kItem, kItem);
        // The floating score's numbers, as it opens and at its own scale.
        ahead.textSizes = {46, 46 / 1.5f};
    }
}

} // namespace mb::scene

// Object templates: the cell, the item, block layers and obstacles, and effects, each under its
// resource path or held by the level controller.
#include "flow/Item.h"
#include "flow/Square.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/Render.h"
#include "scene/GameScene.h"
#include "scene/MatchScene.h"

namespace mb::scene {

namespace {
// Holds the recipes for the board's objects: a template is a name with a function that adds
// components to the object it is given, so defining one builds no object yet. RegisterTemplates
// wraps each recipe with MakeTemplate and returns them together in one record, which the caller
// keeps.
TemplatePtr MakeTemplate(std::string name, std::function<void(Object&)> build) {
    return std::make_shared<Template>(Template{std::move(name), std::move(build)});
}

SpriteRenderer& Picture(Object& o, const char* sprite, float size, int order = 0) {
    auto& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = {sprite};
    sr.size = {size, size};
    sr.sortingOrder = order;
    return sr;
}

// A piece of a broken obstacle tumbles and fades as it flies away.
std::shared_ptr<AnimationClip> BrickRotate() {
    // The piece turns at an even rate, 540 in 1.5 seconds, and stays fully opaque for the first
    // second, so the fade fills the last half second.
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "BrickRotate";
    clip->curves.push_back({"", AnimProperty::Rotation, Curve::Linear(0, 0, 1.5f, 540)});
    clip->curves.push_back({"", AnimProperty::Alpha, Curve::Flat({{0, 1}, {1.0f, 1}, {1.5f, 0}})});
    return clip;
}

// The clip is made once, together with the recipe, and the obstacles built from it share it. An
// unbreakable one captures a null clip and gets no animation component. The sprite name is kept as
// a bare pointer, so pass a literal or other text that outlives the template.
std::function<void(Object&)> Obstacle(const char* sprite, bool breakable) {
    return [sprite, clip = breakable ? ClipPtr(BrickRotate()) : nullptr](Object& o) {
        Picture(o, sprite, 1.2f, 2);
        if (clip) o.AddComponent<LegacyAnimation>().AddClip(clip, "BrickRotate");
    };
}
} // namespace

Templates RegisterTemplates(Engine& engine) {
    Templates t;
    t.square = MakeTemplate("Square", [](Object& o) {
        Picture(o, "cell_light", 1.2f, 0);
        o.AddComponent<Square>();
    });
    t.block = MakeTemplate("Block", [](Object& o) { Picture(o, "block", 1.2f, 0); });
    t.wireBlock = MakeTemplate("WireBlock", Obstacle("wire", true));
    t.solidBlock = MakeTemplate("SolidBlock", Obstacle("solid", true));
    t.undestroyableBlock = MakeTemplate("UndestroyableBlock", Obstacle("indestructible", false));
    t.thrivingBlock = MakeTemplate("ThrivingBlock", Obstacle("thriving", true));
    t.item = MakeTemplate("Item",
                          [controller = ItemAnimatorController()](Object& o) { BuildItem(o, controller); });
    t.itemExpl = MakeTemplate("ItemExpl", [controller = ExplosionAnimatorController()](Object& o) {
        BuildItemExplosion(o, controller);
    });
    t.arrowIngredients =
        MakeTemplate("arrow_ingredients", [](Object& o) { Picture(o, "arrow_ingredients", 0.8f, 1); });
    // These two can also be looked up by path; the path and the returned record share one
    // template.
    engine.resources().RegisterTemplate("Prefabs/Effects/ItemExpl", t.itemExpl);
    engine.resources().RegisterTemplate("Prefabs/arrow_ingredients", t.arrowIngredients);
    return t;
}

} // namespace mb::scene

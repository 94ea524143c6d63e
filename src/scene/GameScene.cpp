/*
 * Registers a builder that makes the scene's object tree in code. Templates come first, because
 * the LevelManager on the camera takes its prefabs from them; the board, the map and the level
 * with its canvases follow, then audio and profile. The same LevelManager is passed to the area
 * builders, and the display's builder, for one, stores the objects it makes in its fields.
 */
#include "scene/GameScene.h"

#include "flow/GameFieldAnim.h"
#include "flow/LevelManager.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace mb {

namespace scene {

// The anchor is the point of the parent, as a fraction of its size, that the offset is counted
// from: 0.5, 0.5 (the default) is the centre and 0, 0 the corner from which the top bar is placed.
Object& UiObject(Engine& engine, Object& parent, const std::string& name, float x, float y, float w, float h,
                 float anchorX, float anchorY) {
    Object& o = engine.CreateObject(name, &parent);
    auto& r = o.AddComponent<Rect>();
    r.anchor = {anchorX, anchorY};
    r.offset = {x, y};
    r.size = {w, h};
    return o;
}

namespace {
// Without a parent the canvas becomes a root object of the scene, so hiding the level does not
// hide it.
Object& CanvasRoot(Engine& engine, const std::string& name, int order, Object* parent = nullptr) {
    Object& o = engine.CreateObject(name, parent);
    o.AddComponent<Canvas>().sortingOrder = order;
    auto& r = o.AddComponent<Rect>();
    r.stretch = true;
    return o;
}
} // namespace

} // namespace scene

void RegisterGameScene(Engine& engine, SceneOptions options) {
    // The options are captured by copy, since the parameter is gone once this function returns and
    // the builder can run after that.
    engine.app().RegisterScene(kGameScene, [options](Engine& e) {
        scene::Templates t = scene::RegisterTemplates(e);

        // The camera carries the level controller, as the controller's camera is the main one.
        Object& camObj = e.CreateObject("Main Camera");
        camObj.tag = "MainCamera";
        camObj.localPosition = {0, 0, -10};
        auto& cam = camObj.AddComponent<Camera>();
        cam.orthographicSize = 5.3f;
        cam.background = Color::Rgb(0x10203a);

        // Behaviours wake once the whole scene is built, so every field below is set by then.
        auto& lm = camObj.AddComponent<LevelManager>();
        lm.squarePrefab = t.square;
        lm.itemPrefab = t.item;
        lm.blockPrefab = t.block;
        lm.wireBlockPrefab = t.wireBlock;
        lm.solidBlockPrefab = t.solidBlock;
        lm.undesroyableBlockPrefab = t.undestroyableBlock;
        lm.thrivingBlockPrefab = t.thrivingBlock;
        lm.squareSprite = {"cell_light"};
        lm.squareSprite1 = {"cell_dark"};
        lm.outline1 = {"outline_straight"};
        lm.outline2 = {"outline_inner_corner"};
        lm.outline3 = {"outline_outer_corner"};
        lm.doubleBlock = {"block_double"};

        Object& field = e.CreateObject("GameField");
        field.localScale = {0.66f, 0.66f, 1};
        field.AddComponent<GameFieldAnim>();
        field.AddComponent<LegacyAnimation>();
        // Items and effects are seen over the cells only: not above the board as they drop in,
        // nor across the head-up display.
        field.AddComponent<ClipArea>();
        // Hidden as a whole from the start; lm.GameField keeps the pointer through which the board
        // can be reached and shown.
        field.SetActive(false);
        lm.GameField = &field;

        Object& map = e.CreateObject("LevelsMap");
        lm.LevelsMap = &map;
        scene::BuildMap(e, map, lm);

        Object& level = e.CreateObject("Level");
        lm.Level = &level;
        // The level's picture is a backdrop canvas, drawn behind the board.
        Object& backdrop = scene::CanvasRoot(e, "Backdrop", -1, &level);
        // The picture covers the whole screen, so neither its canvas nor its image may take the
        // taps meant for the board.
        backdrop.GetComponent<Canvas>()->receivesInput = false;
        Object& bg = e.CreateObject("Background", &backdrop);
        bg.AddComponent<Rect>().stretch = true;
        auto& bgImage = bg.AddComponent<Image>();
        bgImage.raycastTarget = false;
        bgImage.sprite = {"level_bg0"};
        bg.AddComponent<Background>().pictures = {{"level_bg0"}, {"level_bg1"}, {"level_bg2"}};
        Object& levelCanvas = scene::CanvasRoot(e, "Canvas", 0, &level);
        // Has to exist before BuildHud, which finds it by the name "CanvasGlobal" to hang the
        // continue offer on it and leaves the offer out if the lookup fails. Its order, 10, puts
        // it over the score canvas (5) and the level's canvas (0).
        Object& canvasGlobal = scene::CanvasRoot(e, "CanvasGlobal", 10);
        scene::CanvasRoot(e, "CanvasScore", 5);
        scene::BuildHud(e, levelCanvas, lm);
        scene::BuildMatchScene(e, levelCanvas, lm);
        scene::BuildPopups(e, canvasGlobal, levelCanvas, lm, options.purchase);
        // Takes the backdrop and the level's canvas with it, as they are its children; LevelsMap
        // is not hidden here.
        level.SetActive(false);

        scene::BuildAudio(e, options.makeSounds);
        scene::BuildProfile(e, lm);
    });
}

} // namespace mb

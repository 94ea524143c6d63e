// What the window draws and in which order, built from a headless engine.
#include "platform/sdl/DrawList.h"
#include "platform/EngineFixture.h"
#include "platform/Render.h"
#include "platform/UI.h"

#include <gtest/gtest.h>

#include <functional>

namespace mb::sdl {
namespace {

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = test::MakeEngine();
        Object& cam = engine->CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.AddComponent<Camera>().orthographicSize = 8; // 80 logical pixels a unit
    }
    SpriteRenderer& Sprite(const std::string& name, Vector3 at = {}, Object* parent = nullptr) {
        Object& o = engine->CreateObject(name, parent);
        o.localPosition = at;
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = {name};
        return r;
    }
    std::vector<std::string> Names(AdOverlay overlay = {},
                                   Viewport vp = Viewport::Fit(720, 1280, {720, 1280})) {
        builder.Build(*engine, vp, overlay, cmds);
        std::vector<std::string> out;
        for (auto& c : cmds)
            out.push_back(c.kind == DrawCmd::Kind::Fill ? "fill" : *c.name);
        return out;
    }
    std::unique_ptr<Engine> engine;
    DrawListBuilder builder;
    std::vector<DrawCmd> cmds;
};

TEST_F(DrawListTest, SortsSpritesByLayerOrderDepthThenTree) {
    Sprite("order1").sortingOrder = 1;
    Sprite("layer1").sortingLayer = 1;
    Sprite("near", {0, 0, -1});
    Sprite("far", {0, 0, 5});
    Sprite("first");
    Sprite("second");
    Sprite("back").sortingLayer = -1;
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"back", "far", "first", "second", "near", "order1", "layer1"}));
}

TEST_F(DrawListTest, SkipsWhatCannotBeSeen) {
    Sprite("shown");
    Sprite("disabled").enabled = false;
    Sprite("clear").color.a = 0;
    Sprite("offscreen", {20, 0, 0});
    Sprite("").sprite = {};
    Object& hidden = engine->CreateObject("hidden");
    hidden.SetActive(false);
    Sprite("underHidden", {}, &hidden);
    EXPECT_EQ(Names(), (std::vector<std::string>{"shown"}));
}

TEST_F(DrawListTest, AClipAreaKeepsItemsAndEffectsOverItsCells) {
    // A board of two cells side by side (80 pixels each, centred), an item in a cell, an outline
    // piece just outside, and an effect and a head-up picture in the world at large.
    Object& field = engine->CreateObject("GameField");
    field.AddComponent<ClipArea>();
    Sprite("cell", {-0.5f, 0, 0}, &field);
    Sprite("cell", {0.5f, 0, 0}, &field);
    Sprite("item", {0.5f, 1.2f, 0}, &field).sortingOrder = 2; // dropping in from above
    Sprite("outline", {0, 0.6f, 0}, &field).sortingOrder = 1;
    Sprite("beam", {0, 3, 0}).sortingOrder = 6;
    SpriteRenderer& hud = Sprite("goal", {0, 3, 0});
    hud.sortingLayer = 1;
    hud.sortingOrder = 6;
    const PixelRect cells{280, 600, 160, 80};
    struct Case {
        const char* name;
        bool clipped;
    };
    const Case cases[] = {
        {"cell", false}, {"outline", false}, {"item", true}, {"beam", true}, {"goal", false}};
    Names();
    for (const Case& k : cases)
        for (const DrawCmd& cmd : cmds) {
            if (*cmd.name != k.name) continue;
            EXPECT_EQ(cmd.clip, k.clipped ? cells : PixelRect{}) << k.name;
        }
    // Off the board (the map), nothing is clipped.
    field.SetActive(false);
    Names();
    for (const DrawCmd& cmd : cmds)
        EXPECT_TRUE(cmd.clip.empty()) << *cmd.name;
}

// The builder keeps the world's drawing components between frames; every change to the tree's
// shape must show in the next list just as a builder that walks the tree afresh sees it.
TEST_F(DrawListTest, TheKeptWorldFollowsEveryChangeOfTheTree) {
    Object& field = engine->CreateObject("GameField");
    Sprite("cell", {-0.5f, 0, 0}, &field);
    Sprite("cell", {0.5f, 0, 0}, &field);
    SpriteRenderer& first = Sprite("first", {0, 1, 0}, &field);
    Sprite("second", {0, 1, 0}, &field);
    Object& hidden = engine->CreateObject("hidden");
    hidden.SetActive(false);
    Object* made = nullptr;
    auto fresh = [&] {
        DrawListBuilder b;
        std::vector<DrawCmd> out;
        b.Build(*engine, Viewport::Fit(720, 1280, {720, 1280}), {}, out);
        std::vector<std::string> names;
        for (auto& c : out)
            names.push_back(*c.name + (c.clip.empty() ? "" : " clipped"));
        return names;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"an object hidden", [&] { first.gameObject().SetActive(false); }},
        {"shown again", [&] { first.gameObject().SetActive(true); }},
        {"an object made",
         [&] {
             made = &Sprite("made", {1, 1, 0}).gameObject();
         }},
        {"a picture added to an object", [&] { field.AddComponent<SpriteRenderer>().sprite = {"board"}; }},
        {"a clip area added", [&] { field.AddComponent<ClipArea>().boundsOrder = 0; }},
        {"siblings reordered", [&] { first.gameObject().SetAsLastSibling(); }},
        {"an object moved under a hidden one", [&] { made->SetParent(&hidden); }},
        {"the hidden one shown", [&] { hidden.SetActive(true); }},
        {"an object destroyed", [&] { engine->DestroyImmediate(&first.gameObject()); }},
        {"a root destroyed", [&] { engine->DestroyImmediate(&field); }},
    };
    Names();
    for (const Case& k : cases) {
        k.change();
        Names();
        std::vector<std::string> kept;
        for (auto& c : cmds)
            kept.push_back(*c.name + (c.clip.empty() ? "" : " clipped"));
        EXPECT_EQ(kept, fresh()) << k.what;
    }
}

TEST_F(DrawListTest, PlacesSpritesThroughTheCameraWithScaleRotationAndFlip) {
    SpriteRenderer& r = Sprite("item", {1, 2, 0});
    r.size = {0.5f, 1};
    r.gameObject().localScale = {-2, 1, 1};
    r.gameObject().localRotation = 30;
    // Twice the window size: every output length doubles.
    Names({}, Viewport::Fit(1440, 2560, {720, 1280}));
    ASSERT_EQ(cmds.size(), 1u);
    const DrawCmd& c = cmds[0];
    EXPECT_FLOAT_EQ(c.w, 0.5f * 2 * 80 * 2);
    EXPECT_FLOAT_EQ(c.h, 1 * 80 * 2);
    EXPECT_FLOAT_EQ(c.x + c.w / 2, (360 + 80) * 2);
    EXPECT_FLOAT_EQ(c.y + c.h / 2, (640 - 160) * 2);
    EXPECT_FLOAT_EQ(c.angle, -30); // counter-clockwise in the world is anticlockwise on screen
    EXPECT_TRUE(c.flipX);
    EXPECT_FALSE(c.flipY);
}

TEST_F(DrawListTest, DrawsCanvasesInSortingOrderAfterTheWorld) {
    auto canvas = [&](const std::string& name, int order) -> Object& {
        Object& o = engine->CreateObject(name);
        o.AddComponent<Canvas>().sortingOrder = order;
        return o;
    };
    Object& top = canvas("Top", 5);
    Object& under = canvas("Under", 0);
    auto image = [&](const std::string& name, Object& parent) -> Image& {
        Object& o = engine->CreateObject(name, &parent);
        o.AddComponent<Rect>().size = {100, 50};
        auto& img = o.AddComponent<Image>();
        img.sprite = {name};
        return img;
    };
    image("topPanel", top);
    Image& a = image("underA", under);
    image("underB", under);
    image("child", a.gameObject());
    Sprite("world");
    EXPECT_EQ(Names(), (std::vector<std::string>{"world", "underA", "child", "underB", "topPanel"}));
}

TEST_F(DrawListTest, PlacesNestedInterfaceWhereItsRectsSay) {
    // The builder works each object's box out from its parent's on the way down; it must land
    // where the engine's own UIBounds puts it, through scales, anchors, stretching and a panel
    // that is neither Rect nor Canvas.
    Object& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.localScale = {1.0f, 1.0f, 1};
    struct Node {
        int parent; // index in `made`, -1 for the canvas
        bool hasRect, stretch;
        Vector2 anchor, offset, size, pivot;
        Vector3 position, scale;
    };
    const Node nodes[] = {
        {-1, true, false, {0.5f, 0.5f}, {0, 0}, {600, 800}, {0.5f, 0.5f}, {10, -20, 0}, {0.9f, 1.1f, 1}},
        {0, true, false, {0, 0}, {30, 40}, {200, 100}, {0, 0}, {5, 5, 0}, {1.2f, 0.8f, 1}},
        {1, true, true, {0.5f, 0.5f}, {0, 0}, {1, 1}, {0.5f, 0.5f}, {3, -4, 0}, {0.5f, 0.75f, 1}},
        {0, false, false, {}, {}, {}, {}, {7, 7, 0}, {2, 2, 1}},
        {3, true, false, {1, 1}, {-10, -10}, {50, 60}, {1, 1}, {0, 0, 0}, {1.5f, 1, 1}},
        {4, true, false, {0.25f, 0.75f}, {2, 3}, {20, 10}, {0.5f, 0}, {1, 2, 0}, {0.7f, 1.3f, 1}},
    };
    std::vector<Object*> made;
    for (const Node& n : nodes) {
        Object& o =
            engine->CreateObject("node", n.parent < 0 ? &canvas : made[static_cast<std::size_t>(n.parent)]);
        o.localPosition = n.position;
        o.localScale = n.scale;
        if (n.hasRect) {
            auto& r = o.AddComponent<Rect>();
            r.stretch = n.stretch;
            r.anchor = n.anchor;
            r.offset = n.offset;
            r.size = n.size;
            r.pivot = n.pivot;
        }
        o.AddComponent<Image>().sprite = {"panel"};
        made.push_back(&o);
    }
    Viewport vp = Viewport::Fit(360, 640, {720, 1280});
    builder.Build(*engine, vp, {}, cmds);
    ASSERT_EQ(cmds.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        ScreenRect want = UIBounds(*made[i]);
        EXPECT_FLOAT_EQ(cmds[i].x, vp.screen.x + want.x * vp.scale) << "node " << i;
        EXPECT_FLOAT_EQ(cmds[i].y, vp.screen.y + want.y * vp.scale) << "node " << i;
        EXPECT_FLOAT_EQ(cmds[i].w, want.w * vp.scale) << "node " << i;
        EXPECT_FLOAT_EQ(cmds[i].h, want.h * vp.scale) << "node " << i;
    }
}

TEST_F(DrawListTest, ClipsImagesByTheirFillAmount) {
    Object& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto image = [&](bool horizontal, float fill, bool picture) {
        Object& o = engine->CreateObject("bar", &canvas);
        auto& rect = o.AddComponent<Rect>();
        rect.anchor = {0, 0};
        rect.pivot = {0, 0};
        rect.size = {200, 40};
        auto& img = o.AddComponent<Image>();
        if (picture) img.sprite = {"bar"};
        img.fillHorizontal = horizontal;
        img.fillAmount = fill;
    };
    image(true, 0.25f, true);
    image(false, 0.5f, true);
    image(true, 0.5f, false); // no picture: a tinted rectangle, clipped the same way
    image(true, 0, true);     // empty: not drawn
    Names();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_FLOAT_EQ(cmds[0].u1, 0.25f);
    EXPECT_FLOAT_EQ(cmds[0].w, 200);   // the whole picture, of which a quarter shows
    EXPECT_FLOAT_EQ(cmds[1].v0, 0.5f); // from the bottom
    EXPECT_EQ(cmds[2].kind, DrawCmd::Kind::Fill);
    EXPECT_FLOAT_EQ(cmds[2].w, 100);
}

TEST_F(DrawListTest, SizesTextForTheWindowAndAddsTheAdsLast) {
    Object& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Object& label = engine->CreateObject("Score", &canvas);
    label.AddComponent<Rect>();
    label.localScale = {0.5f, 0.5f, 1};
    auto& text = label.AddComponent<Text>();
    text.text = "120";
    text.fontSize = 40;
    Names({true, true}, Viewport::Fit(1080, 1920, {720, 1280}));
    ASSERT_EQ(cmds.size(), 7u);
    EXPECT_EQ(*cmds[0].name, "120");
    EXPECT_EQ(cmds[0].fontPx, 60);
    EXPECT_FLOAT_EQ(cmds[0].textScale, 0.5f);
    // Banner strip and its art, then the house card over everything.
    EXPECT_EQ(cmds[1].kind, DrawCmd::Kind::Fill);
    EXPECT_FLOAT_EQ(cmds[1].y, (1280 - kBannerHeight) * 1.5f);
    EXPECT_EQ(*cmds[2].name, "house_ad");
    EXPECT_EQ(cmds[3].kind, DrawCmd::Kind::Fill);
    EXPECT_EQ(cmds[3].color.a, 1.0f)
        << "the card covers the whole screen: nothing of the level shows through";
    EXPECT_EQ(*cmds[4].name, "house_ad");
    // The game's name on the picture's ribbon, and how to go on.
    EXPECT_EQ(*cmds[5].name, "Moonbrook");
    EXPECT_EQ(*cmds[6].name, "Tap to continue");
}

// With the font's widths known, a label too long for its box is drawn as lines inside it, each
// its own command with the same picture id from frame to frame; scaled boxes keep their fit.
TEST_F(DrawListTest, FitsLongLabelsIntoTheirBoxesAsLines) {
    Object& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Object& label = engine->CreateObject("Description", &canvas);
    label.AddComponent<Rect>().size = {200, 100};
    auto& text = label.AddComponent<Text>();
    text.text = "aaaa bbbb cccc";
    text.fontSize = 20;
    builder.SetMeasure(
        [](std::string_view line, int px) { return 0.5f * static_cast<float>(line.size() * px); });
    auto lines = [&](float scale) {
        label.localScale = {scale, scale, 1};
        Names({}, Viewport::Fit(1440, 2560, {720, 1280}));
        std::vector<std::string> out;
        for (const DrawCmd& c : cmds)
            out.push_back(*c.name + "@" + std::to_string(c.fontPx));
        return out;
    };
    // 14 characters at 20 px are 140 wide: one line in a 200 box.
    EXPECT_EQ(lines(1), (std::vector<std::string>{"aaaa bbbb cccc@40"}));
    label.GetComponent<Rect>()->size = {110, 100};
    EXPECT_EQ(lines(1), (std::vector<std::string>{"aaaa bbbb@40", "cccc@40"}));
    ASSERT_EQ(cmds.size(), 2u);
    // Stacked about the box's middle, one line spacing apart (output pixels: twice reference).
    EXPECT_NEAR(cmds[1].y - cmds[0].y, 20 * kLineSpacing * 2, 1e-3);
    // The two lines straddle the middle of the box, the middle of the screen.
    EXPECT_NEAR((cmds[0].y + cmds[1].y + cmds[0].h) / 2, 1280.0f, 1e-3);
    EXPECT_NE(cmds[0].id, cmds[1].id);
    // A popup popping in scales the box; the lines stay the ones of its resting size.
    EXPECT_EQ(lines(0.4f), (std::vector<std::string>{"aaaa bbbb@40", "cccc@40"}));
    EXPECT_FLOAT_EQ(cmds[0].textScale, 0.4f);
}

TEST_F(DrawListTest, BurstsAreDeterministicFadeOutAndLeaveTheGameRandomAlone) {
    Object& fx = engine->CreateObject("Burst");
    auto& p = fx.AddComponent<ParticleEffect>();
    p.startColor = Color::Rgb(0x40c0ff);
    Sprite("board");
    engine->RunFrames(3);
    p.Play();
    std::uint64_t before = engine->random().seed();
    engine->RunFrames(6);
    Names();
    EXPECT_EQ(engine->random().seed(), before);
    std::size_t particles = cmds.size() - 1;
    EXPECT_EQ(particles, static_cast<std::size_t>(p.burstCount));
    EXPECT_EQ(*cmds[0].name, "board"); // bursts come after the sprites
    std::vector<DrawCmd> first(cmds.begin() + 1, cmds.end());
    Names();
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_FLOAT_EQ(first[i].x, cmds[i + 1].x);
        EXPECT_FLOAT_EQ(first[i].y, cmds[i + 1].y);
    }
    std::uint32_t seed = BurstSeed(p);
    auto early = BurstParticleAt(p, seed, 0, 0.05f), late = BurstParticleAt(p, seed, 0, p.lifetime * 0.9f);
    ASSERT_TRUE(early && late);
    EXPECT_GT(early->alpha, late->alpha);
    EXPECT_GT(late->offset.magnitude(), early->offset.magnitude());
    EXPECT_FALSE(BurstParticleAt(p, seed, 0, p.lifetime));
    EXPECT_FALSE(BurstParticleAt(p, seed, p.burstCount, 0.1f));
    engine->RunFrames(60); // past its lifetime
    EXPECT_EQ(Names(), (std::vector<std::string>{"board"}));
}

} // namespace
} // namespace mb::sdl

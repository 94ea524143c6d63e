// The window backend end to end, on SDL's offscreen video driver and dummy audio driver, so it
// runs without a display, and on SDL's software renderer, so pixels are exact. Skips if this SDL
// has neither.
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/Synth.h"
#include "platform/UI.h"
#include "platform/sdl/SdlWindowBackend.h"
#include "sdl/OffscreenWindow.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace mb::sdl {
namespace {

namespace fs = std::filesystem;

// Remembers an environment variable and puts it back.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~EnvGuard() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

void WriteSquare(const fs::path& file, const char* colour) {
    std::ofstream(file)
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
        << R"(<rect x="0" y="0" width="64" height="64" fill=")" << colour << R"("/></svg>)";
}

class Pauses : public Behaviour {
public:
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets = fs::temp_directory_path() / ("mb_sdl_" + std::to_string(::getpid()));
        fs::create_directories(assets / "sprites");
        WriteSquare(assets / "sprites" / "red.svg", "#ff0000");
        WriteSquare(assets / "sprites" / "blue.svg", "#0000ff");
        WriteSquare(assets / "sprites" / "house_ad.svg", "#00ff00");
        std::string error;
        engine = test::OpenOffscreenWindow(assets, backend, error);
        if (!engine) GTEST_SKIP() << "no offscreen window: " << error;
        Object& cam = engine->CreateObject("Main Camera");
        cam.tag = "MainCamera";
        camera = &cam.AddComponent<Camera>();
        camera->orthographicSize = 8;
        camera->background = Color::Rgb(0x102030);
    }
    void TearDown() override {
        engine.reset();
        std::error_code ec;
        fs::remove_all(assets, ec);
    }
    SpriteRenderer& Sprite(const std::string& name, Vector3 at) {
        Object& o = engine->CreateObject(name);
        o.localPosition = at;
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = {name};
        return r;
    }
    // A line of text on a canvas of its own, as the head-up display's score is.
    Text& ScoreLabel() {
        Object& canvas = engine->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        Object& label = engine->CreateObject("Score", &canvas);
        label.AddComponent<Rect>().size = {300, 60};
        auto& text = label.AddComponent<Text>();
        text.fontSize = 40;
        return text;
    }
    void Frame() { engine->RunFrame(1.0 / 60); }
    // The window may be smaller than the logical screen (it fits the display): tests speak in
    // logical pixels and map them.
    Vector2 ToWindow(float x, float y) { return backend->viewport().ToOutput({x, y}); }
    std::uint32_t Pixel(float x, float y) {
        std::vector<std::uint32_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(backend->ReadWindow(px, w, h));
        Vector2 p = ToWindow(x, y);
        return px[static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)];
    }
    std::size_t PixelsUnlikeAFullRepaint() { return test::PixelsUnlikeAFullRepaint(*engine, *backend); }
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    SDL_Event Mouse(Uint32 type, float x, float y, Uint32 which = 0) {
        SDL_Event e{};
        Vector2 p = ToWindow(x, y);
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(std::lround(p.x));
        e.button.y = static_cast<int>(std::lround(p.y));
        e.button.windowID = SDL_GetWindowID(backend->window());
        return e;
    }

    fs::path assets;
    std::unique_ptr<Engine> engine;
    SdlWindowBackend* backend = nullptr;
    Camera* camera = nullptr;
};

TEST_F(WindowTest, DrawsSpritesThroughTheCameraAndSavesScreenshots) {
    Sprite("red", {0, 0, 0});  // the screen's centre, one unit = 80 logical pixels
    Sprite("blue", {2, 0, 0}); // 160 to the right
    Sprite("missing", {-2, 0, 0});
    Frame();
    EXPECT_EQ(Pixel(360, 640), 0xff0000u);
    EXPECT_EQ(Pixel(520, 640), 0x0000ffu);
    EXPECT_EQ(Pixel(200, 640), 0x102030u); // the missing sprite draws nothing
    EXPECT_EQ(Pixel(10, 10), 0x102030u);
    Frame();
    int logged = 0;
    for (auto& line : engine->log().All())
        logged += line.find("Sprite 'missing'") != std::string::npos;
    EXPECT_EQ(logged, 1); // once, not every frame

    fs::path shot = assets / "shot.png";
    std::string error;
    ASSERT_TRUE(engine->backend().Screenshot(shot, error)) << error;
    SDL_Surface* png = IMG_Load(shot.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 720);
    EXPECT_EQ(png->h, 1280);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGB888, 0);
    auto at = [&](int x, int y) {
        return static_cast<std::uint32_t*>(rgb->pixels)[y * rgb->pitch / 4 + x] & 0xffffffu;
    };
    EXPECT_EQ(at(360, 640), 0xff0000u);
    EXPECT_EQ(at(520, 640), 0x0000ffu);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(png);
    EXPECT_FALSE(engine->backend().Screenshot(assets / "no" / "such" / "dir" / "x.png", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(WindowTest, NothingIsDrawnInTheBarsBesideTheScreen) {
    // A window wider than the screen's shape: bars left and right. A picture half over the
    // screen's right edge, and one wholly past it.
    SDL_SetWindowSize(backend->window(), 1000, 1280);
    Frame();
    Viewport vp = backend->viewport();
    ASSERT_GT(vp.screen.x, 0) << "no bars at this size";
    Sprite("red", {4.5f, 0, 0});
    Sprite("blue", {5.5f, 2, 0});
    for (bool whole : {false, true}) {
        if (whole) backend->RequestFullPaint();
        Frame();
        std::vector<std::uint32_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(backend->ReadWindow(px, w, h));
        auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; };
        int edge = vp.screen.right(), mid = vp.screen.y + vp.screen.h / 2;
        EXPECT_EQ(at(edge - 10, mid), 0xff0000u) << "the part on the screen is drawn";
        for (int x = edge; x < w; x += 7)
            for (int y : {mid, mid - static_cast<int>(2 * 80 * vp.scale)})
                ASSERT_EQ(at(x, y), 0u) << "bar pixel " << x << "," << y << (whole ? " (whole frame)" : "");
    }
}

TEST_F(WindowTest, PartialRedrawsLeaveTheSamePictureAsAFullOne) {
    // Under everything, a floor of still tiles (turned a quarter, and one an eighth); one slides a
    // little late on, one changes colour, and over them things move, breathe, turn, fade and
    // change text, a little each frame.
    std::vector<SpriteRenderer*> floor;
    for (int i = 0; i < 5; ++i) {
        SpriteRenderer& tile = Sprite(i % 2 ? "blue" : "red", {-2.5f + 1.2f * i, 0.5f * i - 1, 0});
        tile.sortingOrder = -1;
        tile.size = {1.5f, 1.5f};
        tile.gameObject().localRotation = i == 3 ? 45.0f : 90.0f;
        floor.push_back(&tile);
    }
    std::vector<SpriteRenderer*> moving;
    for (int i = 0; i < 6; ++i)
        moving.push_back(&Sprite(i % 2 ? "red" : "blue", {-3.0f + i, -2.0f + 0.5f * i, 0}));
    for (int i = 0; i < 2; ++i)
        moving.push_back(&Sprite("red", {-1.0f + 2.5f * i, 3.0f, 0}));
    // Two that swap places in the drawing order without moving.
    SpriteRenderer& under = Sprite("red", {2, -4, 0});
    Sprite("blue", {2.4f, -4, 0});
    Text& text = ScoreLabel();
    for (int f = 0; f < 130; ++f) {
        for (std::size_t i = 0; i < moving.size(); ++i) {
            Object& o = moving[i]->gameObject();
            o.localPosition.x += 0.03f * static_cast<float>(i % 6);
            o.localScale = {1 + 0.01f * static_cast<float>(f % 7), 1, 1};
            if (i == 2 || i >= 6) o.localRotation = 7.0f * static_cast<float>(f);
            if (i == 3 || i >= 6) moving[i]->color.a = 0.5f + 0.005f * static_cast<float>(f);
        }
        text.text = std::to_string(f * 10);
        if (f == 75) floor[3]->gameObject().localPosition.x += 0.1f;
        if (f == 100) floor[1]->color = {1, 1, 0.5f, 1};
        if (f == 110) under.sortingOrder = 1;
        Frame();
        if (f == 75 || f == 110) {
            EXPECT_EQ(PixelsUnlikeAFullRepaint(), 0u) << "frame " << f;
        }
    }
    EXPECT_EQ(Pixel(256, 680), 0x000080u) << "the floor tile that changed shows its new colour";
    EXPECT_EQ(Pixel(530, 960), 0xff0000u) << "the picture raised in the order is drawn on top";
    const RenderStats& stats = backend->renderer().stats();
    EXPECT_GT(stats.frames, stats.fullFrames) << "frames redraw only what changed";
    EXPECT_EQ(PixelsUnlikeAFullRepaint(), 0u);
    // A still frame presents nothing.
    long presented = backend->framesPresented();
    Frame();
    EXPECT_EQ(backend->framesPresented(), presented);
}

TEST_F(WindowTest, ChangesInPlaceShowAfterTheBoardHeldStill) {
    SpriteRenderer& a = Sprite("red", {-2, 0, 0});
    SpriteRenderer& b = Sprite("blue", {2, 0, 0});
    SpriteRenderer& c = Sprite("red", {0, 3, 0});
    Text& text = ScoreLabel();
    text.text = "100";
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a sprite's picture swapped", [&] { a.sprite.name = "blue"; }},
        {"a text changed in place", [&] { text.text = "250"; }},
        {"a colour changed",
         [&] {
             b.color = {1, 1, 0, 1};
         }},
        {"a tiny scale change under a pixel, then a whole one",
         [&] {
             c.gameObject().localScale = {1.3f, 1, 1};
         }},
        {"an object destroyed", [&] { engine->Destroy(&b.gameObject()); }},
        {"an object disabled", [&] { a.enabled = false; }},
    };
    for (const Case& k : cases) {
        for (int f = 0; f < 40; ++f)
            Frame();
        long presented = backend->framesPresented();
        Frame();
        ASSERT_EQ(backend->framesPresented(), presented) << "the still board was presented again";
        k.change();
        Frame();
        Frame();
        EXPECT_GT(backend->framesPresented(), presented) << k.what;
        EXPECT_EQ(PixelsUnlikeAFullRepaint(), 0u) << k.what;
    }
}

// A frame whose list keeps its things in order resolves again only the commands that changed (and
// those drawn with a stand-in): each change below, made to a board held still, shows as a whole
// repaint shows it, and a change to one of two things far apart redraws nothing of the other.
TEST_F(WindowTest, AChangeToABoardHeldStillRedrawsWhatItTouches) {
    // Sixteen bars, so a picture stretched from a smaller one looks unlike one made at its size.
    auto bars = [&](const char* name) {
        std::ofstream out(assets / "sprites" / (std::string(name) + ".svg"));
        out << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)";
        for (int i = 0; i < 16; ++i)
            out << "<rect x=\"" << 4 * i << R"(" width="2" height="64" fill="#)"
                << (i % 2 ? "ffee00" : "00aaff") << "\"/>";
        out << "</svg>";
    };
    bars("bars");
    bars("standin");
    // A clip area whose box spans two small corner pictures; a large picture over it shows only
    // inside, so moving a corner changes the large picture's clip far from the corner itself.
    Object& field = engine->CreateObject("Field");
    field.AddComponent<ClipArea>();
    auto child = [&](const char* name, Vector3 at, int order) -> SpriteRenderer& {
        Object& o = engine->CreateObject(name, &field);
        o.localPosition = at;
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = {name};
        r.sortingOrder = order;
        return r;
    };
    child("red", {-3, 2, 0}, 0).size = {0.5f, 0.5f};
    SpriteRenderer& corner = child("blue", {3, -1, 0}, 0);
    corner.size = {0.5f, 0.5f};
    child("bars", {0, 0.5f, 0}, 2).size = {8, 5};
    SpriteRenderer& low = Sprite("red", {-2, -4.5f, 0});
    SpriteRenderer& high = Sprite("blue", {-1.6f, -4.5f, 0});
    high.sortingOrder = 1;
    SpriteRenderer& left = Sprite("red", {-3, 5, 0});
    SpriteRenderer& right = Sprite("blue", {3, 5, 0});
    auto& ahead = engine->CreateObject("Ahead").AddComponent<Preload>();
    ahead.pictures = {{{"standin"}, {1.2f, 1.2f}}};
    SpriteRenderer& late = Sprite("standin", {2, -4.5f, 0});
    late.size = {1.45f, 1.45f};
    late.enabled = false;
    Text& text = ScoreLabel();
    text.text = "100";
    // Where a sprite of this test lies on the window.
    auto rectOf = [&](const SpriteRenderer& r) {
        Vector3 at = r.gameObject().position();
        Vector2 a = ToWindow(360 + 80 * (at.x - r.size.x / 2), 640 - 80 * (at.y + r.size.y / 2));
        Vector2 b = ToWindow(360 + 80 * (at.x + r.size.x / 2), 640 - 80 * (at.y - r.size.y / 2));
        return PixelRect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x),
                         static_cast<int>(b.y - a.y)};
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        const SpriteRenderer* untouched = nullptr;
    };
    const Case cases[] = {
        {"a text's characters only", [&] { text.text = "190"; }},
        {"a tint only",
         [&] {
             right.color = {1, 0.5f, 0.5f, 1};
         },
         &left},
        {"a clip only, far from what moved it", [&] { corner.gameObject().localPosition.y = -2; }},
        {"two overlapping pictures swapped in the order",
         [&] { std::swap(low.sortingOrder, high.sortingOrder); }},
        {"a picture stood in for, then made at its own size", [&] { late.enabled = true; }},
        {"one picture of two apart moved", [&] { left.gameObject().localPosition.x = -2.9f; }, &right},
    };
    Frame();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A whole repaint first, so the frames below are well within those a held list waits
        // before it is resolved whole again.
        ASSERT_EQ(PixelsUnlikeAFullRepaint(), 0u);
        for (int f = 0; f < 3; ++f)
            Frame();
        long presented = backend->framesPresented();
        k.change();
        Frame();
        EXPECT_GT(backend->framesPresented(), presented);
        if (k.untouched) {
            EXPECT_FALSE(backend->renderer().stats().lastArea.Intersects(rectOf(*k.untouched)));
        }
        for (int f = 0; f < 4; ++f)
            Frame();
        EXPECT_EQ(PixelsUnlikeAFullRepaint(), 0u);
    }
}

// Pictures turned and faded alike (a sweep's explosions) share one made look; each must still
// look as the same picture drawn alone does.
TEST_F(WindowTest, PicturesTurnedAndFadedAlikeLookAsOneDrawnAlone) {
    std::ofstream(assets / "sprites" / "ring.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><circle cx="32" cy="32" r="24" )"
        << R"(fill="none" stroke="#ffcc00" stroke-width="10"/><rect x="28" y="2" width="8" height="20" fill="#ff00ff"/></svg>)";
    auto place = [&](Vector3 at) {
        SpriteRenderer& r = Sprite("ring", at);
        r.size = {1.5f, 1.5f};
        r.color = {0.5f, 1, 1, 0.6f};
        r.gameObject().localRotation = 33;
        return &r;
    };
    SpriteRenderer* alone = place({-2, 0, 0});
    Frame();
    Frame();
    std::vector<std::uint32_t> one;
    int w = 0, h = 0;
    ASSERT_TRUE(backend->ReadWindow(one, w, h));
    engine->DestroyImmediate(&alone->gameObject());
    place({-2, 0, 0});
    place({2, 0, 0});
    Frame();
    Frame();
    std::vector<std::uint32_t> two;
    ASSERT_TRUE(backend->ReadWindow(two, w, h));
    // Around the first ring's place (the second lies well to its right).
    Vector2 c = ToWindow(200, 640);
    int reach = static_cast<int>(90 * backend->viewport().scale);
    int worst = 0;
    for (int y = static_cast<int>(c.y) - reach; y <= static_cast<int>(c.y) + reach; ++y)
        for (int x = static_cast<int>(c.x) - reach; x <= static_cast<int>(c.x) + reach; ++x) {
            std::uint32_t a = one[static_cast<std::size_t>(y) * w + x],
                          b = two[static_cast<std::size_t>(y) * w + x];
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                                 static_cast<int>((b >> shift) & 0xff)));
        }
    EXPECT_LE(worst, 2);
    EXPECT_EQ(PixelsUnlikeAFullRepaint(), 0u);
}

TEST_F(WindowTest, ABigPictureIsSharpOnItsFirstFrameAndRasterisedOnce) {
    std::ofstream(assets / "sprites" / "backdrop.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280"><rect width="360" height="1280" )"
        << R"(fill="#ff0000"/><rect x="360" width="360" height="1280" fill="#0000ff"/></svg>)";
    Sprite("backdrop", {0, 0, 0}).size = {9, 16}; // the whole screen
    auto& sprites = backend->renderer().sprites();
    int before = sprites.rasterised();
    Frame();
    EXPECT_EQ(Pixel(100, 100), 0xff0000u);
    EXPECT_EQ(Pixel(600, 1200), 0x0000ffu);
    EXPECT_EQ(sprites.rasterised(), before + 1); // at its size, not as a master and a copy
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(sprites.rasterised(), before + 1); // steady frames never rasterise
}

// A cascade's effects come by the dozen in one frame. Made ahead while the screen was up (and
// kept however long it waited), none of them waits for the rasteriser, whatever size each comes
// in at; the sizes that hold are made in the frames after, and then drawn pixel for pixel.
TEST_F(WindowTest, PicturesMadeAheadAreDrawnAtOnceAndKeptWhileTheScreenWantsThem) {
    auto& ahead = engine->CreateObject("Level").AddComponent<Preload>();
    ahead.pictures = {{{"red"}, {1.2f, 1.2f}}, {{"blue"}, {0.2f, 0.2f}}};
    auto& sprites = backend->renderer().sprites();
    for (int i = 0; i < 400; ++i) // longer than an unused picture is kept
        Frame();
    EXPECT_FALSE(sprites.aheadPending());
    int before = sprites.rasterised();
    for (int i = 0; i < 6; ++i)
        Sprite("red", {-3 + 1.3f * static_cast<float>(i), 0, 0}).size = {1 + 0.04f * static_cast<float>(i),
                                                                         1};
    Sprite("blue", {0, 3, 0}).size = {0.15f, 0.15f};
    Frame();
    EXPECT_EQ(sprites.rasterised(), before);
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_GT(sprites.rasterised(), before);
    EXPECT_EQ(PixelsUnlikeAFullRepaint(), 0u);
}

// What lies under a picture that covers the whole redrawn rectangle is not drawn (a software GPU
// fills every pixel it is asked to). Only a picture opaque in every pixel, drawn opaque, hides it.
TEST_F(WindowTest, OnlyAWhollyOpaquePictureHidesWhatIsUnderIt) {
    std::ofstream(assets / "sprites" / "holed.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="90" height="160"><path fill-rule="evenodd" )"
        << R"(d="M0 0H90V160H0Z M35 70H55V90H35Z" fill="#0000ff"/></svg>)";
    struct Case {
        const char* top;
        float alpha;
        std::uint32_t centre;
    } cases[] = {{"blue", 1, 0x0000ff}, {"holed", 1, 0xff0000}, {"blue", 0.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.top) + " at alpha " + std::to_string(c.alpha));
        auto& under = Sprite("red", {0, 0, 0});
        under.size = {9, 16}; // the whole screen
        auto& top = Sprite(c.top, {0, 0, 0});
        top.size = {9, 16};
        top.sortingOrder = 1;
        top.color.a = c.alpha;
        auto& mark = Sprite("house_ad", {2, 4, 0}); // green, over both
        mark.sortingOrder = 2;
        Frame();
        Frame();
        if (c.centre) {
            EXPECT_EQ(Pixel(360, 640), c.centre);
        } else {
            std::uint32_t p = Pixel(360, 640); // half blue over red
            EXPECT_GT(p >> 16, 0x40u);
            EXPECT_GT(p & 0xff, 0x40u);
        }
        EXPECT_EQ(Pixel(520, 320), 0x00ff00u);
        EXPECT_EQ(PixelsUnlikeAFullRepaint(), 0u);
        for (Component* r :
             {static_cast<Component*>(&under), static_cast<Component*>(&top), static_cast<Component*>(&mark)})
            engine->DestroyImmediate(&r->gameObject());
    }
}

TEST_F(WindowTest, APopupsScaleAnimationRasterisesItsPictureOnceAndLetsItGoAfter) {
    std::ofstream(assets / "sprites" / "panel.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="400"><rect width="300" height="400" )"
        << R"(rx="30" fill="#3050a0"/></svg>)";
    Object& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    Object& popup = engine->CreateObject("Popup", &canvas);
    popup.AddComponent<Rect>().size = {600, 800};
    Object& panel = engine->CreateObject("Panel", &popup);
    panel.AddComponent<Rect>().size = {600, 800};
    panel.AddComponent<Image>().sprite = {"panel"};
    auto& sprites = backend->renderer().sprites();
    int before = sprites.rasterised();
    // Opens from a tenth of its size with a bounce past it, settles, then shrinks away.
    for (int f = 0; f <= 40; ++f) {
        float t = static_cast<float>(f) / 20;
        float scale = f <= 20 ? 0.1f + 1.0f * t : f <= 24 ? 1.1f - 0.025f * static_cast<float>(f - 20) : 1.0f;
        popup.localScale = {scale, scale, 1};
        Frame();
    }
    for (int f = 0; f <= 20; ++f) {
        float scale = 1.0f - 0.045f * static_cast<float>(f);
        popup.localScale = {scale, scale, 1};
        Frame();
    }
    // Its first, tiny frame and its own size at rest: nothing per step.
    EXPECT_LE(sprites.rasterised() - before, 3);
    // Gone from the screen, it leaves memory soon after.
    popup.SetActive(false);
    std::size_t held = sprites.bytes();
    for (int f = 0; f < 200; ++f)
        Frame();
    EXPECT_LT(sprites.bytes(), held / 4);
}

TEST_F(WindowTest, MouseAndTouchBecomeThePointerInLogicalPixels) {
    float tolerance = 1 / backend->viewport().scale; // one window pixel
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    Frame();
    EXPECT_TRUE(engine->input().GetMouseButtonDown(0));
    EXPECT_NEAR(engine->input().mousePosition().x, 100, tolerance);
    EXPECT_NEAR(engine->input().mousePosition().y, 200, tolerance);
    Push(Mouse(SDL_MOUSEBUTTONUP, 110, 210));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID)); // a touch's mouse echo
    Frame();
    EXPECT_TRUE(engine->input().GetMouseButtonUp(0));
    EXPECT_FALSE(engine->input().GetMouseButtonDown(0));

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 4;
    finger.tfinger.x = 0.5f; // fractions of the window, which shows the whole logical screen
    finger.tfinger.y = 0.25f;
    Push(finger);
    SDL_Event second = finger; // another finger while the first is down: ignored
    second.tfinger.fingerId = 5;
    Push(second);
    Frame();
    EXPECT_TRUE(engine->input().GetMouseButtonDown(0));
    EXPECT_NEAR(engine->input().mousePosition().x, 360, tolerance);
    EXPECT_NEAR(engine->input().mousePosition().y, 320, tolerance);
    second.type = SDL_FINGERUP;
    Push(second);
    Frame();
    EXPECT_TRUE(engine->input().GetMouseButton(0));
    finger.type = SDL_FINGERUP;
    Push(finger);
    Frame();
    EXPECT_TRUE(engine->input().GetMouseButtonUp(0));
}

TEST_F(WindowTest, KeysFocusAndClosing) {
    auto& pauses = engine->CreateObject("Watcher").AddComponent<Pauses>();
    Frame();
    auto key = [&](Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        Push(e);
    };
    key(SDL_KEYDOWN, SDLK_AC_BACK);
    key(SDL_KEYDOWN, SDLK_KP_3);
    key(SDL_KEYDOWN, SDLK_q); // not a game key
    Frame();
    EXPECT_TRUE(engine->input().GetKeyDown(Key::Escape));
    EXPECT_TRUE(engine->input().GetKeyDown(Key::Keypad3));
    key(SDL_KEYDOWN, SDLK_AC_BACK, true); // auto-repeat is not a new press
    Frame();
    EXPECT_FALSE(engine->input().GetKeyDown(Key::Escape));

    auto window = [&](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        e.window.windowID = SDL_GetWindowID(backend->window());
        Push(e);
    };
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED); // still one pause
    Frame();
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_EQ(pauses.seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(engine->backend().PumpEvents(*engine, engine->input()));
    window(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(engine->backend().PumpEvents(*engine, engine->input()));
}

TEST_F(WindowTest, TheHouseAdCardTakesTapsUntilClosed) {
    Sprite("red", {0, 0, 0});
    // The player is mid-press when the card comes up: that press still ends in the game.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
    Frame();
    int closed = 0;
    engine->backend().ShowHouseAd([&] { ++closed; });
    Frame();
    EXPECT_EQ(Pixel(360, 640), 0x00ff00u) << "the card covers the game";
    Push(Mouse(SDL_MOUSEBUTTONUP, 50, 50));
    Frame();
    EXPECT_TRUE(engine->input().GetMouseButtonUp(0));
    EXPECT_EQ(closed, 0);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 400, 400));
    Frame();
    EXPECT_FALSE(engine->input().GetMouseButtonDown(0)) << "a tap on the card isn't the game's";
    EXPECT_TRUE(backend->houseAdShowing());
    Push(Mouse(SDL_MOUSEBUTTONUP, 400, 400));
    Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(backend->houseAdShowing());
    Frame();
    EXPECT_EQ(Pixel(360, 640), 0xff0000u);
}

TEST_F(WindowTest, LoopingMusicFollowsItsSource) {
    EXPECT_FALSE(backend->audio().active()) << "the sound device opens with the first frame, not before";
    Frame();
    if (!backend->audio().active()) GTEST_SKIP() << "no dummy audio driver";
    auto buffer = std::make_shared<AudioBuffer>();
    buffer->samples.assign(44100, 0.2f);
    auto clip = std::make_shared<AudioClip>(AudioClip{"music", buffer});
    Object& player = engine->CreateObject("Music");
    auto& source = player.AddComponent<AudioSource>();
    source.loop = true;
    source.clip = clip;
    source.Play();
    Frame();
    int playing = 0;
    for (int ch = 0; ch < 6; ++ch)
        playing += Mix_Playing(ch) != 0;
    EXPECT_EQ(playing, 1);
    source.volume = 0.5f;
    Frame();
    int volume = -1;
    for (int ch = 0; ch < 6; ++ch)
        if (Mix_Playing(ch)) volume = Mix_Volume(ch, -1);
    EXPECT_EQ(volume, 64);
    engine->DestroyImmediate(&player);
    Frame();
    playing = 0;
    for (int ch = 0; ch < 6; ++ch)
        playing += Mix_Playing(ch) != 0;
    EXPECT_EQ(playing, 0);
    // One-shots overlap on the other channels.
    engine->backend().PlayOneShot(*clip, 1);
    engine->backend().PlayOneShot(*clip, 1);
    EXPECT_EQ(Mix_Playing(-1), 2);
}

TEST(WindowWithoutDevices, NoDisplayIsOneClearLine) {
    EnvGuard video("SDL_VIDEODRIVER"), display("DISPLAY"), wayland("WAYLAND_DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Asking for X by name, letting SDL choose (it would fall back to an invisible offscreen
    // window), and a display that isn't there.
    const std::pair<const char*, const char*> cases[] = {
        {"x11", nullptr}, {nullptr, nullptr}, {nullptr, ":4242"}};
    for (auto [driver, screen] : cases) {
        driver ? setenv("SDL_VIDEODRIVER", driver, 1) : unsetenv("SDL_VIDEODRIVER");
        screen ? setenv("DISPLAY", screen, 1) : unsetenv("DISPLAY");
        std::string error;
        EXPECT_EQ(CreateSdlBackend({}, error), nullptr)
            << (driver ? driver : "-") << " " << (screen ? screen : "-");
        EXPECT_EQ(error.rfind("no display: ", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(WindowWithoutDevices, NoSoundDeviceRunsSilent) {
    EnvGuard video("SDL_VIDEODRIVER"), audio("SDL_AUDIODRIVER");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    auto backend = SdlWindowBackend::Create({}, error);
    if (!backend) GTEST_SKIP() << error;
    backend->StartAudio();
    EXPECT_FALSE(backend->audio().active());
    backend->PlayOneShot(AudioClip{"click", std::make_shared<AudioBuffer>()}, 1);
}

} // namespace
} // namespace mb::sdl

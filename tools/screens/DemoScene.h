// A small stand-in for the game's level screen, for looking at and measuring the window backend
// before the real scene exists: a background, a 9 x 9 chequered board of items that breathe like
// resting items do, a head-up bar with labels and a score bar, and, in the "effects" mode, a
// sweep that bursts every item with particles and drops new ones in, twice a second.
#pragma once

#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"

#include <string>

namespace mb::demo {

enum class DemoMode { Idle, Effects };

// The resting pulse: the width shrinks by 0.05 while the height grows, and back, slowly.
class Pulse : public Behaviour {
public:
    // low and high bound xScale alone; yScale takes the opposite step each time, so the two keep
    // adding up to about 2. At speed 0.05 the width needs about one second from 1 to 0.95, while
    // the height reaches about 1.05.
    float speed = 0.05f, xScale = 1, yScale = 1, low = 0.95f, high = 1;
    bool shrinking = true;
    void FixedUpdate() override {
        float dt = static_cast<float>(Time::fixedDeltaTime);
        if (shrinking) {
            // The limit is tested before the step, so xScale can pass low by at most one step. The
            // call that finds the limit reached only flips the direction and leaves the scale as
            // it was.
            if (xScale > low) {
                xScale -= dt * speed;
                yScale += dt * speed;
            } else {
                shrinking = false;
            }
        } else if (xScale < high) {
            xScale += dt * speed;
            yScale -= dt * speed;
        } else {
            shrinking = true;
        }
        gameObject().localScale = {xScale, yScale, 1};
    }
};

// Twice a second every item bursts (particles in its colour) and a new one falls into its cell.
class Sweep : public Behaviour {
public:
    // items, bursts and homes run in parallel: index i is the same cell in each, so they must be
    // filled together and in the same order. Homes are in the board's local space, like the
    // positions they are compared with.
    std::vector<Object*> items;
    std::vector<ParticleEffect*> bursts;
    std::vector<Vector3> homes;
    double next = 0.2;
    bool spin = true, burst = true;
    void Update() override {
        double now = engine().time().time;
        if (now >= next) {
            // Counted from now rather than from the old due time, so a long frame delays the next
            // sweep instead of causing several in a row.
            next = now + 0.5;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (burst) bursts[i]->Play();
                // No object is created or destroyed: the same item is lifted 3 units above its
                // home and falls back.
                items[i]->localPosition = homes[i] + Vector3(0, 3, 0);
            }
        }
        float dt = static_cast<float>(engine().time().deltaTime);
        for (std::size_t i = 0; i < items.size(); ++i) {
            Vector3& p = items[i]->localPosition;
            // A fall of 3 units at 9 units a second takes about 0.33 s, so items have landed
            // before the next sweep at 0.5 s. MoveTowards stops at the home, so resting items stay
            // put.
            p = Vector3::MoveTowards(p, homes[i], 9 * dt);
            // Some of them tumble as they fall, like flying pieces.
            if (spin && i % 8 == 0) items[i]->localRotation = (p.y - homes[i].y) * 40;
        }
    }
};

class ScoreTicker : public Behaviour {
public:
    // Both pointers must be set before the first Update, which uses them unchecked.
    Text* score = nullptr;
    Image* bar = nullptr;
    int value = 0;
    void Update() override {
        value += 7;
        score->text = std::to_string(value);
        // value / 7 is the number of updates so far, so the bar fills over 300 updates and starts
        // again: value 1050 gives 150 / 300 = 0.5, and 2100 gives 0.
        bar->fillAmount = static_cast<float>((value / 7) % 300) / 300.0f;
    }
};

inline Object& UiBox(Engine& e, const std::string& name, Object& parent, Vector2 anchor, Vector2 offset,
                     Vector2 size) {
    Object& o = e.CreateObject(name, &parent);
    auto& r = o.AddComponent<Rect>();
    r.anchor = anchor;
    r.offset = offset;
    r.size = size;
    return o;
}

inline void BuildDemo(Engine& e, DemoMode mode, bool spin = true, bool burst = true) {
    // Lives until the function returns, so it spans the creation of the whole scene.
    Engine::BuildScope scope(e);
    Object& cam = e.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    auto& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = 8;
    camera.background = Color::Rgb(0x0b1530);

    Object& bg = e.CreateObject("Background");
    bg.localPosition = {0, 0, 10};
    auto& bgr = bg.AddComponent<SpriteRenderer>();
    bgr.sprite = {"level_bg0"};
    bgr.size = {9, 16};
    bgr.sortingOrder = -10;

    Object& board = e.CreateObject("Board");
    board.localPosition = {0, -0.6f, 0};
    // Added in both modes; in Idle its lists stay empty and its Update moves nothing.
    auto& sweep = board.AddComponent<Sweep>();
    sweep.spin = spin;
    sweep.burst = burst;
    Random& rnd = e.random();
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) {
            // Row 4, column 4 lies at the board's origin and row 0 is the top: row 0, column 0
            // gives (-3.44, 3.44). The step equals the cell size, so cells touch, while the 0.8
            // items leave a small gap.
            Vector3 at{(col - 4) * 0.86f, (4 - row) * 0.86f, 0};
            Object& cell = e.CreateObject("Cell", &board);
            cell.localPosition = at;
            auto& cr = cell.AddComponent<SpriteRenderer>();
            cr.sprite = {(row + col) % 2 ? "cell_dark" : "cell_light"};
            cr.size = {0.86f, 0.86f};
            Object& item = e.CreateObject("Item", &board);
            item.localPosition = at;
            auto& ir = item.AddComponent<SpriteRenderer>();
            ir.sprite = {"item" + std::to_string(rnd.Range(0, 6))};
            ir.size = {0.8f, 0.8f};
            ir.sortingOrder = 2;
            auto& pulse = item.AddComponent<Pulse>();
            // Different speeds keep the items from breathing in step.
            pulse.speed = rnd.Range(0.02f, 0.07f);
            if (mode == DemoMode::Effects) {
                Object& fx = e.CreateObject("Burst", &board);
                // The burst is a child of the board, not of the item, so it stays at the cell
                // while the item falls.
                fx.localPosition = at;
                auto& p = fx.AddComponent<ParticleEffect>();
                p.startColor = Color::Rgb(0xffd24a);
                sweep.items.push_back(&item);
                sweep.homes.push_back(at);
                sweep.bursts.push_back(&p);
            }
        }

    Object& canvas = e.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<Rect>().stretch = true;
    Object& hud = UiBox(e, "Hud", canvas, {0.5f, 0}, {0, 110}, {720, 220});
    hud.AddComponent<Image>().sprite = {"hud_top"};
    Object& scoreLabel = UiBox(e, "Score", hud, {0.5f, 0.5f}, {0, -20}, {300, 60});
    auto& score = scoreLabel.AddComponent<Text>();
    score.text = "0";
    score.fontSize = 48;
    Object& movesLabel = UiBox(e, "Limit", hud, {0.12f, 0.5f}, {0, -20}, {140, 60});
    auto& moves = movesLabel.AddComponent<Text>();
    moves.text = "25";
    moves.fontSize = 44;
    moves.color = Color::Rgb(0xffe27a);
    Object& title = UiBox(e, "Title", canvas, {0.5f, 1}, {0, -80}, {640, 60});
    auto& t = title.AddComponent<Text>();
    t.text = mode == DemoMode::Effects ? "Sweep!" : "Moonbrook";
    t.fontSize = 40;
    t.align = Text::Align::Left;
    Object& frame = UiBox(e, "ScoreBar", hud, {0.5f, 1}, {0, -30}, {400, 36});
    frame.AddComponent<Image>().sprite = {"score_bar_frame"};
    Object& fill = UiBox(e, "Fill", frame, {0.5f, 0.5f}, {0, 0}, {400, 36});
    auto& fillImage = fill.AddComponent<Image>();
    fillImage.sprite = {"score_bar_fill"};
    fillImage.fillAmount = 0.6f;
    // The ticker replaces the starting "0" and 0.6 fill, which stay on show in Idle. The moves
    // label is fixed in both modes.
    if (mode == DemoMode::Effects) {
        auto& ticker = canvas.AddComponent<ScoreTicker>();
        ticker.score = &score;
        ticker.bar = &fillImage;
    }
}

} // namespace mb::demo

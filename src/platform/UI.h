// User interface: canvases laid out in a 720 x 1280 portrait reference resolution, scaled to the
// window by the backend. A Rect places its object relative to the parent's rect: anchor (0..1 of
// the parent, 0,0 = top-left) plus offset in reference pixels (y down), plus the object's local
// position (x, y in pixels, y down) and scale; pivot is the point of the rect at that spot.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Render.h"

#include <functional>
#include <string>

namespace mb {

class Object;

constexpr float kReferenceWidth = 720;
constexpr float kReferenceHeight = 1280;

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

class Canvas final : public Component {
public:
    int sortingOrder = 0;      // below 0: drawn behind the world's sprites (a backdrop)
    bool receivesInput = true; // the canvas's input receiver
};

class Rect final : public Component {
public:
    Vector2 anchor{0.5f, 0.5f};
    Vector2 offset;
    Vector2 size{100, 100};
    Vector2 pivot{0.5f, 0.5f};
    bool stretch = false; // fill the parent's rect (size ignored)
    ScreenRect ScreenBounds() const;
};

class Image final : public Component {
public:
    Sprite sprite;
    Color color = Color::White();
    float fillAmount = 1;
    bool fillHorizontal = true; // fill from the left (else from the bottom)
    bool enabled = true;
    bool raycastTarget = true;
};

class Text final : public Component {
public:
    enum class Align { Left, Center, Right };
    std::string text;
    int fontSize = 36;
    Color color = Color::White();
    Color outlineColor = Color::Black();
    bool outline = true;
    Align align = Align::Center;
    bool enabled = true;
    bool raycastTarget = false;
};

class Button final : public Component {
public:
    std::function<void()> onClick;
    bool interactable = true;
    bool pressed = false; // the pointer went down on it and has not come up yet
};

// The screen rect of an object with a Rect (the whole reference screen for a canvas root).
ScreenRect UIBounds(const Object& o);

} // namespace mb

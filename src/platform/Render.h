// Rendering data. A sprite is a handle naming a picture asset ("item3" is assets/sprites/item3.svg);
// the headless backend never loads pixels. Renderers draw by sorting layer, then drawing order,
// then depth (smaller z nearer the viewer).
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <string>
#include <vector>

namespace mb {

struct Sprite {
    std::string name; // empty: no picture
    bool empty() const { return name.empty(); }
    bool operator==(const Sprite&) const = default;
};

class SpriteRenderer final : public Component {
public:
    Sprite sprite;
    bool enabled = true;
    Color color = Color::White();
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector2 size{1, 1}; // world size of the picture at scale 1
};

// Keeps the world's pictures from `fromOrder` up (in sorting layer `layer`) inside the box of this
// object's own pictures at `boundsOrder`: on the board, items falling in from above and effects
// flying out are seen only over its cells. Drawn by windowed backends only.
class ClipArea final : public Component {
public:
    int layer = 0;
    int boundsOrder = 0;
    int fromOrder = 2;
};

// Pictures this screen shows only now and then (effects, items' other looks) at their world size
// at scale 1, and the text sizes its passing numbers use (reference pixels). A window makes them
// while the screen is up, a few a frame, and keeps them while it lasts: the frame that first shows
// one (a cascade's first explosions) has nothing to rasterise. Headless backends ignore it.
class Preload : public Component {
public:
    struct Picture {
        Sprite sprite;
        Vector2 size;
    };
    std::vector<Picture> pictures;
    std::vector<float> textSizes;
};

// Orthographic camera. orthographicSize is half the view's height in world units; the view
// is centred on the camera object's position.
class Camera final : public Component {
public:
    float orthographicSize = 5;
    Color background = Color::Rgb(0x0b1530);
    // Logical screen (pixels, origin top-left, y down) <-> world.
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    Vector2 WorldToScreenPoint(Vector3 world) const;
    float PixelsPerUnit() const;
};

// A small burst of particles, drawn by windowed backends only.
class ParticleEffect final : public Component {
public:
    Color startColor = Color::White();
    int burstCount = 14;
    float lifetime = 0.6f;
    float speed = 3.0f;
    float particleSize = 0.18f;
    int sortingLayer = 0;
    int sortingOrder = 3;
    Sprite sprite{"star_particle"};
    void Play();
    void Stop() { playing_ = false; }
    bool playing() const { return playing_; }
    double startedAt() const { return startedAt_; }

private:
    bool playing_ = false;
    double startedAt_ = 0;
};

} // namespace mb

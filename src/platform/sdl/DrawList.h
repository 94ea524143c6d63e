// What a frame shows, as a flat list of draw commands in paint order: world sprites (by sorting
// layer, drawing order, farther z first, tree order), playing particle bursts, the UI canvases
// (by sorting order, each in tree order), then the ad banner and the house ad card. Built from the
// engine without touching SDL, so the order and placement are testable headless.
#pragma once

#include "platform/Math.h"
#include "platform/TextFit.h"
#include "platform/UI.h"
#include "platform/sdl/Viewport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mb {
class Engine;
class Object;
class ParticleEffect;
class SpriteRenderer;
class Component;
} // namespace mb

namespace mb::sdl {

struct DrawCmd {
    enum class Kind : std::uint8_t { Sprite, Text, Fill };
    Kind kind = Kind::Fill;
    std::uint64_t id = 0;              // the same thing keeps its id from frame to frame
    const std::string* name = nullptr; // sprite name or text; lives through the frame
    // The whole picture (or fill, or text box) in output pixels, before fill clipping.
    float x = 0, y = 0, w = 0, h = 0;
    // The visible part of the picture, as fractions of it (an Image's fill amount).
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float angle = 0; // clockwise degrees on screen, about the centre
    bool flipX = false, flipY = false;
    bool fit = false;   // sprite: keep the picture's own aspect inside the box (ad art)
    bool cover = false; // sprite: fill the box with the picture's own aspect, cropping the rest
    // UI pictures: the box's size (output pixels) before any scale, the size a scale animation
    // returns to; 0 when not known.
    float restW = 0, restH = 0;
    Color color = Color::White();
    // Text
    int fontPx = 0;      // font size in output pixels, unscaled
    float textScale = 1; // the text object's scale
    bool outline = false;
    Color outlineColor = Color::Black();
    Text::Align align = Text::Align::Center;
    // Output pixels outside this are not drawn (a ClipArea's); empty: nothing clipped.
    PixelRect clip;
};

// The ad overlays the backend draws on top of the game.
struct AdOverlay {
    bool banner = false;
    bool houseCard = false;
};

// Height of the banner strip at the bottom of the logical screen (a standard 320 x 50 banner
// scaled to the screen's width).
constexpr float kBannerHeight = 112;

// Particle i of a burst, `age` seconds after it started: where it is relative to the effect's
// origin (world units) and how big and opaque. Nothing once it has faded.
struct BurstParticle {
    Vector2 offset;
    float size = 0;
    float alpha = 0;
};
std::uint32_t BurstSeed(const ParticleEffect& effect);
std::optional<BurstParticle> BurstParticleAt(const ParticleEffect& effect, std::uint32_t seed, int index,
                                             float age);

// A picture or a text size a screen will want (Preload), in output pixels.
struct PreloadWish {
    const std::string* name = nullptr; // lives through the frame
    int w = 0, h = 0;
};

class DrawListBuilder {
public:
    // Replaces `out` with the frame's commands. `out` and the builder's scratch keep their
    // capacity, so a steady frame allocates nothing.
    void Build(Engine& engine, const Viewport& viewport, AdOverlay overlay, std::vector<DrawCmd>& out);
    // Widths in the font the frame is drawn with: labels are then wrapped and shrunk into their
    // boxes (TextFit.h). Without it every label is one line at its own size.
    void SetMeasure(MeasureText measure) { measure_ = std::move(measure); }
    // What the frame's screens will want later (Preload): pictures, and text sizes in pixels.
    const std::vector<PreloadWish>& preloadPictures() const { return preloadPictures_; }
    const std::vector<int>& preloadTexts() const { return preloadTexts_; }

private:
    // Sort keys apart from the commands, so sorting moves small records only.
    struct Sorted {
        int layer = 0, order = 0;
        float z = 0;
        std::uint32_t tree = 0;
        std::uint32_t cmd = 0; // index in pending_
    };
    // The world's drawing components in tree order, with the clip areas' openings and closings:
    // walked again only when the tree's shape changes, so a frame visits what draws, not every
    // object and component.
    struct WorldEntry {
        enum class Kind : std::uint8_t { OpenArea, CloseArea, Sprite, Particles, Preload };
        Kind kind = Kind::Sprite;
        std::uint32_t tree = 0;
        const Component* component = nullptr;
    };
    void ListWorld(Object& o);
    void CollectWorld(Engine& engine, const Viewport& vp);
    void AddSprite(const SpriteRenderer& r, std::uint32_t tree, const Viewport& vp);
    std::vector<WorldEntry> world_;
    std::uint64_t worldVersion_ = 0;
    // An object's place on the reference screen and its scale in the world, handed down the
    // tree so each object's is worked out once (rather than from the root up for each).
    struct UiFrame {
        ScreenRect bounds;
        Vector3 scale;
    };
    void CollectUI(Object& o, const Viewport& vp, std::vector<DrawCmd>& out, const UiFrame* parent = nullptr);
    void AddParticles(const ParticleEffect& effect, std::uint32_t tree, Engine& engine, const Viewport& vp);
    void ApplyClips();

    // A ClipArea met on the walk: its rules, and the box its pictures make.
    struct Area {
        int layer = 0, boundsOrder = 0, fromOrder = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
    };
    std::vector<Area> areas_;
    std::vector<std::size_t> openAreas_; // the areas whose subtree the walk is in

    std::vector<Sorted> sprites_, particles_;
    std::vector<PreloadWish> preloadPictures_;
    std::vector<int> preloadTexts_;
    std::vector<DrawCmd> pending_;
    std::vector<std::pair<int, Object*>> canvases_;
    std::uint32_t tree_ = 0;
    float ppu_ = 1;
    // Fitted labels by text, size and box; the lines' strings live here through the frame.
    const FittedText& Fit(const std::string& text, int px, float w, float h);
    const FittedText& Fit(const Text& label, int px, float w, float h);
    MeasureText measure_;
    std::unordered_map<std::string, FittedText> fitted_;
    // Each label's last fit (a label destroyed and another made where it was is checked all the
    // same: the text, size and box must match).
    struct Fitted {
        std::string text;
        int px = 0;
        float w = 0, h = 0;
        const FittedText* fit = nullptr;
    };
    std::unordered_map<const Text*, Fitted> lastFit_;
    std::string fitKey_;
    const class Camera* camera_ = nullptr;
    Vector2 screenSize_;
    Vector3 cameraAt_;
    Vector2 ToScreen(Vector3 world) const;
};

// 64-bit FNV-1a, for cache keys and frame signatures.
class Hasher {
public:
    Hasher& Bytes(const void* data, std::size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ULL;
        }
        return *this;
    }
    template <class T> Hasher& Add(const T& v) { return Bytes(&v, sizeof v); }
    Hasher& Add(const std::string& s) {
        Add(s.size());
        return Bytes(s.data(), s.size());
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ULL;
};

} // namespace mb::sdl

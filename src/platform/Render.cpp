/*
 * Converts between screen pixels and world units around the camera's position, and stamps a
 * particle effect's start with the engine's clock.
 */
#include "platform/Render.h"

#include "platform/Engine.h"

namespace mb {

float Camera::PixelsPerUnit() const {
    Vector2 screen = const_cast<Camera*>(this)->engine().screenSize();
    // Size 5 on an 800-pixel-high screen gives 800 / 10 = 80; a size of zero or less yields 1
    // instead of dividing by it.
    return orthographicSize > 0 ? screen.y / (2 * orthographicSize) : 1;
}

Vector3 Camera::ScreenToWorldPoint(Vector2 s) const {
    Vector2 screen = const_cast<Camera*>(this)->engine().screenSize();
    float ppu = PixelsPerUnit();
    Vector3 c = gameObject().position();
    return {c.x + (s.x - screen.x / 2) / ppu, c.y - (s.y - screen.y / 2) / ppu, 0};
}

Vector2 Camera::WorldToScreenPoint(Vector3 w) const {
    Vector2 screen = const_cast<Camera*>(this)->engine().screenSize();
    float ppu = PixelsPerUnit();
    Vector3 c = gameObject().position();
    return {screen.x / 2 + (w.x - c.x) * ppu, screen.y / 2 - (w.y - c.y) * ppu};
}

void ParticleEffect::Play() {
    playing_ = true;
    startedAt_ = engine().time().time;
}

} // namespace mb

#include "map/MapCamera.h"

#include "platform/Engine.h"
#include "platform/Render.h"

#include <algorithm>

namespace mb {

namespace {
// Screen pixels of the last drag step per world unit of inertia.
constexpr float kInertiaPixelsPerUnit = 30;
constexpr float kInertiaDamping = 10;
} // namespace

void MapCamera::Awake() {
    _transform = &gameObject();
}

void MapCamera::Start() {
    _transform = &gameObject();
}

void MapCamera::Update() {
    Input& in = engine().input();
    if (in.touchCount() == 1) {
        const Touch& t = in.GetTouch(0);
        switch (t.phase) {
        case TouchPhase::Began:
            touched = true;
            deltaV = {0, 0};
            _prevPosition = t.position;
            break;
        case TouchPhase::Moved:
            // A refused step (over the interface) leaves nothing to glide on either.
            deltaV = MoveCamera(_prevPosition, t.position) ? _prevPosition - t.position : Vector2{};
            _prevPosition = t.position;
            break;
        case TouchPhase::Ended:
            touched = false;
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            break;
        }
        return;
    }
    if (touched) return;
    float dt = static_cast<float>(engine().time().deltaTime);
    deltaV = deltaV - deltaV * (dt * kInertiaDamping);
    // Screen y grows downwards and world y upwards, so the glide keeps the drag's direction.
    Vector3& p = gameObject().localPosition;
    p.x += deltaV.x / kInertiaPixelsPerUnit;
    p.y -= deltaV.y / kInertiaPixelsPerUnit;
}

void MapCamera::LateUpdate() {
    Vector3 p = gameObject().localPosition;
    SetPosition({p.x, p.y});
}

bool MapCamera::MoveCamera(Vector2 prevPosition, Vector2 curPosition) {
    if (engine().IsPointerOverUI() || !Camera) return false;
    Vector3 a = Camera->ScreenToWorldPoint(prevPosition);
    Vector3 b = Camera->ScreenToWorldPoint(curPosition);
    Vector3 p = gameObject().localPosition;
    SetPosition({p.x + a.x - b.x, p.y + a.y - b.y});
    return true;
}

void MapCamera::SetPosition(Vector2 position) {
    _transform = &gameObject();
    Vector2 c = ApplyBounds(position);
    Vector3& p = _transform->localPosition;
    p = {c.x, c.y, p.z};
}

Vector2 MapCamera::ApplyBounds(Vector2 position) const {
    float s = Camera ? Camera->orthographicSize : 0;
    Vector2 screen = engine().screenSize();
    float aspect = screen.x / screen.y;
    float w = (2 * s) * aspect * 0.5f;
    float h = (2 * s) * 0.5f;
    Vector3 lo = Bounds.min(), hi = Bounds.max();
    // When the box is narrower than the view the upper limit wins, as the order of min/max says.
    float x = std::min(std::max(position.x, lo.x + w), hi.x - w);
    float y = std::min(std::max(position.y, lo.y + h), hi.y - h);
    return {x, y};
}

} // namespace mb

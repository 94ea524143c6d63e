// Drags the map under one finger, keeps a little inertia after the finger lifts, and never
// shows anything outside Bounds. Only x and y of the camera change. Enabled while the map shows.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace mb {

class Camera;

// An axis-aligned box by centre and size (world units).
struct Bounds {
    Vector3 center;
    Vector3 size;
    Vector3 min() const { return center - size / 2; }
    Vector3 max() const { return center + size / 2; }
};

class MapCamera : public Behaviour {
public:
    Ref<mb::Camera> Camera;
    mb::Bounds Bounds;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    // Moves the camera to the point, clamped so that the view stays inside Bounds.
    void SetPosition(Vector2 position);

private:
    bool MoveCamera(Vector2 prevPosition, Vector2 curPosition);
    Vector2 ApplyBounds(Vector2 position) const;

    Vector2 _prevPosition;
    Ref<Object> _transform;
    Vector2 deltaV;
    bool touched = false;
};

} // namespace mb

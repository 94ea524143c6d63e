// Just enough 2D physics for flying pieces: bodies with gravity, relative forces and rotation.
// Nothing collides. Colliders exist for the point query that finds what the pointer touches.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace mb {

class Collider2D final : public Component {
public:
    enum class Shape { Box, Circle };
    Shape shape = Shape::Box;
    Vector2 size{1, 1};  // box, in local units
    float radius = 0.5f; // circle, in local units
    Vector2 offset;
    bool enabled = true;
    bool Contains(Vector2 world) const;
};

class Rigidbody2D final : public Component {
public:
    static constexpr float gravity = -9.81f;
    Vector2 velocity;
    float angularVelocity = 0; // degrees per second
    float gravityScale = 1;
    float mass = 1;
    // A force in the body's own axes, applied during the next physics step.
    void AddRelativeForce(Vector2 force);
    void AddForce(Vector2 force) { pendingForce_ = pendingForce_ + force; }
    void AddTorque(float degreesPerSecondSquared) { pendingTorque_ += degreesPerSecondSquared; }
    void Step(float dt);

private:
    Vector2 pendingForce_;
    float pendingTorque_ = 0;
};

} // namespace mb

/*
 * Tests points against colliders in the object's local space, and moves bodies by gathering forces
 * between steps and spending them in Step.
 */
#include "platform/Physics2D.h"

#include "platform/Engine.h"

#include <cmath>
#include <numbers>

namespace mb {

bool Collider2D::Contains(Vector2 world) const {
    const Object& o = gameObject();
    Vector3 local = o.InverseTransformPoint(Vector3(world.x, world.y, o.position().z));
    float x = local.x - offset.x, y = local.y - offset.y;
    if (shape == Shape::Circle) return x * x + y * y <= radius * radius;
    return std::fabs(x) <= size.x / 2 && std::fabs(y) <= size.y / 2;
}

void Rigidbody2D::AddRelativeForce(Vector2 f) {
    float deg = gameObject().rotation() * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(deg), s = std::sin(deg);
    AddForce({f.x * c - f.y * s, f.x * s + f.y * c});
}

// Velocity is updated before position, so the move uses the new speed: from rest with dt 0.1,
// gravity gives -0.981 and a shift of -0.0981. Pending force and torque are then cleared, so each
// counts for one step.
void Rigidbody2D::Step(float dt) {
    float m = mass > 0 ? mass : 1;
    velocity = velocity + Vector2{pendingForce_.x / m, pendingForce_.y / m + gravity * gravityScale} * dt;
    angularVelocity += pendingTorque_ * dt;
    pendingForce_ = {};
    pendingTorque_ = 0;
    Object& o = gameObject();
    Vector3 p = o.position();
    o.SetPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
    o.localRotation += angularVelocity * dt;
}

} // namespace mb

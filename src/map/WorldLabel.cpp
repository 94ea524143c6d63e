#include "map/WorldLabel.h"

#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace mb {

void WorldLabel::LateUpdate() {
    Place();
}

void WorldLabel::Place() {
    Camera* cam = engine().mainCamera();
    auto* rect = gameObject().GetComponent<Rect>();
    if (!cam || !rect || !Target) return;
    Vector2 screen = cam->WorldToScreenPoint(Target->position() + Vector3(WorldOffset));
    // The rect's offset is scaled by its parent (a marker grows under the pointer), so undo that.
    Vector3 ps = gameObject().parent() ? gameObject().parent()->lossyScale() : Vector3{1, 1, 1};
    rect->anchor = {0, 0};
    rect->offset = {ps.x != 0 ? screen.x / ps.x : screen.x, ps.y != 0 ? screen.y / ps.y : screen.y};
}

} // namespace mb

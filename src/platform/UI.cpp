/*
 * Resolves where a UI object lands on the reference screen by working out its parent's rectangle
 * first, recursively.
 */
#include "platform/UI.h"

#include "platform/Object.h"

namespace mb {

ScreenRect UIBounds(const Object& o) {
    const Rect* r = o.GetComponent<Rect>();
    const Object* p = o.parent();
    // The recursion ends here; an object lacking a Rect also counts as the whole screen, even deep
    // in a hierarchy.
    if (!r || !p || o.GetComponent<Canvas>()) return {0, 0, kReferenceWidth, kReferenceHeight};
    ScreenRect parent = UIBounds(*p);
    Vector3 ps = p->lossyScale();
    if (r->stretch) {
        // Fills the parent; the object's own scale shrinks it about its centre.
        float w = parent.w * o.localScale.x, h = parent.h * o.localScale.y;
        float cx = parent.x + parent.w / 2 + o.localPosition.x * ps.x;
        float cy = parent.y + parent.h / 2 + o.localPosition.y * ps.y;
        return {cx - w / 2, cy - h / 2, w, h};
    }
    Vector3 s = o.lossyScale();
    float w = r->size.x * s.x, h = r->size.y * s.y;
    // With parent x 0, width 720, scale 1, anchor 0.5 and offset 10, ax is 370; pivot 0.5 of width
    // 100 starts it at 320.
    float ax = parent.x + r->anchor.x * parent.w + (r->offset.x + o.localPosition.x) * ps.x;
    float ay = parent.y + r->anchor.y * parent.h + (r->offset.y + o.localPosition.y) * ps.y;
    return {ax - r->pivot.x * w, ay - r->pivot.y * h, w, h};
}

ScreenRect Rect::ScreenBounds() const {
    return UIBounds(gameObject());
}

} // namespace mb

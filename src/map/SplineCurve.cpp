/*
 * Evaluates the cubic for x and y separately, either from stored points or from points passed in.
 */
#include "map/SplineCurve.h"

namespace mb {

void SplineCurve::ApplyPoints(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4) {
    _points = {p1, p2, p3, p4};
}

Vector2 SplineCurve::GetPoint(float t) const {
    return GetPoint(_points[0], _points[1], _points[2], _points[3], t);
}

Vector2 SplineCurve::GetPoint(Vector2 a, Vector2 b, Vector2 c, Vector2 d, float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    auto axis = [&](float pa, float pb, float pc, float pd) {
        // At t = 0 this reduces to pb and at t = 1 to pc; evenly spaced 0, 10, 20, 30 give 15 at t
        // = 0.5.
        return 0.5f * (2 * pb + (pc - pa) * t + (2 * pa - 5 * pb + 4 * pc - pd) * t2 +
                       (3 * pb - pa - 3 * pc + pd) * t3);
    };
    return {axis(a.x, b.x, c.x, d.x), axis(a.y, b.y, c.y, d.y)};
}

} // namespace mb

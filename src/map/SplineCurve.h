// One segment of a uniform Catmull-Rom spline: four control points, the curve runs from the
// second (t = 0) to the third (t = 1); the outer two only shape it.
#pragma once

#include "platform/Math.h"

#include <array>

namespace mb {

class SplineCurve {
public:
    void ApplyPoints(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4);
    Vector2 GetPoint(float t) const;
    static Vector2 GetPoint(Vector2 a, Vector2 b, Vector2 c, Vector2 d, float t);

private:
    std::array<Vector2, 4> _points{};
};

} // namespace mb

/*
 * Answers index, length and control-point questions about the waypoint list, and builds the
 * designer's drawing from the same data. Positions are read from the waypoint objects on each
 * call, so moving one takes effect at once. PointAt does not check its index; callers must pass
 * one inside the list.
 */
#include "map/Path.h"

#include "map/SplineCurve.h"
#include "platform/Object.h"

#include <algorithm>

namespace mb {

Vector3 Path::PointAt(int ind) const {
    return Waypoints[static_cast<std::size_t>(ind)]->position();
}

// Compares object identity, not position; an object listed twice yields its first index.
int Path::IndexOf(const Object* waypoint) const {
    if (!waypoint) return -1;
    for (std::size_t i = 0; i < Waypoints.size(); ++i)
        if (Waypoints[i].get() == waypoint) return static_cast<int>(i);
    return -1;
}

std::array<int, 4> Path::GetSplinePointIndexes(int baseInd, bool isForwardDirection) const {
    int d = isForwardDirection ? 1 : -1;
    int last = static_cast<int>(Waypoints.size()) - 1;
    auto clamp = [last](int i) { return std::clamp(i, 0, std::max(last, 0)); };
    // With five waypoints, base 3 forward gives {2, 3, 4, 4}: the end point is repeated where the
    // path runs out. baseInd itself is not clamped.
    return {clamp(baseInd - d), baseInd, clamp(baseInd + d), clamp(baseInd + 2 * d)};
}

float Path::GetLength(int startInd) const {
    int n = static_cast<int>(Waypoints.size());
    Vector3 a = PointAt(startInd);
    Vector3 b = PointAt((startInd + 1) % n);
    return (b.xy() - a.xy()).magnitude();
}

float Path::GetLength() const {
    float sum = 0;
    for (int i = 0; i < static_cast<int>(Waypoints.size()); ++i)
        sum += GetLength(i);
    return sum;
}

// Eleven points at t = 0, 0.1 up to 1 bound the ten lines that DrawPart adds.
std::array<Vector2, 11> Path::GetDivededPoints(int ind) const {
    std::array<int, 4> c = GetSplinePointIndexes(ind, true);
    std::array<Vector2, 11> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = SplineCurve::GetPoint(PointAt(c[0]).xy(), PointAt(c[1]).xy(), PointAt(c[2]).xy(),
                                       PointAt(c[3]).xy(), 0.1f * static_cast<float>(i));
    return out;
}

void Path::DrawPart(int ind, Drawing& drawing) const {
    if (!IsCurved) {
        int n = static_cast<int>(Waypoints.size());
        drawing.lines.emplace_back(PointAt(ind).xy(), PointAt((ind + 1) % n).xy());
        return;
    }
    std::array<Vector2, 11> p = GetDivededPoints(ind);
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        drawing.lines.emplace_back(p[i], p[i + 1]);
}

Path::Drawing Path::OnDrawGizmos() const {
    Drawing d;
    int n = static_cast<int>(Waypoints.size());
    for (int i = 0; i < n; ++i) {
        d.spheres.push_back(PointAt(i));
        if (i < n - 1) DrawPart(i, d);
    }
    return d;
}

} // namespace mb

// The map path: an ordered list of waypoints (every marker's PathPivot is one of them), walked
// along straight lines or along a Catmull-Rom curve through the points.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <array>
#include <utility>
#include <vector>

namespace mb {

class Path : public Behaviour {
public:
    std::vector<Ref<Object>> Waypoints;
    bool IsCurved = false;
    // Only for the designer's drawing of the path.
    Color GizmosColor = Color::White();
    float GizmosRadius = 10;

    // Control points of the segment leaving baseInd: [base - d, base, base + d, base + 2d] with
    // d = +1 forward, -1 backward, clamped to the path's ends.
    std::array<int, 4> GetSplinePointIndexes(int baseInd, bool isForwardDirection) const;
    // The straight distance (x and y) from waypoint startInd to the next one, the last wrapping to
    // the first; GetLength() sums them all, closing distance included.
    float GetLength() const;
    float GetLength(int startInd) const;
    // Index of a waypoint object in the list, -1 when it is not on the path.
    int IndexOf(const Object* waypoint) const;

    // What the designer's view draws: a sphere per waypoint and the lines of every part but the
    // last (ten lines per curved part).
    struct Drawing {
        std::vector<Vector3> spheres;
        std::vector<std::pair<Vector2, Vector2>> lines;
    };
    Drawing OnDrawGizmos() const;

private:
    std::array<Vector2, 11> GetDivededPoints(int ind) const;
    void DrawPart(int ind, Drawing& drawing) const;
    Vector3 PointAt(int ind) const;
};

// The twin of Path, member for member.
class PathMap final : public Path {};

} // namespace mb

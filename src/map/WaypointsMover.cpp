/*
 * Walks its object along the path one waypoint at a time: Move sets the ends and direction, Update
 * advances towards _nextInd, and TakeNextWaypoint either picks the next index or finishes and
 * calls the action. Straight walks step by distance, curved ones by the time share _splineT of the
 * current part.
 */
#include "map/WaypointsMover.h"

#include "platform/Engine.h"

namespace mb {

int WaypointsMover::WaypointCount() const {
    return Path ? static_cast<int>(Path->Waypoints.size()) : 0;
}

void WaypointsMover::Start() {
    if (Path && Path->IsCurved && WaypointCount() > 0) {
        _splineCurve = SplineCurve();
        UpdateCurvePoints();
    }
}

// A call during a walk is ignored, its action included. When from and to are the same waypoint,
// the action runs before Move returns.
void WaypointsMover::Move(const Object* from, const Object* to, std::function<void()> finishedAction) {
    if (_isRunning) return;
    int fromInd = Path ? Path->IndexOf(from) : -1;
    int toInd = Path ? Path->IndexOf(to) : -1;
    if (fromInd < 0 || toInd < 0) {
        engine().log().Write("The avatar can only walk between waypoints of its path.");
        return;
    }
    _finishedAction = std::move(finishedAction);
    // Starts at the departure point because TakeNextWaypoint advances it: walking from 2 to 5, the
    // first target is 3.
    _nextInd = fromInd;
    _finishInd = toInd;
    _isForwardDirection = _nextInd < _finishInd;
    gameObject().SetPosition(from->position());
    _isRunning = true;
    TakeNextWaypoint();
}

void WaypointsMover::TakeNextWaypoint() {
    if (_nextInd == _finishInd) {
        _isRunning = false;
        // The action may start the next walk, so it runs on its own copy.
        auto action = _finishedAction;
        if (action) action();
    } else {
        _nextInd += _isForwardDirection ? 1 : -1;
    }
    if (Path && Path->IsCurved) UpdateCurvePoints();
}

void WaypointsMover::Update() {
    if (!_isRunning) return;
    if (Path->IsCurved)
        UpdateCurved();
    else
        UpdateLinear();
}

void WaypointsMover::UpdateLinear() {
    float dt = static_cast<float>(engine().time().deltaTime);
    Vector3 position = gameObject().position();
    Vector3 target = Path->Waypoints[static_cast<std::size_t>(_nextInd)]->position();
    Vector3 toTarget = target - position;
    float distance = toTarget.magnitude();
    Vector3 dir = distance > 0 ? toTarget / distance : Vector3{};
    Vector3 candidate = position + dir * (Speed * dt);
    if (distance > Vector3::Distance(position, candidate)) {
        gameObject().SetPosition(candidate);
    } else {
        // The rest of this frame's step is dropped: every waypoint is passed exactly.
        gameObject().SetPosition(target);
        TakeNextWaypoint();
    }
}

void WaypointsMover::UpdateCurved() {
    float dt = static_cast<float>(engine().time().deltaTime);
    _splineT += dt / _partTime;
    if (_splineT > 1) {
        // Reset before TakeNextWaypoint, whose action may start another walk that must begin at
        // the start of its curve.
        _splineT = 0;
        TakeNextWaypoint();
        UpdateCurvePoints();
        return;
    }
    Vector2 p = _splineCurve.GetPoint(_splineT);
    gameObject().SetPosition({p.x, p.y, 0});
}

void WaypointsMover::UpdateCurvePoints() {
    int n = WaypointCount();
    if (n == 0) return;
    // The waypoint being left: heading for 3, it is 2 going forward and 4 going backward. Adding n
    // before the remainder keeps the index from going negative.
    int base = (_nextInd + (_isForwardDirection ? -1 : 1) + n) % n;
    std::array<int, 4> i = Path->GetSplinePointIndexes(base, _isForwardDirection);
    auto at = [&](int k) { return Path->Waypoints[static_cast<std::size_t>(k)]->position().xy(); };
    _splineCurve.ApplyPoints(at(i[0]), at(i[1]), at(i[2]), at(i[3]));
    _partTime = GetPartPassTime(_nextInd);
}

float WaypointsMover::GetPartPassTime(int targetInd) const {
    int n = WaypointCount();
    // GetLength(k) measures from k to k + 1, so reaching 3 forward uses part 2 and backward part
    // 3. The length is the straight distance even on a curve: 200 units at Speed 100 take 2
    // seconds.
    return Path->GetLength((targetInd - (_isForwardDirection ? 1 : 0) + n) % n) / Speed;
}

// Drops the finish action without calling it and leaves the object where it stands.
void WaypointsMover::Stop() {
    _isRunning = false;
    _finishedAction = nullptr;
    _splineT = 0;
}

} // namespace mb

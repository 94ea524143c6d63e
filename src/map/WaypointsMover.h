// The avatar's walk along the map path: from one waypoint to another through every waypoint in
// between, at a constant nominal speed, straight or along the path's curve.
#pragma once

#include "map/Path.h"
#include "map/SplineCurve.h"
#include "platform/Behaviour.h"

#include <functional>

namespace mb {

class WaypointsMover : public Behaviour {
public:
    Ref<mb::Path> Path;
    float Speed = 0; // world units per second; the scene gives a positive one

    void Start() override;
    void Update() override;
    // Walks from one waypoint of the path to another and calls finishedAction on arrival. Ignored
    // while a walk is under way; a point that is not on the path starts no walk (logged).
    void Move(const Object* from, const Object* to, std::function<void()> finishedAction);
    bool isRunning() const { return _isRunning; }
    // Drops a walk under way without calling its action (the map was left mid-walk).
    void Stop();

private:
    void TakeNextWaypoint();
    void UpdateLinear();
    void UpdateCurved();
    void UpdateCurvePoints();
    float GetPartPassTime(int targetInd) const;
    int WaypointCount() const;

    int _nextInd = 0;
    int _finishInd = 0;
    std::function<void()> _finishedAction;
    SplineCurve _splineCurve;
    float _splineT = 0;
    float _partTime = 0;
    bool _isRunning = false;
    bool _isForwardDirection = false;
};

} // namespace mb

/*
 * Suspends routines by recording on their task what they wait for. Awaiting another routine links
 * the two tasks through the parent pointer, and returning false from await_suspend lets the
 * awaiting coroutine continue at once.
 */
#include "platform/Routine.h"

#include "platform/Behaviour.h"
#include "platform/Engine.h"

namespace mb {

namespace {
RoutineTask& TaskOf(Routine::Handle h) {
    RoutineTask* t = h.promise().task;
    if (!t) throw std::logic_error("a routine awaited outside the engine's scheduler");
    return *t;
}
} // namespace

bool Routine::await_suspend(Handle parent) {
    RoutineTask& p = TaskOf(parent);
    if (!p.owner || !p.ownerRef) return false;
    RoutineHandle child = p.engine->StartRoutine(*p.owner, std::move(*this), &p);
    if (!child.running()) return false; // finished at once: go on without waiting
    p.wait = WaitKind::Child;
    return true;
}

RoutineHandle::RoutineHandle(RoutineTask* task) : task_(task), token_(task) {}

bool RoutineHandle::running() const {
    // The token is tested first because task_ is a raw pointer that may outlive its task.
    return token_.alive() && !task_->done && !task_->cancelled;
}

bool RoutineHandle::await_suspend(Routine::Handle parent) {
    if (!running()) return false;
    RoutineTask& p = TaskOf(parent);
    if (task_->parent) return false; // someone already waits for it; don't steal the wake-up
    task_->parent = &p;
    p.wait = WaitKind::Child;
    return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineTask& t = TaskOf(h);
    t.wait = kind;
    // Holds a physics step count for PhysicsStep but a frame count for other kinds, so it must be
    // compared with the matching counter.
    t.sinceFrame =
        kind == WaitKind::PhysicsStep ? t.engine->time().physicsSteps : t.engine->time().frameCount;
    t.until = t.engine->time().time + seconds;
}

} // namespace mb

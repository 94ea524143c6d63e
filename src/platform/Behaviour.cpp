/*
 * Tracks a behaviour's enabled state, answers named messages and forwards routine calls to the
 * engine with itself as owner.
 */
#include "platform/Behaviour.h"

#include "platform/Engine.h"

namespace mb {

Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && alive() && gameObject().activeInHierarchy();
}

void Behaviour::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // The new state is kept even when no hook may run: hooks need an awoken behaviour on an active
    // object.
    if (!gameObject().activeInHierarchy() || !awoken_) return;
    if (e && !enableNotified_) {
        // Set before the hook runs, so an OnEnable that calls SetEnabled(false) still gets its
        // matching OnDisable.
        enableNotified_ = true;
        engine().NoteEnabled();
        engine().Guard("OnEnable", [&] { OnEnable(); });
    } else if (!e && enableNotified_) {
        enableNotified_ = false;
        engine().Guard("OnDisable", [&] { OnDisable(); });
    }
}

void Behaviour::OnMessage(std::string name, std::function<void()> handler) {
    messages_.emplace_back(std::move(name), std::move(handler));
}

// Runs every handler registered under the name, in the order they were added.
bool Behaviour::HandleMessage(std::string_view name) {
    bool handled = false;
    for (auto& [n, h] : messages_)
        if (n == name) {
            h();
            handled = true;
        }
    return handled;
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return engine().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (RoutineTask* t = handle.task()) engine().StopRoutine(t);
}

void Behaviour::StopAllRoutines() {
    engine().StopRoutines(*this);
}

} // namespace mb

// The scripted component. Hooks run in a fixed order (Awake on creation, OnEnable, Start before
// the first frame, FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy); within one phase
// behaviours run in creation order, so every run of a seed is the same run.
#pragma once

#include "platform/Object.h"
#include "platform/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

class Behaviour : public Component {
public:
    ~Behaviour() override;
    Behaviour* AsBehaviour() final { return this; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The default per-frame hooks note that they do nothing, and the engine stops calling them
    // (an override must not call these: it would be taken for empty).
    virtual void FixedUpdate() { emptyHooks_ |= kFixedUpdateHook; }
    virtual void Update() { emptyHooks_ |= kUpdateHook; }
    virtual void LateUpdate() { emptyHooks_ |= kLateUpdateHook; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Named messages (animation events, SendMessage) this behaviour answers.
    void OnMessage(std::string name, std::function<void()> handler);
    bool HandleMessage(std::string_view name);

    // Starts a routine owned by this behaviour; it runs at once until its first wait. An inactive
    // behaviour cannot start routines (the failure is logged, the handle is empty).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    std::int64_t creationIndex() const { return creationIndex_; }

    enum Hook : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };

private:
    friend class Engine;
    friend class Object;
    std::uint8_t emptyHooks_ = 0; // the Hooks seen to be the do-nothing defaults
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false; // OnEnable delivered and OnDisable not yet
    std::int64_t creationIndex_ = 0;
    std::size_t behaviourSlot_ = 0;
    std::vector<std::pair<std::string, std::function<void()>>> messages_;
};

} // namespace mb

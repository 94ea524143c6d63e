// Timed routines: C++20 coroutines that run on the main thread and wait between frames.
//
//   Routine Fall() { while (...) { step(); co_await NextFrame(); } }
//   StartRoutine(Fall());                  // runs at once until its first wait
//   co_await WaitSeconds(0.2f);            // game time: stops while the time scale is 0
//   co_await NextPhysicsStep();            // after the next FixedUpdate
//   co_await EndOfFrame();                 // after this frame is rendered
//   co_await Other();                      // runs Other to its end, then goes on
//   co_await handle;                       // waits for a routine started elsewhere
//
// A routine belongs to the behaviour that started it: destroying that behaviour's object (or
// deactivating it) ends its routines without resuming them. Routines interleave only at waits.
#pragma once

#include "platform/Portable.h"
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/Ref.h"

namespace mb {

class Engine;
class Behaviour;
struct RoutineTask;

enum class WaitKind { None, Frame, Seconds, PhysicsStep, EndOfFrame, Child };

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // co_await on a Routine runs it as a child of the awaiting routine.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// A started routine, as returned by StartRoutine. Empty when the routine could not start.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(RoutineTask* task);
    bool running() const;
    bool await_ready() const noexcept { return !running(); }
    bool await_suspend(Routine::Handle parent);
    void await_resume() const noexcept {}
    RoutineTask* task() const { return running() ? task_ : nullptr; }

private:
    RoutineTask* task_ = nullptr;
    Ref<Tracked> token_;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() {
    return {WaitKind::Frame};
}
inline WaitAwaiter WaitSeconds(double seconds) {
    return {WaitKind::Seconds, seconds};
}
inline WaitAwaiter NextPhysicsStep() {
    return {WaitKind::PhysicsStep};
}
inline WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame};
}

// The scheduler's record of one running routine.
struct RoutineTask : Tracked {
    Routine::Handle handle;
    Engine* engine = nullptr;
    Behaviour* owner = nullptr;
    Ref<Behaviour> ownerRef;
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::int64_t sinceFrame = 0;
    RoutineTask* parent = nullptr; // waiting for this one to end
    bool running = false;
    bool done = false;
    bool cancelled = false;
};

} // namespace mb

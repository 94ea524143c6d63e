// The engine: owns the scene's objects, runs the frame, and holds the facilities (time, input,
// random numbers, clock, stored settings, resources, application, ads, log) on one backend.
//
// Frame order: input -> physics steps (FixedUpdate, then routines waiting for the step, then
// bodies) -> Update -> routines waiting for the frame or whose game-time wait has ended ->
// animations (their events fire here) -> LateUpdate -> render -> routines waiting for the end of
// the frame -> destruction of what was destroyed this frame.
#pragma once

#include "platform/Ads.h"
#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/Behaviour.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Routine.h"
#include "platform/Settings.h"
#include "platform/Time.h"

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace mb {

class Camera;
class Collider2D;

struct PlayedSound {
    std::string name;
    float volume = 1;
};

class Engine {
public:
    Engine(std::unique_ptr<Backend> backend, std::unique_ptr<Clock> clock, std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- facilities
    Backend& backend() { return *backend_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Clock& clock() { return *clock_; }
    SettingsStore& settings() { return settings_; }
    Resources& resources() { return resources_; }
    Application& app() { return app_; }
    AdsSdk& ads() { return ads_; }
    Vector2 screenSize() const { return backend_->ScreenSize(); }

    // --- objects
    Object& CreateObject(std::string name, Object* parent = nullptr);
    // Builds the template's tree (root "<name>(Clone)") at a world position and rotation; the
    // behaviours of the whole tree wake once it is complete.
    Object& Instantiate(const Template& t, Vector3 position = {}, float rotation = 0,
                        Object* parent = nullptr);
    Object& Instantiate(const Template& t, Object* parent);
    void Destroy(Object* obj, double delay = 0);
    // Destroys at once (scene teardown and tests).
    void DestroyImmediate(Object* obj);
    std::vector<Object*> roots() const;
    // An active object anywhere by name, or a slash path from a root ("CanvasGlobal/MenuPlay").
    Object* Find(std::string_view nameOrPath) const;
    // Active or not: the root of that name.
    Object* FindRoot(std::string_view name) const;
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindGameObjectsWithTag(std::string_view tag) const;
    Camera* mainCamera() const;
    // The topmost UI element under a screen point on a canvas that takes input, if any.
    Object* UIHitTest(Vector2 screen) const;
    bool IsPointerOverUI() const;
    // The topmost (nearest the viewer, then newest) active collider containing a world point.
    Collider2D* OverlapPoint(Vector2 world) const;

    // Every live component of exactly type T, in creation order.
    template <class T> std::vector<T*> All() const {
        std::vector<T*> out;
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it == byType_.end()) return out;
        out.reserve(it->second.size());
        for (Component* c : it->second)
            if (c) out.push_back(static_cast<T*>(c));
        return out;
    }
    template <class T> std::size_t CountAll() const {
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it == byType_.end()) return 0;
        std::size_t n = 0;
        for (Component* c : it->second)
            n += c != nullptr;
        return n;
    }

    // Groups object creation so that Awake runs once the whole group is built (templates and
    // scene construction use this).
    class BuildScope {
    public:
        explicit BuildScope(Engine& e);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& e_;
    };

    // --- running
    void RunFrame(); // one frame of the backend's length
    void RunFrame(double unscaledDelta);
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i)
            RunFrame();
    }
    // Runs frames until the predicate holds or `timeoutSeconds` of unscaled time pass.
    template <class Pred> bool RunUntil(Pred&& pred, double timeoutSeconds = 30) {
        double end = time_.unscaledTime + timeoutSeconds;
        while (!pred()) {
            if (time_.unscaledTime >= end || app_.quitRequested()) return false;
            RunFrame();
        }
        return true;
    }
    bool LoadSceneNow(const std::string& name);
    void SetApplicationPaused(bool paused);
    void NotifyQuit();
    void Shutdown();

    // --- records (driver dump, tests)
    void RecordSound(std::string name, float volume) { sounds_.push_back({std::move(name), volume}); }
    std::vector<PlayedSound> TakeNewSounds();
    const std::vector<PlayedSound>& PendingSounds() const { return sounds_; }

    // Changes whenever the tree's shape does: objects made, destroyed, moved, reordered, shown or
    // hidden, components added. Unique across engines, so a cache keyed by it can't mix two up.
    std::uint64_t treeVersion() const { return treeVersion_; }

    // --- internals used by objects, behaviours and routines
    void TreeChanged();
    std::unique_ptr<Object> TakeRoot(Object* obj);
    void AddRoot(std::unique_ptr<Object> obj);
    void Register(Component* c, std::type_index type);
    void OnBehaviourAttached(Behaviour& b);
    void WakeBehaviour(Behaviour& b);
    void SetBehaviourActive(Behaviour& b, bool active);
    // A behaviour got its OnEnable: its Start may be due.
    void NoteEnabled() { startsPending_ = true; }
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine, RoutineTask* parent = nullptr);
    void StopRoutines(Behaviour& owner);
    void StopRoutine(RoutineTask* task);
    void Resume(RoutineTask& task);
    // Runs `f`; an exception is logged as the failure of `what` and ends only that operation.
    template <class F> void Guard(const char* what, F&& f) {
        try {
            f();
        } catch (const std::exception& ex) {
            ReportFailure(what, ex.what());
        }
    }
    void ReportFailure(const char* what, const char* message);
    std::int64_t NextCreationIndex() { return ++creationCounter_; }
    int buildDepth() const { return buildDepth_; }

private:
    void RunStarts();
    template <class F> void ForEachBehaviour(const char* phase, F&& f);
    // The same for a per-frame hook, skipping the behaviours whose hook is the empty default.
    template <class F> void ForEachWithHook(const char* phase, Behaviour::Hook hook, F&& f);
    void ResumeWaiting(WaitKind kind);
    void AdvanceAnimations(float dt);
    void StepPhysics();
    void ProcessUIInput();
    void ProcessDestroyQueue();
    void DestroyTree(Object* obj);
    void Compact();

    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manualClock_ = nullptr; // clock_, when it is one: advanced with the frames
    Time time_;
    Input input_;
    Log log_;
    Random random_;
    SettingsStore settings_;
    Resources resources_;
    Application app_;
    AdsSdk ads_;

    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<Behaviour*> behaviours_;
    // Beside behaviours_, slot for slot: the hooks each was seen not to have, so a frame's hook
    // phases need not touch the behaviours that do nothing in them.
    std::vector<std::uint8_t> emptyHooks_;
    std::uint64_t treeVersion_ = 0;
    bool startsPending_ = false; // a behaviour was enabled since RunStarts last looked
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::vector<Ref<Object>> destroyQueue_;
    struct Delayed {
        Ref<Object> obj;
        double at;
    };
    std::vector<Delayed> delayed_;
    std::vector<Behaviour*> pendingWake_;
    std::vector<PlayedSound> sounds_;
    Ref<Object> pressedButton_;
    std::int64_t creationCounter_ = 0;
    int buildDepth_ = 0;
    bool needsCompact_ = false;
    bool shutDown_ = false;
};

} // namespace mb

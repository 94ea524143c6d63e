/*
 * Carries out the life of a scene: it keeps the tree of objects, wakes and starts their
 * behaviours, runs their routines and hooks frame by frame, and takes them down again. Attached
 * behaviours enter slot tables that the frame phases walk by index. Destruction only empties
 * slots, and Compact closes the gaps once the phases are over. Destroy merely queues an object,
 * and RunFrame empties that queue after rendering, so ordinary hooks never pull objects away
 * mid-phase. Scene changes wait for the same point, and Shutdown uses the same teardown.
 */
#include "platform/Engine.h"

#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Physics2D.h"
#include "platform/Render.h"
#include "platform/UI.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace mb {

namespace {
// Slack for comparing summed frame times: ten frames of 0.1 add up to 0.9999999999999999, and
// without it a wait until 1.0 would take an eleventh frame.
constexpr double kTimeEpsilon = 1e-9;
// Shared by all engines in the process. Relaxed order is enough because only the uniqueness of the
// numbers matters, not their order against other memory.
std::atomic<std::uint64_t> lastTreeVersion{0};
} // namespace

// fetch_add returns the old value, so the first version handed out is 1 and 0 is never a current
// version.
void Engine::TreeChanged() {
    treeVersion_ = lastTreeVersion.fetch_add(1, std::memory_order_relaxed) + 1;
}

// settings_ is given the address of log_, which the header declares earlier and which therefore
// already exists; keep that declaration order.
Engine::Engine(std::unique_ptr<Backend> backend, std::unique_ptr<Clock> clock, std::uint64_t seed)
    : backend_(std::move(backend)), clock_(std::move(clock)), random_(seed), settings_(&log_), app_(*this),
      ads_(*this) {
    // Looks at clock_ and not at the parameter, which is empty after the move. Any other kind of
    // clock gives null, and RunFrame then leaves it alone.
    manualClock_ = dynamic_cast<ManualClock*>(clock_.get());
    TreeChanged();
}

Engine::~Engine() {
    Shutdown();
}

// ---------------------------------------------------------------- objects

Object& Engine::CreateObject(std::string name, Object* parent) {
    TreeChanged();
    auto obj = std::make_unique<Object>(*this, std::move(name));
    // Taken before the move: ownership goes to the parent or to roots_, but the object's address
    // stays the same.
    Object& ref = *obj;
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    return ref;
}

// Hands the caller sole ownership of a root; dropping the result frees the object. An object that
// is not a root gives null and stays where it is.
std::unique_ptr<Object> Engine::TakeRoot(Object* obj) {
    TreeChanged();
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == obj) {
            auto p = std::move(*it);
            roots_.erase(it);
            return p;
        }
    return nullptr;
}

// The new root goes last, so Find, FindRoot and the tag searches reach it after the older roots.
void Engine::AddRoot(std::unique_ptr<Object> obj) {
    TreeChanged();
    roots_.push_back(std::move(obj));
}

Engine::BuildScope::BuildScope(Engine& e) : e_(e) {
    ++e_.buildDepth_;
}

// Only the outermost scope wakes anything: an Instantiate inside a scene builder takes the depth
// from 2 to 1 and leaves its behaviours pending. At 0 the list is moved out first, and whatever an
// Awake creates from then on wakes by itself at once.
Engine::BuildScope::~BuildScope() {
    if (--e_.buildDepth_ > 0) return;
    auto pending = std::move(e_.pendingWake_);
    e_.pendingWake_.clear();
    // Weak references replace the raw pointers, because one Awake may destroy a behaviour still
    // waiting its turn; that one is then skipped.
    std::vector<Ref<Behaviour>> refs(pending.begin(), pending.end());
    for (auto& r : refs)
        if (Behaviour* b = r.get()) e_.WakeBehaviour(*b);
}

Object& Engine::Instantiate(const Template& t, Vector3 position, float rotation, Object* parent) {
    BuildScope scope(*this);
    Object& root = CreateObject(t.name + "(Clone)", parent);
    if (t.build) t.build(root);
    // Placed after the build, so these values win over any the template set on its root, and
    // before the scope closes, so Awake already sees the final place.
    root.SetPosition(position);
    root.SetRotation(rotation);
    return root;
}

Object& Engine::Instantiate(const Template& t, Object* parent) {
    BuildScope scope(*this);
    Object& root = CreateObject(t.name + "(Clone)", parent);
    if (t.build) t.build(root);
    return root;
}

// Destruction on request: a delayed call is only noted with its due time, an immediate one is
// queued for the end of the frame. Null and dead objects are ignored.
void Engine::Destroy(Object* obj, double delay) {
    if (!obj || !obj->alive()) return;
    if (delay > 0) {
        // Counted in scaled game time, so the delay stands still while timeScale is 0.
        delayed_.push_back({Ref<Object>(obj), time_.time + delay});
        return;
    }
    // Keeps an object from entering the queue twice. The delayed branch returns before this, so a
    // delayed request does not block an earlier immediate one.
    if (obj->destroyRequested_) return;
    obj->destroyRequested_ = true;
    destroyQueue_.emplace_back(obj);
}

void Engine::DestroyImmediate(Object* obj) {
    if (obj && obj->alive()) DestroyTree(obj);
}

std::vector<Object*> Engine::roots() const {
    std::vector<Object*> out;
    for (auto& r : roots_)
        out.push_back(r.get());
    return out;
}

namespace {
// Depth first, parent before children. An inactive object hides its whole subtree from the search,
// so a match needs no further check of its ancestors.
Object* FindActiveDeep(Object* o, std::string_view name) {
    if (!o->activeSelf()) return nullptr;
    if (o->name == name) return o;
    for (std::size_t i = 0; i < o->childCount(); ++i)
        if (Object* f = FindActiveDeep(o->child(i), name)) return f;
    return nullptr;
}
// Visits the object, then its descendants, parent first. Child counts are read as it goes, so the
// visitor must not reshape the tree; DestroyTree collects first for that reason.
template <class F> void Walk(Object* o, F& f) {
    f(o);
    for (std::size_t i = 0; i < o->childCount(); ++i)
        Walk(o->child(i), f);
}
} // namespace

// A leading slash is dropped. "A/B" takes the first root named A and looks up B from it, with no
// try at a second root called A if the first is inactive. A name without a slash is searched
// through all active trees in root order.
Object* Engine::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        Object* root = FindRoot(path.substr(0, slash));
        if (!root || !root->activeSelf()) return nullptr;
        Object* o = root->Find(path.substr(slash + 1));
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (auto& r : roots_)
        if (Object* f = FindActiveDeep(r.get(), path)) return f;
    return nullptr;
}

Object* Engine::FindRoot(std::string_view name) const {
    for (auto& r : roots_)
        if (r->name == name) return r.get();
    return nullptr;
}

Object* Engine::FindWithTag(std::string_view tag) const {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<Object*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    auto visit = [&](Object* o) {
        // Only the result is filtered: the walk still goes through inactive objects, and the order
        // is tree order, which decides what FindWithTag returns.
        if (o->tag == tag && o->activeInHierarchy()) out.push_back(o);
    };
    for (auto& r : roots_)
        Walk(r.get(), visit);
    return out;
}

// The first active camera tagged "MainCamera" wins; failing that, the first active camera of any
// tag, or null when there is none.
Camera* Engine::mainCamera() const {
    Camera* first = nullptr;
    for (Camera* c : All<Camera>()) {
        if (!c->gameObject().activeInHierarchy()) continue;
        if (c->gameObject().tag == "MainCamera") return c;
        if (!first) first = c;
    }
    return first;
}

Collider2D* Engine::OverlapPoint(Vector2 world) const {
    Collider2D* best = nullptr;
    float bestZ = 0;
    for (Collider2D* c : All<Collider2D>()) {
        if (!c->enabled || !c->gameObject().activeInHierarchy() || !c->Contains(world)) continue;
        float z = c->gameObject().position().z;
        // A smaller z is nearer the viewer. With equality included, the later of two colliders at
        // the same z wins: z values 1, 0, 0 pick the third.
        if (!best || z <= bestZ) {
            best = c;
            bestZ = z;
        }
    }
    return best;
}

// ---------------------------------------------------------------- behaviours

void Engine::Register(Component* c, std::type_index type) {
    auto& list = byType_[type];
    c->registeredType_ = type;
    c->registrySlot_ = list.size();
    // Rehashing an unordered_map does not move its elements, so this pointer to the list stays
    // valid as new component types are added.
    c->registry_ = &list;
    list.push_back(c);
}

void Engine::OnBehaviourAttached(Behaviour& b) {
    b.creationIndex_ = NextCreationIndex();
    b.behaviourSlot_ = behaviours_.size();
    behaviours_.push_back(&b);
    // Must grow together with behaviours_, since both are read with the same index. Zero means no
    // hook is known to be empty yet.
    emptyHooks_.push_back(0);
    if (buildDepth_ > 0)
        pendingWake_.push_back(&b);
    else
        WakeBehaviour(b);
}

// Brings a behaviour as far as its state allows: Awake once in its life, OnEnable once per
// enabling. It may be called again at any time, because the flags stop repeats, and Start is left
// to RunStarts.
void Engine::WakeBehaviour(Behaviour& b) {
    if (!b.alive() || !b.gameObject().activeInHierarchy()) return; // wakes when first shown
    // Awake may destroy this very behaviour, so `keep` is tested before `b` is touched again.
    Ref<Behaviour> keep(&b);
    if (!b.awoken_) {
        // Set before the call, so an Awake that throws is logged and not tried again.
        b.awoken_ = true;
        Guard("Awake", [&] { b.Awake(); });
    }
    if (keep && b.enabled_ && !b.enableNotified_ && b.gameObject().activeInHierarchy()) {
        b.enableNotified_ = true;
        startsPending_ = true;
        Guard("OnEnable", [&] { b.OnEnable(); });
    }
}

void Engine::SetBehaviourActive(Behaviour& b, bool active) {
    if (active) {
        if (buildDepth_ > 0 && !b.awoken_) return; // the build scope wakes it
        WakeBehaviour(b);
        return;
    }
    if (b.enableNotified_) {
        // Cleared first, so that OnDisable pairs with one OnEnable even if the hook itself
        // switches the behaviour off again.
        b.enableNotified_ = false;
        Guard("OnDisable", [&] { b.OnDisable(); });
    }
    // Stopped for good: switching the behaviour back on does not resume its routines.
    StopRoutines(b);
}

// Gives each enabled behaviour its single Start. The size is read anew each turn, so a behaviour
// appended by a Start is started in the same pass, while one enabled in an earlier slot waits for
// the next call.
void Engine::RunStarts() {
    // Only a behaviour enabled since the last look can be waiting for its Start (one enabled by
    // a Start below asks for another look).
    if (!std::exchange(startsPending_, false)) return;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || b->started_ || !b->enableNotified_) continue;
        b->started_ = true;
        Guard("Start", [&] { b->Start(); });
    }
}

template <class F> void Engine::ForEachBehaviour(const char* phase, F&& f) {
    // Fixed before the loop: behaviours added by a hook sit out the current phase.
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->enableNotified_) continue;
        Guard(phase, [&] { f(*b); });
    }
}

template <class F> void Engine::ForEachWithHook(const char* phase, Behaviour::Hook hook, F&& f) {
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n && i < emptyHooks_.size(); ++i) {
        // Tested before the pointer is followed, so a behaviour known to have no such hook costs
        // one byte read.
        if (emptyHooks_[i] & hook) continue;
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->enableNotified_) continue;
        Guard(phase, [&] { f(*b); });
        // (A behaviour destroyed at once by its own hook has left its slot.)
        if (i < behaviours_.size() && behaviours_[i] == b) emptyHooks_[i] |= b->emptyHooks_ & hook;
    }
}

void Engine::ReportFailure(const char* what, const char* message) {
    log_.Write(std::string("Error in ") + what + ": " + message);
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Behaviour& owner, Routine routine, RoutineTask* parent) {
    // A null routine or an inactive owner gives an empty handle. Otherwise the task is registered
    // and run at once up to its first wait, before this call returns.
    if (!routine) return {};
    if (!owner.alive() || !owner.gameObject().activeInHierarchy()) {
        log_.Write("Coroutine couldn't be started because the game object '" + owner.gameObject().name +
                   "' is inactive!");
        return {};
    }
    auto task = std::make_unique<RoutineTask>();
    RoutineTask& t = *task;
    t.handle = routine.release();
    t.handle.promise().task = &t;
    t.engine = this;
    t.owner = &owner;
    t.ownerRef = Ref<Behaviour>(&owner);
    t.parent = parent;
    // Tasks are held by pointer, so `t` stays valid when a routine starts others and this vector
    // grows.
    tasks_.push_back(std::move(task));
    RoutineHandle h(&t);
    Resume(t);
    return h;
}

// Runs one routine up to its next wait or its end. On the end it frees the frame, logs an escaped
// exception and goes straight on to a parent waiting for it. The `running` flag stops a routine
// from being resumed from inside itself.
void Engine::Resume(RoutineTask& t) {
    if (t.done || t.cancelled || t.running) return;
    // Cleared before resuming, so that the wait found afterwards is the one the routine has just
    // asked for.
    t.wait = WaitKind::None;
    t.running = true;
    t.handle.resume();
    t.running = false;
    if (t.cancelled) {
        // Stopped from inside itself: the frame can go now that it has suspended.
        if (t.handle) {
            t.handle.destroy();
            t.handle = {};
        }
        return;
    }
    if (!t.handle.done()) return;
    t.done = true;
    if (auto err = t.handle.promise().error) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& ex) {
            ReportFailure("routine", ex.what());
        } catch (...) {
            ReportFailure("routine", "unknown exception");
        }
    }
    t.handle.destroy();
    t.handle = {};
    // Only the coroutine frame is gone; the task entry stays in tasks_ until Compact, as
    // ResumeWaiting may be indexing that list now.
    needsCompact_ = true;
    RoutineTask* p = t.parent;
    t.parent = nullptr;
    // The parent goes on in the same phase, without losing a frame, and also when the child
    // failed, whose error has been logged and not passed on.
    if (p && !p->done && !p->cancelled && p->wait == WaitKind::Child) Resume(*p);
}

// Cancels a routine once. A suspended one loses its frame here; a running one is only marked,
// since its frame is still executing, and Resume frees it after it suspends.
void Engine::StopRoutine(RoutineTask* t) {
    if (!t || t->done || t->cancelled) return;
    t->cancelled = true;
    needsCompact_ = true;
    if (RoutineTask* p = t->parent; p && !p->done && !p->cancelled && p->wait == WaitKind::Child) {
        // The awaited routine is gone: the waiter goes on next frame.
        p->wait = WaitKind::Frame;
        p->sinceFrame = time_.frameCount;
    }
    t->parent = nullptr;
    if (!t->running && t->handle) {
        t->handle.destroy();
        t->handle = {};
    }
}

void Engine::StopRoutines(Behaviour& owner) {
    // Walked by index, because destroying a frame runs the destructors of its locals.
    for (std::size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i]->owner == &owner) StopRoutine(tasks_[i].get());
}

// Resumes the routines whose wait ends in this phase. The count is fixed first, so routines
// started meanwhile are left for a later pass.
void Engine::ResumeWaiting(WaitKind phase) {
    std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.done || t.cancelled || t.running) continue;
        bool ready = false;
        switch (t.wait) {
        case WaitKind::Frame:
            ready = phase == WaitKind::Frame && time_.frameCount > t.sinceFrame;
            break;
        case WaitKind::Seconds:
            // A later frame is required as well as the time, so even a wait of zero seconds lasts
            // until the next frame.
            ready = phase == WaitKind::Frame && time_.frameCount > t.sinceFrame &&
                    time_.time + kTimeEpsilon >= t.until;
            break;
        case WaitKind::PhysicsStep:
            // Here sinceFrame is held against the count of physics steps, not of frames.
            ready = phase == WaitKind::PhysicsStep && time_.physicsSteps > t.sinceFrame;
            break;
        case WaitKind::EndOfFrame:
            ready = phase == WaitKind::EndOfFrame;
            break;
        default:
            break;
        }
        if (ready) Resume(t);
    }
}

// ---------------------------------------------------------------- the frame

void Engine::RunFrame() {
    RunFrame(backend_->NextFrameDelta());
}

// Runs one frame of `dt` unscaled seconds, and nothing after Shutdown. timeScale affects deltaTime
// and game time, while unscaledTime and a manual clock advance by the full `dt`.
void Engine::RunFrame(double dt) {
    if (shutDown_) return;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    if (manualClock_) manualClock_->Advance(dt);

    // input
    if (!backend_->PumpEvents(*this, input_)) app_.Quit();
    input_.BeginFrame();
    ProcessUIInput();
    ads_.Tick();

    // physics steps
    RunStarts();
    time_.physicsAccumulator += time_.deltaTime;
    double frameDelta = time_.deltaTime;
    // Takes whole steps and carries the rest over: with a step of 0.02, a frame of 0.05 runs two
    // steps and leaves 0.01. A short frame may run none.
    while (time_.physicsAccumulator + kTimeEpsilon >= Time::fixedDeltaTime) {
        time_.physicsAccumulator -= Time::fixedDeltaTime;
        time_.inPhysicsStep = true;
        // During a step deltaTime reads as the step's length, so shared code works in both phases;
        // it is put back below for Update.
        time_.deltaTime = Time::fixedDeltaTime;
        time_.fixedTime += Time::fixedDeltaTime;
        ++time_.physicsSteps;
        ForEachWithHook("FixedUpdate", Behaviour::kFixedUpdateHook, [](Behaviour& b) { b.FixedUpdate(); });
        ResumeWaiting(WaitKind::PhysicsStep);
        StepPhysics();
        time_.inPhysicsStep = false;
        time_.deltaTime = frameDelta;
    }
    // The slack in the loop test can admit a step a hair too early and leave a tiny negative rest.
    if (time_.physicsAccumulator < 0) time_.physicsAccumulator = 0;

    // A second look, so that behaviours created or enabled during the physics steps get their
    // Start before their first Update.
    RunStarts();
    ForEachWithHook("Update", Behaviour::kUpdateHook, [](Behaviour& b) { b.Update(); });
    ResumeWaiting(WaitKind::Frame);
    AdvanceAnimations(static_cast<float>(time_.deltaTime));
    ForEachWithHook("LateUpdate", Behaviour::kLateUpdateHook, [](Behaviour& b) { b.LateUpdate(); });
    backend_->Render(*this);
    ResumeWaiting(WaitKind::EndOfFrame);

    // destruction
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (!it->obj) {
            it = delayed_.erase(it);
        } else if (time_.time + kTimeEpsilon >= it->at) {
            // Without a delay this only adds to the queue emptied below, so delayed_ does not
            // change under the iterator.
            Destroy(it->obj.get());
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
    ProcessDestroyQueue();
    if (!app_.pending_.empty()) {
        // Moved out and cleared before loading, so a scene request made while the new scene builds
        // or wakes is kept for the next frame.
        std::string name = std::move(app_.pending_);
        app_.pending_.clear();
        LoadSceneNow(name);
    }
    // Last, when no phase is walking the slot tables any more.
    if (needsCompact_) Compact();
}

void Engine::AdvanceAnimations(float dt) {
    float unscaled = static_cast<float>(time_.unscaledDeltaTime);
    // The cheap tests first: most of a resting board's animators sleep.
    for (Animator* a : All<Animator>())
        if (a->alive() && a->enabled && !a->asleep() && a->gameObject().activeInHierarchy())
            Guard("animation", [&] { a->Advance(a->unscaledTime ? unscaled : dt); });
    for (LegacyAnimation* a : All<LegacyAnimation>())
        if (a->alive() && a->isPlaying() && a->gameObject().activeInHierarchy())
            Guard("animation", [&] { a->Advance(a->unscaledTime ? unscaled : dt); });
}

void Engine::StepPhysics() {
    float dt = static_cast<float>(Time::fixedDeltaTime);
    for (Rigidbody2D* b : All<Rigidbody2D>())
        if (b->gameObject().activeInHierarchy()) b->Step(dt);
}

// ---------------------------------------------------------------- UI input

namespace {
struct UIHit {
    Object* target = nullptr;
};

// Draw order decides: each later hit overwrites `best`, so children cover their parent and later
// siblings cover earlier ones. Inactive objects cut off their subtree, but a disabled graphic or a
// miss does not, so children outside their parent's bounds can still be hit.
void HitTest(Object* o, Vector2 p, Object*& best) {
    if (!o->activeSelf()) return;
    bool hittable = false;
    if (auto* img = o->GetComponent<Image>(); img && img->enabled && img->raycastTarget) hittable = true;
    if (auto* txt = o->GetComponent<Text>(); txt && txt->enabled && txt->raycastTarget) hittable = true;
    if (hittable && o->GetComponent<Rect>() && UIBounds(*o).Contains(p)) best = o; // later = on top
    for (std::size_t i = 0; i < o->childCount(); ++i)
        HitTest(o->child(i), p, best);
}
} // namespace

Object* Engine::UIHitTest(Vector2 p) const {
    // Canvases may sit anywhere in the tree (the level's "Canvas" is under "Level").
    std::vector<std::pair<int, Object*>> canvases;
    for (Canvas* c : All<Canvas>())
        if (c->receivesInput && c->gameObject().activeInHierarchy())
            canvases.emplace_back(c->sortingOrder, &c->gameObject());
    // Stable, so canvases of equal order keep their creation order, and the newer one counts as on
    // top.
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    Object* best = nullptr;
    for (auto& [order, root] : canvases) {
        Object* hit = nullptr;
        for (std::size_t i = 0; i < root->childCount(); ++i)
            HitTest(root->child(i), p, hit);
        // A canvas without a hit lets the result from the lower ones stand.
        if (hit) best = hit;
    }
    return best;
}

bool Engine::IsPointerOverUI() const {
    return UIHitTest(input_.mousePosition()) != nullptr;
}

namespace {
// The nearest button at or above the hit object, so a label or icon inside a button counts as the
// button.
Button* ButtonOf(Object* o) {
    for (; o; o = o->parent())
        if (auto* b = o->GetComponent<Button>()) return b;
    return nullptr;
}
} // namespace

// A click needs press and release on the same button. Only the topmost element is asked, so a
// graphic drawn over a button takes the press away from it.
void Engine::ProcessUIInput() {
    if (input_.GetMouseButtonDown(0)) {
        Button* b = ButtonOf(UIHitTest(input_.mousePosition()));
        pressedButton_ = b && b->interactable ? &b->gameObject() : nullptr;
        if (b) b->pressed = true;
    }
    if (input_.GetMouseButtonUp(0)) {
        // A weak reference: it reads null if the button was destroyed while held, and the release
        // then does nothing.
        Object* pressed = pressedButton_.get();
        pressedButton_ = nullptr;
        if (!pressed) return;
        Button* b = pressed->GetComponent<Button>();
        if (b) b->pressed = false;
        Button* under = ButtonOf(UIHitTest(input_.mousePosition()));
        // The button's state is checked again at release, since it may have been disabled or
        // hidden while held.
        if (b && under == b && b->interactable && pressed->activeInHierarchy() && b->onClick) {
            auto handler = b->onClick; // the handler may destroy its button
            Guard("button", handler);
        }
    }
}

// ---------------------------------------------------------------- destruction

void Engine::ProcessDestroyQueue() {
    // Hooks run by DestroyTree may queue more objects, so this repeats until nothing is left. An
    // object that already died with an ancestor reads null and is skipped.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue)
            if (Object* o = r.get()) DestroyTree(o);
    }
}

// Takes an object down with all its descendants in fixed stages: OnDisable for all, OnDestroy for
// all, removal from the tables, then release of the memory. Every OnDisable is thus done before
// the first OnDestroy, and no hook finds its own tree half removed from the tables.
void Engine::DestroyTree(Object* obj) {
    TreeChanged();
    // Gather the subtree first: the hooks may change it.
    std::vector<Object*> subtree;
    auto collect = [&](Object* o) { subtree.push_back(o); };
    Walk(obj, collect);
    std::vector<Behaviour*> behaviours;
    for (Object* o : subtree)
        for (auto& c : o->components_)
            if (auto* b = c->AsBehaviour()) behaviours.push_back(b);
    for (Behaviour* b : behaviours) {
        if (b->enableNotified_) {
            b->enableNotified_ = false;
            Guard("OnDisable", [&] { b->OnDisable(); });
        }
        StopRoutines(*b);
    }
    for (Behaviour* b : behaviours)
        if (b->awoken_) Guard("OnDestroy", [&] { b->OnDestroy(); });
    for (Object* o : subtree) {
        for (auto& c : o->components_) {
            if (auto* list = c->registry_;
                list && c->registrySlot_ < list->size() && (*list)[c->registrySlot_] == c.get())
                (*list)[c->registrySlot_] = nullptr;
            if (auto* b = c->AsBehaviour())
                if (b->behaviourSlot_ < behaviours_.size() && behaviours_[b->behaviourSlot_] == b)
                    behaviours_[b->behaviourSlot_] = nullptr;
            c->MarkDead();
        }
        o->MarkDead();
    }
    // pendingWake_ holds raw pointers, so a behaviour that dies inside an open BuildScope must be
    // taken out before its memory goes.
    for (Behaviour* b : behaviours) {
        auto it = std::find(pendingWake_.begin(), pendingWake_.end(), b);
        if (it != pendingWake_.end()) pendingWake_.erase(it);
    }
    needsCompact_ = true;
    if (Object* p = obj->parent_) {
        auto& list = p->children_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == obj) {
                // Moved out before the erase, so the object is freed only when `dying` leaves
                // scope, after the parent's list is whole again.
                auto dying = std::move(*it);
                list.erase(it);
                break;
            }
    } else {
        auto dying = TakeRoot(obj);
    }
}

// Closes the gaps left by destruction and drops finished routines. Order is kept, as the phases
// depend on it: slots A, null, C become A, C, and C's slot goes from 2 to 1. It must not run while
// a loop is indexing these tables.
void Engine::Compact() {
    needsCompact_ = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        if (!behaviours_[i]) continue;
        behaviours_[kept] = behaviours_[i];
        // Moves with its behaviour, or the wrong one would have its hooks skipped.
        emptyHooks_[kept] = emptyHooks_[i];
        behaviours_[kept]->behaviourSlot_ = kept;
        ++kept;
    }
    behaviours_.resize(kept);
    emptyHooks_.resize(kept);
    for (auto& [type, list] : byType_) {
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->registrySlot_ = i;
    }
    std::vector<RoutineTask*> gone;
    // A routine still running is kept even when cancelled, because its frame is on the call stack.
    for (auto& t : tasks_)
        if ((t->done || t->cancelled) && !t->running) gone.push_back(t.get());
    if (gone.empty()) return;
    // Surviving children must forget these parents, as Resume and StopRoutine would otherwise
    // follow a pointer to a freed task.
    for (auto& t : tasks_)
        if (std::find(gone.begin(), gone.end(), t->parent) != gone.end()) t->parent = nullptr;
    std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& t) {
        if (!(t->done || t->cancelled) || t->running) return false;
        if (t->handle) t->handle.destroy();
        return true;
    });
}

// ---------------------------------------------------------------- application

bool Engine::LoadSceneNow(const std::string& name) {
    auto it = app_.scenes_.find(name);
    // Checked before anything is torn down, so an unknown name leaves the current scene as it was.
    if (it == app_.scenes_.end()) {
        log_.Write("Scene '" + name + "' couldn't be loaded: it is not registered");
        return false;
    }
    // Takes the front root anew each time, because the hooks run by DestroyTree may add or remove
    // roots.
    while (!roots_.empty())
        DestroyTree(roots_.front().get());
    Compact();
    // Set before building, so the builder and every Awake already see the new scene's name.
    app_.current_ = name;
    // Stays open until the return, so no Awake runs before the whole scene is built.
    BuildScope scope(*this);
    it->second(*this);
    return true;
}

void Engine::SetApplicationPaused(bool paused) {
    // Set before the hooks run, so they read the new state.
    app_.paused_ = paused;
    ForEachBehaviour("OnApplicationPause", [&](Behaviour& b) { b.OnApplicationPause(paused); });
}

// Reaches only behaviours that are started and enabled, so it has to be called before Shutdown,
// which leaves none.
void Engine::NotifyQuit() {
    ForEachBehaviour("OnApplicationQuit", [](Behaviour& b) { b.OnApplicationQuit(); });
}

// Can be called more than once, and the destructor calls it too. The hooks of the dying scene run
// while the backend, log and other facilities still exist.
void Engine::Shutdown() {
    if (shutDown_) return;
    while (!roots_.empty())
        DestroyTree(roots_.front().get());
    Compact();
    shutDown_ = true;
    for (auto& t : tasks_)
        if (t->handle) t->handle.destroy();
    tasks_.clear();
}

std::vector<PlayedSound> Engine::TakeNewSounds() {
    // Leaves an empty list behind, so each sound is handed out once.
    return std::exchange(sounds_, {});
}

} // namespace mb

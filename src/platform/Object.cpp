/*
 * Keeps the scene tree consistent while objects move, switch on or off and gain components. A
 * parent owns its children and the engine holds the roots, so reparenting hands ownership from one
 * list to the other. World transforms are not stored: each query walks the parent links and
 * combines local values, so a change to an ancestor shows at once. Operations that alter the tree,
 * its order or its activity tell the engine through TreeChanged before they do so.
 */
#include "platform/Object.h"

#include "platform/Behaviour.h"
#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mb {

Engine& Component::engine() const {
    return owner_->engine();
}

Object::Object(Engine& engine, std::string name_) : name(std::move(name_)), engine_(&engine) {}

Object::~Object() = default;

std::vector<Object*> Object::children() const {
    std::vector<Object*> out;
    out.reserve(children_.size());
    for (auto& c : children_)
        out.push_back(c.get());
    return out;
}

// A root reports 0 wherever it stands among the other roots.
int Object::siblingIndex() const {
    if (!parent_) return 0;
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return -1;
}

bool Object::IsChildOf(const Object* ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
    // Refusing this object and its own descendants keeps the tree free of cycles, which would make
    // every walk up the parent links endless.
    if (newParent == parent_ || newParent == this || (newParent && newParent->IsChildOf(this))) return;
    engine_->TreeChanged();
    // Activity and world transform depend on the ancestors, so they are read while the old parent
    // is still linked.
    bool wasActive = activeInHierarchy();
    Vector3 wp = position();
    float wr = rotation();
    Vector3 ws = lossyScale();
    std::unique_ptr<Object> self;
    if (parent_) {
        auto& list = parent_->children_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == this) {
                // Ownership is moved out before the erase; erasing a slot that still held the
                // pointer would destroy this object.
                self = std::move(*it);
                list.erase(it);
                break;
            }
    } else {
        self = engine_->TakeRoot(this);
    }
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        engine_->AddRoot(std::move(self));
    if (worldPositionStays) {
        // The setters convert through the parent, so they must run after parent_ has changed.
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
        // World scale 2 under a parent of scale 4 becomes local 0.5. On an axis where the parent's
        // scale is 0 the world scale is stored as it is, avoiding the division.
        localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) PropagateActive(nowActive);
}

void Object::SetAsLastSibling() {
    if (!parent_) return;
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
    if (it == list.end() || it + 1 == list.end()) return;
    engine_->TreeChanged();
    // Shifts the later siblings down by one and keeps their order: moving B in A, B, C, D gives A,
    // C, D, B.
    std::rotate(it, it + 1, list.end());
}

// Follows the first child matching each part and does not backtrack to a second child of the same
// name. An empty path leaves cur at this object, which is reported as not found.
Object* Object::Find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(cur == this ? nullptr : cur);
}

// A child's whole subtree is searched before its next sibling, so a deep match can win over a
// shallower one further along.
Object* Object::FindDeep(std::string_view n) const {
    for (auto& c : children_) {
        if (c->name == n) return c.get();
        if (Object* f = c->FindDeep(n)) return f;
    }
    return nullptr;
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    engine_->TreeChanged();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    // Under an inactive ancestor only the own flag changes, and no behaviour is notified.
    if (was != now) PropagateActive(now);
}

void Object::PropagateActive(bool nowActive) {
    // Children whose own flag is off keep their state.
    for (auto& c : components_)
        if (auto* b = c->AsBehaviour()) engine_->SetBehaviourActive(*b, nowActive);
    // Indexing with a fresh size each round stays valid if the list grows during the calls.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Object* ch = children_[i].get();
        if (ch->activeSelf_) ch->PropagateActive(nowActive);
    }
}

namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
Vector3 Rotate(Vector3 v, float deg) {
    if (deg == 0) return v;
    float c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
} // namespace

// Scale, then rotate, then shift, then the same in each ancestor. With scale 2, rotation 90 and
// position (5, 0), the point (1, 0) becomes (2, 0), (0, 2) and finally (5, 2).
Vector3 Object::TransformPoint(Vector3 p) const {
    Vector3 scaled{p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
    Vector3 local = Rotate(scaled, localRotation) + localPosition;
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse order, starting at the root. An axis with scale 0 cannot be
// inverted and yields 0.
Vector3 Object::InverseTransformPoint(Vector3 w) const {
    Vector3 local = parent_ ? parent_->InverseTransformPoint(w) : w;
    Vector3 r = Rotate(local - localPosition, -localRotation);
    return {localScale.x != 0 ? r.x / localScale.x : 0, localScale.y != 0 ? r.y / localScale.y : 0,
            localScale.z != 0 ? r.z / localScale.z : 0};
}

Vector3 Object::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Object::SetPosition(Vector3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float Object::rotation() const {
    return parent_ ? parent_->rotation() + localRotation : localRotation;
}

void Object::SetRotation(float deg) {
    localRotation = parent_ ? deg - parent_->rotation() : deg;
}

Vector3 Object::lossyScale() const {
    Vector3 s = localScale;
    for (const Object* o = parent_; o; o = o->parent_)
        s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
    return s;
}

Object::Pose Object::pose() const {
    // The same sums and products as the three one-at-a-time walks, in their orders: a position
    // and a scale are worked out from the object up, a rotation from the root down.
    constexpr int kMostDepth = 32;
    const Object* chain[kMostDepth];
    int depth = 0;
    Pose p{localPosition, 0, localScale};
    for (const Object* o = parent_; o; o = o->parent_) {
        Vector3 scaled{p.position.x * o->localScale.x, p.position.y * o->localScale.y,
                       p.position.z * o->localScale.z};
        p.position = Rotate(scaled, o->localRotation) + o->localPosition;
        p.scale = {p.scale.x * o->localScale.x, p.scale.y * o->localScale.y, p.scale.z * o->localScale.z};
        // The chain runs from the parent at 0 to the root at depth - 1; depth goes on counting
        // past the array so that deeper trees fall back to rotation().
        if (depth < kMostDepth) chain[depth] = o;
        ++depth;
    }
    if (depth > kMostDepth) {
        p.rotation = rotation();
        return p;
    }
    float r = 0;
    // Float sums depend on order, so this adds from the root down as rotation() does. The root's
    // value is taken as it is, since adding it to 0 would turn -0 into +0.
    for (int i = depth; i-- > 0;)
        r = i == depth - 1 ? chain[i]->localRotation : r + chain[i]->localRotation;
    p.rotation = depth > 0 ? r + localRotation : localRotation;
    return p;
}

void Object::Attach(std::unique_ptr<Component> c, std::type_index type) {
    engine_->TreeChanged();
    // The owner is set first because Component::engine() reaches the engine through it, and
    // OnAttached may need that.
    c->owner_ = this;
    Component* raw = c.get();
    if (components_.empty()) components_.reserve(4); // what most objects end up with
    components_.push_back(std::move(c));
    engine_->Register(raw, type);
    raw->OnAttached();
    if (auto* b = raw->AsBehaviour()) engine_->OnBehaviourAttached(*b);
}

void Object::SendMessage(std::string_view message) {
    // Copy: a handler may add components.
    std::vector<Ref<Behaviour>> targets;
    for (auto& c : components_)
        if (auto* b = c->AsBehaviour()) targets.emplace_back(b);
    // Each Ref is asked again just before its call, so a target that an earlier handler removed is
    // skipped.
    for (auto& t : targets)
        if (Behaviour* b = t.get()) engine_->Guard("message", [&] { b->HandleMessage(message); });
}

} // namespace mb

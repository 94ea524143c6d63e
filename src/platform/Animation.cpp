/*
 * Evaluates curves, writes them onto objects and runs two kinds of player over clips. Sample sets
 * the pose for one moment and FireEvents sends the messages of a stretch of time; Animator and
 * LegacyAnimation each advance a clock and use both for every step. Animator chooses its clip
 * through parameters and transitions, LegacyAnimation by name. Event handlers run in the middle of
 * a step and may destroy the object, so both Advance methods hold a Ref to it and test that before
 * going on.
 */
#include "platform/Animation.h"

#include "platform/Object.h"
#include "platform/Render.h"
#include "platform/UI.h"

#include <algorithm>

namespace mb {

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Evaluate searches by time, so the keys must be in order. Keys sharing a time keep the order
    // they were given in, which makes a step: flat keys (0, 0), (1, 0), (1, 5), (2, 5) give 0 just
    // before time 1 and 5 from then on.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::Flat(std::initializer_list<std::pair<float, float>> tv) {
    std::vector<Keyframe> keys;
    for (auto [t, v] : tv)
        keys.push_back({t, v, 0, 0});
    return Curve(std::move(keys));
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    // Both tangents equal to the slope make the Hermite curve a straight line. Two equal times
    // would divide by zero, so they get slope 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The two returns above leave t strictly between the first and last key, so the search finds
    // neither the first key nor the end, and the key before it exists.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt below.
    // For flat keys (0, 0) and (2, 10) at t = 0.5, s is 0.25, h01 is 0.15625 and the value 1.5625.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float AnimationClip::Length() const {
    // A set length wins. Otherwise the clip lasts to its latest key or event, so an event at 1.5
    // after curves that end at 1 is still reached.
    if (length > 0) return length;
    float l = 0;
    for (auto& c : curves)
        l = std::max(l, c.curve.length());
    for (auto& e : events)
        l = std::max(l, e.time);
    return l;
}

void AnimationClip::Sample(Object& root, float t) const {
    for (const CurveBinding& b : curves) {
        Object* o = b.path.empty() ? &root : root.Find(b.path);
        // A path that finds no object skips only its own binding. Bindings apply in list order, so
        // the later of two on the same property wins.
        if (!o) continue;
        float v = b.curve.Evaluate(t);
        switch (b.property) {
        case AnimProperty::PositionX:
            o->localPosition.x = v;
            break;
        case AnimProperty::PositionY:
            o->localPosition.y = v;
            break;
        case AnimProperty::PositionZ:
            o->localPosition.z = v;
            break;
        case AnimProperty::ScaleX:
            o->localScale.x = v;
            break;
        case AnimProperty::ScaleY:
            o->localScale.y = v;
            break;
        case AnimProperty::ScaleZ:
            o->localScale.z = v;
            break;
        case AnimProperty::Rotation:
            o->localRotation = v;
            break;
        case AnimProperty::Active:
            o->SetActive(v > 0.5f);
            break;
        case AnimProperty::ColorR:
        case AnimProperty::ColorG:
        case AnimProperty::ColorB:
        case AnimProperty::Alpha: {
            // The colour goes to the first of these components found, in this order, and to that
            // one alone.
            Color* c = nullptr;
            if (auto* sr = o->GetComponent<SpriteRenderer>())
                c = &sr->color;
            else if (auto* img = o->GetComponent<Image>())
                c = &img->color;
            else if (auto* txt = o->GetComponent<Text>())
                c = &txt->color;
            if (!c) break;
            if (b.property == AnimProperty::ColorR)
                c->r = v;
            else if (b.property == AnimProperty::ColorG)
                c->g = v;
            else if (b.property == AnimProperty::ColorB)
                c->b = v;
            else
                c->a = v;
            break;
        }
        }
    }
}

void FireEvents(Object& target, const AnimationClip& clip, float from, float to) {
    // Copy the names first: a handler may destroy the clip's owner.
    std::vector<std::string> due;
    // Leaving out `from` and including `to` lets steps join up: of the steps 0.1 to 0.2 and 0.2 to
    // 0.3, just the first fires an event at 0.2. Messages go out in the clip's list order, which
    // is not sorted by time.
    for (const AnimationEvent& e : clip.events)
        if (e.time > from && e.time <= to) due.push_back(e.message);
    Ref<Object> alive(&target);
    for (auto& m : due) {
        if (!alive) return;
        target.SendMessage(m);
    }
}

// ---------------------------------------------------------------- Animator

const AnimatorState* AnimatorController::FindState(const std::string& name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::SetTrigger(const std::string& n) {
    // The trigger stays set until a transition uses it or ResetTrigger clears it. Setting one also
    // wakes a stopped animator, which SetBool and SetInteger do not.
    triggers_[n] = true;
    stopped_ = false;
}
void Animator::ResetTrigger(const std::string& n) {
    triggers_[n] = false;
}
void Animator::SetBool(const std::string& n, bool v) {
    bools_[n] = v;
}
void Animator::SetInteger(const std::string& n, int v) {
    ints_[n] = v;
}
bool Animator::GetBool(const std::string& n) const {
    auto it = bools_.find(n);
    return it != bools_.end() && it->second;
}
int Animator::GetInteger(const std::string& n) const {
    auto it = ints_.find(n);
    return it != ints_.end() ? it->second : 0;
}
bool Animator::HasTrigger(const std::string& n) const {
    auto it = triggers_.find(n);
    return it != triggers_.end() && it->second;
}

void Animator::Play(const std::string& state) {
    if (!controller) return;
    if (const AnimatorState* s = controller->FindState(state)) {
        stopped_ = false;
        // Marks the start as done, so that the first Advance does not replace this state with the
        // default one. An unknown name changes nothing.
        started_ = true;
        Enter(*s);
    }
}

const AnimatorState* Animator::CurrentState() {
    if (currentOf_ != controller) {
        currentOf_ = controller;
        currentState_ = controller ? controller->FindState(current_) : nullptr;
    }
    return currentState_;
}

// State and clock are set before the events go out, so a handler that calls Play has the last
// word. Starting from -1 includes events at time 0.
void Animator::Enter(const AnimatorState& s) {
    current_ = s.name;
    if (currentOf_ != controller) currentOf_ = controller;
    currentState_ = controller->FindState(current_);
    time_ = 0;
    if (s.clip) {
        s.clip->Sample(gameObject(), 0);
        FireEvents(gameObject(), *s.clip, -1, 0);
    }
}

// Every condition must hold, and an empty list does, leaving the exit time to decide. A parameter
// that was never set reads as false or 0, so Less than 1 holds for an unset integer.
bool Animator::ConditionsHold(const AnimatorTransition& t) {
    for (auto& c : t.conditions) {
        switch (c.mode) {
        case AnimatorCondition::Mode::Trigger:
            if (!HasTrigger(c.parameter)) return false;
            break;
        case AnimatorCondition::Mode::If:
            if (!GetBool(c.parameter)) return false;
            break;
        case AnimatorCondition::Mode::IfNot:
            if (GetBool(c.parameter)) return false;
            break;
        case AnimatorCondition::Mode::Equals:
            if (GetInteger(c.parameter) != c.value) return false;
            break;
        case AnimatorCondition::Mode::NotEqual:
            if (GetInteger(c.parameter) == c.value) return false;
            break;
        case AnimatorCondition::Mode::Greater:
            if (GetInteger(c.parameter) <= c.value) return false;
            break;
        case AnimatorCondition::Mode::Less:
            if (GetInteger(c.parameter) >= c.value) return false;
            break;
        }
    }
    return true;
}

void Animator::Advance(float dt) {
    if (!controller || stopped_) return;
    Ref<Object> self(&gameObject());
    if (!started_) {
        started_ = true;
        if (const AnimatorState* s = controller->FindState(controller->defaultState)) Enter(*s);
        if (!self) return;
    }
    // At most one transition per frame, any-state transitions first.
    const AnimatorState* cur = CurrentState();
    float len = cur && cur->clip ? cur->clip->Length() : 0;
    // The share of the clip played: 0.3 into a clip of 0.6 gives 0.5. A state with no clip, or one
    // without length, counts as fully played, so an exit time of 1 passes at once.
    float normalized = len > 0 ? time_ / len : 1;
    for (int pass = 0; pass < 2; ++pass) {
        bool moved = false;
        // Within a pass the list order decides: the first transition that fits is taken.
        for (const AnimatorTransition& t : controller->transitions) {
            bool anyState = t.from.empty();
            if ((pass == 0) != anyState) continue;
            if (!anyState && t.from != current_) continue;
            // Without this, an any-state transition on a bool that stays true would enter its
            // state again each frame and hold the clip at its start.
            if (anyState && t.to == current_ && !t.canTransitionToSelf) continue;
            if (t.exitTime >= 0 && normalized < t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            // Only the transition taken uses up its triggers, and it does so before Enter, so a
            // trigger set by a handler of the new state's first events is kept.
            for (auto& c : t.conditions)
                if (c.mode == AnimatorCondition::Mode::Trigger) triggers_[c.parameter] = false;
            if (const AnimatorState* next = controller->FindState(t.to)) Enter(*next);
            moved = true;
            break;
        }
        if (moved) break;
    }
    if (!self) return;
    cur = CurrentState();
    if (!cur || !cur->clip) return;
    const AnimationClip& clip = *cur->clip;
    float length = clip.Length();
    float from = time_;
    time_ += dt * speed * cur->speed;
    if (clip.loop && length > 0) {
        // Each lap fires its own events. With length 1, going from 0.9 to 1.2 fires (0.9, 1],
        // wraps to 0.2, fires from the start up to 0.2 and samples there; a longer step repeats
        // the wrap for every lap it covers.
        FireEvents(gameObject(), clip, from, std::min(time_, length));
        if (!self) return;
        while (time_ > length) {
            time_ -= length;
            FireEvents(gameObject(), clip, -1, std::min(time_, length));
            if (!self) return;
        }
        clip.Sample(gameObject(), time_);
    } else {
        float to = std::min(time_, std::max(length, 0.0f));
        // The step that crosses the end samples the final pose; later steps leave the object
        // alone, so other code can move it. A clip without length gets one such step, from time 0.
        // The clock itself runs on past the end, which lets an exit time above 1 be reached.
        if (from < length || (length == 0 && from == 0)) {
            clip.Sample(gameObject(), to);
            FireEvents(gameObject(), clip, from, to);
        }
    }
}

// ---------------------------------------------------------------- LegacyAnimation

void LegacyAnimation::AddClip(ClipPtr clip, const std::string& name) {
    // The first name added is the one that Play without a name uses.
    if (first_.empty()) first_ = name;
    // Reusing a name replaces the clip and puts speed and time back to 1 and 0, in the same map
    // node, so currentState_ stays valid.
    states_[name] = State{std::move(clip), 1, 0};
}

LegacyAnimation::State* LegacyAnimation::operator[](const std::string& name) {
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : &it->second;
}

bool LegacyAnimation::Play(const std::string& name) {
    auto it = states_.find(name);
    // A refused call leaves the clip that is playing as it was.
    if (it == states_.end() || !it->second.clip) return false;
    current_ = name;
    currentState_ = &it->second;
    it->second.time = 0;
    playing_ = true;
    Ref<Object> self(&gameObject());
    it->second.clip->Sample(gameObject(), 0);
    FireEvents(gameObject(), *it->second.clip, -1, 0);
    return true;
}

void LegacyAnimation::Stop() {
    // The object keeps its pose and the state its time, but Play starts again from 0.
    playing_ = false;
}

void LegacyAnimation::Advance(float dt) {
    if (!playing_ || !currentState_) return;
    State& s = *currentState_;
    const AnimationClip& clip = *s.clip;
    float length = clip.Length();
    float from = s.time;
    s.time += dt * s.speed;
    Ref<Object> self(&gameObject());
    if (clip.loop && length > 0) {
        FireEvents(gameObject(), clip, from, std::min(s.time, length));
        while (self && s.time > length) {
            s.time -= length;
            FireEvents(gameObject(), clip, -1, s.time);
        }
        if (self) clip.Sample(gameObject(), s.time);
        return;
    }
    // Clamping makes the last step land on the final pose: with length 0.5, a step from 0.45 to
    // 0.55 samples at 0.5, fires the events up to there and then ends playback.
    float to = std::min(s.time, length);
    clip.Sample(gameObject(), to);
    FireEvents(gameObject(), clip, from, to);
    if (self && s.time >= length && s.speed > 0) playing_ = false;
}

} // namespace mb

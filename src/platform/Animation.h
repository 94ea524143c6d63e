// Animation: Hermite curves, clips of curves on transform, colour and alpha with timed events,
// a small state machine per object (Animator) and named clips played by name (LegacyAnimation).
// Events send a named message to the animated object's behaviours, once each time the clip's
// time passes them. Animations advance in the frame's animation phase, on game time.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mb {

class Object;

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// Evaluated like a standard Hermite animation curve; clamped before the first and after the
// last key.
class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);
    static Curve Flat(std::initializer_list<std::pair<float, float>> timeValues); // zero slopes
    static Curve Linear(float t0, float v0, float t1, float v1);
    float Evaluate(float t) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    float length() const { return keys_.empty() ? 0 : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

enum class AnimProperty {
    PositionX,
    PositionY,
    PositionZ,
    ScaleX,
    ScaleY,
    ScaleZ,
    Rotation,
    ColorR,
    ColorG,
    ColorB,
    Alpha,
    Active
};

struct CurveBinding {
    std::string path; // child path under the animated object ("" for itself)
    AnimProperty property;
    Curve curve;
};

struct AnimationEvent {
    float time = 0;
    std::string message;
};

struct AnimationClip {
    std::string name;
    float length = 0; // 0: the longest curve
    bool loop = false;
    std::vector<CurveBinding> curves;
    std::vector<AnimationEvent> events;
    float Length() const;
    void Sample(Object& root, float t) const;
};
using ClipPtr = std::shared_ptr<const AnimationClip>;

// Fires every event of `clip` with time in (from, to]; an event at time 0 fires when `from` < 0.
void FireEvents(Object& target, const AnimationClip& clip, float from, float to);

// --- Animator: parameters of kind trigger, bool and int; states that play clips; transitions.
struct AnimatorCondition {
    enum class Mode { Trigger, If, IfNot, Equals, NotEqual, Greater, Less };
    std::string parameter;
    Mode mode = Mode::Trigger;
    int value = 0;
};
struct AnimatorTransition {
    std::string from; // "" = from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float exitTime = -1; // >= 0: only once the state's clip has played this fraction
    bool canTransitionToSelf = false;
};
struct AnimatorState {
    std::string name;
    ClipPtr clip; // may be null (an empty state)
    float speed = 1;
};
struct AnimatorController {
    enum class ParamType { Trigger, Bool, Int };
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<std::pair<std::string, ParamType>> parameters;
    const AnimatorState* FindState(const std::string& name) const;
};

class Animator final : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;
    bool enabled = true;
    bool unscaledTime = false; // runs while the game time is stopped (popups)
    float speed = 1;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool v);
    void SetInteger(const std::string& name, int v);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool HasTrigger(const std::string& name) const;
    void Play(const std::string& state);
    // Stops playback where it stands; the next Play (or a transition once enabled) resumes.
    void Stop() { stopped_ = true; }
    // Advancing it would do nothing (no controller, or stopped).
    bool asleep() const { return !controller || stopped_; }
    const std::string& currentState() const { return current_; }
    float stateTime() const { return time_; }
    void Advance(float dt);

private:
    void Enter(const AnimatorState& s);
    bool ConditionsHold(const AnimatorTransition& t);
    // The state named current_, as FindState would find it (looked up again only when the
    // controller was swapped): every playing animator asks for it twice a frame.
    const AnimatorState* CurrentState();
    std::string current_;
    const AnimatorState* currentState_ = nullptr;
    // The controller currentState_ belongs to, held so that no other can take its address.
    std::shared_ptr<const AnimatorController> currentOf_;
    float time_ = 0;
    bool started_ = false;
    bool stopped_ = false;
    std::map<std::string, int> ints_;
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
};

// --- Legacy animation: named clips played by name, each with its own speed.
class LegacyAnimation final : public Component {
public:
    struct State {
        ClipPtr clip;
        float speed = 1;
        float time = 0;
    };
    void AddClip(ClipPtr clip, const std::string& name);
    bool Play(const std::string& name);
    bool Play() { return !first_.empty() && Play(first_); }
    void Stop();
    bool IsPlaying(const std::string& name) const { return playing_ && current_ == name; }
    bool isPlaying() const { return playing_; }
    State* operator[](const std::string& name);
    const std::string& current() const { return current_; }
    void Advance(float dt);
    bool playAutomatically = false;
    bool unscaledTime = false;

private:
    std::map<std::string, State> states_;
    std::string current_;
    State* currentState_ = nullptr; // states_[current_] while playing (map nodes stay put)
    std::string first_;
    bool playing_ = false;
};

} // namespace mb

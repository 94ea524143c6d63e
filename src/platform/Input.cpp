#include "platform/Input.h"

#include <cstddef>

namespace mb {

namespace {
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames{
    "Escape", "Space", "W", "L", "U", "Keypad2", "Keypad3", "F11", "Return"};
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view ToString(Key key) {
    return kKeyNames[static_cast<std::size_t>(key)];
}

void Input::PointerDown(Vector2 s) {
    queue_.push_back({Event::Down, s});
}
void Input::PointerMove(Vector2 s) {
    queue_.push_back({Event::Move, s});
}
void Input::PointerUp(Vector2 s) {
    queue_.push_back({Event::Up, s});
}
void Input::KeyDown(Key k) {
    queue_.push_back({Event::KDown, {}, k});
}
void Input::KeyUp(Key k) {
    queue_.push_back({Event::KUp, {}, k});
}

void Input::BeginFrame() {
    down_ = up_ = false;
    keyDown_.fill(false);
    keyUp_.fill(false);
    // A touch that ended last frame is gone; one that began or moved is now stationary.
    if (!touches_.empty() &&
        (touches_[0].phase == TouchPhase::Ended || touches_[0].phase == TouchPhase::Canceled))
        touches_.clear();
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // A frame takes the queued events in order but at most one press or release, and a release
    // waits for the next frame after moves, and moves after a press or release: on a slow frame
    // a whole flick (down, moves, up) can arrive at once, and folded into one frame its press
    // would be read where the finger lifted and the drag never seen.
    bool pressed = false, released = false, moved = false;
    std::size_t taken = 0;
    for (; taken < queue_.size(); ++taken) {
        const Event& e = queue_[taken];
        if (e.kind == Event::Down && (pressed || released)) break;
        if (e.kind == Event::Up && (pressed || released || moved)) break;
        if (e.kind == Event::Move && (pressed || released)) break;
        switch (e.kind) {
        case Event::Down:
            pressed = true;
            down_ = true;
            held_ = true;
            position_ = e.pos;
            touches_.assign(1, Touch{0, e.pos, {}, TouchPhase::Began});
            lastTouchPos_ = e.pos;
            break;
        case Event::Move:
            moved = true;
            position_ = e.pos;
            if (!touches_.empty()) {
                touches_[0].deltaPosition = touches_[0].deltaPosition + (e.pos - lastTouchPos_);
                touches_[0].position = e.pos;
                if (touches_[0].phase != TouchPhase::Began) touches_[0].phase = TouchPhase::Moved;
                lastTouchPos_ = e.pos;
            }
            break;
        case Event::Up:
            released = true;
            up_ = true;
            held_ = false;
            position_ = e.pos;
            if (!touches_.empty()) {
                touches_[0].deltaPosition = touches_[0].deltaPosition + (e.pos - lastTouchPos_);
                touches_[0].position = e.pos;
                touches_[0].phase = TouchPhase::Ended;
            }
            break;
        case Event::KDown:
            keyDown_[Index(e.key)] = true;
            keyHeld_[Index(e.key)] = true;
            break;
        case Event::KUp:
            keyUp_[Index(e.key)] = true;
            keyHeld_[Index(e.key)] = false;
            break;
        }
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
}

} // namespace mb

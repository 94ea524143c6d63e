#include "platform/Input.h"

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
    for (const Event& e : queue_) {
        switch (e.kind) {
        case Event::Down:
            down_ = true;
            held_ = true;
            position_ = e.pos;
            touches_.assign(1, Touch{0, e.pos, {}, TouchPhase::Began});
            lastTouchPos_ = e.pos;
            break;
        case Event::Move:
            position_ = e.pos;
            if (!touches_.empty()) {
                touches_[0].deltaPosition = touches_[0].deltaPosition + (e.pos - lastTouchPos_);
                touches_[0].position = e.pos;
                if (touches_[0].phase != TouchPhase::Began) touches_[0].phase = TouchPhase::Moved;
                lastTouchPos_ = e.pos;
            }
            break;
        case Event::Up:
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
    queue_.clear();
}

} // namespace mb

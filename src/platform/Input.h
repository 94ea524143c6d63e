// Input of one frame: pointer buttons, position and touches (mouse is the single-touch case) and
// keys. Backends and the script driver queue events between frames; the frame reads them.
// Screen coordinates are logical pixels of the 720 x 1280 reference screen, origin top-left,
// y down.
#pragma once

#include "platform/Math.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace mb {

enum class Key : std::uint8_t { Escape, Space, W, L, U, Keypad2, Keypad3, F11, Return, Count };
std::optional<Key> KeyFromName(std::string_view name);
std::string_view ToString(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // --- queries of this frame
    bool GetMouseButtonDown(int button) const { return button == 0 && down_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && up_; }
    bool GetMouseButton(int button) const { return button == 0 && held_; }
    Vector2 mousePosition() const { return position_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
    bool GetKeyDown(Key k) const { return keyDown_[Index(k)]; }
    bool GetKeyUp(Key k) const { return keyUp_[Index(k)]; }
    bool GetKey(Key k) const { return keyHeld_[Index(k)]; }

    // --- feeding (backends, driver); events apply to the next frame
    void PointerDown(Vector2 screen);
    void PointerMove(Vector2 screen);
    void PointerUp(Vector2 screen);
    void KeyDown(Key k);
    void KeyUp(Key k);

    // The engine calls this at the start of a frame: queued events become this frame's state.
    void BeginFrame();

private:
    static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
    struct Event {
        enum Kind { Down, Move, Up, KDown, KUp } kind;
        Vector2 pos;
        Key key = Key::Escape;
    };
    std::vector<Event> queue_;
    bool down_ = false, up_ = false, held_ = false;
    Vector2 position_;
    Vector2 lastTouchPos_;
    std::vector<Touch> touches_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyDown_{}, keyUp_{}, keyHeld_{};
};

} // namespace mb

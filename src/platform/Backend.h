// What a backend supplies to the engine: the frame's length, input events, drawing, sound, the
// URL call and the house ad card. The headless backend does all of it without a window.
#pragma once

#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Math.h"

#include <filesystem>
#include <functional>
#include <string>

namespace mb {

class Engine;
struct AudioClip;
class AudioSource;

class Backend {
public:
    virtual ~Backend() = default;
    // Logical size of the screen the game lays out for (720 x 1280 portrait).
    virtual Vector2 ScreenSize() const { return {720, 1280}; }
    // Real seconds of the frame about to run (exactly 1/60 headless).
    virtual double NextFrameDelta() = 0;
    // Feeds window events into the input; false once the window was closed.
    virtual bool PumpEvents(Engine& engine, Input& input) = 0;
    virtual void Render(Engine& engine) = 0;
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
    // A looping or playing source changed (clip, play, stop, volume are read from it).
    virtual void UpdateSource(const AudioSource& source) = 0;
    virtual SoundDevice soundDevice() const { return SoundDevice::None; }
    virtual void OpenURL(const std::string& url) = 0;
    // Shows the full-screen house ad card; `closed` is called once it is dismissed.
    virtual void ShowHouseAd(std::function<void()> closed) = 0;
    virtual bool Screenshot(const std::filesystem::path& file, std::string& error) = 0;
};

} // namespace mb

// The SDL window backend itself. The game reaches it only as a Backend (CreateSdlBackend); tests,
// benchmarks and tools use the extra calls below.
#pragma once

#include "platform/Input.h"
#include "platform/sdl/CalmPacing.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/Renderer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/Viewport.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mb::sdl {

// The engine key an SDL key stands for (Escape and the phone's back key are both Escape).
std::optional<Key> KeyFromSdl(SDL_Keycode key);

class SdlWindowBackend final : public Backend {
public:
    static std::unique_ptr<SdlWindowBackend> Create(const SdlOptions& options, std::string& error);
    ~SdlWindowBackend() override;

    double NextFrameDelta() override;
    bool PumpEvents(Engine& engine, Input& input) override;
    void Render(Engine& engine) override;
    void PlayOneShot(const AudioClip& clip, float volume) override;
    void UpdateSource(const AudioSource& source) override;
    SoundDevice soundDevice() const override {
        return !audioStarted_     ? SoundDevice::Pending
               : audio_->active() ? SoundDevice::Open
                                  : SoundDevice::None;
    }
    void OpenURL(const std::string& url) override;
    void ShowHouseAd(std::function<void()> closed) override;
    bool Screenshot(const std::filesystem::path& file, std::string& error) override;

    // --- tests, benchmarks, tools
    SDL_Window* window() const { return window_; }
    // The X11 window's id (0 on other systems): what outside tools such as xdotool act on.
    std::uint64_t nativeWindowId() const;
    Renderer& renderer() { return *renderer_; }
    // The SDL render driver drawing the window ("software", "opengl", ...).
    std::string rendererName() const;
    const SdlAudio& audio() const { return *audio_; }
    SdlAudio& audio() { return *audio_; }
    // Opens the sound device, once; the first presented frame does it (the window shows sooner
    // than a sound server answers). Silent when there is none.
    void StartAudio();
    bool houseAdShowing() const { return cardUp_; }
    Viewport viewport() const;
    // Runs frames back to back instead of at 60 a second (benchmarks).
    void SetFramePacing(bool on) { pacing_ = on; }
    // The next frame is drawn whole, whatever changed.
    void RequestFullPaint() { forceFull_ = true; }
    // What the window shows now, at its own pixel size (0x00RRGGBB): the kept frame.
    bool ReadWindow(std::vector<std::uint32_t>& pixels, int& w, int& h) {
        return renderer_->ReadKept(pixels, w, h);
    }
    long framesPresented() const { return renderer_->stats().frames; }

private:
    SdlWindowBackend() = default;
    Viewport ViewportFor(int outputW, int outputH) const;
    bool SaveScreenshot(const std::filesystem::path& file, std::string& error);
    Vector2 LogicalFromWindow(float x, float y) const;
    void SetPaused(Engine& engine, bool paused);
    void OnWindowEvent(Engine& engine, const SDL_WindowEvent& e);
    void OnKey(const SDL_KeyboardEvent& e, Input& input);
    void PointerDown(Vector2 logical, Engine& engine, Input& input);
    void PointerMove(Vector2 logical, Input& input);
    void PointerUp(Vector2 logical, Input& input);
    AdOverlay Overlay(Engine& engine) const;
    void ToggleFullscreen();
    void ReportTiming(bool drawn);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    DrawListBuilder builder_;
    std::vector<DrawCmd> cmds_;
    Vector2 logical_{720, 1280};
    Engine* engine_ = nullptr; // the engine of the last frame (screenshots repaint it)

    // frame clock
    Uint64 lastFrame_ = 0;
    double tick_ = 0;
    double Seconds(Uint64 counter) const;
    // Sleeps `seconds`; true when an event came first and ended the wait.
    bool WaitForEvent(double seconds);
    // A calm window's frames come in groups (CalmPacing.h): after a wake-up the frames owed run
    // one after another, each with its share of the time that passed, and only the last is drawn.
    CalmPacing calm_;
    int owedFrames_ = 0;
    double owedDelta_ = 0;
    bool present_ = true;
#ifdef __EMSCRIPTEN__
    // The browser paces the frames (requestAnimationFrame); a sleep in a page only spins, and
    // the wait it adds drifts until a frame misses its turn.
    bool pacing_ = false;
#else
    bool pacing_ = true;
#endif

    // window state
    bool open_ = true;
    bool hidden_ = false;
    bool paused_ = false;
    bool forceFull_ = true;
    bool timing_ = false;
    bool timeFrames_ = false; // MOONBROOK_TIMING=frames: a stamp for every frame
    double buildMs_ = 0, drawMs_ = 0;
    bool firstPresented_ = false;
    bool renderedOnce_ = false;
    bool audioStarted_ = false;
    bool ttfStarted_ = false; // this window holds one of SDL_ttf's users
    long timedFrames_ = 0;
    float pixelRatio_ = 1; // drawable pixels per window coordinate

    // pointer: which press the game owns, and which the ad card or banner swallowed
    bool gamePress_ = false, cardPress_ = false, bannerPress_ = false;
    std::optional<SDL_FingerID> finger_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> swallowedKeys_{};

    // house ad
    bool cardUp_ = false;
    bool closeCard_ = false;
    std::function<void()> cardClosed_;
};

} // namespace mb::sdl

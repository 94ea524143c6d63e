// The SDL window backend itself. The game reaches it only as a Backend (CreateSdlBackend); tests,
// benchmarks and tools use the extra calls below.
#pragma once

#include "platform/Input.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/Painter.h"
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

    bool headless() const override { return false; }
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
    Painter& painter() { return *painter_; }
    const SdlAudio& audio() const { return *audio_; }
    SdlAudio& audio() { return *audio_; }
    // Opens the sound device, once; the first presented frame does it (the window shows sooner
    // than a sound server answers). Silent when there is none.
    void StartAudio();
    bool houseAdShowing() const { return cardUp_; }
    Viewport viewport() const;
    // Runs frames back to back instead of at 60 a second (benchmarks).
    void SetFramePacing(bool on) {
        pacing_ = on;
        calmDrawing_ = on;
    }
    // Whether a calm picture is drawn every second frame (on with frame pacing).
    void SetCalmDrawing(bool on) { calmDrawing_ = on; }
    long calmFramesSkipped() const { return calmSkipped_; }
    // The next frame is painted whole, whatever changed.
    void RequestFullPaint() { forceFull_ = true; }
    // What the window shows now, at its own pixel size (0x00RRGGBB).
    bool ReadWindow(std::vector<std::uint32_t>& pixels, int& w, int& h);
    long framesPresented() const { return presented_; }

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
    void Present(SDL_Surface* surface, const std::vector<PixelRect>& rects);
    void ReportTiming();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Painter> painter_;
    // The picture the window shows is kept between frames so only changes are painted: in the
    // window's surface itself, or in back_ when the surface's layout isn't ours.
    std::vector<std::uint32_t> back_;
    bool direct_ = true;
    const std::uint32_t* lastTarget_ = nullptr;
    int backW_ = 0, backH_ = 0;
    std::vector<PixelRect> painted_;
    std::vector<SDL_Rect> updates_;
    long presented_ = 0;
    std::unique_ptr<SdlAudio> audio_;
    DrawListBuilder builder_;
    std::vector<DrawCmd> cmds_;
    Vector2 logical_{720, 1280};
    Engine* engine_ = nullptr; // the engine of the last frame (screenshots repaint it)

    // frame clock
    Uint64 lastFrame_ = 0;
    double tick_ = 0;
    bool pacing_ = true;

    // window state
    bool open_ = true;
    bool hidden_ = false;
    bool paused_ = false;
    bool forceFull_ = true;
    // Drawing at half rate while the picture is calm (see Render).
    static constexpr int kCalmFramesBeforeHalfRate = 30; // half a second of calm
    static constexpr long kCalmAreaShare = 50; // a frame painting at most 1/50 of the window is calm
    bool calmDrawing_ = true;
    bool touched_ = false; // input came since the last frame
    int calmFrames_ = 0;
    unsigned calmTick_ = 0;
    long calmSkipped_ = 0; // frames left undrawn for it
    bool timing_ = false;
    bool timeFrames_ = false; // MOONBROOK_TIMING=frames: a stamp for every frame
    long framePixels_ = 0;    // painted by the last frame (for its stamp)
    double buildMs_ = 0, paintMs_ = 0, presentMs_ = 0;
    bool firstPresented_ = false;
    bool renderedOnce_ = false;
    bool audioStarted_ = false;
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

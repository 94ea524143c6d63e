#include "platform/sdl/SdlWindowBackend.h"

#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/sdl/PictureStore.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/stat.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

namespace mb {

std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options, std::string& error) {
    return sdl::SdlWindowBackend::Create(options, error);
}

namespace sdl {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kMaxDelta = 0.1;

double Ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

#if defined(__linux__)
// An environment variable set while SDL starts its video, when the user has not set it, and
// taken away again after (so nothing this process starts later inherits it). Only used before
// any other thread of ours runs.
class StartupEnv {
public:
    StartupEnv(const char* name, const char* value) : name_(name) {
        const char* was = std::getenv(name);
        if (was && *was) return;
        set_ = setenv(name, value, 1) == 0;
    }
    ~StartupEnv() {
        if (set_) unsetenv(name_);
    }
    StartupEnv(const StartupEnv&) = delete;
    StartupEnv& operator=(const StartupEnv&) = delete;

private:
    const char* name_;
    bool set_ = false;
};

// Whether a D-Bus session bus is there: named in the environment, or the user's own socket.
bool HaveSessionBus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0 &&
           S_ISSOCK(st.st_mode);
}
#endif

// One line for tools/screens/run.sh: the wall clock (to compare with the process's start) and
// the CPU the main thread and the whole process have used so far, which a busy machine
// disturbs far less.
void Stamp(const char* what, const char* more = "") {
    std::fprintf(stderr, "moonbrook-timing: %s %.1f cpu %.2f %.2f%s\n", what, Ms(CLOCK_REALTIME),
                 Ms(CLOCK_THREAD_CPUTIME_ID), Ms(CLOCK_PROCESS_CPUTIME_ID), more);
}
} // namespace

std::optional<Key> KeyFromSdl(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_w:
        return Key::W;
    case SDLK_l:
        return Key::L;
    case SDLK_u:
        return Key::U;
    case SDLK_KP_2:
        return Key::Keypad2;
    case SDLK_KP_3:
        return Key::Keypad3;
    case SDLK_F11:
        return Key::F11;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    default:
        return std::nullopt;
    }
}

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::Create(const SdlOptions& options, std::string& error) {
    const char* timingMode = SDL_getenv("MOONBROOK_TIMING");
    const bool timing = timingMode != nullptr;
    auto stamp = [&](const char* what) {
        if (timing) Stamp(what);
    };
    stamp("backend-start");
#if defined(__GLIBC__)
    // Pictures and sounds are large buffers made and dropped as screens change. glibc raises its
    // mmap threshold after the first such buffer is freed, and from then on keeps them in arenas
    // that never shrink; a fixed threshold hands every one back to the system when it goes.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // We paint into the window's own surface; don't let SDL put a hidden GL renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
#if defined(__linux__)
    // With no Wayland display named, probing for one only prints libwayland's complaints.
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!SDL_getenv("SDL_VIDEODRIVER") && !(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
    // One line saying why, with SDL's own words last.
    auto noDisplay = [&](const std::string& why) {
        const char* display = SDL_getenv("DISPLAY");
        error =
            "no display: " + (display && *display ? "cannot open a window on DISPLAY=" + std::string(display)
                                                  : std::string("DISPLAY is not set"));
        if (!why.empty()) error += " (" + why + ")";
    };
    {
#if defined(__linux__)
        // With no session bus, libdbus would fork dbus-launch to start one, only for SDL's
        // screensaver and input-method calls; an address it can't use fails at once instead.
        std::optional<StartupEnv> noBus;
        if (!HaveSessionBus()) noBus.emplace("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        // Xlib's input method parses the locale's whole compose table (thousands of lines, a
        // good part of SDL's start-up); the game takes no typed text, so it gets an empty one.
        StartupEnv noCompose("XCOMPOSEFILE", "/dev/null");
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            noDisplay(SDL_GetError());
            return nullptr;
        }
    }
    stamp("video-ready");
    // When no X or Wayland display answers, SDL may fall back to an invisible offscreen window.
    // That is a display only when asked for by name (tests, benchmarks).
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        noDisplay("");
        return nullptr;
    }
    std::unique_ptr<SdlWindowBackend> b(new SdlWindowBackend());
    b->timing_ = timing;
    b->timeFrames_ = timing && std::string_view(timingMode) == "frames";

    int w = options.width > 0 ? options.width : 720;
    int h = options.height > 0 ? options.height : 1280;
    SDL_Rect usable{};
    // (An offscreen window has no screen to fit: it keeps its size.)
    bool offscreen = driver == "offscreen" || driver == "dummy";
    if (!offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (w > usable.w || h > usable.h)) {
        // Too tall for this display: shrink, keeping the portrait shape.
        float s = std::min(static_cast<float>(usable.w) / w, static_cast<float>(usable.h) / h);
        w = std::max(1, static_cast<int>(w * s));
        h = std::max(1, static_cast<int>(h * s));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    b->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!b->window_) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(b->window_, 180, 320);
    stamp("window-shown");

    // We paint in software into the window's own surface (shared memory on X11): without a GPU
    // the GL path is a CPU rasteriser that costs more memory and time than painting only what
    // changed.
    SDL_Surface* surface = SDL_GetWindowSurface(b->window_);
    if (!surface) {
        error = std::string("no display: the window can't be drawn to: ") + SDL_GetError();
        return nullptr;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(b->window_);

    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("no font engine: ") + TTF_GetError();
        return nullptr;
    }
    b->painter_ = std::make_unique<Painter>(
        options.assetFolder, options.pictureCache ? *options.pictureCache : PictureStore::DefaultFolder());
    // Labels are fitted into their boxes in the font they are drawn with.
    b->builder_.SetMeasure([painter = b->painter_.get()](std::string_view line, int px) {
        return painter->texts().Measure(line, px);
    });
    b->audio_ = std::make_unique<SdlAudio>();
    b->open_ = true;
    stamp("backend-ready");
    return b;
}

void SdlWindowBackend::StartAudio() {
    if (std::exchange(audioStarted_, true)) return;
    std::string error;
    if (!audio_->Open(error) && timing_)
        std::fprintf(stderr, "moonbrook: no sound device (%s): running silent\n", error.c_str());
    if (timing_) Stamp("audio-ready");
}

SdlWindowBackend::~SdlWindowBackend() {
    audio_.reset();
    painter_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (TTF_WasInit()) TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

double SdlWindowBackend::NextFrameDelta() {
    Uint64 now = SDL_GetPerformanceCounter();
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    if (lastFrame_ == 0) {
        lastFrame_ = now;
        return kFrameSeconds;
    }
    double elapsed = static_cast<double>(now - lastFrame_) / freq;
    if (pacing_ && elapsed < kFrameSeconds) {
        // A frame cap at 60 a second: a still board sleeps instead of spinning (to the
        // microsecond; whole milliseconds would run the loop at 62 Hz).
        std::this_thread::sleep_for(
            std::chrono::microseconds(static_cast<long>((kFrameSeconds - elapsed) * 1e6)));
        now = SDL_GetPerformanceCounter();
        elapsed = static_cast<double>(now - lastFrame_) / freq;
    }
    lastFrame_ = now;
    return std::min(elapsed, kMaxDelta);
}

Viewport SdlWindowBackend::ViewportFor(int outputW, int outputH) const {
    return Viewport::Fit(outputW, outputH, logical_);
}

Viewport SdlWindowBackend::viewport() const {
    // The window surface is what we paint, so its size is the output size.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    int w = surface ? surface->w : 0, h = surface ? surface->h : 0;
    return ViewportFor(w, h);
}

Vector2 SdlWindowBackend::LogicalFromWindow(float x, float y) const {
    return viewport().ToLogical({x * pixelRatio_, y * pixelRatio_});
}

void SdlWindowBackend::SetPaused(Engine& engine, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    engine.SetApplicationPaused(paused);
}

void SdlWindowBackend::OnWindowEvent(Engine& engine, const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
        open_ = false;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_EXPOSED:
        forceFull_ = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        hidden_ = true;
        SetPaused(engine, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        hidden_ = false;
        forceFull_ = true;
        SetPaused(engine, false);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        SetPaused(engine, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SetPaused(engine, false);
        break;
    default:
        break;
    }
}

void SdlWindowBackend::ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    forceFull_ = true;
}

void SdlWindowBackend::OnKey(const SDL_KeyboardEvent& e, Input& input) {
    touched_ = true;
    if (e.repeat) return;
    auto key = KeyFromSdl(e.keysym.sym);
    if (!key) return;
    auto& swallowed = swallowedKeys_[static_cast<std::size_t>(*key)];
    if (e.type == SDL_KEYDOWN) {
        if (*key == Key::F11) ToggleFullscreen();
        if (cardUp_ && *key == Key::Escape) {
            // Back closes the ad card, as on a phone; the game never sees that press.
            closeCard_ = true;
            swallowed = true;
            return;
        }
        input.KeyDown(*key);
    } else {
        if (std::exchange(swallowed, false)) return;
        input.KeyUp(*key);
    }
}

void SdlWindowBackend::PointerDown(Vector2 p, Engine& engine, Input& input) {
    touched_ = true;
    if (cardUp_) {
        cardPress_ = true;
        return;
    }
    if (engine.ads().visibleBanner() && p.y >= kReferenceHeight - kBannerHeight && p.y <= kReferenceHeight &&
        p.x >= 0 && p.x <= kReferenceWidth) {
        bannerPress_ = true; // the banner is the ad's, not the game's
        return;
    }
    gamePress_ = true;
    input.PointerDown(p);
}

void SdlWindowBackend::PointerMove(Vector2 p, Input& input) {
    touched_ = true;
    if (gamePress_ || (!cardUp_ && !cardPress_ && !bannerPress_)) input.PointerMove(p);
}

void SdlWindowBackend::PointerUp(Vector2 p, Input& input) {
    touched_ = true;
    if (gamePress_) {
        // A press that began before the card came up still ends in the game.
        gamePress_ = false;
        input.PointerUp(p);
    } else if (cardPress_) {
        cardPress_ = false;
        if (cardUp_) closeCard_ = true;
    } else {
        bannerPress_ = false;
    }
}

bool SdlWindowBackend::PumpEvents(Engine& engine, Input& input) {
    engine_ = &engine;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    Viewport vp = viewport();
    pixelRatio_ = ww > 0 ? static_cast<float>(vp.outputW) / static_cast<float>(ww) : 1.0f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            open_ = false;
            break;
        case SDL_WINDOWEVENT:
            OnWindowEvent(engine, e.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(engine, true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(engine, false);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            OnKey(e.key, input);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; their mouse echoes are ignored.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                PointerDown(LogicalFromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                            engine, input);
            else
                PointerUp(LogicalFromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                          input);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            PointerMove(LogicalFromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                        input);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The first finger down is the pointer until it lifts; other fingers are ignored.
            Vector2 p =
                LogicalFromWindow(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            if (e.type == SDL_FINGERDOWN) {
                if (finger_) break;
                finger_ = e.tfinger.fingerId;
                PointerDown(p, engine, input);
            } else if (finger_ && *finger_ == e.tfinger.fingerId) {
                if (e.type == SDL_FINGERMOTION) {
                    PointerMove(p, input);
                } else {
                    finger_.reset();
                    PointerUp(p, input);
                }
            }
            break;
        }
        default:
            break;
        }
    }
    if (std::exchange(closeCard_, false) && cardUp_) {
        cardUp_ = false;
        auto closed = std::move(cardClosed_);
        cardClosed_ = nullptr;
        if (closed) engine.Guard("house ad", closed);
    }
    return open_;
}

AdOverlay SdlWindowBackend::Overlay(Engine& engine) const {
    return {engine.ads().visibleBanner() != nullptr, cardUp_};
}

void SdlWindowBackend::Render(Engine& engine) {
    if (timing_ && !std::exchange(renderedOnce_, true)) Stamp("first-render");
    engine_ = &engine;
    audio_->Tick(engine);
    if (hidden_) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    Viewport vp = ViewportFor(surface->w, surface->h);
    // Paint straight into the window's surface when it has our layout (it keeps its picture
    // between frames); else into our own buffer, converted as it is presented.
    Uint32 format = surface->format->format;
    direct_ =
        (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) && !SDL_MUSTLOCK(surface);
    std::uint32_t* target = nullptr;
    int stride = 0;
    if (direct_) {
        target = static_cast<std::uint32_t*>(surface->pixels);
        stride = surface->pitch / 4;
        back_.clear();
    } else {
        if (back_.size() != static_cast<std::size_t>(surface->w) * surface->h)
            back_.assign(static_cast<std::size_t>(surface->w) * surface->h, 0xff000000u);
        target = back_.data();
        stride = surface->w;
    }
    if (target != lastTarget_ || surface->w != backW_ || surface->h != backH_)
        forceFull_ = true; // a new surface
    // A calm picture (a still board: only the slow idle pulse creeping over a pixel now and then)
    // is drawn every second frame; input, a larger change or a full paint restores every frame at
    // once, so motion is drawn at the full rate and a tap's answer is never late. Unpaced runs
    // (tests, benchmarks) draw every frame they are given.
    if (std::exchange(touched_, false) || forceFull_) calmFrames_ = 0;
    if (calmDrawing_ && calmFrames_ >= kCalmFramesBeforeHalfRate && (++calmTick_ & 1)) {
        ++calmSkipped_;
        if (timing_) ReportTiming();
        return;
    }
    lastTarget_ = target;
    backW_ = surface->w;
    backH_ = surface->h;
    double t0 = timeFrames_ ? Ms(CLOCK_THREAD_CPUTIME_ID) : 0;
    builder_.Build(engine, vp, Overlay(engine), cmds_);
    double t1 = timeFrames_ ? Ms(CLOCK_THREAD_CPUTIME_ID) : 0;
    Camera* camera = engine.mainCamera();
    Color background = camera ? camera->background : Color::Black();
    bool painted = painter_->Paint(cmds_, vp, background, forceFull_, engine.log(), target, stride, painted_);
    forceFull_ = false;
    double t2 = timeFrames_ ? Ms(CLOCK_THREAD_CPUTIME_ID) : 0;
    if (painted) Present(surface, painted_);
    if (timeFrames_) {
        buildMs_ = t1 - t0;
        paintMs_ = t2 - t1;
        presentMs_ = Ms(CLOCK_THREAD_CPUTIME_ID) - t2;
    }
    long area = 0;
    if (painted)
        for (const PixelRect& r : painted_)
            area += static_cast<long>(r.w) * r.h;
    framePixels_ = area;
    if (area * kCalmAreaShare <= static_cast<long>(surface->w) * surface->h)
        ++calmFrames_;
    else
        calmFrames_ = 0;
    if (timing_) ReportTiming();
    if (presented_ > 0) StartAudio();
}

void SdlWindowBackend::ReportTiming() {
    if (presented_ > 0 && !firstPresented_) {
        firstPresented_ = true;
        Stamp("first-frame");
    }
    if (timeFrames_) {
        // What this frame painted, and the main thread's CPU in building, painting and
        // presenting it.
        char more[96];
        std::snprintf(more, sizeof more, " px %ld build %.3f paint %.3f present %.3f", framePixels_, buildMs_,
                      paintMs_, presentMs_);
        Stamp("frame", more);
        framePixels_ = 0;
        buildMs_ = paintMs_ = presentMs_ = 0;
    }
    if (++timedFrames_ % 300 == 0)
        std::fprintf(
            stderr,
            "moonbrook-timing: caches sprites=%zu kB (%zu pictures) texts=%zu kB sound-copies=%zu kB "
            "(%zu sounds) frames painted=%ld (whole: %ld, %lld pixels) unchanged=%ld (resolved as before: "
            "%ld) "
            "calm, not drawn=%ld\n",
            painter_->sprites().bytes() / 1024, painter_->sprites().count(), painter_->texts().bytes() / 1024,
            audio_->convertedBytes() / 1024, audio_->chunkCount(), painter_->stats().frames,
            painter_->stats().fullFrames, painter_->stats().pixels, painter_->stats().skipped,
            painter_->stats().memoFrames, calmSkipped_);
}

void SdlWindowBackend::Present(SDL_Surface* surface, const std::vector<PixelRect>& rects) {
    updates_.clear();
    for (const PixelRect& r : rects) {
        PixelRect c = r.Intersect({0, 0, backW_, backH_});
        if (c.empty()) continue;
        if (!direct_) {
            const std::uint32_t* from = back_.data() + static_cast<std::size_t>(c.y) * backW_ + c.x;
            auto* to = static_cast<Uint8*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(c.y) * surface->pitch +
                       c.x * surface->format->BytesPerPixel;
            bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
            SDL_ConvertPixels(c.w, c.h, SDL_PIXELFORMAT_RGB888, from, backW_ * 4, surface->format->format, to,
                              surface->pitch);
            if (locked) SDL_UnlockSurface(surface);
        }
        updates_.push_back({c.x, c.y, c.w, c.h});
    }
    if (updates_.size() > 16) {
        // Scattered changes (a burst of particles): one update of their bounds costs the server
        // less than a request for each.
        PixelRect all;
        for (const SDL_Rect& r : updates_)
            all = all.Union({r.x, r.y, r.w, r.h});
        updates_.assign(1, SDL_Rect{all.x, all.y, all.w, all.h});
    }
    if (!updates_.empty())
        SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size()));
    ++presented_;
}

void SdlWindowBackend::PlayOneShot(const AudioClip& clip, float volume) {
    audio_->PlayOneShot(clip, volume);
}

void SdlWindowBackend::UpdateSource(const AudioSource& source) {
    audio_->UpdateSource(source);
}

void SdlWindowBackend::OpenURL(const std::string& url) {
    // Only web addresses go to the desktop's opener: never a file, a program or a custom scheme.
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    bool clean = std::none_of(url.begin(), url.end(),
                              [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
    if (!web || !clean) {
        if (engine_)
            engine_->log().Write("Not opening '" + url + "': only http and https addresses are opened");
        return;
    }
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_OpenURL(url.c_str()) != 0 && engine_)
        engine_->log().Write("Couldn't open " + url + ": " + SDL_GetError());
#else
    if (engine_) engine_->log().Write("Couldn't open " + url + ": this SDL can't open addresses");
#endif
}

void SdlWindowBackend::ShowHouseAd(std::function<void()> closed) {
    if (cardUp_ && cardClosed_) {
        // A second card while one is up: one tap closes both, in order.
        cardClosed_ = [first = std::move(cardClosed_), second = std::move(closed)] {
            first();
            if (second) second();
        };
    } else {
        cardClosed_ = std::move(closed);
    }
    cardUp_ = true;
    closeCard_ = false;
}

bool SdlWindowBackend::Screenshot(const std::filesystem::path& file, std::string& error) {
    // Timed runs (tools/screens/run.sh) measure between screenshots, leaving out their own cost.
    if (timing_) Stamp("screenshot-start");
    bool ok = SaveScreenshot(file, error);
    if (timing_) Stamp("screenshot-done");
    return ok;
}

bool SdlWindowBackend::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    if (!engine_) {
        error = "no frame has been drawn yet";
        return false;
    }
    int w = static_cast<int>(logical_.x), h = static_cast<int>(logical_.y);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, 0xff000000u);
    Viewport vp = ViewportFor(w, h);
    builder_.Build(*engine_, vp, Overlay(*engine_), cmds_);
    Camera* camera = engine_->mainCamera();
    painter_->PaintAll(cmds_, vp, camera ? camera->background : Color::Black(), engine_->log(), pixels.data(),
                       w);
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* rgb = frame ? SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    bool ok = rgb != nullptr;
    if (!ok) error = std::string("screenshot: ") + SDL_GetError();
    if (ok && IMG_SavePNG(rgb, file.string().c_str()) != 0) {
        error = "cannot write " + file.string() + ": " + IMG_GetError();
        ok = false;
    }
    if (rgb) SDL_FreeSurface(rgb);
    if (frame) SDL_FreeSurface(frame);
    return ok;
}

bool SdlWindowBackend::ReadWindow(std::vector<std::uint32_t>& pixels, int& w, int& h) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    w = surface->w;
    h = surface->h;
    pixels.assign(static_cast<std::size_t>(w) * h, 0);
    bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
    int rc = SDL_ConvertPixels(w, h, surface->format->format, surface->pixels, surface->pitch,
                               SDL_PIXELFORMAT_RGB888, pixels.data(), w * 4);
    if (locked) SDL_UnlockSurface(surface);
    for (auto& p : pixels)
        p &= 0x00ffffffu;
    return rc == 0;
}

} // namespace sdl
} // namespace mb

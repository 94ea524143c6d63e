#include "platform/sdl/SdlWindowBackend.h"

#include "platform/Engine.h"
#include "platform/Render.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#if defined(__linux__)
#include <sys/stat.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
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

// Whether this machine has a GPU the display can draw with. Without one, the only OpenGL is a
// rasteriser on the CPU (llvmpipe: about 20 ms of CPU a full 720 x 1280 frame, spread over its
// threads, and 95 MB), where SDL's software renderer takes about 5.5 ms and 16 MB.
bool HaveGpuDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        std::string name = e.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

// Whether an OpenGL renderer runs on a software rasteriser after all (a GPU device, but a display
// server without its acceleration, such as Xvfb).
bool OnSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::string_view(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    std::string_view gl(reinterpret_cast<const char*>(name));
    for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl.find(soft) != std::string_view::npos) return true;
    return false;
}

// Pictures are large blocks made and freed in batches (a background is 3.6 MB, made in bands on
// several threads). glibc raises its mmap threshold to the largest block freed, after which such
// blocks come from the heaps and their memory stays with the process once freed, in the heap of
// each thread that made one: the map's backgrounds kept some 13 MB after they had gone. A fixed
// threshold keeps them mapped apart, given back as they are freed.
void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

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
    KeepLargeBlocksApart();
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
    // The render driver: the one asked for (SDL_HINT_RENDER_DRIVER), else the GPU's, else SDL's
    // software renderer drawing straight into the window's own surface.
    const char* askedDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool driverAsked = askedDriver && *askedDriver;
    bool software = driverAsked ? std::string_view(askedDriver) == "software" : !HaveGpuDevice();
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#if defined(__linux__) && !defined(__ANDROID__)
    // Made for OpenGL from the start, or SDL makes the window again for it.
    if (!software && !driverAsked) flags |= SDL_WINDOW_OPENGL;
#endif
    b->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!b->window_) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(b->window_, 180, 320);
    stamp("window-shown");

    Uint32 rendererFlags = software ? SDL_RENDERER_SOFTWARE : driverAsked ? 0 : SDL_RENDERER_ACCELERATED;
    if (!software && options.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    b->sdlRenderer_ = SDL_CreateRenderer(b->window_, -1, rendererFlags);
    if (!driverAsked && !software && (!b->sdlRenderer_ || OnSoftwareGl(b->sdlRenderer_))) {
        if (b->sdlRenderer_) SDL_DestroyRenderer(b->sdlRenderer_);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        b->sdlRenderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!b->sdlRenderer_) {
        error = std::string("no display: the window can't be drawn to: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawColor(b->sdlRenderer_, 0, 0, 0, 255);
    SDL_RenderClear(b->sdlRenderer_);
    SDL_RenderPresent(b->sdlRenderer_);

    // SDL_ttf counts its users: fonts opened elsewhere stay valid after this window goes.
    if (TTF_Init() != 0) {
        error = std::string("no font engine: ") + TTF_GetError();
        return nullptr;
    }
    b->ttfStarted_ = true;
    b->renderer_ = std::make_unique<Renderer>(b->sdlRenderer_, options.assetFolder);
    // Labels are fitted into their boxes in the font they are drawn with.
    b->builder_.SetMeasure([renderer = b->renderer_.get()](std::string_view line, int px) {
        return renderer->texts().Measure(line, px);
    });
    b->audio_ = std::make_unique<SdlAudio>();
    b->open_ = true;
    if (timing) Stamp("backend-ready", (" renderer " + b->rendererName()).c_str());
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
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (ttfStarted_) TTF_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

double SdlWindowBackend::Seconds(Uint64 counter) const {
    return static_cast<double>(counter) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SdlWindowBackend::WaitForEvent(double seconds) {
    // SDL waits whole milliseconds: the nearest is near enough here (each frame is given the
    // time that really passed), and a second sleep for the rest would cost a second wake-up.
    int ms = static_cast<int>(std::lround(seconds * 1e3));
    return ms > 0 && SDL_WaitEventTimeout(nullptr, ms) == 1;
}

double SdlWindowBackend::NextFrameDelta() {
    Uint64 now = SDL_GetPerformanceCounter();
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    if (lastFrame_ == 0) {
        lastFrame_ = now;
        return kFrameSeconds;
    }
    if (owedFrames_ > 0) {
        // The next frame of a calm group, at once; the group's last is drawn.
        present_ = --owedFrames_ == 0;
        return owedDelta_;
    }
    double elapsed = static_cast<double>(now - lastFrame_) / freq;
    if (pacing_ && !paused_ && !hidden_ && calm_.Calm(Seconds(now))) {
        const int group = CalmPacing::kGroup;
        const double span = group * kFrameSeconds;
        bool woken = elapsed < span && WaitForEvent(span - elapsed);
        now = SDL_GetPerformanceCounter();
        elapsed = static_cast<double>(now - lastFrame_) / freq;
        lastFrame_ = now;
        // Woken by an event, or early: one frame, drawn.
        int frames = woken ? 1 : std::clamp(static_cast<int>(elapsed / kFrameSeconds + 0.5), 1, group);
        if (frames == 1) return std::min(elapsed, kMaxDelta);
        // The time that passed in as many frames, only the last drawn.
        owedDelta_ = std::min(elapsed / frames, kMaxDelta);
        owedFrames_ = frames - 1;
        present_ = false;
        return owedDelta_;
    }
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
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    return ViewportFor(w, h);
}

std::string SdlWindowBackend::rendererName() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(sdlRenderer_, &info) == 0 && info.name ? info.name : "";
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
        renderer_->Invalidate();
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
    if (gamePress_ || (!cardUp_ && !cardPress_ && !bannerPress_)) input.PointerMove(p);
}

void SdlWindowBackend::PointerUp(Vector2 p, Input& input) {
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
    // The first frames of a calm group follow a wait that no event ended; the last, straight
    // after them, reads what came since.
    if (!present_ && owedFrames_ > 0) return open_;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    Viewport vp = viewport();
    pixelRatio_ = ww > 0 ? static_cast<float>(vp.outputW) / static_cast<float>(ww) : 1.0f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        calm_.Event(Seconds(SDL_GetPerformanceCounter()));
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
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            renderer_->Invalidate(); // the kept frame is gone with them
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
    if (hidden_ || !std::exchange(present_, true)) return;
    Viewport vp = viewport();
    double t0 = timeFrames_ ? Ms(CLOCK_THREAD_CPUTIME_ID) : 0;
    builder_.Build(engine, vp, Overlay(engine), cmds_);
    renderer_->Preload(builder_.preloadPictures(), builder_.preloadTexts());
    double t1 = timeFrames_ ? Ms(CLOCK_THREAD_CPUTIME_ID) : 0;
    Camera* camera = engine.mainCamera();
    Color background = camera ? camera->background : Color::Black();
    bool drawn = renderer_->Draw(cmds_, vp, background, std::exchange(forceFull_, false), engine.log());
    calm_.Presented(cmds_, drawn ? renderer_->stats().lastArea : PixelRect{}, vp.outputW, vp.outputH,
                    Seconds(SDL_GetPerformanceCounter()));
    if (timeFrames_) {
        buildMs_ = t1 - t0;
        drawMs_ = Ms(CLOCK_THREAD_CPUTIME_ID) - t1;
    }
    if (timing_) ReportTiming(drawn);
    if (framesPresented() > 0) StartAudio();
}

void SdlWindowBackend::ReportTiming(bool drawn) {
    if (framesPresented() > 0 && !firstPresented_) {
        firstPresented_ = true;
        Stamp("first-frame");
    }
    const RenderStats& s = renderer_->stats();
    if (timeFrames_) {
        // What this frame redrew, and the main thread's CPU in building the draw list and in
        // drawing and presenting it.
        char more[96];
        long area = drawn ? static_cast<long>(s.lastArea.w) * s.lastArea.h : 0;
        std::snprintf(more, sizeof more, " px %ld build %.3f draw %.3f", area, buildMs_, drawMs_);
        Stamp("frame", more);
        buildMs_ = drawMs_ = 0;
    }
    if (++timedFrames_ % 300 == 0)
        std::fprintf(stderr,
                     "moonbrook-timing: caches sprites=%zu kB (%zu textures, %d rasterised) texts=%zu kB "
                     "sound-copies=%zu kB (%zu sounds) frames drawn=%ld (whole: %ld, %lld pixels) "
                     "unchanged=%ld\n",
                     renderer_->sprites().bytes() / 1024, renderer_->sprites().count(),
                     renderer_->sprites().rasterised(), renderer_->texts().bytes() / 1024,
                     audio_->convertedBytes() / 1024, audio_->chunkCount(), s.frames, s.fullFrames, s.pixels,
                     s.skipped);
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
    // The frame drawn whole at the logical size, apart from the window's.
    int w = static_cast<int>(logical_.x), h = static_cast<int>(logical_.y);
    SDL_Texture* target =
        SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    SDL_Surface* rgb = target ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24) : nullptr;
    bool ok = rgb && SDL_SetRenderTarget(sdlRenderer_, target) == 0;
    if (ok) {
        Viewport vp = ViewportFor(w, h);
        builder_.Build(*engine_, vp, Overlay(*engine_), cmds_);
        Camera* camera = engine_->mainCamera();
        renderer_->DrawWhole(cmds_, vp, camera ? camera->background : Color::Black(), engine_->log());
        ok = SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb->pixels, rgb->pitch) == 0;
        SDL_SetRenderTarget(sdlRenderer_, nullptr);
    }
    if (!ok) error = std::string("screenshot: ") + SDL_GetError();
    if (ok && IMG_SavePNG(rgb, file.string().c_str()) != 0) {
        error = "cannot write " + file.string() + ": " + IMG_GetError();
        ok = false;
    }
    if (rgb) SDL_FreeSurface(rgb);
    if (target) SDL_DestroyTexture(target);
    return ok;
}

} // namespace sdl
} // namespace mb

// The backend of every test and of the simulator: no window, no audio device, no font. Frames are
// exactly 1/60 s; sounds, opened URLs and house ads are recorded. The public fields below let a
// test give it another screen, a sound device, or a house card a player has to close; their
// defaults are the simulator's.
#pragma once

#include "platform/Backend.h"

#include <string>
#include <utility>
#include <vector>

namespace mb {

class HeadlessBackend final : public Backend {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    Vector2 ScreenSize() const override { return screen; }
    SoundDevice soundDevice() const override { return device; }
    double NextFrameDelta() override { return kFrame; }
    bool PumpEvents(Engine&, Input&) override { return true; }
    void Render(Engine&) override { ++framesRendered; }
    void PlayOneShot(const AudioClip&, float) override {}
    void UpdateSource(const AudioSource&) override {}
    void OpenURL(const std::string& url) override { urls.push_back(url); }
    // The house card is dismissed at once, as if tapped in the same frame, unless it is held.
    void ShowHouseAd(std::function<void()> closed) override {
        ++houseAdsShown;
        if (holdHouseAd)
            heldHouseAd = std::move(closed);
        else if (closed)
            closed();
    }
    // A held house card is tapped closed.
    void CloseHouseAd() {
        if (auto closed = std::exchange(heldHouseAd, nullptr)) closed();
    }
    bool Screenshot(const std::filesystem::path&, std::string& error) override {
        error = "screenshots need a window (run without --headless)";
        return false;
    }

    Vector2 screen{720, 1280};
    SoundDevice device = SoundDevice::None;
    bool holdHouseAd = false;
    std::function<void()> heldHouseAd;

    long framesRendered = 0;
    int houseAdsShown = 0;
    std::vector<std::string> urls;
};

} // namespace mb

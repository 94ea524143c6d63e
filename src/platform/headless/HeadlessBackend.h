// The backend of every test and of the simulator: no window, no audio device, no font. Frames are
// exactly 1/60 s; sounds, opened URLs and house ads are recorded.
#pragma once

#include "platform/Backend.h"

#include <string>
#include <vector>

namespace mb {

class HeadlessBackend final : public Backend {
public:
    static constexpr double kFrame = 1.0 / 60.0;
    bool headless() const override { return true; }
    double NextFrameDelta() override { return kFrame; }
    bool PumpEvents(Engine&, Input&) override { return true; }
    void Render(Engine&) override { ++framesRendered; }
    void PlayOneShot(const AudioClip&, float) override {}
    void UpdateSource(const AudioSource&) override {}
    void OpenURL(const std::string& url) override { urls.push_back(url); }
    // The house card is dismissed at once, as if tapped in the same frame.
    void ShowHouseAd(std::function<void()> closed) override {
        ++houseAdsShown;
        if (closed) closed();
    }
    bool Screenshot(const std::filesystem::path&, std::string& error) override {
        error = "screenshots need a window (run without --headless)";
        return false;
    }

    long framesRendered = 0;
    int houseAdsShown = 0;
    std::vector<std::string> urls;
};

} // namespace mb

// The ads layer the game talks to. The phone ad network is not on this machine, so this is our
// local implementation: an ad "loads" after a short delay of real time, and showing an
// interstitial puts up a full-screen house card through the backend, which reports it closed
// (instantly in headless runs, on a tap in the window). Identifiers are settings, never secrets.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mb {

class Engine;
class AdsSdk;

class BannerView {
public:
    std::string unitId;
    std::function<void()> OnAdLoaded;
    void LoadAd();
    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }
    void Destroy() {
        destroyed_ = true;
        visible_ = false;
    }
    bool loaded() const { return loaded_; }
    bool visible() const { return visible_ && loaded_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }

private:
    friend class AdsSdk;
    AdsSdk* sdk_ = nullptr;
    bool loading_ = false, loaded_ = false, visible_ = false, destroyed_ = false;
    double readyAt_ = 0;
};

class InterstitialAd {
public:
    std::string unitId;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdLoaded;
    void LoadAd();
    bool IsLoaded() const { return loaded_ && !destroyed_; }
    void Show();
    void Destroy() { destroyed_ = true; }
    bool showing() const { return showing_; }

private:
    friend class AdsSdk;
    AdsSdk* sdk_ = nullptr;
    bool loading_ = false, loaded_ = false, showing_ = false, destroyed_ = false;
    double readyAt_ = 0;
};

class AdsSdk {
public:
    explicit AdsSdk(Engine& e) : engine_(e) {}
    void Initialize(const std::string& appId);
    bool initialized() const { return !appId_.empty(); }
    const std::string& appId() const { return appId_; }
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId);
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId);
    double loadDelay = 0.5; // seconds of unscaled time
    int interstitialsShown() const { return shown_; }
    // Called once a frame by the engine: finishes loads whose delay has passed.
    void Tick();
    // The banner on screen, if any (backends draw it).
    std::shared_ptr<BannerView> visibleBanner() const;
    double Now() const;

private:
    friend class InterstitialAd;
    friend class BannerView;
    void Shown(InterstitialAd& ad);
    Engine& engine_;
    std::string appId_;
    int shown_ = 0;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::vector<std::weak_ptr<InterstitialAd>> interstitials_;
};

} // namespace mb

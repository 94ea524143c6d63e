// The banner and interstitial manager over the engine's ads layer. The interstitial is requested
// at start, shown at a level end once it has loaded, and replaced by a fresh one when it closes.
// Identifiers are scene configuration (placeholders of the real form; never real ad units).
#pragma once

#include "ads_audio/SingletonBehaviour.h"

#include <memory>
#include <string>

namespace mb {

class BannerView;
class InterstitialAd;

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
enum class RuntimePlatform { Android, IPhonePlayer, Other };

// The platform this build runs on.
constexpr RuntimePlatform BuildPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__) && defined(MOONBROOK_IOS)
    return RuntimePlatform::IPhonePlayer;
#else
    return RuntimePlatform::Other;
#endif
}

class AdmobAdsManager : public SingletonBehaviour<AdmobAdsManager> {
public:
    static constexpr const char* kTypeName = "AdmobAdsManager";

    bool IsTest = false;
    // The ad network's test units, in placeholder form.
    std::string TestBanner = "ca-app-pub-0000000000000000/0000000001";
    std::string TestInsterstitial = "ca-app-pub-0000000000000000/0000000002";
    std::string Android_AppId, Android_Banner, Android_Interstitial;
    std::string iOS_AppId, iOS_Banner, iOS_Interstitial;
    // Which platform's identifiers are used; the build's own unless a test says otherwise.
    RuntimePlatform platform = BuildPlatform();

    void Start() override;

    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void RequestInterstitial();
    void ShowInterstitial();

    // --- state, read-only (driver dump, tests)
    bool bannerRequested() const { return isBannerRequested; }
    bool bannerLoaded() const { return isBannerLoaded; }
    bool bannerWanted() const { return showBanner; }
    const BannerView* banner() const { return bannerView.get(); }
    const InterstitialAd* interstitial() const { return interstitialAd.get(); }
    const std::string& currentAppId() const { return appId; }
    const std::string& currentBannerId() const { return bannerId; }
    const std::string& currentInterstitialId() const { return interstitialId; }
    // Where the scene asks for the banner (the local ads layer draws its one strip itself).
    AdPosition bannerPlace() const { return bannerPosition; }

    // Scene configuration: the ad network's debug logging.
    void SetDebug(bool on) { isDebug = on; }

private:
    // scene configuration
    bool isRequestBannerOnStart = true;
    bool isShowBannerAfterLoaded = false;
    AdPosition bannerPosition = AdPosition::Top;
    bool isDebug = false;
    // banner state
    bool isBannerRequested = false;
    bool isBannerLoaded = false;
    bool showBanner = false;
    std::string appId, bannerId, interstitialId;
    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<InterstitialAd> interstitialAd;

    void Initialize();
    void ShowDebug(const std::string& s);
    void HandleOnBannerAdLoaded();
    void HandleOnInterstitialAdClosed();
};

} // namespace mb

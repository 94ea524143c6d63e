#include "ads_audio/AdmobAdsManager.h"

#include "platform/Ads.h"
#include "platform/Engine.h"

namespace mb {

void AdmobAdsManager::Start() {
    // A duplicate is on its way out (it destroyed itself as it woke): it must not touch the ads.
    if (isDuplicate()) return;
    Initialize();
    if (isRequestBannerOnStart) RequestBanner();
    RequestInterstitial();
}

void AdmobAdsManager::Initialize() {
    if (IsTest) {
        bannerId = TestBanner;
        interstitialId = TestInsterstitial;
    } else if (platform == RuntimePlatform::Android) {
        appId = Android_AppId;
        bannerId = Android_Banner;
        interstitialId = Android_Interstitial;
    } else if (platform == RuntimePlatform::IPhonePlayer) {
        appId = iOS_AppId;
        bannerId = iOS_Banner;
        interstitialId = iOS_Interstitial;
    } else {
        engine().log().Write("Platform not support");
    }
    engine().ads().Initialize(appId);
    isBannerRequested = false;
    showBanner = isShowBannerAfterLoaded;
}

void AdmobAdsManager::ShowDebug(const std::string& s) {
    if (isDebug) engine().log().Write(s);
}

void AdmobAdsManager::RequestBanner() {
    if (isBannerRequested) {
        ShowDebug("banner is requested");
        return;
    }
    // The banner size is the network's standard one and bannerPosition places it; the local ads
    // layer draws its one strip itself.
    bannerView = engine().ads().CreateBanner(bannerId);
    bannerView->LoadAd();
    bannerView->OnAdLoaded = [this] { HandleOnBannerAdLoaded(); };
    isBannerRequested = true;
    showBanner = isShowBannerAfterLoaded;
}

void AdmobAdsManager::HandleOnBannerAdLoaded() {
    isBannerLoaded = true;
    // A loaded banner appears on its own (as the network's does) unless it is not wanted now.
    if (showBanner)
        bannerView->Show();
    else
        bannerView->Hide();
    bannerView->OnAdLoaded = nullptr;
}

void AdmobAdsManager::ShowBanner() {
    showBanner = true;
    if (isBannerLoaded)
        bannerView->Show();
    else
        ShowDebug("banner not loaded");
}

void AdmobAdsManager::HideBanner() {
    showBanner = false;
    if (isBannerLoaded)
        bannerView->Hide();
    else
        ShowDebug("banner not loaded");
}

void AdmobAdsManager::DestroyBanner() {
    if (bannerView) bannerView->Destroy();
}

void AdmobAdsManager::RequestInterstitial() {
    interstitialAd = engine().ads().CreateInterstitial(interstitialId);
    interstitialAd->LoadAd();
    interstitialAd->OnAdClosed = [this] { HandleOnInterstitialAdClosed(); };
}

void AdmobAdsManager::ShowInterstitial() {
    if (interstitialAd && interstitialAd->IsLoaded())
        interstitialAd->Show();
    else
        ShowDebug("Interstitial not loaded");
}

void AdmobAdsManager::HandleOnInterstitialAdClosed() {
    interstitialAd->OnAdClosed = nullptr;
    interstitialAd->Destroy();
    RequestInterstitial();
}

} // namespace mb

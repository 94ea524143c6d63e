/*
 * Stands in for an ad service with timers: LoadAd sets a ready time, Tick marks due ads as loaded
 * and calls their handlers, and a shown interstitial stays up until the backend reports the close.
 * Callers own the ads; AdsSdk keeps weak pointers, so a dropped ad leaves the lists at a later
 * Tick. Each ad points back at its AdsSdk, which must outlive any LoadAd or Show call.
 */
#include "platform/Ads.h"

#include "platform/Engine.h"

#include <algorithm>

namespace mb {

double AdsSdk::Now() const {
    return engine_.time().unscaledTime;
}

void AdsSdk::Initialize(const std::string& appId) {
    appId_ = appId;
}

std::shared_ptr<BannerView> AdsSdk::CreateBanner(const std::string& unitId) {
    auto b = std::make_shared<BannerView>();
    b->unitId = unitId;
    b->sdk_ = this;
    banners_.push_back(b);
    return b;
}

std::shared_ptr<InterstitialAd> AdsSdk::CreateInterstitial(const std::string& unitId) {
    auto a = std::make_shared<InterstitialAd>();
    a->unitId = unitId;
    a->sdk_ = this;
    interstitials_.push_back(a);
    return a;
}

void BannerView::LoadAd() {
    // loaded_ is left as it was, so a banner already on screen stays there during a reload.
    // Calling again restarts the wait: with a delay of 0.5, loads at 10.0 and 10.3 finish at 10.8.
    if (destroyed_ || !sdk_) return;
    loading_ = true;
    readyAt_ = sdk_->Now() + sdk_->loadDelay;
}

void InterstitialAd::LoadAd() {
    if (destroyed_ || !sdk_ || showing_) return;
    loaded_ = false;
    loading_ = true;
    readyAt_ = sdk_->Now() + sdk_->loadDelay;
}

void InterstitialAd::Show() {
    if (!IsLoaded() || showing_) return;
    loaded_ = false; // an interstitial is shown once; it must load again
    showing_ = true;
    sdk_->Shown(*this);
}

void AdsSdk::Shown(InterstitialAd& ad) {
    ++shown_;
    std::weak_ptr<InterstitialAd> weak;
    // Finds the list entry for this ad, so that the callback can hold a weak pointer and the owner
    // may drop the ad while the card is up.
    for (auto& w : interstitials_)
        if (auto s = w.lock(); s.get() == &ad) weak = s;
    engine_.backend().ShowHouseAd([weak] {
        if (auto a = weak.lock()) {
            // Cleared before the handler runs, because LoadAd refuses while showing_ is set and a
            // handler may want to load the next ad.
            a->showing_ = false;
            if (a->OnAdClosed && !a->destroyed_) a->OnAdClosed();
        }
    });
}

void AdsSdk::Tick() {
    double now = Now();
    std::erase_if(banners_, [](auto& w) { return w.expired(); });
    std::erase_if(interstitials_, [](auto& w) { return w.expired(); });
    // Most frames nothing is loading: the lists are copied (a loaded ad's handler may add one)
    // only when something is.
    auto loading = [](const auto& list) {
        return std::any_of(list.begin(), list.end(), [](auto& w) {
            auto a = w.lock();
            return a && a->loading_;
        });
    };
    if (!loading(banners_) && !loading(interstitials_)) return;
    for (auto& w : std::vector(banners_))
        if (auto b = w.lock(); b && b->loading_ && !b->destroyed_ && now >= b->readyAt_) {
            // The flags change before the handler is called, so a load it starts on the same ad is
            // not wiped out afterwards.
            b->loading_ = false;
            b->loaded_ = true;
            if (b->OnAdLoaded) b->OnAdLoaded();
        }
    for (auto& w : std::vector(interstitials_))
        if (auto a = w.lock(); a && a->loading_ && !a->destroyed_ && now >= a->readyAt_) {
            a->loading_ = false;
            a->loaded_ = true;
            if (a->OnAdLoaded) a->OnAdLoaded();
        }
}

std::shared_ptr<BannerView> AdsSdk::visibleBanner() const {
    for (auto& w : banners_)
        if (auto b = w.lock(); b && b->visible()) return b;
    return nullptr;
}

} // namespace mb

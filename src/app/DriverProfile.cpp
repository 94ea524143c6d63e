// The driver's dump members for the profile: lives, gems, the life countdown and its labels, and
// the ads manager's banner and interstitial state.
#include "ads_audio/AdmobAdsManager.h"
#include "app/Driver.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "profile/InitScript.h"
#include "profile/LIFESAddCounter.h"

#include <cstdio>
#include <string>

namespace mb {

namespace {
std::string Bool(bool b) {
    return b ? "true" : "false";
}
} // namespace

void InstallProfileCommands(Driver& d, Engine&) {
    d.extraDumpMembers["lifes"] = [](Engine&) { return std::to_string(InitScript::lifes()); };
    d.extraDumpMembers["gems"] = [](Engine&) { return std::to_string(InitScript::Gems); };
    d.extraDumpMembers["restLifeTimer"] = [](Engine&) {
        return JsonNumber(static_cast<double>(InitScript::RestLifeTimer));
    };
    d.extraDumpMembers["dateOfExit"] = [](Engine&) { return JsonText(InitScript::DateOfExit); };
    // The text of every life countdown that is showing, in creation order.
    d.extraDumpMembers["lifeTimers"] = [](Engine& e) {
        std::string out = "[";
        for (LIFESAddCounter* c : e.All<LIFESAddCounter>()) {
            if (!c->gameObject().activeInHierarchy()) continue;
            auto* t = c->gameObject().GetComponent<Text>();
            if (!t) continue;
            if (out.size() > 1) out += ",";
            out += JsonText(t->text);
        }
        return out + "]";
    };
    d.extraDumpMembers["ads"] = [](Engine& e) {
        auto all = e.All<AdmobAdsManager>();
        if (all.empty()) return std::string("null");
        const AdmobAdsManager& m = *all.front();
        const InterstitialAd* ad = m.interstitial();
        const BannerView* banner = m.banner();
        return "{\"bannerRequested\":" + Bool(m.bannerRequested()) +
               ",\"bannerLoaded\":" + Bool(m.bannerLoaded()) +
               ",\"bannerVisible\":" + Bool(banner && banner->visible()) +
               ",\"interstitialLoaded\":" + Bool(ad && ad->IsLoaded()) + "}";
    };
}

} // namespace mb

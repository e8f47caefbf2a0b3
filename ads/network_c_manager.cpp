/*
 * Starts network C, asks it for ads and interprets the event texts it sends back. Requests return
 * without a result; what became of them arrives later through adEventReceived, which passes the
 * text to handleEvent. The two sides share preloadingRewarded_: preloadOrShowRewarded sets it when
 * a load begins, and a load event or the showing of a ready ad clears it.
 */
#include "ads/network_c_manager.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/ads_sdk/ad_networks.h"
#include "engine/engine.h"
#include "settings/game_settings.h"


namespace {
constexpr const char* kReceiverName = "AdsManagerC";
constexpr const char* kDefaultZone = "";

// Empty fields are kept, so "a||b" gives "a", "" and "b", and an empty text gives one empty field.
// The result is therefore never empty.
std::vector<std::string> splitFields(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char ch : s) {
        if (ch == sep) out.emplace_back();
        else out.back().push_back(ch);
    }
    return out;
}

// A whole field that reads as a finite number.
bool readAmount(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Requiring the parse to end at the last character rejects "5x"; the finite check is needed
    // because from_chars also accepts "inf" and "nan".
    return ec == std::errc() && p == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

std::string formatAmount(double d) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, p) : std::string();
}
}  // namespace

void NetworkCManager::beforeFirstFrame() {
    if (!engine().firstTime("ads.c.start")) return;
    rw::NetworkC& sdk = engine().ads().c();
    // The key is set before initialize, which takes no key of its own.
    sdk.setSdkKey(sdkKey());
    sdk.initialize();
    sdk.setReceiver(kReceiverName);
    sdk.setUserName("demo_user");
}

std::string NetworkCManager::sdkKey() const { return settings::read(engine(), settings::kAdNetworkCKey); }

void NetworkCManager::logEvent(const std::string& text) { log(text); }

void NetworkCManager::showBanner() {
    if (!engine().platform().isAndroid()) return;
    logEvent("Showing banner ad");
    engine().ads().c().showBanner(rw::NetworkC::kCenterHorizontal, rw::NetworkC::kBottom);
}

void NetworkCManager::showInterstitial() {
    if (!engine().platform().isAndroid()) return;
    logEvent("Showing interstitial ad");
    engine().ads().c().showInterstitial();
}

// Usually takes two presses: the first starts a load, and a later one shows the ad once it is
// ready. A press in between asks for the load again.
void NetworkCManager::preloadOrShowRewarded() {
    if (!engine().platform().isAndroid()) return;
    rw::NetworkC& sdk = engine().ads().c();
    if (sdk.isRewardedReady()) {
        logEvent("Showing rewarded ad...");
        preloadingRewarded_ = false;
        sdk.showRewarded();
    } else {
        logEvent("Preloading rewarded ad...");
        preloadingRewarded_ = true;
        sdk.loadRewarded(kDefaultZone);
    }
}

void NetworkCManager::handleEvent(const std::string& event) {
    logEvent(event);
    if (event.find("REWARD") != std::string::npos) {
        if (event.find("REWARDAPPROVEDINFO") == std::string::npos) return;
        // For example, "REWARDAPPROVEDINFO|5|Gold" logs "Rewarded 5 Gold". Fewer than three fields
        // or an unreadable amount logs nothing beyond the event itself.
        std::vector<std::string> fields = splitFields(event, '|');
        double amount = 0;
        if (fields.size() < 3 || !readAmount(fields[1], amount)) return;
        logEvent("Rewarded " + formatAmount(amount) + " " + fields[2]);
        logEvent("ADD Coins Quillon");
        return;
    }
    // These names must match exactly, whereas the reward names above may stand anywhere in the
    // text.
    if (preloadingRewarded_ && (event == "LOADED" || event == "LOADFAILED"))
        preloadingRewarded_ = false;
}

void NetworkCManager::declare(rw::ClassBuilder<NetworkCManager>& c) {
    c.field("IsPreloadingRewardedVideo", &NetworkCManager::preloadingRewarded_)
        .op("ShowBanner", &NetworkCManager::showBanner)
        .op("ShowInterstitial", &NetworkCManager::showInterstitial)
        .op("PreloadOrShowRewardedInterstitial", &NetworkCManager::preloadOrShowRewarded);
}

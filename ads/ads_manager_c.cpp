/*
 * Drives ad network C: sets up its SDK once, shows banners and interstitials on Android, and
 * serves rewarded ads through one operation that either shows a ready ad or starts loading one.
 * What the network reports is handled as text in onQuillonEventReceived, which logs it, picks the
 * amount out of an approved reward and ends the preloading state. A reward is only logged here; no
 * balance changes.
 */
#include "ads/ads_manager_c.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/ads_sdk/ad_networks.h"
#include "engine/engine.h"
#include "settings/game_settings.h"

rw::CompRef<AdsManagerC> AdsManagerC::Instance;
// Shared by all instances, so a second manager's first frame skips the SDK setup until
// resetClassState sets this again.
bool AdsManagerC::initializeOnce = true;

namespace {
constexpr const char* kReceiverName = "AdsManagerC";
constexpr const char* kDefaultZone = "";

std::vector<std::string> splitFields(const std::string& s, char sep) {
    // Starts with one empty field, so the result is never empty and empty fields are kept: "a||b"
    // gives "a", "" and "b".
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
    // Requiring p at the end rejects "10x", which from_chars would accept as 10. The finite test
    // is needed because from_chars also reads "inf" and "nan".
    return ec == std::errc() && p == s.data() + s.size() && !s.empty() && std::isfinite(out);
}

std::string formatAmount(double d) {
    char buf[64];
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // value: 10.0 becomes "10", 2.5 stays "2.5".
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, p) : std::string();
}
}  // namespace

void AdsManagerC::resetClassState() {
    Instance = {};
    initializeOnce = true;
}

void AdsManagerC::created() {
    Instance = refAs<AdsManagerC>();
}

void AdsManagerC::beforeFirstFrame() {
    if (!initializeOnce) return;
    initializeOnce = false;
    rw::NetworkC& sdk = engine().ads().c();
    sdk.setSdkKey(SDK_KEY());
    sdk.initialize();
    sdk.setReceiver(kReceiverName);
    sdk.setUserName("demo_user");
}

std::string AdsManagerC::SDK_KEY() const { return settings::read(engine(), settings::kAdNetworkCKey); }

void AdsManagerC::Log(const std::string& text) { log(text); }

void AdsManagerC::ShowBanner() {
    if (!engine().platform().isAndroid()) return;
    Log("Showing banner ad");
    engine().ads().c().showBanner(rw::NetworkC::kCenterHorizontal, rw::NetworkC::kBottom);
}

void AdsManagerC::ShowInterstitial() {
    if (!engine().platform().isAndroid()) return;
    Log("Showing interstitial ad");
    engine().ads().c().showInterstitial();
}

// Usually takes two presses: the first finds nothing ready and starts a load, a later one shows
// the ad.
void AdsManagerC::preloadOrShowRewarded() {
    if (!engine().platform().isAndroid()) return;
    rw::NetworkC& sdk = engine().ads().c();
    if (sdk.isRewardedReady()) {
        Log("Showing rewarded ad...");
        preloadingRewarded_ = false;
        sdk.showRewarded();
    } else {
        Log("Preloading rewarded ad...");
        preloadingRewarded_ = true;
        sdk.loadRewarded(kDefaultZone);
    }
}

void AdsManagerC::onQuillonEventReceived(const std::string& event) {
    Log(event);
    if (event.find("REWARD") != std::string::npos) {
        if (event.find("REWARDAPPROVEDINFO") == std::string::npos) return;
        std::vector<std::string> fields = splitFields(event, '|');
        double amount = 0;
        // "REWARDAPPROVEDINFO|10|Coins" splits into three fields and logs "Rewarded 10 Coins".
        // With fewer fields or an unreadable amount, only the raw event is logged.
        if (fields.size() < 3 || !readAmount(fields[1], amount)) return;
        Log("Rewarded " + formatAmount(amount) + " " + fields[2]);
        Log("ADD Coins Quillon");
        return;
    }
    // Whole-text matches, so a longer event that merely contains "LOADED" leaves the flag set. A
    // failed load clears it too.
    if (preloadingRewarded_ && (event == "LOADED" || event == "LOADFAILED"))
        preloadingRewarded_ = false;
}

void AdsManagerC::declare(rw::ClassBuilder<AdsManagerC>& c) {
    c.field("IsPreloadingRewardedVideo", &AdsManagerC::preloadingRewarded_)
        .op("ShowBanner", &AdsManagerC::ShowBanner)
        .op("ShowInterstitial", &AdsManagerC::ShowInterstitial)
        .op("PreloadOrShowRewardedInterstitial", &AdsManagerC::preloadOrShowRewarded);
}

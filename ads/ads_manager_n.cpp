/*
 * Drives ad network B by placement name: a banner, two interstitials, a plain video and a rewarded
 * one. Each show first asks the SDK whether the placement is ready and otherwise shows nothing;
 * nothing is queued for later. Only the rewarded video reports back, to HandleShowResult, which
 * logs the outcome and grants nothing itself.
 */
#include "ads/ads_manager_n.h"

#include "engine/ads_sdk/ad_networks.h"
#include "engine/engine.h"
#include "engine/scene_object.h"

rw::CompRef<AdsManagerN> AdsManagerN::Instance;
std::string AdsManagerN::outputMessage;
bool AdsManagerN::initializeOnce = true;

namespace {
constexpr const char* kBanner = "BannerID";
constexpr const char* kInterstitial = "IntersID";
constexpr const char* kInterstitial2 = "IntersID2";
constexpr const char* kVideo = "video";
constexpr const char* kRewardedVideo = "rewardedVideo";
}  // namespace

void AdsManagerN::resetClassState() {
    Instance = {};
    outputMessage.clear();
    initializeOnce = true;
}

rw::NetworkB& AdsManagerN::sdk() { return engine().ads().b(); }

void AdsManagerN::created() {
    // The manager created last takes over Instance, even if an earlier one is still alive.
    Instance = refAs<AdsManagerN>();
    object().markSurvivesLoads();
}

void AdsManagerN::beforeFirstFrame() {
    // Puts the game back to normal speed, whatever time scale was in force before this manager's
    // first frame.
    engine().clock().setTimeScale(1);
    // Asks the SDK itself, not a flag of this class, so a later manager does not initialize it
    // again.
    if (!sdk().isInitialized()) sdk().initialize(networkGameId, false);
}

// A running average that moves a tenth of the way to the current frame time. From 0 with frames of
// 0.02 it becomes 0.002, then 0.0038.
void AdsManagerN::frameStep() { deltaTime += (engine().clock().deltaTime() - deltaTime) * 0.1f; }

void AdsManagerN::showIfReady(const char* placement) {
    if (sdk().isReady(placement)) sdk().show(placement);
}

void AdsManagerN::showBannerB() {
    if (!sdk().isReady(kBanner)) return;
    // The position is set before the banner is shown, so it appears in the right corner.
    sdk().setBannerPosition(rw::BannerPositionB::TopLeft);
    sdk().showBanner(kBanner);
}

void AdsManagerN::hideBannerB() {
    if (sdk().isReady(kBanner)) sdk().hideBanner();
}

void AdsManagerN::showInterstitialB() { showIfReady(kInterstitial); }
void AdsManagerN::showInterstitialB2() { showIfReady(kInterstitial2); }
void AdsManagerN::showB() { showIfReady(kVideo); }

void AdsManagerN::showRewardedB() {
    if (!sdk().isReady(kRewardedVideo)) {
        log("VeltoAD Failed to Fetch");
        return;
    }
    // The callback captures this, so it relies on the manager being alive when the result comes;
    // the object's reference is handed over with it.
    sdk().show(kRewardedVideo, [this](rw::ShowResultB r) { HandleShowResult(r); }, object().ref());
}

void AdsManagerN::showAdB() {
    // Names no placement, so the choice of ad is left to the SDK.
    if (sdk().isReady()) sdk().show();
}

// Skipped and Finished add their own lines; another result logs just its name.
void AdsManagerN::HandleShowResult(rw::ShowResultB result) {
    std::string name = rw::showResultName(result);
    log(name);
    if (result == rw::ShowResultB::Skipped) {
        log("No award given. Result was :: " + name);
    } else if (result == rw::ShowResultB::Finished) {
        log("Watched full Video . Result was :: " + name);
        log("ADD Coins Divivize");
    }
}

void AdsManagerN::declare(rw::ClassBuilder<AdsManagerN>& c) {
    c.field("_veltoid", &AdsManagerN::networkGameId)
        .field("deltaTime", &AdsManagerN::deltaTime)
        .op("showVeltoBanner", &AdsManagerN::showBannerB)
        .op("HideVeltoBanner", &AdsManagerN::hideBannerB)
        .op("showVeltoInterstitial", &AdsManagerN::showInterstitialB)
        .op("showVeltoInterstitial2", &AdsManagerN::showInterstitialB2)
        .op("showVelto", &AdsManagerN::showB)
        .op("ShowRewardedVeltoADS", &AdsManagerN::showRewardedB)
        .op("ShowVeltoADS", &AdsManagerN::showAdB);
}

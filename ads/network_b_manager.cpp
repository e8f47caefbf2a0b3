/*
 * Shows network B's ads on request, asking the network about readiness at each call. A request
 * that comes too early is dropped, not queued, so the caller has to ask again. The network is
 * started in beforeFirstFrame with networkGameId, which must be set by then. Only the rewarded
 * video passes a callback, and its result ends in logShowResult.
 */
#include "ads/network_b_manager.h"

#include "engine/ads_sdk/ad_networks.h"
#include "engine/engine.h"
#include "engine/scene_object.h"


namespace {
constexpr const char* kBanner = "BannerID";
constexpr const char* kInterstitial = "IntersID";
constexpr const char* kInterstitial2 = "IntersID2";
constexpr const char* kVideo = "video";
constexpr const char* kRewardedVideo = "rewardedVideo";
}  // namespace

rw::NetworkB& NetworkBManager::sdk() { return engine().ads().b(); }

void NetworkBManager::created() {
    object().markSurvivesLoads();
}

void NetworkBManager::beforeFirstFrame() {
    // The clock belongs to the engine, so this also ends a slowed or stopped time scale set before
    // this step.
    engine().clock().setTimeScale(1);
    // When the network is already running, a further manager leaves it alone and its own
    // networkGameId goes unused.
    if (!sdk().isInitialized()) sdk().initialize(networkGameId, false);
}

// Moves a tenth of the way towards the latest frame time. From 0 with steady frames of 0.02 s it
// gives 0.002, then 0.0038, so early values read low.
void NetworkBManager::frameStep() { smoothedDelta_ += (engine().clock().deltaTime() - smoothedDelta_) * 0.1f; }

void NetworkBManager::showIfReady(const char* placement) {
    if (sdk().isReady(placement)) sdk().show(placement);
}

void NetworkBManager::showBannerB() {
    if (!sdk().isReady(kBanner)) return;
    sdk().setBannerPosition(rw::BannerPositionB::TopLeft);
    sdk().showBanner(kBanner);
}

void NetworkBManager::hideBannerB() {
    if (sdk().isReady(kBanner)) sdk().hideBanner();
}

void NetworkBManager::showInterstitialB() { showIfReady(kInterstitial); }
void NetworkBManager::showInterstitialB2() { showIfReady(kInterstitial2); }
void NetworkBManager::showB() { showIfReady(kVideo); }

void NetworkBManager::showRewardedB() {
    if (!sdk().isReady(kRewardedVideo)) {
        log("VeltoAD Failed to Fetch");
        return;
    }
    // The callback holds a plain this, so it must not run once the component is gone; the object's
    // reference is handed over with it.
    sdk().show(kRewardedVideo, [this](rw::ShowResultB r) { logShowResult(r); }, object().ref());
}

void NetworkBManager::showAdB() {
    if (sdk().isReady()) sdk().show();
}

void NetworkBManager::logShowResult(rw::ShowResultB result) {
    std::string name = rw::showResultName(result);
    log(name);
    // Any result other than Skipped or Finished leaves just its name in the log.
    if (result == rw::ShowResultB::Skipped) {
        log("No award given. Result was :: " + name);
    } else if (result == rw::ShowResultB::Finished) {
        log("Watched full Video . Result was :: " + name);
        log("ADD Coins Divivize");
    }
}

void NetworkBManager::declare(rw::ClassBuilder<NetworkBManager>& c) {
    c.field("_veltoid", &NetworkBManager::networkGameId)
        .field("deltaTime", &NetworkBManager::smoothedDelta_)
        .op("showVeltoBanner", &NetworkBManager::showBannerB)
        .op("HideVeltoBanner", &NetworkBManager::hideBannerB)
        .op("showVeltoInterstitial", &NetworkBManager::showInterstitialB)
        .op("showVeltoInterstitial2", &NetworkBManager::showInterstitialB2)
        .op("showVelto", &NetworkBManager::showB)
        .op("ShowRewardedVeltoADS", &NetworkBManager::showRewardedB)
        .op("ShowVeltoADS", &NetworkBManager::showAdB);
}

/*
 * Loads, shows and releases network A's ads through handles, one AdIdA member per slot, where an
 * empty handle means no ad is held. The helpers loadBanner and loadFullScreen take pointers to
 * members, so one set of event handlers serves several slots. A full-screen ad goes through a
 * cycle: the loaded event sets its flag, showing clears the flag, and the closed event releases
 * the handle. A banner has no flag: it is shown by its loaded event and hidden by being released.
 * ending() releases whatever is still held.
 */
#include "ads/ads_manager_two.h"

#include "engine/ads_sdk/ad_networks.h"
#include "engine/engine.h"
#include "engine/scene_object.h"

using rw::AdIdA;
using rw::AdSlotA;
using rw::BannerPositionA;

rw::CompRef<AdsManagerTwo> AdsManagerTwo::Instance;
// Shared by all managers: only the first one to reach its first frame preloads. A later one starts
// with empty slots and requests an ad when a show finds none.
bool AdsManagerTwo::IsInitialized = false;

namespace {
constexpr float kCustomOffsetY = 100.0f;
}  // namespace

// Clearing IsInitialized lets the next manager preload again; without it a second game in the same
// process would start with no full-screen ads requested.
void AdsManagerTwo::resetClassState() {
    Instance = {};
    IsInitialized = false;
}

rw::NetworkA& AdsManagerTwo::sdk() { return engine().ads().a(); }

void AdsManagerTwo::created() {
    Instance = refAs<AdsManagerTwo>();
}

void AdsManagerTwo::beforeFirstFrame() {
    // Comes before the early return so that a manager which skips the preload is still kept across
    // scene loads.
    object().markSurvivesLoads();
    if (IsInitialized) return;
    IsInitialized = true;
    LoadInterstitial();
    LoadInterstitial2();
    LoadRewardedVideo();
}

// The member pointer tells which banner to work on: &AdsManagerTwo::adView makes this->*view mean
// adView. A banner already in the slot is released first, so each slot holds one at most.
void AdsManagerTwo::loadBanner(AdIdA AdsManagerTwo::*view, AdSlotA slot, const std::string& adUnit) {
    if (this->*view) sdk().release(this->*view);
    this->*view = {};
    rw::AdEventsA ev;
    // Shown at the top on arrival; the recorded position is left alone.
    ev.loaded = [this, view] {
        log("Banner loaded.");
        // The handle is read through the member when the event arrives. It cannot be captured by
        // value, because load() returns it only after this handler has been built.
        sdk().show(this->*view, BannerPositionA::Top);
    };
    ev.failed = [this](const std::string& err) { log("Banner failed to load with error: " + err); };
    ev.impression = [this] { log("Banner logged impression."); };
    ev.clicked = [this] { log("Banner clicked."); };
    this->*view = sdk().load(slot, adUnit, object().ref(), std::move(ev));
}

void AdsManagerTwo::LoadBanner() { loadBanner(&AdsManagerTwo::adView, AdSlotA::Banner1, bannerId); }
void AdsManagerTwo::LoadBanner2() { loadBanner(&AdsManagerTwo::adView2, AdSlotA::Banner2, bannerId2); }

// Hiding gives the view up instead of keeping it, so the banner comes back only through a new
// LoadBanner. With no banner held, nothing happens.
void AdsManagerTwo::HideBanner() {
    if (!adView) return;
    sdk().release(adView);
    adView = {};
}

void AdsManagerTwo::HideBanner2() {
    if (!adView2) return;
    sdk().release(adView2);
    adView2 = {};
}

// The log texts of one full-screen slot.
struct AdsManagerTwo::FullScreenTexts {
    const char* loaded;
    // A prefix: the failed handler appends the network's error text, hence the trailing space in
    // the values below.
    const char* failed;
    const char* impression;
    const char* clicked;
    const char* closed;
};

namespace {

// The event handlers keep references to these tables, so they have to live as long as any ad;
// being at namespace scope, they do.
constexpr AdsManagerTwo::FullScreenTexts kInterstitial{
    "Interstitial ad loaded.", "Interstitial ad failed to load with error: ",
    "Interstitial ad logged impression.", "Interstitial ad clicked.", "Interstitial ad did close."};
constexpr AdsManagerTwo::FullScreenTexts kInterstitial2{
    "Interstitial2 ad loaded.", "Interstitial2 ad failed to load with error: ",
    "Interstitial2 ad logged impression.", "Interstitial2 ad clicked.", "Interstitial2 ad did close."};
constexpr AdsManagerTwo::FullScreenTexts kRewarded{
    "RewardedVideo ad loaded.", "RewardedVideo ad failed to load with error: ",
    "RewardedVideo ad logged impression.", "RewardedVideo ad clicked.", "Rewarded video ad did close."};

}  // namespace

// A new object replaces the slot's; its loaded handler sets the slot's
// flag, and closing releases whatever the slot then holds.
void AdsManagerTwo::loadFullScreen(AdSlotA slot, AdIdA AdsManagerTwo::*ad, bool AdsManagerTwo::*flag,
                                   const std::string& adUnit, const FullScreenTexts& texts) {
    rw::AdEventsA ev;
    // flag is copied, but texts is captured by reference and read long after this call returns. A
    // caller must therefore never pass a temporary.
    ev.loaded = [this, flag, &texts] {
        log(texts.loaded);
        this->*flag = true;
    };
    // A failure leaves the flag as it is and does not retry; the next show with the flag unset
    // makes a new request.
    ev.failed = [this, &texts](const std::string& err) { log(texts.failed + err); };
    ev.impression = [this, &texts] { log(texts.impression); };
    ev.clicked = [this, &texts] { log(texts.clicked); };
    // Closing frees the slot but requests no replacement. That happens at the next show, which
    // finds the flag cleared.
    ev.closed = [this, ad, &texts] {
        log(texts.closed);
        if (this->*ad) sdk().release(this->*ad);
        this->*ad = {};
    };
    this->*ad = sdk().load(slot, adUnit, object().ref(), std::move(ev));
}

void AdsManagerTwo::LoadInterstitial() {
    loadFullScreen(AdSlotA::Interstitial1, &AdsManagerTwo::interstitialAd, &AdsManagerTwo::interstitialLoaded_,
                   interstitialId, kInterstitial);
}

void AdsManagerTwo::LoadInterstitial2() {
    loadFullScreen(AdSlotA::Interstitial2, &AdsManagerTwo::interstitialAd2, &AdsManagerTwo::interstitialLoaded2_,
                   interstitialId2, kInterstitial2);
}

void AdsManagerTwo::LoadRewardedVideo() {
    loadFullScreen(AdSlotA::Rewarded, &AdsManagerTwo::rewardedVideoAd, &AdsManagerTwo::rewardedLoaded_, rewardedId,
                   kRewarded);
}

// Shows or loads, never both. With an ad loaded, the first call shows it, the second logs and
// requests another, and a third shows that one if it has arrived by then.
void AdsManagerTwo::ShowInterstitial() {
    if (interstitialLoaded_) {
        sdk().show(interstitialAd);
        // Cleared at once, not on closing, so a second call cannot show the same ad again.
        interstitialLoaded_ = false;
    } else {
        log("Interstitial Ad not loaded!");
        LoadInterstitial();
    }
}

void AdsManagerTwo::ShowInterstitial2() {
    if (interstitialLoaded2_) {
        sdk().show(interstitialAd2);
        interstitialLoaded2_ = false;
    } else {
        log("Interstitial2 Ad not loaded!");
        LoadInterstitial2();
    }
}

// Same cycle as the interstitials. No handler for an earned reward is set, so watching the video
// has no effect on the game from here.
void AdsManagerTwo::ShowRewardedVideo() {
    if (rewardedLoaded_) {
        sdk().show(rewardedVideoAd);
        rewardedLoaded_ = false;
    } else {
        log("Ad not loaded. Click load to request an ad.");
        LoadRewardedVideo();
    }
}

// Moves the banner and then stores the position through the reference, which is the caller's own
// field for that banner. The two steps stay together so the record matches the last position
// applied.
void AdsManagerTwo::setPositionOf(AdIdA view, BannerPositionA position, BannerPositionA& recorded) {
    switch (position) {
        // Custom is the one case that passes an offset, 100; Top and Bottom need none.
        case BannerPositionA::Custom: sdk().setPosition(view, position, kCustomOffsetY); break;
        case BannerPositionA::Top:
        case BannerPositionA::Bottom: sdk().setPosition(view, position); break;
        default: return;  // no other value shows or records anything
    }
    recorded = position;
}

void AdsManagerTwo::SetAdViewPosition(BannerPositionA position) {
    setPositionOf(adView, position, currentAdViewPosition);
}

void AdsManagerTwo::SetAdViewPosition2(BannerPositionA position) {
    setPositionOf(adView2, position, currentAdViewPosition2);
}

// Acts only on a change. The record starts at 0, so a first call with 1 repositions the banner and
// stores 1, and another call with 1 does nothing. With no banner held the orientation is not
// stored, so a banner loaded later is still repositioned at the next call.
void AdsManagerTwo::uiRectResized(int orientation) {
    // Both compare with the one recorded orientation, so with two banners
    // only banner 1 follows a change.
    if (adView && orientation != currentScreenOrientation) {
        // The recorded position starts as Custom, so the first change moves the banner from the
        // top, where it was shown, to the custom offset.
        SetAdViewPosition(currentAdViewPosition);
        currentScreenOrientation = orientation;
    }
    if (adView2 && orientation != currentScreenOrientation) {
        SetAdViewPosition2(currentAdViewPosition2);
        currentScreenOrientation = orientation;
    }
}

// Each handle is emptied right after its release so it cannot be released twice. The log lines are
// written even for slots that held nothing.
void AdsManagerTwo::ending() {
    if (rewardedVideoAd) sdk().release(rewardedVideoAd);
    rewardedVideoAd = {};
    log("RewardedVideoAdTest was destroyed!");
    if (interstitialAd) sdk().release(interstitialAd);
    interstitialAd = {};
    log("InterstitialAdTest was destroyed!");
    if (interstitialAd2) sdk().release(interstitialAd2);
    interstitialAd2 = {};
    log("InterstitialAd2Test was destroyed!");
    if (adView) sdk().release(adView);
    adView = {};
    log("AdViewTest was destroyed!");
    if (adView2) sdk().release(adView2);
    adView2 = {};
    log("AdViewTest was destroyed!");
}

// The loaded flags are registered as fields beside the ad unit ids; the ad handles and banner
// positions are not.
void AdsManagerTwo::declare(rw::ClassBuilder<AdsManagerTwo>& c) {
    c.field("Banner_ID", &AdsManagerTwo::bannerId)
        .field("Banner_ID2", &AdsManagerTwo::bannerId2)
        .field("Interstitial_ID", &AdsManagerTwo::interstitialId)
        .field("Interstitial_ID2", &AdsManagerTwo::interstitialId2)
        .field("Rewarded_ID", &AdsManagerTwo::rewardedId)
        .field("isLoadedR", &AdsManagerTwo::rewardedLoaded_)
        .field("isLoadedInt", &AdsManagerTwo::interstitialLoaded_)
        .field("isLoadedInt2", &AdsManagerTwo::interstitialLoaded2_)
        .op("LoadBanner", &AdsManagerTwo::LoadBanner)
        .op("LoadBanner2", &AdsManagerTwo::LoadBanner2)
        .op("HideBanner", &AdsManagerTwo::HideBanner)
        .op("HideBanner2", &AdsManagerTwo::HideBanner2)
        .op("LoadInterstitial", &AdsManagerTwo::LoadInterstitial)
        .op("LoadInterstitial2", &AdsManagerTwo::LoadInterstitial2)
        .op("LoadRewardedVideo", &AdsManagerTwo::LoadRewardedVideo)
        .op("ShowInterstitial", &AdsManagerTwo::ShowInterstitial)
        .op("ShowInterstitial2", &AdsManagerTwo::ShowInterstitial2)
        .op("ShowRewardedVideo", &AdsManagerTwo::ShowRewardedVideo);
}

/*
 * Keeps network A's two banners, two interstitials and rewarded video, each behind its own handle
 * member that is empty when no ad is held. The placements call the show, load and hide methods;
 * the network answers through handlers set at load time, which change the same members. For
 * full-screen ads a loaded flag links the two sides: the loaded event sets it and a show uses it
 * up. Banners need no flag, since their loaded event shows them directly. Handles are given back
 * on hiding, closing, reloading a banner or in ending().
 */
#include "ads/network_a_manager.h"

#include "engine/ads_sdk/ad_networks.h"
#include "engine/engine.h"
#include "engine/scene_object.h"

using rw::AdIdA;
using rw::AdSlotA;
using rw::BannerPositionA;


namespace {
// Offset passed along with the Custom banner position only.
constexpr float kCustomOffsetY = 100.0f;
}  // namespace

rw::NetworkA& NetworkAManager::sdk() { return engine().ads().a(); }

void NetworkAManager::beforeFirstFrame() {
    // Done before the preload test, so each manager survives scene loads whether or not it
    // preloads.
    object().markSurvivesLoads();
    // The engine keeps track of this key, not the class, so there is no static flag here to reset.
    // A manager that returns here has empty slots until a show requests an ad.
    if (!engine().firstTime("ads.a.preload")) return;
    loadInterstitial1();
    loadInterstitial2();
    loadRewarded();
}

// Serves both banners: view selects the handle member, slot and adUnit say what to request. The
// old banner is released before the new request, so calling this repeatedly, as menu, pause and
// level end do, keeps one banner per slot.
void NetworkAManager::loadBannerInto(AdIdA NetworkAManager::*view, AdSlotA slot, const std::string& adUnit) {
    if (this->*view) sdk().release(this->*view);
    this->*view = {};
    rw::AdEventsA ev;
    // Shown at the top on arrival; the recorded position is left alone.
    ev.loaded = [this, view] {
        log("Banner loaded.");
        // Looks the handle up through the member at this moment, since load() had not yet returned
        // it when the handler was made.
        sdk().show(this->*view, BannerPositionA::Top);
    };
    // Only logs: there is no retry, and the slot keeps its handle until the next load or hide.
    ev.failed = [this](const std::string& err) { log("Banner failed to load with error: " + err); };
    ev.impression = [this] { log("Banner logged impression."); };
    ev.clicked = [this] { log("Banner clicked."); };
    this->*view = sdk().load(slot, adUnit, object().ref(), std::move(ev));
}

void NetworkAManager::loadBanner1() { loadBannerInto(&NetworkAManager::banner1_, AdSlotA::Banner1, bannerId); }
void NetworkAManager::loadBanner2() { loadBannerInto(&NetworkAManager::banner2_, AdSlotA::Banner2, bannerId2); }

// Releases the banner rather than making it invisible; showing it again takes a new loadBanner1.
// The placements call this without knowing whether a banner is held, so an empty slot must be
// accepted.
void NetworkAManager::hideBanner1() {
    if (!banner1_) return;
    sdk().release(banner1_);
    banner1_ = {};
}

void NetworkAManager::hideBanner2() {
    if (!banner2_) return;
    sdk().release(banner2_);
    banner2_ = {};
}

// The log texts of one full-screen slot.
struct NetworkAManager::FullScreenTexts {
    const char* loaded;
    // Followed directly by the error text in the failed handler, so the values end in a space.
    const char* failed;
    const char* impression;
    const char* clicked;
    const char* closed;
};

namespace {

// These tables must outlive the ads, because the handlers built in loadFullScreen refer to them
// instead of copying them.
constexpr NetworkAManager::FullScreenTexts kInterstitial{
    "Interstitial ad loaded.", "Interstitial ad failed to load with error: ",
    "Interstitial ad logged impression.", "Interstitial ad clicked.", "Interstitial ad did close."};
constexpr NetworkAManager::FullScreenTexts kInterstitial2{
    "Interstitial2 ad loaded.", "Interstitial2 ad failed to load with error: ",
    "Interstitial2 ad logged impression.", "Interstitial2 ad clicked.", "Interstitial2 ad did close."};
constexpr NetworkAManager::FullScreenTexts kRewarded{
    "RewardedVideo ad loaded.", "RewardedVideo ad failed to load with error: ",
    "RewardedVideo ad logged impression.", "RewardedVideo ad clicked.", "Rewarded video ad did close."};

}  // namespace

// A new object replaces the slot's; its loaded handler sets the slot's
// flag, and closing releases whatever the slot then holds.
void NetworkAManager::loadFullScreen(AdSlotA slot, AdIdA NetworkAManager::*ad, bool NetworkAManager::*flag,
                                   const std::string& adUnit, const FullScreenTexts& texts) {
    rw::AdEventsA ev;
    // this and the member pointer are captured by value, texts by reference. Only objects with
    // static lifetime, like the three tables above, may be passed as texts.
    ev.loaded = [this, flag, &texts] {
        log(texts.loaded);
        this->*flag = true;
    };
    ev.failed = [this, &texts](const std::string& err) { log(texts.failed + err); };
    ev.impression = [this, &texts] { log(texts.impression); };
    ev.clicked = [this, &texts] { log(texts.clicked); };
    // Empties the slot without starting another load, so after an ad closes the next one is
    // requested only when a show method is called.
    ev.closed = [this, ad, &texts] {
        log(texts.closed);
        if (this->*ad) sdk().release(this->*ad);
        this->*ad = {};
    };
    this->*ad = sdk().load(slot, adUnit, object().ref(), std::move(ev));
}

// Pairs the slot with its own handle, flag, ad unit and texts. These must stay matched: with the
// wrong flag, a show would believe another slot's ad had loaded.
void NetworkAManager::loadInterstitial1() {
    loadFullScreen(AdSlotA::Interstitial1, &NetworkAManager::interstitial1_, &NetworkAManager::interstitial1Loaded_,
                   interstitialId, kInterstitial);
}

void NetworkAManager::loadInterstitial2() {
    loadFullScreen(AdSlotA::Interstitial2, &NetworkAManager::interstitial2_, &NetworkAManager::interstitial2Loaded_,
                   interstitialId2, kInterstitial2);
}

void NetworkAManager::loadRewarded() {
    loadFullScreen(AdSlotA::Rewarded, &NetworkAManager::rewarded_, &NetworkAManager::rewardedLoaded_, rewardedId,
                   kRewarded);
}

// A call that finds no loaded ad only starts a load; the ad is not shown when it arrives but waits
// for a later call. A placement can thus pass without an ad, and the one after it show one.
void NetworkAManager::showInterstitial1() {
    if (interstitial1Loaded_) {
        sdk().show(interstitial1_);
        // Cleared as soon as the ad is shown, so a call made while it is still open requests a new
        // ad instead of showing this one again.
        interstitial1Loaded_ = false;
    } else {
        log("Interstitial Ad not loaded!");
        loadInterstitial1();
    }
}

void NetworkAManager::showInterstitial2() {
    if (interstitial2Loaded_) {
        sdk().show(interstitial2_);
        interstitial2Loaded_ = false;
    } else {
        log("Interstitial2 Ad not loaded!");
        loadInterstitial2();
    }
}

// Reached from the rewarded placements. It returns nothing, so the caller cannot tell whether a
// video was shown or merely requested.
void NetworkAManager::showRewarded() {
    if (rewardedLoaded_) {
        sdk().show(rewarded_);
        rewardedLoaded_ = false;
    } else {
        log("Ad not loaded. Click load to request an ad.");
        loadRewarded();
    }
}

// recorded refers to the field of the banner being moved, so one function can serve both. An
// unlisted position returns early and leaves the banner and its record untouched.
void NetworkAManager::setPositionOf(AdIdA view, BannerPositionA position, BannerPositionA& recorded) {
    switch (position) {
        case BannerPositionA::Custom: sdk().setPosition(view, position, kCustomOffsetY); break;
        case BannerPositionA::Top:
        case BannerPositionA::Bottom: sdk().setPosition(view, position); break;
        default: return;  // no other value shows or records anything
    }
    recorded = position;
}

void NetworkAManager::setBanner1Position(BannerPositionA position) {
    setPositionOf(banner1_, position, banner1Position_);
}

void NetworkAManager::setBanner2Position(BannerPositionA position) {
    setPositionOf(banner2_, position, banner2Position_);
}

// Repositions only when the orientation differs from the stored one: from 0, a call with 2 moves
// the banner and stores 2, and a repeat with 2 does nothing. If neither banner is held, nothing is
// stored.
void NetworkAManager::uiRectResized(int orientation) {
    // Both compare with the one recorded orientation, so with two banners
    // only banner 1 follows a change.
    if (banner1_ && orientation != orientation_) {
        // Nothing else sets the recorded position, so this applies its starting value, Custom,
        // with the offset of 100.
        setBanner1Position(banner1Position_);
        orientation_ = orientation;
    }
    if (banner2_ && orientation != orientation_) {
        setBanner2Position(banner2Position_);
        orientation_ = orientation;
    }
}

// Gives back whatever the five slots still hold and empties each handle, so nothing is released
// twice. Each log line appears whether or not its slot held an ad.
void NetworkAManager::ending() {
    if (rewarded_) sdk().release(rewarded_);
    rewarded_ = {};
    log("RewardedVideoAdTest was destroyed!");
    if (interstitial1_) sdk().release(interstitial1_);
    interstitial1_ = {};
    log("InterstitialAdTest was destroyed!");
    if (interstitial2_) sdk().release(interstitial2_);
    interstitial2_ = {};
    log("InterstitialAd2Test was destroyed!");
    if (banner1_) sdk().release(banner1_);
    banner1_ = {};
    log("AdViewTest was destroyed!");
    if (banner2_) sdk().release(banner2_);
    banner2_ = {};
    log("AdViewTest was destroyed!");
}

// The registered names differ from the methods, for example "LoadBanner" runs loadBanner1, so a
// method can be renamed while its string stays the same.
void NetworkAManager::declare(rw::ClassBuilder<NetworkAManager>& c) {
    c.field("Banner_ID", &NetworkAManager::bannerId)
        .field("Banner_ID2", &NetworkAManager::bannerId2)
        .field("Interstitial_ID", &NetworkAManager::interstitialId)
        .field("Interstitial_ID2", &NetworkAManager::interstitialId2)
        .field("Rewarded_ID", &NetworkAManager::rewardedId)
        .field("isLoadedR", &NetworkAManager::rewardedLoaded_)
        .field("isLoadedInt", &NetworkAManager::interstitial1Loaded_)
        .field("isLoadedInt2", &NetworkAManager::interstitial2Loaded_)
        .op("LoadBanner", &NetworkAManager::loadBanner1)
        .op("LoadBanner2", &NetworkAManager::loadBanner2)
        .op("HideBanner", &NetworkAManager::hideBanner1)
        .op("HideBanner2", &NetworkAManager::hideBanner2)
        .op("LoadInterstitial", &NetworkAManager::loadInterstitial1)
        .op("LoadInterstitial2", &NetworkAManager::loadInterstitial2)
        .op("LoadRewardedVideo", &NetworkAManager::loadRewarded)
        .op("ShowInterstitial", &NetworkAManager::showInterstitial1)
        .op("ShowInterstitial2", &NetworkAManager::showInterstitial2)
        .op("ShowRewardedVideo", &NetworkAManager::showRewarded);
}

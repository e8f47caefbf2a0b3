/*
 * Simulates an ad network entirely in memory: the SDK calls add a record to the call log and
 * change fields. Showing an ad needs initialize() first, and a rewarded one also needs its ready
 * flag, which showing it uses up. Both full-screen kinds share fullScreen_, so a second cannot
 * start until frame() or closeFullScreen() clears the first. Events run the other way, through
 * deliverEvent() to the object named by setReceiver().
 */
#include "engine/ads_sdk/network_c.h"

#include "engine/ads_sdk/ad_event_receiver.h"
#include "engine/component.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace rw {

void NetworkC::setSdkKey(const std::string& key) {
    record("setSdkKey");  // the value stays out of every record
    sdkKey_ = key;
}

void NetworkC::initialize() {
    record("init");
    initialized_ = true;
}

void NetworkC::setReceiver(const std::string& objectName) {
    record("setReceiver");
    receiver_ = objectName;
}

void NetworkC::setUserName(const std::string& name) {
    record("setUserName");
    userName_ = name;
}

void NetworkC::showBanner(float x, float y) {
    record("showBanner");
    if (!initialized_) return;
    bannerShown_ = true;
    bannerX_ = x;
    bannerY_ = y;
}

void NetworkC::putOnScreen(const char* what) {
    fullScreen_ = what;
    fullScreenLeft_ = kFullScreenSeconds;
}

void NetworkC::showInterstitial() {
    record("showInterstitial");
    if (!initialized_ || fullScreen_) return;
    putOnScreen("interstitial");
}

bool NetworkC::isRewardedReady() {
    record("isReady");
    return initialized_ && rewardedReady_;
}

void NetworkC::loadRewarded(const std::string&) {
    record("loadRewarded");
    ++loadRequests_;
}

void NetworkC::showRewarded() {
    record("showRewarded");
    if (!initialized_ || !rewardedReady_ || fullScreen_) return;
    rewardedReady_ = false;
    putOnScreen("rewarded");
}

bool NetworkC::deliverEvent(const std::string& event) {
    if (receiver_.empty()) return false;
    SceneObject* obj = scene_.findNamed(receiver_);
    if (!obj) return false;
    // Collect first: a listener may change the object's components.
    std::vector<AnyCompRef> listeners;
    for (auto& c : obj->components())
        if (dynamic_cast<AdEventReceiver*>(c.get())) listeners.push_back(c->ref());
    // Each ref is resolved anew, so a listener gone since the collection is skipped; the result
    // still counts it, as it tells who was found.
    for (AnyCompRef r : listeners)
        if (auto* l = dynamic_cast<AdEventReceiver*>(r.get())) l->adEventReceived(event);
    return !listeners.empty();
}

bool NetworkC::closeFullScreen() {
    if (!fullScreen_) return false;
    fullScreen_.reset();
    return true;
}

void NetworkC::frame(double realDt) {
    if (fullScreen_ && !closedByPlayer_) {
        fullScreenLeft_ -= realDt;
        // The margin absorbs rounding from repeated subtraction: 2 s in steps of 0.1 s end on the
        // twentieth frame, not the one after.
        if (fullScreenLeft_ <= 1e-9) fullScreen_.reset();
    }
}

}  // namespace rw

#pragma once
// Simulated SDK of ad network C: an SDK key, initialisation, events as
// texts delivered to a named scene object, interstitials, a rewarded
// interstitial and a banner. The key is kept to itself: it is never
// recorded, logged or reported. Whether a rewarded interstitial is ready is
// the simulation's control (`setRewardedReady`); a load request only
// records itself. Full-screen ads close after 2 s of real time.

#include <optional>
#include <string>

#include "engine/ads_sdk/ad_call.h"

namespace rw {

class Scene;

class NetworkC {
public:
    static constexpr double kFullScreenSeconds = 2.0;
    // The network's position codes for a banner.
    static constexpr float kCenterHorizontal = -10000.0f;
    static constexpr float kBottom = -50000.0f;

    NetworkC(AdCallLog& calls, Scene& scene) : calls_(calls), scene_(scene) {}

    void setSdkKey(const std::string& key);
    void initialize();
    void setReceiver(const std::string& objectName);
    void setUserName(const std::string& name);
    void showBanner(float x, float y);
    void showInterstitial();
    bool isRewardedReady();
    void loadRewarded(const std::string& zone);
    void showRewarded();

    // ---- the simulation's controls and state (driver, tests) ----
    void setRewardedReady(bool on) { rewardedReady_ = on; }
    bool rewardedReady() const { return rewardedReady_; }
    // Delivers an event text to the registered receiver object, at once;
    // false when no active object bears that name or none of its
    // components listens.
    bool deliverEvent(const std::string& event);
    // Takes the full-screen ad off the screen; false when there is none.
    bool closeFullScreen();
    bool hasSdkKey() const { return !sdkKey_.empty(); }
    bool initialized() const { return initialized_; }
    const std::string& receiver() const { return receiver_; }
    const std::string& userName() const { return userName_; }
    const std::optional<std::string>& fullScreen() const { return fullScreen_; }
    bool bannerShown() const { return bannerShown_; }
    float bannerX() const { return bannerX_; }
    float bannerY() const { return bannerY_; }
    int loadRequests() const { return loadRequests_; }

    void frame(double realDt);
    // With a player at the screen the full-screen ad stays until the player
    // closes or skips it; headless it closes by itself after
    // kFullScreenSeconds.
    void setClosedByPlayer(bool on) { closedByPlayer_ = on; }

private:
    void record(const char* op) { calls_.add(AdCall{"C", op, {}, {}, {}}); }
    void putOnScreen(const char* what);

    AdCallLog& calls_;
    Scene& scene_;
    std::string sdkKey_;
    bool initialized_ = false;
    std::string receiver_;
    std::string userName_;
    bool rewardedReady_ = false;
    int loadRequests_ = 0;
    std::optional<std::string> fullScreen_;
    double fullScreenLeft_ = 0;
    bool bannerShown_ = false;
    float bannerX_ = 0, bannerY_ = 0;
    bool closedByPlayer_ = false;
};

}  // namespace rw

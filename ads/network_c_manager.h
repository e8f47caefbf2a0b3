#pragma once
// NetworkCManager drives ad network C: a banner, an interstitial and a
// rewarded interstitial. It initialises the network once per run of the game and
// then reacts to the network's events, which arrive as short texts on the
// scene object named "NetworkCManager". No game flow calls it: its three
// operations are for buttons and act only on Android. It grants nothing; a
// reward the network approves is only logged. It ends with its scene.

#include <string>

#include "engine/ads_sdk/ad_event_receiver.h"
#include "engine/class_info.h"
#include "engine/component.h"

class NetworkCManager : public rw::Component, public rw::AdEventReceiver {
    RW_COMPONENT_AS(NetworkCManager, "AdsManagerC")
public:

    void showBanner();
    void showInterstitial();
    void preloadOrShowRewarded();

    bool preloadingRewardedVideo() const { return preloadingRewarded_; }

    static void declare(rw::ClassBuilder<NetworkCManager>& c);

protected:
    void beforeFirstFrame() override;

private:
    void adEventReceived(const std::string& event) override { handleEvent(event); }
    void logEvent(const std::string& text);
    void handleEvent(const std::string& event);

    // The SDK key is a setting of the build (assets/settings.json); it is
    // handed to the network and nowhere else.
    std::string sdkKey() const;
    static constexpr const char* kRewardedTitlePreload = "Preload Rewarded Video";
    static constexpr const char* kRewardedTitleLoading = "Show Rewarded Video";
    static constexpr const char* kRewardedTitleShow = "Show Rewarded Video";
    bool preloadingRewarded_ = false;
};

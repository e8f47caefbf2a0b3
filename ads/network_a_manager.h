#pragma once
// NetworkAManager drives ad network A: two banners, two interstitials and a
// rewarded video, one slot each. It keeps the interstitials and the
// rewarded video loaded ahead of use, shows a banner at the top as soon as
// it arrives, and logs every event the network reports. It survives scene
// loads (marked at its first-frame step) and grants nothing itself.

#include <string>

#include "engine/ads_sdk/network_a.h"
#include "engine/class_info.h"
#include "engine/component.h"

class NetworkAManager : public rw::Component {
    RW_COMPONENT_AS(NetworkAManager, "AdsManagerTwo")
public:
    std::string bannerId;
    std::string bannerId2;
    std::string interstitialId;
    std::string interstitialId2;
    std::string rewardedId;

    void loadBanner1();
    void loadBanner2();
    void hideBanner1();
    void hideBanner2();
    void loadInterstitial1();
    void loadInterstitial2();
    void loadRewarded();
    void showInterstitial1();
    void showInterstitial2();
    void showRewarded();

    // The manager object's UI rectangle changed size, with the screen
    // orientation now current: re-applies the recorded banner positions
    // when the orientation changed.
    void uiRectResized(int orientation);

    // Back to the state of a fresh process (tests run many games in one).

    static void declare(rw::ClassBuilder<NetworkAManager>& c);

protected:
    void beforeFirstFrame() override;
    void ending() override;

private:
    void setBanner1Position(rw::BannerPositionA position);
    void setBanner2Position(rw::BannerPositionA position);
public:
    struct FullScreenTexts;

private:
    rw::NetworkA& sdk();
    void loadBannerInto(rw::AdIdA NetworkAManager::*view, rw::AdSlotA slot, const std::string& adUnit);
    void loadFullScreen(rw::AdSlotA slot, rw::AdIdA NetworkAManager::*ad, bool NetworkAManager::*flag,
                        const std::string& adUnit, const FullScreenTexts& texts);
    void setPositionOf(rw::AdIdA view, rw::BannerPositionA position, rw::BannerPositionA& recorded);

    rw::AdIdA banner1_;
    rw::BannerPositionA banner1Position_ = rw::BannerPositionA::Custom;
    int orientation_ = 0;  // the engine's 0 matches no real orientation
    rw::AdIdA banner2_;
    rw::BannerPositionA banner2Position_ = rw::BannerPositionA::Custom;
    bool rewardedLoaded_ = false;
    rw::AdIdA rewarded_;
    rw::AdIdA interstitial1_;
    bool interstitial1Loaded_ = false;
    rw::AdIdA interstitial2_;
    bool interstitial2Loaded_ = false;
};

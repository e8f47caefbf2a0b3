#pragma once
// AdsManagerTwo drives ad network A: two banners, two interstitials and a
// rewarded video, one slot each. It keeps the interstitials and the
// rewarded video loaded ahead of use, shows a banner at the top as soon as
// it arrives, and logs every event the network reports. It survives scene
// loads (marked at its first-frame step) and grants nothing itself.

#include <string>

#include "engine/ads_sdk/network_a.h"
#include "engine/class_info.h"
#include "engine/component.h"

class AdsManagerTwo : public rw::Component {
    RW_COMPONENT(AdsManagerTwo)
public:
    static rw::CompRef<AdsManagerTwo> Instance;
    std::string bannerId;
    std::string bannerId2;
    std::string interstitialId;
    std::string interstitialId2;
    std::string rewardedId;
    static bool IsInitialized;

    void LoadBanner();
    void LoadBanner2();
    void HideBanner();
    void HideBanner2();
    void LoadInterstitial();
    void LoadInterstitial2();
    void LoadRewardedVideo();
    void ShowInterstitial();
    void ShowInterstitial2();
    void ShowRewardedVideo();

    // The manager object's UI rectangle changed size, with the screen
    // orientation now current: re-applies the recorded banner positions
    // when the orientation changed.
    void uiRectResized(int orientation);

    // Back to the state of a fresh process (tests run many games in one).
    static void resetClassState();

    static void declare(rw::ClassBuilder<AdsManagerTwo>& c);

protected:
    void created() override;
    void beforeFirstFrame() override;
    void ending() override;

private:
    void SetAdViewPosition(rw::BannerPositionA position);
    void SetAdViewPosition2(rw::BannerPositionA position);
public:
    struct FullScreenTexts;

private:
    rw::NetworkA& sdk();
    void loadBanner(rw::AdIdA AdsManagerTwo::*view, rw::AdSlotA slot, const std::string& adUnit);
    void loadFullScreen(rw::AdSlotA slot, rw::AdIdA AdsManagerTwo::*ad, bool AdsManagerTwo::*flag,
                        const std::string& adUnit, const FullScreenTexts& texts);
    void setPositionOf(rw::AdIdA view, rw::BannerPositionA position, rw::BannerPositionA& recorded);

    rw::AdIdA adView;
    rw::BannerPositionA currentAdViewPosition = rw::BannerPositionA::Custom;
    int currentScreenOrientation = 0;  // the engine's 0 matches no real orientation
    rw::AdIdA adView2;
    rw::BannerPositionA currentAdViewPosition2 = rw::BannerPositionA::Custom;
    bool rewardedLoaded_ = false;
    rw::AdIdA rewardedVideoAd;
    rw::AdIdA interstitialAd;
    bool interstitialLoaded_ = false;
    rw::AdIdA interstitialAd2;
    bool interstitialLoaded2_ = false;
};

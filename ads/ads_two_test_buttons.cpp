/*
 * Lets buttons try out the first interstitial and the rewarded video of AdsManagerTwo. Instance is
 * looked up at each press, so the buttons follow a replaced manager, and a press without one does
 * nothing.
 */
#include "ads/ads_two_test_buttons.h"

#include "ads/ads_manager_two.h"

void AdsTwoTestButtons::loadTestInterstitial() {
    if (auto* a = AdsManagerTwo::Instance.get()) a->LoadInterstitial();
}
// Pressed before an ad has loaded, this requests one instead of showing it.
void AdsTwoTestButtons::showTestInterstitial() {
    if (auto* a = AdsManagerTwo::Instance.get()) a->ShowInterstitial();
}
void AdsTwoTestButtons::loadTestRewarded() {
    if (auto* a = AdsManagerTwo::Instance.get()) a->LoadRewardedVideo();
}
void AdsTwoTestButtons::showTestRewarded() {
    if (auto* a = AdsManagerTwo::Instance.get()) a->ShowRewardedVideo();
}

void AdsTwoTestButtons::declare(rw::ClassBuilder<AdsTwoTestButtons>& c) {
    c.op("ShowTwoBanner", &AdsTwoTestButtons::showTestBanner)
        .op("LoadTwoINT", &AdsTwoTestButtons::loadTestInterstitial)
        .op("ShowTwoINT", &AdsTwoTestButtons::showTestInterstitial)
        .op("LoadTwoRWRD", &AdsTwoTestButtons::loadTestRewarded)
        .op("ShowTwoRWRD", &AdsTwoTestButtons::showTestRewarded);
}

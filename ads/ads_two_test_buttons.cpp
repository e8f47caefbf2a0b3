/*
 * Lets test buttons load and show network A's first interstitial and its rewarded video through
 * the shared AdsManagerTwo, looked up at each press; without an instance a press does nothing.
 */
#include "ads/ads_two_test_buttons.h"

#include "ads/ads_manager_two.h"

void AdsTwoTestButtons::LoadTwoINT() {
    if (auto* a = AdsManagerTwo::Instance.get()) a->LoadInterstitial();
}
// With nothing loaded, the press starts a load instead, so a second press after arrival shows the
// ad.
void AdsTwoTestButtons::ShowTwoINT() {
    if (auto* a = AdsManagerTwo::Instance.get()) a->ShowInterstitial();
}
void AdsTwoTestButtons::LoadTwoRWRD() {
    if (auto* a = AdsManagerTwo::Instance.get()) a->LoadRewardedVideo();
}
void AdsTwoTestButtons::ShowTwoRWRD() {
    if (auto* a = AdsManagerTwo::Instance.get()) a->ShowRewardedVideo();
}

void AdsTwoTestButtons::declare(rw::ClassBuilder<AdsTwoTestButtons>& c) {
    c.op("ShowTwoBanner", &AdsTwoTestButtons::ShowTwoBanner)
        .op("LoadTwoINT", &AdsTwoTestButtons::LoadTwoINT)
        .op("ShowTwoINT", &AdsTwoTestButtons::ShowTwoINT)
        .op("LoadTwoRWRD", &AdsTwoTestButtons::LoadTwoRWRD)
        .op("ShowTwoRWRD", &AdsTwoTestButtons::ShowTwoRWRD);
}

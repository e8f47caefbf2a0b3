#include "ads/network_a_test_buttons.h"

#include "ads/network_a_manager.h"

void NetworkATestButtons::loadTestInterstitial() {
    if (auto* a = NetworkAManager::Instance.get()) a->loadInterstitial1();
}
void NetworkATestButtons::showTestInterstitial() {
    if (auto* a = NetworkAManager::Instance.get()) a->showInterstitial1();
}
void NetworkATestButtons::loadTestRewarded() {
    if (auto* a = NetworkAManager::Instance.get()) a->loadRewarded();
}
void NetworkATestButtons::showTestRewarded() {
    if (auto* a = NetworkAManager::Instance.get()) a->showRewarded();
}

void NetworkATestButtons::declare(rw::ClassBuilder<NetworkATestButtons>& c) {
    c.op("ShowTwoBanner", &NetworkATestButtons::showTestBanner)
        .op("LoadTwoINT", &NetworkATestButtons::loadTestInterstitial)
        .op("ShowTwoINT", &NetworkATestButtons::showTestInterstitial)
        .op("LoadTwoRWRD", &NetworkATestButtons::loadTestRewarded)
        .op("ShowTwoRWRD", &NetworkATestButtons::showTestRewarded);
}

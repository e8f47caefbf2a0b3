/*
 * Relays the load and show presses to the ad manager found in the scene at that moment. No pointer
 * is kept between presses, and a press with no manager present does nothing.
 */
#include "ads/network_a_test_buttons.h"

#include "ads/network_a_manager.h"
#include "engine/engine.h"
#include "engine/scene.h"

void NetworkATestButtons::loadTestInterstitial() {
    if (auto* a = engine().scene().latest<NetworkAManager>()) a->loadInterstitial1();
}
void NetworkATestButtons::showTestInterstitial() {
    if (auto* a = engine().scene().latest<NetworkAManager>()) a->showInterstitial1();
}
void NetworkATestButtons::loadTestRewarded() {
    if (auto* a = engine().scene().latest<NetworkAManager>()) a->loadRewarded();
}
void NetworkATestButtons::showTestRewarded() {
    if (auto* a = engine().scene().latest<NetworkAManager>()) a->showRewarded();
}

void NetworkATestButtons::declare(rw::ClassBuilder<NetworkATestButtons>& c) {
    // The strings are the names the operations are registered under; they are separate from the
    // method names, so renaming a method must leave them as they are.
    c.op("ShowTwoBanner", &NetworkATestButtons::showTestBanner)
        .op("LoadTwoINT", &NetworkATestButtons::loadTestInterstitial)
        .op("ShowTwoINT", &NetworkATestButtons::showTestInterstitial)
        .op("LoadTwoRWRD", &NetworkATestButtons::loadTestRewarded)
        .op("ShowTwoRWRD", &NetworkATestButtons::showTestRewarded);
}

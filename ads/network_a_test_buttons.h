#pragma once
// Test buttons for ad network A: each forwards to NetworkAManager's Instance.

#include "engine/class_info.h"
#include "engine/component.h"

class NetworkATestButtons : public rw::Component {
    RW_COMPONENT_AS(NetworkATestButtons, "AdsTwoTestButtons")
public:
    void showTestBanner() {}
    void loadTestInterstitial();
    void showTestInterstitial();
    void loadTestRewarded();
    void showTestRewarded();

    static void declare(rw::ClassBuilder<NetworkATestButtons>& c);
};

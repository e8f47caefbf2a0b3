#pragma once
// Test buttons for ad network A: each forwards to AdsManagerTwo's Instance.

#include "engine/class_info.h"
#include "engine/component.h"

class AdsTwoTestButtons : public rw::Component {
    RW_COMPONENT(AdsTwoTestButtons)
public:
    void showTestBanner() {}
    void loadTestInterstitial();
    void showTestInterstitial();
    void loadTestRewarded();
    void showTestRewarded();

    static void declare(rw::ClassBuilder<AdsTwoTestButtons>& c);
};

#pragma once
// Test buttons for ad network A: each forwards to AdsManagerTwo's Instance.

#include "engine/class_info.h"
#include "engine/component.h"

class AdsTwoTestButtons : public rw::Component {
    RW_COMPONENT(AdsTwoTestButtons)
public:
    void ShowTwoBanner() {}
    void LoadTwoINT();
    void ShowTwoINT();
    void LoadTwoRWRD();
    void ShowTwoRWRD();

    static void declare(rw::ClassBuilder<AdsTwoTestButtons>& c);
};

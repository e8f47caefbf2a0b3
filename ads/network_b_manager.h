#pragma once
// NetworkBManager drives ad network B, a placement-based network: each
// operation asks whether its placement is ready and shows it if so; the
// game never asks the network to load anything. It initialises the
// network once, logs the outcome of a rewarded video, grants nothing, and
// survives scene loads (marked on creation).

#include <string>

#include "engine/ads_sdk/network_b.h"
#include "engine/class_info.h"
#include "engine/component.h"

class NetworkBManager : public rw::Component {
    RW_COMPONENT_AS(NetworkBManager, "AdsManagerN")
public:
    std::string networkGameId;  // the network's game id

    // Write-only; nothing in the game reads it.
    void OutputMessage(const std::string& message) { outputMessage_ = message; }

    void showBannerB();
    void hideBannerB();
    void showInterstitialB();
    void showInterstitialB2();
    void showB();
    void showRewardedB();
    void showAdB();

    float smoothedDeltaTime() const { return smoothedDelta_; }

    static void declare(rw::ClassBuilder<NetworkBManager>& c);

protected:
    void created() override;
    void beforeFirstFrame() override;
    void frameStep() override;

private:
    rw::NetworkB& sdk();
    // Shows a placement when the network has it ready.
    void showIfReady(const char* placement);
    void logShowResult(rw::ShowResultB result);

    float smoothedDelta_ = 0;
    std::string outputMessage_;
};

#pragma once
// What the simulated ad networks put on the window's screen, and what the
// player does to it, kept apart from drawing so it can be tested without a
// display. Every ad is labelled a test ad of its network.
//
// Banners sit where their network placed them. A full-screen ad is a card:
// an interstitial with a close button (live after kCloseAfter seconds); a
// rewarded video with a countdown of kRewardSeconds and a skip button, then
// a close button. The player's choice is the network's result: network B
// reports Finished for a video watched to the end and Skipped for a skip
// (whatever the simulation's `ads B result` is set to, which stays for the
// headless runs); network C sends its receiver the approved-reward event
// only for a video watched to the end; network A's ad closes either way.

#include <optional>
#include <string>
#include <vector>

#include "engine/window_math.h"

namespace rw {

class AdNetworks;

class AdScreen {
public:
    static constexpr double kCloseAfter = 1.0;
    static constexpr double kRewardSeconds = 5.0;
    // The event network C sends for a rewarded video watched to the end.
    static constexpr const char* kRewardEventC = "REWARDAPPROVEDINFO|100|coins";

    struct Banner {
        char network = 'A';
        std::string label;  // "Test ad: network A banner1"
        UiBox box;          // fractions of the screen
    };
    struct FullScreen {
        char network = 'A';
        bool rewarded = false;
        std::string label;
        double secondsLeft = 0;  // rewarded: until the reward is earned
        bool canSkip = false, canClose = false;
    };

    // Reads the networks after a frame; `realDt` runs the countdowns.
    void update(AdNetworks& ads, double realDt);
    const std::vector<Banner>& banners() const { return banners_; }
    const std::optional<FullScreen>& fullScreen() const { return full_; }

    // The player's taps; each refused (false) when that button is not live.
    bool close(AdNetworks& ads);
    bool skip(AdNetworks& ads);

    // A banner's box for a banner of `height` (fractions) at a position.
    static UiBox bannerBox(int position, float offsetY, float height);

private:
    // Ends the card shown: a video `watched` to the end or skipped.
    bool end(AdNetworks& ads, bool watched);

    std::vector<Banner> banners_;
    std::optional<FullScreen> full_;
    std::string key_;  // which ad the card shows, to restart its clock for a new one
    double shownFor_ = 0;
};

}  // namespace rw

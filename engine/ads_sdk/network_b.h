#pragma once
// Simulated SDK of ad network B: placement-based. The game initialises it
// with a game id, asks whether a named placement is ready, and shows it;
// nothing is loaded on request. A placement is ready once the SDK is
// initialised unless the simulation has switched it off. A show may carry a
// result handler, told how the showing ended when the ad closes (by
// `closeFullScreen` or after 2 s of real time). The banner belongs to a
// placement and is hidden without being destroyed.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/ads_sdk/ad_call.h"
#include "engine/handle.h"

namespace rw {

// The SDK's result of a showing, as it numbers and spells them.
enum class ShowResultB { Failed = 0, Skipped = 1, Finished = 2 };
const char* showResultName(ShowResultB r);
bool parseShowResult(std::string_view s, ShowResultB& out);

enum class BannerPositionB { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };
const char* bannerPositionName(BannerPositionB p);

class NetworkB {
public:
    static constexpr double kFullScreenSeconds = 2.0;
    static constexpr const char* kDefaultPlacement = "default";

    explicit NetworkB(AdCallLog& calls) : calls_(calls) {}

    bool isInitialized() const { return initialized_; }
    void initialize(const std::string& gameId, bool testMode);
    // An empty placement is the default placement.
    bool isReady(std::string_view placement = {});
    // Shows a ready placement full screen. `onResult` hears the result when
    // the ad closes, or Failed on the next frame when it could not be shown;
    // only while `receiver` exists.
    void show(std::string_view placement = {}, std::function<void(ShowResultB)> onResult = {},
              ObjectRef receiver = {});
    void setBannerPosition(BannerPositionB p);
    void showBanner(std::string_view placement);
    void hideBanner();

    // ---- the simulation's controls and state (driver, tests) ----
    void setReady(const std::string& placement, bool on);
    // The result every rewarded showing reports from now on (default Finished).
    void setResult(ShowResultB r) { result_ = r; }
    ShowResultB result() const { return result_; }
    bool closeFullScreen();
    const std::optional<std::string>& fullScreen() const { return fullScreen_; }
    bool bannerShown() const { return bannerShown_; }
    const std::string& bannerPlacement() const { return bannerPlacement_; }
    BannerPositionB bannerPosition() const { return bannerPosition_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    const std::set<std::string>& notReady() const { return notReady_; }

    void frame(double realDt);
    // With a player at the screen the full-screen ad stays until the player
    // closes or skips it; headless it closes by itself after
    // kFullScreenSeconds.
    void setClosedByPlayer(bool on) { closedByPlayer_ = on; }

private:
    static std::string placementName(std::string_view p) {
        return p.empty() ? kDefaultPlacement : std::string(p);
    }
    bool ready(const std::string& placement) const {
        return initialized_ && !notReady_.count(placement);
    }
    void record(const char* op, const std::string& placement = {});

    struct Pending {
        std::function<void(ShowResultB)> onResult;
        ObjectRef receiver;
    };
    void report(Pending p, ShowResultB r);

    AdCallLog& calls_;
    bool initialized_ = false;
    bool testMode_ = false;
    std::string gameId_;
    std::set<std::string> notReady_;
    ShowResultB result_ = ShowResultB::Finished;
    std::optional<std::string> fullScreen_;
    Pending onScreen_;
    double fullScreenLeft_ = 0;
    std::optional<Pending> failNextFrame_;
    bool bannerShown_ = false;
    std::string bannerPlacement_;
    BannerPositionB bannerPosition_ = BannerPositionB::BottomCenter;
    bool closedByPlayer_ = false;
};

}  // namespace rw

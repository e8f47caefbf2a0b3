/*
 * Answers from flags instead of loading: a placement is ready once initialize has run and its name
 * is not in the switched-off set. One full-screen showing is held at a time with its handler, and
 * frame counts it down. A refused show parks its handler for the next frame. Both routes end in
 * report, which drops the result when the receiver is gone. The banner is separate state and does
 * not block a full-screen ad.
 */
#include "engine/ads_sdk/network_b.h"

#include "engine/scene_object.h"

namespace rw {

const char* showResultName(ShowResultB r) {
    switch (r) {
        case ShowResultB::Failed: return "Failed";
        case ShowResultB::Skipped: return "Skipped";
        case ShowResultB::Finished: return "Finished";
    }
    return "?";
}

// Matches the exact spelling, case included; `out` is left untouched when nothing matches.
bool parseShowResult(std::string_view s, ShowResultB& out) {
    for (ShowResultB r : {ShowResultB::Failed, ShowResultB::Skipped, ShowResultB::Finished})
        if (s == showResultName(r)) {
            out = r;
            return true;
        }
    return false;
}

const char* bannerPositionName(BannerPositionB p) {
    switch (p) {
        case BannerPositionB::TopLeft: return "topLeft";
        case BannerPositionB::TopCenter: return "topCenter";
        case BannerPositionB::TopRight: return "topRight";
        case BannerPositionB::BottomLeft: return "bottomLeft";
        case BannerPositionB::BottomCenter: return "bottomCenter";
        case BannerPositionB::BottomRight: return "bottomRight";
        case BannerPositionB::Center: return "center";
    }
    return "?";
}

void NetworkB::record(const char* op, const std::string& placement) {
    calls_.add(AdCall{"B", op, {}, placement, {}});
}

void NetworkB::initialize(const std::string& gameId, bool testMode) {
    record("init");
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
}

bool NetworkB::isReady(std::string_view placement) {
    // Normalised before logging, so an empty name is recorded and looked up as "default".
    std::string p = placementName(placement);
    record("isReady", p);
    return ready(p);
}

void NetworkB::show(std::string_view placement, std::function<void(ShowResultB)> onResult,
                    ObjectRef receiver) {
    std::string p = placementName(placement);
    record("show", p);
    Pending pending{std::move(onResult), receiver};
    // Refused when the placement is not ready or an ad is already up; the ad on screen keeps its
    // own handler and time.
    if (!ready(p) || fullScreen_) {
        // Told on the next frame, as the SDK answers asynchronously.
        if (pending.onResult) failNextFrame_ = std::move(pending);
        return;
    }
    fullScreen_ = p;
    onScreen_ = std::move(pending);
    fullScreenLeft_ = kFullScreenSeconds;
}

void NetworkB::setBannerPosition(BannerPositionB p) {
    calls_.add(AdCall{"B", "setBannerPosition", {}, {}, bannerPositionName(p)});
    bannerPosition_ = p;
}

void NetworkB::showBanner(std::string_view placement) {
    std::string p = placementName(placement);
    record("showBanner", p);
    if (!ready(p)) return;
    bannerShown_ = true;
    bannerPlacement_ = p;
}

void NetworkB::hideBanner() {
    record("hideBanner");
    // The placement and position are kept; only visibility changes.
    bannerShown_ = false;
}

void NetworkB::setReady(const std::string& placement, bool on) {
    // Only switched-off names are stored, so a placement never mentioned here counts as ready
    // after initialisation.
    if (on) notReady_.erase(placement);
    else notReady_.insert(placement);
}

void NetworkB::report(Pending p, ShowResultB r) {
    if (p.onResult && p.receiver.get()) p.onResult(r);
}

bool NetworkB::closeFullScreen() {
    if (!fullScreen_) return false;
    fullScreen_.reset();
    // The handler is moved out and the screen freed before reporting, so the handler may call show
    // again without its new entry being wiped afterwards.
    Pending p = std::move(onScreen_);
    onScreen_ = {};
    report(std::move(p), result_);
    return true;
}

void NetworkB::frame(double realDt) {
    if (failNextFrame_) {
        Pending p = std::move(*failNextFrame_);
        // Emptied before the report: if the handler retries and is refused again, that failure
        // waits for the next frame.
        failNextFrame_.reset();
        report(std::move(p), ShowResultB::Failed);
    }
    if (fullScreen_ && !closedByPlayer_) {
        fullScreenLeft_ -= realDt;
        // Closing by time reports the configured result, just as an explicit close does.
        if (fullScreenLeft_ <= 1e-9) closeFullScreen();
    }
}

}  // namespace rw

/*
 * Turns the state of the ad networks into what the window draws, and the player's taps back into
 * network calls. Each update rebuilds the banner list and picks at most one full-screen card,
 * whose own clock decides which button is live. Close and skip check the button flags left by the
 * last update, then share one ending path that tells the network how the showing went.
 */
#include "engine/ads_sdk/ad_screen.h"

#include <algorithm>
#include <cctype>

#include "engine/ads_sdk/ad_networks.h"

namespace rw {

namespace {

constexpr float kBannerW = 0.5f, kBannerH = 0.09f;

// Network B reports only a placement id, so its kind is read from the name, in any letter case:
// "RewardedVideo" counts as rewarded, "default" does not.
bool isRewardedName(std::string name) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name.find("reward") != std::string::npos;
}

}  // namespace

// Positions: 0 top, 1 bottom, 2 top left, 3 top right, 4 bottom left,
// 5 bottom right, 6 centre; offsetY moves it down (fraction of the screen).
UiBox AdScreen::bannerBox(int position, float offsetY, float h) {
    const float w = kBannerW;
    float x = (1 - w) / 2, y = 0;
    switch (position) {
    case 1: y = 1 - h; break;
    case 2: x = 0; break;
    case 3: x = 1 - w; break;
    case 4: x = 0, y = 1 - h; break;
    case 5: x = 1 - w, y = 1 - h; break;
    case 6: y = (1 - h) / 2; break;
    default: break;
    }
    // Keeps the whole banner on screen: with h 0.09, a top banner offset by 0.95 stops at y 0.91.
    y = std::clamp(y + offsetY, 0.0f, 1 - h);
    return {x, y, w, h};
}

void AdScreen::update(AdNetworks& ads, double realDt) {
    banners_.clear();
    NetworkA& a = ads.a();
    for (AdSlotA s : {AdSlotA::Banner1, AdSlotA::Banner2}) {
        auto place = a.bannerOnScreen(s);
        if (!place) continue;
        int pos = place->position == BannerPositionA::Bottom ? 1 : 0;
        // A custom place is an offset in points from the top of a 720-point screen.
        float off = place->position == BannerPositionA::Custom ? place->offsetY / 720.0f : 0;
        banners_.push_back({'A', std::string("Test ad: network A ") + slotName(s), bannerBox(pos, off, kBannerH)});
    }
    NetworkB& b = ads.b();
    if (b.bannerShown()) {
        // Indexed by BannerPositionB in its declared order, giving bannerBox codes: BottomCenter
        // is index 4 and maps to 1. Reordering that enum breaks the table.
        static const int kPos[] = {2, 0, 3, 4, 1, 5, 6};  // TopLeft .. Center
        banners_.push_back({'B', "Test ad: network B " + b.bannerPlacement(),
                            bannerBox(kPos[int(b.bannerPosition())], 0, kBannerH)});
    }
    NetworkC& c = ads.c();
    if (c.bannerShown()) {
        bool bottom = c.bannerY() == NetworkC::kBottom;
        UiBox box = bannerBox(bottom ? 1 : 0, 0, kBannerH);
        // A left edge in pixels of a 1280-wide screen replaces the centred x. At half the screen's
        // width the box can start no further right than 0.5, so 960 (0.75) is pulled back to 0.5.
        if (c.bannerX() != NetworkC::kCenterHorizontal && c.bannerX() >= 0)
            box.x = std::clamp(c.bannerX() / 1280.0f, 0.0f, 1 - box.w);
        if (!bottom && c.bannerY() >= 0) box.y = std::clamp(c.bannerY() / 720.0f, 0.0f, 1 - box.h);
        banners_.push_back({'C', "Test ad: network C banner", box});
    }

    std::optional<FullScreen> f;
    std::string key;
    // One card at most: A hides B, and B hides C, when several networks have an ad up.
    if (auto s = a.fullScreen()) {
        f = FullScreen{'A', *s == AdSlotA::Rewarded, std::string("Test ad: network A ") + slotName(*s)};
        key = std::string("A") + slotName(*s);
    } else if (const auto& p = b.fullScreen()) {
        f = FullScreen{'B', isRewardedName(*p), "Test ad: network B " + *p};
        key = "B" + *p;
    } else if (const auto& k = c.fullScreen()) {
        f = FullScreen{'C', *k == "rewarded", "Test ad: network C " + *k};
        key = "C" + *k;
    }
    if (!f) {
        full_.reset();
        key_.clear();
        shownFor_ = 0;
        return;
    }
    // The update that first sees an ad counts no time, so a long frame before it cannot shorten
    // the countdown.
    if (key != key_ || !full_) shownFor_ = 0;
    else shownFor_ += realDt;
    key_ = key;
    if (f->rewarded) {
        // After 3.5 s of a rewarded video 1.5 s remain and only skip is live; from 5 s on only
        // close is.
        f->secondsLeft = std::max(0.0, kRewardSeconds - shownFor_);
        f->canSkip = f->secondsLeft > 0;
        f->canClose = f->secondsLeft <= 0;
    } else {
        f->canClose = shownFor_ >= kCloseAfter;
    }
    full_ = f;
}

bool AdScreen::close(AdNetworks& ads) {
    if (!full_ || !full_->canClose) return false;
    return end(ads, true);
}

bool AdScreen::skip(AdNetworks& ads) {
    if (!full_ || !full_->canSkip) return false;
    return end(ads, false);
}

bool AdScreen::end(AdNetworks& ads, bool watched) {
    // Copied because full_ is emptied before the network is told.
    const FullScreen f = *full_;
    full_.reset();
    key_.clear();
    if (f.network == 'A') return ads.a().closeFullScreen();
    if (f.network == 'B') {
        // The player's choice is this close's result; the configured one
        // stays for the next ad.
        ShowResultB configured = ads.b().result();
        // closeFullScreen reads the result while it runs, so it is set before the call and
        // restored after.
        ads.b().setResult(watched ? ShowResultB::Finished : ShowResultB::Skipped);
        bool closed = ads.b().closeFullScreen();
        ads.b().setResult(configured);
        return closed;
    }
    if (watched && f.rewarded) ads.c().deliverEvent(kRewardEventC);
    return ads.c().closeFullScreen();
}

}  // namespace rw

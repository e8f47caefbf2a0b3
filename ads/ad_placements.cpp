// Each placement makes its calls on the managers' Instance, in order. A
// manager without an instance is skipped; the rest still runs.

#include "ads/ad_placements.h"

#include "ads/ads_manager_n.h"
#include "ads/ads_manager_two.h"
#include "engine/ads_sdk/ad_networks.h"
#include "engine/engine.h"

namespace placements {

namespace {

bool android(rw::Engine& e) { return e.platform().isAndroid(); }

template <class Op>
void onA(Op op) {
    if (AdsManagerTwo* a = AdsManagerTwo::Instance.get()) (a->*op)();
}
template <class Op>
void onB(Op op) {
    if (AdsManagerN* b = AdsManagerN::Instance.get()) (b->*op)();
}

}  // namespace

void menuStart(rw::Engine& e) {
    if (!android(e)) return;
    onB(&AdsManagerN::hideBannerB);
    onA(&AdsManagerTwo::LoadBanner);
}

void menuPlay(rw::Engine& e) {
    if (android(e)) onB(&AdsManagerN::showInterstitialB);
}

void menuMissions(rw::Engine& e) {
    if (android(e)) onB(&AdsManagerN::showInterstitialB2);
}

void menuGameMode(rw::Engine& e) {
    if (android(e)) onA(&AdsManagerTwo::ShowInterstitial2);
}

void menuPlayerMode(rw::Engine& e) {
    if (android(e)) onB(&AdsManagerN::showInterstitialB);
}

void menuQuit(rw::Engine& e) {
    if (android(e)) onB(&AdsManagerN::showB);
}

void levelChosenFirst(rw::Engine& e) {
    if (android(e)) onA(&AdsManagerTwo::ShowInterstitial);
}

void levelChosenSecond(rw::Engine&) {
    onA(&AdsManagerTwo::HideBanner);
    onA(&AdsManagerTwo::LoadBanner2);
}

void missionStart(rw::Engine& e) {
    if (!android(e)) return;
    onB(&AdsManagerN::showBannerB);
    onA(&AdsManagerTwo::HideBanner2);
    onA(&AdsManagerTwo::HideBanner);
}

void carSelected(rw::Engine& e) {
    if (android(e)) onB(&AdsManagerN::showBannerB);
}

void pause(rw::Engine& e) {
    if (!android(e)) return;
    onB(&AdsManagerN::hideBannerB);
    onA(&AdsManagerTwo::LoadBanner);
    onA(&AdsManagerTwo::ShowInterstitial);
}

void resume(rw::Engine&) {
    onB(&AdsManagerN::showBannerB);
    onA(&AdsManagerTwo::HideBanner);
}

void restart(rw::Engine& e) {
    if (android(e)) onB(&AdsManagerN::showInterstitialB2);
}

void restartAfterCompletion(rw::Engine& e) {
    if (android(e)) onB(&AdsManagerN::showInterstitialB2);
}

void home(rw::Engine& e) {
    if (android(e)) onB(&AdsManagerN::showInterstitialB2);
}

void next(rw::Engine& e) {
    if (android(e)) onB(&AdsManagerN::showInterstitialB2);
}

void levelComplete(rw::Engine& e) {
    if (!android(e)) return;
    onB(&AdsManagerN::hideBannerB);
    onA(&AdsManagerTwo::LoadBanner);
    onB(&AdsManagerN::showInterstitialB);
}

void levelFailed(rw::Engine& e) {
    if (!android(e)) return;
    onB(&AdsManagerN::hideBannerB);
    onA(&AdsManagerTwo::LoadBanner);
    onA(&AdsManagerTwo::ShowInterstitial);
}

void rewardedCoins(rw::Engine& e) { rewardedCoinsAnnounced(e, {}); }

void rewardedCoinsAnnounced(rw::Engine& e, const std::function<void(char network)>& announce) {
    if (!android(e)) return;
    // Network B is asked directly whether its rewarded video is ready.
    if (e.ads().b().isReady("rewardedVideo")) {
        if (announce) announce('B');
        onB(&AdsManagerN::showRewardedB);
    } else {
        if (announce) announce('A');
        onA(&AdsManagerTwo::ShowRewardedVideo);
    }
}

void rewardedAlternate(rw::Engine&, int pressNumber) {
    if (pressNumber % 2 != 0)
        onA(&AdsManagerTwo::ShowRewardedVideo);
    else
        onB(&AdsManagerN::showRewardedB);
}

}  // namespace placements

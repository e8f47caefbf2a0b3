// Each placement makes its calls on the managers' Instance, in order. A
// manager without an instance is skipped; the rest still runs.

#include "ads/ad_placements.h"

#include "ads/network_b_manager.h"
#include "ads/network_a_manager.h"
#include "engine/ads_sdk/ad_networks.h"
#include "engine/engine.h"

namespace placements {

namespace {

bool android(rw::Engine& e) { return e.platform().isAndroid(); }

template <class Op>
void onA(Op op) {
    if (NetworkAManager* a = NetworkAManager::Instance.get()) (a->*op)();
}
template <class Op>
void onB(Op op) {
    if (NetworkBManager* b = NetworkBManager::Instance.get()) (b->*op)();
}

}  // namespace

void menuStart(rw::Engine& e) {
    if (!android(e)) return;
    onB(&NetworkBManager::hideBannerB);
    onA(&NetworkAManager::loadBanner1);
}

void menuPlay(rw::Engine& e) {
    if (android(e)) onB(&NetworkBManager::showInterstitialB);
}

void menuMissions(rw::Engine& e) {
    if (android(e)) onB(&NetworkBManager::showInterstitialB2);
}

void menuGameMode(rw::Engine& e) {
    if (android(e)) onA(&NetworkAManager::showInterstitial2);
}

void menuPlayerMode(rw::Engine& e) {
    if (android(e)) onB(&NetworkBManager::showInterstitialB);
}

void menuQuit(rw::Engine& e) {
    if (android(e)) onB(&NetworkBManager::showB);
}

void levelChosenFirst(rw::Engine& e) {
    if (android(e)) onA(&NetworkAManager::showInterstitial1);
}

void levelChosenSecond(rw::Engine&) {
    onA(&NetworkAManager::hideBanner1);
    onA(&NetworkAManager::loadBanner2);
}

void missionStart(rw::Engine& e) {
    if (!android(e)) return;
    onB(&NetworkBManager::showBannerB);
    onA(&NetworkAManager::hideBanner2);
    onA(&NetworkAManager::hideBanner1);
}

void carSelected(rw::Engine& e) {
    if (android(e)) onB(&NetworkBManager::showBannerB);
}

void pause(rw::Engine& e) {
    if (!android(e)) return;
    onB(&NetworkBManager::hideBannerB);
    onA(&NetworkAManager::loadBanner1);
    onA(&NetworkAManager::showInterstitial1);
}

void resume(rw::Engine&) {
    onB(&NetworkBManager::showBannerB);
    onA(&NetworkAManager::hideBanner1);
}

void restart(rw::Engine& e) {
    if (android(e)) onB(&NetworkBManager::showInterstitialB2);
}

void restartAfterCompletion(rw::Engine& e) {
    if (android(e)) onB(&NetworkBManager::showInterstitialB2);
}

void home(rw::Engine& e) {
    if (android(e)) onB(&NetworkBManager::showInterstitialB2);
}

void next(rw::Engine& e) {
    if (android(e)) onB(&NetworkBManager::showInterstitialB2);
}

void levelComplete(rw::Engine& e) {
    if (!android(e)) return;
    onB(&NetworkBManager::hideBannerB);
    onA(&NetworkAManager::loadBanner1);
    onB(&NetworkBManager::showInterstitialB);
}

void levelFailed(rw::Engine& e) {
    if (!android(e)) return;
    onB(&NetworkBManager::hideBannerB);
    onA(&NetworkAManager::loadBanner1);
    onA(&NetworkAManager::showInterstitial1);
}

void rewardedCoins(rw::Engine& e) { rewardedCoinsAnnounced(e, {}); }

void rewardedCoinsAnnounced(rw::Engine& e, const std::function<void(char network)>& announce) {
    if (!android(e)) return;
    // Network B is asked directly whether its rewarded video is ready.
    if (e.ads().b().isReady("rewardedVideo")) {
        if (announce) announce('B');
        onB(&NetworkBManager::showRewardedB);
    } else {
        if (announce) announce('A');
        onA(&NetworkAManager::showRewarded);
    }
}

void rewardedAlternate(rw::Engine&, int pressNumber) {
    if (pressNumber % 2 != 0)
        onA(&NetworkAManager::showRewarded);
    else
        onB(&NetworkBManager::showRewardedB);
}

}  // namespace placements

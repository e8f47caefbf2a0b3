// Each placement makes its calls on the scene's latest manager of each
// network, in order. A network without a manager is skipped; the rest still runs.

#include "ads/ad_placements.h"

#include "flow/flow_events.h"

#include "ads/network_b_manager.h"
#include "ads/network_a_manager.h"
#include "engine/ads_sdk/ad_networks.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace placements {

// registerAdsComponents installs this as the listener for flow points, so the flow reaches the ads
// without naming them. The switch has no default: a point without a case makes no ad call, so a
// new enumerator needs its own case here. The rewarded functions below are not reached this way;
// AlternatingVideoButton, for one, calls rewardedAlternate itself.
void atFlowPoint(rw::Engine& e, const flow::Point& p) {
    switch (p) {
        case flow::Point::MenuStart: menuStart(e); break;
        case flow::Point::MenuPlay: menuPlay(e); break;
        case flow::Point::MenuMissions: menuMissions(e); break;
        case flow::Point::MenuGameMode: menuGameMode(e); break;
        case flow::Point::MenuPlayerMode: menuPlayerMode(e); break;
        case flow::Point::MenuQuit: menuQuit(e); break;
        case flow::Point::LevelChosenFirst: levelChosenFirst(e); break;
        case flow::Point::LevelChosenSecond: levelChosenSecond(e); break;
        case flow::Point::MissionStart: missionStart(e); break;
        case flow::Point::CarSelected: carSelected(e); break;
        case flow::Point::Pause: pause(e); break;
        case flow::Point::Resume: resume(e); break;
        case flow::Point::Restart: restart(e); break;
        case flow::Point::RestartAfterCompletion: restartAfterCompletion(e); break;
        case flow::Point::Home: home(e); break;
        case flow::Point::Next: next(e); break;
        case flow::Point::LevelComplete: levelComplete(e); break;
        case flow::Point::LevelFailed: levelFailed(e); break;
    }
}

namespace {

bool android(rw::Engine& e) { return e.platform().isAndroid(); }

// Takes a pointer to a NetworkAManager method and runs it on the manager the scene returns at that
// moment. The lookup is repeated for each call, so no placement holds a manager pointer between
// its steps.
template <class Op>
void onA(rw::Engine& e, Op op) {
    if (NetworkAManager* a = e.scene().latest<NetworkAManager>()) (a->*op)();
}
// Separate from onA because a member pointer belongs to one class and cannot be applied to the
// other manager.
template <class Op>
void onB(rw::Engine& e, Op op) {
    if (NetworkBManager* b = e.scene().latest<NetworkBManager>()) (b->*op)();
}

}  // namespace

void menuStart(rw::Engine& e) {
    if (!android(e)) return;
    onB(e, &NetworkBManager::hideBannerB);
    // Loading is enough to show it: the manager's loaded handler puts the banner at the top once
    // it arrives.
    onA(e, &NetworkAManager::loadBanner1);
}

void menuPlay(rw::Engine& e) {
    if (android(e)) onB(e, &NetworkBManager::showInterstitialB);
}

void menuMissions(rw::Engine& e) {
    if (android(e)) onB(e, &NetworkBManager::showInterstitialB2);
}

void menuGameMode(rw::Engine& e) {
    if (android(e)) onA(e, &NetworkAManager::showInterstitial2);
}

void menuPlayerMode(rw::Engine& e) {
    if (android(e)) onB(e, &NetworkBManager::showInterstitialB);
}

void menuQuit(rw::Engine& e) {
    if (android(e)) onB(e, &NetworkBManager::showB);
}

void levelChosenFirst(rw::Engine& e) {
    if (android(e)) onA(e, &NetworkAManager::showInterstitial1);
}

void levelChosenSecond(rw::Engine& e) {
    onA(e, &NetworkAManager::hideBanner1);
    onA(e, &NetworkAManager::loadBanner2);
}

void missionStart(rw::Engine& e) {
    if (!android(e)) return;
    onB(e, &NetworkBManager::showBannerB);
    // Banner 1 may be up from the menu and banner 2 from the level choice. Hiding an empty slot
    // returns at once, so both are cleared without asking which is held.
    onA(e, &NetworkAManager::hideBanner2);
    onA(e, &NetworkAManager::hideBanner1);
}

void carSelected(rw::Engine& e) {
    if (android(e)) onB(e, &NetworkBManager::showBannerB);
}

void pause(rw::Engine& e) {
    if (!android(e)) return;
    onB(e, &NetworkBManager::hideBannerB);
    onA(e, &NetworkAManager::loadBanner1);
    // Shows an ad only if one has already loaded; otherwise the manager logs that and requests
    // one, and this pause passes without an interstitial.
    onA(e, &NetworkAManager::showInterstitial1);
}

// Reverses the banner swap made by pause, but without the platform test that pause has.
void resume(rw::Engine& e) {
    onB(e, &NetworkBManager::showBannerB);
    onA(e, &NetworkAManager::hideBanner1);
}

void restart(rw::Engine& e) {
    if (android(e)) onB(e, &NetworkBManager::showInterstitialB2);
}

void restartAfterCompletion(rw::Engine& e) {
    if (android(e)) onB(e, &NetworkBManager::showInterstitialB2);
}

void home(rw::Engine& e) {
    if (android(e)) onB(e, &NetworkBManager::showInterstitialB2);
}

void next(rw::Engine& e) {
    if (android(e)) onB(e, &NetworkBManager::showInterstitialB2);
}

void levelComplete(rw::Engine& e) {
    if (!android(e)) return;
    onB(e, &NetworkBManager::hideBannerB);
    onA(e, &NetworkAManager::loadBanner1);
    onB(e, &NetworkBManager::showInterstitialB);
}

void levelFailed(rw::Engine& e) {
    if (!android(e)) return;
    onB(e, &NetworkBManager::hideBannerB);
    onA(e, &NetworkAManager::loadBanner1);
    onA(e, &NetworkAManager::showInterstitial1);
}

// The empty function fails the announce tests, so the choice is made without telling anyone.
void rewardedCoins(rw::Engine& e) { rewardedCoinsAnnounced(e, {}); }

void rewardedCoinsAnnounced(rw::Engine& e, const std::function<void(char network)>& announce) {
    if (!android(e)) return;
    // Network B is asked directly whether its rewarded video is ready.
    if (e.ads().b().isReady("rewardedVideo")) {
        // Announced before the manager is looked up, so the letter tells which network was chosen,
        // not that a video was shown.
        if (announce) announce('B');
        onB(e, &NetworkBManager::showRewardedB);
    } else {
        if (announce) announce('A');
        onA(e, &NetworkAManager::showRewarded);
    }
}

void rewardedAlternate(rw::Engine& e, int pressNumber) {
    // Press 1 leaves remainder 1 and goes to A; press 2 leaves 0 and goes to B. Only parity
    // counts, which lets AlternatingVideoButton pass just 1 and 2 in turn.
    if (pressNumber % 2 != 0)
        onA(e, &NetworkAManager::showRewarded);
    else
        onB(e, &NetworkBManager::showRewardedB);
}

}  // namespace placements

#pragma once
// The ad placements: the fixed points of the game flows where the ad
// managers of networks A (NetworkAManager) and B (NetworkBManager) are called.
// Each function makes the calls of one placement, in order, on the
// scene's latest manager of each network; a network without one is skipped, and the
// calls marked Android-only are skipped on every other platform. Call the
// function at the exact point of the flow named in its comment; none of
// them changes time scale or volume, and none reports anything back.

#include <functional>

namespace rw {
class Engine;
}
namespace flow {
enum class Point;
}

namespace placements {

// Makes the placement of a point of the game's flow (flow/flow_events.h):
// the ads listen to the flow through this.
void atFlowPoint(rw::Engine& e, const flow::Point& p);

// MainMenu, first step of its first-frame step: B hideBannerB; A loadBanner1. Android only.
void menuStart(rw::Engine& e);
// MainMenu::openLevels, the whole handler: B showInterstitialB. Android only.
void menuPlay(rw::Engine& e);
// MainMenu::showMissions, the whole handler: B showInterstitialB2. Android only.
void menuMissions(rw::Engine& e);
// MainMenu::showGameModes, the whole handler: A showInterstitial2. Android only.
void menuGameMode(rw::Engine& e);
// MainMenu::showPlayerModes, first step: B showInterstitialB. Android only.
void menuPlayerMode(rw::Engine& e);
// MainMenu::askQuit, first step: B showB. Android only.
void menuQuit(rw::Engine& e);
// MainMenu::chooseLevel, first step: A showInterstitial1. Android only.
void levelChosenFirst(rw::Engine& e);
// MainMenu::chooseLevel, after the level pages are hidden, the loading
// panel shown and "InDelayy" logged, before "SBB level":
// A hideBanner1; A loadBanner2. Every platform.
void levelChosenSecond(rw::Engine& e);
// PlayGame::startMission, first step: B showBannerB; A hideBanner2; A hideBanner1. Android only.
void missionStart(rw::Engine& e);
// The garage's confirmModel, first step: B showBannerB. Android only.
void carSelected(rw::Engine& e);
// PlayGame::pauseRun, first step (before the time scale is lowered):
// B hideBannerB; A loadBanner1; A showInterstitial1. Android only.
void pause(rw::Engine& e);
// PlayGame::resumeRun, first step: B showBannerB; A hideBanner1. Every platform.
void resume(rw::Engine& e);
// PlayGame::restartRun, first step (before the reload): B showInterstitialB2. Android only.
void restart(rw::Engine& e);
// PlayGame::restartFinished, first step: B showInterstitialB2. Android only.
void restartAfterCompletion(rw::Engine& e);
// PlayGame::goHome, first step (before the menu is loaded): B showInterstitialB2. Android only.
void home(rw::Engine& e);
// PlayGame::nextLevel, first step (before the menu is loaded): B showInterstitialB2. Android only.
void next(rw::Engine& e);
// The finish zone's completion routine, after the completion panel is
// shown, progress advanced, sound muted and "SBB DS" logged, before the
// "Outer" animator is enabled: B hideBannerB; A loadBanner1;
// B showInterstitialB. Android only.
void levelComplete(rw::Engine& e);
// The fail zone's failure routine, after "Failll" is logged and the fail
// panel shown, before "SBB BF": B hideBannerB; A loadBanner1;
// A showInterstitial1. Android only.
void levelFailed(rw::Engine& e);
// The rewarded-coins button (showRewardedVideo), after its internet check: B
// showRewardedB when network B reports "rewardedVideo" ready,
// otherwise A showRewarded. Android only.
void rewardedCoins(rw::Engine& e);
// The same, telling `announce` which network it chose ('B' or 'A') just
// before that network's call, so the caller can log its choice in order.
void rewardedCoinsAnnounced(rw::Engine& e, const std::function<void(char network)>& announce);
// The rewarded alternate button (showVideo), the whole handler, with the
// number of this press since the button's scene was loaded (1 for the
// first): odd presses A showRewarded, even presses B
// showRewardedB. Every platform.
void rewardedAlternate(rw::Engine& e, int pressNumber);

}  // namespace placements

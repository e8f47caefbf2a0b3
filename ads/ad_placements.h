#pragma once
// The ad placements: the fixed points of the game flows where the ad
// managers of networks A (AdsManagerTwo) and B (AdsManagerN) are called.
// Each function makes the calls of one placement, in order, on the
// managers' Instance; a manager without an instance is skipped, and the
// calls marked Android-only are skipped on every other platform. Call the
// function at the exact point of the flow named in its comment; none of
// them changes time scale or volume, and none reports anything back.

#include <functional>

namespace rw {
class Engine;
}

namespace placements {

// MainMenu, first step of its first-frame step: B HideVeltoBanner; A LoadBanner. Android only.
void menuStart(rw::Engine& e);
// MainMenu::OnPlay, the whole handler: B showVeltoInterstitial. Android only.
void menuPlay(rw::Engine& e);
// MainMenu::miSSionS, the whole handler: B showVeltoInterstitial2. Android only.
void menuMissions(rw::Engine& e);
// MainMenu::GameModeS, the whole handler: A ShowInterstitial2. Android only.
void menuGameMode(rw::Engine& e);
// MainMenu::PlayerModeS, first step: B showVeltoInterstitial. Android only.
void menuPlayerMode(rw::Engine& e);
// MainMenu::OnQuit, first step: B showVelto. Android only.
void menuQuit(rw::Engine& e);
// MainMenu::LevelSelection, first step: A ShowInterstitial. Android only.
void levelChosenFirst(rw::Engine& e);
// MainMenu::LevelSelection, after the level pages are hidden, the loading
// panel shown and "InDelayy" logged, before "SBB level":
// A HideBanner; A LoadBanner2. Every platform.
void levelChosenSecond(rw::Engine& e);
// PlayGame::starmisssion, first step: B showVeltoBanner; A HideBanner2; A HideBanner. Android only.
void missionStart(rw::Engine& e);
// The garage's ModleSelctionBtn, first step: B showVeltoBanner. Android only.
void carSelected(rw::Engine& e);
// PlayGame::OnPause, first step (before the time scale is lowered):
// B HideVeltoBanner; A LoadBanner; A ShowInterstitial. Android only.
void pause(rw::Engine& e);
// PlayGame::OnResume, first step: B showVeltoBanner; A HideBanner. Every platform.
void resume(rw::Engine& e);
// PlayGame::OnRestart, first step (before the reload): B showVeltoInterstitial2. Android only.
void restart(rw::Engine& e);
// PlayGame::OnCompleteRestart, first step: B showVeltoInterstitial2. Android only.
void restartAfterCompletion(rw::Engine& e);
// PlayGame::OnHome, first step (before the menu is loaded): B showVeltoInterstitial2. Android only.
void home(rw::Engine& e);
// PlayGame::OnNext, first step (before the menu is loaded): B showVeltoInterstitial2. Android only.
void next(rw::Engine& e);
// The finish zone's completion routine, after the completion panel is
// shown, progress advanced, sound muted and "SBB DS" logged, before the
// "Outer" animator is enabled: B HideVeltoBanner; A LoadBanner;
// B showVeltoInterstitial. Android only.
void levelComplete(rw::Engine& e);
// The fail zone's failure routine, after "Failll" is logged and the fail
// panel shown, before "SBB BF": B HideVeltoBanner; A LoadBanner;
// A ShowInterstitial. Android only.
void levelFailed(rw::Engine& e);
// The rewarded-coins button (Showvideo_U), after its internet check: B
// ShowRewardedVeltoADS when network B reports "rewardedVideo" ready,
// otherwise A ShowRewardedVideo. Android only.
void rewardedCoins(rw::Engine& e);
// The same, telling `announce` which network it chose ('B' or 'A') just
// before that network's call, so the caller can log its choice in order.
void rewardedCoinsAnnounced(rw::Engine& e, const std::function<void(char network)>& announce);
// The rewarded alternate button (Show_video), the whole handler, with the
// number of this press since the button's scene was loaded (1 for the
// first): odd presses A ShowRewardedVideo, even presses B
// ShowRewardedVeltoADS. Every platform.
void rewardedAlternate(rw::Engine& e, int pressNumber);

}  // namespace placements

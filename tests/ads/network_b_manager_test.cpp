// Network B's manager: every operation asks for its placement's readiness
// first; the rewarded video's outcome is logged, never rewarded.

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "tests/ads/ads_test_support.h"

namespace {

using Lines = std::vector<std::string>;

// The fixture's first frame does the initialising, so the network's state can be read without
// waiting.
TEST(NetworkBManager, CreationMarksItToSurviveAndTheFirstFrameInitialisesOnce) {
    AdsGame g;
    EXPECT_TRUE(g.h().path("/AdsManagerN")->survivesLoads());
    EXPECT_TRUE(g.ads().b().isInitialized());
    EXPECT_EQ(g.ads().b().gameId(), "game-1");
    EXPECT_FALSE(g.ads().b().testMode());
    // Drains the first manager's calls, so that the empty list below speaks for the second manager
    // alone.
    g.calls();
    // A later manager finds the network initialised but still restores
    // the time scale.
    g.engine().clock().setTimeScale(0.001f);
    // The time scale is almost stopped before the load, so reading 1 afterwards can only come from
    // the new manager's start.
    ASSERT_EQ(g.h().loadJson(managersScene({false, true, false})), "");
    g.h().step(1);
    EXPECT_EQ(g.engine().clock().timeScale(), 1.0f);
    EXPECT_TRUE(g.calls().empty());
    // Two, because the first manager survives the load and stays beside the new one.
    EXPECT_EQ(g.engine().scene().instancesOf("AdsManagerN").size(), 2u);
}

// Each operation runs twice on the same game, first with its placement not ready and then ready.
// The readiness query is recorded both times, but the show only the second time.
TEST(NetworkBManager, EachOperationShowsItsPlacementOnlyWhenReady) {
    struct Case {
        void (NetworkBManager::*op)();
        const char* placement;
    };
    const Case cases[] = {{&NetworkBManager::showInterstitialB, "IntersID"},
                          {&NetworkBManager::showInterstitialB2, "IntersID2"},
                          {&NetworkBManager::showB, "video"},
                          {&NetworkBManager::showAdB, "default"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        // The game is new for each case, since the ad shown by the previous one would still fill
        // the screen.
        AdsGame g;
        g.settle();
        g.ads().b().setReady(c.placement, false);
        (g.b().*c.op)();
        EXPECT_TRUE(sameCalls(g.calls(), {B("isReady", c.placement)}));
        EXPECT_FALSE(g.ads().b().fullScreen());
        g.ads().b().setReady(c.placement, true);
        (g.b().*c.op)();
        EXPECT_TRUE(sameCalls(g.calls(), {B("isReady", c.placement), B("show", c.placement)}));
        EXPECT_EQ(g.ads().b().fullScreen(), std::optional<std::string>(c.placement));
        EXPECT_TRUE(g.log().empty());
    }
}

// The position is set again on every show, not just the first, so two shows give the same three
// calls twice.
TEST(NetworkBManager, TheBannerIsPlacedTopLeftBeforeEveryShowAndHiddenOnlyWhenReady) {
    AdsGame g;
    g.settle();
    g.b().showBannerB();
    g.b().showBannerB();
    const Calls once = {B("isReady", "BannerID"), B("setBannerPosition", "", "topLeft"), B("showBanner", "BannerID")};
    Calls twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_TRUE(sameCalls(g.calls(), twice));
    EXPECT_TRUE(g.ads().b().bannerShown());
    EXPECT_EQ(g.ads().b().bannerPosition(), rw::BannerPositionB::TopLeft);

    g.ads().b().setReady("BannerID", false);
    // Hiding asks for readiness too, so with the placement not ready the only call is the query
    // and the banner stays up.
    g.b().hideBannerB();
    EXPECT_TRUE(g.ads().b().bannerShown());  // left on screen
    EXPECT_TRUE(sameCalls(g.calls(), {B("isReady", "BannerID")}));
    g.ads().b().setReady("BannerID", true);
    g.b().hideBannerB();
    EXPECT_FALSE(g.ads().b().bannerShown());
    g.b().showBannerB();  // kept, not destroyed: shows again
    EXPECT_TRUE(g.ads().b().bannerShown());
}

// The saved "cashin" starts at 40 and must still be 40 after each outcome, including a fully
// watched video whose log mentions coins.
TEST(NetworkBManager, TheRewardedVideosOutcomeIsLoggedAndNothingIsGranted) {
    struct Case {
        rw::ShowResultB result;
        Lines lines;
    };
    const Case cases[] = {
        {rw::ShowResultB::Finished,
         {"Finished", "Watched full Video . Result was :: Finished", "ADD Coins Divivize"}},
        {rw::ShowResultB::Skipped, {"Skipped", "No award given. Result was :: Skipped"}},
        {rw::ShowResultB::Failed, {"Failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rw::showResultName(c.result));
        AdsGame g;
        g.settle();
        g.engine().prefs().setInt("cashin", 40);
        g.ads().b().setResult(c.result);
        g.b().showRewardedB();
        EXPECT_TRUE(sameCalls(g.calls(), {B("isReady", "rewardedVideo"), B("show", "rewardedVideo")}));
        EXPECT_TRUE(g.log().empty());  // told when the video closes
        // The result set earlier is delivered only at this close, which is why the log was empty
        // until now.
        EXPECT_TRUE(g.ads().b().closeFullScreen());
        EXPECT_EQ(g.log(), c.lines);
        EXPECT_EQ(g.engine().prefs().getInt("cashin"), 40);
    }
}

// Unlike the other placements, the rewarded video logs a line when it is not ready, and no show
// call follows.
TEST(NetworkBManager, ARewardedVideoThatIsNotReadyFailsToFetch) {
    AdsGame g;
    g.settle();
    g.ads().b().setReady("rewardedVideo", false);
    g.b().showRewardedB();
    EXPECT_EQ(g.log(), Lines{"VeltoAD Failed to Fetch"});
    EXPECT_TRUE(sameCalls(g.calls(), {B("isReady", "rewardedVideo")}));
}

TEST(NetworkBManager, ARewardedVideoClosesByItselfAfterTwoSeconds) {
    AdsGame g;
    g.settle();
    g.b().showRewardedB();
    g.h().advance(1.9);
    EXPECT_TRUE(g.log().empty());
    g.h().advance(0.2);
    // Three lines match the Finished outcome; Skipped would give two and Failed one. A video left
    // to close by itself therefore counts as watched.
    EXPECT_EQ(g.log().size(), 3u);
}

// After one frame the value is a tenth of the frame time, about 0.00167 s against 0.01667 s, so it
// starts from zero. After 200 more frames of equal length it has settled on the frame time within
// 0.00001 s.
TEST(NetworkBManager, FrameTimeIsSmoothed) {
    AdsGame g;  // one frame run
    const float dt = 1.0f / 60;
    EXPECT_NEAR(g.b().smoothedDeltaTime(), dt * 0.1f, 1e-7);
    g.h().step(200);
    EXPECT_NEAR(g.b().smoothedDeltaTime(), dt, 1e-5);
}

}  // namespace

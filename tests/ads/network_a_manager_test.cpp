// Network A's manager: banners shown on arrival and released on hide,
// full-screen slots kept loaded ahead of use, every event logged.

#include <gtest/gtest.h>

#include "ads/network_a_test_buttons.h"
#include "tests/ads/ads_test_support.h"

namespace {

using Lines = std::vector<std::string>;
using rw::AdSlotA;
using rw::AdSlotStateA;

// The fixture has already run one frame, so the three preloads are requested before the body
// starts.
TEST(NetworkAManager, FirstFrameMarksItToSurviveAndPreloadsOnce) {
    AdsGame g;
    EXPECT_TRUE(g.h().path("/AdsManagerTwo")->survivesLoads());
    EXPECT_FALSE(g.engine().firstTime("ads.a.preload"));  // claimed by the manager's first frame
    // One list covers all three networks, so it also fixes the order in which their managers make
    // their first calls.
    EXPECT_TRUE(sameCalls(g.calls(), {A("load", "interstitial1"), A("load", "interstitial2"), A("load", "rewarded"),
                                      B("init"), C("setSdkKey"), C("init"), C("setReceiver"),
                                      C("setUserName")}));
    EXPECT_EQ(g.ads().a().adUnit(AdSlotA::Interstitial2), "unit-i2");
    g.h().advance(1.5);
    EXPECT_EQ(g.log(), (Lines{"Interstitial ad loaded.", "Interstitial2 ad loaded.", "RewardedVideo ad loaded."}));
    EXPECT_TRUE(g.calls().empty());  // banners are not requested here
}

// Hiding is checked twice on banner 1, so a repeated hide is covered as well as a first one.
TEST(NetworkAManager, HidingWithoutABannerDoesNothing) {
    AdsGame g;
    g.settle();
    g.a().hideBanner1();
    g.a().hideBanner1();
    g.a().hideBanner2();
    EXPECT_TRUE(g.calls().empty());
    EXPECT_TRUE(g.log().empty());
}

// Both loads happen before any time passes, so the first banner is still on its way when the
// second request replaces it.
TEST(NetworkAManager, ASecondLoadReleasesTheFirstBannerAndOnlyTheSecondShows) {
    AdsGame g;
    g.settle();
    g.a().loadBanner1();
    g.a().loadBanner1();
    // The release must come between the two loads; otherwise the slot's first banner would be
    // dropped without being given back.
    EXPECT_TRUE(sameCalls(g.calls(), {A("load", "banner1"), A("release", "banner1"), A("load", "banner1")}));
    g.h().advance(1.5);
    // The wait is long enough for either request to arrive, so a single show proves that the
    // replaced one stays silent.
    EXPECT_TRUE(sameCalls(g.calls(), {A("show", "banner1", "top")}));
    EXPECT_EQ(g.log(), (Lines{"Banner loaded.", "Banner logged impression."}));
    ASSERT_TRUE(g.ads().a().bannerOnScreen(AdSlotA::Banner1));
    EXPECT_EQ(g.ads().a().bannerOnScreen(AdSlotA::Banner1)->position, rw::BannerPositionA::Top);
}

// The hide comes before the banner arrives. The release cancels it, so after two seconds there is
// neither a show call nor a "loaded" line.
TEST(NetworkAManager, ABannerThatArrivesAfterItWasHiddenIsNotShown) {
    AdsGame g;
    g.settle();
    g.a().loadBanner2();
    g.a().hideBanner2();
    g.h().advance(2);
    EXPECT_FALSE(g.ads().a().bannerOnScreen(AdSlotA::Banner2));
    EXPECT_TRUE(sameCalls(g.calls(), {A("load", "banner2"), A("release", "banner2")}));
    EXPECT_TRUE(g.log().empty());
}

TEST(NetworkAManager, ShowingEachFullScreenSlot) {
    // Each case pairs a member function with the slot it should touch and its own log texts, so
    // one body checks all three slots.
    struct Case {
        const char* name;
        void (NetworkAManager::*show)();
        const char* slot;
        const char* notLoaded;
        const char* impression;
    };
    const Case cases[] = {
        {"interstitial 1", &NetworkAManager::showInterstitial1, "interstitial1", "Interstitial Ad not loaded!",
         "Interstitial ad logged impression."},
        {"interstitial 2", &NetworkAManager::showInterstitial2, "interstitial2", "Interstitial2 Ad not loaded!",
         "Interstitial2 ad logged impression."},
        {"rewarded", &NetworkAManager::showRewarded, "rewarded", "Ad not loaded. Click load to request an ad.",
         "RewardedVideo ad logged impression."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game per case keeps one slot's full-screen ad and records from reaching the next
        // case.
        AdsGame g;
        g.settle();
        // Loaded: shown, and the call itself logs nothing.
        (g.a().*c.show)();
        EXPECT_TRUE(sameCalls(g.calls(), {A("show", c.slot)}));
        EXPECT_TRUE(g.log().empty());
        // The impression is reported on the following frame, not inside the show call, hence the
        // empty log just above.
        g.h().step(1);
        EXPECT_EQ(g.log(), Lines{c.impression});
        // Shown once: the next request only asks for a new one...
        (g.a().*c.show)();
        // An ad is used up by being shown: the second request finds the slot without a loaded ad,
        // logs that, and asks for a load instead of showing.
        EXPECT_TRUE(sameCalls(g.calls(), {A("load", c.slot)}));
        EXPECT_EQ(g.log(), Lines{c.notLoaded});
        // ...which the one after shows once it has arrived.
        g.h().advance(1.5);
        g.log();
        (g.a().*c.show)();
        EXPECT_TRUE(sameCalls(g.calls(), {A("show", c.slot)}));
    }
}

// Closing goes through the network, which tells the manager; the manager logs the close and
// releases the slot.
TEST(NetworkAManager, ClosingAnInterstitialReleasesIt) {
    AdsGame g;
    g.settle();
    g.a().showInterstitial1();
    g.h().step(1);
    g.calls();
    g.log();
    EXPECT_TRUE(g.ads().a().closeFullScreen());
    EXPECT_EQ(g.log(), Lines{"Interstitial ad did close."});
    EXPECT_TRUE(sameCalls(g.calls(), {A("release", "interstitial1")}));
    // The release leaves the slot Empty rather than Loaded, which is why the next show can only
    // request a new ad.
    EXPECT_EQ(g.ads().a().state(AdSlotA::Interstitial1), AdSlotStateA::Empty);
    g.a().showInterstitial1();
    EXPECT_EQ(g.log(), Lines{"Interstitial Ad not loaded!"});
    EXPECT_TRUE(sameCalls(g.calls(), {A("load", "interstitial1")}));
}

// The two waits bracket the two-second limit: the ad is still up at 1.9 s and gone at 2.1 s.
TEST(NetworkAManager, AFullScreenAdClosesByItselfAfterTwoSeconds) {
    AdsGame g;
    g.settle();
    g.a().showRewarded();
    g.h().advance(1.9);
    EXPECT_EQ(g.ads().a().fullScreen(), AdSlotA::Rewarded);
    g.h().advance(0.2);
    EXPECT_FALSE(g.ads().a().fullScreen());
    EXPECT_EQ(g.log(), (Lines{"RewardedVideo ad logged impression.", "Rewarded video ad did close."}));
}

TEST(NetworkAManager, ALoadFailureIsLoggedAndTheNextShowRetries) {
    AdsGame g;
    // The preloads were already requested during the fixture's first frame, yet they still fail,
    // so fill is decided when a request completes and not when it is made.
    g.ads().a().setFill(false);
    // Zero seconds: this only drains the records, so the failures below are still to come.
    g.settle(0);
    g.h().advance(1.5);
    EXPECT_EQ(g.log(), (Lines{"Interstitial ad failed to load with error: No fill",
                             "Interstitial2 ad failed to load with error: No fill",
                             "RewardedVideo ad failed to load with error: No fill"}));
    g.a().loadBanner1();
    g.h().advance(1.5);
    EXPECT_EQ(g.log(), Lines{"Banner failed to load with error: No fill"});
    EXPECT_EQ(g.ads().a().state(AdSlotA::Banner1), AdSlotStateA::Failed);
    g.calls();
    g.ads().a().setFill(true);
    // A failed slot is treated like an empty one: this show logs "not loaded" and requests again,
    // and with fill restored the request succeeds.
    g.a().showInterstitial1();
    EXPECT_TRUE(sameCalls(g.calls(), {A("load", "interstitial1")}));
    g.h().advance(1.5);
    EXPECT_EQ(g.log(), (Lines{"Interstitial Ad not loaded!", "Interstitial ad loaded."}));
}

// The first manager survives the load, so two exist afterwards. The preload is claimed once per
// run of the game, so the second manager requests nothing and does not inherit the ads the first
// one holds.
TEST(NetworkAManager, ALaterManagerTakesOverAndStartsEmpty) {
    AdsGame g;
    g.settle();
    NetworkAManager* first = &g.a();
    // The menu scene loaded again brings a second manager.
    ASSERT_EQ(g.h().loadJson(managersScene({true, false, false})), "");
    g.h().step(1);
    // The fixture returns the newest manager, so this is the one from the second scene.
    NetworkAManager* second = &g.a();
    EXPECT_NE(first, second);
    EXPECT_TRUE(g.calls().empty());  // preloaded once per run of the game: nothing requested
    g.a().showInterstitial1();
    EXPECT_EQ(g.log(), Lines{"Interstitial Ad not loaded!"});
    EXPECT_EQ(g.engine().scene().instancesOf("AdsManagerTwo").size(), 2u);  // the first lives on
}

TEST(NetworkAManager, DestroyingItReleasesWhatItHoldsAndSaysSo) {
    // Five lines, one per slot, with the rewarded slot first and the banners last. They are logged
    // whether or not the slot held anything.
    const Lines kLines = {"RewardedVideoAdTest was destroyed!", "InterstitialAdTest was destroyed!",
                          "InterstitialAd2Test was destroyed!", "AdViewTest was destroyed!",
                          "AdViewTest was destroyed!"};
    {
        AdsGame g;
        g.settle();
        g.a().loadBanner1();
        g.calls();
        g.engine().scene().destroy(*g.h().path("/AdsManagerTwo"));
        g.h().step(1);
        EXPECT_EQ(g.log(), kLines);
        // Four releases against five log lines: banner 2 was not loaded, so it has nothing to give
        // back.
        EXPECT_TRUE(sameCalls(g.calls(), {A("release", "rewarded"), A("release", "interstitial1"),
                                          A("release", "interstitial2"), A("release", "banner1")}));
        EXPECT_EQ(g.h().scene().latest<NetworkAManager>(), nullptr);
    }
    {
        // A manager that never loaded anything (a later one: the network
        // is set up already) releases nothing, and says the same.
        AdsGame g;
        g.settle();
        ASSERT_EQ(g.h().loadJson(managersScene({true, false, false})), "");
        g.h().step(1);
        g.calls();
        g.log();
        // This destroys the newer manager. The first one is still alive and keeps its preloaded
        // ads, so no release is expected.
        g.engine().scene().destroy(g.a().object());
        g.h().step(1);
        EXPECT_EQ(g.log(), kLines);
        EXPECT_TRUE(g.calls().empty());
    }
}

// The argument stands for the orientation, and a move happens only when it changes. Banner 1 takes
// precedence; banner 2 is moved only when banner 1 is absent.
TEST(NetworkAManager, ARotationReappliesTheRecordedPositionOfBannerOneOnly) {
    AdsGame g;
    g.settle();
    // Finding no banner does not use the orientation up: the same value 1 still moves banner 1
    // further down.
    g.a().uiRectResized(1);  // no banner yet: nothing
    EXPECT_TRUE(g.calls().empty());
    g.a().loadBanner1();
    g.a().loadBanner2();
    g.h().advance(1.5);
    g.calls();
    // The recorded position starts as custom: the banner goes to offset 100.
    g.a().uiRectResized(1);
    // Both banners are on screen, yet only banner 1 gets a position call.
    EXPECT_TRUE(sameCalls(g.calls(), {A("position", "banner1", "custom")}));
    auto place = g.ads().a().bannerOnScreen(AdSlotA::Banner1);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->position, rw::BannerPositionA::Custom);
    EXPECT_EQ(place->offsetY, 100.0f);
    g.a().uiRectResized(1);  // same orientation: nothing
    EXPECT_TRUE(g.calls().empty());
    g.a().hideBanner1();
    // A new value is needed here, because repeating 1 would be ignored whichever banner is left.
    g.a().uiRectResized(2);  // banner 2 follows when banner 1 is gone
    EXPECT_TRUE(sameCalls(g.calls(), {A("release", "banner1"), A("position", "banner2", "custom")}));
}

TEST(NetworkATestButtons, ForwardToTheManager) {
    AdsGame g;
    g.settle();
    // The buttons come in a scene without a manager, so they must reach the one that survived from
    // the first scene.
    ASSERT_EQ(g.h().loadJson(R"({"objects": [{"name": "Buttons", "components": [{"class": "AdsTwoTestButtons"}]}]})"),
              "");
    g.h().step(1);
    g.calls();
    auto* tb = g.h().at<NetworkATestButtons>("/Buttons");
    ASSERT_NE(tb, nullptr);
    tb->showTestBanner();
    tb->showTestInterstitial();
    tb->showTestRewarded();
    tb->loadTestInterstitial();
    tb->loadTestRewarded();
    // Both slots were preloaded, so the show buttons show at once, and the load buttons request
    // again straight afterwards.
    EXPECT_TRUE(sameCalls(g.calls(), {A("show", "interstitial1"), A("show", "rewarded"), A("load", "interstitial1"),
                                      A("load", "rewarded")}));
}

}  // namespace

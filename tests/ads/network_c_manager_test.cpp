// Network C's manager: initialised once per process, reacting to the
// network's text events, acting only on Android. Its SDK key is handed to
// the network and shows up nowhere else.

#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"
#include "settings/game_settings.h"
#include "tests/ads/ads_test_support.h"

namespace {

using Lines = std::vector<std::string>;

// The setup calls in the order the manager must make them, with the key set before init.
const Calls kInit = {C("setSdkKey"), C("init"), C("setReceiver"), C("setUserName")};

// Keeps one network's calls in their original order, since the fixture's first frame mixes in
// those of the other managers.
Calls only(const Calls& all, const char* network) {
    Calls out;
    for (auto& c : all)
        if (c.network == network) out.push_back(c);
    return out;
}

// The platform check guards the operations and not the setup: on the desktop the four setup calls
// are made, but each press leaves no call and no log line.
TEST(NetworkCManager, OffAndroidItsOperationsDoNothingButTheNetworkIsSetUp) {
    AdsGame g(rw::PlatformKind::Desktop);
    EXPECT_TRUE(sameCalls(only(g.calls(), "C"), kInit));
    EXPECT_TRUE(g.ads().c().initialized());
    EXPECT_EQ(g.ads().c().receiver(), "AdsManagerC");
    EXPECT_EQ(g.ads().c().userName(), "demo_user");
    // Clears the lines left from startup, so the empty log below covers only the three operations.
    g.log();
    g.c().showBanner();
    g.c().showInterstitial();
    g.c().preloadOrShowRewarded();
    EXPECT_TRUE(g.calls().empty());
    EXPECT_TRUE(g.log().empty());
}

// This manager does not survive a scene load, unlike those of the other two networks, so one
// instance remains. The new one makes no setup calls, because the network is already initialised.
TEST(NetworkCManager, TheNetworkIsSetUpOncePerProcess) {
    AdsGame g;
    g.calls();
    ASSERT_EQ(g.h().loadJson(managersScene({false, false, true})), "");
    g.h().step(1);
    EXPECT_TRUE(g.calls().empty());
    // The first manager ended with its scene; the new one hears the events.
    EXPECT_EQ(g.engine().scene().instancesOf("AdsManagerC").size(), 1u);
    // A true result means that somebody heard the event, so the replacement manager must be
    // reachable under the receiver set up by the first.
    EXPECT_TRUE(g.ads().c().deliverEvent("LOADED"));
}

TEST(NetworkCManager, BannerAndInterstitialOnAndroid) {
    AdsGame g;
    g.settle();
    g.c().showBanner();
    g.c().showInterstitial();
    EXPECT_TRUE(sameCalls(g.calls(), {C("showBanner"), C("showInterstitial")}));
    EXPECT_EQ(g.log(), (Lines{"Showing banner ad", "Showing interstitial ad"}));
    EXPECT_TRUE(g.ads().c().bannerShown());
    EXPECT_EQ(g.ads().c().bannerX(), -10000.0f);
    EXPECT_EQ(g.ads().c().bannerY(), -50000.0f);
    EXPECT_EQ(g.ads().c().fullScreen(), std::optional<std::string>("interstitial"));
}

// One button does both jobs. The first press finds no ad ready, requests one and marks a preload
// as pending; LOADED clears the mark; the second press finds the ad ready and shows it.
TEST(NetworkCManager, PreloadThenShowTheRewardedInterstitial) {
    AdsGame g;
    g.settle();
    g.c().preloadOrShowRewarded();
    EXPECT_TRUE(sameCalls(g.calls(), {C("isReady"), C("loadRewarded")}));
    EXPECT_EQ(g.log(), Lines{"Preloading rewarded ad..."});
    EXPECT_TRUE(g.c().preloadingRewardedVideo());

    // Readiness is set by hand and separately from the event: the event only clears the pending
    // mark, while the next press asks the network itself.
    g.ads().c().setRewardedReady(true);
    EXPECT_TRUE(g.ads().c().deliverEvent("LOADED"));
    EXPECT_FALSE(g.c().preloadingRewardedVideo());
    EXPECT_EQ(g.log(), Lines{"LOADED"});

    g.c().preloadOrShowRewarded();
    EXPECT_TRUE(sameCalls(g.calls(), {C("isReady"), C("showRewarded")}));
    EXPECT_EQ(g.log(), Lines{"Showing rewarded ad..."});
    EXPECT_EQ(g.ads().c().fullScreen(), std::optional<std::string>("rewarded"));
}

// LOADFAILED clears the pending mark just as LOADED does. Without that, the preload would still
// count as running at the next press.
TEST(NetworkCManager, AFailedPreloadLetsTheNextPressRequestAgain) {
    AdsGame g;
    g.settle();
    g.c().preloadOrShowRewarded();
    g.ads().c().deliverEvent("LOADFAILED");
    EXPECT_FALSE(g.c().preloadingRewardedVideo());
    g.calls();
    g.c().preloadOrShowRewarded();
    EXPECT_TRUE(sameCalls(g.calls(), {C("isReady"), C("loadRewarded")}));
    EXPECT_TRUE(g.c().preloadingRewardedVideo());
}

TEST(NetworkCManager, EventsAreLoggedAndOnlyAnApprovedRewardSaysMore) {
    // An approved reward is split at the bars into an amount and a currency.
    // "REWARDAPPROVEDINFO|2.5|gems|x" gives "Rewarded 2.5 gems", so a further field is ignored,
    // while a missing, empty or non-numeric amount, "nan" included, adds nothing to the log.
    struct Case {
        const char* event;
        Lines extra;  // after the event text itself
    };
    const Case cases[] = {
        {"REWARDAPPROVEDINFO|10|coins", {"Rewarded 10 coins", "ADD Coins Quillon"}},
        {"REWARDAPPROVEDINFO|2.5|gems|x", {"Rewarded 2.5 gems", "ADD Coins Quillon"}},
        {"REWARDAPPROVEDINFO|ten|coins", {}},   // not a number
        {"REWARDAPPROVEDINFO|10", {}},          // too few fields
        {"REWARDAPPROVEDINFO|nan|coins", {}},
        {"REWARDAPPROVEDINFO||coins", {}},
        {"REWARD_STARTED", {}},
        {"LOADED", {}},                          // no preload pending
        {"something else entirely", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        AdsGame g;
        g.settle();
        g.engine().prefs().setInt("cashin", 5);
        // Delivery succeeds for unknown texts as well: true says that the manager received the
        // event, not that it acted on it.
        EXPECT_TRUE(g.ads().c().deliverEvent(c.event));
        // The raw event text is logged first in every case, with the extra lines after it.
        Lines want = {c.event};
        want.insert(want.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(g.log(), want);
        // The saved "cashin" stays at 5 even for an approved reward, which is logged and not paid
        // out.
        EXPECT_EQ(g.engine().prefs().getInt("cashin"), 5);
        EXPECT_FALSE(g.c().preloadingRewardedVideo());
    }
}

// The pending mark is cleared by an exact match only. "REWARD LOADED" contains the word and
// "LOADED " merely adds a space, yet both leave the preload pending.
TEST(NetworkCManager, ARewardEventWhilePreloadingKeepsThePreloadPending) {
    AdsGame g;
    g.settle();
    g.c().preloadOrShowRewarded();
    g.ads().c().deliverEvent("REWARD LOADED");
    EXPECT_TRUE(g.c().preloadingRewardedVideo());
    g.ads().c().deliverEvent("LOADED ");  // not exactly LOADED
    EXPECT_TRUE(g.c().preloadingRewardedVideo());
}

TEST(NetworkCManager, TheSdkKeyNeverLeavesTheNetwork) {
    AdsGame g;
    const std::string key = settings::read(g.engine(), settings::kAdNetworkCKey);
    // Stops the test unless the settings gave the full 86-character text, since searching for it
    // below would otherwise prove nothing.
    ASSERT_EQ(key.size(), 86u);
    EXPECT_TRUE(g.ads().c().hasSdkKey());
    rw::Driver d(g.engine(), 1.0 / 60);
    // Take the driver's view of everything: calls, state, log.
    g.h().step(1);
    std::string seen;
    // Gathers the driver's answers into one string, followed by whatever calls and log lines are
    // left, so one search covers them all.
    for (const char* cmd : {"ads calls", "ads state", "log", "engine"}) seen += d.handle(cmd);
    for (auto& c : g.calls()) seen += c.op + c.slot + c.placement + c.position;
    for (auto& l : g.log()) seen += l;
    // Shows that the setup call was really captured; without it, the missing key could simply mean
    // that nothing was collected.
    EXPECT_NE(seen.find("setSdkKey"), std::string::npos);
    EXPECT_EQ(seen.find(key), std::string::npos);
    // The first 12 characters are searched for too, which catches a key that was shortened before
    // being printed.
    EXPECT_EQ(seen.find(key.substr(0, 12)), std::string::npos);
}

// The new scene holds no ad manager, so the one for network C goes with the old scene, and
// delivery returns false instead of reaching a destroyed object.
TEST(NetworkCManager, ItEndsWithItsSceneAndEventsThenReachNobody) {
    AdsGame g;
    ASSERT_EQ(g.h().loadJson(R"({"objects": [{"name": "Elsewhere"}]})"), "");
    EXPECT_EQ(g.h().scene().latest<NetworkCManager>(), nullptr);
    EXPECT_FALSE(g.ads().c().deliverEvent("LOADED"));
    // The two other managers are still there.
    EXPECT_NE(g.h().scene().latest<NetworkAManager>(), nullptr);
    // Those two survive loads, so the load removes only network C's manager.
    EXPECT_NE(g.h().scene().latest<NetworkBManager>(), nullptr);
}

}  // namespace

// The ads as the window shows them: each network's banner where it was
// placed, full-screen cards that stay until the player acts, a close that
// is live only after a moment, a rewarded countdown with a skip, and the
// player's choice as the network's result (the simulation's own setting
// left as it was for headless runs).

#include "engine/ads_sdk/ad_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ads_sdk/ad_event_receiver.h"
#include "engine/ads_sdk/ad_networks.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "tests/support/game_harness.h"

namespace {

// Drives the networks and the screen by hand instead of stepping the engine. A call on a network
// changes only that network; the screen picks the change up at its next update, so an update of 0
// seconds means "refresh without letting time pass".
class AdsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The ad calls below need an object to name as their receiver, so the scene holds just
        // one.
        ASSERT_EQ(h.loadJson(R"({"objects":[{"name":"Receiver"}]})"), "");
        ads().setClosedByPlayer(true);
        receiver = h.path("/Receiver")->ref();
    }
    rw::AdNetworks& ads() { return h.engine().ads(); }
    // Runs the networks and the screen for `seconds` of real time.
    void run(double seconds) {
        // The 1e-9 absorbs rounding in the summed steps: ten times 0.1 adds up to slightly less
        // than 1, which would otherwise give run(1) an eleventh step. A remainder costs a whole
        // step, so a duration ending in .05 runs a little longer than asked.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) {
            // The networks move first, so the screen shows their state at the end of the step
            // rather than one step late.
            ads().frame(0.1);
            screen.update(ads(), 0.1);
        }
    }
    GameHarness h;
    rw::AdScreen screen;
    rw::ObjectRef receiver;
};

TEST_F(AdsOnScreen, AnInterstitialStaysUntilThePlayerClosesIt) {
    bool closed = false;
    rw::AdEventsA ev;
    ev.closed = [&] { closed = true; };
    rw::AdIdA id = ads().a().load(rw::AdSlotA::Interstitial1, "unit", receiver, ev);
    run(1.5);  // loaded
    ads().a().show(id);
    screen.update(ads(), 0);
    ASSERT_TRUE(screen.fullScreen());
    EXPECT_EQ(screen.fullScreen()->network, 'A');
    EXPECT_FALSE(screen.fullScreen()->rewarded);
    EXPECT_NE(screen.fullScreen()->label.find("Test ad"), std::string::npos);
    EXPECT_FALSE(screen.fullScreen()->canClose);
    EXPECT_FALSE(screen.close(ads()));  // too soon
    run(rw::NetworkA::kFullScreenSeconds + 1);  // past the headless auto-close: still up
    ASSERT_TRUE(screen.fullScreen());
    EXPECT_TRUE(screen.fullScreen()->canClose);
    EXPECT_FALSE(screen.skip(ads()));  // an interstitial has no skip
    EXPECT_TRUE(screen.close(ads()));
    // The callback has run by the time close returns, and the network's own slot is free too. The
    // screen still needs an update before it drops the card.
    EXPECT_TRUE(closed);
    EXPECT_FALSE(ads().a().fullScreen());
    screen.update(ads(), 0);
    EXPECT_FALSE(screen.fullScreen());
}

TEST_F(AdsOnScreen, ARewardedVideoCountsDownAndThePlayersChoiceIsTheResult) {
    ads().b().initialize("game", true);
    struct Case {
        bool skip;
        rw::ShowResultB expected;
    } cases[] = {{true, rw::ShowResultB::Skipped}, {false, rw::ShowResultB::Finished}};
    for (const Case& c : cases) {
        std::optional<rw::ShowResultB> result;
        // Failed matches neither expected outcome, so a result taken from this setting instead of
        // the player's choice would show up in either case.
        ads().b().setResult(rw::ShowResultB::Failed);  // what a headless run would report
        ads().b().show("rewardedVideo", [&](rw::ShowResultB r) { result = r; }, receiver);
        screen.update(ads(), 0);
        ASSERT_TRUE(screen.fullScreen());
        EXPECT_TRUE(screen.fullScreen()->rewarded);
        EXPECT_TRUE(screen.fullScreen()->canSkip);
        // The update of 0 seconds has taken nothing off the countdown yet.
        EXPECT_NEAR(screen.fullScreen()->secondsLeft, rw::AdScreen::kRewardSeconds, 1e-9);
        if (c.skip) {
            run(1);
            EXPECT_FALSE(screen.close(ads()));  // no close before the end
            EXPECT_TRUE(screen.skip(ads()));
        } else {
            // The extra 0.05 makes the loop take one more step, so rounding can't leave a sliver
            // on the countdown, which is compared with exactly 0 below.
            run(rw::AdScreen::kRewardSeconds + 0.05);
            EXPECT_EQ(screen.fullScreen()->secondsLeft, 0);
            EXPECT_FALSE(screen.fullScreen()->canSkip);
            EXPECT_TRUE(screen.close(ads()));
        }
        // An empty optional equals no result, so this also fails when the callback never ran.
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(ads().b().result(), rw::ShowResultB::Failed);  // the simulation's setting stays
        screen.update(ads(), 0);
        EXPECT_FALSE(screen.fullScreen());
    }
}

// Records the texts network C sends. It has to sit on the object whose name was given to
// setReceiver.
struct Listener : rw::Component, rw::AdEventReceiver {
    RW_COMPONENT(Listener)
public:
    std::vector<std::string> events;
    void adEventReceived(const std::string& e) override { events.push_back(e); }
};

TEST_F(AdsOnScreen, NetworkCRewardsOnlyAVideoWatchedToTheEnd) {
    rw::NetworkC& c = ads().c();
    c.setSdkKey("key");
    c.initialize();
    c.setReceiver("Receiver");
    auto& l = h.path("/Receiver")->add(std::make_unique<Listener>());
    c.setRewardedReady(true);
    c.showRewarded();
    screen.update(ads(), 0);
    ASSERT_TRUE(screen.fullScreen());
    EXPECT_TRUE(screen.skip(ads()));
    // The skip sent nothing, so the single event counted at the end can only come from the second
    // video, the one watched through.
    EXPECT_TRUE(l.events.empty());
    c.setRewardedReady(true);
    c.showRewarded();
    screen.update(ads(), 0);
    run(rw::AdScreen::kRewardSeconds + 0.05);
    EXPECT_TRUE(screen.close(ads()));
    ASSERT_EQ(l.events.size(), 1u);
    EXPECT_EQ(l.events[0], rw::AdScreen::kRewardEventC);
    EXPECT_FALSE(c.fullScreen());
}

TEST_F(AdsOnScreen, BannersSitWhereTheirNetworkPutThem) {
    ads().b().initialize("game", true);
    ads().b().setBannerPosition(rw::BannerPositionB::BottomCenter);
    ads().b().showBanner("BannerID");
    rw::AdIdA id = ads().a().load(rw::AdSlotA::Banner1, "unit", receiver, {});
    // Network A's banner has to be loaded before it can be shown, hence the wait.
    run(1.5);
    ads().a().show(id, rw::BannerPositionA::Top);
    screen.update(ads(), 0);
    ASSERT_EQ(screen.banners().size(), 2u);
    // Network A's banner comes first in the list although network B's was shown earlier; the
    // indexes here rely on that.
    const auto& a = screen.banners()[0];
    const auto& b = screen.banners()[1];
    EXPECT_EQ(a.network, 'A');
    EXPECT_EQ(a.box.y, 0);
    EXPECT_EQ(b.network, 'B');
    // Boxes are measured in fractions of the window: the bottom edge is y + h = 1 and the middle
    // is x + w / 2 = 0.5. A banner 0.1 high would start at y = 0.9.
    EXPECT_NEAR(b.box.y + b.box.h, 1, 1e-6);
    EXPECT_NEAR(b.box.x + b.box.w / 2, 0.5f, 1e-6);
    EXPECT_NE(b.label.find("network B"), std::string::npos);
    ads().b().hideBanner();
    screen.update(ads(), 0);
    EXPECT_EQ(screen.banners().size(), 1u);
}

}  // namespace

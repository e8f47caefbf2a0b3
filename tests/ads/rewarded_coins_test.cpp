// The rewarded-coins button on the course: no internet, a continue from
// the last reset point passed, and the coins granted 3 real seconds
// after the congratulation when no point was passed, with the video
// asked of network B, of network A or of nobody.

#include <climits>
#include <string>

#include "ads/rewarded_coins.h"
#include "engine/scene.h"
#include "engine/ads_sdk/ad_networks.h"
#include "engine/widgets/text.h"
#include "objectives/fail_zone.h"
#include "objectives/car_reset.h"
#include "tests/support/objectives_course.h"

namespace {

// Takes the recorded calls, so the tests also use it to discard earlier ones. Readiness questions
// and loads are dropped. Slot and placement are joined because network A's shows carry the one and
// network B's the other, giving "A:rewarded" or "B:rewardedVideo".
std::vector<std::string> adShows(Course& c) {
    std::vector<std::string> out;
    for (auto& call : c.engine().ads().takeCalls())
        if (call.op == "show") out.push_back(call.network + ":" + call.slot + call.placement);
    return out;
}

// The panel is found by its path, not its tag, so this still works in the test that removes the
// tag.
RewardedCoins& rewards(Course& c) { return *c.object("/Canvas/RewardPanel").component<RewardedCoins>(); }
std::string balanceText(Course& c) { return c.object("/Canvas/Balance").component<rw::Text>()->text; }

}  // namespace

// The warning is checked at 2.9 s and at 3.05 s, on either side of its three seconds. The further
// 3 s would reveal coins that were merely delayed.
TEST(RewardedCoins, WithoutInternetAWarningShowsForThreeSecondsAndNothingIsGranted) {
    HarnessOptions o = onPlatform(rw::PlatformKind::Android);
    o.online = false;
    Course c({{"cashin", 250}}, o);
    c.advance(1.5);
    adShows(c);
    c.h.takeLog();
    rewards(c).showRewardedVideo();
    EXPECT_EQ(c.h.takeLog(), (std::vector<std::string>{"video btn press"}));
    EXPECT_TRUE(c.shown("/Canvas/NoInternet"));
    c.advance(2.9);
    EXPECT_TRUE(c.shown("/Canvas/NoInternet"));
    c.advance(0.15);
    EXPECT_FALSE(c.shown("/Canvas/NoInternet"));
    c.advance(3);
    EXPECT_TRUE(adShows(c).empty());
    EXPECT_FALSE(c.shown("/Canvas/Congo"));
    EXPECT_EQ(c.coins(), 250);
}

// The car drives until the blast shows, within 12 s, and is then left without input until the fail
// panel opens. By then it has passed ResetB, which makes the press a continue instead of a coin
// reward.
TEST(RewardedCoins, AfterAResetPointTheFailPanelsButtonContinuesFromItWithoutCoins) {
    Course c({{"cashin", 250}}, onPlatform(rw::PlatformKind::Android));
    ASSERT_TRUE(c.driveUntil([&] { return c.shown("/Blast"); }, 12));
    c.controller().setInput(0, 0, 0, false);
    c.advance(5.05);
    ASSERT_TRUE(c.shown("/Canvas/FailPanel"));
    adShows(c);
    c.h.takeLog();

    ASSERT_TRUE(c.h.press("/Canvas/FailPanel/VideoButton"));
    EXPECT_EQ(c.h.takeLog(), (std::vector<std::string>{"video btn press", "Showwwww Divivize"}));
    EXPECT_EQ(adShows(c), (std::vector<std::string>{"B:rewardedVideo"}));
    // The press must undo the whole failure: the car stands at the reset point, the panel is
    // closed and the clock runs at full speed again.
    EXPECT_NEAR((c.car().transform().position() - c.object("/ResetB").transform().position()).length(), 0, 1e-4f);
    EXPECT_FALSE(c.shown("/Canvas/FailPanel"));
    EXPECT_EQ(c.engine().clock().timeScale(), 1);
    EXPECT_FALSE(c.shown("/Canvas/Congo"));
    // Longer than the 3 s a coin reward takes, so a grant started by mistake would have landed.
    c.advance(3.5);
    EXPECT_EQ(c.coins(), 250);
}

// The coins do not depend on a video being shown: the desktop row asks no network and still gets
// its hundred.
TEST(RewardedCoins, WithoutAResetPointAHundredCoinsFollowTheMessage) {
    struct Row {
        const char* name;
        rw::PlatformKind platform;
        bool bReady;
        std::vector<std::string> log;
        std::vector<std::string> shows;
    };
    const std::vector<Row> rows = {
        {"android, network B ready", rw::PlatformKind::Android, true,
         {"video btn press", "Showwwww Divivize"}, {"B:rewardedVideo"}},
        {"android, network B without a video", rw::PlatformKind::Android, false,
         {"video btn press", "Showwwww Quillonn"}, {"A:rewarded"}},
        {"desktop", rw::PlatformKind::Desktop, true, {"video btn press"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Course c({{"cashin", 250}}, onPlatform(row.platform));
        c.advance(1.5);  // network A's video arrives
        c.engine().ads().b().setReady("rewardedVideo", row.bReady);
        adShows(c);
        c.h.takeLog();
        // Half speed is a value the reward would not set by itself, so finding it unchanged proves
        // the clock was not touched. It goes back to 1 before the wait is measured.
        c.engine().clock().setTimeScale(0.5f);

        rewards(c).showRewardedVideo();
        EXPECT_EQ(c.h.takeLog(), row.log);
        EXPECT_EQ(adShows(c), row.shows);
        EXPECT_TRUE(c.shown("/Canvas/Congo"));
        EXPECT_EQ(c.engine().clock().timeScale(), 0.5f);  // a coin reward leaves it alone
        c.engine().clock().setTimeScale(1);
        // At 2.9 s the message is still up and the balance is 250; at 3.05 s the message is gone
        // and the balance is 350, so both change together.
        c.advance(2.9);
        EXPECT_EQ(c.coins(), 250);
        EXPECT_TRUE(c.shown("/Canvas/Congo"));
        c.advance(0.15);
        EXPECT_FALSE(c.shown("/Canvas/Congo"));
        EXPECT_EQ(c.coins(), 350);
        EXPECT_EQ(balanceText(c), " 350");
    }
}

// Advance counts real seconds. If the waits followed the slowed game clock, the message would
// still be up at 3.05 s and the coins would not have come.
TEST(RewardedCoins, UnderTheFailSlowDownTheMessagesAndTheCoinsStillTakeThreeSeconds) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        HarnessOptions o;
        o.online = online;
        Course c({{"cashin", 250}}, o);
        c.engine().clock().setTimeScale(FailZone::kFailedTimeScale);
        rewards(c).showRewardedVideo();
        const char* message = online ? "/Canvas/Congo" : "/Canvas/NoInternet";
        c.advance(2.9);
        EXPECT_TRUE(c.shown(message));
        EXPECT_EQ(c.coins(), 250);
        c.advance(0.15);
        EXPECT_FALSE(c.shown(message));
        EXPECT_EQ(c.coins(), online ? 350 : 250);
    }
}

TEST(RewardedCoins, TheHundredCoinsStopAtTheCoinLimit) {
    // A plain addition would pass the largest 32-bit value by 60: 40 coins fit and the other 60
    // are lost.
    Course c({{"cashin", INT32_MAX - 40}});
    rewards(c).showRewardedVideo();
    c.advance(3.1);
    EXPECT_EQ(c.coins(), INT32_MAX);
    EXPECT_EQ(balanceText(c), " " + std::to_string(INT32_MAX));
}

// The first press pays at 3 s and the second, made at 1 s, at 4 s. The balance is read at 3.1 s
// and 4.1 s, so a second press that restarted or replaced the first wait would fail.
TEST(RewardedCoins, EveryPressWhileARewardIsPendingAddsItsOwnCoins) {
    Course c({{"cashin", 250}});
    rewards(c).showRewardedVideo();
    c.advance(1);
    rewards(c).showRewardedVideo();
    c.advance(2.1);
    EXPECT_EQ(c.coins(), 350);
    c.advance(1);
    EXPECT_EQ(c.coins(), 450);
    EXPECT_EQ(balanceText(c), " 450");
}

// Each pass breaks one thing the reward needs and leaves the other intact. The press must then end
// quietly, with neither message nor coins.
TEST(RewardedCoins, WithoutTheTaggedPanelOrAResetComponentNothingIsGranted) {
    for (bool dropTag : {true, false}) {
        SCOPED_TRACE(dropTag ? "no panel tagged RewardCoinss" : "resetcar without a reset component");
        Course c({{"cashin", 250}});
        if (dropTag)
            c.object("/Canvas/RewardPanel").setTag("");
        else
            rewards(c).carReset = c.object("/Canvas/Balance").ref();
        rewards(c).showRewardedVideo();
        c.advance(3.5);
        EXPECT_FALSE(c.shown("/Canvas/Congo"));
        EXPECT_EQ(c.coins(), 250);
    }
}

// Both courses are alive at once, so an instance kept in one shared global would make the last
// check return the second course's panel.
TEST(RewardedCoins, TheInstanceIsTheLatestPanelOfItsOwnScene) {
    Course c;
    EXPECT_EQ(c.h.scene().latest<RewardedCoins>(), &rewards(c));
    Course other;
    EXPECT_EQ(other.h.scene().latest<RewardedCoins>(), &rewards(other));
    EXPECT_EQ(c.h.scene().latest<RewardedCoins>(), &rewards(c));  // a second engine takes nothing over
}

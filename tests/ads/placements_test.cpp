// The placement table: for each placement, the SDK calls in order on
// Android and on the desktop, with every network A ad preloaded and every
// network B placement ready; and the placements without managers.

#include <gtest/gtest.h>

#include <functional>

#include "ads/ad_placements.h"
#include "tests/ads/ads_test_support.h"

namespace {

using Placement = std::function<void(rw::Engine&)>;

// One placement with the calls it must leave on each platform. An empty list is an expectation
// too: the placement must then reach no SDK at all.
struct Row {
    const char* name;
    Placement run;
    Calls android;
    Calls desktop;
};

// A show on network B is a readiness question followed by the show itself. Five rows share this
// pair: missions, the two restarts, home and next.
const Calls kShowIntersID2 = {B("isReady", "IntersID2"), B("show", "IntersID2")};
// The corner is set between the readiness question and the show. That call names no placement, so
// its second field is empty and the corner comes third.
const Calls kShowBannerB = {B("isReady", "BannerID"), B("setBannerPosition", "", "topLeft"),
                            B("showBanner", "BannerID")};

// The expectations hold for a freshly settled game. Desktop lists are empty except for level
// chosen (2), resume and the alternate rewards. Rewarded coins asks about rewardedVideo twice: the
// first question picks the network, the second comes with the show on B, as in the other B rows.
// The alternate button takes its press number: 1 and 3 go to A, 2 to B.
std::vector<Row> table() {
    return {
        {"menu start", placements::menuStart,
         {B("isReady", "BannerID"), B("hideBanner"), A("load", "banner1")}, {}},
        {"menu play", placements::menuPlay, {B("isReady", "IntersID"), B("show", "IntersID")}, {}},
        {"menu missions", placements::menuMissions, kShowIntersID2, {}},
        {"menu game mode", placements::menuGameMode, {A("show", "interstitial2")}, {}},
        {"menu player mode", placements::menuPlayerMode, {B("isReady", "IntersID"), B("show", "IntersID")}, {}},
        {"menu quit", placements::menuQuit, {B("isReady", "video"), B("show", "video")}, {}},
        {"level chosen (1)", placements::levelChosenFirst, {A("show", "interstitial1")}, {}},
        // No banner 1 yet: hideBanner1 has nothing to release.
        {"level chosen (2)", placements::levelChosenSecond, {A("load", "banner2")}, {A("load", "banner2")}},
        {"mission start", placements::missionStart, kShowBannerB, {}},
        {"car selected", placements::carSelected, kShowBannerB, {}},
        {"pause", placements::pause,
         {B("isReady", "BannerID"), B("hideBanner"), A("load", "banner1"), A("show", "interstitial1")}, {}},
        {"resume", placements::resume, kShowBannerB, kShowBannerB},
        {"restart", placements::restart, kShowIntersID2, {}},
        {"restart after completion", placements::restartAfterCompletion, kShowIntersID2, {}},
        {"home", placements::home, kShowIntersID2, {}},
        {"next", placements::next, kShowIntersID2, {}},
        {"level complete", placements::levelComplete,
         {B("isReady", "BannerID"), B("hideBanner"), A("load", "banner1"), B("isReady", "IntersID"),
          B("show", "IntersID")},
         {}},
        {"level failed", placements::levelFailed,
         {B("isReady", "BannerID"), B("hideBanner"), A("load", "banner1"), A("show", "interstitial1")}, {}},
        {"rewarded coins, B ready", placements::rewardedCoins,
         {B("isReady", "rewardedVideo"), B("isReady", "rewardedVideo"), B("show", "rewardedVideo")}, {}},
        {"rewarded alternate, press 1", [](rw::Engine& e) { placements::rewardedAlternate(e, 1); },
         {A("show", "rewarded")}, {A("show", "rewarded")}},
        {"rewarded alternate, press 2", [](rw::Engine& e) { placements::rewardedAlternate(e, 2); },
         {B("isReady", "rewardedVideo"), B("show", "rewardedVideo")},
         {B("isReady", "rewardedVideo"), B("show", "rewardedVideo")}},
        {"rewarded alternate, press 3", [](rw::Engine& e) { placements::rewardedAlternate(e, 3); },
         {A("show", "rewarded")}, {A("show", "rewarded")}},
    };
}

// The comparison covers order and completeness, so an extra call fails a row just as a missing one
// does. The trace names the row and the platform, because all the rows share one assertion.
TEST(Placements, EachPlacementMakesItsCallsInOrder) {
    for (const Row& row : table()) {
        for (auto platform : {rw::PlatformKind::Android, rw::PlatformKind::Desktop}) {
            const bool android = platform == rw::PlatformKind::Android;
            SCOPED_TRACE(std::string(row.name) + (android ? " on android" : " on desktop"));
            // A new game for each row and platform keeps one placement's shown ads and loaded
            // banners from changing the calls of the next.
            AdsGame g(platform);
            g.settle();
            row.run(g.engine());
            EXPECT_TRUE(sameCalls(g.calls(), android ? row.android : row.desktop));
        }
    }
}

// A single readiness question is expected here, against two in the table: the answer no sends the
// press to network A before B's show is tried.
TEST(Placements, RewardedCoinsFallsBackToNetworkAWhenBHasNoVideo) {
    AdsGame g;
    g.settle();
    g.ads().b().setReady("rewardedVideo", false);
    placements::rewardedCoins(g.engine());
    EXPECT_TRUE(sameCalls(g.calls(), {B("isReady", "rewardedVideo"), A("show", "rewarded")}));
}

// All rows run in one game and their calls are compared as one list, so a stray call from any row
// would show up here.
TEST(Placements, WithoutManagersEveryPlacementIsSkipped) {
    AdsGame g(rw::PlatformKind::Android, Managers{false, false, false});
    for (const Row& row : table()) row.run(g.engine());
    // Only the direct readiness question of rewarded coins reaches an SDK.
    EXPECT_TRUE(sameCalls(g.calls(), {B("isReady", "rewardedVideo")}));
}

// Pause suits this check because it uses both networks: its four Android calls in the table split
// into B's first two and A's last two, and each half must survive alone in its order.
TEST(Placements, AMissingManagerSkipsOnlyItsOwnCalls) {
    AdsGame onlyA(rw::PlatformKind::Android, Managers{true, false, false});
    onlyA.settle();
    placements::pause(onlyA.engine());
    EXPECT_TRUE(sameCalls(onlyA.calls(), {A("load", "banner1"), A("show", "interstitial1")}));

    AdsGame onlyB(rw::PlatformKind::Android, Managers{false, true, false});
    onlyB.settle();
    placements::pause(onlyB.engine());
    EXPECT_TRUE(sameCalls(onlyB.calls(), {B("isReady", "BannerID"), B("hideBanner")}));
}

// Unlike a game built without managers, this one starts with them and loses network B's while
// running. Resume is the probe because its expected calls all go to network B.
TEST(Placements, AManagerThatIsGoneIsSkipped) {
    AdsGame g;
    g.settle();
    g.engine().scene().destroy(*g.h().path("/AdsManagerN"));
    // The manager is looked up only after a frame has run, so that the destroyed object has left
    // the scene.
    g.h().step(1);
    EXPECT_EQ(g.h().scene().latest<NetworkBManager>(), nullptr);
    // Reading the calls also clears them, so this drops whatever was recorded before the resume.
    g.calls();
    placements::resume(g.engine());
    EXPECT_TRUE(g.calls().empty());
}

// Pause then resume leaves network B's banner up and no banner of network
// A, whether or not banner 1 had arrived by the time of the resume.
TEST(Placements, PauseThenResumeLeavesOnlyNetworkBsBanner) {
    // After 0.2 s banner 1 is still loading, so the resume has to cancel it; after 2 s it is on
    // screen, so the resume has to take it down.
    for (double pausedFor : {0.2, 2.0}) {
        SCOPED_TRACE("paused for " + std::to_string(pausedFor) + " s");
        AdsGame g;
        g.settle();
        placements::missionStart(g.engine());
        placements::pause(g.engine());
        EXPECT_FALSE(g.ads().b().bannerShown());
        g.h().advance(pausedFor);
        EXPECT_EQ(bool(g.ads().a().bannerOnScreen(rw::AdSlotA::Banner1)), pausedFor > 1.0);
        placements::resume(g.engine());
        // Waiting as long as the longer pause gives a load that was not cancelled time to put its
        // banner up and fail the checks below.
        g.h().advance(2.0);
        EXPECT_TRUE(g.ads().b().bannerShown());
        EXPECT_FALSE(g.ads().a().bannerOnScreen(rw::AdSlotA::Banner1));
        EXPECT_FALSE(g.ads().a().bannerOnScreen(rw::AdSlotA::Banner2));
        // Being off screen is not enough: an Empty slot also rules out a banner that is loaded or
        // on its way.
        EXPECT_EQ(g.ads().a().state(rw::AdSlotA::Banner1), rw::AdSlotStateA::Empty);
    }
}

// Pause loads network A's banner 1; a restart from the pause keeps the
// managers, so the next mission start must take that banner down again.
TEST(Placements, PauseRestartThenMissionStartHidesNetworkAsBanner) {
    AdsGame g;
    g.settle();
    placements::missionStart(g.engine());
    placements::pause(g.engine());
    g.h().advance(2.0);
    // Without this the final checks could pass simply because banner 1 never arrived.
    ASSERT_TRUE(g.ads().a().bannerOnScreen(rw::AdSlotA::Banner1));
    placements::restart(g.engine());
    g.h().advance(0.5);
    placements::missionStart(g.engine());
    g.h().advance(2.0);
    EXPECT_FALSE(g.ads().a().bannerOnScreen(rw::AdSlotA::Banner1));
    EXPECT_FALSE(g.ads().a().bannerOnScreen(rw::AdSlotA::Banner2));
    EXPECT_TRUE(g.ads().b().bannerShown());
}

// Before any ad has arrived a placement shows nothing, and asks for the
// next one.
TEST(Placements, BeforeAnyAdArrivesNothingShows) {
    // There is no settle here, so the preloads have not arrived. The next two lines discard what
    // the start itself recorded and logged.
    AdsGame g;
    g.calls();
    g.log();
    placements::levelFailed(g.engine());
    EXPECT_FALSE(g.ads().a().fullScreen());
    // The table has level failed showing interstitial1; with nothing loaded, the same placement
    // requests a load instead and logs one line.
    EXPECT_TRUE(sameCalls(g.calls(), {B("isReady", "BannerID"), B("hideBanner"), A("load", "banner1"),
                                      A("load", "interstitial1")}));
    EXPECT_EQ(g.log(), std::vector<std::string>{"Interstitial Ad not loaded!"});
}

}  // namespace

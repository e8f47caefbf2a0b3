// The menu's ad placements through the real scene: which SDK calls each
// button makes, in order, on Android and on the desktop. The ad managers
// are authored in "GUI" ahead of the menu, so their instances exist before
// the menu's first frame.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/engine.h"
#include "engine/scene.h"
#include "menu/main_menu.h"
#include "tests/menu/menu_test_support.h"

namespace {

using rw::AdCall;
using Calls = std::vector<AdCall>;

AdCall A(const char* op, const char* slot, const char* position = "") { return {"A", op, slot, "", position}; }
AdCall B(const char* op, const char* placement = "", const char* position = "") {
    return {"B", op, "", placement, position};
}
AdCall C(const char* op) { return {"C", op, "", "", ""}; }

std::string show(const Calls& calls) {
    std::ostringstream s;
    for (auto& c : calls)
        s << "{" << c.network << " " << c.op << " " << c.slot << c.placement << " " << c.position << "} ";
    return s.str();
}

::testing::AssertionResult same(const Calls& got, const Calls& want) {
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n  got:  " << show(got) << "\n  want: " << show(want);
}

HarnessOptions on(rw::PlatformKind p) { return menuOptions(p); }

// The managers' own start-up, in scene order: network A preloads, B
// initialises, C initialises (its key is never part of a record).
const Calls kManagersStart = {A("load", "interstitial1"), A("load", "interstitial2"), A("load", "rewarded"),
                              B("init"),
                              C("setSdkKey"), C("init"), C("setReceiver"), C("setUserName")};

TEST(MenuPlacements, MenuStartOnAndroidSwapsTheBanners) {
    MenuGame g(on(rw::PlatformKind::Android));
    g.start();
    Calls want = kManagersStart;
    for (AdCall c : {B("isReady", "BannerID"), B("hideBanner"), A("load", "banner1")}) want.push_back(c);
    EXPECT_TRUE(same(g.engine().ads().takeCalls(), want));
}

TEST(MenuPlacements, MenuStartOnTheDesktopCallsNothing) {
    MenuGame g(on(rw::PlatformKind::Desktop));
    g.start();
    EXPECT_TRUE(same(g.engine().ads().takeCalls(), kManagersStart));
}

// Each button of the main panel, pressed once the network A ads have
// arrived (2 s), on each platform.
TEST(MenuPlacements, EachMenuButtonMakesItsCalls) {
    struct Case {
        const char* button;
        Calls android;
        Calls desktop;
    };
    const Case cases[] = {
        {"/Canvas/MainPanel/PlayButton", {B("isReady", "IntersID"), B("show", "IntersID")}, {}},
        {"/Canvas/MainPanel/MissionsButton", {B("isReady", "IntersID2"), B("show", "IntersID2")}, {}},
        {"/Canvas/MainPanel/GameModeButton", {A("show", "interstitial2")}, {}},
        {"/Canvas/MainPanel/PlayerModeButton", {B("isReady", "IntersID"), B("show", "IntersID")}, {}},
        {"/Canvas/MainPanel/QuitButton", {B("isReady", "video"), B("show", "video")}, {}},
        {"/Canvas/MainPanel/RateButton", {}, {}},
        {"/Canvas/MainPanel/MoreGamesButton", {}, {}},
        {"/Canvas/MainPanel/PrivacyButton", {}, {}},
        {"/Canvas/MainPanel/PromoIcon/Icon", {}, {}},
    };
    for (const Case& c : cases) {
        for (auto platform : {rw::PlatformKind::Android, rw::PlatformKind::Desktop}) {
            const bool android = platform == rw::PlatformKind::Android;
            SCOPED_TRACE(std::string(c.button) + (android ? " on android" : " on desktop"));
            MenuGame g(on(platform));
            g.start();
            g.h().advance(2);
            g.engine().ads().takeCalls();
            g.press(c.button);
            EXPECT_TRUE(same(g.engine().ads().takeCalls(), android ? c.android : c.desktop));
        }
    }
}

// Level chosen: interstitial 1 first (Android), then, after the loading
// panel is up, banner 1 gives way to banner 2 (every platform; on the
// desktop there is no banner 1 to release).
TEST(MenuPlacements, LevelChosenShowsTheInterstitialThenSwapsToTheTallBanner) {
    struct Case {
        rw::PlatformKind platform;
        Calls calls;
    };
    const Case cases[] = {
        {rw::PlatformKind::Android,
         {A("show", "interstitial1"), A("release", "banner1"), A("load", "banner2")}},
        {rw::PlatformKind::Desktop, {A("load", "banner2")}},
    };
    for (const Case& c : cases) {
        MenuGame g(on(c.platform));
        g.start();
        g.h().advance(2);
        g.press("/Canvas/MainPanel/PlayerModeButton");
        g.engine().ads().takeCalls();
        g.press(levelButton(0));
        EXPECT_TRUE(same(g.engine().ads().takeCalls(), c.calls));
    }
}

TEST(MenuPlacements, OnAndroidTheAdsReallyShow) {
    MenuGame g(on(rw::PlatformKind::Android));
    g.start();
    g.h().advance(1.5);  // banner 1 and the preloads arrive after 1 s
    rw::NetworkA& a = g.engine().ads().a();
    ASSERT_TRUE(a.bannerOnScreen(rw::AdSlotA::Banner1));
    EXPECT_EQ(a.bannerOnScreen(rw::AdSlotA::Banner1)->position, rw::BannerPositionA::Top);
    g.press("/Canvas/MainPanel/PlayerModeButton");
    EXPECT_EQ(g.engine().ads().b().fullScreen(), std::optional<std::string>("IntersID"));
    g.press(levelButton(0));
    EXPECT_EQ(a.fullScreen(), rw::AdSlotA::Interstitial1);
    EXPECT_FALSE(a.bannerOnScreen(rw::AdSlotA::Banner1));
    g.h().advance(1.5);
    EXPECT_TRUE(a.bannerOnScreen(rw::AdSlotA::Banner2));
    // The menu does not wait for the ads: the level still loads on time.
    g.h().advance(3.6);
    EXPECT_EQ(g.engine().sceneName(), "GamePlay");
}

// Networks A and B's managers outlive the menu; C's ends with it. Back in
// the menu, new managers take over the instances and the old ones live on.
TEST(MenuPlacements, TheManagersSurviveTheDrivingSceneAndTheMenuBringsNewOnes) {
    MenuGame g(on(rw::PlatformKind::Android));
    g.start();
    NetworkAManager* a1 = g.h().scene().latest<NetworkAManager>();
    NetworkBManager* b1 = g.h().scene().latest<NetworkBManager>();
    ASSERT_TRUE(a1 && b1 && g.h().scene().latest<NetworkCManager>());
    g.engine().loadScene("GamePlay");
    g.h().step(1);
    ASSERT_EQ(g.engine().sceneName(), "GamePlay");
    EXPECT_EQ(g.h().scene().latest<NetworkAManager>(), a1);
    EXPECT_EQ(g.h().scene().latest<NetworkBManager>(), b1);
    EXPECT_EQ(g.h().scene().latest<NetworkCManager>(), nullptr);

    g.engine().ads().takeCalls();
    g.engine().loadScene("GUI");
    g.h().step(2);
    EXPECT_NE(g.h().scene().latest<NetworkAManager>(), a1);
    EXPECT_NE(g.h().scene().latest<NetworkBManager>(), b1);
    EXPECT_EQ(g.engine().scene().instancesOf("AdsManagerTwo").size(), 2u);
    EXPECT_EQ(g.engine().scene().instancesOf("AdsManagerN").size(), 2u);
    EXPECT_EQ(g.engine().scene().instancesOf("AdsManagerC").size(), 1u);
    // Nothing is set up twice; the menu start runs on the new managers.
    EXPECT_TRUE(same(g.engine().ads().takeCalls(),
                     {B("isReady", "BannerID"), B("hideBanner"), A("load", "banner1")}));
    EXPECT_TRUE(g.unlocked(0));
}

// Without ad managers the menu runs the same: each placement is skipped.
TEST(MenuPlacements, WithoutManagersTheMenuFlowsOn) {
    MenuGame g(on(rw::PlatformKind::Android));
    std::string err = g.h().loadJson(R"({"objects": [
        {"name": "Menu", "components": [{"class": "MainMenu", "MainPanel": "/Main", "LevelPanal": "/Page",
            "LoadingPanel": "/Loading", "QuitPanel": "/Quit", "loadingbar": "/Loading/Bar:Slider",
            "LevelNum": ["/Page/L0:Button"]}]},
        {"name": "Main"},
        {"name": "Quit", "active": false},
        {"name": "Page", "active": false, "children": [
            {"name": "L0", "components": [{"class": "Button", "interactable": false,
                "onTap": [{"target": "/Menu:MainMenu", "op": "LevelSelection", "arg": 0}]}],
             "children": [{"name": "Number"}, {"name": "Lock"}]}]},
        {"name": "Loading", "active": false, "children": [
            {"name": "Bar", "components": [{"class": "Slider", "maxValue": 20}]}]}
    ]})");
    ASSERT_EQ(err, "");
    g.h().step(1);
    MainMenu* m = g.h().scene().latest<MainMenu>();
    ASSERT_NE(m, nullptr);
    for (auto op : {&MainMenu::openLevels, &MainMenu::showMissions, &MainMenu::showGameModes, &MainMenu::askQuit,
                    &MainMenu::quitNo, &MainMenu::showPlayerModes})
        (m->*op)();
    EXPECT_TRUE(g.h().press("/Page/L0"));
    EXPECT_TRUE(g.engine().ads().takeCalls().empty());
    EXPECT_EQ(g.prefs("level_number"), 0);
    g.h().advance(5.1);
    EXPECT_EQ(g.engine().sceneName(), "GamePlay");
}

}  // namespace

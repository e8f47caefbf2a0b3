// The main menu as a player meets it: the set-up on entry (balance, level
// unlocks, time scale and volume), the quit dialog, the level pages, the
// store and privacy links and the cross-promotion icon.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/widgets/image.h"
#include "engine/widgets/text.h"
#include "engine/widgets/ui_rect.h"
#include "settings/game_settings.h"
#include "menu/game_mode_picker.h"
#include "menu/main_menu.h"
#include "tests/menu/menu_test_support.h"
#include "tests/support/driver_process.h"

namespace {

using Screens = std::vector<std::string>;

bool logged(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// No preference is set before start(), so this pins the defaults: a missing balance shows as 0,
// and a missing "compare" acts like 0, which unlocks level 0 alone.
TEST(MainMenuSetUp, FreshStoreShowsZeroAndUnlocksOnlyTheFirstLevel) {
    MenuGame g;
    g.start();
    auto* cash = g.h().at<rw::Text>("/Canvas/Balance/Amount");
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->text, "0");
    EXPECT_TRUE(g.unlocked(0));
    for (int i = 1; i < 15; ++i) EXPECT_FALSE(g.unlocked(i)) << "level " << i;
    EXPECT_EQ(g.shownScreens(), Screens{"MainPanel"});
    // The menu writes no progress.
    EXPECT_EQ(g.prefs("level_number"), 0);
    EXPECT_EQ(g.engine().clock().targetFrameRate(), 60);
}

TEST(MainMenuSetUp, CompareUnlocksUpToItsLevelAndNoFurther) {
    struct Case {
        int compare;
        // How many buttons are open, counted from level 0. Within the range it is one more than
        // "compare": 6 opens levels 0 to 6, which is 7 buttons.
        int unlockedCount;
    };
    // 15 means every level done; 40 is past the last button; a negative
    // value unlocks nothing, not even level 0.
    const Case cases[] = {{0, 1}, {6, 7}, {13, 14}, {14, 15}, {15, 15}, {40, 15}, {2147483647, 15}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("compare " + std::to_string(c.compare));
        MenuGame g;
        g.engine().prefs().setInt("compare", c.compare);
        g.start();
        // Checks both sides of the limit: for 6, button 6 must be open and button 7 locked. For
        // the largest int, where "compare" plus one would overflow, all 15 must be open.
        for (int i = 0; i < 15; ++i) EXPECT_EQ(g.unlocked(i), i < c.unlockedCount) << "level " << i;
    }
}

TEST(MainMenuSetUp, BalanceIsAPlainNumber) {
    for (int cash : {1250, 1000000, -5}) {
        MenuGame g;
        g.engine().prefs().setInt("cashin", cash);
        g.start();
        EXPECT_EQ(g.h().at<rw::Text>("/Canvas/Balance/Amount")->text, std::to_string(cash));
    }
}

TEST(MainMenuSetUp, ComingBackFromAPausedOrFailedRunRestoresTimeAndSound) {
    MenuGame g;
    // Both values belong to the engine and are changed before the scene starts, so the menu's
    // set-up has to bring them back. At 0.0001 the loading bar, which needs 5 s of game time,
    // would take 50000 s of real time.
    g.engine().clock().setTimeScale(0.0001f);
    g.engine().setListenerVolume(0);
    g.start();
    EXPECT_EQ(g.engine().clock().timeScale(), 1.0f);
    EXPECT_EQ(g.engine().listenerVolume(), 1.0f);
}

TEST(MainMenuSetUp, EachVisitStartsOver) {
    MenuGame g;
    g.start();
    // Leaves the first visit on a level page with the old balance, so the main panel, the 77 and
    // the open level 3 checked below have to come from the second visit.
    g.press("/Canvas/MainPanel/PlayerModeButton");
    g.engine().prefs().setInt("compare", 3);
    g.engine().prefs().setInt("cashin", 77);
    // loadSceneNow() returns an error text, and an empty one means the scene loaded. The step
    // after it runs the new menu's first frame, where the set-up happens.
    ASSERT_EQ(g.engine().loadSceneNow("GUI"), "");
    g.h().step(1);
    EXPECT_EQ(g.shownScreens(), Screens{"MainPanel"});
    EXPECT_EQ(g.h().at<rw::Text>("/Canvas/Balance/Amount")->text, "77");
    EXPECT_TRUE(g.unlocked(3));
    EXPECT_FALSE(g.unlocked(4));
    ASSERT_NE(g.h().scene().latest<MainMenu>(), nullptr);
    EXPECT_EQ(&g.h().scene().latest<MainMenu>()->object(), g.h().path("/Menu"));
}

TEST(QuitDialog, NoBringsBackExactlyTheMainPanelAndYesQuits) {
    MenuGame g;
    g.start();
    g.h().takeLog();
    g.press("/Canvas/MainPanel/QuitButton");
    EXPECT_EQ(g.shownScreens(), Screens{"QuitPanel"});
    EXPECT_TRUE(logged(g.h().takeLog(), "SBB exit"));

    g.press("/Canvas/QuitPanel/NoButton");
    EXPECT_EQ(g.shownScreens(), Screens{"MainPanel"});
    EXPECT_TRUE(logged(g.h().takeLog(), "HBB exit"));
    EXPECT_FALSE(g.engine().quitRequested());

    // Asks a second time, because No must leave the dialog able to open again and Yes must work
    // after an earlier No.
    g.press("/Canvas/MainPanel/QuitButton");
    g.press("/Canvas/QuitPanel/YesButton");
    EXPECT_TRUE(g.engine().quitRequested());
    EXPECT_EQ(g.shownScreens(), Screens{"QuitPanel"});  // no further dialog
}

TEST(LevelPages, NavigationShowsOnePageWithItsBackdrop) {
    // One tap and the screens that must be up after it. The lists are compared in order, so the
    // backdrop "levels" has to come before its page.
    struct Step {
        const char* button;
        Screens after;
    };
    const Step steps[] = {
        {"/Canvas/MainPanel/PlayerModeButton", {"levels", "LevelPanal"}},
        {"/Canvas/LevelPanal/NextPageButton", {"levels", "LevelPanel2"}},
        {"/Canvas/LevelPanel2/NextPageButton", {"levels", "levelPanel3"}},
        {"/Canvas/levelPanel3/PrevPageButton", {"levels", "LevelPanel2"}},
        {"/Canvas/LevelPanel2/PrevPageButton", {"levels", "LevelPanal"}},
        {"/Canvas/LevelPanal/BackButton", {"MainPanel"}},
        {"/Canvas/MainPanel/PlayerModeButton", {"levels", "LevelPanal"}},
    };
    MenuGame g;
    g.start();
    // One menu walks through all the rows, so each tap starts from the screen the row before it
    // left; moving or removing a row can put the next button out of reach.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        g.press(s.button);
        EXPECT_EQ(g.shownScreens(), s.after);
        g.h().step(1);
    }
}

TEST(LevelPages, PlaySwitchesNothingMissionsOpensItsListAndBackCloses) {
    MenuGame g;
    g.start();
    g.press("/Canvas/MainPanel/PlayButton");
    EXPECT_EQ(g.shownScreens(), Screens{"MainPanel"});
    // The menu's own operation is the placement alone; the list is opened
    // by the scene's switch bound after it.
    g.h().scene().latest<MainMenu>()->showMissions();
    EXPECT_EQ(g.shownScreens(), Screens{"MainPanel"});
    auto* missions = g.h().at<rw::Button>("/Canvas/MainPanel/MissionsButton");
    ASSERT_NE(missions, nullptr);
    // Two bindings must exist before they are indexed, and their order matters: the placement
    // comes first, the switch after it. The direct call above ran just the first, so the list
    // stayed closed; the tap below runs both.
    ASSERT_EQ(missions->bindings.size(), 2u);
    EXPECT_EQ(missions->bindings[0].op, "miSSionS");
    EXPECT_EQ(missions->bindings[1].op, "Switch");
    g.press("/Canvas/MainPanel/MissionsButton");
    EXPECT_EQ(g.shownScreens(), Screens{"MissionsPanel"});
    g.press("/Canvas/MissionsPanel/BackButton");
    EXPECT_EQ(g.shownScreens(), Screens{"MainPanel"});
}

// The Game mode panel: opened by the scene after the button's placement,
// a row per mode that picks it and closes the panel, the pick stored (and
// kept for the next visit), shown on the Game mode button and marked on its
// row; Back changes nothing.
TEST(GameModePanel, ARowPicksItsModeShowsItAndCloses) {
    // Gathers every marked row rather than stopping at the first, so two marks at once, or none,
    // fail the comparison with a one-element list.
    auto marked = [](MenuGame& g) {
        std::vector<int> rows;
        for (int k = 0; k < 3; ++k)
            if (g.shown("/Canvas/GameModePanel/Mode" + std::to_string(k) + "/Chosen")) rows.push_back(k);
        return rows;
    };
    const char* label = "/Canvas/MainPanel/GameModeButton/Mode";
    MenuGame g;
    g.start();
    auto* button = g.h().at<rw::Button>("/Canvas/MainPanel/GameModeButton");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->bindings.size(), 2u);
    EXPECT_EQ(button->bindings[0].op, "GameModeS");
    g.h().scene().latest<MainMenu>()->showGameModes();
    EXPECT_EQ(g.shownScreens(), Screens{"MainPanel"}) << "the menu's code switches nothing";
    EXPECT_EQ(g.h().at<rw::Text>(label)->text, "Levels");
    EXPECT_EQ(marked(g), std::vector<int>{0});

    struct Step {
        const char* press;
        int stored;
        const char* shows;
    };
    // The rows share one menu and build on each other. Back expects 2 because Mode2 was picked
    // just before it, Mode0 shows that the pick can return to 0, and the last row leaves 2 stored
    // for the checks after the loop.
    const Step steps[] = {{"Mode1", 1, "Time trial"}, {"Mode2", 2, "Free drive"}, {"BackButton", 2, "Free drive"},
                          {"Mode0", 0, "Levels"}, {"Mode2", 2, "Free drive"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press);
        g.press("/Canvas/MainPanel/GameModeButton");
        EXPECT_EQ(g.shownScreens(), Screens{"GameModePanel"});
        g.press(std::string("/Canvas/GameModePanel/") + s.press);
        EXPECT_EQ(g.shownScreens(), Screens{"MainPanel"});
        EXPECT_EQ(g.prefs("game_mode"), s.stored);
        EXPECT_EQ(g.h().at<rw::Text>(label)->text, s.shows);
        EXPECT_EQ(marked(g), std::vector<int>{s.stored});
    }
    // Past either end of the modes: nothing changes.
    auto* picker = g.h().scene().latest<GameModePicker>();
    ASSERT_NE(picker, nullptr);
    // The modes run from 0 to 2, so -1 and 3 are the nearest values outside. The 2 stored by the
    // last step must survive both calls.
    for (int bad : {-1, 3}) picker->choose(bad);
    EXPECT_EQ(g.prefs("game_mode"), 2);
    // The next visit to the menu shows the stored pick.
    g.h().load("GUI");
    g.h().step(1);
    EXPECT_EQ(g.h().at<rw::Text>(label)->text, "Free drive");
    EXPECT_EQ(marked(g), std::vector<int>{2});
}

TEST(LevelPages, TheLevelButtonsPassTheirOwnLevelNumbers) {
    MenuGame g;
    g.engine().prefs().setInt("compare", 14);
    g.start();
    auto* menu = g.h().scene().latest<MainMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->levelButtons.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        rw::Button* b = g.h().at<rw::Button>(levelButton(i));
        ASSERT_NE(b, nullptr);
        // A button's place in the list, its path and the number it passes must all be i; if they
        // differed, a tap could start another level than the one unlocked at that place.
        EXPECT_EQ(menu->levelButtons[size_t(i)].get(), b) << "LevelNum[" << i << "]";
        ASSERT_EQ(b->bindings.size(), 1u);
        EXPECT_EQ(b->bindings[0].op, "LevelSelection");
        EXPECT_TRUE(b->bindings[0].hasArg);
        EXPECT_EQ(b->bindings[0].arg, i);
        EXPECT_EQ(b->object().child(1)->name(), "Lock");
    }
}

TEST(LevelPages, ALockedLevelCannotBeTapped) {
    MenuGame g;
    g.start();
    g.press("/Canvas/MainPanel/PlayerModeButton");
    // On a fresh store just level 0 is open. The harness's own press() is used because it returns
    // whether the tap was taken.
    EXPECT_FALSE(g.h().press(levelButton(1)));
    EXPECT_FALSE(g.h().press(levelButton(5)));  // also on a hidden page
    EXPECT_FALSE(g.h().scene().latest<MainMenu>()->loading());
}

// The authored scene: every button does something, and every object of the
// canvas can be drawn (a rectangle and an image or text).
TEST(MenuScene, EveryButtonIsBoundAndEveryWidgetDrawable) {
    MenuGame g;
    // No step follows the load, so the walk sees the scene as authored rather than as the menu's
    // first frame leaves it.
    g.h().load("GUI");
    // Must end at 9 + 2 + 2 + 15 + 5 + 1 + 4 = 38, buttons on hidden panels included, so adding or
    // removing a button in the scene means changing that total.
    int buttons = 0;
    g.h().scene().forEachInOrder([&](rw::SceneObject& o) {
        if (auto* b = o.component<rw::Button>()) {
            ++buttons;
            EXPECT_FALSE(b->bindings.empty()) << o.path();
            for (auto& bind : b->bindings) EXPECT_NE(bind.target.get(), nullptr) << o.path();
        }
        // rfind with position 0 can match only at the very start, so this is a prefix test; the
        // canvas object itself is included.
        if (o.path().rfind("/Canvas", 0) == 0) {
            EXPECT_NE(o.component<rw::UiRect>(), nullptr) << o.path();
            EXPECT_TRUE(o.component<rw::Image>() || o.component<rw::Text>()) << o.path();
        }
    });
    // 9 on the main panel (with Settings), 2 on the promo icon, 2 in the
    // quit dialog, 15 levels, 5 page buttons, the missions list's Back, and
    // the game mode panel's three modes and Back.
    EXPECT_EQ(buttons, 38);
}

// Each test gets a new fixture, so the list of opened addresses starts empty and holds just that
// test's taps, in the order they were made.
class StoreLinks : public ::testing::Test {
protected:
    const std::vector<std::string>& opened() { return g.engine().platform().openedUrls(); }
    MenuGame g;
};

TEST_F(StoreLinks, RateMoreGamesAndPrivacyOpenTheirSettingsAddresses) {
    g.start();
    const std::string bundle = settings::read(g.engine(), settings::kBundleIdentifier);
    const std::string publisher = settings::read(g.engine(), settings::kPublisherAccount);
    const std::string privacy = settings::read(g.engine(), settings::kPrivacyPolicyUrl);
    // Without these checks the comparison below could pass with no identifier at all, since both
    // sides are built from the same settings.
    ASSERT_FALSE(bundle.empty());
    ASSERT_FALSE(publisher.empty());
    ASSERT_EQ(privacy.rfind("https://", 0), 0u);
    EXPECT_EQ(g.h().scene().latest<MainMenu>()->bundleIdentifier(), bundle);

    g.press("/Canvas/MainPanel/RateButton");
    g.press("/Canvas/MainPanel/MoreGamesButton");
    g.press("/Canvas/MainPanel/PrivacyButton");
    EXPECT_EQ(opened(), (std::vector<std::string>{"market://details?id=" + bundle,
                                                  "market://search?q=pub:" + publisher, privacy}));
    EXPECT_EQ(g.shownScreens(), Screens{"MainPanel"});
}

TEST_F(StoreLinks, PromoIconOpensItsAppAndClosesOnlyItself) {
    g.start();
    g.press("/Canvas/MainPanel/PromoIcon/Icon");
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], "market://details?id=dev.rampwright.trials");

    g.press("/Canvas/MainPanel/PromoIcon/Close");
    EXPECT_FALSE(g.shown("/Canvas/MainPanel/PromoIcon"));
    EXPECT_FALSE(g.h().path("/Canvas/MainPanel/PromoIcon/Icon")->activeInHierarchy());
    EXPECT_EQ(g.shownScreens(), Screens{"MainPanel"});
    EXPECT_TRUE(g.h().path("/Canvas/MainPanel/PlayButton")->activeInHierarchy());
}

// Settings with odd texts: a store identifier with spaces and shell
// characters stays one address; a privacy address that is not a secure web
// address is not opened at all.
TEST(StoreLinksFromData, OddSettingsStayHarmless) {
    TempDir dir;
    std::filesystem::create_directories(dir.path + "/scenes");
    std::filesystem::copy_file(std::string(RW_ASSETS_DIR) + "/scenes/GUI.json", dir.path + "/scenes/GUI.json");
    {
        // The inner block closes the stream, which writes its buffer out; otherwise the file could
        // still be empty when the game reads it.
        std::ofstream f(dir.path + "/settings.json");
        f << R"({"bundleIdentifier": "a b; $(touch x) `id`", "publisherAccount": "",
                 "privacyPolicyUrl": "--help http://example.invalid"})";
    }
    HarnessOptions o;
    o.assetsDir = dir.path;
    MenuGame g(o);
    g.start();
    g.press("/Canvas/MainPanel/RateButton");
    g.press("/Canvas/MainPanel/MoreGamesButton");
    g.press("/Canvas/MainPanel/PrivacyButton");
    // Three taps but two addresses: the privacy text starts with "--help", so it is refused. The
    // identifier arrives as a single entry, unsplit and unescaped.
    EXPECT_EQ(g.engine().platform().openedUrls(),
              (std::vector<std::string>{"market://details?id=a b; $(touch x) `id`", "market://search?q=pub:"}));
}

// A value of another kind, a damaged or a deep file read as no value.
TEST(StoreLinksFromData, ValuesThatAreNotTextReadAsNone) {
    const char* key = "bundleIdentifier";
    // The bad rows are, in order: a number, one too large for a double, an array, null, a
    // top-level array in place of an object, an object cut off before its closing brace, and
    // 100000 nested arrays, which could exhaust the stack of a parser that recurses per level.
    const std::pair<std::string, std::string> rows[] = {
        {R"({"bundleIdentifier": "dev.x"})", "dev.x"}, {R"({"bundleIdentifier": 5})", ""},
        {R"({"bundleIdentifier": 1e999})", ""},        {R"({"bundleIdentifier": ["a"]})", ""},
        {R"({"bundleIdentifier": null})", ""},         {R"(["bundleIdentifier"])", ""},
        {R"({"bundleIdentifier": "x")", ""},           {std::string(100000, '[') + std::string(100000, ']'), ""},
    };
    for (const auto& [text, want] : rows) EXPECT_EQ(settings::fromText(text, key), want) << text.substr(0, 60);
}

// The privacy link opens secure web addresses only.
TEST(StoreLinksFromData, ThePrivacyLinkOpensHttpsAddressesOnly) {
    const std::pair<const char*, bool> rows[] = {
        {"https://rampwright.example/privacy", true}, {"http://rampwright.example/privacy", false},
        {"", false}, {"ftp://rampwright.example/privacy", false}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false}, {"market://details?id=x", false}, {" https://leading.space", false},
    };
    for (auto [url, opens] : rows) {
        SCOPED_TRACE(url);
        TempDir dir;
        std::filesystem::create_directories(dir.path + "/scenes");
        std::filesystem::copy_file(std::string(RW_ASSETS_DIR) + "/scenes/GUI.json", dir.path + "/scenes/GUI.json");
        // The temporary stream is destroyed at the end of this statement, so the file is complete
        // before the game starts.
        std::ofstream(dir.path + "/settings.json") << nlohmann::json{{"privacyPolicyUrl", url}}.dump();
        HarnessOptions o;
        o.assetsDir = dir.path;
        MenuGame g(o);
        g.start();
        g.press("/Canvas/MainPanel/PrivacyButton");
        EXPECT_EQ(g.engine().platform().openedUrls(), opens ? std::vector<std::string>{url} : std::vector<std::string>{});
    }
}

TEST(StoreLinksFromData, MissingSettingsFileLeavesTheMenuWorking) {
    // No settings.json is written here, so each address must come from what the game does without
    // one.
    TempDir dir;
    std::filesystem::create_directories(dir.path + "/scenes");
    std::filesystem::copy_file(std::string(RW_ASSETS_DIR) + "/scenes/GUI.json", dir.path + "/scenes/GUI.json");
    HarnessOptions o;
    o.assetsDir = dir.path;
    MenuGame g(o);
    g.start();
    g.press("/Canvas/MainPanel/PrivacyButton");
    g.press("/Canvas/MainPanel/RateButton");
    // The privacy address is then the build's.
    EXPECT_EQ(g.engine().platform().openedUrls(),
              (std::vector<std::string>{settings::buildValue(settings::kPrivacyPolicyUrl), "market://details?id="}));
    EXPECT_TRUE(g.unlocked(0));
}

}  // namespace

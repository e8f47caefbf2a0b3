// Choosing a level: the level is stored at once, the pages make way for
// the loading panel, the bar fills at 4 units a second of game time, and a
// full bar loads the driving scene through "Onload".

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene.h"
#include "engine/engine.h"
#include "engine/widgets/slider.h"
#include "menu/main_menu.h"
#include "tests/menu/menu_test_support.h"

namespace {

using Screens = std::vector<std::string>;

std::vector<std::string> onlyMenuLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l == "InDelayy" || l == "SBB level" || l == "HBB level") out.push_back(l);
    return out;
}

class LevelChosen : public ::testing::Test {
protected:
    void SetUp() override {
        g.engine().prefs().setInt("compare", 14);
        g.start();
    }
    rw::Slider* bar() { return g.h().at<rw::Slider>("/Canvas/LoadingPanel/Bar"); }
    MainMenu* menu() { return g.h().scene().latest<MainMenu>(); }
    MenuGame g;
};

TEST_F(LevelChosen, LevelZeroOnAFreshInstallLoadsTheDrivingSceneAfterFiveSeconds) {
    MenuGame fresh;
    fresh.start();
    fresh.press("/Canvas/MainPanel/PlayerModeButton");
    fresh.h().takeLog();
    fresh.press(levelButton(0));
    // Stored before the bar starts: closing the game now keeps the choice.
    EXPECT_EQ(fresh.prefs("level_number"), 0);
    EXPECT_EQ(fresh.shownScreens(), Screens{"LoadingPanel"});
    EXPECT_EQ(onlyMenuLines(fresh.h().takeLog()), (std::vector<std::string>{"InDelayy", "SBB level"}));

    fresh.h().advance(4.9);
    EXPECT_EQ(fresh.engine().sceneName(), "GUI");
    fresh.h().advance(0.2);
    EXPECT_EQ(fresh.engine().sceneName(), "GamePlay");
    EXPECT_EQ(onlyMenuLines(fresh.h().takeLog()), (std::vector<std::string>{"HBB level"}));
    EXPECT_EQ(fresh.h().scene().latest<MainMenu>(), nullptr);  // the menu ended with its scene
}

TEST_F(LevelChosen, OnPageThreeThePageStaysUpUnderTheLoadingPanel) {
    g.press("/Canvas/MainPanel/PlayerModeButton");
    g.press("/Canvas/LevelPanal/NextPageButton");
    g.press("/Canvas/LevelPanel2/NextPageButton");
    g.press(levelButton(12));
    EXPECT_EQ(g.prefs("level_number"), 12);
    EXPECT_EQ(g.shownScreens(), (Screens{"levelPanel3", "LoadingPanel"}));
    g.h().advance(4.9);
    EXPECT_EQ(g.shownScreens(), (Screens{"levelPanel3", "LoadingPanel"}));
    g.h().advance(0.2);
    EXPECT_EQ(g.engine().sceneName(), "GamePlay");
}

TEST_F(LevelChosen, AnyNumberIsStoredAsGiven) {
    // The menu does not judge the level; the driving scene does.
    for (int n : {7, -3, 99}) {
        MenuGame x;
        x.start();
        x.h().scene().latest<MainMenu>()->chooseLevel(n);
        EXPECT_EQ(x.prefs("level_number"), n);
        EXPECT_TRUE(x.h().scene().latest<MainMenu>()->loading());
    }
}

// One frame of the bar from a given value. Ends on that frame exactly
// when the value reaches 20 or more; a slider whose range stops at 20 holds
// the value there.
TEST_F(LevelChosen, TheBarEndsOnTheFrameItReachesTwenty) {
    struct Case {
        float max, from;
        double dt;
        bool ends;
        float after;
    };
    const Case cases[] = {
        {25, 19.9f, 0.05, true, 20.1f},   // past 20
        {20, 19.9f, 0.05, true, 20.0f},   // past 20, held at the top
        {25, 19.5f, 0.125, true, 20.0f},  // exactly 20
        {25, 19.5f, 0.1, false, 19.9f},   // short of it
        {20, 20.0f, 0.0, true, 20.0f},    // already full: a frame with no time still ends it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " dt " + std::to_string(c.dt));
        MenuGame x;
        x.start();
        MainMenu* m = x.h().scene().latest<MainMenu>();
        m->chooseLevel(0);
        rw::Slider* b = x.h().at<rw::Slider>("/Canvas/LoadingPanel/Bar");
        b->setMaxValue(c.max);
        b->setValue(c.from);
        x.h().takeLog();
        x.h().step(1, c.dt);
        EXPECT_FLOAT_EQ(b->value(), c.after);
        EXPECT_EQ(m->loading(), !c.ends);
        if (!c.ends) continue;
        // "Onload" waits 0.001 s of game time: the next frame logs and loads.
        EXPECT_EQ(x.engine().sceneName(), "GUI");
        x.h().step(1);
        EXPECT_EQ(onlyMenuLines(x.h().takeLog()), (std::vector<std::string>{"HBB level"}));
        EXPECT_EQ(x.engine().sceneName(), "GamePlay");
    }
}

TEST_F(LevelChosen, TheBarRunsOnGameTime) {
    g.press("/Canvas/MainPanel/PlayerModeButton");
    g.press(levelButton(3));
    g.engine().clock().setTimeScale(0.5f);
    g.h().advance(1.0);
    EXPECT_NEAR(bar()->value(), 2.0f, 0.1f);
    g.h().advance(8.8);  // 9.8 s: 4.9 s of game time
    EXPECT_EQ(g.engine().sceneName(), "GUI");
    g.h().advance(0.4);
    EXPECT_EQ(g.engine().sceneName(), "GamePlay");
}

TEST_F(LevelChosen, TheBarOnlyMovesWhileLoading) {
    g.h().advance(1.0);
    EXPECT_EQ(bar()->value(), 0.0f);
    EXPECT_FALSE(menu()->loading());
}

TEST_F(LevelChosen, ABarWhoseRangeEndsShortOfTwentyNeverLoads) {
    bar()->setMaxValue(19.5f);
    menu()->chooseLevel(2);
    g.h().advance(10);
    EXPECT_EQ(g.engine().sceneName(), "GUI");
    EXPECT_TRUE(menu()->loading());
}

}  // namespace

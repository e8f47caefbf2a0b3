#pragma once
// The controller of the menu scene "GUI": shows the balance, unlocks the
// level buttons up to "compare", switches the main panel, the quit dialog
// and the three level pages, opens the store and privacy links, stores the
// level the player taps, fills the loading bar, and then loads the driving
// scene. It runs the menu's ad placements at their points. It keeps no
// state between visits: each load of the scene runs the same set-up.

#include <string>
#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "engine/widgets/button.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"

class MainMenu : public rw::Component {
    RW_COMPONENT(MainMenu)
public:
    rw::ObjectRef mainPanel;
    rw::ObjectRef levelPanel1;
    rw::ObjectRef levelPanel2;
    rw::ObjectRef levelPanel3;
    rw::ObjectRef levels;
    rw::ObjectRef loadingPanel;
    rw::ObjectRef quitPanel;

private:
    bool loading_ = false;

public:
    rw::CompRef<rw::Slider> loadingBar;
    std::vector<rw::CompRef<rw::Button>> levelButtons;
    rw::CompRef<rw::Text> menuBalanceText;
    // The game's own package identifier in the store; a setting, read from
    // the game's settings when the menu is created.
    const std::string& bundleIdentifier() const { return bundleIdentifier_; }

    // Main panel and quit dialog.
    void openLevels();
    void showMissions();
    void showGameModes();
    void showPlayerModes();
    void askQuit();
    void quitYes();
    void quitNo();
    void rateUs();
    void moreApps();
    void openPrivacyPolicy();
    // Level pages.
    void chooseLevel(int32_t num);
    void levelBack();
    void levelPage1();
    void levelPage2();
    void levelPage3();
    void levelPage3Back();

    bool loading() const { return loading_; }

    static void declare(rw::ClassBuilder<MainMenu>& c);

protected:
    void created() override;
    void beforeFirstFrame() override;
    void frameStep() override;

private:
    rw::Routine loadSelectedLevel();
    void loadingBarStep();

    // Settings read on creation.
    std::string bundleIdentifier_;
    std::string publisherAccount_;
    std::string privacyPolicyUrl_;
};

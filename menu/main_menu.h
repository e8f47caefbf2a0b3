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
    rw::ObjectRef MainPanel;
    rw::ObjectRef LevelPanal;
    rw::ObjectRef LevelPanel2;
    rw::ObjectRef levelPanel3;
    rw::ObjectRef levels;
    rw::ObjectRef LoadingPanel;
    rw::ObjectRef QuitPanel;

private:
    bool isloading = false;

public:
    rw::CompRef<rw::Slider> loadingbar;
    std::vector<rw::CompRef<rw::Button>> LevelNum;
    rw::CompRef<rw::Text> Cashin;
    // The game's own package identifier in the store; a setting, read from
    // the game's settings when the menu is created.
    static std::string BundleIdentifier;
    static rw::CompRef<MainMenu> inst;

    // Main panel and quit dialog.
    void OnPlay();
    void miSSionS();
    void GameModeS();
    void PlayerModeS();
    void OnQuit();
    void OnQuitYes();
    void OnQuitNo();
    void rateUs();
    void moreApps();
    void Ppolicy();
    // Level pages.
    void LevelSelection(int32_t num);
    void LevelBackbtn();
    void levelp1();
    void levelp2();
    void levelp3();
    void levelp3back();

    bool loading() const { return isloading; }

    static void declare(rw::ClassBuilder<MainMenu>& c);

protected:
    void created() override;
    void beforeFirstFrame() override;
    void frameStep() override;

private:
    rw::Routine Onload();
    void loadingBarStep();

    // Settings read on creation.
    std::string publisherAccount_;
    std::string privacyPolicyUrl_;
};

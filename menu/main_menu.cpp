/*
 * Runs the menu from its set-up to the start of a drive. Settings are read on creation, and the
 * first frame resets time and sound and unlocks level buttons; after that the buttons call the
 * methods bound in declare(). Choosing a level stores its number and sets loading_, which lets
 * frameStep fill the bar. The full bar starts the routine that loads the driving scene, so the
 * level number travels through the preferences and not as an argument.
 */
#include "menu/main_menu.h"

#include "flow/flow_events.h"
#include "engine/audio/sound_mixer.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene_object.h"
#include "menu/menu_sounds.h"
#include "progress/scene_names.h"
#include "settings/game_settings.h"
#include "progress/coins.h"
#include "progress/progress_keys.h"


namespace {

// Slider units per second of scaled time: a bar starting at 0 is full after 20 / 4 = 5 seconds.
constexpr float kBarUnitsPerSecond = 4.0f;
constexpr float kBarFull = 20.0f;
constexpr int kTargetFrameRate = 60;

}  // namespace

// The link methods use these copies, so a setting changed later is not seen until the component is
// created again.
void MainMenu::created() {
    bundleIdentifier_ = settings::read(engine(), settings::kBundleIdentifier);
    publisherAccount_ = settings::read(engine(), settings::kPublisherAccount);
    privacyPolicyUrl_ = settings::read(engine(), settings::kPrivacyPolicyUrl);
}

void MainMenu::beforeFirstFrame() {
    flow::raise(engine(), flow::Point::MenuStart);
    // A fail zone sets the time scale to 0.001 and the volume to 0, so the menu sets both itself.
    // The loading bar runs on scaled time and at 0.001 would need 5000 seconds instead of 5.
    engine().clock().setTimeScale(1);
    engine().setListenerVolume(1);
    rw::SoundMixer& mix = engine().audio();
    mix.play(menu_sounds::musicLoop(mix), {.bus = rw::SoundBus::Music, .loop = true, .owner = ref()});
    if (rw::Text* t = menuBalanceText.get()) t->text = std::to_string(progress::balance(engine().prefs()));
    // Unlock only: the locked look comes from the authored scene.
    const int64_t compare = engine().prefs().getInt(progress::kCompare);
    // The bound is inclusive: a stored 0 unlocks the first button, a stored 2 the first three. The
    // size check keeps a larger stored value inside the list, and a negative one unlocks nothing.
    for (int64_t i = 0; i <= compare && i < int64_t(levelButtons.size()); ++i) {
        rw::Button* b = levelButtons[size_t(i)].get();
        if (!b) continue;
        b->interactable = true;
        // The lock picture is found by its place, child index 1, so reordering a button's children
        // in the scene changes what is hidden here.
        if (rw::SceneObject* lock = b->object().child(1)) lock->setActive(false);
    }
}

void MainMenu::frameStep() {
    // Set again on every step, so another value set elsewhere does not outlast this component's
    // next step.
    engine().clock().setTargetFrameRate(kTargetFrameRate);
    loadingBarStep();
}

void MainMenu::loadingBarStep() {
    if (!loading_) return;
    rw::Slider* bar = loadingBar.get();
    // The bar is what triggers the load, so a slider has to be bound for a chosen level to start.
    if (!bar) return;
    bar->setValue(bar->value() + kBarUnitsPerSecond * engine().clock().deltaTime());
    // The value is read back from the slider, so its range has to reach kBarFull.
    if (bar->value() >= kBarFull) {
        // Cleared before the routine starts; otherwise each later frame with a full bar would
        // start another load.
        loading_ = false;
        startRoutine("Onload");
    }
}

rw::Routine MainMenu::loadSelectedLevel() {
    co_await rw::wait(0.001);
    log("HBB level");
    engine().loadScene(std::string(scenes::kDriving));
}

// ---- main panel and quit dialog ---------------------------------------------

void MainMenu::openLevels() { flow::raise(engine(), flow::Point::MenuPlay); }
// Missions and Game mode open panels bound in the authored scene (each
// button's PanelSwitch, after this placement): the code switches nothing.
void MainMenu::showMissions() { flow::raise(engine(), flow::Point::MenuMissions); }
void MainMenu::showGameModes() { flow::raise(engine(), flow::Point::MenuGameMode); }

// Goes straight to the first level page. `levels` is switched on with it and stays on while the
// player turns to the later pages.
void MainMenu::showPlayerModes() {
    flow::raise(engine(), flow::Point::MenuPlayerMode);
    rw::setActive(mainPanel, false);
    rw::setActive(levelPanel1, true);
    rw::setActive(levels, true);
}

void MainMenu::askQuit() {
    flow::raise(engine(), flow::Point::MenuQuit);
    log("SBB exit");
    rw::setActive(mainPanel, false);
    rw::setActive(quitPanel, true);
}

void MainMenu::quitYes() { engine().requestQuit(); }

void MainMenu::quitNo() {
    log("HBB exit");
    rw::setActive(quitPanel, false);
    rw::setActive(mainPanel, true);
}

void MainMenu::rateUs() { engine().platform().openUrl("market://details?id=" + bundleIdentifier_); }

void MainMenu::moreApps() { engine().platform().openUrl("market://search?q=pub:" + publisherAccount_); }

void MainMenu::openPrivacyPolicy() {
    // The address is data: only a secure web address is handed on, so an
    // empty or odd setting never reaches the opener as something else.
    if (privacyPolicyUrl_.rfind("https://", 0) != 0) return;
    engine().platform().openUrl(privacyPolicyUrl_);
}

// ---- level pages --------------------------------------------------------------

void MainMenu::chooseLevel(int32_t num) {
    flow::raise(engine(), flow::Point::LevelChosenFirst);
    // Stored before loading_ is set, so the number is already in the preferences when the driving
    // scene loads.
    engine().prefs().setInt(progress::kLevelNumber, num);
    rw::setActive(levelPanel1, false);
    rw::setActive(levelPanel2, false);
    rw::setActive(levels, false);
    rw::setActive(loadingPanel, true);
    log("InDelayy");
    flow::raise(engine(), flow::Point::LevelChosenSecond);
    log("SBB level");
    // Only the flag is set here; the bar moves and the load starts in later calls of
    // loadingBarStep().
    loading_ = true;
}

// Leaves from the first page: pages 2 and 3 are not touched here.
void MainMenu::levelBack() {
    rw::setActive(levelPanel1, false);
    rw::setActive(levels, false);
    rw::setActive(mainPanel, true);
}

void MainMenu::levelPage1() {
    rw::setActive(levelPanel1, true);
    rw::setActive(levels, true);
    rw::setActive(levelPanel2, false);
}

void MainMenu::levelPage2() {
    rw::setActive(levelPanel1, false);
    rw::setActive(levelPanel2, true);
}

void MainMenu::levelPage3() {
    rw::setActive(levelPanel2, false);
    rw::setActive(levelPanel3, true);
}

void MainMenu::levelPage3Back() {
    rw::setActive(levelPanel2, true);
    rw::setActive(levelPanel3, false);
}

// ---- declaration ---------------------------------------------------------------

void MainMenu::declare(rw::ClassBuilder<MainMenu>& c) {
    // These strings are the names the authored scene binds by, so odd spellings such as
    // "LevelPanal" are part of the data and cannot be tidied here alone.
    c.field("MainPanel", &MainMenu::mainPanel)
        .field("LevelPanal", &MainMenu::levelPanel1)
        .field("LevelPanel2", &MainMenu::levelPanel2)
        .field("levelPanel3", &MainMenu::levelPanel3)
        .field("levels", &MainMenu::levels)
        .field("LoadingPanel", &MainMenu::loadingPanel)
        .field("QuitPanel", &MainMenu::quitPanel)
        .field("isloading", &MainMenu::loading_)
        .field("loadingbar", &MainMenu::loadingBar)
        .field("LevelNum", &MainMenu::levelButtons)
        .field("Cashin", &MainMenu::menuBalanceText);
    // The class-wide settings read as fields but are not authored: the
    // identifier comes from the settings file, `inst` from creation.
    c.custom(rw::FieldInfo{"BundleIdentifier", rw::FieldKind::String, {},
                           [](const rw::Component& c) { return rw::Value(static_cast<const MainMenu&>(c).bundleIdentifier_); },
                           [](rw::Component&, const rw::Value&) -> std::string {
                               // The setter stores nothing and returns this message, so the field
                               // can be read but not written.
                               return "BundleIdentifier is a setting (assets/settings.json)";
                           }});
    c.classRef<MainMenu>("inst");
    // loadingBarStep() starts its routine by the name "Onload" given at the end of this chain; the
    // two strings have to change together.
    c.op("OnPlay", &MainMenu::openLevels)
        .op("miSSionS", &MainMenu::showMissions)
        .op("GameModeS", &MainMenu::showGameModes)
        .op("PlayerModeS", &MainMenu::showPlayerModes)
        .op("OnQuit", &MainMenu::askQuit)
        .op("OnQuitYes", &MainMenu::quitYes)
        .op("OnQuitNo", &MainMenu::quitNo)
        .op("rateUs", &MainMenu::rateUs)
        .op("moreApps", &MainMenu::moreApps)
        .op("Ppolicy", &MainMenu::openPrivacyPolicy)
        .op("LevelSelection", &MainMenu::chooseLevel)
        .op("LevelBackbtn", &MainMenu::levelBack)
        .op("levelp1", &MainMenu::levelPage1)
        .op("levelp2", &MainMenu::levelPage2)
        .op("levelp3", &MainMenu::levelPage3)
        .op("levelp3back", &MainMenu::levelPage3Back)
        .routine("Onload", &MainMenu::loadSelectedLevel);
}

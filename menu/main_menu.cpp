/*
 * Runs the menu from set-up to the hand-over to driving. Creation publishes the instance and reads
 * the settings; the first frame sets time and volume, starts the music, shows the balance and
 * unlocks the level buttons. After that, most button operations switch panels or open links, while
 * a tap on a level stores its number and raises the isloading flag. That flag lets the per-frame
 * step fill the bar, and a full bar starts the routine that loads the driving scene.
 */
#include "menu/main_menu.h"

#include "ads/ad_placements.h"
#include "engine/audio/sound_mixer.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene_object.h"
#include "menu/menu_sounds.h"
#include "progress/scene_names.h"
#include "settings/game_settings.h"
#include "progress/coins.h"
#include "progress/progress_keys.h"

std::string MainMenu::BundleIdentifier;
rw::CompRef<MainMenu> MainMenu::inst;

namespace {

constexpr float kBarUnitsPerSecond = 4.0f;
constexpr float kBarFull = 20.0f;
constexpr int kTargetFrameRate = 60;

}  // namespace

void MainMenu::created() {
    inst = refAs<MainMenu>();
    // The settings are read once here; the link methods use these stored copies and do not read
    // the settings again.
    BundleIdentifier = settings::read(engine(), settings::kBundleIdentifier);
    publisherAccount_ = settings::read(engine(), settings::kPublisherAccount);
    privacyPolicyUrl_ = settings::read(engine(), settings::kPrivacyPolicyUrl);
}

void MainMenu::beforeFirstFrame() {
    placements::menuStart(engine());
    // A failed run slows the clock and mutes the listener, so both are set here and the menu does
    // not depend on what a run left behind.
    engine().clock().setTimeScale(1);
    engine().setListenerVolume(1);
    rw::SoundMixer& mix = engine().audio();
    mix.play(menu_sounds::musicLoop(mix), {.bus = rw::SoundBus::Music, .loop = true, .owner = ref()});
    if (rw::Text* t = Cashin.get()) t->text = std::to_string(progress::balance(engine().prefs()));
    // Unlock only: the locked look comes from the authored scene.
    const int64_t compare = engine().prefs().getInt(progress::kCompare);
    // The stored value is the highest open index, inclusive: with 2, buttons 0, 1 and 2 open. The
    // size check keeps a stored value past the last button from running off the vector, and a
    // negative value opens none.
    for (int64_t i = 0; i <= compare && i < int64_t(LevelNum.size()); ++i) {
        rw::Button* b = LevelNum[size_t(i)].get();
        if (!b) continue;
        b->interactable = true;
        // Child 1 of the button's object is taken as its lock, so the order of children in the
        // scene matters.
        if (rw::SceneObject* lock = b->object().child(1)) lock->setActive(false);
    }
}

void MainMenu::frameStep() {
    engine().clock().setTargetFrameRate(kTargetFrameRate);
    loadingBarStep();
}

void MainMenu::loadingBarStep() {
    if (!isloading) return;
    rw::Slider* bar = loadingbar.get();
    if (!bar) return;
    // At 4 units a second an empty bar reaches 20 after about 5 seconds of game time. The slider's
    // authored range must extend to 20, or the load never starts.
    bar->setValue(bar->value() + kBarUnitsPerSecond * engine().clock().deltaTime());
    if (bar->value() >= kBarFull) {
        // Cleared before the routine starts, so later frames return early and one filling of the
        // bar starts one load.
        isloading = false;
        // Started by name: the string must match the routine name registered in declare.
        startRoutine("Onload");
    }
}

rw::Routine MainMenu::Onload() {
    co_await rw::wait(0.001);
    log("HBB level");
    engine().loadScene(std::string(scenes::kDriving));
}

// ---- main panel and quit dialog ---------------------------------------------

void MainMenu::OnPlay() { placements::menuPlay(engine()); }
void MainMenu::miSSionS() { placements::menuMissions(engine()); }
void MainMenu::GameModeS() { placements::menuGameMode(engine()); }

void MainMenu::PlayerModeS() {
    placements::menuPlayerMode(engine());
    rw::setActive(MainPanel, false);
    rw::setActive(LevelPanal, true);
    rw::setActive(levels, true);
}

// Only opens the dialog; the quit request itself is made by OnQuitYes.
void MainMenu::OnQuit() {
    placements::menuQuit(engine());
    log("SBB exit");
    rw::setActive(MainPanel, false);
    rw::setActive(QuitPanel, true);
}

void MainMenu::OnQuitYes() { engine().requestQuit(); }

void MainMenu::OnQuitNo() {
    log("HBB exit");
    rw::setActive(QuitPanel, false);
    rw::setActive(MainPanel, true);
}

void MainMenu::rateUs() { engine().platform().openUrl("market://details?id=" + BundleIdentifier); }

void MainMenu::moreApps() { engine().platform().openUrl("market://search?q=pub:" + publisherAccount_); }

void MainMenu::Ppolicy() {
    // The address is data: only a secure web address is handed on, so an
    // empty or odd setting never reaches the opener as something else.
    if (privacyPolicyUrl_.rfind("https://", 0) != 0) return;
    engine().platform().openUrl(privacyPolicyUrl_);
}

// ---- level pages --------------------------------------------------------------

void MainMenu::LevelSelection(int32_t num) {
    placements::levelChosenFirst(engine());
    // Stored before the load begins because the finish zone reads this key for the level's extra
    // coins and, on completion, to work out the next level to unlock.
    engine().prefs().setInt(progress::kLevelNumber, num);
    rw::setActive(LevelPanal, false);
    rw::setActive(LevelPanel2, false);
    rw::setActive(levels, false);
    rw::setActive(LoadingPanel, true);
    log("InDelayy");
    // The second placement runs once the loading panel is up, the first before anything has
    // changed on screen.
    placements::levelChosenSecond(engine());
    log("SBB level");
    isloading = true;
}

void MainMenu::LevelBackbtn() {
    rw::setActive(LevelPanal, false);
    rw::setActive(levels, false);
    rw::setActive(MainPanel, true);
}

void MainMenu::levelp1() {
    rw::setActive(LevelPanal, true);
    rw::setActive(levels, true);
    rw::setActive(LevelPanel2, false);
}

void MainMenu::levelp2() {
    rw::setActive(LevelPanal, false);
    rw::setActive(LevelPanel2, true);
}

void MainMenu::levelp3() {
    rw::setActive(LevelPanel2, false);
    rw::setActive(levelPanel3, true);
}

void MainMenu::levelp3back() {
    rw::setActive(LevelPanel2, true);
    rw::setActive(levelPanel3, false);
}

// ---- declaration ---------------------------------------------------------------

void MainMenu::declare(rw::ClassBuilder<MainMenu>& c) {
    c.field("MainPanel", &MainMenu::MainPanel)
        .field("LevelPanal", &MainMenu::LevelPanal)
        .field("LevelPanel2", &MainMenu::LevelPanel2)
        .field("levelPanel3", &MainMenu::levelPanel3)
        .field("levels", &MainMenu::levels)
        .field("LoadingPanel", &MainMenu::LoadingPanel)
        .field("QuitPanel", &MainMenu::QuitPanel)
        .field("isloading", &MainMenu::isloading)
        .field("loadingbar", &MainMenu::loadingbar)
        .field("LevelNum", &MainMenu::LevelNum)
        .field("Cashin", &MainMenu::Cashin);
    // The class-wide settings read as fields but are not authored: the
    // identifier comes from the settings file, `inst` from creation.
    c.custom(rw::FieldInfo{"BundleIdentifier", rw::FieldKind::String, {},
                           [](const rw::Component&) { return rw::Value(BundleIdentifier); },
                           [](rw::Component&, const rw::Value&) -> std::string {
                               // The setter returns a message and leaves the value as it is, so
                               // scene data cannot replace the identifier.
                               return "BundleIdentifier is a setting (assets/settings.json)";
                           }});
    c.classRef("inst", &MainMenu::inst);
    c.op("OnPlay", &MainMenu::OnPlay)
        .op("miSSionS", &MainMenu::miSSionS)
        .op("GameModeS", &MainMenu::GameModeS)
        .op("PlayerModeS", &MainMenu::PlayerModeS)
        .op("OnQuit", &MainMenu::OnQuit)
        .op("OnQuitYes", &MainMenu::OnQuitYes)
        .op("OnQuitNo", &MainMenu::OnQuitNo)
        .op("rateUs", &MainMenu::rateUs)
        .op("moreApps", &MainMenu::moreApps)
        .op("Ppolicy", &MainMenu::Ppolicy)
        .op("LevelSelection", &MainMenu::LevelSelection)
        .op("LevelBackbtn", &MainMenu::LevelBackbtn)
        .op("levelp1", &MainMenu::levelp1)
        .op("levelp2", &MainMenu::levelp2)
        .op("levelp3", &MainMenu::levelp3)
        .op("levelp3back", &MainMenu::levelp3back)
        .routine("Onload", &MainMenu::Onload);
}

// PlayGame: start-up of the driving scene and the buttons of the driving
// scene itself (mission dialog, skies, controls panel, pause panel, the
// completion and fail panels, camera pull-in). The level layout and the
// garage live in level_layout.cpp and garage.cpp.

#include "gameplay/play_game.h"

#include <climits>
#include <string>

#include "flow/flow_events.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/visual/animator.h"
#include "engine/visual/scale_tween.h"
#include "objectives/fail_zone.h"
#include "objectives/objective_helpers.h"
#include "progress/coins.h"
#include "progress/progress_keys.h"
#include "progress/scene_names.h"
#include "vehicle/stunt_car_controller.h"


namespace {

// Applied again in every frameStep, not once at start-up.
constexpr int kTargetFrameRate = 60;
constexpr double kPulseSeconds = 5;
// Has to stay above 0 and no higher than FailZone::kFailedTimeScale. Outside that range runHeld
// would take a paused run for a running one, and hideControls would set it driving behind the
// pause panel.
constexpr float kPauseTimeScale = 0.0001f;  // not 0: paused, not stopped

// Does nothing when the reference is empty or its object has no Animator.
void playState(const rw::ObjectRef& r, const char* state) {
    if (rw::SceneObject* o = r.get())
        if (auto* a = o->component<rw::Animator>()) a->play(state);
}

}  // namespace

// The strings are the names the members are registered under, separate from their C++ names. Code
// that looks a member up by string depends on the exact spelling, as beforeFirstFrame does when it
// starts "btnAnimoff", so the odd spellings have to stay.
void PlayGame::declare(rw::ClassBuilder<PlayGame>& c) {
    c.field("RcPanel", &PlayGame::rescuePanel)
        .field("PausePanel", &PlayGame::pausePanel)
        .field("outerr", &PlayGame::outerPanel)
        .field("CarSelectionPanel", &PlayGame::carSelectionPanel)
        .field("drivecam", &PlayGame::driveCamera)
        .field("carscam", &PlayGame::garageCamera)
        .field("buybtn", &PlayGame::buyButton)
        .field("Selectbtn", &PlayGame::selectButton)
        .field("PurchasedText", &PlayGame::purchasedText)
        .field("LowCashText", &PlayGame::lowCashText)
        .field("LockImage", &PlayGame::lockImage)
        .field("CarcPanell", &PlayGame::controlsPanel)
        .field("CarcPanellbtn", &PlayGame::controlsButton)
        .field("slctprt", &PlayGame::selectEffect)
        .field("slctprt1", &PlayGame::selectEffect1)
        .field("slctprt2", &PlayGame::selectEffect2)
        .field("slctprt3", &PlayGame::selectEffect3)
        .field("Endpoint", &PlayGame::endPoint)
        .field("boundery", &PlayGame::levelBoundary)
        .field("missionDia", &PlayGame::missionDialog)
        .field("snoww", &PlayGame::snowEffect)
        .field("levels", &PlayGame::levels)
        .field("CarModle", &PlayGame::carModels)
        .field("Endposes", &PlayGame::endPoses)
        .field("ModleNum", &PlayGame::modelShown_)
        .field("cash", &PlayGame::cash)
        .field("CashRequired", &PlayGame::priceText);
    c.classRef<PlayGame>("inst");
    c.field("mt1", &PlayGame::skyMaterial1).field("mt2", &PlayGame::skyMaterial2);

    c.op("starmisssion", &PlayGame::startMission)
        .op("Skyb1", &PlayGame::chooseSky1)
        .op("Skyb2", &PlayGame::chooseSky2)
        .op("Skyb3", &PlayGame::chooseSky3)
        .op("ShowCarCpanel", &PlayGame::showControls)
        .op("HideCarCpanel", &PlayGame::hideControls)
        .op("OnPause", &PlayGame::pauseRun)
        .op("OnResume", &PlayGame::resumeRun)
        .op("OnRestart", &PlayGame::restartRun)
        .op("OnCompleteRestart", &PlayGame::restartFinished)
        .op("OnHome", &PlayGame::goHome)
        .op("OnNext", &PlayGame::nextLevel)
        .op("cameraReverse", &PlayGame::pullCameraIn)
        .op("NextModleBtn", &PlayGame::nextModel)
        .op("PreviousModleBtn", &PlayGame::previousModel)
        .op("CarCheck", &PlayGame::checkModel)
        .op("buyCars", &PlayGame::buyModel)
        .op("textoff", &PlayGame::hideShopTexts)
        .op("ModleSelctionBtn", &PlayGame::confirmModel);
    c.routine("btnAnimoff", &PlayGame::endButtonPulse)
        .routine("NextCar", &PlayGame::browseNext)
        .routine("PreviousCar", &PlayGame::browsePrevious);
}

void PlayGame::beforeFirstFrame() {
    // pauseRun leaves a time scale of 0.0001 and a volume of 0, and restartRun and goHome load a
    // scene without undoing either. Resetting both here lets a scene entered from the pause panel
    // start at normal speed and with sound.
    engine().clock().setTimeScale(1);
    engine().setListenerVolume(1);

    // A stored model outside 0..9 (an old or hand-edited store) falls back
    // to model 0, which is always owned.
    const int32_t stored = engine().prefs().getInt(progress::kMNum);
    modelShown_ = stored >= 0 && stored < kModelCount ? stored : 0;
    // Switches on this one model and leaves the others as they are, so the scene has to start with
    // them inactive.
    setModelActive(modelShown_, true);

    showBalance();
    layOutLevel();
    startRoutine("btnAnimoff");
    rw::setActive(missionDialog, true);
}

void PlayGame::frameStep() { engine().clock().setTargetFrameRate(kTargetFrameRate); }

// beforeFirstFrame starts this routine and carries on; the routine suspends for kPulseSeconds
// before it stops the pulse. The button is looked up after the wait, not held across it.
rw::Routine PlayGame::endButtonPulse() {
    co_await rw::wait(kPulseSeconds);
    if (rw::SceneObject* b = controlsButton.get())
        if (auto* tween = b->component<rw::ScaleTween>()) tween->setEnabled(false);
}

rw::SceneObject* PlayGame::model(int i) const {
    // The sign test comes first, so the cast never turns a negative index into a huge one. With
    // ten models, 9 is the last valid index; -1 and 10 give nullptr, as does an empty reference
    // within the list.
    return i >= 0 && size_t(i) < carModels.size() ? carModels[size_t(i)].get() : nullptr;
}

void PlayGame::setModelActive(int i, bool on) {
    if (rw::SceneObject* m = model(i)) m->setActive(on);
}

// Writes the stored balance once. The label does not follow later changes, so code that alters the
// coins has to call this again.
void PlayGame::showBalance() {
    if (rw::Text* t = cash.get()) t->text = std::string(" ").append(std::to_string(progress::balance(engine().prefs())));
}

// ---- mission dialog and skies -----------------------------------------------

void PlayGame::startMission() {
    flow::raise(engine(), flow::Point::MissionStart);
    log("HBB gameplay");
    // Case 0 goes through chooseSky1 because that also turns the snow on. Case 1 uses the same
    // material without snow, and the remaining draw takes the second material.
    switch (engine().random().range(0, 3)) {
        case 0: chooseSky1(); break;
        case 1: engine().setSkyMaterial(skyMaterial1.name); break;
        default: engine().setSkyMaterial(skyMaterial2.name); break;
    }
    rw::setActive(missionDialog, false);
    missionStarted_ = true;
}

void PlayGame::chooseSky1() {
    engine().setSkyMaterial(skyMaterial1.name);
    rw::setActive(snowEffect, true);
}

// Sets the same material as chooseSky1 but leaves snowEffect in whatever state it was.
void PlayGame::chooseSky2() { engine().setSkyMaterial(skyMaterial1.name); }

void PlayGame::chooseSky3() { engine().setSkyMaterial(skyMaterial2.name); }

// ---- controls panel ------------------------------------------------------------

// The panel stops a running car and lets it go again. A paused or failed
// run is already held still by its own time scale, which the panel keeps:
// closing it must not set the car driving behind the pause or fail panel.
bool PlayGame::runHeld() const {
    // A scale of exactly 0 is the controls panel's own stop and does not count as held. So 0.0001
    // (paused) gives true, while 0 (panel open) and 1 (driving) give false.
    const float scale = engine().clock().timeScale();
    return scale > 0 && scale <= FailZone::kFailedTimeScale;
}

void PlayGame::showControls() {
    playState(controlsPanel, "CntPanel2");
    // The previous scale is not stored: hideControls tells from runHeld alone whether to start
    // time again.
    if (!runHeld()) engine().clock().setTimeScale(0);
}

void PlayGame::hideControls() {
    playState(controlsPanel, "CntPanel3");
    // After showControls stopped a running car the scale is 0, runHeld is false and time returns
    // to 1. Over a paused run the scale is still 0.0001, so it is left alone.
    if (!runHeld()) engine().clock().setTimeScale(1);
}

// ---- pause, replay, home, next ---------------------------------------------------

void PlayGame::pauseRun() {
    flow::raise(engine(), flow::Point::Pause);
    log("Pauseee");
    rw::setActive(rescuePanel, false);
    engine().clock().setTimeScale(kPauseTimeScale);
    rw::setActive(pausePanel, true);
    engine().setListenerVolume(0);
    log("SBB DP");
    objectives::openOuterAnimation(engine(), outerPanel);
}

// Undoes what pauseRun did to the two panels, the time scale and the volume. Time returns to 1
// whatever the scale was before the pause.
void PlayGame::resumeRun() {
    flow::raise(engine(), flow::Point::Resume);
    log("HBB Bresume");
    rw::setActive(rescuePanel, true);
    rw::setActive(pausePanel, false);
    engine().clock().setTimeScale(1);
    engine().setListenerVolume(1);
}

void PlayGame::restartRun() {
    flow::raise(engine(), flow::Point::Restart);
    log("HBB BR");
    engine().loadScene(std::string(scenes::kDriving));
}

void PlayGame::restartFinished() {
    flow::raise(engine(), flow::Point::RestartAfterCompletion);
    log("HBB BR");
    // The finish zone has already advanced the level: step back to replay it.
    const int32_t n = engine().prefs().getInt(progress::kLevelNumber);
    // A stored 5 becomes 4. The guard skips the lowest int32_t, where subtracting 1 would
    // overflow, which is undefined for signed integers.
    if (n > INT32_MIN) engine().prefs().setInt(progress::kLevelNumber, n - 1);
    engine().loadScene(std::string(scenes::kDriving));
}

void PlayGame::goHome() {
    flow::raise(engine(), flow::Point::Home);
    log("HBB BM");
    engine().loadScene(std::string(scenes::kMenu));
}

// Writes no level number, since the finish zone has already advanced it, and loads the menu, not
// the driving scene.
void PlayGame::nextLevel() {
    flow::raise(engine(), flow::Point::Next);
    log("HBB BN");
    engine().loadScene(std::string(scenes::kMenu));
}

void PlayGame::pullCameraIn() {
    // The garage's models are the cars that are driven, so modelShown_ also picks the car whose
    // controller gets the flag.
    if (rw::SceneObject* car = model(modelShown_))
        if (auto* controller = car->component<StuntCarController>()) controller->pullingIn = true;
}

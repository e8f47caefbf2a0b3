// PlayGame: start-up of the driving scene and the buttons of the driving
// scene itself (mission dialog, skies, controls panel, pause panel, the
// completion and fail panels, camera pull-in). The level layout and the
// garage live in level_layout.cpp and garage.cpp.

#include "gameplay/play_game.h"

#include <climits>
#include <string>

#include "ads/ad_placements.h"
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

// Class-wide handle to the controller, filled by created() and published to the engine through
// classRef in declare().
rw::CompRef<PlayGame> PlayGame::inst;

namespace {

constexpr int kTargetFrameRate = 60;
constexpr double kPulseSeconds = 5;
// runHeld() knows a held run by a scale above 0 and at most FailZone::kFailedTimeScale. With 0
// here, closing the controls panel would set time running behind the pause panel.
constexpr float kPauseTimeScale = 0.0001f;  // not 0: paused, not stopped

void playState(const rw::ObjectRef& r, const char* state) {
    if (rw::SceneObject* o = r.get())
        if (auto* a = o->component<rw::Animator>()) a->play(state);
}

}  // namespace

// Binds members to the names used from outside C++. startRoutine("NextCar") and
// invokeAfter("textoff") look members up by these strings, so a renamed string must change at its
// callers and in the authored scene too.
void PlayGame::declare(rw::ClassBuilder<PlayGame>& c) {
    c.field("RcPanel", &PlayGame::RcPanel)
        .field("PausePanel", &PlayGame::PausePanel)
        .field("outerr", &PlayGame::outerr)
        .field("CarSelectionPanel", &PlayGame::CarSelectionPanel)
        .field("drivecam", &PlayGame::drivecam)
        .field("carscam", &PlayGame::carscam)
        .field("buybtn", &PlayGame::buybtn)
        .field("Selectbtn", &PlayGame::Selectbtn)
        .field("PurchasedText", &PlayGame::PurchasedText)
        .field("LowCashText", &PlayGame::LowCashText)
        .field("LockImage", &PlayGame::LockImage)
        .field("CarcPanell", &PlayGame::CarcPanell)
        .field("CarcPanellbtn", &PlayGame::CarcPanellbtn)
        .field("slctprt", &PlayGame::slctprt)
        .field("slctprt1", &PlayGame::slctprt1)
        .field("slctprt2", &PlayGame::slctprt2)
        .field("slctprt3", &PlayGame::slctprt3)
        .field("Endpoint", &PlayGame::Endpoint)
        .field("boundery", &PlayGame::boundery)
        .field("missionDia", &PlayGame::missionDia)
        .field("snoww", &PlayGame::snoww)
        .field("levels", &PlayGame::levels)
        .field("CarModle", &PlayGame::CarModle)
        .field("Endposes", &PlayGame::Endposes)
        .field("ModleNum", &PlayGame::ModleNum)
        .field("cash", &PlayGame::cash)
        .field("CashRequired", &PlayGame::CashRequired);
    c.classRef("inst", &PlayGame::inst);
    c.field("mt1", &PlayGame::mt1).field("mt2", &PlayGame::mt2);

    c.op("starmisssion", &PlayGame::starmisssion)
        .op("Skyb1", &PlayGame::Skyb1)
        .op("Skyb2", &PlayGame::Skyb2)
        .op("Skyb3", &PlayGame::Skyb3)
        .op("ShowCarCpanel", &PlayGame::ShowCarCpanel)
        .op("HideCarCpanel", &PlayGame::HideCarCpanel)
        .op("OnPause", &PlayGame::OnPause)
        .op("OnResume", &PlayGame::OnResume)
        .op("OnRestart", &PlayGame::OnRestart)
        .op("OnCompleteRestart", &PlayGame::OnCompleteRestart)
        .op("OnHome", &PlayGame::OnHome)
        .op("OnNext", &PlayGame::OnNext)
        .op("cameraReverse", &PlayGame::cameraReverse)
        .op("NextModleBtn", &PlayGame::NextModleBtn)
        .op("PreviousModleBtn", &PlayGame::PreviousModleBtn)
        .op("CarCheck", &PlayGame::CarCheck)
        .op("buyCars", &PlayGame::buyCars)
        .op("textoff", &PlayGame::textoff)
        .op("ModleSelctionBtn", &PlayGame::ModleSelctionBtn);
    c.routine("btnAnimoff", &PlayGame::btnAnimoff)
        .routine("NextCar", &PlayGame::NextCar)
        .routine("PreviousCar", &PlayGame::PreviousCar);
}

// A later instance simply replaces the handle of an earlier one.
void PlayGame::created() {
    inst = refAs<PlayGame>();
}

// Time and sound come first because a pause leaves the scale near 0 and the volume at 0, and
// OnRestart() and OnHome() load a scene without undoing either.
void PlayGame::beforeFirstFrame() {
    engine().clock().setTimeScale(1);
    engine().setListenerVolume(1);

    // A stored model outside 0..9 (an old or hand-edited store) falls back
    // to model 0, which is always owned.
    const int32_t stored = engine().prefs().getInt(progress::kMNum);
    ModleNum = stored >= 0 && stored < kModelCount ? stored : 0;
    // Only switches the chosen model on. The others are not switched off here, so the scene has to
    // start with them inactive.
    setModelActive(ModleNum, true);

    showBalance();
    LevelSelection();
    startRoutine("btnAnimoff");
    rw::setActive(missionDia, true);
}

// Set again each frame, so a different target set elsewhere lasts no longer than the next step.
void PlayGame::frameStep() { engine().clock().setTargetFrameRate(kTargetFrameRate); }

// The wait counts game time, so a pause or an open controls panel stretches the five seconds. Only
// the tween is disabled; the button itself stays.
rw::Routine PlayGame::btnAnimoff() {
    co_await rw::wait(kPulseSeconds);
    if (rw::SceneObject* b = CarcPanellbtn.get())
        if (auto* tween = b->component<rw::ScaleTween>()) tween->setEnabled(false);
}

// Null stands for both an index outside the list and an empty reference. The garage loops over
// kModelCount, not the list's size, and relies on this to skip missing entries.
rw::SceneObject* PlayGame::model(int i) const {
    return i >= 0 && size_t(i) < CarModle.size() ? CarModle[size_t(i)].get() : nullptr;
}

void PlayGame::setModelActive(int i, bool on) {
    if (rw::SceneObject* m = model(i)) m->setActive(on);
}

// Writes the balance once, at the moment of the call; code that changes the coins has to call it
// again, as buyCars() does after a purchase.
void PlayGame::showBalance() {
    if (rw::Text* t = cash.get()) t->text = " " + std::to_string(progress::balance(engine().prefs()));
}

// ---- mission dialog and skies -----------------------------------------------

void PlayGame::starmisssion() {
    placements::missionStart(engine());
    log("HBB gameplay");
    // Draw 0 gives mt1 with snoww, draw 1 gives mt1 alone, and any other draw gives mt2 through
    // the default, so no result leaves the sky unset.
    switch (engine().random().range(0, 3)) {
        case 0: Skyb1(); break;
        case 1: engine().setSkyMaterial(mt1.name); break;
        default: engine().setSkyMaterial(mt2.name); break;
    }
    rw::setActive(missionDia, false);
    // Nothing in the class clears this again; it holds for the rest of the object's life.
    missionStarted_ = true;
}

void PlayGame::Skyb1() {
    engine().setSkyMaterial(mt1.name);
    rw::setActive(snoww, true);
}

void PlayGame::Skyb2() { engine().setSkyMaterial(mt1.name); }

void PlayGame::Skyb3() { engine().setSkyMaterial(mt2.name); }

// ---- controls panel ------------------------------------------------------------

// The panel stops a running car and lets it go again. A paused or failed
// run is already held still by its own time scale, which the panel keeps:
// closing it must not set the car driving behind the pause or fail panel.
bool PlayGame::runHeld() const {
    const float scale = engine().clock().timeScale();
    // The strict lower bound matters: 0 is the panel's own stop and must not count as held, or
    // HideCarCpanel() could never start time again. A paused run at 0.0001 counts as held, a
    // running one at 1 does not.
    return scale > 0 && scale <= FailZone::kFailedTimeScale;
}

void PlayGame::ShowCarCpanel() {
    playState(CarcPanell, "CntPanel2");
    // A running game goes from 1 to 0 here and back to 1 in HideCarCpanel(). A paused one keeps
    // 0.0001 through both calls, leaving OnResume() to end the pause.
    if (!runHeld()) engine().clock().setTimeScale(0);
}

void PlayGame::HideCarCpanel() {
    playState(CarcPanell, "CntPanel3");
    if (!runHeld()) engine().clock().setTimeScale(1);
}

// ---- pause, replay, home, next ---------------------------------------------------

void PlayGame::OnPause() {
    placements::pause(engine());
    log("Pauseee");
    rw::setActive(RcPanel, false);
    engine().clock().setTimeScale(kPauseTimeScale);
    rw::setActive(PausePanel, true);
    engine().setListenerVolume(0);
    log("SBB DP");
    objectives::openOuterAnimation(engine(), outerr);
}

void PlayGame::OnResume() {
    placements::resume(engine());
    log("HBB Bresume");
    rw::setActive(RcPanel, true);
    rw::setActive(PausePanel, false);
    // Goes to full speed whatever the scale was before the pause, since OnPause() does not save
    // it.
    engine().clock().setTimeScale(1);
    engine().setListenerVolume(1);
}

// The stored level number is left alone, so the same level is laid out again; the new scene's
// start-up restores time and sound.
void PlayGame::OnRestart() {
    placements::restart(engine());
    log("HBB BR");
    engine().loadScene(std::string(scenes::kDriving));
}

void PlayGame::OnCompleteRestart() {
    placements::restartAfterCompletion(engine());
    log("HBB BR");
    // The finish zone has already advanced the level: step back to replay it.
    const int32_t n = engine().prefs().getInt(progress::kLevelNumber);
    // After finishing level 4 the store holds 5, and this puts 4 back for LevelSelection() to
    // read. The guard skips the one value for which n - 1 would overflow a signed integer. The
    // store must be written before the scene loads.
    if (n > INT32_MIN) engine().prefs().setInt(progress::kLevelNumber, n - 1);
    engine().loadScene(std::string(scenes::kDriving));
}

void PlayGame::OnHome() {
    placements::home(engine());
    log("HBB BM");
    engine().loadScene(std::string(scenes::kMenu));
}

// Writes no level number, because the finish zone has already advanced it.
void PlayGame::OnNext() {
    placements::next(engine());
    log("HBB BN");
    engine().loadScene(std::string(scenes::kMenu));
}

// Only raises a flag on the controller of the car being driven, found through the same index the
// garage browses; acting on it and lowering it are left to the controller.
void PlayGame::cameraReverse() {
    if (rw::SceneObject* car = model(ModleNum))
        if (auto* controller = car->component<StuntCarController>()) controller->camreverser = true;
}

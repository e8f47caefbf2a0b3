#pragma once
// The controller of the driving scene "GamePlay". When the scene starts it
// resets time and sound, activates the car the player chose, shows the
// balance, lays out the chosen level and opens the mission dialog; then it
// answers buttons: the mission start with its sky, pause and resume, the
// controls panel, replay, home, next and the camera pull-in.
//
// The same class runs the garage, in which the ten car models (the very
// objects that are driven) are browsed, bought and confirmed. The code is
// split by subject: play_game.cpp (start-up and driving-scene buttons),
// level_layout.cpp (where each level ends), garage.cpp (browse and shop).
//
// Every reference is authored with the scene; a missing one makes the
// step that needs it do nothing. Indexes into `CarModle` and `levels` are
// checked, so a hand-edited store or a short list never reads out of range.

#include <cstdint>
#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/visual/particle_effect.h"
#include "engine/widgets/text.h"
#include "progress/progress_keys.h"

class PlayGame : public rw::Component {
    RW_COMPONENT(PlayGame)
public:
    rw::ObjectRef RcPanel;
    rw::ObjectRef PausePanel;
    rw::ObjectRef outerr;
    rw::ObjectRef CarSelectionPanel;
    rw::ObjectRef drivecam;
    rw::ObjectRef carscam;
    rw::ObjectRef buybtn;
    rw::ObjectRef Selectbtn;
    rw::ObjectRef PurchasedText;
    rw::ObjectRef LowCashText;
    rw::ObjectRef LockImage;
    rw::ObjectRef CarcPanell;     // carries an Animator: "CntPanel2" shown, "CntPanel3" hidden
    rw::ObjectRef CarcPanellbtn;  // carries the ScaleTween that makes it pulse
    rw::CompRef<rw::ParticleEffect> slctprt;
    rw::CompRef<rw::ParticleEffect> slctprt1;
    rw::CompRef<rw::ParticleEffect> slctprt2;
    rw::CompRef<rw::ParticleEffect> slctprt3;
    rw::ObjectRef Endpoint;
    rw::ObjectRef boundery;
    rw::ObjectRef missionDia;
    rw::ObjectRef snoww;
    std::vector<rw::ObjectRef> levels;
    std::vector<rw::ObjectRef> CarModle;
    std::vector<rw::ObjectRef> Endposes;

private:
    int32_t ModleNum = 0;

public:
    rw::CompRef<rw::Text> cash;
    rw::CompRef<rw::Text> CashRequired;
    static rw::CompRef<PlayGame> inst;
    rw::AssetRef mt1;
    rw::AssetRef mt2;

    static constexpr int kModelCount = progress::kCarCount;
    static constexpr int kLevelCount = progress::kLevelCount;

    // Mission dialog and skies.
    void starmisssion();
    void Skyb1();
    void Skyb2();
    void Skyb3();
    // Controls panel.
    void ShowCarCpanel();
    void HideCarCpanel();
    // Pause panel, completion and fail panels.
    void OnPause();
    void OnResume();
    void OnRestart();
    void OnCompleteRestart();
    void OnHome();
    void OnNext();
    void cameraReverse();
    // Level layout, once from the start-up.
    void LevelSelection();
    // Garage.
    void NextModleBtn();
    void PreviousModleBtn();
    void CarCheck();
    void buyCars();
    void textoff();
    void ModleSelctionBtn();

    int32_t modelShown() const { return ModleNum; }
    // True once the mission dialog's start was tapped.
    bool missionStarted() const { return missionStarted_; }
    // True from a browse tap until its routine has changed the model.
    bool browsePending() const { return browsePending_; }

    static void declare(rw::ClassBuilder<PlayGame>& c);

protected:
    void created() override;
    void beforeFirstFrame() override;
    void frameStep() override;

private:
    rw::Routine btnAnimoff();
    rw::Routine NextCar();
    rw::Routine PreviousCar();

    // The car model at index i, or nullptr when i is outside the list.
    rw::SceneObject* model(int i) const;
    void setModelActive(int i, bool on);
    void playSelectionEffects();
    void showBalance();
    bool runHeld() const;
    void confirmAfterBrowse();

    bool browsePending_ = false;
    bool confirmPending_ = false;  // a confirm tapped while a browse step was pending
    bool missionStarted_ = false;
};

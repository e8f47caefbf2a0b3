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
// step that needs it do nothing. Indexes into `carModels` and `levels` are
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
    rw::ObjectRef rescuePanel;
    rw::ObjectRef pausePanel;
    rw::ObjectRef outerPanel;
    rw::ObjectRef carSelectionPanel;
    rw::ObjectRef driveCamera;
    rw::ObjectRef garageCamera;
    rw::ObjectRef buyButton;
    rw::ObjectRef selectButton;
    rw::ObjectRef purchasedText;
    rw::ObjectRef lowCashText;
    rw::ObjectRef lockImage;
    rw::ObjectRef controlsPanel;     // carries an Animator: "CntPanel2" shown, "CntPanel3" hidden
    rw::ObjectRef controlsButton;  // carries the ScaleTween that makes it pulse
    rw::CompRef<rw::ParticleEffect> selectEffect;
    rw::CompRef<rw::ParticleEffect> selectEffect1;
    rw::CompRef<rw::ParticleEffect> selectEffect2;
    rw::CompRef<rw::ParticleEffect> selectEffect3;
    rw::ObjectRef endPoint;
    rw::ObjectRef levelBoundary;
    rw::ObjectRef missionDialog;
    rw::ObjectRef snowEffect;
    std::vector<rw::ObjectRef> levels;
    std::vector<rw::ObjectRef> carModels;
    std::vector<rw::ObjectRef> endPoses;

private:
    int32_t modelShown_ = 0;

public:
    rw::CompRef<rw::Text> cash;
    rw::CompRef<rw::Text> priceText;
    rw::AssetRef skyMaterial1;
    rw::AssetRef skyMaterial2;

    static constexpr int kModelCount = progress::kCarCount;
    static constexpr int kLevelCount = progress::kLevelCount;

    // Mission dialog and skies.
    void startMission();
    void chooseSky1();
    void chooseSky2();
    void chooseSky3();
    // Controls panel.
    void showControls();
    void hideControls();
    // Pause panel, completion and fail panels.
    void pauseRun();
    void resumeRun();
    void restartRun();
    void restartFinished();
    void goHome();
    void nextLevel();
    void pullCameraIn();
    // Level layout, once from the start-up.
    void layOutLevel();
    // Garage.
    void nextModel();
    void previousModel();
    void checkModel();
    void buyModel();
    void hideShopTexts();
    void confirmModel();

    int32_t modelShown() const { return modelShown_; }
    // True once the mission dialog's start was tapped.
    bool missionStarted() const { return missionStarted_; }
    // True from a browse tap until its routine has changed the model.
    bool browsePending() const { return browsePending_; }

    static void declare(rw::ClassBuilder<PlayGame>& c);

protected:
    void beforeFirstFrame() override;
    void frameStep() override;

private:
    rw::Routine endButtonPulse();
    rw::Routine browseNext();
    rw::Routine browsePrevious();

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

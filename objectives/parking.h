#pragma once
// The finish zone of a level. When the player's car drives in, the zone
// freezes the car, switches to the finish camera and credits the arrival
// reward (300 coins, more on later levels). Five seconds later the points
// panel counts up three amounts drawn when the scene started (time, stunts,
// bonus), one slider after the other, crediting each as its slider stops.
// Two seconds after the last one the completion panel opens, the level is
// advanced once per scene, the sound is muted and the level complete ad
// placement runs.
//
// The amounts are random: they do not measure the run. Each entry of the
// car repeats the arrival, coins included.

#include <cstdint>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/visual/animator.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"

class Parking : public rw::Component {
    RW_COMPONENT(Parking)
public:
    rw::ObjectRef parkingBar;
    rw::ObjectRef completePanel;
    rw::ObjectRef rescuePanel;
    rw::ObjectRef pointsPanel;
    rw::ObjectRef outerPanel;
    rw::CompRef<rw::Slider> progressBar;
    rw::CompRef<rw::Slider> timeSlider;
    rw::CompRef<rw::Slider> bonusSlider;
    rw::CompRef<rw::Slider> stuntsSlider;

private:
    bool levelAdvanceDue_ = true;  // the level advance is still due
    bool bonusPhase_ = false;
    bool timePhase_ = false;
    bool stuntsPhase_ = false;
    bool arrived_ = false;
    bool freeDrive_ = false;  // a free drive (progress/game_mode.h): no coins, no unlock

public:
    rw::CompRef<rw::Animator> tallyAnimator;
    rw::ObjectRef driveCamera;
    rw::ObjectRef finishCamera;
    rw::ObjectRef finishEffect;
    rw::CompRef<rw::Text> bonusText;
    rw::CompRef<rw::Text> stuntsText;
    rw::CompRef<rw::Text> timeText;
    rw::CompRef<rw::Text> coinsText;
    int32_t timeScore = 0;
    int32_t bonusScore = 0;
    int32_t stuntsScore = 0;
    int32_t tallyValue = 0;
    int32_t arrivalCoins = 300;

    // Coins credited on arrival, before any extra of the level.
    static constexpr int32_t kArrivalCoins = 300;

    // The extra coins credited on arrival at level `level`.
    static int32_t levelExtra(int32_t level);

    // Which tally phase runs now (for tests and the driver).
    bool timePhase() const { return timePhase_; }
    bool stuntsPhase() const { return stuntsPhase_; }
    bool bonusPhase() const { return bonusPhase_; }
    bool levelAdvanceDue() const { return levelAdvanceDue_; }
    // True once the player's car has arrived.
    bool carArrived() const { return arrived_; }

    static void declare(rw::ClassBuilder<Parking>& c);

protected:
    void beforeFirstFrame() override;
    void frameStep() override;
    void triggerEntered(const rw::TriggerContact& c) override;
    void triggerLeft(const rw::TriggerContact& c) override;

private:
    rw::Routine showCompletion();
    rw::Routine finishTally();

    // One frame of a tally phase: raises the slider towards `target`, or
    // reports that it got there (returns true; nothing else is done).
    bool tallyStep(rw::Slider& slider, int32_t target, float rate, rw::Text* text);
    // A chime for every five coins the running slider counts, higher in
    // each later phase.
    void coinChimes(int32_t before, int32_t now);
};

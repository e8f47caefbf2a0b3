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
    rw::ObjectRef ParkingBar;
    rw::ObjectRef CompletePanel;
    rw::ObjectRef rcpanel;
    rw::ObjectRef PointsPanel;
    rw::ObjectRef outerr;
    rw::CompRef<rw::Slider> PBar;
    rw::CompRef<rw::Slider> TimeSlider;
    rw::CompRef<rw::Slider> BonusSlider;
    rw::CompRef<rw::Slider> StuntsSlider;

private:
    bool unlockL = true;  // the level advance is still due
    bool bslider = false;
    bool tslider = false;
    bool sslider = false;
    bool arrived_ = false;

public:
    rw::CompRef<rw::Animator> anim;
    rw::ObjectRef drivecam;
    rw::ObjectRef finalCam;
    rw::ObjectRef shashka;
    rw::CompRef<rw::Text> BBonusText;
    rw::CompRef<rw::Text> SStuntsText;
    rw::CompRef<rw::Text> TTimeText;
    rw::CompRef<rw::Text> cashEarned;
    int32_t Timer = 0;
    int32_t bonuser = 0;
    int32_t stunter = 0;
    int32_t dumpingvalue = 0;
    int32_t cashnmber = 300;

    // Coins credited on arrival, before any extra of the level.
    static constexpr int32_t kArrivalCoins = 300;

    // The extra coins credited on arrival at level `level`.
    static int32_t levelExtra(int32_t level);

    // Which tally phase runs now (for tests and the driver).
    bool timePhase() const { return tslider; }
    bool stuntsPhase() const { return sslider; }
    bool bonusPhase() const { return bslider; }
    bool levelAdvanceDue() const { return unlockL; }
    // True once the player's car has arrived.
    bool carArrived() const { return arrived_; }

    static void declare(rw::ClassBuilder<Parking>& c);

protected:
    void beforeFirstFrame() override;
    void frameStep() override;
    void triggerEntered(const rw::TriggerContact& c) override;
    void triggerLeft(const rw::TriggerContact& c) override;

private:
    rw::Routine Ddelay();
    rw::Routine completed();

    // One frame of a tally phase: raises the slider towards `target`, or
    // reports that it got there (returns true; nothing else is done).
    bool tallyStep(rw::Slider& slider, int32_t target, float rate, rw::Text* text);
    // A chime for every five coins the running slider counts, higher in
    // each later phase.
    void coinChimes(int32_t before, int32_t now);
};

#pragma once
// The car reset, in two roles of one class. A reset point (a trigger volume
// along the track, placed and turned in the driving direction) records the
// player's car and itself on the reset controller when the car passes
// through. The reset controller (the one on the object tagged "ResetCarr")
// keeps that pair; its resetCar puts the car back at the last point passed
// and undoes a failure: the fail text and panel go, the controls and the
// chase camera come back (alone: a stunt view still on ends) and the time
// scale returns to 1. The sound stays as it is, and nothing is stored
// across scenes.

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

class CarReset : public rw::Component {
    RW_COMPONENT_AS(CarReset, "Resetcarrone")
public:
    rw::ObjectRef carToReset;     // the car, recorded by the last reset point passed
    rw::ObjectRef resetPoint;  // that reset point
    rw::ObjectRef failPanel;
    rw::ObjectRef rescuePanel;
    rw::ObjectRef camera;   // carries the chase camera
    rw::ObjectRef failText;

    void resetCar();

    // The reset controller of `engine`'s scene (on the object tagged
    // "ResetCarr"), or nullptr.
    static CarReset* controller(rw::Engine& engine);
    // A free drive's way past a fail (progress/game_mode.h): kCatchSeconds
    // of game time after a fail contact the car goes back to the last reset
    // point passed, stilled; no fail text, so the run goes on. False, with nothing started, when no point has
    // been passed yet; a contact while a catch is on its way joins it.
    bool catchFall();
    bool catching() const { return catching_; }
    static constexpr double kCatchSeconds = 1.5;

    static void declare(rw::ClassBuilder<CarReset>& c);

protected:
    void triggerEntered(const rw::TriggerContact& c) override;

private:
    rw::Routine caught();
    bool catching_ = false;
};

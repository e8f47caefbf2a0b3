#pragma once
// The player's way back onto the road. `Respawn` (the R key, a gamepad's
// Back, the on-screen button, the driver's `respawn`) puts the car at the
// last reset point passed, through the reset controller's reset, and
// stills its spin; the run counts it as a reset. It is refused, with nothing
// changed, before the mission starts, while the run is paused (or the
// controls panel holds it), while a fail or the finish is under way, and
// before the car has passed a reset point.
//
// The rescue watches the car in every physics step of a run: a car that
// has stayed within kStuckMetres of one spot for kStuckSeconds of throttle
// (forwards or back: a car left standing is not stuck), or has lain
// on its roof or side (its up axis below kUpsetUp) for kUpsetSeconds, is
// offered the respawn on screen ("Press R to get back on the road") and,
// kOfferSeconds later, respawned by itself. The offer goes again when the
// car drives off or rights itself first. All times are game seconds.

#include <string>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

class CarReset;

class CarRescue : public rw::Component {
    RW_COMPONENT(CarRescue)
public:
    rw::CompRef<CarReset> reset;  // the reset controller
    rw::ObjectRef offer;              // the on-screen offer
    rw::ObjectRef failPanel;

    static constexpr float kStuckMetres = 1;
    static constexpr float kStuckSeconds = 4;
    static constexpr float kUpsetUp = 0.35f;  // the car's up axis, its world-up part
    static constexpr float kUpsetSeconds = 2;
    static constexpr float kOfferSeconds = 3;

    static void declare(rw::ClassBuilder<CarRescue>& c);
    // The rescue of `engine`'s scene, or nullptr; costs no scene walk.
    static CarRescue* current(rw::Engine& engine);

    // Why a respawn would be refused now, or "" when it would be done.
    std::string refusal() const;
    // Respawns the car; answers the refusal ("" when it was done).
    std::string respawn();
    void respawnOp() { respawn(); }  // the button's operation

    bool offered() const;

protected:
    void physicsStep() override;

private:
    void withdraw();

    rw::Vec3 anchor_;          // where the car has stayed within kStuckMetres
    float stillFor_ = 0;       // game seconds near anchor_
    float upsetFor_ = 0;       // game seconds on its roof or side
    float offeredFor_ = -1;    // game seconds since the offer, -1 when none
    bool watching_ = false;    // anchor_ holds a position of this run's car
};

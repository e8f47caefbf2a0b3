#pragma once
// The autopilot: drives the active car along the level's racing line with
// nothing but a player's inputs (throttle, steering, brake, handbrake,
// nitro); it never places the car or pushes it.
//
// Steering is pure pursuit: the car aims its rear axle at the point of the
// line a look-ahead distance further on, growing with speed, and turns its
// front wheels onto the arc through that point. The speed aims at the
// targets of the points ahead: for each, the fastest speed from which the
// car can still brake to it in time, so it slows ahead of a slow point
// (a hairpin, a jump's take-off) and speeds up after it. A point's target
// is also held to what the bend of the line there allows with the grip the
// plan counts on, more on a road banked into the bend (its slope across the
// line, felt once by a ray down onto the road), less on one banked away.
// The line's speeds are planned for one car (its `planTopSpeed` and
// `planGrip`): each car drives them to its own ability, the cruise scaled
// by its top speed (never past what the road caps there) and the bends by
// its tyres' grip. Nitro is held from
// a point that asks for it, while the car is below its target. In the air
// the steering is straight and the pedals let go, so the car flies the
// jump it took. A car that stands still with the throttle held backs off
// for a moment and tries again.
//
// The autopilot drives from the mission start until the finish or a fail
// (then it holds the brake); it does not tap buttons. The engine switch
// `kEngageAtStart` (the program's --autopilot) switches it on in every
// driving scene.

#include <cstdint>
#include <vector>

#include "autopilot/racing_line.h"
#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/physics/vehicle_controller.h"

class RunTracker;

class Autopilot : public rw::Component, public rw::VehiclePilot {
    RW_COMPONENT(Autopilot)
public:
    // The engine option switch that engages every autopilot from its start.
    static constexpr std::string_view kEngageAtStart = "autopilot";

    static void declare(rw::ClassBuilder<Autopilot>& c);
    // The autopilot of `engine`'s scene, or nullptr; costs no scene walk.
    static Autopilot* current(rw::Engine& engine);

    void setOn(bool on);
    bool on() const { return on_; }
    // The level's racing line, or nullptr when it has none.
    RacingLine* line();
    // How far along the racing line the active car is, 0 to 1.
    float progress();

    void pilotStep(rw::VehicleController& car) override;

    // Tuning.
    static constexpr float kLookAheadMin = 7;       // metres
    static constexpr float kLookAheadPerSpeed = 0.55f;  // metres per m/s
    static constexpr float kLookAheadMax = 32;
    static constexpr float kBraking = 6;            // m/s^2 the speed plan counts on
    static constexpr float kSideGrip = 7;           // m/s^2 it allows in a bend of the line
    static constexpr float kPlanAhead = 300;        // metres of line the speed plan looks at

protected:
    void beforeFirstFrame() override;
    void frameStep() override;

private:
    bool driving() const;
    void track(rw::Vec3 pos);
    // What this car makes of the line's plan.
    struct Ability {
        float pace = 1;  // its top speed over the plan's
        float grip = 1;  // its tyres' grip over the plan's
    };
    static Ability abilityOf(const rw::VehicleController& car, const RacingLine& line);
    float targetSpeed(const RacingLine& line, Ability a);  // km/h
    float steerFor(rw::VehicleController& car, const RacingLine& line, float speedMs) const;
    float bendLimit(const RacingLine& line, size_t i, float grip);  // km/h
    // Sideways slope of the road at point i towards the right, as sin of the angle.
    float bankAt(const RacingLine& line, size_t i);

    bool on_ = false;
    rw::CompRef<RacingLine> line_;
    uint64_t lineSearchedAt_ = UINT64_MAX;  // frame of the last search that found none
    RacingLine::Fix fix_;
    bool fixed_ = false;
    rw::ObjectRef car_;
    std::vector<float> banks_;  // per point, NaN until felt
    float stuckFor_ = 0;
    float backingFor_ = 0;
};

#pragma once
// A bot that drives as a person at the keyboard does, for the level
// designer's check that people can finish what the autopilot finishes. It
// holds only the keys a player has (accelerate, brake / reverse, steer left
// and right, nitro), each on or off, read through the same mapping as the
// window's keys. It decides from what it saw kReactionSeconds earlier, looks
// along the racing line no farther than kSightMetres, and its line and
// speed wander a little, from its seed: a lateral offset of up to
// kLineNoiseMetres and a speed of up to kSpeedNoise off the plan, each
// drawn again every kNoiseStretchMetres of road.
//
// It steers by pure pursuit of a point of the line ahead (nearer at low
// speed) and holds a steering key while the wheel is short of the lock it
// wants (none within kSteerDeadband of straight), letting it go, so the
// wheel comes back, once it is there; it accelerates below its target speed and
// brakes above it, the target being what the line asks at each point it can
// see, reachable by braking at kBraking. In the air it lets the steering go.
// It drives from the mission start until the finish or a fail, then lets
// every key go; a stuck car is left to the game's rescue.

#include <cstdint>
#include <deque>

#include "autopilot/racing_line.h"
#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/random.h"

class KeyboardPilot : public rw::Component, public rw::VehiclePilot {
    RW_COMPONENT(KeyboardPilot)
public:
    static void declare(rw::ClassBuilder<KeyboardPilot>& c);
    static KeyboardPilot* current(rw::Engine& engine);

    // Switches the bot on with this seed (the same seed drives the same way).
    void start(uint64_t seed);
    void stop();
    bool on() const { return on_; }
    uint64_t seed() const { return seed_; }

    void pilotStep(rw::VehicleController& car) override;

    static constexpr float kReactionSeconds = 0.2f;
    static constexpr float kSightMetres = 160;
    static constexpr float kLookMin = 8, kLookPerSpeed = 0.6f, kLookMax = 30;  // steering aim, metres
    static constexpr float kSteerDeadband = 0.05f;
    static constexpr float kBraking = 5;  // m/s^2 the speed plan counts on
    static constexpr float kSideGrip = 6.5f;
    static constexpr float kLineNoiseMetres = 1.2f;
    static constexpr float kSpeedNoise = 0.04f;
    static constexpr float kNoiseStretchMetres = 60;

protected:
    void frameStep() override;

private:
    struct Seen {
        rw::Vec3 rear, front, forward;  // axles, flat heading
        float speed = 0;                // m/s
        bool grounded = false;
    };
    bool driving() const;
    RacingLine* line();
    float targetSpeed(const RacingLine& line, float along) const;  // km/h
    void redraw(float along);

    bool on_ = false;
    uint64_t seed_ = 0;
    rw::Random random_;
    rw::ObjectRef car_;
    rw::CompRef<RacingLine> line_;
    RacingLine::Fix fix_;
    bool fixed_ = false;
    std::deque<Seen> seen_;
    float noiseUntil_ = -1;  // along the line
    float lineOffset_ = 0, speedFactor_ = 1;
};

#pragma once
// What a car of the garage can do, read from the components that drive it
// (its vehicle controller, rigid body and wheels, as the handling table
// authors them): the figures behind the garage's stats bars and the
// driver's `car` command.

#include <cstdint>
#include <string>
#include <vector>

namespace rw {
class SceneObject;
}

struct CarFigures {
    bool known = false;  // false: the object drives no car
    float mass = 0;            // kg
    float engineForce = 0;     // newtons at the driven wheels, first gear
    int32_t gears = 0;
    float topSpeed = 0;        // km/h
    float nitroTopSpeed = 0;   // km/h
    std::string driveWheels;
    float brakeForce = 0;      // newtons per wheel
    float grip = 0;            // the tyres' force limit per unit of load
    float steerLock = 0;       // degrees at standstill
    float steerLockFast = 0;   // degrees at top speed
    float steerRate = 0;       // full steering travels per second
    float airUpright = 0;      // turn rate towards upright in the air
    float airSpinDamping = 0;  // per second
    // Seconds from standstill to 100 km/h on a flat road with the throttle
    // held, from the engine force through the gearbox, the mass and what the
    // driven tyres can put down; without the small losses of a real run.
    float zeroTo100 = 0;
    // How firmly the car rights itself and calms its spin in the air.
    float airControl() const { return airUpright + 2 * airSpinDamping; }
};

CarFigures carFigures(const rw::SceneObject& car);

// The stats bars of one model, each 0 to 1: where its figure lies between
// the lowest and the highest of the models compared, from kBarFloor up, so
// that the slowest still shows a bar and every step up shows.
struct CarBars {
    float speed = 0, acceleration = 0, grip = 0, airControl = 0;
};
constexpr float kBarFloor = 0.15f;
CarBars carBars(const std::vector<CarFigures>& models, size_t model);

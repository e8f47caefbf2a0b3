/*
 * Reads a car's driving components into plain figures, then rates one model against the others for
 * the stats bars. carFigures copies the settings, averages the wheels' grip and simulates a
 * standing start from the result. carBars takes the finished figures of all compared models, so
 * each must be gathered before any bar is drawn.
 */
#include "gameplay/car_figures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene_object.h"
#include "progress/game_facts.h"

namespace {

constexpr float kGravity = float(facts::kGravity);
constexpr float kKmh = 3.6f;

// With the throttle held, through the vehicle controller's own gearbox, no
// more than the driven tyres hold with their share of the weight.
float zeroTo100(const CarFigures& f) {
    // Zero means 100 km/h is out of reach or cannot be worked out; carBars turns it into the
    // lowest acceleration.
    if (f.mass <= 0 || f.engineForce <= 0 || f.topSpeed <= 100 || f.gears < 1) return 0;
    const float share = f.driveWheels == "all" ? 1.0f : 0.5f;
    const float tyres = f.grip * f.mass * kGravity * share;
    const float dt = 0.005f;
    float v = 0, t = 0;
    // Steps speed in m/s until it reaches 100 km/h; the 60 second limit ends the loop for cars too
    // weak to get there. A steady 5 m/s² adds 0.025 m/s a step and takes about 5.6 seconds.
    while (v * kKmh < 100 && t < 60) {
        const int32_t gear = rw::VehicleController::forwardGear(f.gears, f.topSpeed, v * kKmh);
        const float pull = rw::VehicleController::gearPull(f.gears, gear);
        v += std::min(f.engineForce * pull, tyres) / f.mass * dt;
        t += dt;
    }
    return t;
}

}  // namespace

CarFigures carFigures(const rw::SceneObject& car) {
    CarFigures f;
    const auto* vc = car.component<rw::VehicleController>();
    const auto* rb = car.component<rw::RigidBody>();
    if (!vc || !rb) return f;
    f.known = true;
    f.mass = rb->mass();
    f.engineForce = vc->maxEngineForce;
    f.gears = vc->gears;
    f.topSpeed = vc->topSpeed;
    f.nitroTopSpeed = vc->nitroTopSpeed;
    f.driveWheels = vc->driveWheels;
    f.brakeForce = vc->maxBrakeForce;
    f.steerLock = vc->maxSteerAngle;
    f.steerLockFast = vc->highSpeedSteerAngle;
    f.steerRate = vc->steerRate;
    f.airUpright = vc->airUpright;
    f.airSpinDamping = vc->airSpinDamping;
    // The grip of its wheels, on average.
    float grip = 0;
    int wheels = 0;
    for (rw::WheelSlot s : {rw::WheelSlot::FrontLeft, rw::WheelSlot::FrontRight, rw::WheelSlot::RearLeft,
                            rw::WheelSlot::RearRight})
        if (const rw::WheelCollider* w = vc->wheel(s)) {
            grip += w->friction;
            ++wheels;
        }
    // Averages over the wheels found, so a missing one does not drag the grip down.
    f.grip = wheels ? grip / float(wheels) : 0;
    // Has to follow the fields above, since it reads mass, force, gears, top speed, drive and grip
    // from f.
    f.zeroTo100 = zeroTo100(f);
    return f;
}

CarBars carBars(const std::vector<CarFigures>& models, size_t model) {
    CarBars b;
    if (model >= models.size() || !models[model].known) return b;
    auto bar = [&](const std::function<float(const CarFigures&)>& figure) {
        float lo = INFINITY, hi = -INFINITY;
        for (const CarFigures& m : models)
            if (m.known) {
                lo = std::min(lo, figure(m));
                hi = std::max(hi, figure(m));
            }
        const float x = figure(models[model]);
        // With one known model, or all equal, there is no range to divide by and the bar is full.
        if (!(hi > lo)) return 1.0f;
        // Top speeds of 150, 200 and 250 give the middle car 0.15 + 0.85 * 0.5 = 0.575.
        return kBarFloor + (1 - kBarFloor) * std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    };
    b.speed = bar([](const CarFigures& m) { return m.topSpeed; });
    // Inverted because a shorter time is better: 5 seconds rates 0.2, 10 seconds 0.1.
    b.acceleration = bar([](const CarFigures& m) { return m.zeroTo100 > 0 ? 1 / m.zeroTo100 : 0; });
    b.grip = bar([](const CarFigures& m) { return m.grip; });
    b.airControl = bar([](const CarFigures& m) { return m.airControl(); });
    return b;
}

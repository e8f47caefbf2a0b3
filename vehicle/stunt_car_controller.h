#pragma once
// The stunt car's controller: the engine's vehicle controller plus what this
// game adds to it. The additions run at the controller's hook points:
//   - start: find the boost effect (tag "booost") and the car's shadow
//     (tag "shadow");
//   - start of each frame: the camera pull-in while `pullingIn` is set
//     (the chase camera's follow distance falls by 7 per second of game
//     time until it is 17 or less), then the shadow, hidden while both rear
//     wheels are off the ground. A chase camera authored nearer than 17
//     would never move: for it a request with the camera at its authored
//     distance takes it out to a wide view (24), and the next one pulls it
//     back in, at the same rate, to where it was authored;
//   - physics step: the speed times `speedMult`, and the four ground flags
//     taken from the anti-roll ground query;
//   - trigger entry: "DownForce" volumes switch the car's TyreHandling on,
//     "UpForce" volumes switch it off;
//   - and the car's sounds, each frame (vehicle/car_sounds.h).

#include <cstdint>

#include "engine/handle.h"
#include "engine/physics/vehicle_controller.h"
#include "vehicle/car_sounds.h"

class StuntCarController : public rw::VehicleController {
    RW_COMPONENT(StuntCarController)
public:
    bool pullingIn = false;
    int32_t speedMult = 1;
    bool groundedRearLeft = false;
    bool groundedFrontLeft = false;
    bool groundedRearRight = false;
    bool groundedFrontRight = false;

    static void declare(rw::ClassBuilder<StuntCarController>& c);

    void endPullIn();

    rw::SceneObject* boostEffect() const { return boostEffect_.get(); }
    rw::SceneObject* shadow() const { return shadow_.get(); }
    bool shadowWasHidden() const { return shadowHidden_; }
    const CarSounds& sounds() const { return sounds_; }

protected:
    void startLookups() override;
    void frameBegin() override;
    void controlsStep() override;
    float measureSpeed(float metresPerSecond) override;
    void wheelGroundQueried(rw::WheelSlot slot, bool hit) override;
    void carTriggerEntered(const rw::TriggerContact& c) override;

private:
    void pullIn();
    void shadowStep();

    rw::ObjectRef boostEffect_;
    rw::ObjectRef shadow_;
    bool shadowHidden_ = false;
    float authoredDistance_ = -1;  // the chase camera's, read at the first pull-in
    CarSounds sounds_;
};

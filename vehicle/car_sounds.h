#pragma once
// What the player's car sounds like, decided every frame from what the car
// does: the engine note from revs, throttle and gear; tyre squeal from
// sideways slip and the handbrake; wind rising with speed and in the air; a
// landing thump (and a scrape on a hard landing) scaled by the impact; a
// nitro burst when the nitro comes on. The car's controller owns one; the
// loops belong to the controller, so they fall silent with it.

#include <cstdint>

#include "engine/audio/sound_mixer.h"
#include "vehicle/vehicle_sounds.h"

namespace rw {
class VehicleController;
}

// Revs of the engine, 0 (idle) to 1 (the top of a gear), from the car's
// speed in its gear band, and free revving under throttle when the driven
// wheels have no grip (standing start, in the air).
float engineRevs(float speed, int32_t gear, int32_t gears, float topSpeed, float reverseSpeed, float throttle,
                 bool airborne);
// The note's pitch over its idle pitch.
float enginePitch(float revs);

class CarSounds {
public:
    // Makes the car's clips (at the scene's start, not mid-drive).
    void prepare(rw::VehicleController& car);
    void update(rw::VehicleController& car);
    float revs() const { return revs_; }

private:
    void keepLoop(rw::SoundMixer& m, rw::VoiceId& v, const char* clip, const rw::VehicleController& car,
                  float gain, float pitch);

    bool voiceKnown_ = false;
    CarVoice voice_;
    rw::VoiceId engine_, squeal_, wind_;
    float revs_ = 0;
    float airTime_ = 0;
    float fallSpeed_ = 0;  // the fastest downward speed of this flight
    bool nitroWas_ = false;
};

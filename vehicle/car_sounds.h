#pragma once
// What the player's car sounds like, decided every frame from what the car
// does: the engine note from revs, throttle and gear; tyre squeal from
// sideways slip and the handbrake; wind rising with speed and in the air; a
// landing thump (and a scrape on a hard landing) scaled by the impact; a
// nitro burst when the nitro comes on; and what its body touches, from the
// physics' contact reports: a knock, a clang or a crash by the impulse of a
// new touch (louder and brighter the harder), a scrape while it slides
// along a rail, a wall or the ground. Crashes and landings outlast the
// mute of a failed run, so the crash that ends it is heard. The car's
// controller owns one; the loops belong to the controller, so they fall
// silent with it.

#include <cstdint>
#include <string>

#include "engine/audio/sound_mixer.h"
#include "vehicle/vehicle_sounds.h"

namespace rw {
class RigidBody;
class VehicleController;
class WheelCollider;
}

// Revs of the engine, 0 (idle) to 1 (the top of a gear), from the car's
// speed in its gear band, and free revving under throttle when the driven
// wheels have no grip (standing start, in the air).
float engineRevs(float speed, int32_t gear, int32_t gears, float topSpeed, float reverseSpeed, float throttle,
                 bool airborne);

// How hard a tyre slides, 0..1, from its slip angle (degrees between where
// it points and where it goes) and slip ratio (0 rolling, 1 locked or
// spinning freely).
float tyreSlip(float slipAngleDeg, float slipRatio);
// What the tyres roll on, by the material drawn under the car.
enum class Surface { Tarmac, Gravel, Grass };
Surface surfaceOf(const std::string& material);

// What a car's body hits, by the material it is drawn with.
enum class HitSurface { Metal, Hard, Soft };
HitSurface hitSurfaceOf(const std::string& material);
// How a hit sounds from the change of speed it caused (m/s): nothing below
// a touch, a knock, or a hit of `strength` 0..1 (loudness and brightness).
struct HitSound {
    const char* clip = nullptr;  // nullptr: nothing heard
    float gain = 0;
    float pitch = 1;
    const char* bright = nullptr;  // a brighter layer over it, or nullptr
    float brightGain = 0;
};
HitSound hitSound(float deltaV, HitSurface surface);

class CarSounds {
public:
    // Makes the car's clips (at the scene's start, not mid-drive).
    void prepare(rw::VehicleController& car);
    void update(rw::VehicleController& car);
    float revs() const { return revs_; }
    float rpm() const { return rpm_; }
    const CarVoice& voice() const { return voice_; }
    // The tyres' slide of the last frame, 0..1, and what they roll on.
    float slip() const { return slip_; }
    Surface surface() const { return surface_; }

private:
    void keepLoop(rw::SoundMixer& m, rw::VoiceId& v, const char* clip, const rw::VehicleController& car,
                  float gain, float pitch);
    void contacts(rw::VehicleController& car, float dt);
    void engineNote(rw::VehicleController& car, float dt, bool airborne);
    void tyres(rw::VehicleController& car, float dt, bool airborne);
    void speedNoise(rw::VehicleController& car, float dt, bool airborne);

    bool voiceKnown_ = false;
    CarVoice voice_;
    std::string engineClips_[4];  // the engine's loops, by vehicle_sounds::EngineLayer
    // This frame's car: where it is, which way it faces, its body and wheels
    // (by rw::WheelSlot).
    rw::Vec3 at_{};
    rw::Quat turn_{};
    rw::RigidBody* body_ = nullptr;
    rw::WheelCollider* wheels_[4] = {};
    // The clips' names, made in prepare(); a mixer keeps its clips.
    struct Clips {
        const char *bodyScrape = nullptr, *grassSwish = nullptr, *gravelCrunch = nullptr, *intakeRoar = nullptr,
                   *landingThump = nullptr, *nitroBurst = nullptr, *passWhoosh = nullptr, *railScrape = nullptr,
                   *roadRoar = nullptr, *scrape = nullptr, *superchargerWhine = nullptr, *turboBlowOff = nullptr,
                   *turboWhine = nullptr, *tyreScrub = nullptr, *tyreSqueal = nullptr, *wind = nullptr;
    } clips_;
    rw::VoiceId onLow_, onHigh_, offLow_, offHigh_, intake_, whine_;
    rw::VoiceId squeal_, scrub_, rolling_, wind_, road_;
    float revs_ = 0, rpm_ = 0;
    float onThrottle_ = 0;   // the throttle as the engine takes it, smoothed
    float boost_ = 0;        // a turbo's spool, 0..1
    float throttleWas_ = 0;
    float limiter_ = 0;      // seconds on the rev limiter
    float slip_ = 0;
    Surface surface_ = Surface::Tarmac;
    int surfaceIn_ = 0;      // frames to the next look under the car
    int sideIn_ = 0;         // frames to the next look to the sides
    bool sideWas_[2] = {};   // something close at that side at the last look
    bool sideLooked_ = false;
    float sideSeconds_ = 0;  // game time since the last look to the sides
    uint64_t stepHeard_ = ~uint64_t(0);  // the physics step of the last update
    float unheardSeconds_ = 0;           // game time of the frames since, not yet heard
    rw::Vec3 sideFrom_[2]{}, sideTo_[2]{};  // the last look's reach at each side
    float airTime_ = 0;
    float fallSpeed_ = 0;  // the fastest downward speed of this flight
    bool nitroWas_ = false;
    uint64_t contactStep_ = 0;  // the physics step whose contacts were heard
    float sinceHit_ = 1;        // seconds since the last hit sounded
    float lastHit_ = 0;         // its change of speed
    rw::VoiceId railScrape_, bodyScrape_;
    float railSlide_ = 0, bodySlide_ = 0;  // m/s, held briefly between steps
    float railHold_ = 0, bodyHold_ = 0;
};

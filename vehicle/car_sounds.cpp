/*
 * Turns the car's motion into looping and one-shot sounds. update first works out whether the car
 * is in the air, because revs, squeal, wind and landing all depend on it. It then passes a gain
 * and pitch for engine, tyres and wind to keepLoop, which starts, adjusts or stops the voice. Air
 * time, fall speed, smoothed revs and the last nitro state carry over between frames.
 */
#include "vehicle/car_sounds.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene_object.h"
#include "engine/transform.h"

namespace {
constexpr float kRevsFollow = 8;        // how fast the revs follow their target, per second
constexpr float kUpshiftDrop = 0.35f;   // revs just after an upshift
constexpr float kPitchSpan = 2.0f;      // the top of a gear is 3 times the idle note
constexpr float kSlipStart = 1.5f;      // m/s sideways before the tyres squeal
constexpr float kSlipFull = 7.0f;
constexpr float kWindSpeed = 160;       // km/h of full wind
constexpr float kAirborneAfter = 0.15f; // seconds off the ground that count as a flight
constexpr float kThumpFull = 9;         // m/s downward for the loudest thump
constexpr float kScrapeFrom = 7;        // m/s downward that scrapes the floor
constexpr float kAudible = 0.01f;
}  // namespace

float engineRevs(float speed, int32_t gear, int32_t gears, float topSpeed, float reverseSpeed, float throttle,
                 bool airborne) {
    float revs = 0;
    if (gear <= 0) {
        // May exceed 1 when the car backs up faster than reverseSpeed; the final clamp brings it
        // down.
        revs = reverseSpeed > 0 ? speed / reverseSpeed : 0;
    } else {
        // Each gear covers an equal share of the top speed. With 200 over 5 gears a band is 40, so
        // a speed of 100 in third gear is halfway through it and gives revs of 0.35 + 0.65 x 0.5 =
        // 0.675.
        const float band = topSpeed / float(std::max<int32_t>(1, gears));
        const float inGear = band > 0 ? rw::clamp01((speed - float(gear - 1) * band) / band) : 0;
        revs = gear == 1 ? inGear : kUpshiftDrop + (1 - kUpshiftDrop) * inGear;
    }
    const float push = std::fabs(throttle);
    // Throttle sets a floor rather than adding: full throttle at a standstill gives 0.3, in the
    // air 0.9.
    revs = std::max(revs, (airborne ? 0.9f : 0.3f) * push);
    return rw::clamp01(revs);
}

float enginePitch(float revs) { return 1 + kPitchSpan * rw::clamp01(revs); }

void CarSounds::keepLoop(rw::SoundMixer& m, rw::VoiceId& v, const char* clip, const rw::VehicleController& car,
                         float gain, float pitch) {
    const rw::Vec3 at = car.transform().position();
    // A loop too quiet to hear is stopped instead of kept at zero gain; clearing the id lets the
    // next audible frame start a new voice.
    if (gain < kAudible) {
        m.stop(v);
        v = {};
        return;
    }
    if (!m.isPlaying(v)) {
        v = m.play(clip, {.loop = true, .gain = gain, .pitch = pitch, .position = at, .owner = car.ref()});
        return;
    }
    m.setGain(v, gain);
    m.setPitch(v, pitch);
    m.setPosition(v, at);
}

void CarSounds::prepare(rw::VehicleController& car) {
    rw::SoundMixer& m = car.engine().audio();
    voice_ = carVoiceFor(car.object().name());
    voiceKnown_ = true;
    // The results are dropped here; the calls are made so that the clips exist before update asks
    // for them.
    vehicle_sounds::engineNote(m, voice_);
    vehicle_sounds::tyreSqueal(m);
    vehicle_sounds::wind(m);
    vehicle_sounds::landingThump(m);
    vehicle_sounds::scrape(m);
    vehicle_sounds::nitroBurst(m);
}

void CarSounds::update(rw::VehicleController& car) {
    rw::SoundMixer& m = car.engine().audio();
    if (!voiceKnown_) prepare(car);
    const float dt = car.engine().clock().deltaTime();
    rw::RigidBody* body = car.body();
    const rw::Vec3 v = body ? body->velocity() : rw::Vec3{};
    const rw::Vec3 at = car.transform().position();

    bool anyDown = false;
    // A wheel whose contact is not known yet counts as down, so it cannot start a false flight.
    for (rw::WheelSlot s : {rw::WheelSlot::FrontLeft, rw::WheelSlot::FrontRight, rw::WheelSlot::RearLeft,
                            rw::WheelSlot::RearRight})
        if (rw::WheelCollider* w = car.wheel(s)) anyDown = anyDown || w->isGrounded() || !w->contactKnown();
    airTime_ = anyDown ? 0 : airTime_ + dt;
    const bool airborne = airTime_ > kAirborneAfter;

    // Engine note.
    const float target = engineRevs(car.speed(), car.gear(), car.gears, car.topSpeed, car.reverseSpeed,
                                    car.throttle, airborne);
    // Closes a share of the gap, 16 % at a 0.02 s frame. The cap at 1 stops a frame longer than
    // 0.125 s from overshooting the target.
    revs_ += (target - revs_) * std::min(1.0f, dt * kRevsFollow);
    const float load = std::fabs(car.throttle);
    keepLoop(m, engine_, vehicle_sounds::engineNote(m, voice_).c_str(), car, 0.45f + 0.35f * load + 0.2f * revs_,
             enginePitch(revs_));

    // Tyres: sideways sliding on the ground, or a locked rear under the
    // handbrake at speed.
    float slip = 0;
    if (anyDown && !airborne) {
        const float sideways = std::fabs(rw::dot(v, car.transform().right()));
        // Halfway between the two limits, 4.25 m/s sideways, gives a slip of 0.5.
        slip = rw::clamp01((sideways - kSlipStart) / (kSlipFull - kSlipStart));
        if (car.handbrake && car.speed() > 20) slip = std::max(slip, 0.6f);
    }
    keepLoop(m, squeal_, vehicle_sounds::tyreSqueal(m), car, 0.55f * slip, 0.9f + 0.25f * slip);

    // Wind.
    const float rush = rw::clamp01(car.speed() / kWindSpeed);
    // Squaring keeps the wind soft at low speed: 80 km/h is half of full wind but gives a gain of
    // 0.125.
    keepLoop(m, wind_, vehicle_sounds::wind(m), car, 0.5f * rush * rush + (airborne ? 0.25f : 0),
             0.8f + 0.5f * rush);

    // Landing: how hard the car came down decides how loud.
    if (airborne) fallSpeed_ = std::max(fallSpeed_, -v.y);
    // Touching down resets the air time, so this runs in the first frame with a wheel on the
    // ground. It uses the remembered peak: 6.3 m/s gives an impact of 0.7 and a thump gain of
    // 0.79, without a scrape.
    if (!airborne && anyDown && fallSpeed_ > 0) {
        const float impact = rw::clamp01(fallSpeed_ / kThumpFull);
        if (impact > 0.1f) {
            m.play(vehicle_sounds::landingThump(m), {.gain = 0.3f + 0.7f * impact, .pitch = 1.1f - 0.2f * impact,
                                                     .position = at});
            if (fallSpeed_ > kScrapeFrom)
                m.play(vehicle_sounds::scrape(m), {.gain = impact, .position = at});
        }
        // Cleared even after a silent landing, so the next flight starts from zero.
        fallSpeed_ = 0;
    }

    // Nitro, the moment it comes on.
    if (car.nitro && !nitroWas_) m.play(vehicle_sounds::nitroBurst(m), {.position = at, .owner = car.ref()});
    // Remembered so that the burst plays once per switch-on, not in every frame the nitro lasts.
    nitroWas_ = car.nitro;
}

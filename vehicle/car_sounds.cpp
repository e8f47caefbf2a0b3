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
#include "engine/visual/renderable.h"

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
// Contacts, by the change of speed (m/s) a touch gave the car.
constexpr float kTouch = 0.25f;      // below: not heard
constexpr float kKnockUpTo = 1.5f;   // a knock up to here, a hit above
constexpr float kCrashFull = 6;      // the loudest, brightest hit
constexpr float kRehit = 0.12f;      // s before another hit sounds, unless harder
constexpr float kFloorNormal = 0.7f; // a touch from below: the floor on the ground
constexpr float kFloorHit = 2.5f;    // the floor must land this hard to sound
constexpr float kSlideFrom = 1.0f;   // m/s of sliding before a scrape
constexpr float kSlideFull = 16;
constexpr float kSlideHold = 0.1f;   // s a scrape lasts past its last report
}  // namespace

HitSurface hitSurfaceOf(const std::string& material) {
    for (const char* m : {"rail", "metal", "lamp", "beam"})
        if (material == m) return HitSurface::Metal;
    for (const char* m : {"grass", "sand", "snow", "water", "lava", "tyre"})
        if (material == m) return HitSurface::Soft;
    return HitSurface::Hard;
}

HitSound hitSound(float dv, HitSurface surface) {
    HitSound h;
    if (!(dv >= kTouch)) return h;
    if (dv < kKnockUpTo || surface == HitSurface::Soft) {
        const float u = rw::clamp01((dv - kTouch) / (kKnockUpTo - kTouch));
        h.clip = "impact_knock";
        h.gain = (surface == HitSurface::Soft ? 0.5f : 1.0f) * (0.4f + 0.6f * u);
        h.pitch = 1.15f - 0.25f * u;
        return h;
    }
    const float strength = rw::clamp01((dv - kKnockUpTo) / (kCrashFull - kKnockUpTo));
    h.gain = 1.0f + 1.0f * strength;
    h.pitch = 1.05f - 0.15f * strength;
    if (surface == HitSurface::Metal) {
        h.clip = "impact_metal";
        h.bright = strength > 0.4f ? "impact_crash" : nullptr;
        h.brightGain = 1.2f * (strength - 0.4f) / 0.6f;
    } else {
        h.clip = "impact_crash";
        h.gain *= 0.6f + 0.4f * strength;
        h.bright = "impact_metal";
        h.brightGain = 1.0f * strength * strength;
    }
    return h;
}

float engineRevs(float speed, int32_t gear, int32_t gears, float topSpeed, float reverseSpeed, float throttle,
                 bool airborne) {
    float revs = 0;
    if (gear <= 0) {
        revs = reverseSpeed > 0 ? speed / reverseSpeed : 0;
    } else {
        const float band = topSpeed / float(std::max<int32_t>(1, gears));
        const float inGear = band > 0 ? rw::clamp01((speed - float(gear - 1) * band) / band) : 0;
        revs = gear == 1 ? inGear : kUpshiftDrop + (1 - kUpshiftDrop) * inGear;
    }
    const float push = std::fabs(throttle);
    revs = std::max(revs, (airborne ? 0.9f : 0.3f) * push);
    return rw::clamp01(revs);
}

float enginePitch(float revs) { return 1 + kPitchSpan * rw::clamp01(revs); }

void CarSounds::keepLoop(rw::SoundMixer& m, rw::VoiceId& v, const char* clip, const rw::VehicleController& car,
                         float gain, float pitch) {
    const rw::Vec3 at = car.transform().position();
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
    vehicle_sounds::engineNote(m, voice_);
    vehicle_sounds::tyreSqueal(m);
    vehicle_sounds::wind(m);
    vehicle_sounds::landingThump(m);
    vehicle_sounds::scrape(m);
    vehicle_sounds::nitroBurst(m);
    vehicle_sounds::impactKnock(m);
    vehicle_sounds::impactMetal(m);
    vehicle_sounds::impactCrash(m);
    vehicle_sounds::railScrape(m);
    vehicle_sounds::bodyScrape(m);
}

void CarSounds::contacts(rw::VehicleController& car, float dt) {
    rw::SoundMixer& m = car.engine().audio();
    rw::RigidBody* body = car.body();
    sinceHit_ += dt;
    const bool newStep = body && body->contactStep() != contactStep_;
    if (newStep) {
        contactStep_ = body->contactStep();
        float hardest = 0, rail = 0, drag = 0;
        HitSurface surface = HitSurface::Hard;
        rw::Vec3 where = car.transform().position();
        for (const rw::BodyContact& c : body->contacts()) {
            rw::SceneObject* other = c.other.get();
            const auto* look = other ? other->component<rw::Renderable>() : nullptr;
            const HitSurface s = hitSurfaceOf(look ? look->material.name : std::string());
            const bool floor = c.normal.y > kFloorNormal;
            const float dv = c.impulse / std::max(1.0f, body->mass());
            if (c.fresh && (!floor || dv > kFloorHit) && dv > hardest) {
                hardest = dv;
                surface = s;
                where = c.point;
            }
            if (s == HitSurface::Metal)
                rail = std::max(rail, c.slideSpeed);
            else if (s == HitSurface::Hard)
                drag = std::max(drag, c.slideSpeed);
        }
        if (rail > kSlideFrom) railSlide_ = rail, railHold_ = kSlideHold;
        if (drag > kSlideFrom) bodySlide_ = drag, bodyHold_ = kSlideHold;
        if (hardest > 0 && (sinceHit_ > kRehit || hardest > lastHit_ * 1.5f)) {
            const HitSound h = hitSound(hardest, surface);
            if (h.clip) {
                m.play(h.clip, {.gain = h.gain, .pitch = h.pitch, .position = where, .outlastsMute = true});
                if (h.bright && h.brightGain > kAudible)
                    m.play(h.bright, {.gain = h.brightGain, .pitch = h.pitch * 1.1f, .position = where,
                                      .outlastsMute = true});
                sinceHit_ = 0;
                lastHit_ = hardest;
            }
        }
    }
    railHold_ -= dt;
    bodyHold_ -= dt;
    if (railHold_ <= 0) railSlide_ = 0;
    if (bodyHold_ <= 0) bodySlide_ = 0;
    auto slideGain = [](float v) { return 0.45f * rw::clamp01((v - kSlideFrom) / (kSlideFull - kSlideFrom)); };
    keepLoop(m, railScrape_, vehicle_sounds::railScrape(m), car, slideGain(railSlide_),
             0.85f + 0.4f * rw::clamp01(railSlide_ / 30));
    keepLoop(m, bodyScrape_, vehicle_sounds::bodyScrape(m), car, slideGain(bodySlide_),
             0.8f + 0.4f * rw::clamp01(bodySlide_ / 30));
}

void CarSounds::update(rw::VehicleController& car) {
    rw::SoundMixer& m = car.engine().audio();
    if (!voiceKnown_) prepare(car);
    const float dt = car.engine().clock().deltaTime();
    rw::RigidBody* body = car.body();
    const rw::Vec3 v = body ? body->velocity() : rw::Vec3{};
    const rw::Vec3 at = car.transform().position();

    bool anyDown = false;
    for (rw::WheelSlot s : {rw::WheelSlot::FrontLeft, rw::WheelSlot::FrontRight, rw::WheelSlot::RearLeft,
                            rw::WheelSlot::RearRight})
        if (rw::WheelCollider* w = car.wheel(s)) anyDown = anyDown || w->isGrounded() || !w->contactKnown();
    airTime_ = anyDown ? 0 : airTime_ + dt;
    const bool airborne = airTime_ > kAirborneAfter;

    // Engine note.
    const float target = engineRevs(car.speed(), car.gear(), car.gears, car.topSpeed, car.reverseSpeed,
                                    car.throttle, airborne);
    revs_ += (target - revs_) * std::min(1.0f, dt * kRevsFollow);
    const float load = std::fabs(car.throttle);
    keepLoop(m, engine_, vehicle_sounds::engineNote(m, voice_).c_str(), car, 0.18f + 0.3f * load + 0.25f * revs_,
             enginePitch(revs_));

    // Tyres: sideways sliding on the ground, or a locked rear under the
    // handbrake at speed.
    float slip = 0;
    if (anyDown && !airborne) {
        const float sideways = std::fabs(rw::dot(v, car.transform().right()));
        slip = rw::clamp01((sideways - kSlipStart) / (kSlipFull - kSlipStart));
        if (car.handbrake && car.speed() > 20) slip = std::max(slip, 0.6f);
    }
    keepLoop(m, squeal_, vehicle_sounds::tyreSqueal(m), car, 0.55f * slip, 0.9f + 0.25f * slip);

    // Wind.
    const float rush = rw::clamp01(car.speed() / kWindSpeed);
    keepLoop(m, wind_, vehicle_sounds::wind(m), car, 0.5f * rush * rush + (airborne ? 0.25f : 0),
             0.8f + 0.5f * rush);

    // Landing: how hard the car came down decides how loud.
    if (airborne) fallSpeed_ = std::max(fallSpeed_, -v.y);
    if (!airborne && anyDown && fallSpeed_ > 0) {
        const float impact = rw::clamp01(fallSpeed_ / kThumpFull);
        if (impact > 0.1f) {
            m.play(vehicle_sounds::landingThump(m), {.gain = 0.3f + 0.7f * impact, .pitch = 1.1f - 0.2f * impact,
                                                     .position = at, .outlastsMute = true});
            if (fallSpeed_ > kScrapeFrom)
                m.play(vehicle_sounds::scrape(m), {.gain = impact, .position = at, .outlastsMute = true});
        }
        fallSpeed_ = 0;
    }

    contacts(car, dt);

    // Nitro, the moment it comes on.
    if (car.nitro && !nitroWas_) m.play(vehicle_sounds::nitroBurst(m), {.position = at, .owner = car.ref()});
    nitroWas_ = car.nitro;
}

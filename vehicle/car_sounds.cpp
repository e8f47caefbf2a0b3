#include "vehicle/car_sounds.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/visual/renderable.h"

namespace {
constexpr float kRevsFollow = 8;        // how fast the revs follow their target, per second
constexpr float kThrottleFollow = 12;   // how fast the engine takes the throttle, per second
constexpr float kLayerLowTo = 2200;     // rpm where the low loops begin to give way
constexpr float kLayerHighFrom = 3800;  // rpm where the high loops have taken over
constexpr float kLimiterPeriod = 0.09f; // s, one cut and recovery of the rev limiter
constexpr float kLimiterCut = 0.035f;   // s of it cut
constexpr float kSpoolUp = 1.5f, kSpoolDown = 4;  // a turbo's spool rates, per second
constexpr float kSlipAngleFrom = 4, kSlipAngleFull = 18;  // degrees
constexpr float kSlipRatioFrom = 0.15f, kSlipRatioFull = 0.75f;
constexpr float kWheelspinBelow = 30;   // km/h under which full throttle spins the driven wheels
constexpr float kWindTop = 0.42f;       // the wind's gain at full speed (with the road: about -25 dBFS)
constexpr float kRoadTop = 0.32f;       // the road's
constexpr float kWhooshFrom = 50;       // km/h before roadside things whoosh by
constexpr float kSideReach = 4;         // m to the side that counts as close
// Frames from one look to the sides to the next (0.2 s). A look sweeps the
// whole stretch driven since the last, so nothing passed is missed; the
// whoosh comes at most this late, about when the chase camera, 8 m
// behind, passes the thing.
constexpr int kSideLookFrames = 12;
constexpr float kUpshiftDrop = 0.35f;   // revs just after an upshift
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
    h.gain = 0.8f + 0.7f * strength;
    h.pitch = 1.05f - 0.15f * strength;
    if (surface == HitSurface::Metal) {
        h.clip = "impact_metal";
        h.bright = strength > 0.4f ? "impact_crash" : nullptr;
        h.brightGain = 0.8f * (strength - 0.4f) / 0.6f;
    } else {
        h.clip = "impact_crash";
        h.gain *= 0.6f + 0.4f * strength;
        h.bright = "impact_metal";
        h.brightGain = 0.7f * strength * strength;
    }
    return h;
}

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


float tyreSlip(float slipAngleDeg, float slipRatio) {
    const float angle = rw::clamp01((slipAngleDeg - kSlipAngleFrom) / (kSlipAngleFull - kSlipAngleFrom));
    const float ratio = rw::clamp01((slipRatio - kSlipRatioFrom) / (kSlipRatioFull - kSlipRatioFrom));
    return std::max(angle, ratio);
}

Surface surfaceOf(const std::string& material) {
    for (const char* m : {"sand", "rock", "snow"})
        if (material == m) return Surface::Gravel;
    if (material == "grass") return Surface::Grass;
    return Surface::Tarmac;
}

void CarSounds::keepLoop(rw::SoundMixer& m, rw::VoiceId& v, const char* clip, const rw::VehicleController& car,
                         float gain, float pitch) {
    if (gain < kAudible) {
        m.stop(v);
        v = {};
        return;
    }
    if (!m.adjust(v, gain, pitch, at_))
        v = m.play(clip, {.loop = true, .gain = gain, .pitch = pitch, .position = at_, .owner = car.ref()});
}

void CarSounds::prepare(rw::VehicleController& car) {
    rw::SoundMixer& m = car.engine().audio();
    voice_ = carVoiceFor(car.object().name());
    voiceKnown_ = true;
    using vehicle_sounds::EngineLayer;
    for (EngineLayer l : {EngineLayer::OnLow, EngineLayer::OnHigh, EngineLayer::OffLow, EngineLayer::OffHigh})
        engineClips_[int(l)] = vehicle_sounds::engineLoop(m, voice_, l);
    clips_.intakeRoar = vehicle_sounds::intakeRoar(m);
    if (voice_.induction == Induction::Turbo) {
        clips_.turboWhine = vehicle_sounds::turboWhine(m);
        clips_.turboBlowOff = vehicle_sounds::turboBlowOff(m);
    }
    if (voice_.induction == Induction::Supercharger) clips_.superchargerWhine = vehicle_sounds::superchargerWhine(m);
    clips_.tyreSqueal = vehicle_sounds::tyreSqueal(m);
    clips_.tyreScrub = vehicle_sounds::tyreScrub(m);
    clips_.gravelCrunch = vehicle_sounds::gravelCrunch(m);
    clips_.grassSwish = vehicle_sounds::grassSwish(m);
    clips_.wind = vehicle_sounds::wind(m);
    clips_.roadRoar = vehicle_sounds::roadRoar(m);
    clips_.passWhoosh = vehicle_sounds::passWhoosh(m);
    clips_.landingThump = vehicle_sounds::landingThump(m);
    clips_.scrape = vehicle_sounds::scrape(m);
    clips_.nitroBurst = vehicle_sounds::nitroBurst(m);
    vehicle_sounds::impactKnock(m);
    vehicle_sounds::impactMetal(m);
    vehicle_sounds::impactCrash(m);
    clips_.railScrape = vehicle_sounds::railScrape(m);
    clips_.bodyScrape = vehicle_sounds::bodyScrape(m);
}

void CarSounds::contacts(rw::VehicleController& car, float dt) {
    rw::SoundMixer& m = car.engine().audio();
    rw::RigidBody* body = body_;
    sinceHit_ += dt;
    const bool newStep = body && body->contactStep() != contactStep_;
    if (newStep) {
        contactStep_ = body->contactStep();
        float hardest = 0, rail = 0, drag = 0;
        HitSurface surface = HitSurface::Hard;
        rw::Vec3 where = at_;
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
    keepLoop(m, railScrape_, clips_.railScrape, car, slideGain(railSlide_),
             0.85f + 0.4f * rw::clamp01(railSlide_ / 30));
    keepLoop(m, bodyScrape_, clips_.bodyScrape, car, slideGain(bodySlide_),
             0.8f + 0.4f * rw::clamp01(bodySlide_ / 30));
}

void CarSounds::update(rw::VehicleController& car) {
    rw::SoundMixer& m = car.engine().audio();
    if (!voiceKnown_) prepare(car);
    // What is heard follows the car's motion, wheels and gear, which only
    // physics steps change, and its pedals, which act there: a frame
    // without a step (one in six at 60 frames a second, most of them in
    // slow motion) only adds its time and its frame to the next update.
    // A look to the sides is never put off.
    const uint64_t step = car.engine().physics().stepCount();
    if (step == stepHeard_ && sideIn_ > 1) {
        unheardSeconds_ += car.engine().clock().deltaTime();
        --sideIn_;
        return;
    }
    stepHeard_ = step;
    const float dt = unheardSeconds_ + car.engine().clock().deltaTime();
    unheardSeconds_ = 0;
    rw::RigidBody* body = body_ = car.body();
    const rw::Vec3 v = body ? body->velocity() : rw::Vec3{};
    const rw::Vec3 at = car.transform().position();
    at_ = at;
    turn_ = car.transform().rotation();

    bool anyDown = false;
    for (rw::WheelSlot s : {rw::WheelSlot::FrontLeft, rw::WheelSlot::FrontRight, rw::WheelSlot::RearLeft,
                            rw::WheelSlot::RearRight}) {
        rw::WheelCollider* w = wheels_[int(s)] = car.wheel(s);
        if (w) anyDown = anyDown || w->isGrounded() || !w->contactKnown();
    }
    airTime_ = anyDown ? 0 : airTime_ + dt;
    const bool airborne = airTime_ > kAirborneAfter;

    engineNote(car, dt, airborne);
    tyres(car, dt, airborne);
    speedNoise(car, dt, airborne);

    // Landing: how hard the car came down decides how loud.
    if (airborne) fallSpeed_ = std::max(fallSpeed_, -v.y);
    if (!airborne && anyDown && fallSpeed_ > 0) {
        const float impact = rw::clamp01(fallSpeed_ / kThumpFull);
        if (impact > 0.1f) {
            m.play(clips_.landingThump, {.gain = 0.3f + 0.7f * impact, .pitch = 1.1f - 0.2f * impact,
                                                     .position = at, .outlastsMute = true});
            if (fallSpeed_ > kScrapeFrom)
                m.play(clips_.scrape, {.gain = impact, .position = at, .outlastsMute = true});
        }
        fallSpeed_ = 0;
    }

    contacts(car, dt);

    // Nitro, the moment it comes on.
    if (car.nitro && !nitroWas_) m.play(clips_.nitroBurst, {.position = at, .owner = car.ref()});
    nitroWas_ = car.nitro;
}

void CarSounds::engineNote(rw::VehicleController& car, float dt, bool airborne) {
    rw::SoundMixer& m = car.engine().audio();
    const float target = engineRevs(car.speed(), car.gear(), car.gears, car.topSpeed, car.reverseSpeed,
                                    car.throttle, airborne);
    revs_ += (target - revs_) * std::min(1.0f, dt * kRevsFollow);
    const float push = std::fabs(car.throttle);
    // Pinned at the top of the last gear (or free revving): the limiter
    // cuts the sparks over and over, the revs stutter just under the line.
    const bool pinned = target > 0.985f && push > 0.5f;
    limiter_ = pinned ? limiter_ + dt : 0;
    const bool cut = pinned && std::fmod(limiter_, kLimiterPeriod) < kLimiterCut;
    rpm_ = engineRpm(voice_, revs_) * (cut ? 0.96f : 1.0f);
    onThrottle_ += ((cut ? 0.1f : push) - onThrottle_) * std::min(1.0f, dt * kThrottleFollow);
    // Load: the engine working against the road; little when the wheels
    // are in the air.
    const float load = onThrottle_ * (airborne ? 0.3f : 1.0f);

    const float high = rw::clamp01((rpm_ - kLayerLowTo) / (kLayerHighFrom - kLayerLowTo));
    const float level = 0.36f + 0.36f * revs_ + 0.16f * load;
    const float on = std::sqrt(onThrottle_), off = std::sqrt(1 - onThrottle_) * 0.65f;
    using vehicle_sounds::EngineLayer;
    auto loop = [&](rw::VoiceId& v, EngineLayer layer, float gain, float baseRpm) {
        keepLoop(m, v, engineClips_[int(layer)].c_str(), car, level * gain, rpm_ / baseRpm);
    };
    loop(onLow_, EngineLayer::OnLow, on * (1 - high), vehicle_sounds::kLowRpm);
    loop(onHigh_, EngineLayer::OnHigh, on * high, vehicle_sounds::kHighRpm);
    loop(offLow_, EngineLayer::OffLow, off * (1 - high), vehicle_sounds::kLowRpm);
    loop(offHigh_, EngineLayer::OffHigh, off * high, vehicle_sounds::kHighRpm);
    keepLoop(m, intake_, clips_.intakeRoar, car, 0.22f * load * (0.3f + 0.7f * revs_),
             std::clamp(rpm_ / vehicle_sounds::kHighRpm, 0.3f, 2.5f));

    if (voice_.induction == Induction::Turbo) {
        const float spool = onThrottle_ * rw::clamp01((rpm_ - 0.35f * voice_.redlineRpm) / (0.4f * voice_.redlineRpm));
        boost_ += (spool - boost_) * std::min(1.0f, dt * (spool > boost_ ? kSpoolUp : kSpoolDown));
        keepLoop(m, whine_, clips_.turboWhine, car, 0.2f * boost_, 0.5f + 0.8f * boost_ + 0.2f * revs_);
        // Lifting off a spooled turbo dumps its boost.
        if (throttleWas_ > 0.6f && push < 0.2f && boost_ > 0.4f)
            m.play(clips_.turboBlowOff, {.gain = 0.5f * boost_, .position = at_});
    } else if (voice_.induction == Induction::Supercharger) {
        keepLoop(m, whine_, clips_.superchargerWhine, car,
                 (0.05f + 0.14f * onThrottle_) * (0.3f + 0.7f * revs_),
                 std::clamp(rpm_ / vehicle_sounds::kHighRpm, 0.2f, 2.5f));
    }
    throttleWas_ = push;
}

void CarSounds::tyres(rw::VehicleController& car, float dt, bool airborne) {
    (void)dt;
    rw::SoundMixer& m = car.engine().audio();
    rw::RigidBody* body = body_;
    const rw::Vec3 v = body ? body->velocity() : rw::Vec3{};
    const rw::Vec3 spin = body ? body->angularVelocity() : rw::Vec3{};
    const rw::Vec3 fwd = turn_ * rw::Vec3::forward(), right = turn_ * rw::Vec3::right(), at = at_;
    const std::string_view drive = car.driveWheels;
    const bool frontDriven = drive != "rear", rearDriven = drive != "front";

    // Each wheel's slip angle and slip ratio, from how its contact patch
    // moves; the ratio from what locks or spins it (the handbrake, hard
    // braking, full throttle from a standstill).
    float slip = 0, scrub = 0, rolling = 0;
    int down = 0;
    for (rw::WheelSlot s : {rw::WheelSlot::FrontLeft, rw::WheelSlot::FrontRight, rw::WheelSlot::RearLeft,
                            rw::WheelSlot::RearRight}) {
        rw::WheelCollider* w = wheels_[int(s)];
        if (!w || !w->isGrounded() || airborne) continue;
        ++down;
        const bool front = s == rw::WheelSlot::FrontLeft || s == rw::WheelSlot::FrontRight;
        const float steer = w->steerAngle() * 3.14159265f / 180;
        const float cs = steer == 0 ? 1 : std::cos(steer), sn = steer == 0 ? 0 : std::sin(steer);
        const rw::Vec3 wf = fwd * cs + right * sn;
        const rw::Vec3 wr = right * cs - fwd * sn;
        const rw::Vec3 patch = v + rw::cross(spin, w->contactPoint() - at);
        const float along = rw::dot(patch, wf), side = rw::dot(patch, wr);
        const float speed = std::sqrt(along * along + side * side);
        rolling = std::max(rolling, speed);
        if (speed < 1) continue;
        const float angle = std::atan2(std::fabs(side), std::fabs(along)) * 180 / 3.14159265f;
        float ratio = 0;
        if (!front && car.handbrake) ratio = 1;
        ratio = std::max(ratio, car.brake > 0.7f ? 0.8f * car.brake : 0.0f);
        const bool driven = front ? frontDriven : rearDriven;
        if (driven && car.throttle > 0.8f && car.speed() < kWheelspinBelow)
            ratio = std::max(ratio, car.throttle * (1 - car.speed() / kWheelspinBelow));
        slip = std::max(slip, tyreSlip(angle, ratio));
        scrub = std::max(scrub, rw::clamp01(angle / (2 * kSlipAngleFrom)));
    }
    slip_ = slip;

    // What is under the car, looked at a few times a second and as soon as
    // it is back on the ground: what most of its wheels stand on (the
    // surface that first has the most, in wheel order: front first).
    if (!down) surfaceIn_ = 0;
    else if (--surfaceIn_ <= 0) {
        surfaceIn_ = 10;
        int wheelsOn[3] = {}, most = 0;
        for (rw::WheelCollider* w : wheels_) {
            const rw::Collider* ground = w ? car.engine().physics().groundOf(*w) : nullptr;
            if (!ground) continue;
            const auto* look = ground->object().component<rw::Renderable>();
            const Surface s = surfaceOf(look ? look->material.name : std::string());
            if (++wheelsOn[int(s)] > most) most = wheelsOn[int(s)], surface_ = s;
        }
    }
    const float roll = rw::clamp01(rolling / 25);
    const bool loose = surface_ != Surface::Tarmac;
    // Loose ground does not squeal: it crunches or swishes louder as the
    // tyres slide on it.
    keepLoop(m, squeal_, clips_.tyreSqueal, car, loose ? 0 : 0.6f * std::pow(slip, 0.8f),
             0.88f + 0.25f * slip);
    keepLoop(m, scrub_, clips_.tyreScrub, car, loose || !down ? 0 : 0.18f * scrub * roll,
             0.9f + 0.3f * roll);
    const char* under = surface_ == Surface::Gravel ? clips_.gravelCrunch : clips_.grassSwish;
    if (rolling_.gen != 0 && loose) {
        // A new surface starts its own loop.
        bool same = false;
        for (const rw::VoiceState& vs : m.voices()) same = same || vs.clip == under;
        if (!same) {
            m.stop(rolling_);
            rolling_ = {};
        }
    }
    const float base = surface_ == Surface::Gravel ? 0.32f : 0.2f;
    keepLoop(m, rolling_, under, car, loose && down ? (base + 0.3f * slip) * roll : 0, 0.8f + 0.4f * roll);
}

void CarSounds::speedNoise(rw::VehicleController& car, float dt, bool airborne) {
    rw::SoundMixer& m = car.engine().audio();
    const float rush = rw::clamp01(car.speed() / kWindSpeed);
    keepLoop(m, wind_, clips_.wind, car, kWindTop * rush * rush + (airborne ? 0.25f : 0),
             0.7f + 0.8f * rush);
    keepLoop(m, road_, clips_.roadRoar, car,
             airborne || surface_ != Surface::Tarmac ? 0 : kRoadTop * std::pow(rush, 1.5f), 0.6f + 0.8f * rush);

    // Whoosh: something close at the roadside (a post, a wall's end, a
    // parked thing) that was not there at the last look. Each look sweeps
    // the sideways reach over the stretch driven since the last one, so a
    // thin post passed between looks is met too.
    sideSeconds_ += dt;
    if (--sideIn_ > 0) return;
    sideIn_ = kSideLookFrames;
    // Further than its speed explains: the car was put somewhere, not driven.
    const float most = 2 * (body_ ? body_->velocity().length() : 0) * sideSeconds_ + 1;
    sideSeconds_ = 0;
    rw::PhysicsWorld::SweptSegment sweeps[2];
    for (int side = 0; side < 2; ++side) {
        const rw::Vec3 dir = turn_ * rw::Vec3::right() * (side ? 1.0f : -1.0f);
        const rw::Vec3 from = at_ + dir * 1.2f + rw::Vec3{0, 0.3f, 0}, to = from + dir * kSideReach;
        if (!sideLooked_ || (from - sideFrom_[side]).length() > most) sideFrom_[side] = from, sideTo_[side] = to;
        sweeps[side] = {sideFrom_[side], sideTo_[side], from, to};
        sideFrom_[side] = from;
        sideTo_[side] = to;
    }
    bool near[2];
    rw::RayHit hits[2];
    car.engine().physics().sweepSegments(sweeps, 2, body_, near, hits);
    for (int side = 0; side < 2; ++side) {
        if (near[side] && !sideWas_[side] && car.speed() > kWhooshFrom)
            m.play(clips_.passWhoosh,
                   {.gain = 0.25f + 0.45f * rw::clamp01((car.speed() - kWhooshFrom) / 100), .pitch = 0.8f + 0.4f * rush,
                    .position = hits[side].point});
        sideWas_[side] = near[side];
    }
    sideLooked_ = true;
}

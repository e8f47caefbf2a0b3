/*
 * Drives the running vehicle along the racing line by pressing keys. frameStep makes the bot the
 * vehicle's pilot; pilotStep then queues what the bot sees, acts on the oldest sight in the queue,
 * locates it on the line, plans a target speed and a steering lock, and passes the keys through
 * mapDriveInput. The queue and the last fix hold only for the car and line they were taken from,
 * so a change of car drops both and a change of line drops the fix.
 */
#include "autopilot/keyboard_pilot.h"

#include <algorithm>
#include <cmath>

#include "autopilot/run_tracker.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "gameplay/play_game.h"
#include "vehicle/drive_actions.h"

namespace {

constexpr float kKmh = 3.6f;
constexpr float kDegrees = 57.29578f;
constexpr float kCrawl = 15;  // km/h: the slowest target a point can set

rw::Vec3 flat(rw::Vec3 v) { return {v.x, 0, v.z}; }

rw::Vec3 axle(const rw::VehicleController& car, rw::WheelSlot l, rw::WheelSlot r) {
    rw::WheelCollider* a = car.wheel(l);
    rw::WheelCollider* b = car.wheel(r);
    // Without both wheels the car's own position stands in; pilotStep keeps its wheelbase at 1 m
    // or more for such cases.
    if (!a || !b) return car.object().transform().position();
    return (a->object().transform().position() + b->object().transform().position()) * 0.5f;
}

bool anyWheelDown(const rw::VehicleController& car) {
    for (rw::WheelSlot s : {rw::WheelSlot::FrontLeft, rw::WheelSlot::FrontRight, rw::WheelSlot::RearLeft,
                            rw::WheelSlot::RearRight})
        if (rw::WheelCollider* w = car.wheel(s); w && w->isGrounded()) return true;
    return false;
}

// Uniform in [-1, 1].
float unit(rw::Random& r) { return float(r.range(-1000, 1001)) / 1000.0f; }

}  // namespace

void KeyboardPilot::declare(rw::ClassBuilder<KeyboardPilot>& c) { c.classRef<KeyboardPilot>("inst"); }

KeyboardPilot* KeyboardPilot::current(rw::Engine& engine) { return engine.scene().latest<KeyboardPilot>(); }

void KeyboardPilot::start(uint64_t seed) {
    on_ = true;
    seed_ = seed;
    random_.reseed(seed);
    // Any place on the line is past -1, so the first redraw draws at once from the fresh seed. The
    // state is cleared here as well as in frameStep, which returns early if the bot already has
    // the car.
    noiseUntil_ = -1;
    seen_.clear();
    fixed_ = false;
    frameStep();
}

void KeyboardPilot::stop() {
    on_ = false;
    // Input is zeroed only while the bot is still the pilot, so a pilot that has since taken the
    // car keeps its own.
    if (rw::SceneObject* o = car_.get())
        if (auto* vc = o->component<rw::VehicleController>(); vc && vc->pilot() == this) {
            vc->setPilot(nullptr);
            vc->setInput(0, 0, 0, false, false);
        }
    car_ = {};
}

void KeyboardPilot::frameStep() {
    if (!on_) return;
    rw::VehicleController* vc = engine().physics().firstRunningVehicle();
    if (!vc || vc->pilotedBy(*this)) return;
    vc->setPilot(this);
    car_ = vc->object().ref();
    fixed_ = false;
    seen_.clear();
}

RacingLine* KeyboardPilot::line() {
    if (RacingLine* l = line_.get(); l && l->running()) return l;
    line_ = {};
    for (rw::Component* c : engine().scene().instancesOf(RacingLine::kClassName))
        if (c->running()) {
            line_ = c->refAs<RacingLine>();
            // The old fix holds a segment index into another line's points, so the next locate
            // must search without it.
            fixed_ = false;
            return static_cast<RacingLine*>(c);
        }
    return nullptr;
}

bool KeyboardPilot::driving() const {
    if (PlayGame* game = engine().scene().latest<PlayGame>(); game && !game->missionStarted()) return false;
    RunTracker* run = RunTracker::current(engine());
    return !run || (!run->finished() && !run->failing());
}

// The lowest speed from which braking still meets each visible point's limit. A point 30 m ahead
// at 36 km/h (10 m/s) allows sqrt(100 + 2 * 5 * 30) = 20 m/s, or 72 km/h, now. The line must have
// points; with none in sight the last one's speed serves.
float KeyboardPilot::targetSpeed(const RacingLine& line, float along) const {
    const auto& pts = line.points();
    float best = std::max(pts.back().speed, kCrawl) / kKmh;
    bool any = false;
    for (size_t i = line.pointBefore(along) + 1; i < pts.size() && pts[i].along - along < kSightMetres; ++i) {
        const float d = std::max(0.0f, pts[i].along - along);
        float v = std::max(kCrawl, pts[i].speed);
        // What the bend there allows with the grip a person counts on.
        if (i + 1 < pts.size()) {
            rw::Vec3 a = flat(pts[i].position - pts[i - 1].position), b = flat(pts[i + 1].position - pts[i].position);
            const float la = a.length(), lb = b.length();
            if (la > 1e-3f && lb > 1e-3f) {
                const float turn = std::acos(std::clamp(rw::dot(a, b) / (la * lb), -1.0f, 1.0f));
                // Leg length over turn angle gives the bend's radius, and sqrt(radius * kSideGrip)
                // the speed it allows. Two 10 m legs turning 0.2 rad make a 50 m radius: about 18
                // m/s, or 65 km/h.
                if (turn > 1e-3f) v = std::min(v, std::sqrt(0.5f * (la + lb) / turn * kSideGrip) * kKmh);
            }
        }
        v /= kKmh;
        const float reachable = std::sqrt(v * v + 2 * kBraking * d);
        best = any ? std::min(best, reachable) : reachable;
        any = true;
    }
    return best * kKmh * speedFactor_;
}

void KeyboardPilot::redraw(float along) {
    // A car set back along the line keeps its old draw until it passes this mark again. The order
    // of the two draws below is part of what a seed reproduces.
    if (along < noiseUntil_) return;
    noiseUntil_ = along + kNoiseStretchMetres;
    lineOffset_ = kLineNoiseMetres * unit(random_);
    speedFactor_ = 1 + kSpeedNoise * unit(random_);
}

void KeyboardPilot::pilotStep(rw::VehicleController& car) {
    if (!on_) {
        car.setPilot(nullptr);
        car.setInput(0, 0, 0, false, false);
        return;
    }
    RacingLine* l = line();
    rw::RigidBody* rb = car.body();
    if (!l || l->points().size() < 2 || !rb || !driving()) {
        car.setInput(0, 0, 0, false, false);
        // Old sights are dropped, so driving resumes from what is seen then.
        seen_.clear();
        return;
    }
    // What the eye takes in now; what the hands act on is kReactionSeconds old.
    const rw::Transform& t = car.object().transform();
    rw::Vec3 fwd = flat(t.forward());
    seen_.push_back(Seen{axle(car, rw::WheelSlot::RearLeft, rw::WheelSlot::RearRight),
                         axle(car, rw::WheelSlot::FrontLeft, rw::WheelSlot::FrontRight),
                         fwd.length() > 1e-3f ? fwd.normalized() : rw::Vec3{0, 0, 1}, rb->velocity().length(),
                         anyWheelDown(car)});
    // With a step of 0.02 s the lag is 10 steps: 11 sights are kept and the front one is 0.2 s
    // old. Until the queue fills, the front is simply the oldest there is.
    const size_t lag = size_t(std::lround(kReactionSeconds / engine().clock().physicsStep()));
    while (seen_.size() > lag + 1) seen_.pop_front();
    const Seen& s = seen_.front();

    fix_ = l->locate(s.rear, fixed_ ? &fix_ : nullptr);
    fixed_ = true;
    redraw(fix_.along);

    DriveControls keys;
    const float kmh = s.speed * kKmh;
    const float target = targetSpeed(*l, fix_.along);
    // Between the two thresholds neither key is held, which keeps them from alternating: for a
    // target of 80 the bot accelerates below 78.5 and brakes above 85.
    keys.accelerate = kmh < target - 1.5f;
    keys.reverse = kmh > target + 5;
    const auto& pts = l->points();
    keys.nitro = pts[l->pointBefore(fix_.along)].nitro && kmh < target - 3;

    if (s.grounded) {
        const rw::Vec3 right = rw::cross(rw::Vec3::up(), s.forward);
        const float wheelbase = std::max(1.0f, flat(s.front - s.rear).length());
        // At 20 m/s this looks 8 + 0.6 * 20 = 20 m ahead.
        const float look = std::clamp(kLookMin + kLookPerSpeed * s.speed, kLookMin, kLookMax);
        const float at = fix_.along + look;
        rw::Vec3 dir = flat(l->positionAt(at + 1) - l->positionAt(at - 1));
        rw::Vec3 aim = l->positionAt(at);
        if (dir.length() > 1e-3f) aim = aim + rw::cross(rw::Vec3::up(), dir.normalized()) * lineOffset_;
        const rw::Vec3 to = flat(aim - s.rear);
        const float x = rw::dot(to, right), z = rw::dot(to, s.forward);
        // A point beside or behind the rear axle has no useful arc, so 90 degrees asks for full
        // lock towards its side.
        float angle = x < 0 ? -90.0f : 90.0f;
        // The arc through the rear axle and the aim has curvature 2x / (x² + z²). With x = 2, z =
        // 10 and a 2.5 m wheelbase the angle is about 5.5 degrees.
        if (z > 0.1f) angle = std::atan(2 * x / (x * x + z * z) * wheelbase) * kDegrees;
        const float maxSteer = rw::lerp(car.maxSteerAngle, car.highSpeedSteerAngle,
                                        rw::clamp01(kmh / std::max(1.0f, car.topSpeed)));
        const float want = maxSteer > 0 ? std::clamp(angle / maxSteer, -1.0f, 1.0f) : 0;
        // The hands hold a key while the wheel is short of the lock wanted
        // and let it go (the wheel comes back) once it is there.
        const float now = maxSteer > 0 ? car.steerAngle() / maxSteer : 0;
        // The second condition holds the key inside the deadband until the lock is reached:
        // wanting 0.3 with the wheel at 0.28 still presses right.
        keys.right = want > now + kSteerDeadband || (want > kSteerDeadband && now < want);
        keys.left = want < now - kSteerDeadband || (want < -kSteerDeadband && now > want);
        if (keys.left && keys.right) keys.left = keys.right = false;
    }
    // Taken from the car as it is now, not from the delayed sight; it is negative when rolling
    // backwards.
    const float forwardSpeed = rw::dot(rb->velocity(), t.forward());
    const DriveInput in = mapDriveInput(keys, forwardSpeed);
    car.setInput(in.throttle, in.steer, in.brake, in.nitro, in.handbrake);
}

#include "autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "autopilot/run_tracker.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "gameplay/play_game.h"
#include "progress/game_facts.h"


namespace {

constexpr float kKmh = 3.6f;
constexpr float kDegrees = 57.29578f;
constexpr float kCrawl = 15;          // km/h: the slowest target a point can set
constexpr float kWindowMargin = 5;    // km/h kept below the top of a jump's window
constexpr float kStuckSpeed = 1;      // m/s
constexpr float kStuckSeconds = 1.5f;
constexpr float kBackOffSeconds = 1.2f;

// Drops the height, so that a climb does not count as part of a turn or a distance on the ground.
rw::Vec3 flat(rw::Vec3 v) { return {v.x, 0, v.z}; }

bool anyWheelDown(const rw::VehicleController& car) {
    for (rw::WheelSlot s : {rw::WheelSlot::FrontLeft, rw::WheelSlot::FrontRight, rw::WheelSlot::RearLeft,
                            rw::WheelSlot::RearRight})
        if (rw::WheelCollider* w = car.wheel(s); w && w->isGrounded()) return true;
    return false;
}

// Midpoint of an axle's two wheels, or the car's origin without them.
rw::Vec3 axle(const rw::VehicleController& car, rw::WheelSlot l, rw::WheelSlot r) {
    rw::WheelCollider* a = car.wheel(l);
    rw::WheelCollider* b = car.wheel(r);
    if (!a || !b) return car.object().transform().position();
    return (a->object().transform().position() + b->object().transform().position()) * 0.5f;
}

}  // namespace

void Autopilot::declare(rw::ClassBuilder<Autopilot>& c) {
    c.field("on", &Autopilot::on_);
    c.classRef<Autopilot>("inst");
}

Autopilot* Autopilot::current(rw::Engine& engine) { return engine.scene().latest<Autopilot>(); }

void Autopilot::beforeFirstFrame() {
    if (engine().options().hasSwitch(kEngageAtStart)) setOn(true);
}

void Autopilot::setOn(bool on) {
    on_ = on;
    if (!on) {
        // Hand the car back to the player with its pedals let go.
        if (rw::SceneObject* o = car_.get())
            if (auto* vc = o->component<rw::VehicleController>(); vc && vc->pilot() == this) {
                // Only a car that still has this autopilot as its pilot is let go; one handed to
                // another pilot keeps its inputs.
                vc->setPilot(nullptr);
                vc->setInput(0, 0, 0, false, false);
            }
        car_ = {};
        return;
    }
    // Takes the car at once instead of waiting for the next frame.
    frameStep();
}

// Keeps the car being driven in hand: the active one can change (the
// garage confirms another model).
void Autopilot::frameStep() {
    if (!on_) return;
    rw::VehicleController* vc = engine().physics().firstRunningVehicle();
    if (!vc || vc->pilotedBy(*this)) return;
    vc->setPilot(this);
    car_ = vc->object().ref();
    fixed_ = false;
}

RacingLine* Autopilot::line() {
    RacingLine* l = line_.get();
    if (l && l->running()) return l;
    line_ = {};
    // A scene walk, at most once a frame while there is no line: only the
    // laid-out level's root is active, and that is known from its first frame.
    const uint64_t frame = engine().clock().frameCount();
    // Only a failed search is noted. The mark starts at UINT64_MAX, so frame 0 does not look
    // already searched.
    if (frame == lineSearchedAt_) return nullptr;
    for (rw::Component* c : engine().scene().instancesOf(RacingLine::kClassName))
        if (c->running()) {
            line_ = c->refAs<RacingLine>();
            fixed_ = false;
            // Slopes are stored by point index and bankAt compares only the count, so another line
            // with as many points would otherwise inherit them.
            banks_.clear();
            return static_cast<RacingLine*>(c);
        }
    lineSearchedAt_ = frame;
    return nullptr;
}

// Works with the autopilot off too, and moves the shared fix. A car 250 m along a 1000 m line
// gives 0.25; without a line, a car or a length the answer is 0.
float Autopilot::progress() {
    RacingLine* l = line();
    rw::VehicleController* vc = engine().physics().firstRunningVehicle();
    if (!l || !vc || l->length() <= 0) return 0;
    track(vc->object().transform().position());
    return std::clamp(fix_.along / l->length(), 0.0f, 1.0f);
}

void Autopilot::track(rw::Vec3 pos) {
    RacingLine* l = line_.get();
    if (!l) return;
    // The last fix is passed in only while it belongs to the present car and line.
    fix_ = l->locate(pos, fixed_ ? &fix_ : nullptr);
    fixed_ = true;
}

bool Autopilot::driving() const {
    if (PlayGame* game = engine().scene().latest<PlayGame>(); game && !game->missionStarted()) return false;
    RunTracker* run = RunTracker::current(engine());
    return !run || (!run->finished() && !run->failing());
}

float Autopilot::bankAt(const RacingLine& line, size_t i) {
    const auto& pts = line.points();
    if (banks_.size() != pts.size()) banks_.assign(pts.size(), std::numeric_limits<float>::quiet_NaN());
    if (!std::isnan(banks_[i])) return banks_[i];
    // Stored before the ray is cast, so a miss or a point without direction counts as level and is
    // not tried again.
    banks_[i] = 0;
    // The direction runs to the next point; the last point uses the stretch before it.
    const size_t j = i + 1 < pts.size() ? i + 1 : i;
    rw::Vec3 along = flat(pts[j].position - pts[j > 0 ? j - 1 : 0].position);
    // The ray starts 2 m above the point and is 4 m long, so it finds a road up to 2 m below it.
    rw::RayHit hit;
    if (along.length() > 1e-3f &&
        engine().physics().raycast(pts[i].position + rw::Vec3::up() * 2, -rw::Vec3::up(), 4, &hit)) {
        const rw::Vec3 right = rw::cross(rw::Vec3::up(), along.normalized());
        // A road that rises to the right tips its normal to the left.
        banks_[i] = -rw::dot(hit.normal, right);
    }
    return banks_[i];
}

Autopilot::Ability Autopilot::abilityOf(const rw::VehicleController& car, const RacingLine& line) {
    Ability a;
    if (line.planTopSpeed > 0 && car.topSpeed > 0) a.pace = car.topSpeed / line.planTopSpeed;
    const rw::WheelCollider* w = car.wheel(rw::WheelSlot::FrontLeft);
    if (w && line.planGrip > 0 && w->friction > 0) a.grip = w->friction / line.planGrip;
    return a;
}

float Autopilot::bendLimit(const RacingLine& line, size_t i, float grip) {
    const auto& pts = line.points();
    if (i == 0 || i + 1 >= pts.size()) return std::numeric_limits<float>::infinity();
    rw::Vec3 a = flat(pts[i].position - pts[i - 1].position), b = flat(pts[i + 1].position - pts[i].position);
    float la = a.length(), lb = b.length();
    if (la < 1e-3f || lb < 1e-3f) return std::numeric_limits<float>::infinity();
    float turn = std::acos(std::clamp(rw::dot(a, b) / (la * lb), -1.0f, 1.0f));
    if (turn < 1e-3f) return std::numeric_limits<float>::infinity();
    float radius = 0.5f * (la + lb) / turn;
    // Banked into the bend (the outside up) the road holds the car too:
    // v^2 = r g (mu + tan b) / (1 - mu tan b).
    const bool right = rw::cross(a, b).y > 0;
    const float s = std::clamp(bankAt(line, i) * (right ? -1.0f : 1.0f), -0.7f, 0.7f);
    const float tanBank = s / std::sqrt(1 - s * s);
    const float g = float(facts::kGravity), mu = kSideGrip * grip / g;
    const float den = 1 - mu * tanBank;
    if (den < 0.1f) return std::numeric_limits<float>::infinity();
    return std::sqrt(std::max(0.0f, radius * g * (mu + tanBank) / den)) * kKmh;
}

float Autopilot::targetSpeed(const RacingLine& line, Ability a) {
    const auto& pts = line.points();
    // The plan's speed at a point, for this car: faster (or slower) with its
    // top speed, but never past the road's own cap there.
    // A bend's speed grows with the root of the grip.
    const float bendScale = std::sqrt(a.grip);
    auto planned = [&](const RacingLine::Point& p) {
        float v = p.speed * a.pace;
        if (p.cap > 0) {
            // A faster car may take a jump faster, within its window.
            const float cap = p.top > p.cap ? std::clamp(p.cap * a.pace, p.cap, p.top - kWindowMargin) : p.cap;
            v = std::min(v, std::max(cap, p.speed));
        }
        if (p.bend > 0) v = std::min(v, std::max(p.bend * bendScale, p.speed));
        return v;
    };
    float best = std::max(planned(pts.back()), kCrawl) / kKmh;
    bool any = false;
    for (size_t i = fix_.segment + 1; i < pts.size() && pts[i].along - fix_.along < kPlanAhead; ++i) {
        float d = std::max(0.0f, pts[i].along - fix_.along);
        float v = std::max(kCrawl, std::min(planned(pts[i]), bendLimit(line, i, a.grip))) / kKmh;
        float reachable = std::sqrt(v * v + 2 * kBraking * d);
        best = any ? std::min(best, reachable) : reachable;
        any = true;
    }
    return best * kKmh;
}

float Autopilot::steerFor(rw::VehicleController& car, const RacingLine& line, float speedMs) const {
    const rw::Transform& t = car.object().transform();
    rw::Vec3 fwd = flat(t.forward());
    // A car pointing straight up or down has no heading to steer from.
    if (fwd.length() < 1e-3f) return 0;
    fwd = fwd.normalized();
    const rw::Vec3 right = rw::cross(rw::Vec3::up(), fwd);
    const rw::Vec3 rear = axle(car, rw::WheelSlot::RearLeft, rw::WheelSlot::RearRight);
    const rw::Vec3 front = axle(car, rw::WheelSlot::FrontLeft, rw::WheelSlot::FrontRight);
    const float wheelbase = std::max(1.0f, flat(front - rear).length());

    // At 20 m/s this looks 7 + 11 = 18 m ahead; the cap is reached at about 45 m/s.
    const float look = std::clamp(kLookAheadMin + kLookAheadPerSpeed * speedMs, kLookAheadMin, kLookAheadMax);
    const rw::Vec3 to = flat(line.positionAt(fix_.along + look) - rear);
    const float x = rw::dot(to, right), z = rw::dot(to, fwd);
    float angle;
    if (z <= 0.1f) {
        angle = x < 0 ? -90.0f : 90.0f;  // the aim is behind: turn round
    } else {
        // The arc leaves the rear axle along the car's heading and passes through the aim. With x
        // = 2, z = 10 and a 2.5 m wheelbase, the curvature is 4 / 104 and the wheels turn about
        // 5.5 degrees.
        const float curvature = 2 * x / (x * x + z * z);
        angle = std::atan(curvature * wheelbase) * kDegrees;
    }
    const float topSpeed = std::max(1.0f, car.topSpeed);
    // The largest wheel angle shifts with speed from one setting to the other, and the result is a
    // share of it, from -1 to 1.
    const float maxSteer =
        rw::lerp(car.maxSteerAngle, car.highSpeedSteerAngle, rw::clamp01(speedMs * kKmh / topSpeed));
    return maxSteer > 0 ? std::clamp(angle / maxSteer, -1.0f, 1.0f) : 0.0f;
}

void Autopilot::pilotStep(rw::VehicleController& car) {
    if (!on_) {
        // Switched off through its field: let go as setOn(false) does.
        car.setPilot(nullptr);
        car.setInput(0, 0, 0, false, false);
        return;
    }
    RacingLine* l = line();
    rw::RigidBody* rb = car.body();
    if (!l || l->points().size() < 2 || !rb || !driving()) {
        car.setInput(0, 0, 1, false, false);
        return;
    }
    const float dt = engine().clock().physicsStep();
    const float speedMs = rb->velocity().length();
    track(car.object().transform().position());

    const float target = targetSpeed(*l, abilityOf(car, *l));
    const float error = target - speedMs * kKmh;
    float throttle = 0, brake = 0;
    if (error > -2) throttle = std::clamp(0.25f + error / 6, 0.0f, 1.0f);
    else brake = std::clamp((-error - 2) / 10, 0.0f, 1.0f);

    if (!anyWheelDown(car)) {
        // In the air: fly the jump as taken.
        car.setInput(throttle, 0, 0, false, false);
        stuckFor_ = 0;
        return;
    }

    float steer = steerFor(car, *l, speedMs);
    if (backingFor_ > 0) {
        backingFor_ -= dt;
        car.setInput(-1, -steer, 0, false, false);
        return;
    }
    stuckFor_ = throttle > 0.5f && speedMs < kStuckSpeed ? stuckFor_ + dt : 0;
    if (stuckFor_ > kStuckSeconds) {
        stuckFor_ = 0;
        backingFor_ = kBackOffSeconds;
    }
    const bool nitro = l->points()[l->pointBefore(fix_.along)].nitro && error > 3;
    car.setInput(throttle, steer, brake, nitro, false);
}

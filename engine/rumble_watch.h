#pragma once
// Tells from a car's motion, frame by frame, when a gamepad should rumble:
// on landing after a jump, and on a crash (a sudden loss of speed the
// wheels did not brake for). Pure arithmetic, so it is tested without a
// pad; the window sends the result to the pads that can rumble.

#include "engine/math.h"

namespace rw {

struct Rumble {
    float strength = 0;  // 0 (none) .. 1
    int milliseconds = 0;
    explicit operator bool() const { return strength > 0; }
};

class RumbleWatch {
public:
    // In the air at least this long before touching down counts as a landing.
    static constexpr float kMinAirTime = 0.35f;
    // A change of velocity within one frame above this (m/s) is a crash.
    static constexpr float kCrashDeltaV = 6.0f;

    // The car's velocity and whether any wheel touches the ground, after a
    // frame of `dt` game seconds.
    Rumble observe(Vec3 velocity, bool grounded, float dt);
    // A different car, a new run, or no car at all.
    void reset() { *this = RumbleWatch{}; }

private:
    bool known_ = false;
    Vec3 lastVelocity_;
    float airTime_ = 0;
};

}  // namespace rw

/*
 * Compares each frame's velocity with the previous one and turns a touchdown or sudden change into
 * a rumble; the first call after a reset only records.
 */
#include "engine/rumble_watch.h"

#include <algorithm>

namespace rw {

Rumble RumbleWatch::observe(Vec3 velocity, bool grounded, float dt) {
    Rumble r;
    if (known_ && dt > 0) {
        Vec3 dv = velocity - lastVelocity_;
        float change = dv.length();
        if (grounded && airTime_ >= kMinAirTime) {
            // Harder the faster it came down.
            r.strength = std::clamp(-lastVelocity_.y / 12.0f, 0.3f, 1.0f);
            // A fall at 6 m/s gives strength 0.5.
            r.milliseconds = 180;
        } else if (change > kCrashDeltaV) {
            r.strength = std::clamp(change / 15.0f, 0.4f, 1.0f);
            r.milliseconds = 300;
        }
    }
    airTime_ = grounded ? 0 : airTime_ + std::max(dt, 0.0f);
    lastVelocity_ = velocity;
    known_ = true;
    return r;
}

}  // namespace rw

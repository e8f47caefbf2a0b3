#include "engine/frame_pacer.h"

#include <cmath>

namespace rw {

namespace {
// A drawn frame that comes a little early still runs its game frame (the
// debt goes slightly negative and is repaid by the next), so the timing
// noise of a display that draws at the game's own rate adds no judder.
constexpr double kEarly = 0.25;
}  // namespace

int FramePacer::take(double realSeconds) {
    if (realSeconds > 0) owed_ += realSeconds;
    int n = int(std::floor(owed_ / kGameFrame + kEarly));
    if (n <= 0) return 0;
    if (n > kMaxFramesAtOnce) {
        n = kMaxFramesAtOnce;
        owed_ = n * kGameFrame;
    }
    owed_ -= n * kGameFrame;
    return n;
}

}  // namespace rw

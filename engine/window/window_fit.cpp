/*
 * Shrinks an oversized window by one factor for both sides, so its shape survives up to the
 * rounding and the minimum size.
 */
#include "engine/window/window_fit.h"

#include <algorithm>
#include <cmath>

namespace rw {

WindowSize fitWindow(WindowSize wanted, WindowSize usable, int frame) {
    if (wanted.w <= 0 || wanted.h <= 0 || usable.w <= 0 || usable.h <= 0) return wanted;
    if (wanted.w <= usable.w && wanted.h <= usable.h) return wanted;
    WindowSize room{usable.w, std::max(1, usable.h - std::max(0, frame))};
    // 1280x720 in 800x600 with a frame of 40: min(0.625, 0.778) gives 800x450.
    double scale = std::min(double(room.w) / wanted.w, double(room.h) / wanted.h);
    auto even = [](double v, int least) { return std::max(least, int(std::floor(v / 2)) * 2); };
    return {even(wanted.w * scale, 320), even(wanted.h * scale, 180)};
}

}  // namespace rw

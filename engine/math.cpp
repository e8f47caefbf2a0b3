#include "engine/math.h"

#include <algorithm>
#include <numbers>

namespace rw {

namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// Maps an angle into [0, 360): -90 gives 270. A tiny negative plus 360 can round to 360 itself, so
// values within 1e-4 of the top become 0.
float wrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0;
    return r;
}
}  // namespace

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    return a + (b - a) * t;
}

float lerp(float a, float b, float t) {
    t = clamp01(t);
    return a + (b - a) * t;
}

Quat Quat::axisAngle(Vec3 axis, float degrees) {
    Vec3 a = axis.normalized();
    float h = degrees * kDeg * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

namespace {
// A turn about a unit axis; a zero turn is left out of a product, which
// it would not change.
Quat unitTurn(Vec3 a, float degrees) {
    float h = degrees * kDeg * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}
}  // namespace

Quat Quat::euler(Vec3 d) {
    // Most turns are about one axis (a wheel, a blade, a heading).
    Quat q;
    if (d.y != 0) q = unitTurn(Vec3::up(), d.y);
    if (d.x != 0) q = d.y != 0 ? q * unitTurn(Vec3::right(), d.x) : unitTurn(Vec3::right(), d.x);
    if (d.z != 0) q = d.y != 0 || d.x != 0 ? q * unitTurn(Vec3::forward(), d.z) : unitTurn(Vec3::forward(), d.z);
    return q;
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.length() < 0.5f) return {};
    Vec3 r = cross(up, f);
    // up and f are parallel, so their cross product gives no right axis.
    if (r.length() < 1e-6f) {
        // Looking straight along `up`: any right axis will do.
        r = cross(Vec3::forward(), f);
        // f lies along world forward too, which happens when the caller's up does.
        if (r.length() < 1e-6f) r = Vec3::right();
    }
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a component chosen to be well away from zero. A half turn
    // about y has trace -1 and m11 = 1, so the y branch gets s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Vec3 Quat::toEuler() const {
    // Inverse of euler(): R = Ry * Rx * Rz.
    Quat q = normalized();
    Vec3 f = q * Vec3::forward();
    Vec3 u = q * Vec3::up();
    Vec3 r = q * Vec3::right();
    // Positive pitch tips forward down, so f.y is -sin(pitch). Rounding can push it past 1, where
    // asin would return NaN.
    float sx = std::clamp(-f.y, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.9999f) {
        ey = std::atan2(f.x, f.z);
        ez = std::atan2(r.y, u.y);
    } else {
        // Gimbal lock: fold the roll into yaw.
        ey = std::atan2(-r.z, r.x);
        ez = 0;
    }
    return {wrapDegrees(ex / kDeg), wrapDegrees(ey / kDeg), wrapDegrees(ez / kDeg)};
}

}  // namespace rw

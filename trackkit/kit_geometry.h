#pragma once
// The kit's small vector helpers and the road chord, shared by its layout,
// checks and scene writing. Doubles throughout, as the level tool computes.

#include <cmath>
#include <numbers>

#include "trackkit/track_kit.h"

namespace trackkit::geo {

inline double rad(double d) { return d * std::numbers::pi / 180.0; }
inline double deg(double r) { return r * 180.0 / std::numbers::pi; }
inline Vec add(Vec a, Vec b, double k = 1.0) { return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k}; }
inline Vec fwd(double h) { return {std::sin(rad(h)), 0.0, std::cos(rad(h))}; }
inline Vec right(double h) { return {std::cos(rad(h)), 0.0, -std::sin(rad(h))}; }
inline double dist(Vec a, Vec b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }
inline double wrap(double a) {
    double m = std::fmod(a + 180.0, 360.0);
    if (m < 0) m += 360.0;
    return m - 180.0;
}

// The engine's rotation of v by euler degrees (z, then x, then y).
inline Vec rotate(Vec euler, Vec v) {
    const double ex = rad(euler.x), ey = rad(euler.y), ez = rad(euler.z);
    double x = v.x, y = v.y, z = v.z;
    double nx = x * std::cos(ez) - y * std::sin(ez), ny = x * std::sin(ez) + y * std::cos(ez);
    x = nx, y = ny;
    ny = y * std::cos(ex) - z * std::sin(ex);
    double nz = y * std::sin(ex) + z * std::cos(ex);
    y = ny, z = nz;
    nx = x * std::cos(ey) + z * std::sin(ey);
    nz = -x * std::sin(ey) + z * std::cos(ey);
    return {nx, y, nz};
}

inline double heading(const Chord& s) { return deg(std::atan2(s.b.x - s.a.x, s.b.z - s.a.z)); }
inline double pitch(const Chord& s) {
    return deg(std::atan2(s.b.y - s.a.y, std::hypot(s.b.x - s.a.x, s.b.z - s.a.z)));
}
inline Vec euler(const Chord& s) { return {-pitch(s), heading(s), s.bank}; }
inline double length(const Chord& s) { return dist(s.a, s.b); }
inline Vec point(const Chord& s, double u, double lateral = 0.0) {
    Vec p = add(s.a, {s.b.x - s.a.x, s.b.y - s.a.y, s.b.z - s.a.z}, u);
    if (lateral != 0.0) p = add(p, rotate(euler(s), {1, 0, 0}), lateral);
    return p;
}

// p in the axes of an object at `origin` turned `heading` about y.
inline Vec local(Vec origin, double h, Vec p) {
    Vec d{p.x - origin.x, p.y - origin.y, p.z - origin.z};
    Vec r = right(h), f = fwd(h);
    return {d.x * r.x + d.z * r.z, d.y, d.x * f.x + d.z * f.z};
}

}  // namespace trackkit::geo

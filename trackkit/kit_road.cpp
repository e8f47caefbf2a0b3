// The road: chords chained from the frame the road has reached. A curve is
// a fan of chords, a kicker a rising run of four, a landing eases back to
// level. Also the car's run-up figures and the ballistics of a jump.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/translations.h"
#include "progress/game_facts.h"
#include "trackkit/kit_geometry.h"
#include "trackkit/kit_state.h"

namespace trackkit {

using namespace geo;
using rw::marked;

namespace {

// Car 0 on a flat road, throttle held: speed (km/h) after a distance (m).
constexpr auto& kRunUp = facts::kRunUp;

}  // namespace

// Each bound belongs to the looser step: 4 still gives 8.0 and 9 still gives 6.0.
double takeOffTolerance(int number) { return number <= 4 ? 8.0 : number <= 9 ? 6.0 : 4.0; }

double landingWidth(double reach, double tolerance) {
    const double half = reach * std::sin(rad(tolerance)) + kCarHalfWidth + kLandingMargin;
    // Rounding to 0.1 m can take off at most 0.05 m, so adding 0.25 first keeps the landing at
    // least 0.2 m wider than the drift and margins need.
    return std::max(kRoadWidth, std::round((2 * half + 0.25) * 10) / 10);
}

// Interpolates linearly between table rows, which must ascend in distance. Past the last row the
// car is taken to be at top speed.
double runUpSpeed(double dist) {
    for (size_t i = 0; i + 1 < kRunUp.size(); ++i)
        if (dist <= kRunUp[i + 1][0])
            return kRunUp[i][1] + (kRunUp[i + 1][1] - kRunUp[i][1]) * (dist - kRunUp[i][0]) /
                                      (kRunUp[i + 1][0] - kRunUp[i][0]);
    return kTopSpeed;
}

// The inverse of runUpSpeed over the same rows. A speed above the last row gives INFINITY, since
// no run-up in the table reaches it, so a caller must be ready for that.
double runUpDistance(double speed) {
    for (size_t i = 0; i + 1 < kRunUp.size(); ++i)
        if (speed <= kRunUp[i + 1][1])
            return kRunUp[i][0] + (kRunUp[i + 1][0] - kRunUp[i][0]) * (speed - kRunUp[i][1]) /
                                      (kRunUp[i + 1][1] - kRunUp[i][1]);
    return INFINITY;
}

// ---- the road ----

Chord& Kit::chord(Vec b, double headingAfter, double gradeAfter, double width, double bank,
                  std::array<bool, 2> rails, const std::string& kind, bool addLine, const double* cap) {
    Chord s;
    s.a = pos, s.b = b, s.width = width, s.bank = bank, s.rails = rails, s.kind = kind, s.piece = piece;
    s.d0 = dist;
    dist += length(s);
    s.d1 = dist;
    chords.push_back(s);
    const int idx = int(chords.size()) - 1;
    if (addLine) {
        // Rounding up keeps waypoints at most kLineSpacing apart. k starts at 1 because the
        // chord's start is already the last waypoint of the chord before it.
        const int n = std::max(1, int(std::ceil(length(s) / kLineSpacing)));
        for (int k = 1; k <= n; ++k)
            line.push_back({point(s, double(k) / n), s.d0 + length(s) * k / n, cap != nullptr, cap ? *cap : 0.0,
                            false, idx, 0.0});
    }
    pos = b, heading = headingAfter, grade = gradeAfter;
    // The reference lasts only until the next chord is pushed, as the vector may move; callers set
    // ext, kerb or narrowTo on it at once.
    return chords.back();
}

void Kit::straight(double len, std::array<bool, 2> rails, double width, const std::string& kind, const double* cap) {
    Vec b = add(pos, fwd(heading), len);
    // len is measured level, so the height follows from the tangent: 100 m at a grade of 5 degrees
    // climbs about 8.7 m.
    b.y = pos.y + len * std::tan(rad(grade));
    chord(b, heading, grade, width, 0.0, rails, kind, true, cap);
}

void Kit::curve(double radius, double angle, double bank, double rise, std::array<bool, 2> rails, const double* cap,
                double bankStep) {
    if (radius < 20) throw KitError(marked("curve radius {} is below 20 m"), {figure("%g", radius)});
    if (std::abs(grade) > 1e-6) throw KitError(marked("a curve must start level"));
    if (std::abs(angle) < 1e-9) throw KitError(marked("a curve must turn"));
    const double arc = rad(std::abs(angle)) * radius;
    // No chord turns more than 22.5 degrees or covers more than 45 m of arc. 90 degrees at radius
    // 60 gives 4 chords by angle; at radius 200 the 314 m arc asks for 7.
    int n = std::max(2, int(std::ceil(std::max(std::abs(angle) / 22.5, arc / 45.0))));
    // The bank reaches its full angle over `edge` chords at each end.
    double edge = std::max(1.0, n * 0.3);
    // Enough chords to ease in, hold and ease out: a bank of 30 with a step of 5 gives edge 6 and
    // at least 13 chords, the middle one at full bank.
    if (bankStep > 0) {
        edge = std::max(1.0, std::abs(bank) / bankStep);
        n = std::max(n, int(std::ceil(2 * edge)) + 1);
    }
    const int side = angle > 0 ? 1 : -1;
    const Vec centre = add(pos, right(heading), side * radius);
    const double h0 = heading, y0 = pos.y;
    // Cornering speed from v squared = radius times sideways acceleration, with 80 % of the bank's
    // help counted, then turned into km/h. The caller's cap can only lower it.
    double c = std::sqrt(kLateral * radius + facts::kGravity * radius * std::tan(rad(std::abs(bank))) * 0.8) * 3.6;
    if (cap) c = std::min(*cap, c);
    const double dth = angle / n;
    // Straight chords that meet at an angle gape on the outside of the bend; half the width times
    // the tangent of half the turn closes that gap, with 5 cm to spare.
    const double ext = (kRoadWidth / 2 + kRailWidth) * std::tan(rad(std::abs(dth)) / 2) + 0.05;
    for (int i = 0; i < n; ++i) {
        const double h = h0 + dth * (i + 1);
        Vec p = add(centre, right(h), -side * radius);
        p.y = y0 + rise * (i + 1) / n;
        // Taken at the chord's middle. With n = 4 and edge = 1.2, a bank of 10 runs 4.2, 10, 10,
        // 4.2.
        const double b = bank * std::min({1.0, (i + 0.5) / edge, (n - i - 0.5) / edge});
        chord(p, h, 0.0, kRoadWidth, -side * b, rails, "curve", true, &c).ext = ext;
    }
    heading = h0 + angle;
}

void Kit::slope(double len, double rise, std::array<bool, 2> rails) {
    if (std::abs(grade) > 1e-6) throw KitError(marked("a slope must start level"));
    // The eased profile is steepest halfway, at 1.5 times the mean gradient: 20 m over 200 m peaks
    // at 15 % and passes, 40 m over 200 m peaks at 30 % and throws.
    if (std::abs(rise) * 1.5 / len > 0.25)
        throw KitError(marked("slope of {} m over {} m is steeper than 25 %"), {figure("%g", rise), figure("%g", len)});
    const int n = std::max(3, int(std::ceil(len / 75.0)));
    const double y0 = pos.y;
    const Vec start = pos;
    for (int i = 0; i < n; ++i) {
        const double u = double(i + 1) / n;
        Vec p = add(start, fwd(heading), len * u);
        // This cubic has zero gradient at both ends, which is why each chord can leave grade at 0.
        // A rise of 20 in three chords reaches 5.2, 14.8 and 20 m.
        p.y = y0 + rise * (3 * u * u - 2 * u * u * u);
        chord(p, heading, 0.0, kRoadWidth, 0.0, rails, "slope");
    }
}

// Steps are measured along the ramp, not level. An angle of 12 pitches the chords 3, 6, 9 and 12
// degrees, and grade stays at 12 afterwards, so a curve or slope cannot follow directly.
void Kit::kicker(double len, double angle) {
    constexpr int n = 4;
    for (int i = 0; i < n; ++i) {
        const double p = angle * (i + 1) / n;
        const double step = len / n;
        const Vec d = fwd(heading);
        const Vec b{pos.x + d.x * step * std::cos(rad(p)), pos.y + step * std::sin(rad(p)),
                    pos.z + d.z * step * std::cos(rad(p))};
        chord(b, heading, p, kRoadWidth, 0.0, {true, true}, "kicker").kerb = true;
    }
}

void Kit::easeDown(double angle, double len, double width) {
    constexpr int n = 4;
    for (int i = 0; i < n; ++i) {
        const double p = -angle * (1 - double(i + 1) / n);
        // Each chord falls at the mean of its end pitches: from 10 degrees they fall at 8.75,
        // 6.25, 3.75 and 1.25, while grade goes to -7.5, -5, -2.5 and 0.
        const double mid = -angle * (1 - (i + 0.5) / n);
        const double step = len / n;
        const Vec d = fwd(heading);
        const Vec b{pos.x + d.x * step, pos.y + step * std::tan(rad(mid)), pos.z + d.z * step};
        chord(b, heading, p, width, 0.0, {true, true}, "landing");
    }
    grade = 0.0;
}

void Kit::funnel(double width) {
    if (width <= kRoadWidth + 1e-6) return;
    chord(add(pos, fwd(heading), kFunnel), heading, 0.0, width, 0.0, {true, true}, "funnel").narrowTo = kRoadWidth;
}

// Where two chords meet, the earlier one wins. Chords of kind "air" are passed over, so a distance
// inside a gap gives null and makes at() throw.
const Chord* Kit::chordAt(double d) const {
    for (const Chord& s : chords)
        if (s.d0 - 1e-6 <= d && d <= s.d1 + 1e-6 && s.kind != "air") return &s;
    return nullptr;
}

std::pair<Vec, double> Kit::at(double d) const {
    const Chord* s = chordAt(d);
    if (!s) throw KitError(marked("no road at distance {}"), {figure("%.0f", d)});
    const double u = (d - s->d0) / std::max(1e-9, s->d1 - s->d0);
    return {point(*s, u), geo::heading(*s)};
}

// Touches only waypoints already laid, so call it after the road it covers. Overlapping caps keep
// the lowest.
void Kit::capBetween(double d0, double d1, double speed) {
    for (LinePoint& w : line)
        if (d0 - 1e-6 <= w.d && w.d <= d1 + 1e-6) {
            w.cap = w.hasCap ? std::min(w.cap, speed) : speed;
            w.hasCap = true;
        }
}

void Kit::nitroBetween(double d0, double d1) {
    for (LinePoint& w : line)
        if (d0 <= w.d && w.d <= d1) w.nitro = true;
}

// ---- ballistics ----

Kit::Flight Kit::flight(double speed, double pitchDeg, bool heavy,
                        const std::function<bool(double, double&)>& surface) const {
    constexpr double dt = 0.002;
    const double v = speed / 3.6;
    const double vx = v * std::cos(rad(pitchDeg));
    double vy = v * std::sin(rad(pitchDeg));
    double s = 0, y = 0, t = 0, peak = 0;
    // Speed is updated before position in each 2 ms step. The flight ends unlanded after 400 m, or
    // once it is more than 200 m below the lip.
    while (s < 400) {
        const double a = options.air.fall(t, heavy);
        vy -= a * dt;
        y += vy * dt;
        s += vx * dt;
        t += dt;
        peak = std::max(peak, y);
        double h = 0;
        if (surface(s, h) && y <= h) return {true, s, t, peak};
        if (y < -200) return {};
    }
    return {};
}

double Kit::descent(double speed, double pitchDeg, bool heavy, double t) const {
    const double v = speed / 3.6;
    const double vx = v * std::cos(rad(pitchDeg));
    double vy = v * std::sin(rad(pitchDeg));
    double tt = 0;
    while (tt < t) {
        const double a = options.air.fall(tt, heavy);
        vy -= a * 0.002;
        tt += 0.002;
    }
    // The landing takes 60 % of the angle the car falls at, held to 3 to 12 degrees: falling at 15
    // gives 9, at 25 gives 12, at 4 gives 3.
    return std::max(3.0, std::min(12.0, 0.6 * deg(std::atan2(-vy, vx))));
}

double Kit::landingTolerance(double lo, double hi, double pitchDeg, bool heavy,
                             const std::function<bool(double, double&)>& surface, double span, double landLength,
                             double width) const {
    double samples[5];
    for (int k = 0; k < 5; ++k) samples[k] = lo + (hi - lo) * k / 4;
    auto lands = [&](double theta) {
        const double c = std::cos(rad(theta)), sn = std::sin(rad(theta));
        for (double v : samples) {
            // The surface is described along the road, so a flight theta off the heading has
            // covered only s * cos(theta) of it.
            const Flight f = flight(v, pitchDeg, heavy, [&](double s, double& y) { return surface(s * c, y); });
            if (!f.landed) return false;
            const double along = f.s * c, side = f.s * sn;
            if (along < span + kCarHalfLength || along > span + landLength - kCarHalfLength) return false;
            if (side + kCarHalfWidth > width / 2) return false;
        }
        return true;
    };
    // A guess from the straight flights (the landing falls away, so a
    // crooked one comes down a little sooner), then the exact flights from
    // there down in steps of 0.1 degrees.
    double guess = 30.0;
    for (double v : samples) {
        const Flight f = flight(v, pitchDeg, heavy, surface);
        if (!f.landed) return 0.0;
        guess = std::min(guess, deg(std::asin(std::clamp((width / 2 - kCarHalfWidth) / f.s, 0.0, 1.0))));
    }
    // Starts on the tenth just above the guess, 6.34 giving 6.4, and rounds after each step so
    // that 0.1 does not build up error.
    double theta = std::floor(guess * 10 + 1) / 10;
    while (theta > 0 && !lands(theta)) theta = std::round((theta - 0.1) * 10) / 10;
    return std::max(0.0, theta);
}

}  // namespace trackkit

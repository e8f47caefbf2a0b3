// The checks a laid-out track must pass, each reported on the piece that
// breaks it: the racing line reaches every jump inside its speed window,
// every open edge has a fail zone below it and a reset point before it,
// reset points are no more than kMaxResetGap of road apart and each set
// piece has one before it with room to reach its speed, the road never
// runs into itself and every landing forgives a crooked take-off.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/translations.h"
#include "trackkit/kit_geometry.h"
#include "trackkit/kit_state.h"

namespace trackkit {

using namespace geo;
using rw::marked;

namespace {

// A negative seg means the point lies on no chord, so it is tested before it is used as an index.
bool airAt(const Kit& kit, const LinePoint& w) { return w.seg >= 0 && kit.chords[size_t(w.seg)].kind == "air"; }

// The point is turned into the box's own axes, so a box at any heading is tested as an upright
// rectangle. Only the top face counts for height: it must lie strictly below p and by less than
// `below`, so a box whose top is level with the road does not cover its edge.
bool inside(const FailBox& box, Vec p, double below = 250.0) {
    const Vec loc = local(box.centre, box.heading, p);
    const double top = box.centre.y + box.size.y / 2;
    return std::abs(loc.x) <= box.size.x / 2 && std::abs(loc.z) <= box.size.z / 2 && top < p.y && p.y - top < below;
}

}  // namespace

// Works in passes over the line: forwards for what the car can reach by accelerating, backwards
// for what it must slow to in time, then the travel time. The set pieces' windows come last
// because they read the finished speeds. Speeds are in km/h and are divided by 3.6 wherever
// distances in metres come in.
void speedProfile(Kit& kit) {
    std::vector<LinePoint>& line = kit.line;
    const double cruise = kit.track.cruise;
    std::vector<double> pickups = kit.pickups;
    std::sort(pickups.begin(), pickups.end());
    std::vector<double> v;
    for (size_t i = 0; i < line.size(); ++i) {
        const LinePoint& w = line[i];
        const double cap = w.hasCap ? std::min(cruise, w.cap) : cruise;
        if (i == 0) {
            v.push_back(0.0);
            continue;
        }
        const double prev = v.back();
        const double ds = w.d - line[i - 1].d;
        double reach;
        if (airAt(kit, w)) {
            // Nothing drives the car in the air, so it keeps the speed of the point before.
            reach = prev;
        } else if (line[i - 1].nitro) {
            // The car's own nitro: a push of its own and a higher top speed.
            reach = std::min(kNitroTopSpeed, std::sqrt(std::pow(prev / 3.6, 2) + 2 * kNitroAccel * ds) * 3.6);
            // The ordinary run-up is a floor, so nitro never gives less than plain acceleration.
            // The speed is held under kTopSpeed before it is turned into a distance.
            reach = std::max(reach, runUpSpeed(runUpDistance(std::min(prev, kTopSpeed - 1)) + ds));
        } else if (prev >= kTopSpeed) {
            // Speed gained above kTopSpeed by nitro or a pickup is kept until a cap or the braking
            // pass lowers it.
            reach = prev;
        } else {
            // The speed is turned into the run-up that would have produced it, the step is added,
            // and the sum is turned back into a speed.
            reach = runUpSpeed(runUpDistance(prev) + ds);
        }
        // The interval is open at its start and closed at its end, so a pickup exactly on a line
        // point is counted once, not on both steps.
        for (double pd : pickups)
            if (line[i - 1].d < pd && pd <= w.d) reach += kPickupBoost;
        v.push_back(std::min(cap, reach));
    }
    // Runs from the second-last point back to the first, so each limit carries as far up the road
    // as braking needs. No braking is possible in flight, so a slower point in the air limits the
    // take-off itself.
    for (size_t i = line.size() - 1; i-- > 0;) {
        const double ds = line[i + 1].d - line[i].d;
        if (airAt(kit, line[i + 1])) {
            v[i] = std::min(v[i], v[i + 1]);
            continue;
        }
        v[i] = std::min(v[i], std::sqrt(std::pow(v[i + 1] / 3.6, 2) + 2 * kBraking * ds) * 3.6);
    }
    for (size_t i = 0; i < line.size(); ++i) line[i].speed = v[i];
    double t = 0;
    // Each step takes its length over the mean of its end speeds: 10 m from 0 to 36 km/h averages
    // 5 m/s and takes 2 s. The 1.5 m/s floor avoids dividing by zero at standstill.
    for (size_t i = 0; i + 1 < line.size(); ++i)
        t += (line[i + 1].d - line[i].d) / std::max(1.5, (line[i].speed + line[i + 1].speed) / 2 / 3.6);
    kit.estimate = t;
    for (const SetPiece& sp : kit.setPieces) {
        if (!sp.hasWindow || line.empty()) continue;
        const LinePoint* best = &line[0];
        for (const LinePoint& w : line)
            if (std::abs(w.d - sp.lipD) < std::abs(best->d - sp.lipD)) best = &w;
        // Half a km/h of slack at both ends: a window of 80-100 accepts 79.5 to 100.5.
        if (!(sp.lo - 0.5 <= best->speed && best->speed <= sp.hi + 0.5))
            kit.find(sp.piece, Message{sp.label,
                                       marked("the racing line reaches it at {} km/h, outside its window {}-{}"),
                                       {figure("%.0f", best->speed), figure("%g", sp.lo), figure("%g", sp.hi)}});
    }
}

// Reports a piece once at most, however many of its chords or sides fail. With no reset points
// firstReset is infinite, so a covered open edge still fails.
void checkEdges(Kit& kit) {
    const double firstReset = kit.resets.empty() ? INFINITY : *std::min_element(kit.resets.begin(), kit.resets.end());
    std::vector<int> reported;
    for (const Chord& s : kit.chords) {
        if (s.kind == "air") continue;
        if (std::find(reported.begin(), reported.end(), s.piece) != reported.end()) continue;
        for (int sideIndex = 0; sideIndex < 2; ++sideIndex) {
            if (s.rails[size_t(sideIndex)]) continue;
            const int side = sideIndex == 0 ? -1 : 1;
            // At least three samples along the chord, ends included; a 47 m chord gets five, 11.75
            // m apart. Each lies half a metre outside the road's edge.
            const int n = std::max(2, int(length(s) / 10));
            bool bad = false;
            for (int k = 0; k <= n && !bad; ++k) {
                const Vec p = point(s, double(k) / n, side * (s.width / 2 + 0.5));
                bool covered = false;
                for (const FailBox& b : kit.failBoxes) covered = covered || inside(b, p);
                if (!covered) {
                    kit.find(s.piece, marked("open edge at {} m of road without a fail zone below it"),
                             {figure("%.0f", s.d0)});
                    bad = true;
                }
            }
            // A chord whose d0 is not above this threshold has no usable distance along the road,
            // so it is judged by that of the fork.
            const double d = s.d0 > kOffRoad / 10 ? s.d0 : kit.splitSpan.first;
            if (!bad && d < firstReset) {
                kit.find(s.piece, marked("open edge at {} m of road before the first reset point"),
                         {figure("%.0f", d)});
                bad = true;
            }
            if (bad) {
                reported.push_back(s.piece);
                break;
            }
        }
    }
}

void checkResets(Kit& kit) {
    std::vector<double> ds = kit.resets;
    std::sort(ds.begin(), ds.end());
    // The road's end is appended after sorting, as a last stop for the gap check. The loop over
    // set pieces below leaves it out, since it is not a reset point.
    ds.push_back(kit.finished ? kit.endD : kit.dist);
    for (size_t i = 0; i + 1 < ds.size(); ++i)
        if (ds[i + 1] - ds[i] > kMaxResetGap + 1e-6) {
            // On the piece where the gap runs out.
            const Chord* c = kit.chordAt(ds[i] + kMaxResetGap);
            kit.find(c ? c->piece : -1, marked("reset points {} m of road apart (at {} m and {} m), {} m at most"),
                     {figure("%.0f", ds[i + 1] - ds[i]), figure("%.0f", ds[i]), figure("%.0f", ds[i + 1]),
                      figure("%.0f", kMaxResetGap)});
        }
    for (const SetPiece& sp : kit.setPieces) {
        double last = -INFINITY;
        for (size_t i = 0; i + 1 < ds.size(); ++i)
            if (ds[i] < sp.d0) last = std::max(last, ds[i]);
        if (last == -INFINITY) {
            kit.find(sp.piece, marked("{} has no reset point before it"), {sp.label});
            continue;
        }
        // Ten metres beyond the run-up, never under 20, and 45 more for nitro: a run-up of 60 m
        // asks for 70, or 115 with nitro. Pieces needing 40 km/h or less are exempt.
        const double room = std::max(runUpDistance(std::max(sp.need, 0.0)) + 10, 20.0) + (sp.nitro ? 45 : 0);
        if (sp.need > 40 && sp.d0 - last < room)
            kit.find(sp.piece, Message{sp.label,
                                       marked("the reset point before it is {} m away, {} m of run-up wanted"),
                                       {figure("%.0f", sp.d0 - last), figure("%.0f", room)}});
    }
}

// Samples the chords as points and compares those close in plan, stopping at the first clash, so
// one finding at most is made.
void checkCrossings(Kit& kit) {
    struct Sample {
        Vec p;
        double d;  // NAN on a detour
        int piece;
        bool detour;
    };
    std::vector<Sample> pts;
    for (const Chord& s : kit.chords) {
        const int n = std::max(1, int(length(s) / 8));
        const bool detour = s.kind == "detour";
        for (int k = 0; k <= n; ++k)
            pts.push_back({point(s, double(k) / n), detour ? NAN : s.d0 + (s.d1 - s.d0) * k / n, s.piece, detour});
    }
    // A detour meets the trunk at the fork and the join, and runs beside it.
    const auto [fork, join] = kit.splitSpan;
    auto nearFork = [&](double d) {
        return !std::isnan(d) && (std::min(std::abs(d - fork), std::abs(d - join)) < 60 || (fork <= d && d <= join));
    };
    // With 20 m cells, two points less than 20 m apart in plan are in the same or adjoining cells,
    // so nine cells suffice while kRoadWidth + 4 stays within 20. Flooring keeps cells equal in
    // size across zero.
    std::map<std::pair<int, int>, std::vector<size_t>> cells;
    auto cellOf = [](Vec p) { return std::pair<int, int>{int(std::floor(p.x / 20)), int(std::floor(p.z / 20))}; };
    for (size_t i = 0; i < pts.size(); ++i) cells[cellOf(pts[i].p)].push_back(i);
    for (size_t i = 0; i < pts.size(); ++i) {
        const auto [cx, cz] = cellOf(pts[i].p);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                auto it = cells.find({cx + dx, cz + dz});
                if (it == cells.end()) continue;
                for (size_t j : it->second) {
                    if (j <= i) continue;
                    const Sample &a = pts[i], &b = pts[j];
                    // Points under 60 m apart along the road are neighbours, such as the shared
                    // end of two chords, and not a crossing.
                    if (!std::isnan(a.d) && !std::isnan(b.d) && std::abs(a.d - b.d) < 60) continue;
                    if ((a.detour || b.detour) &&
                        ((std::isnan(a.d) && std::isnan(b.d)) || nearFork(a.d) || nearFork(b.d)))
                        continue;
                    // Roads may cross in plan when their heights differ by 10 m or more, as on a
                    // bridge.
                    if (std::hypot(a.p.x - b.p.x, a.p.z - b.p.z) < kRoadWidth + 4 && std::abs(a.p.y - b.p.y) < 10) {
                        kit.find(b.piece, marked("the road runs into itself at {} m (and at {} m)"),
                                 {figure("%.0f", b.d), figure("%.0f", a.d)});
                        return;
                    }
                }
            }
    }
}

// A tolerance exactly equal to the wanted one passes.
void checkLandings(Kit& kit) {
    const double need = kit.options.takeOffTolerance;
    for (const JumpFigures& j : kit.jumps)
        if (j.tolerance < need)
            kit.find(j.piece,
                     Message{j.label,
                             marked("a take-off {} degrees off the road's heading misses the landing; {} wanted"),
                             {figure("%.1f", j.tolerance), figure("%.0f", need)}});
}

}  // namespace trackkit

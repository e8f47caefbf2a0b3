// The set pieces and everything the kit writes into the scene: the jumps'
// pits, the hazards, the triggers that act on the car, the reset points,
// the finish's run-out, the landmarks along empty road, then the road's
// boxes, the rails and the racing line as one level root in the scene file
// format.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/translations.h"
#include "trackkit/kit_geometry.h"
#include "trackkit/kit_state.h"

namespace trackkit {


// Turns each set piece into road chords plus JSON objects. The Kit methods share a cursor (pos,
// heading, grade, dist): they lay road from it, then place triggers and props at distances along
// that road, so a piece's road has to exist before at() can be asked about it. Their objects queue
// up in SceneObjects, which also numbers the names, while bookkeeping such as setPieces, jumps,
// lanes and spots grows beside it. landmarks fills the stretches that the set pieces leave bare
// and must run before emitScene, which boxes the chords and rails, appends the queue and shifts
// the racing line by the lanes.
struct SceneObjects {
    std::vector<nlohmann::json> list;
    std::vector<std::pair<std::string, int>> counters;

    // "Kind0", "Kind1", ... in the order they are asked for.
    std::string name(const std::string& kind) {
        for (auto& [k, n] : counters)
            if (k == kind) return kind + std::to_string(n++);
        // The first request takes 0, so the stored counter starts at 1: the second request gets
        // "Kind1" and leaves 2 behind.
        counters.emplace_back(kind, 1);
        return kind + "0";
    }
};

namespace obj {

using nlohmann::json;

// Two decimals keep the scene text short. Adding 0.0 turns a negative zero into a plain one, so
// -0.001 is written as 0.0 and not as -0.0.
inline double r2(double x) { return std::round(x * 100.0) / 100.0 + 0.0; }
inline json r3(Vec v) { return json::array({r2(v.x), r2(v.y), r2(v.z)}); }
inline json color(const std::array<double, 3>& c) { return json::array({r2(c[0]), r2(c[1]), r2(c[2])}); }

// The material key is left out altogether when no material is given.
inline json renderable(const std::string& shape, Vec size, const std::array<double, 3>& c,
                       const std::string& material = "") {
    json r = {{"class", "Renderable"}, {"shape", shape}, {"size", r3(size)}, {"color", color(c)}};
    if (!material.empty()) r["material"] = material;
    return r;
}

inline json collider(const std::string& shape, Vec size, bool trigger = false, const Vec* center = nullptr) {
    json c = {{"class", "Collider"}, {"shape", shape}, {"size", r3(size)}};
    if (trigger) c["trigger"] = true;
    if (center) c["center"] = r3(*center);
    return c;
}

// Name, position and components are present in each object; euler, tag and children appear when
// they hold something. A null for components becomes an empty array, so readers find a list there.
inline json thing(const std::string& name, Vec position, Vec euler = {}, json components = json::array(),
                  json children = nullptr, const std::string& tag = "") {
    json o = {{"name", name}, {"position", r3(position)}};
    // The test looks at the angles before rounding, so a tilt of 0.001 degrees still writes an
    // euler key, with zeros in it.
    if (std::abs(euler.x) > 1e-9 || std::abs(euler.y) > 1e-9 || std::abs(euler.z) > 1e-9) o["euler"] = r3(euler);
    if (!tag.empty()) o["tag"] = tag;
    o["components"] = components.is_null() ? json::array() : std::move(components);
    if (!children.is_null() && !children.empty()) o["children"] = std::move(children);
    return o;
}

}  // namespace obj

using namespace geo;
using obj::json;
using rw::marked;

namespace {

// Consecutive railed chords on one side that one straight rail can follow.
std::vector<std::vector<const Chord*>> railRuns(const std::vector<Chord>& chords, int side) {
    // The runs hold pointers into chords, so that vector must not grow or move while they are in
    // use.
    std::vector<std::vector<const Chord*>> runs;
    std::vector<const Chord*> run;
    // One box spans the whole run, so each inner joint has to lie near the straight line between
    // the run's two ends. A joint halfway between heights 0 and 2 should sit at 1; if it is off by
    // more than kRailSag, the rail would float over the road or sink into it.
    auto fits = [&](const std::vector<const Chord*>& r) {
        const Vec a = r.front()->a, b = r.back()->b;
        const double span = dist(a, b);
        for (size_t i = 0; i + 1 < r.size(); ++i) {
            const double u = dist(a, r[i]->b) / span;
            if (std::abs(r[i]->b.y - (a.y + (b.y - a.y) * u)) > kRailSag) return false;
        }
        return true;
    };
    for (const Chord& s : chords) {
        // Index 0 is the left rail and 1 the right. Funnels are left out because emitScene gives
        // them their own slanted rails, and air has no road to rail.
        const bool railed = s.kind != "air" && s.kind != "funnel" && s.rails[side < 0 ? 0 : 1];
        // A chord joins the run when both it and the last one are unbanked, equally wide, in line
        // and touching. A banked chord therefore gets a rail of its own.
        if (railed && !run.empty() && std::abs(s.bank) < 1e-6 && std::abs(run.back()->bank) < 1e-6 &&
            s.width == run.back()->width && std::abs(wrap(heading(s) - heading(*run.back()))) < 0.01 &&
            dist(s.a, run.back()->b) < 1e-6) {
            auto longer = run;
            longer.push_back(&s);
            // The longer run is tried on a copy, so when it fails the old run is still whole: it
            // is closed below and this chord starts the next one.
            if (fits(longer)) {
                run = std::move(longer);
                continue;
            }
        }
        if (!run.empty()) runs.push_back(run);
        run.clear();
        if (railed) run.push_back(&s);
    }
    if (!run.empty()) runs.push_back(run);
    return runs;
}

double laneOf(const Kit& kit, double d) {
    double lat = 0;
    for (const Lane& l : kit.lanes) {
        // The shift fades in over the lane's first 20 m and out over its last 20 m. With a lane
        // from 100 to 160 and a lateral of 2, d = 110 gives k = 0.5 and a shift of 1. Where lanes
        // overlap the later one in the list wins; they are not added up.
        const double k = std::min({1.0, std::max(0.0, (d - l.d0) / 20.0), std::max(0.0, (l.d1 - d) / 20.0)});
        if (k > 0) lat = l.lateral * k;
    }
    return lat;
}

}  // namespace

Kit::Kit(const Track& t, const LayoutOptions& o)
    : track(t), options(o), theme(t.theme), objects(std::make_unique<SceneObjects>()) {
    // The start point lies on no chord yet, so its chord index is -1 and emitScene leaves it
    // unshifted.
    line.push_back({pos, 0.0, false, 0.0, false, -1, 0.0});
}

// Defined here because destroying the unique_ptr needs the full SceneObjects type, which this file
// defines.
Kit::~Kit() = default;

// ---- what acts on the car ----

namespace {

// The return value is a copy of the queued object. Changing it does not change the scene; to add
// to the object, edit objs.list.back() as stuntStart does.
json trigger(SceneObjects& objs, const std::string& kind, Vec at, Vec size, double heading, const std::string& tag = "",
             json comps = json::array(), const Vec* centre = nullptr, double pitchDeg = 0, double roll = 0) {
    json all = json::array({obj::collider("box", size, true, centre)});
    for (auto& c : comps) all.push_back(c);
    objs.list.push_back(obj::thing(objs.name(kind), at, {pitchDeg, heading, roll}, all, nullptr, tag));
    return objs.list.back();
}

}  // namespace

void Kit::zone(const std::string& tag, const double* d, double height) {
    // Without a distance the zone stands at the cursor, the end of the road laid so far. Its box
    // starts 1 m below the road, so a height of 8 reaches from -1 to 7 and a car on the surface
    // passes through it.
    auto [p, h] = d ? at(*d) : std::pair<Vec, double>{pos, heading};
    trigger(*objects, tag, {p.x, p.y + height / 2 - 1, p.z}, {kRoadWidth + 2, height, 1}, h, tag);
}

void Kit::setDownforce(bool on, const double* d) {
    // A trigger is written just when the state changes, so pieces can ask for the state they need
    // without piling up zones. The flag follows the order of laying, and jump reads it for its
    // flight sums.
    if (on == downforce) return;
    zone(on ? "DownForce" : "UpForce", d);
    downforce = on;
}

void Kit::pickup(double d) {
    pickups.push_back(d);
    auto [p, h] = at(d);
    json comps = json::array({{{"class", "SpriteView"}, {"sprite", "nitro"}, {"color", {0.2, 0.8, 1.0}}, {"size", 2.5}},
                              {{"class", "BoostPickup"}, {"Max", 80}}});
    trigger(*objects, "Nitro", {p.x, p.y + 1.5, p.z}, {kRoadWidth - 2, 3, 1.5}, h, "", comps);
    spots.push_back({"Nitro", p, piece});
}

// The centre and size are those of the fail volume itself. The floor hangs below it with its top
// face on the volume's bottom, so a falling car passes through the trigger before it can come to
// rest.
void Kit::failBox(Vec centre, Vec size, double h, bool pit, bool walls) {
    json zone = {{"class", "FailZone"}};
    // The configured references are copied into the component field by field, so the keys of
    // failRefs must be the component's own field names.
    for (const auto& [field, path] : options.failRefs) zone[field] = path;
    json comps = json::array({obj::collider("box", size, true), zone});
    const auto& floorColor = pit ? theme.pitColor : theme.groundColor;
    const std::string material = theme.pit;
    json kids = json::array();
    kids.push_back({{"name", "Floor"}, {"position", obj::r3({0, -size.y / 2 - 0.5, 0})},
                    {"components", json::array({obj::collider("box", {size.x, 1, size.z}),
                                                obj::renderable("box", {size.x, 1, size.z}, floorColor, material)})}});
    if (walls) {
        // A pit is walled in, so a car that drives on down there stays in it.
        const double w[4][4] = {{0, size.z / 2 + 0.25, size.x, 0.5}, {0, -size.z / 2 - 0.25, size.x, 0.5},
                                {size.x / 2 + 0.25, 0, 0.5, size.z}, {-size.x / 2 - 0.25, 0, 0.5, size.z}};
        // Each row is x, z, size in x, size in z. The walls are 1 m taller than the volume and sit
        // 0.5 m lower, so they run from the floor's underside to the volume's top: for a height of
        // 6, from -4 to 3 around the centre.
        for (int k = 0; k < 4; ++k) {
            const Vec sz{w[k][2], size.y + 1, w[k][3]};
            kids.push_back({{"name", "Wall" + std::to_string(k)}, {"position", obj::r3({w[k][0], -0.5, w[k][1]})},
                            {"components", json::array({obj::collider("box", sz),
                                                        obj::renderable("box", sz, theme.pillar, "concrete")})}});
        }
    }
    objects->list.push_back(obj::thing(objects->name("FailZone"), centre, {0, h, 0}, comps, kids));
    failBoxes.push_back({centre, size, h});
    spots.push_back({"FailZone", centre, piece});
}

void Kit::stuntStart(double d, const std::vector<Vec>& views) {
    auto [p, h] = at(d);
    json comps = json::array({{{"class", "StuntViewpoints"},
                               {"points", {"/StuntPoints/PointOne", "/StuntPoints/PointTwo", "/StuntPoints/PointThree"}}}});
    const Vec origin{p.x, p.y + 3, p.z};
    trigger(*objects, "StuntStart", origin, {kRoadWidth + 2, 8, 1}, h, "start_stunt", comps);
    json kids = json::array();
    for (size_t k = 0; k < views.size(); ++k)
        kids.push_back({{"name", "View" + std::to_string(k + 1)}, {"position", obj::r3(local(origin, h, views[k]))}});
    // The children go onto the object queued just above, through the list's last entry, so nothing
    // may be queued between the two. The views arrive as world points and are stored relative to
    // the trigger's origin and heading.
    objects->list.back()["children"] = kids;
    spots.push_back({"StuntStart", p, piece});
}

// ---- set pieces ----

void Kit::brakeZone(double dFoot, double length) {
    // The zone is painted on road that is already laid, so it has to fit between the start of the
    // track and the foot of the jump, with 1 m to spare.
    if (length < kBrakeZoneMin || length > dFoot - 1)
        throw KitError(marked("a braking zone of {} m ({} to {} m of road before it)"),
                       {figure("%g", length), figure("%g", kBrakeZoneMin), figure("%.0f", std::floor(dFoot - 1))});
    // The bars keep 1 m clear of both ends of the zone: with the foot at 100 and a length of 20
    // they start at 81 and stay below 99. k also advances past a spot without road, so the colours
    // keep alternating by place.
    int k = 0;
    for (double d = dFoot - length + 1.0; d < dFoot - 1.0; d += kBrakeBarSpacing, ++k) {
        if (!chordAt(d)) continue;
        auto [p, h] = at(d);
        // Red and white whatever the theme; a low slab, so it still shows
        // above a road that climbs or falls under it.
        const std::array<double, 3> red{0.85, 0.12, 0.1}, white{0.92, 0.92, 0.92};
        objects->list.push_back(obj::thing(objects->name("BrakeBar"), {p.x, p.y + 0.02, p.z}, {0, h, 0},
                                           json::array({obj::renderable("box", {kRoadWidth - 1.0, 0.25, 1.6},
                                                                        k % 2 == 0 ? red : white)})));
        spots.push_back({"BrakeBar", {p.x, p.y + 0.02, p.z}, piece});
    }
}

// The landing is fitted to the flight, not given: the car is flown off the lip first, and the
// slope, length and width of the landing follow from where and how it comes down. The flight
// therefore needs the kicker laid and the downforce state settled before it.
void Kit::jump(double kickLength, double kickAngle, double span, double drop, double lo, double hi, double aim,
               double air, bool stunt, bool nitro, bool heavy, double brake, const std::string& label) {
    const double d0 = dist;
    if (brake > 0) brakeZone(d0, brake);
    // A pickup on the approach adds speed, so the speed recorded for arriving is lower by
    // kPickupBoost. The end distance stays 0 here and is filled in through setPieces.back() once
    // the landing exists, so no other set piece may be added in between.
    SetPiece sp{label, piece, d0, 0, lo - (nitro ? kPickupBoost : 0), 0, true, lo, hi, nitro};
    setPieces.push_back(sp);
    if (nitro) pickup(d0 - 45);
    // The downforce changes 15 m before the foot, so the car is already in the state that the
    // flight sums assume when it reaches the lip.
    const double dDown = d0 - 15;
    setDownforce(heavy, &dDown);
    const double h = heading;
    if (kickLength > 0) {
        chevrons(d0);
        kicker(kickLength, kickAngle);
    }
    const Vec lip = pos;
    const double lipPitch = grade;
    // Copied now because setDownforce(true) further down changes the member, while the tolerance
    // check still needs the state the car flew in.
    const bool down = downforce;
    // First pass: a level floor at the landing's height, starting at the far edge. It supplies the
    // flight time from which the landing's angle is worked out. Returning false for s < span tells
    // the flight that there is no ground over the gap.
    const Flight first = flight(aim, lipPitch, down, [&](double s, double& y) {
        y = -drop;
        return s >= span;
    });
    if (!first.landed)
        throw KitError(marked("at {} km/h the car never comes down to the landing"), {figure("%g", aim)});
    const double alpha = descent(aim, lipPitch, down, first.t);
    const double ta = std::tan(rad(alpha));
    // Second pass: the same edge, but the ground now falls away at the car's angle of descent.
    // With a drop of 2, a span of 20 and ta = 0.2, the surface at s = 30 lies at -2 - 0.2 * 10 =
    // -4.
    auto surface = [&](double s, double& y) {
        y = -drop - ta * (s - span);
        return s >= span;
    };
    Flight res[3];
    // Each speed settles something else: the lowest must clear the gap, the aimed one must give
    // the air time, and the highest sets how long and wide the landing gets.
    const double speeds[3] = {lo, aim, hi};
    for (int k = 0; k < 3; ++k) {
        res[k] = flight(speeds[k], lipPitch, down, surface);
        if (!res[k].landed) throw KitError(marked("at {} km/h the car never lands"), {figure("%g", speeds[k])});
    }
    // The flight tracks one point of the car, so it has to come down half a car length past the
    // edge for the tail to clear it too.
    if (res[0].s < span + kCarHalfLength)
        throw KitError(marked("at {} km/h the car lands at {} m, short of the landing at {} m"),
                       {figure("%g", lo), figure("%.1f", res[0].s), figure("%.1f", span)});
    if (res[1].t < air)
        throw KitError(marked("{} s in the air at {} km/h, {} s wanted"),
                       {figure("%.2f", res[1].t), figure("%g", aim), figure("%.2f", air)});
    // The slope runs 12 m beyond the fastest car's touchdown. If that car comes down at 50 m over
    // a span of 30 m, the landing is 32 m long.
    const double landing = res[2].s - span + 12.0;
    const double width = landingWidth(res[2].s, options.takeOffTolerance);
    if (span > 0.5) {
        // The "air" chord carries the cursor and the distance across the gap, so the road stays
        // one unbroken chain. emitScene gives it no box.
        Vec gapEnd = add(lip, fwd(h), span);
        gapEnd.y = lip.y - drop;
        chord(gapEnd, h, -alpha, kRoadWidth, 0.0, {false, false}, "air");
        const Vec mid = add(lip, fwd(h), span / 2);
        // The pit's top lies 3.5 m below the lower of the two edges; a negative drop, with the
        // landing above the lip, counts as 0. With the lip at 10 and a drop of 2, the top is 4.5
        // and the 6 m volume reaches down to -1.5.
        const double top = lip.y - std::max(drop, 0.0) - 3.5;
        failBox({mid.x, top - 3, mid.z}, {std::max(kRoadWidth, width) + 12, 6, span + 2}, h, true, true);
        if (stunt) {
            // A fall into the pit ends the slow motion before it fails.
            trigger(*objects, "StuntEnd", {mid.x, top + 0.5, mid.z}, {kRoadWidth + 12, 1, span + 2}, h, "End_stunt");
        }
    } else {
        // A step down: the lower road starts under the edge.
        pos = {lip.x, lip.y - drop, lip.z};
        // The wall is 1 m thick and centred half a metre behind the edge, so its face is flush
        // with it. It reaches from the lip to 1 m below the lower road. It has no collider.
        const Vec wall = add(lip, fwd(h), -0.5);
        objects->list.push_back(obj::thing(objects->name("Step"), {wall.x, lip.y - drop / 2 - 0.5, wall.z}, {0, h, 0},
                                           json::array({obj::renderable("box", {kRoadWidth, drop + 1, 1}, theme.pillar,
                                                                        "concrete")})));
        // No chord was laid across a gap in this branch, so the slope that the landing starts with
        // is set by hand.
        grade = -alpha;
    }
    const double dLand = dist;
    Vec endP = add(pos, fwd(h), landing);
    endP.y = pos.y - ta * landing;
    chord(endP, h, -alpha, width, 0.0, {true, true}, "landing").kerb = true;
    landingLamps(dLand + 0.5, width);
    // The 24 m that level the road out count as landing as well: landingTolerance below is given
    // landing + 24.0, so both figures must change together.
    easeDown(alpha, 24.0, width);
    setPieces.back().d1 = dist;
    const double held = landingTolerance(lo, hi, lipPitch, down, surface, span, landing + 24.0, width);
    // Put at the cursor, after the landing, so that the flight itself keeps the state it was
    // computed with. It writes nothing if the jump was flown with downforce on.
    setDownforce(true);
    capBetween(d0 - 40, dLand, aim);
    // Without a kicker the lip is the foot itself, hence the lower limit of 0.
    setPieces.back().lipD = d0 + std::max(kickLength, 0.0);
    jumps.push_back(
        {label, piece, lo, hi, aim, res[1].t, res[1].s, res[1].peak, res[0].s, res[2].s, span, width, held});
    if (stunt) {
        // The views follow the aimed flight: beside and just behind the lip, off to the left above
        // the highest point, and to the right 4 m past the touchdown.
        const double sAim = res[1].s;
        const std::vector<Vec> views = {
            add(add(add(lip, fwd(h), -5), right(h), 10), {0, 1, 0}, 2.5),
            add(add(add(lip, fwd(h), sAim * 0.5), right(h), -15), {0, 1, 0}, res[1].peak + 5),
            add(add(add(lip, fwd(h), sAim + 4), right(h), 8), {0, 1, 0}, -drop - ta * (sAim - span) + 2.5)};
        // The start trigger is placed this late because its views depend on the flight. It still
        // lands 6 m before the foot, since at() finds the place by distance on road already laid.
        stuntStart(d0 - 6, views);
        zone("End_stunt", nullptr, kStuntEndHeight);
    }
    // Past the landing (and the stunt zone's end): back to the road's width.
    funnel(width);
}

// Unlike jump, there is ground under the whole flight, so coming down early is no failure. What
// counts is that the aimed speed reaches the far slope.
void Kit::table(double kickLength, double kickAngle, double top, double lo, double hi, double aim, double air,
                bool stunt, const std::string& label) {
    const double d0 = dist;
    setPieces.push_back({label, piece, d0, 0, lo, 0, true, lo, hi, false});
    const double dDown = d0 - 15;
    setDownforce(false, &dDown);
    const double h = heading;
    const double base = pos.y;
    chevrons(d0);
    kicker(kickLength, kickAngle);
    const Vec lip = pos;
    const double lipPitch = grade;
    const double height = lip.y - base;
    // First pass over an endless level top at lip height, to find the angle of descent. If the car
    // does not come down on it, the slope falls back to 10 degrees.
    const Flight first = flight(aim, lipPitch, false, [](double s, double& y) {
        y = 0.0;
        return s >= 0;
    });
    double alpha = first.landed ? descent(aim, lipPitch, false, first.t) : 10.0;
    // The slope is made steep enough to be at most 60 m long. A height of 3 needs at least atan(3
    // / 60), about 2.9 degrees.
    alpha = std::max(alpha, deg(std::atan2(height, 60)));
    const double ta = std::tan(rad(alpha));
    const double downLen = height / ta;
    // Heights are relative to the lip: level top, far slope, then the lower road. With top = 20,
    // ta = 0.25 and a height of 3, the surface is at -2 for s = 28 and stays at -3 from s = 32 on.
    auto surface = [&](double s, double& y) {
        y = s < top ? 0.0 : std::max(-height, -ta * (s - top));
        return true;
    };
    Flight res[3];
    const double speeds[3] = {lo, aim, hi};
    for (int k = 0; k < 3; ++k) res[k] = flight(speeds[k], lipPitch, false, surface);
    // Checked for the aimed speed alone, with 4 m of grace past the foot of the slope. The other
    // two speeds may come down on the top or on the road beyond.
    if (!(top <= res[1].s && res[1].s <= top + downLen + 4))
        throw KitError(
            marked("at {} km/h the car lands at {} m, off the far slope ({} m to {} m)"),
            {figure("%g", aim), figure("%.1f", res[1].s), figure("%.1f", top), figure("%.1f", top + downLen)});
    if (res[1].t < air)
        throw KitError(marked("{} s in the air at {} km/h, {} s wanted"),
                       {figure("%.2f", res[1].t), figure("%g", aim), figure("%.2f", air)});
    // The top, far slope and run-out as wide as a crooked take-off needs.
    double reach = 0;
    // The flights were not all checked for landing, so one that did not land is kept out of the
    // width sum.
    for (const Flight& f : res)
        if (f.landed) reach = std::max(reach, f.s);
    const double width = landingWidth(reach, options.takeOffTolerance);
    // The kicker leaves its climb in grade, and the top has to start level.
    grade = 0.0;
    straight(top, {true, true}, width, "table");
    const Vec mid = add(lip, fwd(h), top / 2);
    // Filler for the eye, without a collider. It stays 1.5 m below the top's surface, or less for
    // a very low table, where its height is held at 0.5.
    objects->list.push_back(obj::thing(objects->name("TableBlock"), {mid.x, base + (height - 1) / 2 - 0.5, mid.z},
                                       {0, h, 0},
                                       json::array({obj::renderable("box", {width, std::max(0.5, height - 1), top},
                                                                    theme.pillar, "concrete")})));
    // The first 80 % of the drop is straight slope; the rest is kept for levelling out, so that
    // the road does not meet the ground at a sharp angle.
    Vec endP = add(pos, fwd(h), downLen * 0.8);
    endP.y = pos.y - ta * downLen * 0.8;
    chord(endP, h, -alpha, width, 0.0, {true, true}, "landing").kerb = true;
    const double left = pos.y - base;
    // While the slope eases from ta to nothing it averages half of ta, so the remaining height
    // takes twice the distance. With a height of 3 and ta = 0.25, 0.6 m is left and needs 4.8 m.
    const double ease = 2 * left / ta;
    easeDown(alpha, ease, width);
    // Takes out what the easing leaves of the height difference. The cursor and the last chord's
    // end move together, or the next chord would not join on.
    pos = {pos.x, base, pos.z};
    chords.back().b = pos;
    setPieces.back().d1 = dist;
    // A slow car rolls onto the top, a fast one flies to the road beyond:
    // both are road, so the landing runs from the lip to the funnel's end.
    const double held = landingTolerance(lo, hi, lipPitch, false, surface, -kCarHalfLength,
                                         top + downLen * 0.8 + ease + kFunnel + 2 * kCarHalfLength, width);
    setDownforce(true);
    capBetween(d0 - 40, d0 + kickLength, aim);
    setPieces.back().lipD = d0 + kickLength;
    jumps.push_back(
        {label, piece, lo, hi, aim, res[1].t, res[1].s, res[1].peak, res[0].s, res[2].s, top, width, held});
    if (stunt) {
        const double sAim = res[1].s;
        const std::vector<Vec> views = {add(add(add(lip, fwd(h), -5), right(h), 10), {0, 1, 0}, 2.5),
                                        add(add(add(lip, fwd(h), sAim * 0.5), right(h), -15), {0, 1, 0}, res[1].peak + 5),
                                        add(add(add(lip, fwd(h), sAim + 4), right(h), 8), {0, 1, 0}, -height + 2.5)};
        stuntStart(d0 - 6, views);
        zone("End_stunt", nullptr, kStuntEndHeight);
    }
    funnel(width);
}

void Kit::bridge(double len, double width, double speed, const std::string& label) {
    const double d0 = dist;
    setPieces.push_back({label, piece, d0, 0, 40, 0, false, 0, 0, false});
    const double h = heading;
    const Vec start = pos;
    straight(len, {false, false}, width, "bridge", &speed);
    const Vec mid = add(start, fwd(h), len / 2);
    // The fail volume lies 9 to 15 m below the deck and reaches 15 m past the road's width on each
    // side, to catch a car that goes over the unrailed edge. It takes the ground's colour and has
    // no walls.
    failBox({mid.x, start.y - 12, mid.z}, {kRoadWidth + 30, 6, len + 4}, h, false, false);
    setPieces.back().d1 = dist;
}

void Kit::hazards(const std::string& kind, double len, const std::vector<std::array<double, 2>>& at, double lane,
                  double width, double period, const double* speed, const std::string& label) {
    const double d0 = dist;
    setPieces.push_back({label, piece, d0, 0, 30, 0, false, 0, 0, false});
    const Vec start = pos;
    const double h = heading;
    straight(len, {true, true}, kRoadWidth, "road", speed);
    const auto frame = theme.rail;
    for (size_t k = 0; k < at.size(); ++k) {
        // Each entry holds the distance from the start and the offset to the right. The parameter
        // at hides the method of that name, so places are measured along the heading, which works
        // because this road is straight.
        const double d = at[k][0], lat = at[k][1];
        const Vec p = add(add(start, fwd(h), d), right(h), lat);
        if (kind == "spikes") {
            // Spikes use width but not period: their clip runs at a fixed 1.2. The heading keeps
            // three decimals here, where r3 would leave two.
            json rig = {{"name", objects->name("SpikeRig")}, {"position", obj::r3(p)}, {"euler", {0, std::round(h * 1000) / 1000, 0}},
                        {"components", json::array({{{"class", "ClipAnimation"}, {"clip", "spikes_up_down"},
                                                     {"offset", {0, 0.25, 0}}, {"period", 1.2}}})},
                        {"children", json::array({{{"name", "Spikes"}, {"tag", "Sspikes"}, {"position", {0, 0.3, 0}},
                                                   {"components", json::array({obj::collider("box", {width, 1, 2}, true),
                                                                               obj::renderable("box", {width, 0.5, 2},
                                                                                               {0.8, 0.15, 0.1}, "metal")})}}})}};
            objects->list.push_back(rig);
        } else if (kind == "sliders") {
            // The offset points towards the middle of the road: +2.2 for a slider left of it, -2.2
            // otherwise. The phase grows by 0.25 from one slider to the next, so that they do not
            // move in step.
            json comps = json::array({{{"class", "RigidBody"}, {"mass", 2000}, {"kinematic", true}},
                                      obj::collider("box", {3, 2, 3}),
                                      obj::renderable("box", {3, 2, 3}, theme.hazard, "metal"),
                                      {{"class", "ClipAnimation"}, {"clip", "slide"},
                                       {"offset", {lat < 0 ? 2.2 : -2.2, 0, 0}}, {"period", period}, {"phase", 0.25 * k}}});
            objects->list.push_back(obj::thing(objects->name("Slider"), {p.x, p.y + 1.0, p.z}, {0, h, 0}, comps));
        } else {
            // Any kind other than the two above builds a hammer. The gantry stands centred on the
            // road even when the hammer hangs off to one side.
            const Vec c = add(start, fwd(h), d);
            json posts = json::array(
                {{{"name", "PostL"}, {"position", {-kRoadWidth / 2 - 0.8, 5, 0}},
                  {"components", json::array({obj::renderable("box", {0.6, 10, 0.6}, frame, "metal")})}},
                 {{"name", "PostR"}, {"position", {kRoadWidth / 2 + 0.8, 5, 0}},
                  {"components", json::array({obj::renderable("box", {0.6, 10, 0.6}, frame, "metal")})}},
                 {{"name", "Beam"}, {"position", {0, 9.6, 0}},
                  {"components", json::array({obj::renderable("box", {kRoadWidth + 2.2, 0.6, 0.6}, frame, "metal")})}}});
            objects->list.push_back(obj::thing(objects->name("Gantry"), c, {0, h, 0}, json::array(), posts));
            // The pivot is 9 m above the road and the parts hang below it. The head's centre is at
            // -7.5 and it is 2 m tall, so at rest its underside clears the road by 0.5 m. It sits
            // in the swinging object, so it moves with the arm.
            json parts = json::array(
                {{{"name", "Arm"}, {"position", {0, -3.5, 0}},
                  {"components", json::array({obj::renderable("box", {0.4, 7, 0.4}, frame, "metal")})}},
                 {{"name", "Head"}, {"position", {0, -7.5, 0}},
                  {"components", json::array({{{"class", "RigidBody"}, {"mass", 3000}, {"kinematic", true}},
                                              obj::collider("box", {2.5, 2, 2.5}),
                                              obj::renderable("box", {2.5, 2, 2.5}, theme.hammer, "metal")})}}});
            json swing = json::array({{{"class", "ClipAnimation"}, {"clip", "swing"}, {"turn", {0, 0, 50}},
                                       {"period", period}, {"phase", 0.3 * k}}});
            objects->list.push_back(obj::thing(objects->name("Hammer"), {p.x, p.y + 9.0, p.z}, {0, h, 0}, swing, parts));
        }
        spots.push_back({kind, p, piece});
    }
    // The margins leave room for the 20 m fades of laneOf: the line is fully shifted from 5 m
    // before the piece until 10 m before its end.
    lanes.push_back({d0 - 25, d0 + len + 10, lane});
    setPieces.back().d1 = dist;
}

void Kit::boost(double len, double share) {
    // Worked out before straight() moves dist on; the pickup itself has to wait until the road
    // under it exists.
    const double d = dist + len * share;
    straight(len);
    pickup(d);
}

void Kit::nitroRun(double len, double speed) {
    const double d0 = dist;
    straight(len, {true, true}, kRoadWidth, "road", &speed);
    // The nitro stops 30 m short of the end of the run.
    nitroBetween(d0, dist - 30);
}

void Kit::resetPoint(double d) {
    const Chord* seg = chordAt(d);
    if (!seg) throw KitError(marked("no road for a reset point"));
    auto [p, h] = at(d);
    const Vec up = rotate(euler(*seg), {0, 1, 0});
    // The object takes the pose of a car standing on the road: raised by kCarHeight along the
    // surface's own normal and tilted with its slope and bank.
    const Vec pose = add(p, up, kCarHeight);
    const Vec centre{0, 1.25, 0};
    json comps = json::array({{{"class", "Resetcarrone"}}});
    // The object's origin is at car height, so the stripe goes back down by that much and stays 2
    // cm above the road. Three decimals keep that small gap.
    json kids = json::array({{{"name", "Stripe"}, {"position", {0, std::round((-kCarHeight + 0.02) * 1000) / 1000, 0}},
                              {"components", json::array({obj::renderable("box", {kRoadWidth, 0.02, 0.5}, {1, 1, 1})})}}});
    json all = json::array({obj::collider("box", {kRoadWidth + 2, 4, 1}, true, &centre)});
    for (auto& c : comps) all.push_back(c);
    objects->list.push_back(obj::thing(objects->name("ResetPoint"), pose, {-geo::pitch(*seg), h, seg->bank}, all, kids));
    resets.push_back(d);
    spots.push_back({"ResetPoint", pose, piece});
}

void Kit::finishHere() {
    if (std::abs(grade) > 1e-6) throw KitError(marked("the finish must be on level road"));
    // The end is recorded before the run-out is laid, so the run-out does not count as course:
    // emptyStretches stops at endD, and no landmark is placed behind the finish.
    endD = dist;
    end = pos;
    endHeading = heading;
    finished = true;
    const double cap = 60;
    straight(kRunOut, {true, true}, kRoadWidth, "road", &cap);
    // The racing line goes on for 25 m past the finish and is cut there, whatever the length of
    // the run-out.
    line.erase(std::remove_if(line.begin(), line.end(), [&](const LinePoint& w) { return w.d > endD + 25; }),
               line.end());
    // The wall is 2 m thick and its centre lies 1 m past the end of the road, so its near face
    // closes the road exactly there.
    const Vec w = add(pos, fwd(heading), 1);
    objects->list.push_back(obj::thing(objects->name("Wall"), {w.x, w.y + 2, w.z}, {0, heading, 0},
                                       json::array({obj::collider("box", {kRoadWidth + 1, 4, 2}),
                                                    obj::renderable("box", {kRoadWidth + 1, 4, 2}, {0.85, 0.2, 0.2},
                                                                    "concrete")})));
}

namespace {

// The shortest turn-straight-turn path from (p, heading h) to (q, H) in
// plan: first turn (degrees, positive right), straight length, second turn.
bool dubins(Vec p, double h, Vec q, double H, double R, double out[3]) {
    const double pi = std::numbers::pi;
    // Headings count clockwise from +z, while the circle geometry needs angles counted
    // anticlockwise from +x. A heading of 0 becomes 90 degrees, which is again +z.
    const double th0 = rad(90 - h), th1 = rad(90 - H);
    // The turning circle's centre lies R away, square to the direction of travel. From the origin
    // along +z, a left turn is centred at x = -R.
    auto centre = [&](double x, double y, double th, bool left) {
        return left ? std::pair{x - R * std::sin(th), y + R * std::cos(th)}
                    : std::pair{x + R * std::sin(th), y - R * std::cos(th)};
    };
    // The anticlockwise sweep from a to b, from 0 up to a full turn. A sweep within 1e-9 of a full
    // turn counts as none; otherwise rounding could turn "already in line" into a complete loop.
    auto ccw = [&](double a, double b) {
        double t = std::fmod(b - a, 2 * pi);
        if (t < 0) t += 2 * pi;
        return t > 2 * pi - 1e-9 ? 0.0 : t;
    };
    bool found = false;
    double best = 0;
    // Tries the four pairs of turn directions and keeps the shortest path. Two equal turns are not
    // skipped, so at least those yield a candidate.
    for (const auto& [first, second] : {std::pair{'L', 'L'}, {'R', 'R'}, {'L', 'R'}, {'R', 'L'}}) {
        const auto c0 = centre(p.x, p.z, th0, first == 'L');
        const auto c1 = centre(q.x, q.z, th1, second == 'L');
        const double dx = c1.first - c0.first, dy = c1.second - c0.second;
        const double D = std::hypot(dx, dy), psi = std::atan2(dy, dx);
        double L, ths;
        if (first == second) {
            L = D, ths = psi;
        } else {
            // A straight that crosses from one side to the other exists when the circles do not
            // overlap, that is, with their centres at least 2R apart.
            if (D < 2 * R) continue;
            L = std::sqrt(D * D - 4 * R * R);
            // The crossing tangent leans away from the line between the centres. With R = 3 and D
            // = 10 it is 8 long and leans by atan(6 / 8), about 36.9 degrees.
            ths = first == 'L' ? psi + std::atan2(2 * R, L) : psi - std::atan2(2 * R, L);
        }
        // A right turn runs clockwise, so its sweep is measured with the two angles swapped. The
        // sign is added when the result is stored.
        const double t1 = first == 'L' ? ccw(th0, ths) : ccw(ths, th0);
        const double t2 = second == 'L' ? ccw(ths, th1) : ccw(th1, ths);
        const double total = R * (t1 + t2) + L;
        if (!found || total < best) {
            found = true, best = total;
            out[0] = first == 'L' ? -deg(t1) : deg(t1);
            out[1] = L;
            out[2] = second == 'L' ? -deg(t2) : deg(t2);
        }
    }
    return found;
}

}  // namespace

void Kit::finishAt(Vec endPoint, double yaw, double radius) {
    const double H = yaw - 90.0;
    // The path aims at a point kApproach before the end, so the car comes onto the finish along a
    // straight in the right direction.
    const Vec goal = add(endPoint, fwd(H), -kApproach);
    double path[3];
    if (!dubins(pos, heading, goal, H, radius, path)) throw KitError(marked("no path onto the end pose"));
    const double a1 = path[0], len = path[1], a2 = path[2];
    double rise = goal.y - pos.y;
    // The straight may climb or fall by at most 1 in 6, so a rise of 10 m needs 60 m of it.
    const double need = 6.0 * std::abs(rise);
    double curveRise[2] = {0, 0};
    // With a rise of 10 and 45 m of straight, the rest is 10 * (1 - 45 / 60) = 2.5 m for the
    // turns, and the straight keeps 7.5 m, again 1 in 6.
    if (len < need) {
        // What the straight cannot carry goes onto the turns, gently.
        const double rest = need > 0 ? rise * (1 - len / need) : 0.0;
        // The turns may take up to 0.1 m of height per metre of arc. Since the rest is not zero
        // here, this check also catches the case of no arcs, which would divide by zero below.
        const double arcs[2] = {rad(std::abs(a1)) * radius, rad(std::abs(a2)) * radius};
        if ((arcs[0] + arcs[1]) * 0.1 < std::abs(rest))
            throw KitError(marked("the end pose is {} m away in height: no room for the slope ({} m of straight)"),
                           {figure("%.0f", std::abs(rise)), figure("%.0f", len)});
        // Shared out by arc length, so both turns get the same average slope.
        curveRise[0] = rest * arcs[0] / (arcs[0] + arcs[1]);
        curveRise[1] = rest * arcs[1] / (arcs[0] + arcs[1]);
        rise -= rest;
    }
    const std::array<bool, 2> railed{true, true};
    if (std::abs(a1) > 0.05) curve(radius, a1, 4, curveRise[0], railed);
    if (len > 0.05) {
        if (std::abs(rise) > 0.01) slope(len, rise, railed);
        else straight(len);
    }
    if (std::abs(a2) > 0.05) curve(radius, a2, 4, curveRise[1], railed);
    // Removes the small height error left by the pieces. The last chord's end moves with the
    // cursor to keep the road joined.
    pos = {pos.x, goal.y, pos.z};
    if (!chords.empty()) chords.back().b = pos;
    straight(kApproach);
    // The member dist hides the function of the same name, hence geo::dist. This check compares
    // what was really laid with the pose asked for, before the finish is fixed on it.
    if (geo::dist(pos, endPoint) > 1e-3 || std::abs(wrap(heading - H)) > 1e-3)
        throw KitError(marked("the road ends {} m from the end pose"), {figure("%.1f", geo::dist(pos, endPoint))});
    finishHere();
}

void Kit::split(int side, double offset, double length, const std::function<void()>& layJump) {
    const Vec forkPos = pos;
    const double forkHeading = heading, forkD = dist;
    // The jump branch is laid first and in the ordinary way, so it becomes the trunk that carries
    // the distance and the racing line.
    layJump();
    // Level road to the join.
    const Vec ahead = local(forkPos, forkHeading, pos);
    // Seen from the fork, the branch may not drift sideways: the detour is shaped for a join
    // straight ahead at the given length.
    if (std::abs(ahead.x) > 1e-3) throw KitError(marked("the jump branch must run straight"));
    if (ahead.z > length - 10)
        throw KitError(marked("the jump branch is {} m long, longer than the split"), {figure("%.0f", ahead.z)});
    straight(length - ahead.z);
    const double joinD = dist;
    const double rise = pos.y - forkPos.y;
    // The detour: an S out, a straight, an S back, with the height change on
    // its straight. Its chords are road but not the racing line's.
    const Vec keepPos = pos;
    // The cursor stands at the join now. It is saved, sent back to the fork for the detour, and
    // restored afterwards, so that later pieces go on from the trunk.
    const double keepHeading = heading, keepGrade = grade, keepD = dist;
    const bool keepDown = downforce;
    pos = forkPos, heading = forkHeading, grade = 0.0;
    constexpr double beta = 30.0;
    // The turns grow with the offset, and with them the length that the two S bends take up; what
    // remains has to leave at least 30 m for the straight between them.
    const double radius = offset / (2 * 2 * (1 - std::cos(rad(beta))));
    const double sFwd = 2 * 2 * radius * std::sin(rad(beta));
    const double middle = length - 2 * sFwd;
    if (middle < 30)
        throw KitError(marked("{} m is too short for a detour of {} m"),
                       {figure("%.0f", length), figure("%.0f", offset)});
    const size_t first = chords.size();
    // The bends have a rail on their outer side alone. The side facing the trunk stays open, or a
    // rail would stand across the fork and the join.
    const std::array<bool, 2> inner = side > 0 ? std::array{false, true} : std::array{true, false};
    for (double a : {beta, -beta}) curve(radius, side * a, 0, 0, inner);
    if (std::abs(rise) > 0.01) slope(middle, rise, {true, true});
    else straight(middle);
    for (double a : {-beta, beta}) curve(radius, side * a, 0, 0, inner);
    // The detour runs beside distances that the trunk already holds. Marking its chords with
    // kOffRoad keeps one distance from standing for two places.
    for (size_t i = first; i < chords.size(); ++i) {
        chords[i].kind = "detour";
        chords[i].d0 = chords[i].d1 = kOffRoad;
    }
    // The detour's line and distance do not count: the racing line took the jump.
    line.erase(std::remove_if(line.begin(), line.end(), [&](const LinePoint& w) { return w.seg >= int(first); }),
               line.end());
    // The downforce flag goes back as well, so the detour leaves no trace in what the next set
    // piece reads.
    pos = keepPos, heading = keepHeading, grade = keepGrade, dist = keepD, downforce = keepDown;
    // Inner rails of the trunk are open where the branches fork and join.
    for (size_t i = 0; i < first; ++i) {
        // Rails belong to whole chords, so a chord loses its rail when it starts within the first
        // S bend's reach or ends within the second's, give or take 1 m.
        Chord& s = chords[i];
        if (s.kind != "detour" &&
            ((forkD - 1 <= s.d0 && s.d0 < forkD + sFwd) || (joinD - sFwd < s.d1 && s.d1 <= joinD + 1)))
            s.rails[side < 0 ? 0 : 1] = false;
    }
    splitSpan = {forkD, joinD};
}

void Kit::chevrons(double dFoot) {
    constexpr int kCount = 3;
    constexpr double kSpacing = 9.0;
    for (int k = 0; k < kCount; ++k) {
        // The marks lie 6, 15 and 24 m before the foot. The loop stops at the first one that would
        // fall off the start of the road, as the later ones lie further back still.
        const double d = dFoot - 6.0 - k * kSpacing;
        if (d < 1 || !chordAt(d)) break;
        auto [p, h] = at(d);
        for (int side : {-1, 1}) {
            // Two slabs 1.6 m either side of the middle lean inwards by 35 degrees, so together
            // they form an arrowhead pointing along the road.
            const Vec q = add(p, right(h), side * 1.6);
            objects->list.push_back(obj::thing(objects->name("Chevron"), {q.x, q.y + 0.03, q.z}, {0, h - side * 35, 0},
                                               json::array({obj::renderable("box", {0.7, 0.02, 4.2}, theme.kicker)})));
            spots.push_back({"Chevron", {q.x, q.y + 0.03, q.z}, piece});
        }
    }
}

void Kit::landingLamps(double d, double width) {
    auto [p, h] = at(d);
    for (int side : {-1, 1}) {
        // The offset clears the rail: the lamp's inner face stands 0.35 m outside it.
        const Vec q = add(p, right(h), side * (width / 2 + kRailWidth + 0.6));
        objects->list.push_back(obj::thing(objects->name("LandingLamp"), {q.x, q.y + 2.0, q.z}, {0, h, 0},
                                           json::array({obj::renderable("box", {0.5, 4.0, 0.5}, theme.kicker, "lamp")})));
        spots.push_back({"LandingLamp", {q.x, q.y + 2.0, q.z}, piece});
    }
}

namespace {

// Stretches (d0, d1) of straight railed road up to the finish that lie
// farther than kEmptyReach from every set piece.
std::vector<std::pair<double, double>> emptyStretches(const Kit& kit) {
    const double end = kit.finished ? kit.endD : kit.dist;
    std::vector<std::pair<double, double>> spans, out;
    // Widening each piece by the reach turns "far from a set piece" into "outside these spans".
    // Sorted by start, they can be cut out of a chord in a single pass.
    for (const SetPiece& sp : kit.setPieces) spans.push_back({sp.d0 - kEmptyReach, sp.d1 + kEmptyReach});
    std::sort(spans.begin(), spans.end());
    for (const Chord& s : kit.chords) {
        if ((s.kind != "road" && s.kind != "slope") || s.d0 >= end || !s.rails[0] || !s.rails[1]) continue;
        // Sweeps along the chord and keeps what lies between the spans. A chord from 100 to 300
        // with spans 80 to 140 and 200 to 230 leaves 140 to 200 and 230 to 300. A chord wholly
        // covered leaves nothing.
        double at = s.d0;
        const double b = std::min(s.d1, end);
        for (const auto& [x, y] : spans) {
            if (!(y > at && x < b)) continue;
            if (x > at) out.push_back({at, x});
            at = std::max(at, y);
        }
        if (at < b) out.push_back({at, b});
    }
    // Chords of one straight follow each other: join them.
    std::vector<std::pair<double, double>> joined;
    for (const auto& [a, b] : out) {
        if (!joined.empty() && std::abs(joined.back().second - a) < 1e-6)
            joined.back().second = b;
        else
            joined.push_back({a, b});
    }
    return joined;
}

}  // namespace

void landmarks(Kit& kit) {
    const Theme& th = kit.theme;
    int k = 0;
    for (const auto& [a, b] : emptyStretches(kit)) {
        // One landmark for each full kLandmarkSpacing. A shorter stretch still gets one if it is
        // longer than kLandmarkReach.
        int n = int(std::floor((b - a) / kLandmarkSpacing));
        if (n == 0 && b - a > kLandmarkReach) n = 1;
        for (int i = 0; i < n; ++i) {
            // Each landmark stands in the middle of its equal share: two on a stretch from 0 to
            // 300 stand at 75 and 225.
            const double d = a + (b - a) * (i + 0.5) / n;
            const Chord* seg = kit.chordAt(d);
            if (!seg) continue;
            auto [p, h] = kit.at(d);
            const double half = seg->width / 2 + kRailWidth + 0.8;
            json kids = json::array();
            std::string name;
            // k counts the landmarks placed on the whole track, so gantries and pylons keep
            // alternating from one stretch to the next.
            if (k % 2 == 0) {
                for (int side : {-1, 1})
                    kids.push_back({{"name", side < 0 ? "PostL" : "PostR"}, {"position", {side * half, 4, 0}},
                                    {"components", json::array({obj::renderable("box", {0.8, 8, 0.8},
                                                                                          th.pillar, "metal")})}});
                kids.push_back({{"name", "Banner"}, {"position", {0, 7.4, 0}},
                                {"components", json::array({obj::renderable(
                                                   "box", {2 * half + 0.8, 1.4, 0.3}, th.accent, "lamp")})}});
                name = "Gantry";
            } else {
                for (int j = 0; j < 2; ++j)
                    kids.push_back({{"name", "Pylon" + std::to_string(j)},
                                    {"position", {(j == 0 ? -1 : 1) * (half + 1.5), 6, 0}},
                                    {"components", json::array({obj::renderable("box", {0.6, 12, 0.6},
                                                                                          th.kicker, "lamp")})}});
                name = "Pylons";
            }
            kit.objects->list.push_back(
                obj::thing(kit.objects->name(name), p, {0, h, 0}, json::array(), kids));
            kit.spots.push_back({"Landmark", p, seg->piece, d});
            ++k;
        }
    }
}


std::string emitScene(Kit& kit) {
    // The same counters that numbered the queued objects go on here, so a kind used in both places
    // does not repeat a name.
    SceneObjects& names = *kit.objects;
    json out = json::array();
    for (size_t i = 0; i < kit.chords.size(); ++i) {
        const Chord& s = kit.chords[i];
        if (s.kind == "air") continue;
        const Vec e = euler(s);
        // ext lengthens the box at both ends, so that neighbouring boxes overlap where the road
        // bends.
        const double len = length(s) + 2 * s.ext;
        const Vec up = rotate(e, {0, 1, 0});
        const std::string kind = s.kind == "kicker" ? "Kicker" : s.kind == "landing" ? "Landing"
                                 : s.kind == "bridge" ? "Bridge" : "Road";
        static constexpr std::array<double, 3> kWarning{0.95, 0.12, 0.1};
        // A highlighted piece is shown in the warning colour, which goes before the kerb, bridge
        // and theme colours. The material stays as it was.
        const bool warn = std::find(kit.options.highlight.begin(), kit.options.highlight.end(), s.piece) !=
                          kit.options.highlight.end();
        const auto& color = warn ? kWarning : s.kerb ? kit.theme.kicker : s.kind == "bridge" ? kit.theme.bridge : kit.theme.road;
        const std::string material = s.kerb ? "kerb" : s.kind == "bridge" ? "wood" : "asphalt";
        // The chord describes the road's surface, so the box is sunk by half its thickness along
        // its own normal to bring the top face level with it.
        out.push_back(obj::thing(names.name(kind), add(point(s, 0.5), up, -kRoadThickness / 2), e,
                                 json::array({obj::collider("box", {s.width, kRoadThickness, len}),
                                              obj::renderable("box", {s.width, kRoadThickness, len}, color, material)})));
    }
    for (int side : {-1, 1}) {
        for (const auto& run : railRuns(kit.chords, side)) {
            // A copy of the first chord, stretched to the end of the last one, stands in for the
            // whole run. railRuns has made sure that width and heading agree.
            Chord s = *run.front();
            s.b = run.back()->b;
            const Vec e = euler(s);
            const double len = length(s) + 2 * s.ext;
            const Vec up = rotate(e, {0, 1, 0}), rt = rotate(e, {1, 0, 0});
            // The rail's inner face is flush with the road's edge. Using the chord's own up and
            // right axes keeps it there on sloped and banked road.
            const Vec c = add(add(point(s, 0.5), up, kRailHeight / 2), rt, side * (s.width / 2 + kRailWidth / 2));
            out.push_back(obj::thing(names.name("Rail"), c, e,
                                     json::array({obj::collider("box", {kRailWidth, kRailHeight, len}),
                                                  obj::renderable("box", {kRailWidth, kRailHeight, len}, kit.theme.rail,
                                                                  "rail")})));
        }
    }
    for (const Chord& s : kit.chords) {
        if (s.kind != "funnel") continue;
        // Rails angled in from the landing's width to the road's.
        const double h = heading(s);
        for (int side : {-1, 1}) {
            const Vec q0 = add(s.a, right(h), side * (s.width / 2 + kRailWidth / 2));
            const Vec q1 = add(s.b, right(h), side * (s.narrowTo / 2 + kRailWidth / 2));
            // The extra 0.4 m gives 0.2 m of overlap at each end, which closes the corner where
            // the slanted rail meets the straight ones.
            const double len = dist(q0, q1) + 0.4;
            const double yaw = deg(std::atan2(q1.x - q0.x, q1.z - q0.z));
            const Vec c = add(add(q0, {q1.x - q0.x, q1.y - q0.y, q1.z - q0.z}, 0.5), {0, 1, 0}, kRailHeight / 2);
            out.push_back(obj::thing(names.name("Rail"), c, {0, yaw, 0},
                                     json::array({obj::collider("box", {kRailWidth, kRailHeight, len}),
                                                  obj::renderable("box", {kRailWidth, kRailHeight, len}, kit.theme.rail,
                                                                  "rail")})));
        }
    }
    for (auto& o : kit.objects->list) out.push_back(o);
    json points = json::array();
    for (size_t k = 0; k < kit.line.size(); ++k) {
        const LinePoint& w = kit.line[k];
        Vec p = w.p;
        const double lat = laneOf(kit, w.d);
        // The shift follows the chord's own right axis, so on banked road the point stays in the
        // plane of the surface.
        if (lat != 0 && w.seg >= 0) p = add(p, rotate(euler(kit.chords[size_t(w.seg)]), {1, 0, 0}), lat);
        points.push_back({{"name", "W" + std::to_string(k)}, {"position", obj::r3(p)},
                          {"components", json::array({{{"class", "RacingPoint"},
                                                       {"speed", std::round(w.speed * 10) / 10},
                                                       {"nitro", w.nitro}}})}});
    }
    out.push_back({{"name", "RacingLine"}, {"components", json::array({{{"class", "RacingLine"}}})}, {"children", points}});
    json root = {{"name", kit.options.root}, {"children", out}};
    // Written as one compact line. dump() throws if a string, such as the root's name, is not
    // valid UTF-8.
    return json({{"objects", json::array({root})}}).dump();
}

}  // namespace trackkit

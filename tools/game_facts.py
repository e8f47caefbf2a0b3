#!/usr/bin/env python3
"""The game's fixed figures, assets/game_facts.json, for the tools and the build.

The file holds what both the C++ and the tools need and must agree on: the
level count, the world's gravity and the airborne handling's extra gravity,
the track kits' planning figures and their road and car sizes, the physics
step and the nitro pickup's force, and where each level's road ends. The car count is the number of cars in
the handling table (assets/cars.json). The tools read them here; the build
runs this file to write them into a header the C++ includes
(`progress/game_facts.h` in the build tree), so the game never reads the
file at run time and its users keep compile-time constants.

`load()` refuses a file (GameFactsError, naming the file and the fault)
that is not JSON, misses a figure, holds an unknown one or one out of range.

    python3 tools/game_facts.py --header OUT   # writes OUT only when it changes
"""

import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PATH = os.path.join(ROOT, "assets", "game_facts.json")
CARS_PATH = os.path.join(ROOT, "assets", "cars.json")

MAX_LEVELS = 99   # level files are named level_00 .. level_99
MAX_CARS = 99
GRAVITY = {"down": (0.1, 50.0), "longAirSeconds": (0.0, 10.0), "extra": (0.0, 10.0)}
PLAN = {"nitroTopSpeed": (1.0, 500.0), "nitroAccel": (0.0, 50.0), "braking": (0.1, 50.0), "lateral": (0.1, 50.0)}
RUN_UP = (0.0, 500.0)   # km/h along the run-up
PHYSICS_STEP = (0.001, 0.1)      # seconds
PICKUP_FORCE = (0.0, 1000000.0)  # m/s^2 per second of step
PICKUP_BOOST = (0.0, 500.0)      # km/h: what the force adds in one step
# The track kits' road and car sizes, metres.
KIT = {"roadWidth": (2.0, 100.0), "roadThickness": (0.1, 10.0), "railWidth": (0.1, 10.0),
       "railHeight": (0.1, 10.0), "railSag": (0.0, 10.0), "carHeight": (0.1, 10.0), "carHalfLength": (0.1, 10.0),
       "carHalfWidth": (0.1, 5.0), "landingMargin": (0.0, 10.0), "funnel": (1.0, 500.0),
       "brakeZoneMin": (1.0, 500.0), "brakeBarSpacing": (1.0, 100.0), "stuntEndHeight": (1.0, 500.0),
       "emptyReach": (0.0, 1000.0), "landmarkSpacing": (1.0, 1000.0), "landmarkReach": (0.0, 1000.0),
       "maxResetGap": (10.0, 5000.0), "lineSpacing": (1.0, 500.0), "runOut": (1.0, 1000.0),
       "approach": (1.0, 1000.0)}


class GameFactsError(Exception):
    pass


def _number(where, v, lo=None, hi=None):
    if isinstance(v, bool) or not isinstance(v, (int, float)) or not math.isfinite(v):
        raise GameFactsError("%s must be a number" % where)
    if lo is not None and not lo <= v <= hi:
        raise GameFactsError("%s = %g is outside %g..%g" % (where, v, lo, hi))
    return float(v)


def _point(where, v):
    if not isinstance(v, list) or len(v) != 3:
        raise GameFactsError("%s must be [x, y, z]" % where)
    return tuple(_number("%s[%d]" % (where, k), c) for k, c in enumerate(v))


def _count(where, v, most):
    if isinstance(v, bool) or not isinstance(v, int) or not 1 <= v <= most:
        raise GameFactsError("%s must be a whole number 1..%d" % (where, most))
    return v


def _only(where, given, known):
    for key in given:
        if key not in known:
            raise GameFactsError("%s: unknown entry %r" % (where, key))


def check(facts, cars):
    """The checked figures of a parsed facts file and handling table:
    {"levels", "cars", "gravity": (down, long_air, extra),
     "end_poses": {level: ((x, y, z), yaw, boundary or None)}}."""
    if not isinstance(facts, dict):
        raise GameFactsError("not an object")
    _only("the facts", facts, ("about", "levels", "gravity", "plan", "physicsStep", "pickupForce", "kit", "endPoses"))
    levels = _count("levels", facts.get("levels"), MAX_LEVELS)
    table = cars.get("cars") if isinstance(cars, dict) else None
    if not isinstance(table, list):
        raise GameFactsError("the handling table has no list of cars")
    car_count = _count("the number of cars", len(table), MAX_CARS)
    g = facts.get("gravity")
    if not isinstance(g, dict):
        raise GameFactsError("gravity must be an object")
    _only("gravity", g, GRAVITY)
    gravity = tuple(_number("gravity " + key, g.get(key), lo, hi) for key, (lo, hi) in GRAVITY.items())
    plan = _plan(facts.get("plan"))
    step = _number("physicsStep", facts.get("physicsStep"), *PHYSICS_STEP)
    force = _number("pickupForce", facts.get("pickupForce"), *PICKUP_FORCE)
    # A pickup pushes for one step: force x step m/s per second, for step seconds.
    boost = round(force * step * step * 3.6, 6)
    if boost > PICKUP_BOOST[1]:
        raise GameFactsError("a nitro pickup would add %g km/h (pickupForce x physicsStep^2), more than %g"
                             % (boost, PICKUP_BOOST[1]))
    plan["pickupBoost"] = boost
    k = facts.get("kit")
    if not isinstance(k, dict):
        raise GameFactsError("kit must be an object")
    _only("kit", k, KIT)
    kit = {key: _number("kit " + key, k.get(key), lo, hi) for key, (lo, hi) in KIT.items()}
    if kit["roadWidth"] <= 2 * kit["carHalfWidth"]:
        raise GameFactsError("kit roadWidth must be wider than the car (2 x carHalfWidth)")
    poses = facts.get("endPoses")
    if not isinstance(poses, list) or len(poses) != levels - 1:
        raise GameFactsError("endPoses must list levels 1 to %d" % (levels - 1))
    end_poses = {}
    for k, pose in enumerate(poses):
        n = k + 1
        where = "end pose %d" % n
        if not isinstance(pose, dict):
            raise GameFactsError("%s: not an object" % where)
        _only(where, pose, ("level", "position", "yaw", "boundary"))
        if pose.get("level") != n:
            raise GameFactsError("%s: says level %r; the poses go in level order" % (where, pose.get("level")))
        position = _point(where + " position", pose.get("position"))
        yaw = _number(where + " yaw", pose.get("yaw"))
        if not 0 <= yaw < 360:
            raise GameFactsError("%s yaw = %g is outside 0..360 (degrees, 360 left out)" % (where, yaw))
        boundary = _point(where + " boundary", pose["boundary"]) if "boundary" in pose else None
        end_poses[n] = (position, yaw, boundary)
    return {"levels": levels, "cars": car_count, "gravity": gravity, "plan": plan, "physics_step": step,
            "pickup_force": force, "kit": kit, "end_poses": end_poses}


def _plan(plan):
    """The planning figures: {"run_up": [(m, km/h)], "top_speed", and PLAN's
    figures by their names}."""
    if not isinstance(plan, dict):
        raise GameFactsError("plan must be an object")
    _only("plan", plan, ("runUp",) + tuple(PLAN))
    rows = plan.get("runUp")
    if not isinstance(rows, list) or len(rows) < 2:
        raise GameFactsError("plan runUp must list at least two [metres, km/h] rows")
    run_up = []
    for k, row in enumerate(rows):
        where = "plan runUp row %d" % k
        if not isinstance(row, list) or len(row) != 2:
            raise GameFactsError("%s must be [metres, km/h]" % where)
        d = _number(where + " metres", row[0])
        v = _number(where + " km/h", row[1], *RUN_UP)
        if run_up and not (d > run_up[-1][0] and v > run_up[-1][1]):
            raise GameFactsError("%s must go further and faster than the row before" % where)
        run_up.append((d, v))
    if run_up[0] != (0.0, 0.0):
        raise GameFactsError("plan runUp must start from standstill, [0, 0]")
    out = {"run_up": run_up, "top_speed": run_up[-1][1]}
    for key, (lo, hi) in PLAN.items():
        out[key] = _number("plan " + key, plan.get(key), lo, hi)
    if out["nitroTopSpeed"] <= out["top_speed"]:
        raise GameFactsError("plan nitroTopSpeed must be above the run-up's top speed")
    return out


def _read(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        raise GameFactsError("cannot read %s: %s" % (path, e))


_LOADED = {}


def load(path=None, cars_path=None):
    """The checked figures of the tree's files (read once)."""
    key = (path or PATH, cars_path or CARS_PATH)
    path, cars_path = key
    if key not in _LOADED:
        try:
            _LOADED[key] = check(_read(path), _read(cars_path))
        except GameFactsError as e:
            raise GameFactsError("%s: %s" % (os.path.relpath(path, ROOT), e)) from None
    return _LOADED[key]


def game_counts():
    """(level count, car count)."""
    facts = load()
    return facts["levels"], facts["cars"]


def gravity():
    """The world's gravity, m/s^2 downwards."""
    return load()["gravity"][0]


def airborne_gravity():
    """(g, seconds before the extra gravity, total factor after it), as the
    car's airborne handling applies them."""
    down, long_air, extra = load()["gravity"]
    return down, long_air, 1.0 + extra


def plan():
    """What the track kits plan the racing line and the jumps with (car 0):
    {"run_up": [(metres, km/h)], "top_speed" (the run-up's last speed),
    "nitroTopSpeed", "nitroAccel", "pickupBoost" (km/h, from the pickup's
    force), "braking", "lateral"}."""
    return load()["plan"]


def physics_step():
    """The seconds of one physics step."""
    return load()["physics_step"]


def kit():
    """The track kits' road and car sizes (metres), by their names in the
    file: {"roadWidth": 14.0, ...}."""
    return load()["kit"]


def end_poses():
    """The layout table of levels 1..: {level: ((x, y, z), yaw, boundary or None)}."""
    return load()["end_poses"]


# ---- the header the C++ includes -------------------------------------------------

def _float(v):
    # The shortest decimal that reads back as the same double; the compiler
    # takes the single-precision value nearest to it.
    return repr(float(v)) + "f"


def _vec(p):
    return "{%s}" % ", ".join(_float(c) for c in p)


def header(facts):
    poses = facts["end_poses"]
    down, long_air, extra = facts["gravity"]
    plan = facts["plan"]
    rows = []
    for n in sorted(poses):
        position, yaw, boundary = poses[n]
        rows.append("    {%s, %s, %s},  // %d" % (_vec(position), _float(yaw),
                                                  "Point" + _vec(boundary) if boundary else "std::nullopt", n))
    return "\n".join([
        "#pragma once",
        "// Written by tools/game_facts.py from assets/game_facts.json and",
        "// assets/cars.json when the game is built: change those files, not this one.",
        "",
        "#include <array>",
        "#include <optional>",
        "",
        "namespace facts {",
        "",
        "inline constexpr int kLevelCount = %d;  // levels 0..%d" % (facts["levels"], facts["levels"] - 1),
        "inline constexpr int kCarCount = %d;    // car models 0..%d, one per car of cars.json" % (
            facts["cars"], facts["cars"] - 1),
        "",
        "// The world's gravity (m/s^2, downwards). Once the car has been in the",
        "// air for longer than kLongAirSeconds its airborne handling adds",
        "// kExtraGravity times gravity on top. Doubles, as written in the file;",
        "// the physics takes them as floats.",
        "inline constexpr double kGravity = %r;" % down,
        "inline constexpr double kLongAirSeconds = %r;" % long_air,
        "inline constexpr double kExtraGravity = %r;" % extra,
        "",
        "// What the track kits plan the racing line and the jumps with, as car 0",
        "// drives: its run-up from standstill on the flat, throttle held (metres,",
        "// km/h; the last is its top speed), its top speed holding its nitro, what",
        "// it gains above its top speed with the nitro held (m/s^2), what a nitro",
        "// pickup adds (km/h), the braking and the cornering planned with (m/s^2).",
        "inline constexpr std::array<std::array<double, 2>, %d> kRunUp = {{%s}};" % (
            len(plan["run_up"]), ", ".join("{%r, %r}" % row for row in plan["run_up"])),
        "inline constexpr double kTopSpeed = %r;" % plan["top_speed"],
        "inline constexpr double kNitroTopSpeed = %r;" % plan["nitroTopSpeed"],
        "inline constexpr double kNitroAccel = %r;" % plan["nitroAccel"],
        "inline constexpr double kPickupBoost = %r;  // pickupForce x physicsStep^2, in km/h" % plan["pickupBoost"],
        "inline constexpr double kBraking = %r;" % plan["braking"],
        "inline constexpr double kLateral = %r;" % plan["lateral"],
        "",
        "// The seconds of one physics step, and a nitro pickup's push: an",
        "// acceleration per second of step, given for one step.",
        "inline constexpr double kPhysicsStep = %r;" % facts["physics_step"],
        "inline constexpr double kPickupForce = %r;" % facts["pickup_force"],
        "",
        "// The track kits' road and car sizes (metres), named as in the file.",
        "namespace kit {",
    ] + ["inline constexpr double k%s%s = %r;" % (key[0].upper(), key[1:], v) for key, v in facts["kit"].items()] + [
        "}  // namespace kit",
        "",
        "struct Point {",
        "    float x, y, z;",
        "};",
        "",
        "// Where the road of levels 1.. ends: the end point's position and yaw",
        "// (degrees about world up) and, for a level that moves it, the boundary's",
        "// position. Level 0 ends on the marker the scene places.",
        "struct EndPose {",
        "    Point position;",
        "    float yaw;",
        "    std::optional<Point> boundary;",
        "};",
        "",
        "inline constexpr std::array<EndPose, %d> kEndPoses = {{" % len(poses),
    ] + rows + [
        "}};",
        "",
        "}  // namespace facts",
        "",
    ])


def write_header(out):
    """Writes the header to `out` unless it already says the same (so a
    change to a car's figures rebuilds nothing)."""
    text = header(load())
    try:
        with open(out) as f:
            if f.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "w") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3 or argv[1] != "--header":
        print("usage: game_facts.py --header OUT", file=sys.stderr)
        return 2
    try:
        write_header(argv[2])
    except GameFactsError as e:
        print("game_facts: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

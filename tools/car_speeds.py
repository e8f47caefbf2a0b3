"""What each car of the handling table (tools/car_table.py) can do on a
level: the figures the racing line is planned with, and the check of every
jump against the speed each car reaches there at full throttle.
"""

import math

import car_table
import game_facts

G = game_facts.gravity()
KMH = 3.6


_CARS = []


def cars():
    """The handling table's entries, read once."""
    if not _CARS:
        _CARS.extend(car_table.load())
    return _CARS


def plan_figures():
    """The racing line's speeds are planned for car 0: its top speed and
    tyre grip, by which the autopilot scales them for another car."""
    car = cars()[0]
    return {"planTopSpeed": car["controller"]["topSpeed"], "planGrip": car["wheels"]["friction"]}


def gearbox(gears, top, v):
    """(gear, share of the engine force it pulls) of the vehicle controller's
    automatic gearbox at speed `v` below the top speed `top` (the same
    units): a gear per equal band of the top speed, first gear the whole
    force, the top gear half. The game's is VehicleController::forwardGear
    and gearPull; tests/fixtures/gearbox.json holds both to the same rows."""
    gear = min(gears, max(1, 1 + int(v / (top / gears))))
    return gear, (1.0 - 0.5 * (gear - 1) / (gears - 1) if gears > 1 else 1.0)


def _force(car, v):
    """The engine's push (N) at `v` m/s in the gear the gearbox picks, no
    more than the driven tyres hold; none at or above the top speed."""
    c, m = car["controller"], car["mass"]
    top, gears = c["topSpeed"] / KMH, int(c["gears"])
    if v >= top:
        return 0.0
    ratio = gearbox(gears, top, v)[1]
    tyres = car["wheels"]["friction"] * m * G * (1.0 if c["driveWheels"] == "all" else 0.5)
    return min(c["maxEngineForce"] * ratio, tyres)


def run_up(car, dt=0.01):
    """[(metres, km/h)] from standstill with the throttle held on a flat
    road, up to the car's top speed (`_force`: the gearbox, the driven
    tyres' hold, no losses), so no car goes faster than this."""
    m, top = car["mass"], car["controller"]["topSpeed"]
    v = d = 0.0
    out = [(0.0, 0.0)]
    while v * KMH < top - 0.01:
        v = min(top / KMH, v + _force(car, v) / m * dt)
        d += v * dt
        out.append((d, v * KMH))
    return out


def speed_after(curve, dist):
    """The speed (km/h) of a run-up curve after `dist` metres."""
    if dist >= curve[-1][0]:
        return curve[-1][1]
    lo, hi = 0, len(curve) - 1
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if curve[mid][0] <= dist:
            lo = mid
        else:
            hi = mid
    (d0, v0), (d1, v1) = curve[lo], curve[hi]
    return v0 + (v1 - v0) * (dist - d0) / (d1 - d0) if d1 > d0 else v1


ROLLING = 250.0       # N per wheel a car coasts against with no push (above its top speed)
BRAKE_CUE = 8.0       # m/s^2 a driver brakes at over a braking zone (a firm stop is twice that)
REACTION = 0.5        # seconds of a braking zone a driver drives through before braking


def braking_distance(v_kmh, target_kmh):
    """Metres a driver needs from the start of a braking zone to slow from
    `v_kmh` to `target_kmh`: a reaction, then a firm brake."""
    v, t = v_kmh / KMH, target_kmh / KMH
    return 0.0 if v <= t else v * REACTION + (v * v - t * t) / (2 * BRAKE_CUE)


def full_throttle_profile(lv, car, pickup_boost, entries=None):
    """[(road distance, km/h)] along the racing line of a car that holds the
    throttle from the level's start: the engine (no losses), the road's
    grade, what the car holds through each bend (the plan's bend speed by
    the root of its grip over the plan's car's), the speed kept over a gap
    and every nitro pickup on the way; over a braking zone it slows to the
    zone's speed (`entries`, when given, gets each zone's entry speed by
    its label). A car that stood at a reset point on the way is never
    faster there, so this is the most it brings anywhere."""
    grip = math.sqrt(car["wheels"]["friction"] / cars()[0]["wheels"]["friction"])
    m = car["mass"]
    pickups = sorted(lv.pickups_d)
    zones = getattr(lv, "brake_zones", [])
    line = lv.line
    v = 0.0
    out = [(line[0]["d"], 0.0)]
    for a, b in zip(line, line[1:]):
        ds = b["d"] - a["d"]
        if ds > 0 and (b["seg"] is None or b["seg"].kind != "air"):
            sin = (b["p"][1] - a["p"][1]) / ds
            n = max(1, int(ds / 0.5))
            h = ds / n
            for _ in range(n):
                push = _force(car, v)
                acc = (push if push > 0 else -4 * ROLLING) / m - G * sin
                v = max(0.5, math.sqrt(max(0.25, v * v + 2 * acc * h)))
            if b["bend"] is not None:
                v = min(v, b["bend"] * grip / KMH)
        for p in pickups:
            if a["d"] < p <= b["d"]:
                v += pickup_boost / KMH
        for z in zones:
            if entries is not None and a["d"] < z["d0"] <= b["d"]:
                entries[z["label"]] = v * KMH
            if a["d"] < z["d1"] <= b["d"]:
                v = min(v, z["target"] / KMH)
        out.append((b["d"], v * KMH))
    return out


def full_throttle_speed(profile, d):
    """The speed (km/h) of a full-throttle profile at road distance `d`."""
    return speed_after(profile, d)


def check_windows(lv, cars, flight, pickup_boost, car_length):
    """Every car against every jump of `lv` with a landing of its own (a
    gap or a step down): the speed it reaches at the lip at full throttle
    (slowing over a braking zone, which must be long enough for it), and,
    when that is above the jump's window, whether it still comes down on
    the jump's landing. Returns the overshoots, one line each."""
    entries = [{} for _ in cars]
    profiles = [full_throttle_profile(lv, c, pickup_boost, e) for c, e in zip(cars, entries)]
    out = []
    for z in getattr(lv, "brake_zones", []):
        for k, e in enumerate(entries):
            need = braking_distance(e.get(z["label"], 0.0), z["target"])
            if need > z["d1"] - z["d0"]:
                out.append("%s: car %d (%s) comes into its braking zone at %.0f km/h and needs %.0f m to slow to "
                           "%g km/h, the zone is %.0f m" % (z["label"], k, cars[k]["name"], e[z["label"]], need,
                                                            z["target"], z["d1"] - z["d0"]))
    for j in lv.jumps:
        if j.get("landed") is None:
            continue  # a table: too fast comes down on the road beyond it
        hi = j["speed"][1]
        for k, profile in enumerate(profiles):
            v = full_throttle_speed(profile, j["lip_d"])
            if v <= hi + 0.5:
                continue
            f = flight(lv, v, j["pitch"], j["down"], j["surface"])
            room = j["landed"] + j.get("run_out", 0.0)
            if f is None or f[0] + car_length > room:
                where = "never lands" if f is None else \
                    "lands at %.0f m, past the landing's end and the straight road after it at %.0f m" % (f[0], room)
                out.append("%s: car %d (%s) reaches it at %.0f km/h at full throttle, above its window %g-%g, "
                           "and %s" % (j["label"], k, cars[k]["name"], v, j["speed"][0], hi, where))
    return out

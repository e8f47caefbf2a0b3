"""What each car of the handling table (tools/car_table.py) can do on a
level: the figures the racing line is planned with, and the check of every
jump against the speed each car reaches there at full throttle.
"""

import math

import car_table

G = 9.81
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


def run_up(car, dt=0.01):
    """[(metres, km/h)] from standstill with the throttle held on a flat
    road, up to the car's top speed: the engine force through the gearbox
    (a gear per equal band of the top speed, first gear the whole force,
    the top gear half of it), no more than the driven tyres hold with their
    share of the weight, and no losses, so no car goes faster than this."""
    c, m = car["controller"], car["mass"]
    top, gears = c["topSpeed"], int(c["gears"])
    tyres = car["wheels"]["friction"] * m * G * (1.0 if c["driveWheels"] == "all" else 0.5)
    v = d = 0.0
    out = [(0.0, 0.0)]
    while v * KMH < top - 0.01:
        gear = min(gears, max(1, 1 + int(v * KMH / (top / gears))))
        ratio = 1.0 - 0.5 * (gear - 1) / (gears - 1) if gears > 1 else 1.0
        v = min(top / KMH, v + min(c["maxEngineForce"] * ratio, tyres) / m * dt)
        d += v * dt
        out.append((d, v * KMH))
    return out


_CURVES = {}


def _curve(car):
    key = repr(car)
    if key not in _CURVES:
        _CURVES[key] = run_up(car)
    return _CURVES[key]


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


def full_throttle_speed(lv, curve, lip_d, pickup_boost):
    """What a car reaches at `lip_d` holding the throttle from where it last
    stood on the road before it: the level's start or the last reset point
    (where a continue puts it), with every nitro pickup on the way."""
    start = max([0.0] + [d for d, _, _ in lv.resets if d < lip_d])
    v = speed_after(curve, lip_d - start)
    return v + pickup_boost * sum(1 for p in lv.pickups_d if start < p <= lip_d)


def check_windows(lv, cars, flight, pickup_boost, car_length):
    """Every car against every jump of `lv` with a landing of its own (a
    gap or a step down): the speed it reaches at the lip at full throttle,
    and, when that is above the jump's window, whether it still comes down
    on the jump's landing. Returns the overshoots, one line each."""
    curves = [_curve(c) for c in cars]
    out = []
    for j in lv.jumps:
        if j.get("landed") is None:
            continue  # a table: too fast comes down on the road beyond it
        hi = j["speed"][1]
        for k, curve in enumerate(curves):
            v = full_throttle_speed(lv, curve, j["lip_d"], pickup_boost)
            if v <= hi + 0.5:
                continue
            f = flight(lv, v, j["pitch"], j["down"], j["surface"])
            if f is None or f[0] + car_length > j["landed"]:
                where = "never lands" if f is None else "lands at %.0f m, past the landing's end at %.0f m" % (
                    f[0], j["landed"])
                out.append("%s: car %d (%s) reaches it at %.0f km/h at full throttle, above its window %g-%g, "
                           "and %s" % (j["label"], k, cars[k]["name"], v, j["speed"][0], hi, where))
    return out

"""The cars' handling table, assets/cars.json: one entry per car model.

The scene tool authors every car of the driving scene from it and the track
kit checks the levels against what every car can do, so a figure changed
there changes both. `load()` refuses a table (CarTableError) that does not
have one entry per car model, misses a figure or holds one out of range.
"""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PATH = os.path.join(ROOT, "assets", "cars.json")

# Every figure an entry must give, with its allowed range.
CONTROLLER = {
    "maxEngineForce": (1000, 60000), "gears": (1, 12), "topSpeed": (40, 400), "reverseSpeed": (5, 100),
    "maxBrakeForce": (500, 40000), "handbrakeForce": (500, 40000), "maxSteerAngle": (5, 60),
    "highSpeedSteerAngle": (1, 60), "steerRate": (0.5, 20), "antiRoll": (0, 60000), "nitroForce": (0, 60000),
    "nitroTopSpeed": (40, 500), "airUpright": (0, 50), "airSpinDamping": (0, 20),
}
WHEELS = {"friction": (0.5, 6), "stiffness": (5, 200), "damping": (0.5, 40), "suspensionTravel": (0.05, 1)}
DRIVE = ("rear", "front", "all")
MASS = (300, 5000)


class CarTableError(Exception):
    pass


def _check_figures(where, given, wanted):
    if not isinstance(given, dict):
        raise CarTableError("%s: not an object" % where)
    for key in given:
        if key not in wanted:
            raise CarTableError("%s: unknown figure %r" % (where, key))
    for key, (lo, hi) in wanted.items():
        v = given.get(key)
        if isinstance(v, bool) or not isinstance(v, (int, float)):
            raise CarTableError("%s: %s must be a number" % (where, key))
        if not lo <= v <= hi:
            raise CarTableError("%s: %s = %g is outside %g..%g" % (where, key, v, lo, hi))


def check(table, count):
    """The entries of a parsed table, refused unless there are `count` of them, each whole."""
    cars = table.get("cars") if isinstance(table, dict) else None
    if not isinstance(cars, list) or len(cars) != count:
        raise CarTableError("the table must list %d cars" % count)
    for k, car in enumerate(cars):
        where = "car %d" % k
        if not isinstance(car, dict) or not isinstance(car.get("name"), str) or not car["name"]:
            raise CarTableError("%s: no name" % where)
        m = car.get("mass")
        if isinstance(m, bool) or not isinstance(m, (int, float)) or not MASS[0] <= m <= MASS[1]:
            raise CarTableError("%s: mass must be %g..%g kg" % (where, MASS[0], MASS[1]))
        controller = dict(car.get("controller") or {})
        drive = controller.pop("driveWheels", None)
        if drive not in DRIVE:
            raise CarTableError("%s: driveWheels must be one of %s" % (where, ", ".join(DRIVE)))
        _check_figures(where + " controller", controller, CONTROLLER)
        if controller["highSpeedSteerAngle"] > controller["maxSteerAngle"]:
            raise CarTableError("%s: more steering lock at top speed than at standstill" % where)
        if controller["nitroTopSpeed"] < controller["topSpeed"]:
            raise CarTableError("%s: the nitro's top speed is below the car's" % where)
        _check_figures(where + " wheels", car.get("wheels"), WHEELS)
        for key in car:
            if key not in ("name", "mass", "controller", "wheels"):
                raise CarTableError("%s: unknown entry %r" % (where, key))
    return cars


def load(count=None, path=PATH):
    """The checked entries of the table, by model number."""
    if count is None:
        import game_facts
        count = game_facts.game_counts()[1]
    try:
        with open(path) as f:
            table = json.load(f)
    except (OSError, ValueError) as e:
        raise CarTableError("cannot read %s: %s" % (path, e))
    return check(table, count)

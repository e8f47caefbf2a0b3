#!/usr/bin/env python3
"""The handling table: the one in the tree is whole, and a table that is
not (a car missing, a figure missing, unknown or out of range, at its limit
and just past it) is refused with a reason. What the cars reach: no car
slower on paper than on the road, a dearer car faster everywhere, and a car
that would fly past a jump's landing at full throttle is named."""

import copy
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools"))
import car_speeds  # noqa: E402
import car_table  # noqa: E402
import track_kit  # noqa: E402

with open(car_table.PATH) as f:
    TABLE = json.load(f)
COUNT = len(TABLE["cars"])


def changed(edit):
    t = copy.deepcopy(TABLE)
    edit(t)
    return t


def setter(car, *path_and_value):
    *path, key, value = path_and_value

    def edit(t):
        o = t["cars"][car]
        for p in path:
            o = o[p]
        o[key] = value
    return edit


def lock_at_speed(t, more):
    c = t["cars"][8]["controller"]
    c["highSpeedSteerAngle"] = c["maxSteerAngle"] + more


REFUSED = [
    ("a car missing", lambda t: t["cars"].pop(), "must list"),
    ("a car too many", lambda t: t["cars"].append(copy.deepcopy(t["cars"][0])), "must list"),
    ("no name", setter(3, "name", ""), "no name"),
    ("mass just under its lower limit", setter(2, "mass", car_table.MASS[0] - 1), "mass"),
    ("mass just over its upper limit", setter(2, "mass", car_table.MASS[1] + 1), "mass"),
    ("a figure missing", lambda t: t["cars"][4]["controller"].pop("topSpeed"), "topSpeed must be a number"),
    ("a figure that is text", setter(4, "wheels", "friction", "2"), "friction must be a number"),
    ("an unknown figure", setter(5, "controller", "turbo", 1), "unknown figure"),
    ("an unknown entry", setter(5, "colour", "red"), "unknown entry"),
    ("a drive that is not one", setter(6, "controller", "driveWheels", "left"), "driveWheels"),
    ("top speed just past its limit", setter(7, "controller", "topSpeed", car_table.CONTROLLER["topSpeed"][1] + 0.1),
     "outside"),
    ("grip just under its limit", setter(7, "wheels", "friction", car_table.WHEELS["friction"][0] - 0.01), "outside"),
    ("more lock at speed than at standstill", lambda t: lock_at_speed(t, 0.1), "more steering lock"),
    ("nitro slower than the car", setter(9, "controller", "nitroTopSpeed", 150), "nitro"),
]

ACCEPTED = [
    ("mass at its lower limit", setter(2, "mass", car_table.MASS[0])),
    ("mass at its upper limit", setter(2, "mass", car_table.MASS[1])),
    ("top speed at its limit with the nitro's", lambda t: (setter(7, "controller", "topSpeed", 400)(t),
                                                           setter(7, "controller", "nitroTopSpeed", 400)(t))),
    ("grip at its limit", setter(7, "wheels", "friction", car_table.WHEELS["friction"][0])),
    ("as much lock at speed as at standstill", lambda t: lock_at_speed(t, 0)),
]


class CarTable(unittest.TestCase):
    def test_the_tree_has_one_whole_entry_per_car(self):
        cars = car_table.load()
        self.assertEqual(len(cars), COUNT)
        self.assertEqual(len({c["name"] for c in cars}), COUNT)

    def test_broken_tables_are_refused(self):
        for what, edit, reason in REFUSED:
            with self.subTest(what):
                with self.assertRaises(car_table.CarTableError) as e:
                    car_table.check(changed(edit), COUNT)
                self.assertIn(reason, str(e.exception))

    def test_figures_at_their_limits_are_taken(self):
        for what, edit in ACCEPTED:
            with self.subTest(what):
                self.assertEqual(len(car_table.check(changed(edit), COUNT)), COUNT)


GOOD_LEVEL = {"cruise": 120, "theme": {"depth": 12}, "pieces": [
    {"type": "straight", "length": 100},
    {"type": "jump", "kick_length": 16, "kick_angle": 12, "span": 10, "drop": 0, "speed": [70, 125], "aim": 95,
     "air": 1.1, "stunt": True, "label": "the gap"},
    {"type": "boost", "length": 60},
]}


def with_engine(car, force):
    c = copy.deepcopy(car)
    c["controller"]["maxEngineForce"] = force
    return c


def gap_before_a_bend(brake=0, run_up=400):
    """A long run-up to a jump with a bend right after its landing: a car
    flying past the landing has no road to come down on."""
    jump = {"type": "jump", "kick_length": 16, "kick_angle": 12, "span": 10, "drop": 0, "speed": [70, 125],
            "aim": 95, "air": 1.1, "stunt": True, "label": "the gap"}
    if brake:
        jump["brake"] = brake
    return {"cruise": 120, "theme": {"depth": 12}, "pieces": [
        {"type": "straight", "length": run_up}, jump,
        {"type": "curve", "radius": 60, "angle": 90}, {"type": "boost", "length": 60}]}


def build(desc):
    end = desc["pieces"][0]["length"] + 260.0
    return track_kit.build(0, desc, (end, 0.0, -520.0), 180.0, {})


class CarSpeeds(unittest.TestCase):
    def test_the_gearbox_is_the_games(self):
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "gearbox.json")) as f:
            rows = json.load(f)["rows"]
        for r in rows:
            with self.subTest(**r):
                gear, pull = car_speeds.gearbox(r["gears"], r["top"] / 3.6, r["speed"] / 3.6)
                self.assertEqual(gear, r["gear"])
                self.assertAlmostEqual(pull, r["pull"], places=6)

    def test_no_car_is_slower_on_paper_than_on_the_road(self):
        # Car 0's run-up as measured on the road (the kit's table) is never
        # above what the check counts on.
        curve = car_speeds.run_up(car_table.load()[0])
        for d, v in track_kit.RUN_UP:
            self.assertGreaterEqual(car_speeds.speed_after(curve, d), v - 1.0, "at %g m" % d)

    def test_dearer_cars_reach_more_everywhere(self):
        cars = car_table.load()
        slow, fast = car_speeds.run_up(cars[0]), car_speeds.run_up(cars[-1])
        for d in (10, 40, 100, 250, 600):
            self.assertGreater(car_speeds.speed_after(fast, d), car_speeds.speed_after(slow, d) + 5, "at %g m" % d)

    def overshoots(self, cars):
        lv = build(gap_before_a_bend(run_up=100))
        return lv, car_speeds.check_windows(lv, cars, track_kit.flight, track_kit.PICKUP_BOOST,
                                            track_kit.CAR_HALF_LENGTH)

    def test_a_car_that_flies_past_the_landing_and_the_road_after_it_is_named(self):
        car0 = car_table.load()[0]
        lv, found = self.overshoots([car0])
        self.assertEqual(found, [])  # the plan's car stays inside the window
        jump = lv.jumps[0]

        def reach(car):
            return car_speeds.full_throttle_speed(
                car_speeds.full_throttle_profile(lv, car, track_kit.PICKUP_BOOST), jump["lip_d"])
        # Just over the window the landing's margin still holds the car ...
        just_over = next(f for f in range(9000, 60000, 100) if reach(with_engine(car0, f)) > jump["speed"][1] + 1)
        self.assertEqual(self.overshoots([with_engine(car0, just_over)])[1], [])
        # ... far over it, the car flies past the landing and the straight
        # road after it, and is named.
        rocket = with_engine(car0, 40000)
        rocket["controller"].update(driveWheels="all", topSpeed=300, nitroTopSpeed=300)
        rocket["wheels"]["friction"] = 5
        far = self.overshoots([car0, rocket])[1]
        self.assertEqual(len(far), 1)
        self.assertIn("the gap: car 1", far[0])
        self.assertIn("past the landing", far[0])

    def test_the_straight_road_after_a_landing_catches_a_car_that_flies_past_it(self):
        lv = track_kit.build(0, copy.deepcopy(GOOD_LEVEL), (700.0, 0.0, 0.0), 180.0, {})
        self.assertGreater(lv.jumps[0]["run_out"], 50)  # the boost straight and the approach
        # Only the landing's funnel back to the road's width, then the bend.
        self.assertLess(build(gap_before_a_bend(brake=390)).jumps[0]["run_out"], track_kit.FUNNEL + 1)

    def test_a_jump_the_cars_overshoot_is_refused_until_its_braking_zone_is_long_enough(self):
        with self.assertRaises(track_kit.LevelError) as e:
            build(gap_before_a_bend())
        self.assertIn("overshoots: the gap: car", str(e.exception))
        # The shortest zone the fastest car can stop in, found metre by metre.
        shortest = None
        for length in range(100, 400, 10):
            try:
                build(gap_before_a_bend(brake=length))
            except track_kit.LevelError:
                continue
            shortest = length
            break
        self.assertIsNotNone(shortest)
        for length in range(shortest - 9, shortest):
            try:
                build(gap_before_a_bend(brake=length))
            except track_kit.LevelError:
                continue
            shortest = length
            break
        lv = build(gap_before_a_bend(brake=shortest))
        self.assertEqual(len(lv.brake_zones), 1)
        with self.assertRaises(track_kit.LevelError) as e:
            build(gap_before_a_bend(brake=shortest - 1))
        self.assertIn("braking zone", str(e.exception))
        self.assertIn("needs", str(e.exception))

    def test_braking_zones_of_a_usable_length_only(self):
        for length, ok in ((track_kit.BRAKE_ZONE_MIN - 1, False), (track_kit.BRAKE_ZONE_MIN, None),
                           (399, None), (400, False)):
            with self.subTest(length=length):
                try:
                    build(gap_before_a_bend(brake=length))
                    refused = ""
                except track_kit.LevelError as e:
                    refused = str(e)
                if ok is False:
                    self.assertIn("a braking zone of", refused)
                else:
                    self.assertNotIn("a braking zone of", refused)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The handling table: the one in the tree is whole, and a table that is
not (a car missing, a figure missing, unknown or out of range, at its limit
and just past it) is refused with a reason."""

import copy
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools"))
import car_table  # noqa: E402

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


if __name__ == "__main__":
    unittest.main()

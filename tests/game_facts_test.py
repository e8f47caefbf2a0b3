#!/usr/bin/env python3
"""The game's fixed figures, assets/game_facts.json: the tree's file is
taken and gives the figures the levels are built with; a file that is not
whole (a figure missing, unknown, of the wrong kind or out of range, at its
limit and just past it, end poses short, long or out of order) is refused
with a reason; and the header the build writes is rewritten only when its
text changes, and not at all (the build fails, naming the file) when the
file is refused."""

import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools"))
import game_facts  # noqa: E402

with open(game_facts.PATH) as f:
    FACTS = json.load(f)
with open(game_facts.CARS_PATH) as f:
    CARS = json.load(f)


def changed(edit, facts=FACTS):
    t = copy.deepcopy(facts)
    edit(t)
    return t


def setter(*path_and_value):
    *path, key, value = path_and_value

    def edit(t):
        o = t
        for p in path:
            o = o[p]
        o[key] = value
    return edit


def with_levels(n):
    """The facts for n levels: the tree's end poses, the last repeated as needed."""
    def edit(t):
        poses = (t["endPoses"] * n)[:n - 1]
        t["levels"] = n
        t["endPoses"] = [dict(p, level=k + 1) for k, p in enumerate(poses)]
    return edit


def cars(n):
    return {"cars": (CARS["cars"] * 10)[:n]}


REFUSED = [
    ("no levels", setter("levels", 0), "levels must be a whole number 1..99"),
    ("a level past the file names", with_levels(100), "levels must be a whole number 1..99"),
    ("a level count that is text", setter("levels", "15"), "levels must be"),
    ("a level count that is true", setter("levels", True), "levels must be"),
    ("an end pose missing", lambda t: t["endPoses"].pop(), "endPoses must list levels 1 to 14"),
    ("an end pose too many", lambda t: t["endPoses"].append(dict(t["endPoses"][-1], level=15)), "endPoses must list"),
    ("two end poses swapped", lambda t: t["endPoses"].insert(0, t["endPoses"].pop(1)), "end pose 1: says level 2"),
    ("a position of two figures", setter("endPoses", 3, "position", [1, 2]), "end pose 4 position must be [x, y, z]"),
    ("a position that is text", setter("endPoses", 3, "position", [1, "2", 3]), "position[1] must be a number"),
    ("a position that is not a number", setter("endPoses", 3, "position", [1, float("nan"), 3]), "must be a number"),
    ("a yaw of a whole turn", setter("endPoses", 0, "yaw", 360), "yaw = 360 is outside"),
    ("a yaw just under none", setter("endPoses", 0, "yaw", -0.01), "yaw = -0.01 is outside"),
    ("a yaw missing", lambda t: t["endPoses"][2].pop("yaw"), "end pose 3 yaw must be a number"),
    ("a boundary that is no point", setter("endPoses", 11, "boundary", -400), "end pose 12 boundary must be"),
    ("an unknown pose entry", setter("endPoses", 5, "roll", 3), "end pose 6: unknown entry 'roll'"),
    ("gravity missing", lambda t: t.pop("gravity"), "gravity must be an object"),
    ("a gravity figure missing", lambda t: t["gravity"].pop("extra"), "gravity extra must be a number"),
    ("an unknown gravity figure", setter("gravity", "sideways", 1), "gravity: unknown entry"),
    ("gravity just under its limit", setter("gravity", "down", 0.09), "gravity down = 0.09 is outside 0.1..50"),
    ("gravity just over its limit", setter("gravity", "down", 50.01), "gravity down = 50.01 is outside"),
    ("a long air under none", setter("gravity", "longAirSeconds", -0.01), "gravity longAirSeconds = -0.01"),
    ("extra gravity just over its limit", setter("gravity", "extra", 10.01), "gravity extra = 10.01"),
    ("an unknown fact", setter("carCount", 10), "the facts: unknown entry 'carCount'"),
    ("no plan", lambda t: t.pop("plan"), "plan must be an object"),
    ("a run-up of one row", setter("plan", "runUp", [[0, 0]]), "at least two"),
    ("a run-up from a roll", setter("plan", "runUp", [[0, 10], [5, 20]]), "start from standstill"),
    ("a run-up that slows", setter("plan", "runUp", [[0, 0], [5, 20], [9, 20]]), "runUp row 2 must go further"),
    ("a run-up row of three", setter("plan", "runUp", [[0, 0], [5, 20, 1]]), "row 1 must be [metres, km/h]"),
    ("a run-up past its limit", setter("plan", "runUp", [[0, 0], [5, 500.01]]), "km/h = 500.01 is outside"),
    ("a nitro no faster than the car", setter("plan", "nitroTopSpeed", 158), "nitroTopSpeed must be above"),
    ("braking just under its limit", setter("plan", "braking", 0.09), "plan braking = 0.09 is outside"),
    ("a planning figure missing", lambda t: t["plan"].pop("lateral"), "plan lateral must be a number"),
    ("a pickup boost given by hand", setter("plan", "pickupBoost", 43.2), "plan: unknown entry 'pickupBoost'"),
    ("no physics step", lambda t: t.pop("physicsStep"), "physicsStep must be a number"),
    ("a step just under its limit", setter("physicsStep", 0.00099), "physicsStep = 0.00099 is outside 0.001..0.1"),
    ("a step just over its limit", setter("physicsStep", 0.10001), "physicsStep = 0.10001 is outside"),
    ("a pickup that pulls back", setter("pickupForce", -0.01), "pickupForce = -0.01 is outside 0..1e+06"),
    ("a pickup force just over its limit", setter("pickupForce", 1000000.01), "pickupForce = 1e+06 is outside"),
    ("a pickup adding more than the run-up's limit", lambda t: t.update(physicsStep=0.1, pickupForce=13889),
     "a nitro pickup would add 500.004 km/h"),
    ("no kit", lambda t: t.pop("kit"), "kit must be an object"),
    ("an unknown kit size", setter("kit", "kerbWidth", 1), "kit: unknown entry 'kerbWidth'"),
    ("a kit size that is text", setter("kit", "runOut", "80"), "kit runOut must be a number"),
    ("a road too narrow for any car", setter("kit", "roadWidth", 1.99), "kit roadWidth = 1.99 is outside 2..100"),
    ("a road no wider than the car", lambda t: t["kit"].update(roadWidth=4, carHalfWidth=2), "roadWidth must be wider than the car"),
]

ACCEPTED = [
    ("one level, no end poses", with_levels(1)),
    ("as many levels as the file names allow", with_levels(99)),
    ("gravity at its lower limit", setter("gravity", "down", 0.1)),
    ("gravity at its upper limit", setter("gravity", "down", 50)),
    ("no wait before the extra gravity, and none of it", lambda t: t["gravity"].update(longAirSeconds=0, extra=0)),
    ("extra gravity at its limit", setter("gravity", "extra", 10)),
    ("a run-up to its limit, the nitro above it",
     lambda t: t["plan"].update(runUp=[[0, 0], [5, 499.9]], nitroTopSpeed=500)),
    ("a nitro just faster than the car", setter("plan", "nitroTopSpeed", 158.01)),
    ("braking at its limit", setter("plan", "braking", 0.1)),
    ("a pickup at its limit", lambda t: t.update(physicsStep=0.1, pickupForce=13888.8)),
    ("no pickup push, the shortest step", lambda t: t.update(physicsStep=0.001, pickupForce=0)),
    ("a road just wider than the car", lambda t: t["kit"].update(roadWidth=4.01, carHalfWidth=2)),
    ("a yaw of none and one just under a whole turn",
     lambda t: (setter("endPoses", 0, "yaw", 0)(t), setter("endPoses", 1, "yaw", 359.99)(t))),
]


class GameFacts(unittest.TestCase):
    def test_the_tree_gives_the_figures_the_levels_are_built_with(self):
        self.assertEqual(game_facts.game_counts(), (15, len(CARS["cars"])))
        self.assertEqual(game_facts.airborne_gravity(), (9.81, 0.3, 3.0))
        poses = game_facts.end_poses()
        self.assertEqual(sorted(poses), list(range(1, 15)))
        self.assertEqual(poses[5], poses[9])
        self.assertEqual({n: p[2] for n, p in poses.items() if p[2]}, {12: (0, -400, 0), 14: (0, -350, 0)})
        self.assertEqual((game_facts.kit()["roadWidth"], game_facts.physics_step()), (14.0, 0.02))

    def test_broken_facts_are_refused(self):
        for what, edit, reason in REFUSED:
            with self.subTest(what):
                with self.assertRaises(game_facts.GameFactsError) as e:
                    game_facts.check(changed(edit), CARS)
                self.assertIn(reason, str(e.exception))

    def test_figures_at_their_limits_are_taken(self):
        for what, edit in ACCEPTED:
            with self.subTest(what):
                t = changed(edit)
                self.assertEqual(game_facts.check(t, CARS)["levels"], t["levels"])

    def test_every_kit_size_is_taken_at_its_limits_and_refused_just_past_them(self):
        # A road at its narrowest is still wider than the narrowest car.
        base = changed(lambda t: t["kit"].update(carHalfWidth=0.1))
        self.assertEqual(sorted(FACTS["kit"]), sorted(game_facts.KIT))
        for key, (lo, hi) in game_facts.KIT.items():
            for value in (lo, hi):
                with self.subTest(key, taken=value):
                    self.assertEqual(game_facts.check(changed(setter("kit", key, value), base), CARS)["kit"][key], value)
            for value in (lo - 0.01, hi + 0.01):
                with self.subTest(key, refused=value):
                    with self.assertRaises(game_facts.GameFactsError) as e:
                        game_facts.check(changed(setter("kit", key, value), base), CARS)
                    self.assertIn("kit %s = %g is outside" % (key, value), str(e.exception))
        with self.assertRaises(game_facts.GameFactsError) as e:
            game_facts.check(changed(lambda t: t["kit"].pop("approach")), CARS)
        self.assertIn("kit approach must be a number", str(e.exception))

    def test_a_pickups_boost_is_worked_out_from_its_force(self):
        self.assertEqual(game_facts.plan()["pickupBoost"], 43.2)  # 30000 x 0.02^2 m/s
        self.assertEqual(game_facts.check(changed(setter("pickupForce", 15000)), CARS)["plan"]["pickupBoost"], 21.6)

    def test_the_car_count_is_the_handling_tables(self):
        for n in (1, 99):
            self.assertEqual(game_facts.check(FACTS, cars(n))["cars"], n)
        for table, reason in ((cars(0), "the number of cars must be a whole number 1..99"),
                              (cars(100), "the number of cars must be"), ({"cars": {}}, "no list of cars")):
            with self.subTest(reason):
                with self.assertRaises(game_facts.GameFactsError) as e:
                    game_facts.check(FACTS, table)
                self.assertIn(reason, str(e.exception))

    def test_the_header_is_written_only_when_it_changes(self):
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "progress", "game_facts.h")
            game_facts.write_header(out)
            with open(out) as f:
                text = f.read()
            self.assertIn("inline constexpr std::array<EndPose, 14> kEndPoses", text)
            self.assertIn("{{4782.0f, -339.0f, 181.0f}, 180.0f, Point{0.0f, -350.0f, 0.0f}},  // 14", text)
            os.utime(out, (1, 1))
            game_facts.write_header(out)
            self.assertEqual(os.stat(out).st_mtime, 1, "the same text: the file is left alone")
            with open(out, "w") as f:
                f.write("stale")
            game_facts.write_header(out)
            with open(out) as f:
                self.assertEqual(f.read(), text)

    def test_a_refused_file_fails_the_build_with_its_name_and_reason(self):
        tool = os.path.join(os.path.dirname(game_facts.PATH), "..", "tools", "game_facts.py")
        with tempfile.TemporaryDirectory() as d:
            path, out = os.path.join(d, "game_facts.json"), os.path.join(d, "game_facts.h")
            with open(path, "w") as f:
                json.dump(changed(setter("gravity", "down", 0)), f)
            script = ("import sys; sys.path.insert(0, %r); import game_facts; game_facts.PATH = %r; "
                      "sys.exit(game_facts.main(['', '--header', %r]))" % (os.path.dirname(tool), path, out))
            r = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn("game_facts.json: gravity down = 0 is outside 0.1..50", r.stderr)
            self.assertFalse(os.path.exists(out))
            with open(path, "w") as f:
                f.write("{")
            r = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn("cannot read", r.stderr)


if __name__ == "__main__":
    unittest.main()

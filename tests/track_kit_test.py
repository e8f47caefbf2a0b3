#!/usr/bin/env python3
"""The track kit refuses a level that cannot be played as described: one
table of broken descriptions, each with the refusal it must draw, and the
good level they are all made from, which it lays out."""

import copy
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools"))
import game_facts  # noqa: E402
import track_kit  # noqa: E402
import make_gameplay_scene  # noqa: E402

END = (700.0, 0.0, 0.0)   # straight on from the start, like the first level
YAW = 180.0

GOOD = {"cruise": 120, "theme": {"depth": 12}, "pieces": [
    {"type": "straight", "length": 100},
    {"type": "jump", "kick_length": 16, "kick_angle": 12, "span": 10, "drop": 0, "speed": [70, 125], "aim": 95,
     "air": 1.1, "stunt": True},
    {"type": "boost", "length": 60},
]}


def with_pieces(pieces, nitro=True, **extra):
    """GOOD with other pieces, ending on a nitro pickup unless told not to."""
    d = copy.deepcopy(GOOD)
    d["pieces"] = pieces + ([{"type": "boost", "length": 60}] if nitro and pieces[-1]["type"] != "boost" else [])
    d.update(extra)
    return d


def jump(**kw):
    j = dict(GOOD["pieces"][1])
    j.update(kw)
    return j


CASES = [
    ("a gap too long for the lowest speed", with_pieces([GOOD["pieces"][0], jump(span=30)]),
     "short of the landing"),
    ("too little air at the intended speed", with_pieces([GOOD["pieces"][0], jump(air=3.0)]), "in the air"),
    ("a landing the car comes down on only past its end", with_pieces([GOOD["pieces"][0], jump(drop=-3)]),
     "short of the landing"),
    ("an open edge with no fail zone below it",
     with_pieces(GOOD["pieces"] + [{"type": "curve", "radius": 80, "angle": 60, "rails": [False, True]},
                                   {"type": "curve", "radius": 80, "angle": -60}], theme={"depth": 400}),
     "without a fail zone"),
    ("a stretch with nowhere for a reset point",
     with_pieces(GOOD["pieces"] + [{"type": "curve", "radius": 300, "angle": 170, "bank": 8}]),
     "no room for a reset point"),
    ("a jump with no run-up after the start", with_pieces([{"type": "straight", "length": 20}, jump()]),
     "no room before it"),
    ("a jump the racing line cannot reach fast enough",
     with_pieces([{"type": "straight", "length": 200}, {"type": "curve", "radius": 25, "angle": 90},
                  {"type": "straight", "length": 30}, jump(speed=[100, 130], aim=115)]),
     "the racing line reaches it"),
    ("a road that runs into itself",
     with_pieces(GOOD["pieces"] + [{"type": "curve", "radius": 60, "angle": 300}, {"type": "straight", "length": 200}]),
     "runs into itself"),
    ("a slope steeper than the car climbs", with_pieces(GOOD["pieces"] + [{"type": "slope", "length": 40, "rise": 20}]),
     "steeper than 25"),
    ("no stunt zone around a jump", with_pieces([GOOD["pieces"][0], jump(stunt=False)]), "no stunt zone"),
    ("no nitro pickup", with_pieces(GOOD["pieces"][:2] + [{"type": "straight", "length": 60}], nitro=False),
     "no nitro pickup"),
    ("a piece the kit does not have", with_pieces(GOOD["pieces"] + [{"type": "loop", "radius": 10}]),
     "unknown piece type"),
    ("a curve just tighter than the kit allows",
     with_pieces(GOOD["pieces"] + [{"type": "curve", "radius": 19.9, "angle": 30}]), "below 20 m"),
    ("a slope just steeper than the car climbs",
     with_pieces(GOOD["pieces"] + [{"type": "slope", "length": 60, "rise": 10.01}]), "steeper than 25"),
    ("no pieces at all", dict(GOOD, pieces=[]), "expected a list of pieces"),
    ("a length past the largest usable number",
     with_pieces(GOOD["pieces"] + [{"type": "straight", "length": track_kit.MAX_MAGNITUDE * 1.01}]),
     "not a usable number"),
    ("a length of 1e300", with_pieces(GOOD["pieces"] + [{"type": "straight", "length": 1e300}]),
     "not a usable number"),
    ("a table-top flown past its far slope",
     with_pieces([GOOD["pieces"][0], {"type": "table", "kick_length": 16, "kick_angle": 12, "top": 5,
                                      "speed": [60, 160], "aim": 150, "stunt": True}]), "off the far slope"),
]


class Refusals(unittest.TestCase):
    def test_the_good_level_is_laid_out_onto_its_end_pose(self):
        lv = track_kit.build(0, GOOD, END, YAW, {})
        self.assertAlmostEqual(track_kit.math.dist(lv.at(lv.end_d)[0], END), 0, places=3)
        self.assertTrue(lv.resets and lv.jumps and lv.line)
        for j in lv.jumps:
            self.assertGreaterEqual(j["air"], 1.1)

    def test_each_broken_level_is_refused_with_its_reason(self):
        for name, desc, reason in CASES:
            with self.subTest(name):
                with self.assertRaises(track_kit.LevelError) as e:
                    track_kit.build(0, desc, END, YAW, {})
                self.assertIn(reason, str(e.exception))

    def test_a_curve_and_a_slope_at_their_limits_are_laid_out(self):
        for piece in ({"type": "curve", "radius": 20, "angle": 30}, {"type": "slope", "length": 60, "rise": 10}):
            with self.subTest(piece["type"]):
                track_kit.build(0, with_pieces(GOOD["pieces"] + [piece]), END, YAW, {})

    def test_landings_catch_a_take_off_as_crooked_as_the_level_allows(self):
        long_jump = with_pieces([{"type": "straight", "length": 160},
                                 jump(span=20, speed=[110, 150], aim=130, air=1.0)])
        for level, asked in ((0, 8.0), (5, 6.0), (10, 4.0)):
            with self.subTest(level=level):
                self.assertEqual(track_kit.take_off_tolerance(level), asked)
                lv = track_kit.build(level, long_jump, END, YAW, {})
                for j in lv.jumps:
                    self.assertGreaterEqual(j["tolerance"], asked)
                    self.assertLess(j["tolerance"], asked + 1.5)  # no wider than it needs
                    # Just past the tolerance the fastest car comes down beside the landing.
                    past = j["hi_land"] * track_kit.math.sin(track_kit.math.radians(j["tolerance"] + 0.3))
                    self.assertGreater(past + track_kit.CAR_HALF_WIDTH, j["width"] / 2 - 0.05)
        # Landings of the road's width only: the check refuses the level.
        saved = track_kit.landing_width
        track_kit.landing_width = lambda reach, tolerance: track_kit.ROAD_WIDTH
        try:
            with self.assertRaises(track_kit.LevelError) as e:
                track_kit.build(0, long_jump, END, YAW, {})
            self.assertIn("off the road's heading misses the landing", str(e.exception))
            track_kit.build(10, GOOD, END, YAW, {})  # 4 degrees: the road's width holds
        finally:
            track_kit.landing_width = saved

    def test_long_empty_road_gets_landmarks_and_a_level_left_empty_is_refused(self):
        far = (1400.0, 0.0, 0.0)
        lv = track_kit.build(0, GOOD, far, YAW, {})
        self.assertGreater(track_kit.empty_share(lv, landmarks=False), 0.5)
        self.assertLessEqual(track_kit.empty_share(lv), track_kit.MAX_EMPTY)
        self.assertTrue(lv.landmarks)
        saved = track_kit.landmarks
        track_kit.landmarks = lambda lv: None
        try:
            with self.assertRaises(track_kit.LevelError) as e:
                track_kit.build(0, GOOD, far, YAW, {})
            self.assertIn("empty railed road", str(e.exception))
        finally:
            track_kit.landmarks = saved

    def test_the_ballistics_use_the_games_airborne_gravity(self):
        # With the airborne handling on, a long flight falls at three times
        # gravity after 0.3 s: it lands sooner than one with it off.
        g, long_air, factor = game_facts.airborne_gravity()
        self.assertEqual((g, long_air, factor), (9.81, 0.3, 3.0))
        level = track_kit.Level(0, GOOD, track_kit.DEFAULT_THEME)
        flat = (lambda s: 0.0)
        free = track_kit.flight(level, 100, 12, False, flat)
        heavy = track_kit.flight(level, 100, 12, True, flat)
        v = 100 / 3.6 * track_kit.math.sin(track_kit.math.radians(12))
        self.assertAlmostEqual(free[1], 2 * v / g, delta=0.01)
        self.assertLess(heavy[1], free[1] - 0.2)



class LevelFiles(unittest.TestCase):
    """A damaged level file is a LevelError that names it, never a traceback."""

    def test_damaged_files_are_refused_by_name(self):
        limit = make_gameplay_scene.MAX_LEVEL_NESTING
        cases = [
            ("a syntax error", b'{"pieces": [}', "not JSON"),
            ("bytes that are not UTF-8", b'{"cruise": "\xff\xfe"}', "not UTF-8"),
            ("5,000-deep nesting", b"[" * 5000 + b"]" * 5000, "nested deeper than %d" % limit),
            ("nesting one past the limit", b"[" * (limit + 1) + b"]" * (limit + 1), "nested deeper"),
            ("too large", b" " * (make_gameplay_scene.MAX_LEVEL_BYTES + 1), "larger than"),
        ]
        with tempfile.TemporaryDirectory() as d:
            for what, data, says in cases:
                with self.subTest(what):
                    path = os.path.join(d, "level_07.json")
                    with open(path, "wb") as f:
                        f.write(data)
                    with self.assertRaises(track_kit.LevelError) as e:
                        make_gameplay_scene.read_level_file(path)
                    self.assertIn("level_07.json: " + says, str(e.exception))
            # At the limit it reads; brackets in a string count for nothing.
            path = os.path.join(d, "level_08.json")
            with open(path, "wb") as f:
                f.write(b"[" * limit + b'"[{"' + b"]" * limit)
            value = make_gameplay_scene.read_level_file(path)
            for _ in range(limit - 1):
                value = value[0]
            self.assertEqual(value, ["[{"])
            with self.assertRaises(track_kit.LevelError) as e:
                make_gameplay_scene.read_level_file(os.path.join(d, "none.json"))
            self.assertIn("none.json: cannot be read", str(e.exception))


if __name__ == "__main__":
    unittest.main()

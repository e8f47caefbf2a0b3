#!/usr/bin/env python3
"""The slow-motion stunt shot frames the car in every level: for each stunt
zone the kit lays out, the camera rig is replayed frame by frame as the game
moves it (from where the chase camera leaves it, gliding 3 x dt of the way
towards the viewpoint of the stage, a new stage every 0.65 s of game time)
towards the three viewpoints read back from the zone as the scene holds
them, along the car's predicted flight, and the car's size on screen is
checked at every frame. Points placed by the kicker alone, as they once
were, fail the same check."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools"))
import make_gameplay_scene  # noqa: E402
import stunt_views  # noqa: E402
import track_kit  # noqa: E402

FRAME = 0.3 / 60          # game seconds of a frame at 60 fps in slow motion
SMALLEST = 0.11           # the car's length over the screen's height, at least (80 px of 720)
LARGEST = 1.0             # and at most: never a camera inside the car


def replay(samples, views, start):
    """The car's size on screen at every frame, replayed without the
    module's shortcuts: per frame, the car's position interpolated
    between the predicted samples."""
    rig = list(start)
    tan = math.tan(math.radians(stunt_views.FOV / 2))
    sizes = []
    t, k = 0.0, 0
    end = samples[-1][0]
    while t <= end:
        while k + 1 < len(samples) and samples[k + 1][0] <= t:
            k += 1
        a, b = samples[k], samples[min(k + 1, len(samples) - 1)]
        u = 0.0 if b[0] <= a[0] else (t - a[0]) / (b[0] - a[0])
        car = [a[1][i] + (b[1][i] - a[1][i]) * u for i in range(3)]
        goal = views[int(t / 0.65) % 3]
        f = min(1.0, max(0.0, 3 * FRAME))
        rig = [rig[i] + (goal[i] - rig[i]) * f for i in range(3)]
        d = math.dist(rig, car)
        sizes.append(stunt_views.CAR_LENGTH / (2 * d * tan))
        t += FRAME
    return sizes


def zone_views(zone):
    """The three viewpoints of a stunt zone, in world space, as the scene holds them."""
    origin = zone["position"]
    euler = zone.get("euler", [0, 0, 0])
    out = []
    for child in zone["children"]:
        p = track_kit.rotate(euler, child["position"])
        out.append(tuple(origin[i] + p[i] for i in range(3)))
    return out


class StuntShots(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.levels = make_gameplay_scene.levels()

    def test_every_stunt_zone_keeps_the_car_large_on_screen_from_start_to_end(self):
        shots = 0
        for n, lv in enumerate(self.levels):
            zones = [o for o in lv.objects if o.get("tag") == "start_stunt"]
            self.assertEqual(len(zones), len(lv.stunt_shots), "level %d" % n)
            self.assertEqual(len(zones), lv.stunts, "level %d" % n)
            for zone, shot in zip(zones, lv.stunt_shots):
                views = zone_views(zone)
                self.assertEqual(len(views), 3)
                for got, want in zip(views, shot["views"]):
                    self.assertLess(math.dist(got, want), 0.02, "level %d: %s" % (n, zone["name"]))
                sizes = replay(shot["samples"], views, shot["start"])
                where = "level %d, %s" % (n, zone["name"])
                self.assertGreaterEqual(min(sizes), SMALLEST, where)
                self.assertLessEqual(max(sizes), LARGEST, where)
                # The shot holds the landing and a little after it, and ends on the road.
                self.assertGreater(shot["samples"][-1][0], shot["landing"], where)
                lv.at(shot["d_end"])
                shots += 1
        self.assertGreaterEqual(shots, 15)

    def test_points_by_the_kicker_alone_lose_the_car(self):
        """The old placement: beside the kicker, over the gap's start and at
        the landing's start, each a few metres from the lip."""
        lv = self.levels[0]
        shot = lv.stunt_shots[0]
        lip = shot["samples"][0][1]
        near = [(lip[0] + 5, lip[1] + 2.5, lip[2] + 10), (lip[0] + 15, lip[1] + 6, lip[2] - 15),
                (lip[0] + 30, lip[1] + 2.5, lip[2] + 8)]
        self.assertLess(min(replay(shot["samples"], near, shot["start"])), SMALLEST)

    def test_the_size_on_screen_is_the_cars_length_over_the_view_at_that_distance(self):
        # A car standing still with the rig already at its goal, at the
        # distance where the car is exactly SMALLEST of the screen and just past it.
        limit = stunt_views.CAR_LENGTH / (2 * SMALLEST * math.tan(math.radians(stunt_views.FOV / 2)))
        for dist, framed in ((limit * 0.999, True), (limit * 1.01, False)):
            goal = (dist, 0.0, 0.0)
            samples = [(t * stunt_views.STEP, (0.0, 0.0, 0.0), 0.0, 0.0) for t in range(40)]
            sizes = [s for _, s in stunt_views.frame_sizes(samples, [goal] * 3, goal)]
            self.assertEqual(min(sizes) >= SMALLEST, framed, dist)
            self.assertEqual(min(replay(samples, [goal] * 3, goal)) >= SMALLEST, framed, dist)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""How a level looks. Where two pieces meet, nothing hidden shows through
the surface as a seam: the piece meshes are what their tool writes and face
outwards, a joined end's face stops short of the top while an open end's
reaches it, every joined road piece of every level is drawn overlapping the
next, and ground tiles of one height meet with no edge faces between them.
The decoration never stands in the car's way: lamp and marker posts stand
on the rails, landmarks far off every road, none of them solid, every jump's
landing is marked within it, and the finish is chequered."""

import math
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tools"))
import make_gameplay_scene  # noqa: E402
import make_piece_meshes  # noqa: E402
import track_kit  # noqa: E402


def outward(v, face):
    a, b, c = (v[i] for i in face[:3])
    u = [b[k] - a[k] for k in range(3)]
    w = [c[k] - a[k] for k in range(3)]
    n = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
    mid = [sum(v[i][k] for i in face) / len(face) for k in range(3)]
    return sum(n[k] * mid[k] for k in range(3)) > 0


def renderable(obj):
    return next(c for c in obj["components"] if c["class"] == "Renderable")


def collider(obj):
    return next(c for c in obj["components"] if c["class"] == "Collider" and not c.get("trigger"))


class PieceLooks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.levels = make_gameplay_scene.levels()

    def test_the_meshes_are_what_the_tool_writes(self):
        with tempfile.TemporaryDirectory() as d:
            make_piece_meshes.main(["make_piece_meshes", d])
            for name in sorted(os.listdir(d)):
                with open(os.path.join(d, name)) as a, open(os.path.join(HERE, "..", "assets", "meshes", name)) as b:
                    self.assertEqual(a.read(), b.read(), "assets/meshes/%s: run tools/make_piece_meshes.py" % name)

    def test_joined_ends_stop_short_of_the_top_and_open_ends_reach_it(self):
        for name, (start, end) in make_piece_meshes.MESHES.items():
            v, faces = make_piece_meshes.piece(start, end)
            self.assertTrue(all(outward(v, f) for f in faces), name)
            for side, joined in ((-0.5, start), (0.5, end)):
                face = next(f for f in faces if all(v[i][2] == side for i in f))
                top = max(v[i][1] for i in face)
                if joined:  # 1 cm or more under the top of the 1 m road
                    self.assertLessEqual(top, 0.49, (name, side))
                else:
                    self.assertEqual(top, 0.5, (name, side))
        for v, faces in (make_piece_meshes.ground_top(), make_piece_meshes.ground_side()):
            self.assertTrue(all(outward(v, f) for f in faces))

    def test_every_joined_road_piece_is_drawn_over_the_next(self):
        for lv in self.levels:
            drawn = [s for s in lv.segments if s.kind != "air"]
            pieces = [o for o in track_kit.emit(lv, racing_line=False)["children"]
                      if o["name"].startswith(("Road", "Kicker", "Landing", "Bridge"))][:len(drawn)]
            for k, (s, obj) in enumerate(zip(drawn, pieces)):
                at = "level %d %s" % (lv.number, obj["name"])
                start = k > 0 and drawn[k - 1] is lv.segments[lv.segments.index(s) - 1] and \
                    math.dist(drawn[k - 1].b, s.a) < 1e-3
                end = k + 1 < len(drawn) and drawn[k + 1] is lv.segments[lv.segments.index(s) + 1] and \
                    math.dist(s.b, drawn[k + 1].a) < 1e-3
                look = renderable(obj)
                want = {(True, True): "piece_joined_both", (True, False): "piece_joined_start",
                        (False, True): "piece_joined_end"}.get((start, end))
                self.assertEqual(look.get("mesh"), want, at)
                # Positions are written to the centimetre: a joined piece reaches 2 cm or more into the next.
                overlap = look["size"][2] - collider(obj)["size"][2]
                if want:
                    self.assertGreaterEqual(overlap, 0.04 - 0.002, at)
                else:
                    self.assertAlmostEqual(overlap, 0, delta=0.002, msg=at)

    def test_ground_tiles_of_one_height_meet_without_edges(self):
        seen_flat = seen_step = 0
        for lv in self.levels:
            tiles = {}
            for o in lv.objects:
                if o["name"].startswith("Ground"):
                    x, y, z = o["position"]
                    key = (round(x / track_kit.Ground.CELL - 0.5), round(z / track_kit.Ground.CELL - 0.5))
                    tiles[key] = (y + 0.5, {e["name"]: e for e in o.get("children", [])})
            for (kx, kz), (top, edges) in tiles.items():
                for (dx, dz), yaw in (((1, 0), 90), ((0, -1), 180), ((-1, 0), 270), ((0, 1), 0)):
                    beside = tiles.get((kx + dx, kz + dz))
                    edge = edges.get("Edge%d" % yaw)
                    at = "level %d tile %s towards %s" % (lv.number, (kx, kz), (dx, dz))
                    if beside is not None and beside[0] >= top - 1e-6:
                        self.assertIsNone(edge, at)
                        seen_flat += beside[0] <= top + 1e-6
                        continue
                    self.assertIsNotNone(edge, at)
                    bottom = top - 0.5 + edge["position"][1] - renderable(edge)["size"][1] / 2
                    if beside is None:
                        self.assertAlmostEqual(bottom, top - 1, delta=0.01, msg=at)
                    else:  # into the lower tile, whatever the rounding
                        self.assertLess(bottom, beside[0] - 0.005, at)
                        self.assertGreater(bottom, beside[0] - 0.05, at)
                    seen_step += beside is not None
        self.assertGreater(seen_flat, 0)
        self.assertGreater(seen_step, 0)

    def test_decoration_stands_off_the_road_and_is_never_solid(self):
        def solid(o):
            return any(c["class"] == "Collider" for c in o.get("components", [])) or \
                any(solid(c) for c in o.get("children", []))

        counts = {}
        for lv in self.levels:
            samples = lv.ground.samples
            for o in lv.objects:
                kind = o["name"].rstrip("0123456789")
                if kind not in ("Post", "Marker", "Landmark", "LandingMark"):
                    continue
                counts[kind] = counts.get(kind, 0) + 1
                at = "level %d %s" % (lv.number, o["name"])
                self.assertFalse(solid(o), at)
                x, y, z = o["position"]
                near = min(math.hypot(p[0] - x, p[2] - z) for p in samples)
                if kind == "Landmark":
                    self.assertGreater(near, 70, at)
                elif kind in ("Post", "Marker"):
                    # On a rail: beyond the road's half width (7 m on most roads).
                    self.assertGreater(near, 7.0, at)
                    self.assertLess(near, 14.0, at)
                else:  # on the landing: within its width of the road's centre line
                    self.assertLess(near, 13.0, at)
                    self.assertGreater(y, min(p[1] for p in samples) - 1, at)
        for kind in ("Post", "Marker", "Landmark"):
            self.assertGreaterEqual(counts.get(kind, 0), 2 * len(self.levels), kind)
        self.assertGreaterEqual(counts.get("LandingMark", 0), 4 * len(self.levels))

    def test_the_finish_is_chequered(self):
        finish = make_gameplay_scene.endpoint()
        looks = {c["name"]: renderable(c) for c in finish["children"] if c["name"] in ("Banner", "FinishLine")}
        self.assertEqual(sorted(looks), ["Banner", "FinishLine"])
        for name, look in looks.items():
            self.assertEqual(look.get("material"), "chequer", name)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Writes the unit meshes the track kit draws its road pieces and its ground
with, as OBJ meshes into assets/meshes/.

A road piece is a box, scaled to its width, thickness and length. Where it
joins the next piece, that end's face would meet the next piece's surface
exactly along the joint, and the two fought over the same depth there: a
row of dark dots across the road at every joint. A joined end's face
therefore stops a little short of the top ("piece_joined_start" for the
start end, -z; "piece_joined_end" for the far end, +z; "piece_joined_both"),
so it lies under the next piece's surface; it still closes the wedge a bend
opens under the road. An open end keeps its full face. The ground's tiles
are drawn as their top ("ground_top") and, only where the ground beside is
lower or missing, an edge ("ground_side"), for the same reason.

Coordinates span -0.5 to 0.5 on each axis, y up, z along the road.
Triangles are wound so that cross(b - a, c - a) points out of the piece,
as the renderer culls.

    python3 tools/make_piece_meshes.py
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "meshes")
INSET = 0.02  # of the piece's thickness: 2 cm on the 1 m road

MESHES = {"piece_joined_start": (True, False), "piece_joined_end": (False, True),
          "piece_joined_both": (True, True)}


def piece(start_joined, end_joined):
    """Vertices and quads (outward) of a unit box whose joined ends' faces
    stop INSET below the top."""
    h = 0.5
    v, f = [], []

    def quad(*corners):
        base = len(v)
        v.extend(corners)
        f.append([base, base + 1, base + 2, base + 3])

    quad((-h, h, -h), (-h, h, h), (h, h, h), (h, h, -h))      # top
    quad((-h, -h, -h), (h, -h, -h), (h, -h, h), (-h, -h, h))  # bottom
    quad((h, -h, -h), (h, h, -h), (h, h, h), (h, -h, h))      # right
    quad((-h, -h, -h), (-h, -h, h), (-h, h, h), (-h, h, -h))  # left
    top = h - INSET if end_joined else h
    quad((-h, -h, h), (h, -h, h), (h, top, h), (-h, top, h))  # end, +z
    top = h - INSET if start_joined else h
    quad((-h, -h, -h), (-h, top, -h), (h, top, -h), (h, -h, -h))  # start, -z
    return v, f


def ground_top():
    """The top face of a unit box alone: a ground tile's surface."""
    h = 0.5
    return [(-h, h, -h), (-h, h, h), (h, h, h), (h, h, -h)], [[0, 1, 2, 3]]


def ground_side():
    """The +z face of a unit box alone: a ground tile's edge, drawn only
    where the ground beside it is lower or there is none (two tiles of one
    height meet without faces between them)."""
    h = 0.5
    return [(-h, -h, h), (h, -h, h), (h, h, h), (-h, h, h)], [[0, 1, 2, 3]]


def obj(name, v, f):
    lines = ["# %s, written by tools/make_piece_meshes.py" % name]
    lines += ["v %.4f %.4f %.4f" % p for p in v]
    lines += ["f " + " ".join(str(i + 1) for i in face) for face in f]
    return "\n".join(lines) + "\n"


def main(argv):
    out = argv[1] if len(argv) > 1 else OUT
    os.makedirs(out, exist_ok=True)
    meshes = {name: piece(start, end) for name, (start, end) in MESHES.items()}
    meshes.update({"ground_top": ground_top(), "ground_side": ground_side()})
    for name, (v, f) in sorted(meshes.items()):
        with open(os.path.join(out, name + ".obj"), "w") as fh:
            fh.write(obj(name, v, f))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

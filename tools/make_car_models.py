#!/usr/bin/env python3
"""Writes the ten low-poly car models, and the nitro bottle the road's
pickups are drawn as, as OBJ meshes into assets/meshes/.

Each car is a few parts, one mesh each, so each can have its own material
in the scene: the painted body ("car_<name>_body"), the glass of its cabin
("car_<name>_glass"), its head and tail lights ("car_<name>_lights",
"car_<name>_tail") and its livery in a second colour ("car_<name>_livery":
stripes, a band along the flanks or a number disc on the doors). The car's object in the driving scene holds them as
children; the scene tool (make_gameplay_scene.py) names them.

Every part is a loft: cross-sections along the car's length (z forward),
each a trapezoid (a bottom width, a top width, a bottom and a top height),
joined by quads and closed at both ends. Coordinates are metres about the
body's centre, x right, y up, z forward. Triangles are wound so that
cross(b - a, c - a) points out of the part, as the renderer culls.

    python3 tools/make_car_models.py
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "meshes")


class Mesh:
    def __init__(self):
        self.v = []
        self.f = []

    def add(self, other):
        base = len(self.v)
        self.v += other.v
        self.f += [[i + base for i in face] for face in other.f]


def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def loft(stations):
    """stations: (z, bottom half-width, top half-width, y bottom, y top), front to back or back to front."""
    m = Mesh()
    for z, wb, wt, yb, yt in stations:
        m.v += [[-wb, yb, z], [wb, yb, z], [wt, yt, z], [-wt, yt, z]]
    n = len(stations)
    for s in range(n - 1):
        a, b = 4 * s, 4 * (s + 1)
        for k in range(4):
            k2 = (k + 1) % 4
            m.f.append([a + k, a + k2, b + k2, b + k])
    m.f.append([0, 1, 2, 3])
    last = 4 * (n - 1)
    m.f.append([last + 3, last + 2, last + 1, last])
    orient(m)
    return m


def shaped_loft(stations):
    """A loft of rounded sections: each station (z, bottom half-width, top
    half-width, y bottom, y top) becomes eight corners, the sill tucked in
    under the flank, the shoulder and the roof line rounded off, so a body
    reads as panels rather than a box."""
    m = Mesh()
    for z, wb, wt, yb, yt in stations:
        h = yt - yb
        flank = max(wb, wt)
        m.v += [[-wb * 0.86, yb, z], [wb * 0.86, yb, z],
                [flank, yb + h * 0.22, z], [flank * 0.99, yb + h * 0.62, z],
                [wt * 0.93, yb + h * 0.9, z], [wt * 0.72, yt, z],
                [-wt * 0.72, yt, z], [-wt * 0.93, yb + h * 0.9, z],
                [-flank * 0.99, yb + h * 0.62, z], [-flank, yb + h * 0.22, z]]
    k = 10
    n = len(stations)
    for s in range(n - 1):
        a, b = k * s, k * (s + 1)
        for i in range(k):
            i2 = (i + 1) % k
            m.f.append([a + i, a + i2, b + i2, b + i])
    m.f.append(list(range(k)))
    last = k * (n - 1)
    m.f.append([last + i for i in range(k - 1, -1, -1)])
    orient(m)
    return m


def box(cx, cy, cz, w, h, l):
    hw, hl = w / 2, l / 2
    m = loft([(cz - hl, hw, hw, cy - h / 2, cy + h / 2), (cz + hl, hw, hw, cy - h / 2, cy + h / 2)])
    for p in m.v:
        p[0] += cx
    return m


def orient(m):
    """Turns every face of a star-shaped part to face away from its centre."""
    c = [sum(p[i] for p in m.v) / len(m.v) for i in range(3)]
    for face in m.f:
        a, b, d = m.v[face[0]], m.v[face[1]], m.v[face[2]]
        n = cross(sub(b, a), sub(d, a))
        if dot(n, n) < 1e-12 and len(face) > 3:
            d = m.v[face[3]]
            n = cross(sub(b, a), sub(d, a))
        mid = [sum(m.v[i][k] for i in face) / len(face) for k in range(3)]
        if dot(n, sub(mid, c)) < 0:
            face.reverse()


def write(name, m):
    lines = ["# %s, written by tools/make_car_models.py" % name]
    lines += ["v %.4f %.4f %.4f" % tuple(p) for p in m.v]
    lines += ["f " + " ".join(str(i + 1) for i in face) for face in m.f]
    with open(os.path.join(OUT, name + ".obj"), "w") as f:
        f.write("\n".join(lines) + "\n")


# Each style: the body's side profile as fractions of its length (from the
# nose, 0, to the tail, 1) and height (0 bottom, 1 the body's full height),
# and the cabin's span and lean.
#   body: (along, top height) stations; the bottom is flat
#   cabin: (front, back) along the length, roof height over the body in metres,
#          windscreen and rear window lean (fractions of the cabin's length)
STYLES = {
    "roadster": {"body": [(0.0, 0.55), (0.12, 0.8), (0.35, 0.9), (0.75, 1.0), (1.0, 0.9)],
                 "cabin": (0.38, 0.7, 0.42, 0.35, 0.25)},
    "hatch": {"body": [(0.0, 0.6), (0.15, 0.85), (0.3, 0.95), (1.0, 1.0)],
              "cabin": (0.3, 0.97, 0.6, 0.3, 0.08)},
    "coupe": {"body": [(0.0, 0.5), (0.15, 0.8), (0.4, 0.95), (0.85, 1.0), (1.0, 0.85)],
              "cabin": (0.36, 0.78, 0.4, 0.35, 0.45)},
    "pickup": {"body": [(0.0, 0.7), (0.08, 0.92), (0.3, 1.0), (1.0, 1.0)],
               "cabin": (0.28, 0.52, 0.62, 0.2, 0.05), "bed": (0.55, 0.98)},
    "buggy": {"body": [(0.0, 0.5), (0.2, 0.75), (0.7, 0.8), (1.0, 0.7)],
              "cabin": (0.35, 0.72, 0.55, 0.15, 0.1), "cage": True},
    "muscle": {"body": [(0.0, 0.75), (0.05, 0.9), (0.4, 1.0), (0.8, 1.0), (1.0, 0.92)],
               "cabin": (0.42, 0.78, 0.42, 0.3, 0.35), "scoop": True},
    "rally": {"body": [(0.0, 0.6), (0.15, 0.88), (0.35, 0.95), (1.0, 1.0)],
              "cabin": (0.33, 0.9, 0.55, 0.3, 0.2), "wing": 0.35},
    "sport": {"body": [(0.0, 0.45), (0.2, 0.75), (0.45, 0.9), (0.9, 1.0), (1.0, 0.95)],
              "cabin": (0.38, 0.72, 0.36, 0.4, 0.45), "wing": 0.25},
    "van": {"body": [(0.0, 0.6), (0.1, 0.9), (0.2, 1.0), (1.0, 1.0)],
            "cabin": (0.18, 0.99, 0.7, 0.25, 0.0)},
    "hyper": {"body": [(0.0, 0.35), (0.25, 0.7), (0.5, 0.95), (0.8, 1.0), (1.0, 0.9)],
              "cabin": (0.4, 0.7, 0.32, 0.45, 0.5), "wing": 0.3},
}


def car_parts(style, body, wheel_radius):
    """The parts of one car: {part: Mesh}. body is [width, height, length]."""
    s = STYLES[style]
    w, h, l = body
    hw = w / 2
    y0 = -h / 2
    parts = {}

    def z_at(f):  # fraction from the nose to z (front is +z)
        return l / 2 - f * l

    body_stations = [(z_at(f), hw, hw * 0.93, y0, y0 + h * top) for f, top in s["body"]]
    m = shaped_loft(body_stations)
    # Wheel arches: a flared lip over each wheel, a little proud of the flank.
    axle = l / 2 - 0.75
    for zc in (axle, -axle):
        for x in (-hw, hw):
            arch_h = min(0.22, h * 0.3)
            m.add(box(x * 1.02, y0 + h * 0.55, zc, 0.1, arch_h, wheel_radius * 2.3))
            m.add(box(x * 1.01, y0 + h * 0.55 - arch_h * 0.5, zc + wheel_radius * 1.1, 0.09, arch_h, 0.12))
            m.add(box(x * 1.01, y0 + h * 0.55 - arch_h * 0.5, zc - wheel_radius * 1.1, 0.09, arch_h, 0.12))
    if "bed" in s:
        # The pickup's bed: its floor is the body; low side walls around it.
        front, back = s["bed"]
        zf, zb = z_at(front), z_at(back)
        top = y0 + h
        m.add(box(-hw + 0.06, top + 0.15, (zf + zb) / 2, 0.12, 0.3, zf - zb))
        m.add(box(hw - 0.06, top + 0.15, (zf + zb) / 2, 0.12, 0.3, zf - zb))
        m.add(box(0, top + 0.15, zb + 0.06, w, 0.3, 0.12))
    if s.get("scoop"):
        m.add(box(0, y0 + h + 0.06, z_at(0.18), w * 0.3, 0.14, l * 0.18))
    if s.get("wing"):
        z = z_at(0.96)
        m.add(box(0, y0 + h + s["wing"], z, w * 0.95, 0.06, 0.35))
        m.add(box(-w * 0.3, y0 + h + s["wing"] / 2, z, 0.06, s["wing"], 0.2))
        m.add(box(w * 0.3, y0 + h + s["wing"] / 2, z, 0.06, s["wing"], 0.2))
    # Bumpers and sills, a shade lower than the body.
    m.add(box(0, y0 + 0.12, l / 2 + 0.03, w * 0.96, 0.18, 0.12))
    m.add(box(0, y0 + 0.12, -l / 2 - 0.03, w * 0.96, 0.18, 0.12))

    front, back, roof, lean_front, lean_back = s["cabin"]
    zf, zb = z_at(front), z_at(back)
    cl = zf - zb
    base = y0 + h * max(top for f, top in s["body"] if front - 0.05 <= f <= back + 0.05) - 0.02
    top = base + roof
    cw = hw * 0.9
    glass = loft([(zf, cw, cw * 0.8, base, base + 0.02),
                  (zf - cl * lean_front, cw, cw * 0.8, base, top),
                  (zb + cl * lean_back, cw, cw * 0.8, base, top),
                  (zb, cw, cw * 0.8, base, base + 0.02)])
    if s.get("cage"):
        # The buggy: an open cage of tubes over the seats instead of glass.
        cage = Mesh()
        for x in (-cw * 0.85, cw * 0.85):
            for z in (zf - cl * lean_front, zb + cl * lean_back):
                cage.add(box(x, (base + top) / 2, z, 0.08, top - base, 0.08))
            cage.add(box(x, top, (zf + zb) / 2, 0.08, 0.08, cl * (1 - lean_front - lean_back) + 0.08))
        cage.add(box(0, top, zf - cl * lean_front, cw * 1.7, 0.08, 0.08))
        cage.add(box(0, top, zb + cl * lean_back, cw * 1.7, 0.08, 0.08))
        m.add(cage)
        parts["glass"] = loft([(zf - cl * 0.05, cw * 0.7, cw * 0.7, base, base + 0.05),
                               (zf - cl * 0.12, cw * 0.7, cw * 0.7, base, base + roof * 0.45)])
    else:
        # The roof panel over the glass, in the body's paint.
        rf, rb = zf - cl * lean_front, zb + cl * lean_back
        m.add(loft([(rf, cw * 0.8, cw * 0.76, top - 0.01, top + 0.05), (rb, cw * 0.8, cw * 0.76, top - 0.01, top + 0.05)]))
        parts["glass"] = glass
    parts["body"] = m

    # Lights: two lamps at the nose, two at the tail, set into the body's face.
    ny = y0 + h * s["body"][0][1] - 0.12
    ty = y0 + h * s["body"][-1][1] - 0.14
    lights, tail = Mesh(), Mesh()
    for x in (-hw * 0.68, hw * 0.68):
        lights.add(box(x, ny, l / 2 + 0.01, w * 0.2, 0.1, 0.06))
        tail.add(box(x, ty, -l / 2 - 0.01, w * 0.22, 0.1, 0.06))
    parts["lights"] = lights
    parts["tail"] = tail
    parts["livery"] = livery(s, LIVERIES[style], w, h, l, y0, (zf, zb))
    return parts


# Each style's livery, in a second colour over the paint: "stripes" (two
# over the bonnet and the boot), "band" (along both flanks) or "roundel"
# (a number disc on each door), or several.
LIVERIES = {"roadster": ("stripes",), "hatch": ("band",), "coupe": ("roundel", "band"), "pickup": ("band",),
            "buggy": ("roundel",), "muscle": ("stripes",), "rally": ("roundel", "band"), "sport": ("stripes", "roundel"),
            "van": ("band", "roundel"), "hyper": ("stripes",)}


def livery(s, kinds, w, h, l, y0, cabin):
    """The livery part: thin panels laid just proud of the body."""
    m = Mesh()
    hw = w / 2
    zf, zb = cabin

    def z_at(f):
        return l / 2 - f * l

    if "stripes" in kinds:
        # Along the top of the body, in front of the cabin and behind it.
        for x in (-w * 0.07, w * 0.07):
            for seg in ([(f, t) for f, t in s["body"] if z_at(f) >= zf - 0.05],
                        [(f, t) for f, t in s["body"] if z_at(f) <= zb + 0.05]):
                if len(seg) < 2:
                    continue
                stations = [(z_at(f), w * 0.045, w * 0.045, y0 + h * t - 0.01, y0 + h * t + 0.015) for f, t in seg]
                part = loft(stations)
                for p in part.v:
                    p[0] += x
                m.add(part)
    if "band" in kinds:
        for side in (-1, 1):
            m.add(box(side * (hw + 0.005), y0 + h * 0.45, 0, 0.02, h * 0.12, l * 0.8))
    if "roundel" in kinds:
        for side in (-1, 1):
            disc = Mesh()
            r = min(0.28, h * 0.3)
            k = 10
            x = side * (hw + 0.012)

            for i in range(k):
                a = 2 * math.pi * i / k
                disc.v.append([x, y0 + h * 0.5 + r * math.sin(a), (zf + zb) / 2 + 0.1 + r * math.cos(a)])
            for i in range(k):
                disc.v.append([x - side * 0.02, disc.v[i][1], disc.v[i][2]])
            disc.f.append(list(range(k)))
            disc.f.append([k + i for i in range(k - 1, -1, -1)])
            for i in range(k):
                i2 = (i + 1) % k
                disc.f.append([i, i2, k + i2, k + i])
            orient(disc)
            m.add(disc)
    return m


# The ten cars in the scene's order: (model name, style). The scene tool's
# CARS table holds their sizes.
MODELS = [("roadster", "roadster"), ("hatch", "hatch"), ("coupe", "coupe"), ("pickup", "pickup"),
          ("buggy", "buggy"), ("muscle", "muscle"), ("rally", "rally"), ("sport", "sport"),
          ("van", "van"), ("hyper", "hyper")]

PARTS = ("body", "glass", "lights", "tail", "livery")


def revolve(profile, k=12):
    """A solid of revolution about y from (y, radius) pairs, bottom to top, closed at both ends."""
    m = Mesh()
    for y, r in profile:
        m.v += [[r * math.cos(2 * math.pi * i / k), y, r * math.sin(2 * math.pi * i / k)] for i in range(k)]
    for s in range(len(profile) - 1):
        a, b = k * s, k * (s + 1)
        for i in range(k):
            i2 = (i + 1) % k
            m.f.append([a + i, a + i2, b + i2, b + i])
    m.f.append(list(range(k)))
    last = k * (len(profile) - 1)
    m.f.append([last + i for i in range(k - 1, -1, -1)])
    orient(m)
    return m


def nitro_bottle():
    """The road's nitro pickup: a gas bottle one unit tall (the sprite's size
    scales it), a chamfered foot, a round shoulder and a valve neck."""
    return revolve([(-0.5, 0.2), (-0.46, 0.25), (0.16, 0.25), (0.26, 0.2), (0.32, 0.12), (0.35, 0.08),
                    (0.5, 0.08)])


def nitro_label():
    """The bottle's label: a band round its body, a shade proud of it, drawn
    in a second colour."""
    return revolve([(-0.2, 0.262), (0.06, 0.262)], k=16)


# Sprites drawn as a model where there is one (the renderer looks for
# "sprite_<name>", and "sprite_<name>_label" for a part in a second colour):
# the nitro pickup.
SPRITES = {"sprite_nitro": nitro_bottle, "sprite_nitro_label": nitro_label}


def mesh_name(model, part):
    return "car_%s_%s" % (model, part)


def main():
    sys.path.insert(0, HERE)
    import make_gameplay_scene as scene
    os.makedirs(OUT, exist_ok=True)
    for (model, style), car in zip(MODELS, scene.CARS):
        body, radius = car[2], car[4]
        for part, mesh in car_parts(style, body, radius).items():
            write(mesh_name(model, part), mesh)
    for name, make in SPRITES.items():
        write(name, make())
    print("wrote %d meshes into %s" % (len(MODELS) * len(PARTS) + len(SPRITES), os.path.normpath(OUT)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes assets/scenes/GamePlay.json, the driving scene.

The driving scene holds the garage with its ten car models, the cameras,
the on-screen panels and all fifteen levels at once. The levels are long
roads built from hundreds of pieces, so they are laid out here from a few
waypoints rather than by hand. Run it after a change and commit both
files:  python3 tools/make_gameplay_scene.py

Conventions of the engine: y up, z forward, x right; euler angles in
degrees, applied z, then x, then y; a positive x angle tips the nose down,
a positive y angle turns right (clockwise seen from above). Every car
starts at the origin facing +x; every road runs from there to the end point
of its level (the table below is the gameplay controller's layout table:
keep the two in step).
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_kit import ACCENT, BUTTON, DARK, INK, MUTED, PANEL, image, opens_settings, rect, shortcut, text  # noqa: E402
import make_car_models  # noqa: E402

CONTROLLER = "/PlayGame:PlayGame"

# ---- colours (r, g, b in 0..1); the shared palette is in scene_kit ------------
GOOD = [0.2, 0.7, 0.3]
BAD = [0.85, 0.2, 0.2]
ASPHALT = [0.24, 0.25, 0.28]
PAD = [0.36, 0.37, 0.4]
RAMP = [0.95, 0.6, 0.15]
RAIL = [0.85, 0.85, 0.85]

# ---- the tracks ----------------------------------------------------------------
ROAD_WIDTH = 14.0
ROAD_THICKNESS = 1.0
PAD_SIZE = 40.0          # flat square at every corner of a road
WIDE_PAD_SIZE = 60.0     # at a right-angle corner
FLAT_NEAR_PAD = 35.0     # a road stays level this far from a corner (beyond any pad)
RAIL_GAP = 25.0          # and has no rails this close to one
SLOPE_EASE = 60.0        # length of the half-grade stretch at each end of a slope
MAX_PIECE = 500.0        # longest single road piece
RUN_OUT = 80.0           # road beyond the end point, then a wall
TALLY_MAX = 200          # range of the finish zone's tally sliders

# End point of levels 1..14: position and yaw. Level 0 ends on its marker.
END_POSES = {
    1: ((1165.0, -31.0, 28.6), 180),
    2: ((925.0, -5.5, 33.0), 180),
    3: ((3209.0, 60.0, 120.0), 180),
    4: ((3024.2, -2.3, 283.8), 180),
    5: ((2283.0, -2.3, -631.0), 270),
    6: ((2551.0, 152.0, -19.0), 180),
    7: ((2861.0, -25.0, -5.0), 180),
    8: ((2865.0, -50.0, 34.7), 180),
    9: ((2283.0, -2.3, -631.0), 270),
    10: ((2944.0, -213.0, 202.5), 180),
    11: ((2641.0, 101.0, -86.0), 180),
    12: ((2304.0, -380.0, 103.0), 180),
    13: ((2407.0, -28.0, -653.3), 270),
    14: ((4782.0, -339.0, 181.0), 180),
}
LEVEL0_END = (520.0, 0.0, 0.0)
LEVEL0_YAW = 180
BOUNDARY = (0.0, -250.0, 0.0)   # levels 12 and 14 move it lower
CAR_START = (0.0, 0.75, 0.0)
CAR_YAW = 90
STUNT_FROM = 142.0       # level 0: slow motion from here (the kicker starts at 150)
LEVEL0_LANDED = 240.0    # level 0: past the foot of the landing slope (236)

# What every fail trigger shows and hides.
FAIL_REFS = {"FailPanel": "/Canvas/FailPanel", "FailText": "/Canvas/FailText", "rcpanel": "/Canvas/RcPanel",
             "drivecam": "/DriveCam"}


def r3(v):
    return [round(float(x), 4) for x in v]


# ---- component helpers ---------------------------------------------------------


def label(t, size=24, name="Label"):
    return {"name": name, "components": [rect(0, 0, 1, 1), text(t, size)]}


def button(name, x, y, w, h, op, caption, color=BUTTON, sprite="button", active=True, extra=None,
           children=None, target=CONTROLLER):
    obj = {"name": name,
           "components": [rect(x, y, w, h), image(sprite, color),
                          {"class": "Button", "onTap": [{"target": target, "op": op}]}] + (extra or []),
           "children": ([label(caption)] if caption is not None else []) + (children or [])}
    if not active:
        obj["active"] = False
    return obj


def ui(name, x, y, w, h, comps=None, children=None, active=True, tag=None):
    obj = {"name": name, "components": [rect(x, y, w, h)] + (comps or [])}
    if tag:
        obj["tag"] = tag
    if children:
        obj["children"] = children
    if not active:
        obj["active"] = False
    return obj


def slider(maximum, value=0.0):
    return {"class": "Slider", "minValue": 0, "maxValue": maximum, "value": value}


def renderable(shape, size, color, material=None):
    r = {"class": "Renderable", "shape": shape, "size": r3(size), "color": color}
    if material:
        r["material"] = material
    return r


def collider(shape, size, trigger=False, center=None):
    c = {"class": "Collider", "shape": shape, "size": r3(size)}
    if trigger:
        c["trigger"] = True
    if center:
        c["center"] = r3(center)
    return c


def solid(name, position, euler, shape, size, color, children=None):
    obj = {"name": name, "position": r3(position), "euler": r3(euler),
           "components": [collider(shape, size), renderable(shape, size, color)]}
    if children:
        obj["children"] = children
    return obj


# ---- road geometry ---------------------------------------------------------------

def rotate(euler, v):
    """The engine's rotation of v by euler degrees (z, then x, then y)."""
    ex, ey, ez = (math.radians(a) for a in euler)
    x, y, z = v
    x, y = x * math.cos(ez) - y * math.sin(ez), x * math.sin(ez) + y * math.cos(ez)
    y, z = y * math.cos(ex) - z * math.sin(ex), y * math.sin(ex) + z * math.cos(ex)
    x, z = x * math.cos(ey) + z * math.sin(ey), -x * math.sin(ey) + z * math.cos(ey)
    return (x, y, z)


def add(a, b, k=1.0):
    return tuple(a[i] + b[i] * k for i in range(3))


class Track:
    """Road pieces of one level; every piece's top runs through its centre line."""

    def __init__(self, level):
        self.level = level
        self.objects = []
        self.surface = []  # (start, end) of every piece's centre line on top, for checks
        self.resets = []   # (pose position, yaw) of every reset point, for checks

    def name(self, kind):
        return "%s%d" % (kind, len(self.objects))

    @staticmethod
    def frame(a, b):
        """Length, euler angles and the up and right directions of a stretch a-b."""
        dx, dy, dz = b[0] - a[0], b[1] - a[1], b[2] - a[2]
        horiz = math.hypot(dx, dz)
        length = math.sqrt(horiz * horiz + dy * dy)
        euler = (-math.degrees(math.atan2(dy, horiz)), math.degrees(math.atan2(dx, dz)), 0.0)
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2)
        return length, euler, mid, rotate(euler, (0, 1, 0)), rotate(euler, (1, 0, 0))

    def piece(self, a, b, color=ASPHALT):
        length, euler, mid, up, _ = self.frame(a, b)
        if length < 1e-6:
            return
        centre = add(mid, up, -ROAD_THICKNESS / 2)
        self.objects.append(solid(self.name("Road"), centre, euler, "box", (ROAD_WIDTH, ROAD_THICKNESS, length), color))
        self.surface.append((a, b))

    def rails(self, a, b):
        """A low wall along each edge of the stretch a-b."""
        length, euler, mid, up, right = self.frame(a, b)
        size = (0.5, 1.0, length)
        for sx in (-1, 1):
            centre = add(add(mid, up, 0.5), right, sx * (ROAD_WIDTH / 2 + 0.25))
            self.objects.append(solid(self.name("Rail"), centre, euler, "box", size, RAIL))

    def straight(self, a, b, rails=True, color=ASPHALT):
        """Collinear pieces from a to b, none longer than MAX_PIECE, railed along their length."""
        dist = math.dist(a, b)
        n = max(1, int(math.ceil(dist / MAX_PIECE)))
        for k in range(n):
            p = add(a, tuple(b[i] - a[i] for i in range(3)), k / n)
            q = add(a, tuple(b[i] - a[i] for i in range(3)), (k + 1) / n)
            self.piece(p, q, color)
        if rails:
            self.rails(a, b)

    def pad(self, at, size=PAD_SIZE):
        centre = (at[0], at[1] - ROAD_THICKNESS / 2, at[2])
        self.objects.append(solid(self.name("Pad"), centre, (0, 0, 0), "box", (size, ROAD_THICKNESS, size), PAD))

    def leg(self, a, b):
        """A road from corner a to corner b: level near both corners, even slope between."""
        dx, dz = b[0] - a[0], b[2] - a[2]
        horiz = math.hypot(dx, dz)
        ux, uz = dx / horiz, dz / horiz
        assert horiz > 2 * FLAT_NEAR_PAD + 10, "leg too short"
        a1 = (a[0] + ux * FLAT_NEAR_PAD, a[1], a[2] + uz * FLAT_NEAR_PAD)
        b1 = (b[0] - ux * FLAT_NEAR_PAD, b[1], b[2] - uz * FLAT_NEAR_PAD)
        ar = (a[0] + ux * RAIL_GAP, a[1], a[2] + uz * RAIL_GAP)
        br = (b[0] - ux * RAIL_GAP, b[1], b[2] - uz * RAIL_GAP)
        # The level stretches run into the pads, so the join is flush.
        self.piece(a, ar)
        if abs(b[1] - a[1]) < 1e-9:
            self.straight(ar, br)
            self.piece(br, b)
            return
        self.straight(ar, a1)
        # The slope eases in and out at half its grade, so no crease is sharp.
        run = math.hypot(b1[0] - a1[0], b1[2] - a1[2])
        ease = min(SLOPE_EASE, run / 4)
        grade = (b1[1] - a1[1]) / (run - ease)
        a2 = (a1[0] + ux * ease, a1[1] + grade * ease / 2, a1[2] + uz * ease)
        b2 = (b1[0] - ux * ease, b1[1] - grade * ease / 2, b1[2] - uz * ease)
        self.straight(a1, a2)
        self.straight(a2, b2)
        self.straight(b2, b1)
        self.straight(b1, br)
        self.piece(br, b)

    def ramp(self, at, length, height, yaw=90.0):
        """A wedge on the road at `at`, rising `height` over `length` along yaw."""
        fwd = rotate((0, yaw, 0), (0, 0, 1))
        centre = add((at[0], at[1] + height / 2, at[2]), fwd, length / 2)
        self.objects.append(solid(self.name("Ramp"), centre, (0, yaw, 0), "ramp", (ROAD_WIDTH, height, length), RAMP))

    def down_ramp(self, at, length, height, yaw=90.0):
        """A wedge that falls `height` over `length` along yaw, starting at `at`."""
        fwd = rotate((0, yaw, 0), (0, 0, 1))
        centre = add((at[0], at[1] + height / 2, at[2]), fwd, length / 2)
        self.objects.append(solid(self.name("Ramp"), centre, (0, yaw + 180, 0), "ramp",
                                  (ROAD_WIDTH, height, length), RAMP))

    def wall(self, at, yaw):
        fwd = rotate((0, yaw, 0), (0, 0, 1))
        centre = add((at[0], at[1] + 2, at[2]), fwd, 1)
        self.objects.append(solid(self.name("Wall"), centre, (0, yaw, 0), "box", (ROAD_WIDTH + 1, 4, 2), BAD))

    # ---- what acts on the car along the road ----

    def trigger(self, kind, at, size, yaw=0.0, tag=None, components=None, children=None, centre=None):
        obj = {"name": self.name(kind), "position": r3(at), "euler": [0, yaw, 0],
               "components": [collider("box", size, trigger=True, center=centre)] + (components or [])}
        if tag:
            obj["tag"] = tag
        if children:
            obj["children"] = children
        self.objects.append(obj)
        return obj

    def zone(self, tag, at, yaw=90.0, height=8.0):
        """A thin volume across the road, tagged for the car's own components."""
        self.trigger(tag, (at[0], at[1] + height / 2 - 1, at[2]), (ROAD_WIDTH + 2, height, 1), yaw, tag=tag)

    def reset_point(self, at, yaw):
        """A reset point across the road at `at`: its pose, at car height and
        turned along the road, is where a reset puts the car."""
        pose = (at[0], at[1] + CAR_START[1], at[2])
        self.trigger("ResetPoint", pose, (ROAD_WIDTH + 2, 4, 1), yaw, components=[{"class": "Resetcarrone"}],
                     centre=(0, 1.25, 0),
                     children=[{"name": "Stripe", "position": [0, -CAR_START[1] + 0.02, 0],
                                "components": [renderable("box", (ROAD_WIDTH, 0.02, 0.5), INK)]}])
        self.resets.append((pose, yaw))

    def fail_zone(self, at, size):
        self.trigger("FailZone", at, size, components=[dict(FAIL_REFS, **{"class": "FailZone"})])

    def pit(self, at, length, width, depth):
        """A fail zone filling a hole in the road at `at`, down to a floor."""
        floor = at[1] - depth
        self.fail_zone((at[0], floor + depth / 2, at[2]), (length, depth - 1, width))
        self.objects.append(solid(self.name("PitFloor"), (at[0], floor - 0.5, at[2]), (0, 0, 0), "box",
                                  (length + 2, 1, width), PAD))

    def spikes(self, at):
        """Spikes that move up and down; the child is what the car touches."""
        self.objects.append({
            "name": "SpikeRig%d" % sum(o["name"].startswith("SpikeRig") for o in self.objects), "position": r3(at),
            "components": [{"class": "ClipAnimation", "clip": "spikes_up_down"}],
            "children": [{"name": "Spikes", "tag": "Sspikes", "position": [0, 0.5, 0],
                          "components": [collider("box", (3, 1, 3), trigger=True),
                                         renderable("box", (3, 0.6, 3), BAD)]}]})

    def pickup(self, at, yaw=90.0):
        """A nitro pickup: pushes the car along its forward direction."""
        self.trigger("Nitro", (at[0], at[1] + 1.5, at[2]), (ROAD_WIDTH - 2, 3, 1.5), yaw,
                     components=[{"class": "SpriteView", "sprite": "nitro", "color": [0.2, 0.8, 1.0], "size": 2.5},
                                 {"class": "BoostPickup", "Max": 80}])

    def racing_line(self, points):
        """The autopilot's line: (position on the road's centre line at its
        surface, speed to pass it at in km/h, hold nitro from here) in
        driving order."""
        self.objects.append({"name": "RacingLine", "components": [{"class": "RacingLine"}], "children": [
            {"name": "W%d" % k, "position": r3(at), "components": [{"class": "RacingPoint", "speed": speed,
                                                                    "nitro": nitro}]}
            for k, (at, speed, nitro) in enumerate(points)]})

    def root(self):
        return {"name": "Level%d" % self.level, "active": False, "children": self.objects}


def level0():
    """The first level: straight along +x over a kicker and a jump, a hump, a
    climb to a plateau and down again, to the finish at LEVEL0_END."""
    t = Track(0)
    y = 0.0
    # From the start pad to the jump.
    t.straight((0, y, 0), (150, y, 0))
    # Jump: a kicker up 3 m over 24 m, a 12 m gap, then a landing slope
    # whose top is lower than the lip, so anything over about 65 km/h clears it.
    t.ramp((150, y, 0), 24, 3)
    t.straight((150, y, 0), (174, y, 0), color=PAD)   # under the kicker
    t.down_ramp((186, y, 0), 50, 2.2)
    t.straight((186, y, 0), (330, y, 0))
    # A hump: up 1.5 m over 15 m and straight down again.
    t.ramp((260, y, 0), 15, 1.5)
    t.down_ramp((275, y, 0), 15, 1.5)
    # A gentle climb to a plateau and down.
    t.straight((330, y, 0), (370, 4, 0))
    t.straight((370, 4, 0), (410, 4, 0))
    t.straight((410, 4, 0), (450, y, 0))
    t.straight((450, y, 0), (LEVEL0_END[0] + RUN_OUT, y, 0))
    t.wall((LEVEL0_END[0] + RUN_OUT, y, 0), 90)

    # The airborne handling is on from the start, off over the jump (so the
    # car flies its full arc) and on again once it has landed.
    t.zone("DownForce", (10, y, 0))
    t.zone("UpForce", (130, y, 0))
    t.zone("DownForce", (LEVEL0_LANDED + 8, y, 0))
    # Slow motion from just before the kicker to just after the landing.
    t.zone("start_stunt", (STUNT_FROM, y, 0))
    t.zone("End_stunt", (LEVEL0_LANDED, y, 0))
    for x in (60, 300, 455):
        t.reset_point((x, y, 0), 90)
    # Off the racing line, by the left rail: only a car that steers there hits them.
    t.spikes((100, y, 5))
    # A car that falls short of the landing drops into a pit under the gap.
    # The pit has a floor, so the car stays in this one fail zone and never
    # goes on to the boundary far below: a second fail contact would open
    # the fail panel again after a continue.
    t.pit((180, y, 0), 12, ROAD_WIDTH + 4, 6)
    # Nitro on the last straight, where nothing is left to jump.
    for x in (470, 492):
        t.pickup((x, y, 0))

    # The racing line: flat out, a steady take-off from the kicker's lip
    # (the gap itself has no road, so no point), nitro on the last straight.
    def surface(x):
        if 150 <= x <= 174:
            return 3 * (x - 150) / 24
        if 186 <= x <= 236:
            return 2.2 * (236 - x) / 50
        if 260 <= x <= 290:
            return 1.5 - abs(x - 275) / 10
        if 330 <= x <= 450:
            return min(4.0, 4 * (x - 330) / 40, 4 * (450 - x) / 40)
        return 0.0
    line = []
    for x in (0, 25, 50, 75, 100, 125, 140, 150, 162, 174, 190, 210, 236, 250, 260, 267.5, 275, 282.5, 290,
              310, 330, 350, 370, 390, 410, 430, 450, 465, 480, 500, LEVEL0_END[0]):
        speed = 110 if 140 <= x <= 174 else 150
        line.append(((x, surface(x), 0), speed, x >= 465))
    t.racing_line(line)
    return t


def level_track(level):
    """A road from the start to the level's end point: out along +x, one long
    leg across to a corner before the end, and in to the end point, coming
    from the direction the end point faces away from."""
    (ex, ey, ez), yaw = END_POSES[level]
    t = Track(level)
    p1 = (150.0, 0.0, 0.0)
    end = (ex, ey, ez)
    if yaw == 270:
        # Faces +x: the road comes in along -z.
        corner = (ex, ey, ez + 260)
        run_out = (ex, ey, ez - RUN_OUT)
        wall_yaw = 180
    else:
        corner = (ex - 260, ey, ez)
        run_out = (ex + RUN_OUT, ey, ez)
        wall_yaw = 90
    t.leg((0.0, 0.0, 0.0), p1)
    t.pad(p1)
    t.leg(p1, corner)
    # One reset point on the way out and one just past the first corner.
    t.reset_point((60.0, 0.0, 0.0), 90)
    dx, dz = corner[0] - p1[0], corner[2] - p1[2]
    d = math.hypot(dx, dz)
    t.reset_point((p1[0] + dx / d * 25, p1[1], p1[2] + dz / d * 25), math.degrees(math.atan2(dx, dz)))
    t.pad(corner, WIDE_PAD_SIZE if yaw == 270 else PAD_SIZE)
    t.leg(corner, end)
    t.straight(end, run_out)
    t.wall(run_out, wall_yaw)
    return t


# ---- the car models ----------------------------------------------------------------

# name, body colour, body [w, h, l], cabin [w, h, l], wheel radius, mass
CARS = [
    ("Roadster", [0.85, 0.15, 0.1], [1.8, 0.6, 4.2], [1.4, 0.45, 1.6], 0.40, 1200),
    ("Hatch", [0.15, 0.45, 0.9], [1.75, 0.7, 3.8], [1.55, 0.6, 2.2], 0.38, 1100),
    ("Coupe", [0.95, 0.8, 0.1], [1.85, 0.55, 4.4], [1.4, 0.4, 1.8], 0.40, 1250),
    ("Pickup", [0.3, 0.55, 0.25], [1.9, 0.75, 4.6], [1.6, 0.6, 1.5], 0.42, 1450),
    ("Buggy", [0.95, 0.45, 0.05], [1.7, 0.5, 3.6], [1.2, 0.5, 1.2], 0.45, 950),
    ("Muscle", [0.1, 0.1, 0.12], [1.9, 0.65, 4.6], [1.5, 0.45, 1.9], 0.41, 1500),
    ("Rally", [0.9, 0.9, 0.92], [1.8, 0.65, 4.0], [1.5, 0.55, 2.0], 0.40, 1150),
    ("Sport", [0.55, 0.1, 0.7], [1.9, 0.5, 4.5], [1.35, 0.4, 1.7], 0.40, 1300),
    ("Van", [0.6, 0.62, 0.66], [1.9, 0.9, 4.4], [1.8, 0.7, 3.0], 0.40, 1600),
    ("Hyper", [0.1, 0.8, 0.75], [1.95, 0.5, 4.6], [1.3, 0.35, 1.6], 0.42, 1350),
]


def downforce_for(mass):
    """HandleTyre's down force adds |forward speed| x downforce x step newtons;
    this makes it about the car's weight at top speed (160 km/h)."""
    top_speed, step, g = 160 / 3.6, 0.02, 9.81
    return round(mass * g / (top_speed * step), -2)


def car_mesh(index, part, colour, material=None):
    r = renderable("mesh", (1, 1, 1), colour, material)
    r["mesh"] = make_car_models.mesh_name(make_car_models.MODELS[index][0], part)
    return r


def car(index):
    name, colour, body, cabin, radius, mass = CARS[index]
    path = "/Car%d" % index
    half_len = body[2] / 2 - 0.75
    half_w = body[0] / 2 - 0.05
    wheels = []
    for wname, sx, sz in (("WheelFL", -1, 1), ("WheelFR", 1, 1), ("WheelRL", -1, -1), ("WheelRR", 1, -1)):
        wheels.append({"name": wname, "position": r3((sx * half_w, 0, sz * half_len)),
                       "components": [{"class": "WheelCollider", "radius": radius, "suspensionRest": 0.35,
                                       "front": sz > 0},
                                      renderable("cylinder", (radius * 2, 0.3, radius * 2), [0.08, 0.08, 0.09],
                                                 "tyre")]})
    body_centre = (0, body[1] / 2 - 0.2, 0)  # about half a metre above the road at rest
    cabin_centre = (0, body_centre[1] + body[1] / 2 + cabin[1] / 2, -0.2)
    return {
        "name": "Car%d" % index, "tag": "Player", "active": False,
        "position": r3(CAR_START), "euler": [0, CAR_YAW, 0],
        "components": [
            {"class": "RigidBody", "mass": mass, "centerOfMass": [0, -0.2, 0]},
            collider("box", body, center=body_centre),
            {"class": "StuntCarController", "cameraObject": "DriveCam",
             "wheelFL": path + "/WheelFL", "wheelFR": path + "/WheelFR",
             "wheelRL": path + "/WheelRL", "wheelRR": path + "/WheelRR"},
            # Switched on by the down-force zones of a track. The down force
            # is scaled to the car: about one more g at top speed, which the
            # suspension carries without bottoming out.
            {"class": "HandleTyre", "enabled": False, "downforce": downforce_for(mass)},
            {"class": "PlayerHazardSensor", "FailPanel": "/Canvas/FailPanel", "FailText": "/Canvas/FailText",
             "rcpanel": "/Canvas/RcPanel", "blastobj": path + "/Blast"},
            # The slow-motion stunt shot between the stunt zones of a track.
            {"class": "PlayerCar", "Player_Car_Camera": "/DriveCam",
             "stunt_point_One": "/StuntPoints/PointOne", "Stunt_Point_Two": "/StuntPoints/PointTwo",
             "Stunt_Point_Three": "/StuntPoints/PointThree"},
            {"class": "Snowposplayerr", "snoww": "/Snow"},
        ],
        "children": [
            # The model's parts (tools/make_car_models.py), about the body's centre.
            {"name": "Body", "position": r3(body_centre), "components": [car_mesh(index, "body", colour)],
             "children": [
                 {"name": "Glass", "components": [car_mesh(index, "glass", [0.25, 0.32, 0.4], "glass")]},
                 {"name": "Lights", "components": [car_mesh(index, "lights", [1.0, 0.95, 0.8], "lamp")]},
                 {"name": "TailLights", "components": [car_mesh(index, "tail", [0.9, 0.08, 0.05], "lamp")]}]},
            {"name": "Cabin", "position": r3(cabin_centre), "components": [collider("box", cabin)]},
        ] + wheels + [
            {"name": "Shadow", "tag": "shadow", "position": [0, -0.7, 0],
             "components": [renderable("box", (body[0] + 0.3, 0.02, body[2] + 0.3), [0.02, 0.02, 0.02])]},
            # Shown when the car hits spikes.
            {"name": "Blast", "active": False, "position": [0, 0.8, 0],
             "components": [{"class": "ParticleEffect", "playing": True, "color": [1.0, 0.35, 0.05], "kind": "sparks"}]},
        ]}


# ---- the user interface ----------------------------------------------------------------

def pedal(name, x, cls, caption):
    return {"name": name, "components": [rect(x, 0.81, 0.14, 0.08), image("button", MUTED),
                                         {"class": "Button", "onTap": []},
                                         {"class": cls, "input": "/Canvas/CarSelectionPanel/Turntable:SpinSpeedInput"}],
            "children": [label(caption)]}


def hud():
    """The driving HUD (hud/drive_hud.h): shown while a run goes."""
    refs = {"class": "DriveHud", "Panel": "/Canvas/Hud/Panel", "Speed": "/Canvas/Hud/Panel/Speed/Value:Text",
            "Time": "/Canvas/Hud/Panel/Time/Value:Text", "NitroOn": "/Canvas/Hud/Panel/Nitro",
            "Air": "/Canvas/Hud/Panel/Air:Text", "SlowMotion": "/Canvas/Hud/Panel/SlowMotion",
            "Cash": "/Canvas/Balance/Amount:Text"}
    return ui("Hud", 0, 0, 1, 1, [refs], children=[
        ui("Panel", 0, 0, 1, 1, active=False, children=[
            ui("Speed", 0.8, 0.76, 0.18, 0.2, [image("dialog", PANEL, 0.85)], children=[
                ui("Value", 0, 0.05, 1, 0.6, [text("0", 56)]),
                ui("Unit", 0, 0.65, 1, 0.3, [text("km/h", 22, MUTED)]),
            ]),
            ui("Nitro", 0.8, 0.68, 0.18, 0.065, [image("button", ACCENT)], active=False, children=[
                ui("Label", 0, 0, 1, 1, [text("NITRO", 26, DARK)]),
            ]),
            ui("Time", 0.42, 0.02, 0.16, 0.07, [image("dialog", PANEL, 0.85)], children=[
                ui("Value", 0, 0, 1, 1, [text("0:00.0", 30)]),
            ]),
            ui("Air", 0.35, 0.24, 0.3, 0.1, [text("", 52, ACCENT)], active=False),
            ui("SlowMotion", 0.32, 0.12, 0.36, 0.07, [image("button", GOOD, 0.9)], active=False, children=[
                ui("Label", 0, 0, 1, 1, [text("SLOW MOTION", 30, DARK)]),
            ]),
        ]),
    ])


def canvas():
    garage = ui("CarSelectionPanel", 0, 0, 1, 1, children=[
        ui("Title", 0.35, 0.02, 0.3, 0.07, [text("Garage", 40, ACCENT)]),
        button("PreviousButton", 0.04, 0.42, 0.1, 0.14, "PreviousModleBtn", "<"),
        button("NextButton", 0.86, 0.42, 0.1, 0.14, "NextModleBtn", ">"),
        # Authored for model 0, which is always owned: confirm shown, buy and lock hidden.
        button("BuyButton", 0.38, 0.8, 0.24, 0.1, "buyCars", None, color=ACCENT, active=False,
               children=[ui("CashRequired", 0, 0, 1, 1, [text(" 1500", 28)])]),
        # Blue: the mission dialog's start is the one green button.
        button("SelectButton", 0.38, 0.8, 0.24, 0.1, "ModleSelctionBtn", "Choose car"),
        # The turntable's pedals: held down, they speed it up or slow it down.
        pedal("SpinSlower", 0.2, "RepeatButton_Brake", "Slower (hold)"),
        pedal("SpinFaster", 0.66, "RepeatButton_Accelerate", "Spin (hold)"),
        ui("LockImage", 0.45, 0.35, 0.1, 0.15, [image("lock", MUTED)], active=False),
        ui("PurchasedText", 0.3, 0.68, 0.4, 0.08, [text("Car purchased!", 32, GOOD)], active=False),
        ui("LowCashText", 0.3, 0.68, 0.4, 0.08, [text("Not enough coins", 32, BAD)], active=False),
    ])
    controls = ui("CarcPanell", 0.2, 0.15, 0.6, 0.7,
                  [image("dialog", PANEL), {"class": "Animator", "state": "CntPanel3", "hiddenIn": "CntPanel3"}], children=[
        ui("Title", 0.1, 0.05, 0.8, 0.12, [text("Controls", 40, ACCENT)]),
        ui("Keys", 0.1, 0.22, 0.8, 0.45, [text("Up / W: throttle   Down / S: brake and reverse\n"
                                              "Left, Right / A, D: steer   Space: handbrake\n"
                                              "Shift: nitro", 24)]),
        button("CloseButton", 0.35, 0.75, 0.3, 0.15, "HideCarCpanel", "Close", color=MUTED),
    ])
    drive = ui("RcPanel", 0, 0, 1, 1, active=False, children=[
        shortcut(button("PauseButton", 0.9, 0.12, 0.08, 0.1, "OnPause", "II", color=MUTED), "pause"),
        shortcut(button("CameraButton", 0.9, 0.25, 0.08, 0.1, "cameraReverse", "Cam", color=MUTED), "camera"),
        ui("Hint", 0.02, 0.9, 0.5, 0.06, [text("Drive with the keyboard or a gamepad", 20)]),
    ])
    pause = ui("PausePanel", 0.3, 0.2, 0.4, 0.6, [image("dialog", PANEL)], active=False, children=[
        ui("Title", 0.1, 0.05, 0.8, 0.15, [text("Paused", 40, ACCENT)]),
        shortcut(button("ResumeButton", 0.2, 0.24, 0.6, 0.14, "OnResume", "Resume", color=GOOD), "back"),
        button("RestartButton", 0.2, 0.42, 0.6, 0.14, "OnRestart", "Restart"),
        opens_settings(button("SettingsButton", 0.2, 0.6, 0.6, 0.14, "open", "Settings", color=MUTED),
                       "/Canvas/PausePanel/SettingsButton"),
        button("HomeButton", 0.2, 0.78, 0.6, 0.14, "OnHome", "Home", color=MUTED),
    ])
    # Open together with the garage: a strip above the car.
    mission = ui("MissionDialog", 0.27, 0.11, 0.46, 0.2, [image("dialog", PANEL)], active=False, children=[
        ui("Title", 0.05, 0.06, 0.6, 0.4, [text("Mission", 36, ACCENT)]),
        ui("Message", 0.05, 0.5, 0.6, 0.4, [text("Drive over the ramps and reach the finish.", 22)]),
        button("StartButton", 0.7, 0.2, 0.26, 0.6, "starmisssion", "Start", color=GOOD),
    ])
    # The finish zone's tally: three sliders that count up one after the
    # other, each with the amount it has reached, and the total at the end.
    # The ranges reach past the largest amounts drawn (100, 149 and 49).
    tally = []
    for k, (kind, caption) in enumerate((("Time", "Time"), ("Stunts", "Stunts"), ("Bonus", "Bonus"))):
        y = 0.24 + k * 0.17
        tally += [
            ui(kind + "Label", 0.06, y, 0.22, 0.12, [text(caption, 26)]),
            ui(kind + "Slider", 0.3, y + 0.03, 0.45, 0.06, [image("bar", MUTED), slider(TALLY_MAX)]),
            ui(kind + "Text", 0.78, y, 0.18, 0.12, [text("+0", 26, ACCENT)]),
        ]
    points = ui("PointsPanel", 0.25, 0.2, 0.5, 0.6, [image("dialog", PANEL)], active=False, children=[
        ui("Title", 0.1, 0.05, 0.8, 0.15, [text("Points", 40, ACCENT)]),
    ] + tally + [
        ui("CashLabel", 0.06, 0.78, 0.4, 0.14, [text("Earned", 30)]),
        ui("CashEarned", 0.5, 0.78, 0.44, 0.14, [text(" 300", 34, ACCENT)]),
    ])
    complete = ui("CompletePanel", 0.25, 0.2, 0.5, 0.6, [image("dialog", PANEL)], active=False, children=[
        ui("Title", 0.1, 0.05, 0.8, 0.15, [text("Level complete", 40, GOOD)]),
        # A rewarded video for its own sake: it grants nothing.
        button("VideoButton", 0.3, 0.4, 0.4, 0.16, "Show_video", "Watch a video", color=ACCENT,
               target="/Canvas/CompletePanel/VideoButton:SHow_Rvdo", extra=[{"class": "SHow_Rvdo"}]),
        button("NextButton", 0.1, 0.72, 0.25, 0.16, "OnNext", "Next", color=GOOD),
        button("ReplayButton", 0.375, 0.72, 0.25, 0.16, "OnCompleteRestart", "Replay"),
        button("HomeButton", 0.65, 0.72, 0.25, 0.16, "OnHome", "Home", color=MUTED),
    ])
    fail = ui("FailPanel", 0.25, 0.2, 0.5, 0.6, [image("dialog", PANEL)], active=False, children=[
        ui("Title", 0.1, 0.05, 0.8, 0.15, [text("Level failed", 40, BAD)]),
        # Continue from the last reset point passed, or 100 coins without one.
        button("VideoButton", 0.2, 0.4, 0.6, 0.16, "Showvideo_U", "Continue (video)", color=ACCENT,
               target="/Canvas/RewardCoins:RewarddCoinss"),
        button("RestartButton", 0.15, 0.72, 0.3, 0.16, "OnRestart", "Restart"),
        button("HomeButton", 0.55, 0.72, 0.3, 0.16, "OnHome", "Home", color=MUTED),
    ])
    # The rewarded-coins panel: always active, found by its tag by the
    # video buttons; its messages are shown for a few seconds.
    rewards = ui("RewardCoins", 0, 0, 0, 0, [{
        "class": "RewarddCoinss", "Congotxt": "/Canvas/CongoText", "intwarning": "/Canvas/NoInternetText",
        "resetcar": "/ResetController", "cash": "/Canvas/Balance/Amount:Text"}], tag="RewardCoinss")
    return {"name": "Canvas", "components": [rect(0, 0, 1, 1)], "children": [
        ui("Balance", 0.78, 0.02, 0.2, 0.07, [image("coin_panel", PANEL)], children=[
            ui("CoinIcon", 0, 0, 0.3, 1, [image("coin", ACCENT)]),
            ui("Amount", 0.35, 0, 0.65, 1, [text(" 0", 28)]),
        ]),
        garage,
        drive,
        # Pulses from the start until the controller stops it five seconds in.
        button("CarcPanellbtn", 0.02, 0.02, 0.12, 0.08, "ShowCarCpanel", "Controls",
               extra=[{"class": "ScaleTween", "amount": 1.15, "period": 0.8}]),
        controls,
        mission,
        pause,
        points,
        complete,
        fail,
        # Above the fail panel, clear of its buttons.
        ui("FailText", 0.3, 0.085, 0.4, 0.1, [text("Crashed!", 48, BAD)], active=False),
        hud(),
        # Nothing fills the parking bar; the finish zone empties and hides it.
        ui("ParkingBar", 0.35, 0.9, 0.3, 0.04, [image("bar", MUTED), slider(1)], active=False),
        rewards,
        ui("CongoText", 0.25, 0.08, 0.5, 0.1, [text("+100 coins!", 40, GOOD)], active=False),
        ui("NoInternetText", 0.25, 0.08, 0.5, 0.1, [text("No internet connection", 32, BAD)], active=False),
        # Dialogs' entrance animation, enabled when a dialog opens.
        ui("Outer", 0, 0, 1, 1, [image("", DARK, 0.0), {"class": "Animator", "enabled": False}]),
    ]}


# ---- the scene ---------------------------------------------------------------------

def look_from(eye, target):
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    horiz = math.hypot(dx, dz)
    return r3((-math.degrees(math.atan2(dy, horiz)), math.degrees(math.atan2(dx, dz)), 0))


def endpoint():
    """The finish zone. The controller moves it to the end of each level, so
    what belongs to the finish (its camera, confetti, beacon) rides along as
    its children. In its own axes the road arrives along -x."""
    eye, look = (-16.0, 6.0, 13.0), (6.0, 1.0, 0.0)
    parking = {
        "class": "Parking",
        "ParkingBar": "/Canvas/ParkingBar",
        "CompletePanel": "/Canvas/CompletePanel",
        "rcpanel": "/Canvas/RcPanel",
        "PointsPanel": "/Canvas/PointsPanel",
        "PBar": "/Canvas/ParkingBar",
        "TimeSlider": "/Canvas/PointsPanel/TimeSlider",
        "BonusSlider": "/Canvas/PointsPanel/BonusSlider",
        "StuntsSlider": "/Canvas/PointsPanel/StuntsSlider",
        "anim": "/Endpoint",
        "drivecam": "/DriveCam",
        "finalCam": "/Endpoint/FinalCam",
        "shashka": "/Endpoint/Confetti",
        "BBonusText": "/Canvas/PointsPanel/BonusText",
        "SStuntsText": "/Canvas/PointsPanel/StuntsText",
        "TTimeText": "/Canvas/PointsPanel/TimeText",
        "cashEarned": "/Canvas/PointsPanel/CashEarned",
    }
    return {
        "name": "Endpoint", "position": r3(LEVEL0_END), "euler": [0, LEVEL0_YAW, 0],
        "components": [collider("box", (16, 8, 16), trigger=True, center=(0, 3, 0)), {"class": "Animator"}, parking],
        "children": [
            {"name": "PostL", "position": [0, 3, -ROAD_WIDTH / 2 - 1],
             "components": [renderable("box", (1, 6, 1), GOOD)]},
            {"name": "PostR", "position": [0, 3, ROAD_WIDTH / 2 + 1],
             "components": [renderable("box", (1, 6, 1), GOOD)]},
            {"name": "Banner", "position": [0, 6.5, 0],
             "components": [renderable("box", (1, 1, ROAD_WIDTH + 3), INK)]},
            # Past the line and off to the side, looking back at the stopped car.
            {"name": "FinalCam", "active": False, "position": r3(eye), "euler": look_from(eye, look),
             "components": [{"class": "CameraView", "main": True, "fov": 55}]},
            {"name": "Confetti", "active": False, "position": [0, 7, 0],
             "components": [{"class": "ParticleEffect", "playing": True, "color": ACCENT, "kind": "confetti"}]},
            # Just past the line, on the shoulders inside the rails: a beacon
            # with a flickering beam, a turning lamp on a post, a turning sign.
            {"name": "Beacon", "position": [-4, 0, ROAD_WIDTH / 2 - 1],
             "components": [{"class": "Beam", "startDelay": 0.5, "particles": ["/Endpoint/Beacon/Sparks"]},
                            renderable("cylinder", (1.2, 1, 1.2), MUTED),
                            # The beam's hum (its clip is the beam's own).
                            {"class": "SoundEmitter", "volume": 0.6}],
             "children": [
                 {"name": "Beam", "position": [0, 10, 0],
                  "components": [renderable("cylinder", (0.8, 20, 0.8), [0.6, 0.9, 1.0], material="beam")]},
                 {"name": "Sparks", "position": [0, 1, 0],
                  "components": [{"class": "ParticleEffect", "playing": True, "color": [0.6, 0.9, 1.0],
                                  "kind": "sparks"}]},
             ]},
            {"name": "LampPost", "position": [-4, 2.5, -ROAD_WIDTH / 2 + 1],
             "components": [renderable("box", (0.3, 5, 0.3), MUTED)]},
            {"name": "Lamp", "position": [-4, 5.2, -ROAD_WIDTH / 2 + 1], "euler": [20, 0, 0],
             "components": [{"class": "LightRotate", "speed": 90}, renderable("box", (0.6, 0.4, 1.2), ACCENT)]},
            {"name": "Sign", "position": [-10, 0, -ROAD_WIDTH / 2 + 2],
             "components": [{"class": "Twistold", "twist": 30}],
             "children": [
                 {"name": "Pole", "position": [0, 1.5, 0], "components": [renderable("box", (0.2, 3, 0.2), MUTED)]},
                 {"name": "Board", "position": [0, 3.5, 0], "components": [renderable("box", (0.2, 1.5, 3), GOOD)]},
             ]},
        ]}


def scene():
    levels = [level0()] + [level_track(n) for n in range(1, 15)]
    end0 = {"name": "EndPose0", "position": r3(LEVEL0_END), "euler": [0, LEVEL0_YAW, 0]}
    garage_eye = (5.0, 2.2, -5.2)
    drive_eye = (-9.0, 4.0, 0.0)
    controller = {
        "class": "PlayGame",
        "RcPanel": "/Canvas/RcPanel",
        "PausePanel": "/Canvas/PausePanel",
        "outerr": None,
        "CarSelectionPanel": "/Canvas/CarSelectionPanel",
        "drivecam": "/DriveCam",
        "carscam": "/GarageCam",
        "buybtn": "/Canvas/CarSelectionPanel/BuyButton",
        "Selectbtn": "/Canvas/CarSelectionPanel/SelectButton",
        "PurchasedText": "/Canvas/CarSelectionPanel/PurchasedText",
        "LowCashText": "/Canvas/CarSelectionPanel/LowCashText",
        "LockImage": "/Canvas/CarSelectionPanel/LockImage",
        "CarcPanell": "/Canvas/CarcPanell",
        "CarcPanellbtn": "/Canvas/CarcPanellbtn",
        "slctprt": "/Garage/Sparks0",
        "slctprt1": "/Garage/Sparks1",
        "slctprt2": "/Garage/Sparks2",
        "slctprt3": "/Garage/Sparks3",
        "Endpoint": "/Endpoint",
        "boundery": "/Boundary",
        "missionDia": "/Canvas/MissionDialog",
        "snoww": "/Snow",
        "levels": ["/Level%d" % n for n in range(15)],
        "CarModle": ["/Car%d" % k for k in range(10)],
        "Endposes": ["/Endposes/EndPose0"],
        "ModleNum": 0,
        "cash": "/Canvas/Balance/Amount:Text",
        "CashRequired": "/Canvas/CarSelectionPanel/BuyButton/CashRequired:Text",
        "mt1": "sky_overcast",
        "mt2": "sky_sunset",
    }
    sparks = []
    for k, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        sparks.append({"name": "Sparks%d" % k, "position": [sx * 2.5, 0.2, sz * 3.0],
                       "components": [{"class": "ParticleEffect", "playing": False, "color": ACCENT,
                                       "kind": "sparks"}]})
    canvas_obj = canvas()
    # The showroom's turntable under the car. The spin input turns its object
    # about that object's own x axis, which is laid along the world's up.
    turntable = {"name": "Turntable", "position": [0, 0, 0], "euler": [0, 0, 90],
                 "components": [{"class": "SpinSpeedInput", "speed": 0.4, "accelerationFactor": 4,
                                 "brakeFactor": 8, "wheels": ["/Canvas/CarSelectionPanel/Turntable"]}],
                 "children": [{"name": "Disc", "euler": [0, 0, -90],
                               "components": [renderable("cylinder", (6.4, 0.04, 6.4), [0.55, 0.57, 0.62],
                                                         "metal")]}]}
    garage_panel = next(c for c in canvas_obj["children"] if c["name"] == "CarSelectionPanel")
    garage_panel["children"].append(turntable)  # shown with the garage only
    objects = [
        {"name": "PlayGame", "components": [controller]},
        # The garage camera looks at the car on the start pad; the driving
        # camera rig takes over when a car is confirmed.
        {"name": "GarageCam", "position": r3(garage_eye), "euler": look_from(garage_eye, (0, 1.4, 0)),
         "components": [{"class": "CameraView", "main": True, "fov": 50}]},
        {"name": "DriveCam", "active": False, "position": r3(drive_eye), "euler": look_from(drive_eye, (0, 1, 0)),
         "components": [{"class": "CameraView", "main": True, "fov": 60},
                        {"class": "ChaseCamera", "distance": 9, "height": 3.5},
                        # Switched on for the stunt view only.
                        {"class": "FollowCamera", "enabled": False}]},
        {"name": "Garage", "children": sparks},
        {"name": "StartPad", "position": [0, -ROAD_THICKNESS / 2, 0],
         "components": [collider("box", (30, ROAD_THICKNESS, 30)), renderable("box", (30, ROAD_THICKNESS, 30), PAD)]},
    ] + [car(k) for k in range(10)] + [
        endpoint(),
        {"name": "Endposes", "children": [end0]},
        # Far below every road; a car that falls reaches it.
        {"name": "Boundary", "position": r3(BOUNDARY),
         "components": [collider("box", (14000, 4, 14000), trigger=True),
                        renderable("box", (14000, 4, 14000), [0.1, 0.2, 0.3]),
                        dict(FAIL_REFS, **{"class": "FailZone"})]},
        # Where the camera rig glides to during level 0's stunt shot: beside
        # the kicker, above the gap, and by the landing slope.
        {"name": "StuntPoints", "children": [
            {"name": "PointOne", "position": [160, 7, 22]},
            {"name": "PointTwo", "position": [196, 14, -26]},
            {"name": "PointThree", "position": [232, 5, 18]},
        ]},
        {"name": "Snow", "active": False, "position": [0, 25, 0],
         "components": [{"class": "ParticleEffect", "playing": True, "color": INK, "kind": "snow"}]},
        # The nitro flame; its first child is switched by the boost pickups
        # and hidden during a camera pull-in.
        {"name": "BoostEffect", "tag": "booost", "components": [{"class": "BoostChildEnabler"}], "children": [
            {"name": "Flames", "active": False,
             "components": [{"class": "ParticleEffect", "playing": True, "color": ACCENT, "kind": "exhaust"}]}]},
        # What the run measured, and the autopilot that can drive it.
        {"name": "Run", "components": [
            {"class": "RunTracker", "FailText": "/Canvas/FailText", "finish": "/Endpoint:Parking"},
            {"class": "Autopilot"}]},
        # Puts the car back at the last reset point passed (the fail panel's
        # rewarded continue).
        {"name": "ResetController", "tag": "ResetCarr",
         "components": [{"class": "Resetcarrone", "FailPanel": "/Canvas/FailPanel", "rcpanel": "/Canvas/RcPanel",
                         "camera": "/DriveCam", "failtext": "/Canvas/FailText"}]},
        canvas_obj,
    ] + [t.root() for t in levels]
    check(levels)
    return {"objects": objects}


# ---- checks ------------------------------------------------------------------------

def height_at(track, x, z):
    """Top of the road centre line nearest to (x, z), or None."""
    best = None
    for a, b in track.surface:
        ax, az, bx, bz = a[0], a[2], b[0], b[2]
        vx, vz = bx - ax, bz - az
        l2 = vx * vx + vz * vz
        t = max(0.0, min(1.0, ((x - ax) * vx + (z - az) * vz) / l2)) if l2 > 0 else 0.0
        px, pz = ax + vx * t, az + vz * t
        if math.hypot(px - x, pz - z) < ROAD_WIDTH / 2:
            y = a[1] + (b[1] - a[1]) * t
            best = y if best is None else max(best, y)
    return best


def check(levels):
    for t in levels:
        assert t.resets, "level %d: no reset point" % t.level
        for (x, y, z), _ in t.resets:
            road = height_at(t, x, z)
            assert road is not None and abs(road + CAR_START[1] - y) < 1e-3, \
                "level %d: reset point at %s is not at car height over the road" % (t.level, (x, y, z))
        end = LEVEL0_END if t.level == 0 else END_POSES[t.level][0]
        y = height_at(t, end[0], end[2])
        assert y is not None and abs(y - end[1]) < 1e-3, "level %d: no road at its end point" % t.level
        assert height_at(t, 0, 0) is not None, "level %d: no road at the start" % t.level
        # Consecutive pieces meet: every piece starts where an earlier one ends.
        ends = [b for _, b in t.surface]
        for a, _ in t.surface[1:]:
            assert any(math.dist(a, e) < 1e-6 for e in ends) or math.dist(a, (0, 0, 0)) < 1e-6 \
                or t.level == 0, "level %d: gap before %s" % (t.level, a)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "assets", "scenes", "GamePlay.json")
    with open(out, "w") as f:
        json.dump(scene(), f, separators=(",", ":"))
        f.write("\n")
    print("wrote", out)


if __name__ == "__main__":
    main()

"""The track-piece kit: roads, jumps and hazards chained from frame to frame.

A level is a list of pieces (assets/levels/level_NN.json). Each piece takes
the frame the road has reached (position of the road's top centre, heading,
grade) and leaves a new one; the kit records the road, what acts on the car
along it, the racing line for the autopilot and what the checks need. The
last piece is solved onto the level's end pose. `Level.finish()` runs the
checks and refuses the level (LevelError) when

  * a jump cannot be cleared between its stated minimum and maximum take-off
    speed (computed with the game's own airborne gravity, the gravity
    model of assets/game_facts.json that the car's airborne handling and
    the physics world are built with),
  * a take-off up to take_off_tolerance(level) degrees off the road's
    heading, at a speed of the jump's window, does not come down on the
    landing (its width and length; landings are laid wide enough for it),
  * an open edge (no rail) has no fail zone below it with a reset point
    before it,
  * two reset points are more than MAX_RESET_GAP of road apart,
  * a set piece has no room before it for a reset point with run-up,
  * the racing line cannot pass a set piece inside its speed window,
  * more than MAX_EMPTY of the road is empty: straight railed road far from
    any set piece with no landmark beside it (the kit lays landmarks along
    such road, so this holds unless it cannot).

Conventions of the engine: y up, z forward, x right; a heading is degrees
clockwise from +z seen from above (90 = +x); euler angles are applied z,
then x, then y; a positive x angle tips the nose down.
"""

import functools
import inspect
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_facts  # noqa: E402
import level_look  # noqa: E402
import scene_kit  # noqa: E402
import stunt_views  # noqa: E402

import car_speeds

ROOT = scene_kit.ROOT

# The road and car sizes both track kits lay out with (assets/game_facts.json
# "kit", which the game's own kit, trackkit/, reads too), metres.
_KIT = game_facts.kit()
ROAD_WIDTH = _KIT["roadWidth"]
ROAD_THICKNESS = _KIT["roadThickness"]
RAIL_WIDTH = _KIT["railWidth"]
RAIL_HEIGHT = _KIT["railHeight"]
RAIL_SAG = _KIT["railSag"]                  # a rail may run this far off the road's rise and fall
CAR_HEIGHT = _KIT["carHeight"]              # a reset pose sits this far above the road
CAR_HALF_LENGTH = _KIT["carHalfLength"]
CAR_HALF_WIDTH = _KIT["carHalfWidth"]
LANDING_MARGIN = _KIT["landingMargin"]      # metres of landing beyond the widest touchdown
EMPTY_REACH = _KIT["emptyReach"]            # metres of road before and after a set piece that belong to it
LANDMARK_SPACING = _KIT["landmarkSpacing"]  # metres between landmarks along empty road
LANDMARK_REACH = _KIT["landmarkReach"]      # metres of road either side of a landmark that it furnishes
FUNNEL = _KIT["funnel"]                     # metres over which a wide landing narrows to the road
BRAKE_ZONE_MIN = _KIT["brakeZoneMin"]       # metres: the shortest braking zone before a kicker
BRAKE_BAR_SPACING = _KIT["brakeBarSpacing"]  # metres between the bars painted across a braking zone
STUNT_END_HEIGHT = _KIT["stuntEndHeight"]   # metres: a stunt zone's end catches a car flying this high over it
MAX_RESET_GAP = _KIT["maxResetGap"]         # metres of road between two reset points
LINE_SPACING = _KIT["lineSpacing"]          # racing line: at most this far between waypoints
RUN_OUT = _KIT["runOut"]                    # road beyond the end point, then a wall
APPROACH = _KIT["approach"]                 # flat straight into the end point
# This kit's own figures.
MAX_EMPTY = 0.2           # share of a level's road that may be empty
BRAKE_MARGIN = 5.0        # km/h under a window's top that a braking zone asks for

# What the racing line and the jumps are planned with, as car 0 drives
# (assets/game_facts.json, which the game's own track kit reads too).
_PLAN = game_facts.plan()
BRAKING = _PLAN["braking"]                # m/s^2 the racing line plans with
LATERAL = _PLAN["lateral"]                # m/s^2 of cornering the racing line plans with
TOP_SPEED = _PLAN["top_speed"]            # km/h on the flat, throttle held
NITRO_TOP_SPEED = _PLAN["nitroTopSpeed"]  # km/h holding the car's own nitro (its top is 200)
NITRO_ACCEL = _PLAN["nitroAccel"]         # m/s^2 above the top speed, nitro held
PICKUP_BOOST = _PLAN["pickupBoost"]       # km/h a nitro pickup adds (from its force)
# Car 0 on a flat road, throttle held: speed (km/h) after a distance (m).
RUN_UP = _PLAN["run_up"]


class LevelError(Exception):
    pass


# ---- vectors ------------------------------------------------------------------------

def add(a, b, k=1.0):
    return (a[0] + b[0] * k, a[1] + b[1] * k, a[2] + b[2] * k)


def fwd(h):
    r = math.radians(h)
    return (math.sin(r), 0.0, math.cos(r))


def right(h):
    r = math.radians(h)
    return (math.cos(r), 0.0, -math.sin(r))


def rotate(euler, v):
    """The engine's rotation of v by euler degrees (z, then x, then y)."""
    ex, ey, ez = (math.radians(a) for a in euler)
    x, y, z = v
    x, y = x * math.cos(ez) - y * math.sin(ez), x * math.sin(ez) + y * math.cos(ez)
    y, z = y * math.cos(ex) - z * math.sin(ex), y * math.sin(ex) + z * math.cos(ex)
    x, z = x * math.cos(ey) + z * math.sin(ey), -x * math.sin(ey) + z * math.cos(ey)
    return (x, y, z)


def r3(v):
    return scene_kit.rounded(v, 2)


def wrap(a):
    return (a + 180.0) % 360.0 - 180.0


def take_off_tolerance(number):
    """Degrees off the road's heading that a take-off of level `number` may
    be and still land on road: most forgiving early."""
    return 8.0 if number <= 4 else 6.0 if number <= 9 else 4.0


def landing_width(reach, tolerance):
    """The landing width that catches a car flying `reach` metres at
    `tolerance` degrees off the road's heading, never below the road's."""
    half = reach * math.sin(math.radians(tolerance)) + CAR_HALF_WIDTH + LANDING_MARGIN
    return max(ROAD_WIDTH, round(2 * half + 0.25, 1))


def run_up_speed(dist):
    """Speed (km/h) reached from standstill over `dist` metres."""
    for (d0, v0), (d1, v1) in zip(RUN_UP, RUN_UP[1:]):
        if dist <= d1:
            return v0 + (v1 - v0) * (dist - d0) / (d1 - d0)
    return TOP_SPEED


def run_up_distance(speed):
    """Metres from standstill to reach `speed` (km/h)."""
    for (d0, v0), (d1, v1) in zip(RUN_UP, RUN_UP[1:]):
        if speed <= v1:
            return d0 + (d1 - d0) * (speed - v0) / (v1 - v0)
    return float("inf")


# ---- scene object pieces --------------------------------------------------------------

# The kit writes its figures to the centimetre.
renderable = functools.partial(scene_kit.renderable, digits=2)
collider = functools.partial(scene_kit.collider, digits=2)


def joined(a, b):
    """Whether drawn piece b carries on where drawn piece a ends."""
    return a is not None and b is not None and a.kind != "air" and b.kind != "air" and math.dist(a.b, b.a) < 1e-3


JOIN_OVERLAP = 0.03  # metres a joined piece is drawn longer at each end than it is solid


def piece_look(s, before, after):
    """The road piece's box as drawn. Positions and angles are written
    rounded, so two pieces that meet may leave a hairline between their
    surfaces: a joined piece is drawn a little longer than its collider, so
    the surfaces overlap, and a joined end's face stops short of the top
    (tools/make_piece_meshes.py), so it never shows through the next piece's
    surface along the joint as a row of dark dots."""
    start, end = joined(before, s), joined(s, after)
    if not start and not end:
        return renderable("box", (s.width, ROAD_THICKNESS, s.length() + 2 * s.ext), s.color, s.material)
    size = (s.width, ROAD_THICKNESS, s.length() + 2 * s.ext + 2 * JOIN_OVERLAP)
    name = "piece_joined_both" if start and end else ("piece_joined_start" if start else "piece_joined_end")
    return renderable("mesh", size, s.color, s.material, name)


def thing(name, position, euler=(0, 0, 0), components=None, children=None, tag=None):
    o = {"name": name, "position": r3(position)}
    if any(abs(a) > 1e-9 for a in euler):
        o["euler"] = r3(euler)
    if tag:
        o["tag"] = tag
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


# ---- the level --------------------------------------------------------------------------

class Segment:
    """One straight chord of road: a box whose top centre line runs a-b."""

    def __init__(self, a, b, width, bank, rails, color, material, kind, ext=0.0, piece=None):
        self.a, self.b, self.width, self.bank = a, b, width, bank
        self.rails = list(rails)
        self.color, self.material, self.kind, self.ext, self.piece = color, material, kind, ext, piece
        self.d0 = self.d1 = 0.0

    def length(self):
        return math.dist(self.a, self.b)

    def heading(self):
        return math.degrees(math.atan2(self.b[0] - self.a[0], self.b[2] - self.a[2]))

    def pitch(self):
        horiz = math.hypot(self.b[0] - self.a[0], self.b[2] - self.a[2])
        return math.degrees(math.atan2(self.b[1] - self.a[1], horiz))

    def euler(self):
        return (-self.pitch(), self.heading(), self.bank)

    def point(self, u, lateral=0.0):
        p = add(self.a, (self.b[0] - self.a[0], self.b[1] - self.a[1], self.b[2] - self.a[2]), u)
        if lateral:
            p = add(p, rotate(self.euler(), (1, 0, 0)), lateral)
        return p


class Level:
    def __init__(self, number, desc, theme):
        self.number = number
        self.desc = desc
        self.theme = theme
        self.g, self.long_air, self.air_factor = game_facts.airborne_gravity()
        self.pos = (0.0, 0.0, 0.0)
        self.heading = 90.0
        self.grade = 0.0
        self.dist = 0.0
        self.downforce = False         # the car's airborne handling, as the zones switch it
        self.segments = []
        self.objects = []              # triggers, hazards, props
        self.line = []                 # racing line: dicts p, d, cap, nitro, lane
        self.set_pieces = []           # dicts kind, d0, d1, need, window, label
        self.jumps = []                # ballistic results, for the report and checks
        self.fail_boxes = []           # (centre, size, yaw) of every fail volume
        self.resets = []               # (d, position, yaw)
        self.stunts = 0
        self.lanes = []                # (d0, d1, lateral) the racing line keeps to
        self.counter = {}
        self.piece_index = 0
        self.pickups_d = []
        self.fail_refs = {}
        self.split_span = (0.0, 0.0)
        self.landmarks = []            # road distances of the landmarks
        self.brake_zones = []          # dicts d0, d1, target (km/h), label: braking zones before kickers

    def fall(self, seconds, heavy):
        """The fall's acceleration `seconds` into a flight, with the car's
        airborne handling on (`heavy`) or off."""
        return self.g * (self.air_factor if heavy and seconds > self.long_air else 1.0)

    # ---- naming ----
    def name(self, kind):
        n = self.counter.get(kind, 0)
        self.counter[kind] = n + 1
        return "%s%d" % (kind, n)

    # ---- the road ----
    def _chord(self, b, heading_after, grade_after, width=ROAD_WIDTH, bank=0.0, rails=(True, True), kind="road",
               ext=0.0, color=None, material="asphalt", cap=None, line=True, bend=None):
        s = Segment(self.pos, b, width, bank, rails, color or self.theme["road"], material, kind, ext,
                    self.piece_index)
        s.d0 = self.dist
        self.dist += s.length()
        s.d1 = self.dist
        self.segments.append(s)
        if line:
            n = max(1, int(math.ceil(s.length() / LINE_SPACING)))
            for k in range(1, n + 1):
                self.line.append({"p": s.point(k / n), "d": s.d0 + s.length() * k / n, "cap": cap,
                                  "bend": bend, "nitro": False, "seg": s})
        self.pos, self.heading, self.grade = b, heading_after, grade_after
        return s

    def start_line(self):
        self.line.append({"p": self.pos, "d": 0.0, "cap": None, "bend": None, "nitro": False, "seg": None})

    def straight(self, length, rails=(True, True), width=ROAD_WIDTH, kind="road", material="asphalt", color=None,
                 cap=None):
        b = add(self.pos, fwd(self.heading), length)
        b = (b[0], self.pos[1] + length * math.tan(math.radians(self.grade)), b[2])
        return self._chord(b, self.heading, self.grade, width=width, rails=rails, kind=kind, material=material,
                           color=color, cap=cap)

    def curve(self, radius, angle, bank=0.0, rise=0.0, rails=(True, True), cap=None):
        """An arc turning `angle` degrees (positive: right), banked up to
        `bank` degrees (outer edge up) in its middle, rising `rise` evenly."""
        if radius < 20:
            raise LevelError("curve radius %g is below 20 m" % radius)
        if abs(self.grade) > 1e-6:
            raise LevelError("a curve must start level")
        arc = math.radians(abs(angle)) * radius
        n = max(2, int(math.ceil(max(abs(angle) / 22.5, arc / 45.0))))
        side = 1 if angle > 0 else -1
        centre = add(self.pos, right(self.heading), side * radius)
        h0, y0 = self.heading, self.pos[1]
        # What the plan's car holds through the bend; another car scales it by its grip.
        bend = math.sqrt(LATERAL * radius + game_facts.gravity() * radius * math.tan(math.radians(abs(bank))) * 0.8) * 3.6
        dth = angle / n
        ext = (ROAD_WIDTH / 2 + RAIL_WIDTH) * math.tan(math.radians(abs(dth)) / 2) + 0.05
        for i in range(n):
            h = h0 + dth * (i + 1)
            p = add(centre, right(h), -side * radius)
            p = (p[0], y0 + rise * (i + 1) / n, p[2])
            edge = max(1.0, n * 0.3)
            b = bank * min(1.0, (i + 0.5) / edge, (n - i - 0.5) / edge)
            self._chord(p, h, 0.0, bank=-side * b, rails=rails, ext=ext, cap=cap, kind="curve", bend=bend)
        self.heading = h0 + angle

    def slope(self, length, rise, rails=(True, True)):
        """A climb or descent of `rise` over `length`, level at both ends."""
        if abs(self.grade) > 1e-6:
            raise LevelError("a slope must start level")
        if abs(rise) * 1.5 / length > 0.25:
            raise LevelError("slope of %g m over %g m is steeper than 25 %%" % (rise, length))
        n = max(3, int(math.ceil(length / 75.0)))
        y0 = self.pos[1]
        start = self.pos
        for i in range(n):
            u = (i + 1) / n
            p = add(start, fwd(self.heading), length * u)
            p = (p[0], y0 + rise * (3 * u * u - 2 * u * u * u), p[2])
            self._chord(p, self.heading, 0.0, rails=rails, kind="slope")

    def kicker(self, length, angle, material="kerb"):
        """A ramp curving up from level to `angle` degrees at its lip."""
        n = 4
        for i in range(n):
            pitch = angle * (i + 1) / n
            step = length / n
            d = fwd(self.heading)
            p = (self.pos[0] + d[0] * step * math.cos(math.radians(pitch)),
                 self.pos[1] + step * math.sin(math.radians(pitch)),
                 self.pos[2] + d[2] * step * math.cos(math.radians(pitch)))
            self._chord(p, self.heading, pitch, kind="kicker", material=material, color=self.theme["kicker"])

    def ease_down(self, angle, length, material="asphalt", rails=(True, True), cap=None, width=ROAD_WIDTH):
        """From a descent at `angle` degrees back to level over `length`."""
        n = 4
        for i in range(n):
            pitch = -angle * (1 - (i + 1) / n)
            mid_pitch = -angle * (1 - (i + 0.5) / n)
            step = length / n
            d = fwd(self.heading)
            p = (self.pos[0] + d[0] * step, self.pos[1] + step * math.tan(math.radians(mid_pitch)),
                 self.pos[2] + d[2] * step)
            self._chord(p, self.heading, pitch, kind="landing", material=material, rails=rails, cap=cap,
                        width=width)
        self.grade = 0.0

    def funnel(self, width):
        """A level straight of FUNNEL metres from a landing `width` wide back
        to the road's width, its rails angled in (laid by emit)."""
        if width <= ROAD_WIDTH + 1e-6:
            return
        s = self._chord(add((self.pos[0], self.pos[1], self.pos[2]), fwd(self.heading), FUNNEL), self.heading, 0.0,
                        width=width, kind="funnel")
        s.narrow_to = ROAD_WIDTH

    def landing_check(self, label, speeds, pitch, down, surface, span, land_len, width):
        """The largest take-off angle off the road's heading (degrees, in
        steps of 0.1) at which every speed of the window comes down on the
        landing: past the gap and the car's half length, before the
        landing's end, inside its width. Flown with the game's gravity."""
        lo, hi = speeds
        samples = [lo + (hi - lo) * k / 4 for k in range(5)]

        def lands(theta):
            c, sn = math.cos(math.radians(theta)), math.sin(math.radians(theta))
            for v in samples:
                f = flight(self, v, pitch, down, lambda s: surface(s * c))
                if f is None:
                    return False
                along, side = f[0] * c, f[0] * sn
                if along < span + CAR_HALF_LENGTH or along > span + land_len - CAR_HALF_LENGTH:
                    return False
                if side + CAR_HALF_WIDTH > width / 2:
                    return False
            return True

        # A guess from the straight flights (the landing falls away, so a
        # crooked one comes down a little sooner), then the exact flights
        # from there down in steps of 0.1 degrees.
        guess = 30.0
        for v in samples:
            f = flight(self, v, pitch, down, surface)
            if f is None:
                return 0.0
            guess = min(guess, math.degrees(math.asin(max(0.0, min(1.0, (width / 2 - CAR_HALF_WIDTH) / f[0])))))
        theta = math.floor(guess * 10 + 1) / 10
        while theta > 0 and not lands(theta):
            theta = round(theta - 0.1, 1)
        return max(0.0, theta)

    # ---- what acts on the car ----
    def trigger(self, kind, at, size, heading, tag=None, components=None, children=None, centre=None,
                pitch=0.0, roll=0.0):
        o = thing(self.name(kind), at, (pitch, heading, roll),
                  [collider("box", size, trigger=True, center=centre)] + (components or []), children, tag)
        self.objects.append(o)
        return o

    def zone(self, tag, d=None, height=8.0):
        """A thin volume across the road at road distance d (default: here)."""
        p, h = self.at(d) if d is not None else (self.pos, self.heading)
        self.trigger(tag, (p[0], p[1] + height / 2 - 1, p[2]), (ROAD_WIDTH + 2, height, 1), h, tag=tag)

    def set_downforce(self, on, d=None):
        if on != self.downforce:
            self.zone("DownForce" if on else "UpForce", d)
            self.downforce = on

    def at(self, d):
        """Road centre position and heading at road distance d."""
        for s in self.segments:
            if s.d0 - 1e-6 <= d <= s.d1 + 1e-6 and s.kind != "air":
                u = (d - s.d0) / max(1e-9, s.d1 - s.d0)
                return s.point(u), s.heading()
        raise LevelError("no road at distance %.0f" % d)

    def fail_box(self, centre, size, heading, floor_color=None, material=None, refs=None, walls=False):
        """A fail volume with a solid floor under it, so a car that falls in
        stays in this one zone."""
        comps = [collider("box", size, trigger=True), dict(refs or {}, **{"class": "FailZone"})]
        floor_at = (0, -size[1] / 2 - 0.5, 0)
        floor = {"name": "Floor", "position": r3(floor_at),
                 "components": [collider("box", (size[0], 1, size[2])),
                                renderable("box", (size[0], 1, size[2]), floor_color or self.theme["ground_color"],
                                           material or self.theme["ground"])]}
        kids = [floor]
        if walls:
            # A pit is walled in, so a car that drives on down there stays in it.
            w = self.theme["pillar_color"]
            for k, (x, z, sx, sz) in enumerate(((0, size[2] / 2 + 0.25, size[0], 0.5), (0, -size[2] / 2 - 0.25, size[0], 0.5),
                                                (size[0] / 2 + 0.25, 0, 0.5, size[2]), (-size[0] / 2 - 0.25, 0, 0.5, size[2]))):
                kids.append({"name": "Wall%d" % k, "position": r3((x, -0.5, z)),
                             "components": [collider("box", (sx, size[1] + 1, sz)),
                                            renderable("box", (sx, size[1] + 1, sz), w, "concrete")]})
        o = thing(self.name("FailZone"), centre, (0, heading, 0), comps, kids)
        self.objects.append(o)
        self.fail_boxes.append((centre, size, heading))
        return o

    def pickup(self, d=None, lateral=0.0):
        if d is not None and (isinstance(d, bool) or not isinstance(d, (int, float))):
            raise LevelError("a pickup's distance must be a number, not %r" % (d,))
        self.pickups_d.append(self.dist if d is None else d)
        p, h = self.at(d) if d is not None else (self.pos, self.heading)
        p = add(p, right(h), lateral)
        self.trigger("Nitro", (p[0], p[1] + 1.5, p[2]), (ROAD_WIDTH - 2, 3, 1.5), h,
                     components=[{"class": "SpriteView", "sprite": "nitro", "color": [0.2, 0.8, 1.0], "size": 2.5},
                                 {"class": "BoostPickup", "Max": 80}])

    # ---- the racing line's constraints ----
    def cap_between(self, d0, d1, speed, top=None):
        """Caps the racing line at `speed` over d0..d1; `top`, when given, is
        the most any car may take there (a jump's window), above the plan."""
        for w in self.line:
            if d0 - 1e-6 <= w["d"] <= d1 + 1e-6:
                if top is not None:
                    w["top"] = min(x for x in (top, w.get("top"), w["cap"]) if x is not None)
                w["cap"] = speed if w["cap"] is None else min(w["cap"], speed)

    def lane(self, d0, d1, lateral):
        self.lanes.append((d0, d1, lateral))

    def nitro_between(self, d0, d1):
        for w in self.line:
            if d0 <= w["d"] <= d1:
                w["nitro"] = True


# ---- ballistics ---------------------------------------------------------------------------

def flight(level, speed, pitch, downforce, surface, dt=0.002):
    """Flies a point from the lip at `speed` km/h, `pitch` degrees up, with
    the car's airborne gravity (the extra gravity only when the handling is
    switched on). `surface(s)` is the height of the landing relative to the
    lip at horizontal distance s, or None over the gap. Returns (s, air time,
    peak height) where the point meets the surface, or None if it never does
    within 400 m."""
    v = speed / 3.6
    vx, vy = v * math.cos(math.radians(pitch)), v * math.sin(math.radians(pitch))
    s = y = t = peak = 0.0
    while s < 400:
        a = level.fall(t, downforce)
        vy -= a * dt
        y += vy * dt
        s += vx * dt
        t += dt
        peak = max(peak, y)
        h = surface(s)
        if h is not None and y <= h:
            return s, t, peak
        if y < -200:
            return None
    return None


# ---- set pieces ------------------------------------------------------------------------

def _local(origin, heading, p):
    """p in the axes of an object at `origin` turned `heading` about y."""
    d = (p[0] - origin[0], p[1] - origin[1], p[2] - origin[2])
    r, f = right(heading), fwd(heading)
    return (d[0] * r[0] + d[2] * r[2], d[1], d[0] * f[0] + d[2] * f[2])


class Pieces(Level):
    """The pieces a level description names, one method per piece type."""

    POINTS = ["/StuntPoints/PointOne", "/StuntPoints/PointTwo", "/StuntPoints/PointThree"]

    def _set_piece(self, kind, d0, need, window=None, label=None):
        sp = {"kind": kind, "d0": d0, "d1": None, "need": need, "window": window, "label": label or kind}
        self.set_pieces.append(sp)
        return sp

    def _stunt_start(self, start, views):
        # On the road, or across a gap where the car flies (stunt_views.for_jump).
        p, h = self.at(start[1]) if start[0] == "road" else (start[1], start[2])
        height = 8 if start[0] == "road" else 30
        zone = self.trigger("StuntStart", (p[0], p[1] + 3, p[2]), (ROAD_WIDTH + 2, height, 1), h, tag="start_stunt",
                            components=[{"class": "StuntViewpoints", "points": self.POINTS}])
        origin = (p[0], p[1] + 3, p[2])
        zone["children"] = [{"name": "View%d" % (k + 1), "position": r3(_local(origin, h, v))}
                            for k, v in enumerate(views)]
        self.stunts += 1

    def chevrons(self, d_foot, count=3, spacing=9.0):
        """Arrows painted on the road before a kicker, pointing at it."""
        for k in range(count):
            d = d_foot - 6.0 - k * spacing
            if d < 1:
                break
            p, h = self.at(d)
            for side in (-1, 1):
                q = add(p, right(h), side * 1.6)
                self.objects.append(thing(self.name("Chevron"), (q[0], q[1] + 0.03, q[2]), (0, h - side * 35, 0),
                                          [renderable("box", (0.7, 0.02, 4.2), self.theme["kicker"])]))

    def landing_lamps(self, d, width):
        """A lit post either side of where a landing starts: seen from the lip."""
        p, h = self.at(d)
        for side in (-1, 1):
            q = add(p, right(h), side * (width / 2 + RAIL_WIDTH + 0.6))
            self.objects.append(thing(self.name("LandingLamp"), (q[0], q[1] + 2.0, q[2]), (0, h, 0),
                                      [renderable("box", (0.5, 4.0, 0.5), self.theme["kicker"], "lamp")]))

    def paint(self, d, size, color, name, lateral=0.0):
        """A thin mark laid on the road's surface at road distance d, turned,
        pitched and banked with the piece it lies on."""
        seg = next(s for s in self.segments if s.d0 - 1e-6 <= d <= s.d1 + 1e-6 and s.kind != "air")
        e = seg.euler()
        p = add(seg.point((d - seg.d0) / max(1e-9, seg.d1 - seg.d0), lateral), rotate(e, (0, 1, 0)), 0.03)
        self.objects.append(thing(self.name(name), p, e, [renderable("box", size, color)]))

    def landing_mark(self, d_land, near, far, width):
        """Where the car comes down, painted on the landing: a dark bar
        across it at the nearest and at the farthest touchdown of the
        jump's speed window, and an arrow-head between them."""
        dark = [0.12, 0.12, 0.14]
        for k, at in enumerate((near, far)):
            self.paint(d_land + max(0.6, at), (width - 2.0, 0.02, 0.8), dark, "LandingMark")
        mid = d_land + max(0.6, (near + far) / 2)
        for side in (-1, 1):
            seg = next(s for s in self.segments if s.d0 - 1e-6 <= mid <= s.d1 + 1e-6 and s.kind != "air")
            e = seg.euler()
            p = add(seg.point((mid - seg.d0) / max(1e-9, seg.d1 - seg.d0), side * 1.4), rotate(e, (0, 1, 0)), 0.03)
            self.objects.append(thing(self.name("LandingMark"), p, (e[0], e[1] - side * 35, e[2]),
                                      [renderable("box", (0.7, 0.02, 3.6), dark)]))

    def brake_zone(self, d_foot, length, target, label):
        """Red and white bars across the last `length` metres of road before
        a kicker's foot: brake here, to `target` km/h (the window's top
        less a margin). The overshoot check counts on a driver slowing
        down over it, and checks that it is long enough to."""
        if length < BRAKE_ZONE_MIN or length > d_foot - 1:
            raise LevelError("%s: a braking zone of %g m (%g to %d m of road before it)"
                             % (label, length, BRAKE_ZONE_MIN, int(d_foot - 1)))
        self.brake_zones.append({"d0": d_foot - length, "d1": d_foot, "target": target, "label": label})
        k = 0
        d = d_foot - length + 1.0
        while d < d_foot - 1.0:
            p, h = self.at(d)
            # Red and white on every level; a low slab, so that it still
            # shows above a road that climbs or falls under it.
            color = [0.85, 0.12, 0.1] if k % 2 == 0 else [0.92, 0.92, 0.92]
            self.objects.append(thing(self.name("BrakeBar"), (p[0], p[1] + 0.02, p[2]), (0, h, 0),
                                      [renderable("box", (ROAD_WIDTH - 1.0, 0.25, 1.6), color)]))
            d += BRAKE_BAR_SPACING
            k += 1

    def jump(self, kick_length, kick_angle, span, drop, speed, aim=None, air=0.0, stunt=False, nitro=False,
             heavy=False, pit=None, brake=0.0, label="jump"):
        """A kicker, a gap over a fail pit and a landing sized so that every
        take-off speed in `speed` (km/h) lands on it. `heavy` keeps the
        airborne handling on over the gap (extra gravity after 0.3 s);
        `brake` lays a braking zone of that many metres before the kicker,
        for a jump the faster cars reach above its window."""
        lo, hi = speed
        aim = aim if aim is not None else (lo + hi) / 2
        d0 = self.dist
        if brake > 0:
            self.brake_zone(d0, brake, max(lo, hi - BRAKE_MARGIN), label)
        need = lo - (PICKUP_BOOST if nitro else 0)
        sp = self._set_piece(label, d0, need, (lo, hi), label)
        if nitro:
            sp["nitro"] = True
            self.pickup(d0 - 45)
        self.set_downforce(heavy, d0 - 15)
        h = self.heading
        if kick_length > 0:
            self.chevrons(d0)
            self.kicker(kick_length, kick_angle)
        lip, pitch = self.pos, self.grade
        down = self.downforce
        # The landing falls away at about the angle the car comes down at.
        first = flight(self, aim, pitch, down, lambda s: -drop if s >= span else None)
        if first is None:
            raise LevelError("%s: at %g km/h the car never comes down to the landing" % (label, aim))
        alpha = self._descent(aim, pitch, down, first[1])
        ta = math.tan(math.radians(alpha))

        def surface(s):
            return None if s < span else -drop - ta * (s - span)

        res = {}
        for v in (lo, aim, hi):
            f = flight(self, v, pitch, down, surface)
            if f is None:
                raise LevelError("%s: at %g km/h the car never lands" % (label, v))
            res[v] = f
        if res[lo][0] < span + CAR_HALF_LENGTH:
            raise LevelError("%s: at %g km/h the car lands at %.1f m, short of the landing at %.1f m"
                             % (label, lo, res[lo][0], span))
        if res[aim][1] < air:
            raise LevelError("%s: %.2f s in the air at %g km/h, %.2f s wanted" % (label, res[aim][1], aim, air))
        landing = res[hi][0] - span + 12.0
        tolerance = take_off_tolerance(self.number)
        width = landing_width(res[hi][0], tolerance)
        # The gap: no road, a fail pit below it.
        if span > 0.5:
            gap_end = add(lip, fwd(h), span)
            gap_end = (gap_end[0], lip[1] - drop, gap_end[2])
            self._chord(gap_end, h, -alpha, kind="air", rails=(False, False))
            mid = add(lip, fwd(h), span / 2)
            top = lip[1] - max(drop, 0) - 3.5
            self.fail_box((mid[0], top - 3, mid[2]), (max(ROAD_WIDTH, width) + 12, 6, span + 2), h,
                          floor_color=self.theme.get("pit_color"), material=pit or self.theme.get("pit", "water"),
                          refs=self.fail_refs, walls=True)
            if stunt:
                # A fall into the pit ends the slow motion before it fails.
                self.trigger("StuntEnd", (mid[0], top + 0.5, mid[2]), (ROAD_WIDTH + 12, 1, span + 2), h,
                             tag="End_stunt")
        else:
            # A step down: the lower road starts under the edge.
            self.pos = (lip[0], lip[1] - drop, lip[2])
            wall = add(lip, fwd(h), -0.5)
            self.objects.append(thing(self.name("Step"), (wall[0], lip[1] - drop / 2 - 0.5, wall[2]), (0, h, 0),
                                      [renderable("box", (ROAD_WIDTH, drop + 1, 1), self.theme["pillar_color"],
                                                  "concrete")]))
            self.grade = -alpha
        d_land = self.dist
        end = add(self.pos, fwd(h), landing)
        end = (end[0], self.pos[1] - ta * landing, end[2])
        self._chord(end, h, -alpha, kind="landing", material="kerb", color=self.theme["kicker"], width=width)
        self.landing_lamps(d_land + 0.5, width)
        self.landing_mark(d_land, res[lo][0] - span, res[hi][0] - span, width)
        self.ease_down(alpha, 24.0, width=width)
        sp["d1"] = self.dist
        held = self.landing_check(label, (lo, hi), pitch, down, surface, span, landing + 24.0, width)
        self.set_downforce(True)
        self.cap_between(d0 - 40, d_land, aim, top=hi)
        sp["lip_d"] = d0 + (kick_length if kick_length > 0 else 0)
        jump = {"label": label, "speed": (lo, hi), "aim": aim, "air": res[aim][1], "range": res[aim][0],
                "peak": res[aim][2], "lo_land": res[lo][0], "hi_land": res[hi][0], "span": span,
                "landing": landing, "alpha": alpha, "heavy": heavy, "width": width, "tolerance": held,
                "lip": lip, "heading": h, "lip_d": sp["lip_d"], "pitch": pitch,
                "down": down, "surface": surface, "landed": span + landing + 24.0}
        self.jumps.append(jump)
        if stunt:
            start, views, d_end = stunt_views.for_jump(self, sp["lip_d"], aim, pitch, down, surface)
            self._stunt_start(start, views)
            self.zone("End_stunt", min(d_end, self.dist), height=STUNT_END_HEIGHT)
        # Past the landing (and the stunt zone's end): back to the road's width.
        self.funnel(width)
        return jump

    def _descent(self, speed, pitch, down, t):
        v = speed / 3.6
        vx, vy = v * math.cos(math.radians(pitch)), v * math.sin(math.radians(pitch))
        tt = 0.0
        while tt < t:
            a = self.fall(tt, down)
            vy -= a * 0.002
            tt += 0.002
        return max(3.0, min(12.0, 0.6 * math.degrees(math.atan2(-vy, vx))))

    def step_down(self, drop, speed, aim=None, air=0.0, stunt=False, brake=0.0, label="step"):
        return self.jump(0, 0, 0, drop, speed, aim=aim, air=air, stunt=stunt, brake=brake, label=label)

    def table(self, kick_length, kick_angle, top, speed, aim=None, air=0.0, stunt=False, label="table"):
        """A kicker onto a raised flat top and a slope back down: a slow car
        rolls over it, a fast one flies to the far slope."""
        lo, hi = speed
        aim = aim if aim is not None else (lo + hi) / 2
        d0 = self.dist
        sp = self._set_piece(label, d0, lo, (lo, hi), label)
        self.set_downforce(False, d0 - 15)
        h = self.heading
        base = self.pos[1]
        self.chevrons(d0)
        self.kicker(kick_length, kick_angle)
        lip, pitch = self.pos, self.grade
        height = lip[1] - base
        first = flight(self, aim, pitch, False, lambda s: 0.0 if s >= 0 else None)
        alpha = self._descent(aim, pitch, False, first[1]) if first else 10.0
        alpha = max(alpha, math.degrees(math.atan2(height, 60)))
        ta = math.tan(math.radians(alpha))
        down_len = height / ta

        def surface(s):
            if s < top:
                return 0.0
            return max(-height, -ta * (s - top))

        res = {v: flight(self, v, pitch, False, surface) for v in (lo, aim, hi)}
        # Too slow lands on the top, too fast on the road beyond: neither
        # fails, but the intended speed must come down on the far slope.
        if not top <= res[aim][0] <= top + down_len + 4:
            raise LevelError("%s: at %g km/h the car lands at %.1f m, off the far slope (%.1f m to %.1f m)"
                             % (label, aim, res[aim][0], top, top + down_len))
        if res[aim][1] < air:
            raise LevelError("%s: %.2f s in the air at %g km/h, %.2f s wanted" % (label, res[aim][1], aim, air))
        # The top: level, railed, on a block down to the road's level; top,
        # far slope and run-out as wide as a crooked take-off needs.
        width = landing_width(max(f[0] for f in res.values() if f), take_off_tolerance(self.number))
        self.grade = 0.0
        self.straight(top, kind="table", width=width)
        mid = add(lip, fwd(h), top / 2)
        self.objects.append(thing(self.name("TableBlock"), (mid[0], base + (height - 1) / 2 - 0.5, mid[2]), (0, h, 0),
                                  [renderable("box", (width, max(0.5, height - 1), top), self.theme["pillar_color"],
                                              "concrete")]))
        end = add(self.pos, fwd(h), down_len * 0.8)
        end = (end[0], self.pos[1] - ta * down_len * 0.8, end[2])
        self._chord(end, h, -alpha, kind="landing", material="kerb", color=self.theme["kicker"], width=width)
        left = self.pos[1] - base
        ease = 2 * left / ta
        self.ease_down(alpha, ease, width=width)
        self.pos = (self.pos[0], base, self.pos[2])
        self.segments[-1].b = self.pos
        sp["d1"] = self.dist
        # A slow car rolls onto the top, a fast one flies to the road beyond:
        # both are road, so the landing runs from the lip to the funnel's end.
        held = self.landing_check(label, (lo, hi), pitch, False, surface, -CAR_HALF_LENGTH,
                                  top + down_len * 0.8 + ease + FUNNEL + 2 * CAR_HALF_LENGTH, width)
        self.set_downforce(True)
        self.cap_between(d0 - 40, d0 + kick_length, aim, top=hi)
        sp["lip_d"] = d0 + kick_length
        jump = {"label": label, "speed": (lo, hi), "aim": aim, "air": res[aim][1], "range": res[aim][0],
                "peak": res[aim][2], "lo_land": res[lo][0], "hi_land": res[hi][0], "span": top,
                "landing": down_len, "alpha": alpha, "heavy": False, "width": width, "tolerance": held,
                "lip": lip, "heading": h, "lip_d": sp["lip_d"], "pitch": pitch,
                "down": False, "surface": surface, "landed": None}
        self.jumps.append(jump)
        if stunt:
            start, views, d_end = stunt_views.for_jump(self, sp["lip_d"], aim, pitch, False, surface)
            self._stunt_start(start, views)
            self.zone("End_stunt", min(d_end, self.dist), height=STUNT_END_HEIGHT)
        self.funnel(width)
        return jump

    def nitro_run(self, length, speed=185):
        """A straight on which the racing line holds the car's own nitro."""
        d0 = self.dist
        self.straight(length, cap=speed)
        self.nitro_between(d0, self.dist - 30)

    def boost(self, length, at=0.5):
        """A straight with a nitro pickup on it."""
        d = self.dist + length * at
        self.straight(length)
        self.pickup(d)

    def bridge(self, length, width=5.0, speed=110, label="bridge"):
        """A narrow span without rails over a drop with a fail zone."""
        d0 = self.dist
        sp = self._set_piece(label, d0, 40, None, label)
        h = self.heading
        start = self.pos
        # Short tapers on and off so the edges meet the full road.
        self.straight(length, width=width, rails=(False, False), kind="bridge", material="wood",
                      color=self.theme.get("bridge_color", [0.55, 0.4, 0.25]), cap=speed)
        mid = add(start, fwd(h), length / 2)
        self.fail_box((mid[0], start[1] - 12, mid[2]), (ROAD_WIDTH + 30, 6, length + 4), h,
                      material=self.theme.get("pit", "water"), refs=self.fail_refs)
        sp["d1"] = self.dist

    def spikes(self, length, at, lane=3.8, width=6.4, speed=None, label="spikes"):
        """A straight with spike strips on one side of the road (lateral
        offsets in `at`: list of [distance, lateral]); the racing line keeps
        to `lane`."""
        d0 = self.dist
        sp = self._set_piece(label, d0, 30, None, label)
        start, h = self.pos, self.heading
        self.straight(length, cap=speed)
        for d, lat in at:
            p = add(add(start, fwd(h), d), right(h), lat)
            self.objects.append({
                "name": self.name("SpikeRig"), "position": r3(p), "euler": [0, round(h, 3), 0],
                "components": [{"class": "ClipAnimation", "clip": "spikes_up_down", "offset": [0, 0.25, 0],
                                "period": 1.2}],
                "children": [{"name": "Spikes", "tag": "Sspikes", "position": [0, 0.3, 0],
                              "components": [collider("box", (width, 1, 2), trigger=True),
                                             renderable("box", (width, 0.5, 2), [0.8, 0.15, 0.1], "metal")]}]})
        self.lane(d0 - 25, d0 + length + 10, lane)
        sp["d1"] = self.dist

    def sliders(self, length, at, lane=3.8, period=2.4, speed=None, label="sliders"):
        """A straight with blocks sliding across one half of the road."""
        d0 = self.dist
        sp = self._set_piece(label, d0, 30, None, label)
        start, h = self.pos, self.heading
        self.straight(length, cap=speed)
        for k, (d, lat) in enumerate(at):
            p = add(add(start, fwd(h), d), right(h), lat)
            p = (p[0], p[1] + 1.0, p[2])
            self.objects.append(thing(self.name("Slider"), p, (0, h, 0), [
                {"class": "RigidBody", "mass": 2000, "kinematic": True},
                collider("box", (3, 2, 3)),
                renderable("box", (3, 2, 3), self.theme.get("hazard", [0.9, 0.75, 0.1]), "metal"),
                {"class": "ClipAnimation", "clip": "slide", "offset": [2.2 if lat < 0 else -2.2, 0, 0],
                 "period": period, "phase": 0.25 * k}]))
        self.lane(d0 - 25, d0 + length + 10, lane)
        sp["d1"] = self.dist

    def hammers(self, length, at, lane=3.8, period=2.0, speed=None, label="hammers"):
        """A straight with hammers swinging over one half of the road, each
        under a gantry; the racing line keeps to the other half."""
        d0 = self.dist
        sp = self._set_piece(label, d0, 30, None, label)
        start, h = self.pos, self.heading
        self.straight(length, cap=speed)
        frame = self.theme.get("rail", [0.8, 0.8, 0.8])
        for k, (d, lat) in enumerate(at):
            p = add(add(start, fwd(h), d), right(h), lat)
            pivot = (p[0], p[1] + 9.0, p[2])
            c = add(start, fwd(h), d)
            self.objects.append(thing(self.name("Gantry"), (c[0], c[1], c[2]), (0, h, 0), [], [
                {"name": "PostL", "position": [-ROAD_WIDTH / 2 - 0.8, 5, 0],
                 "components": [renderable("box", (0.6, 10, 0.6), frame, "metal")]},
                {"name": "PostR", "position": [ROAD_WIDTH / 2 + 0.8, 5, 0],
                 "components": [renderable("box", (0.6, 10, 0.6), frame, "metal")]},
                {"name": "Beam", "position": [0, 9.6, 0],
                 "components": [renderable("box", (ROAD_WIDTH + 2.2, 0.6, 0.6), frame, "metal")]}]))
            self.objects.append(thing(self.name("Hammer"), pivot, (0, h, 0), [
                {"class": "ClipAnimation", "clip": "swing", "turn": [0, 0, 50], "period": period,
                 "phase": 0.3 * k}], [
                {"name": "Arm", "position": [0, -3.5, 0],
                 "components": [renderable("box", (0.4, 7, 0.4), frame, "metal")]},
                {"name": "Head", "position": [0, -7.5, 0],
                 "components": [{"class": "RigidBody", "mass": 3000, "kinematic": True},
                                collider("box", (2.5, 2, 2.5)),
                                renderable("box", (2.5, 2, 2.5), self.theme.get("hazard", [0.9, 0.2, 0.1]),
                                           "metal")]}]))
        self.lane(d0 - 25, d0 + length + 10, lane)
        sp["d1"] = self.dist

    def split(self, side, offset, length, jump):
        """The road forks: the racing line takes a straight branch with a
        jump (`jump`: the jump's parameters), the other branch swings
        `offset` metres to `side` ("left"/"right") and back, and both join
        again `length` metres on."""
        f0 = (self.pos, self.heading, self.dist, self.downforce)
        self.jump(**jump)
        # Level road to the join.
        ahead = _local(f0[0], f0[1], self.pos)[2]
        if abs(_local(f0[0], f0[1], self.pos)[0]) > 1e-3:
            raise LevelError("split: the jump branch must run straight")
        if ahead > length - 10:
            raise LevelError("split: the jump branch is %.0f m long, longer than the split" % ahead)
        self.straight(length - ahead)
        join = (self.pos, self.heading, self.dist)
        rise = self.pos[1] - f0[0][1]
        # The detour: an S out, a straight, an S back, with the height change
        # on its straight. Its segments are road but not the racing line's.
        keep = (self.pos, self.heading, self.grade, self.dist, self.downforce)
        self.pos, self.heading, self.grade = f0[0], f0[1], 0.0
        sgn = -1 if side == "left" else 1
        beta = 30.0
        radius = offset / (2 * 2 * (1 - math.cos(math.radians(beta))))
        s_fwd = 2 * 2 * radius * math.sin(math.radians(beta))
        middle = length - 2 * s_fwd
        if middle < 30:
            raise LevelError("split: %.0f m is too short for a detour of %.0f m" % (length, offset))
        first = len(self.segments)
        inner = (False, True) if sgn > 0 else (True, False)
        for a in (beta, -beta):
            self.curve(radius, sgn * a, rails=inner)
        if abs(rise) > 0.01:
            self.slope(middle, rise)
        else:
            self.straight(middle)
        for a in (-beta, beta):
            self.curve(radius, sgn * a, rails=inner)
        for s in self.segments[first:]:
            s.kind = "detour"
            s.d0 = s.d1 = -1e9
        # The detour's line and distance do not count: the racing line took the jump.
        self.line = [w for w in self.line if not (w["seg"] is not None and w["seg"].kind == "detour")]
        self.pos, self.heading, self.grade, self.dist, self.downforce = keep
        # Inner rails of the trunk are open where the branches fork and join.
        for s in self.segments:
            if s.kind != "detour" and (f0[2] - 1 <= s.d0 < f0[2] + s_fwd or join[2] - s_fwd < s.d1 <= join[2] + 1):
                s.rails[0 if sgn < 0 else 1] = False
        self.split_span = (f0[2], join[2])

    # ---- the end ----
    def finish_at(self, end, yaw, radius=80.0):
        """Solves the last piece onto the end pose: a turn, a straight that
        carries the height change, a turn, and a level approach into the end
        point (heading = yaw - 90: the end point's road arrives along its -x)."""
        H = yaw - 90.0
        goal = add(end, fwd(H), -APPROACH)
        path = dubins(self.pos, self.heading, goal, H, radius)
        if path is None:
            raise LevelError("no path onto the end pose")
        a1, length, a2 = path
        rise = goal[1] - self.pos[1]
        need = 6.0 * abs(rise)
        curve_rise = [0.0, 0.0]
        if length < need:
            # What the straight cannot carry goes onto the turns, gently.
            rest = rise * (1 - length / need) if need > 0 else 0.0
            arcs = [math.radians(abs(a)) * radius for a in (a1, a2)]
            if sum(arcs) * 0.1 < abs(rest):
                raise LevelError("the end pose is %.0f m %s: no room for the slope (%.0f m of straight)"
                                 % (abs(rise), "up" if rise > 0 else "down", length))
            curve_rise = [rest * arcs[0] / sum(arcs), rest * arcs[1] / sum(arcs)]
            rise -= rest
        self.end_start = self.dist
        if abs(a1) > 0.05:
            self.curve(radius, a1, rise=curve_rise[0], bank=4)
        if length > 0.05:
            if abs(rise) > 0.01:
                self.slope(length, rise)
            else:
                self.straight(length)
        if abs(a2) > 0.05:
            self.curve(radius, a2, rise=curve_rise[1], bank=4)
        self.pos = (self.pos[0], goal[1], self.pos[2])
        if self.segments[-1].b:
            self.segments[-1].b = self.pos
        self.straight(APPROACH)
        if math.dist(self.pos, end) > 1e-3 or abs(wrap(self.heading - H)) > 1e-3:
            raise LevelError("the road ends at %s heading %.3f, not on the end pose %s heading %.1f"
                             % (r3(self.pos), self.heading, end, H))
        self.end_d = self.dist
        self.end = end
        self.straight(RUN_OUT, cap=60)
        self.line = [w for w in self.line if w["d"] <= self.end_d + 25]
        w = add(self.pos, fwd(self.heading), 1)
        self.objects.append(thing(self.name("Wall"), (w[0], w[1] + 2, w[2]), (0, self.heading, 0),
                                  [collider("box", (ROAD_WIDTH + 1, 4, 2)),
                                   renderable("box", (ROAD_WIDTH + 1, 4, 2), [0.85, 0.2, 0.2], "concrete")]))


def dubins(p, h, q, H, radius):
    """The shortest turn-straight-turn path from (p, heading h) to (q, H) in
    plan: (first turn in degrees, positive right; straight length; second
    turn), or None."""
    th0, th1 = math.radians(90 - h), math.radians(90 - H)
    x0, y0, x1, y1 = p[0], p[2], q[0], q[2]
    R = radius

    def centre(x, y, th, left):
        return (x - R * math.sin(th), y + R * math.cos(th)) if left else (x + R * math.sin(th), y - R * math.cos(th))

    def ccw(a, b):
        t = (b - a) % (2 * math.pi)
        return 0.0 if t > 2 * math.pi - 1e-9 else t

    best = None
    for first, second in (("L", "L"), ("R", "R"), ("L", "R"), ("R", "L")):
        c0 = centre(x0, y0, th0, first == "L")
        c1 = centre(x1, y1, th1, second == "L")
        dx, dy = c1[0] - c0[0], c1[1] - c0[1]
        D = math.hypot(dx, dy)
        psi = math.atan2(dy, dx)
        if first == second:
            L, ths = D, psi
        else:
            if D < 2 * R:
                continue
            L = math.sqrt(D * D - 4 * R * R)
            ths = psi + math.atan2(2 * R, L) if first == "L" else psi - math.atan2(2 * R, L)
        t1 = ccw(th0, ths) if first == "L" else ccw(ths, th0)
        t2 = ccw(ths, th1) if second == "L" else ccw(th1, ths)
        total = R * (t1 + t2) + L
        a1 = -math.degrees(t1) if first == "L" else math.degrees(t1)
        a2 = -math.degrees(t2) if second == "L" else math.degrees(t2)
        if best is None or total < best[0]:
            best = (total, a1, L, a2)
    return None if best is None else best[1:]


# ---- after the pieces: reset points, racing line, checks, scenery --------------------------

def _plain(s):
    """Road a reset point may sit on: straight, full width, railed, gentle."""
    return (s.kind in ("road", "slope", "curve", "funnel") and abs(s.pitch()) < 10 and abs(s.bank) < 4.5
            and s.width >= ROAD_WIDTH and all(s.rails) and s.length() > 6)


def place_resets(lv):
    """A reset point before every set piece, with room to reach its speed,
    and more so that no two are more than MAX_RESET_GAP of road apart."""
    busy = [(sp["d0"] - (50 if sp.get("nitro") else 20), sp["d1"] + 8) for sp in lv.set_pieces]

    def free(d):
        return not any(a <= d <= b for a, b in busy)

    def spot(lo, hi):
        """The latest free plain road in [lo, hi], or None."""
        best = None
        for s in lv.segments:
            if not _plain(s):
                continue
            m = min(5.0, s.length() / 2 - 0.5)
            a, b = max(lo, s.d0 + m), min(hi, s.d1 - m)
            d = b
            while d >= a:
                if free(d):
                    if best is None or d > best:
                        best = d
                    break
                d -= 2.0
        return best

    wanted = [30.0]
    prev_end = 0.0
    for sp in lv.set_pieces:
        hi = sp["d0"] - max(run_up_distance(max(sp["need"], 0)) + 10, 20) - (45 if "nitro" in sp else 0)
        d = spot(prev_end + 5, hi)
        if d is None and sp["need"] <= 40 and sp["d0"] - wanted[-1] < MAX_RESET_GAP:
            # Straight after the last set piece: the reset point before that one serves.
            prev_end = sp["d1"]
            continue
        if d is None:
            raise LevelError("%s at %.0f m: no room before it for a reset point with %.0f m of run-up"
                             % (sp["label"], sp["d0"], sp["d0"] - hi))
        wanted.append(d)
        prev_end = sp["d1"]
    wanted = sorted(set(wanted))
    # Fill long stretches.
    out = [wanted[0]]
    for d in wanted[1:] + [lv.end_d]:
        while d - out[-1] > MAX_RESET_GAP:
            f = spot(out[-1] + 40, out[-1] + MAX_RESET_GAP - 40)
            if f is None:
                raise LevelError("no room for a reset point between %.0f m and %.0f m" % (out[-1], d))
            out.append(f)
        if d < lv.end_d:
            out.append(d)
    out = [d for k, d in enumerate(out) if k + 1 == len(out) or out[k + 1] - d > 30]
    for d in out:
        p, h = lv.at(d)
        seg = next(s for s in lv.segments if s.d0 - 1e-6 <= d <= s.d1 + 1e-6 and s.kind != "air")
        up = rotate(seg.euler(), (0, 1, 0))
        pose = add(p, up, CAR_HEIGHT)
        lv.trigger("ResetPoint", pose, (ROAD_WIDTH + 2, 4, 1), h, components=[{"class": "Resetcarrone"}],
                   centre=(0, 1.25, 0), pitch=-seg.pitch(), roll=seg.bank,
                   children=[{"name": "Stripe", "position": [0, round(-CAR_HEIGHT + 0.02, 3), 0],
                              "components": [renderable("box", (ROAD_WIDTH, 0.02, 0.5), [1, 1, 1])]}])
        lv.resets.append((d, pose, h))


def speed_profile(lv):
    """Target speeds along the racing line: the caps of the pieces, what
    the car can reach from standstill and what it can brake down to."""
    line = lv.line
    cruise = lv.desc.get("cruise", 150)
    pickups = sorted(lv.pickups_d)
    v = []
    for i, w in enumerate(line):
        cap = min([cruise] + [c for c in (w["cap"], w["bend"]) if c is not None])
        if i == 0:
            v.append(0.0)
            continue
        prev = v[-1]
        ds = w["d"] - line[i - 1]["d"]
        if w["seg"] is not None and w["seg"].kind == "air":
            reach = prev
        elif line[i - 1]["nitro"]:
            # The car's own nitro: a push of its own and a higher top speed.
            reach = min(NITRO_TOP_SPEED, math.sqrt((prev / 3.6) ** 2 + 2 * NITRO_ACCEL * ds) * 3.6)
            reach = max(reach, run_up_speed(run_up_distance(min(prev, TOP_SPEED - 1)) + ds))
        elif prev >= TOP_SPEED:
            reach = prev
        else:
            reach = run_up_speed(run_up_distance(prev) + ds)
        for pd in pickups:
            if line[i - 1]["d"] < pd <= w["d"]:
                reach += PICKUP_BOOST
        v.append(min(cap, reach))
    for i in range(len(line) - 2, -1, -1):
        ds = line[i + 1]["d"] - line[i]["d"]
        if line[i + 1]["seg"] is not None and line[i + 1]["seg"].kind == "air":
            v[i] = min(v[i], v[i + 1])
            continue
        lim = math.sqrt((v[i + 1] / 3.6) ** 2 + 2 * BRAKING * ds) * 3.6
        v[i] = min(v[i], lim)
    for w, s in zip(line, v):
        w["speed"] = s
    t = 0.0
    for a, b in zip(line, line[1:]):
        t += (b["d"] - a["d"]) / max(1.5, (a["speed"] + b["speed"]) / 2 / 3.6)
    lv.estimate = t
    for sp in lv.set_pieces:
        if not sp["window"]:
            continue
        lo, hi = sp["window"]
        w = min(line, key=lambda w: abs(w["d"] - sp["lip_d"]))
        if not lo - 0.5 <= w["speed"] <= hi + 0.5:
            raise LevelError("%s: the racing line reaches it at %.0f km/h, outside its window %g-%g"
                             % (sp["label"], w["speed"], lo, hi))


def lane_of(lv, d):
    lat = 0.0
    for d0, d1, x in lv.lanes:
        ramp = 20.0
        k = min(1.0, max(0.0, (d - d0) / ramp), max(0.0, (d1 - d) / ramp))
        if k > 0:
            lat = x * k
    return lat


def inside(box, p, below=250.0):
    centre, size, heading = box
    loc = _local(centre, heading, p)
    top = centre[1] + size[1] / 2
    return (abs(loc[0]) <= size[0] / 2 and abs(loc[2]) <= size[2] / 2 and top < p[1] and p[1] - top < below)


def check_edges(lv):
    """Every open edge has a rail, or a fail zone below it and a reset point
    before it."""
    first_reset = min(d for d, _, _ in lv.resets)
    for s in lv.segments:
        if s.kind == "air":
            continue
        for side, railed in ((-1, s.rails[0]), (1, s.rails[1])):
            if railed:
                continue
            n = max(2, int(s.length() / 10))
            for k in range(n + 1):
                p = s.point(k / n, side * (s.width / 2 + 0.5))
                if not any(inside(b, p) for b in lv.fail_boxes):
                    raise LevelError("open edge at %s without a fail zone below it" % r3(p))
            d = s.d0 if s.d0 > -1e8 else lv.split_span[0]
            if d < first_reset:
                raise LevelError("open edge at %.0f m of road before the first reset point" % d)


def check_crossings(lv):
    """No stretch of road runs through another one."""
    pts = []
    for s in lv.segments:
        n = max(1, int(s.length() / 8))
        for k in range(n + 1):
            p = s.point(k / n)
            pts.append((p, s.d0 + (s.d1 - s.d0) * k / n if s.d0 > -1e8 else None, s))
    cell = {}
    for i, (p, d, s) in enumerate(pts):
        cell.setdefault((int(p[0] // 20), int(p[2] // 20)), []).append(i)
    for i, (p, d, s) in enumerate(pts):
        cx, cz = int(p[0] // 20), int(p[2] // 20)
        for dx in (-1, 0, 1):
            for dz in (-1, 0, 1):
                for j in cell.get((cx + dx, cz + dz), ()):
                    if j <= i:
                        continue
                    q, e, t = pts[j]
                    if d is not None and e is not None and abs(d - e) < 60:
                        continue
                    if s.kind == "detour" or t.kind == "detour":
                        if d is None and e is None or min(abs(u - v) for u in (d, e) if u is not None
                                                          for v in lv.split_span) < 60 or \
                                (d is not None and lv.split_span[0] <= d <= lv.split_span[1]) or \
                                (e is not None and lv.split_span[0] <= e <= lv.split_span[1]):
                            continue
                    if math.hypot(p[0] - q[0], p[2] - q[2]) < ROAD_WIDTH + 4 and abs(p[1] - q[1]) < 10:
                        raise LevelError("the road runs into itself at %s" % r3(p))


def check_landings(lv):
    """Every jump forgives a take-off as crooked as its level allows."""
    need = take_off_tolerance(lv.number)
    for j in lv.jumps:
        if j["tolerance"] < need:
            raise LevelError("%s: a take-off %.1f degrees off the road's heading misses the landing; "
                             "level %d asks for %.0f" % (j["label"], j["tolerance"], lv.number, need))


def check_empty(lv):
    share = empty_share(lv)
    if share > MAX_EMPTY + 1e-9:
        raise LevelError("%.0f %% of the road is empty railed road (at most %.0f %%)" % (100 * share, 100 * MAX_EMPTY))


def check_resets(lv):
    ds = sorted(d for d, _, _ in lv.resets) + [lv.end_d]
    for a, b in zip(ds, ds[1:]):
        if b - a > MAX_RESET_GAP + 1e-6:
            raise LevelError("reset points %.0f m of road apart (at %.0f m and %.0f m)" % (b - a, a, b))
    for sp in lv.set_pieces:
        if not any(d < sp["d0"] for d in ds[:-1]):
            raise LevelError("%s has no reset point before it" % sp["label"])


def _hash(*xs):
    h = 2166136261
    for x in xs:
        h = ((h ^ (int(x) & 0xffffffff)) * 16777619) & 0xffffffff
    return h / 2 ** 32


class Ground:
    """Tiles of ground (or sea) far below the road, each a fail zone with a
    floor: a car that leaves the road comes to rest in one of them."""

    CELL = 400.0

    def __init__(self, lv):
        self.samples = []
        for s in lv.segments:
            n = max(1, int(s.length() / 10))
            for k in range(n + 1):
                self.samples.append(s.point(k / n))
        self.depth = lv.theme.get("depth", 30)
        self.cells = {}
        for p in self.samples:
            for dx in (-80, 0, 80):
                for dz in (-80, 0, 80):
                    key = (math.floor((p[0] + dx) / self.CELL), math.floor((p[2] + dz) / self.CELL))
                    self.cells[key] = None
        for key in self.cells:
            x0, z0 = key[0] * self.CELL - 60, key[1] * self.CELL - 60
            x1, z1 = x0 + self.CELL + 120, z0 + self.CELL + 120
            ys = [p[1] for p in self.samples if x0 <= p[0] <= x1 and z0 <= p[2] <= z1]
            self.cells[key] = (min(ys) if ys else min(p[1] for p in self.samples)) - self.depth

    def height(self, x, z):
        return self.cells.get((math.floor(x / self.CELL), math.floor(z / self.CELL)))

    def near_road(self, x, z, clear):
        return any(math.hypot(p[0] - x, p[2] - z) < clear for p in self.samples)

    def emit(self, lv):
        # One object per tile: the ground it draws, its solid floor and the
        # fail volume on top of it. It draws its top, and an edge on each
        # side where the ground beside is lower (down to it) or missing (the
        # floor's thickness); between tiles of one height nothing, so no
        # edge's face meets the next tile's surface along the seam.
        size = (self.CELL, 4, self.CELL)
        colour, material = lv.theme["ground_color"], lv.theme["ground"]
        for key in sorted(self.cells):
            y = self.cells[key]
            floor = ((key[0] + 0.5) * self.CELL, y - 0.5, (key[1] + 0.5) * self.CELL)
            edges = []
            for (dx, dz), yaw in (((1, 0), 90), ((0, -1), 180), ((-1, 0), 270), ((0, 1), 0)):
                beside = self.cells.get((key[0] + dx, key[1] + dz))
                if beside is not None and beside >= y - 1e-6:
                    continue
                # Down past the lower tile's surface (positions are written rounded).
                drop = 1.0 if beside is None else y - beside + 0.02
                edges.append({"name": "Edge%d" % yaw, "position": r3((0, 0.5 - drop / 2, 0)), "euler": [0, yaw, 0],
                              "components": [renderable("mesh", (self.CELL, drop, self.CELL), colour, material,
                                                        "ground_side")]})
            lv.objects.append(thing(lv.name("Ground"), floor, (0, 0, 0), [
                collider("box", (size[0], 1, size[2])),
                collider("box", size, trigger=True, center=(0, 2.5, 0)),
                dict(lv.fail_refs, **{"class": "FailZone"}),
                renderable("mesh", (size[0], 1, size[2]), colour, material, "ground_top")], edges))
            lv.fail_boxes.append(((floor[0], y + 2, floor[2]), size, 0))


def scenery(lv):
    th = lv.theme
    ground = lv.ground
    objs = []
    # Pillars under raised road.
    d = 20.0
    while d < lv.dist:
        try:
            p, h = lv.at(d)
        except LevelError:
            d += 10
            continue
        g = ground.height(p[0], p[2])
        if g is not None and p[1] - g > 5:
            hgt = p[1] - ROAD_THICKNESS - g
            objs.append(thing(lv.name("Pillar"), (p[0], g + hgt / 2, p[2]), (0, h, 0),
                              [renderable("box", (ROAD_WIDTH * 0.5, hgt, 3), th["pillar_color"], "concrete")]))
        d += 160.0
    # Lamp posts by the road, for a sense of speed: a post standing on the
    # rail, an arm over the shoulder and a pale head. Posts and markers are
    # of the rails' material, so they join the rails' merged meshes and add
    # no draw of their own.
    if th.get("lamps", True):
        d = 35.0
        k = 0
        while d < lv.end_d:
            for s in lv.segments:
                if s.d0 <= d <= s.d1 and s.kind in ("road", "slope", "curve") and all(s.rails):
                    side = -1 if k % 2 == 0 else 1
                    p = s.point((d - s.d0) / max(1e-9, s.d1 - s.d0), side * (s.width / 2 + RAIL_WIDTH / 2))
                    objs.append(thing(lv.name("Post"), (p[0], p[1] + RAIL_HEIGHT + 3, p[2]), (0, s.heading(), 0),
                                      [renderable("box", (0.4, 6, 0.4), th["accent"], "rail")], [
                        {"name": "Arm", "position": [-side * 1.1, 3.1, 0],
                         "components": [renderable("box", (2.6, 0.25, 0.25), th["accent"], "rail")]},
                        {"name": "Head", "position": [-side * 2.2, 2.85, 0],
                         "components": [renderable("box", (0.9, 0.3, 0.5), [1.0, 0.92, 0.7], "rail")]}]))
                    k += 1
                    break
            d += th.get("lamp_spacing", 150.0)
    # Marker posts on the rails, white with a red reflector.
    d, k = 20.0, 0
    while d < lv.end_d:
        for s in lv.segments:
            if s.d0 <= d <= s.d1 and s.kind in ("road", "slope", "curve"):
                for j, side in enumerate((-1, 1)):
                    if not s.rails[j]:
                        continue
                    p = s.point((d - s.d0) / max(1e-9, s.d1 - s.d0), side * (s.width / 2 + RAIL_WIDTH / 2))
                    objs.append(thing(lv.name("Marker"), (p[0], p[1] + RAIL_HEIGHT + 0.4, p[2]), (0, s.heading(), 0),
                                      [renderable("box", (0.22, 0.8, 0.22), [0.93, 0.93, 0.9], "rail")], [
                        {"name": "Reflector", "position": [0, 0.25, 0],
                         "components": [renderable("box", (0.24, 0.2, 0.24), [0.9, 0.15, 0.1], "rail")]}]))
                break
        d += 50.0
        k += 1
    # Props on the ground beside the road.
    kinds = th.get("props", ["rock"])
    d, k = 40.0, 0
    while d < lv.end_d and k < 22:
        try:
            p, h = lv.at(d)
        except LevelError:
            d += 10
            continue
        side = 1 if _hash(lv.number, k) > 0.5 else -1
        lat = 26 + 24 * _hash(lv.number, k, 7)
        q = add(p, right(h), side * lat)
        g = ground.height(q[0], q[2])
        kind = kinds[int(_hash(lv.number, k, 3) * len(kinds))]
        o = prop(lv, kind, (q[0], g, q[2]) if g is not None else None, _hash(lv.number, k, 5))
        if o and not ground.near_road(q[0], q[2], 18) or (o and o["top"] < min(pp[1] for pp in ground.samples) - 3):
            del o["top"]
            objs.append(o)
        d += th.get("prop_spacing", max(60.0, lv.end_d / 22))
        k += 1
    far_landmarks(lv, objs)
    # Windmills with turning blades, far off the road.
    for k in range(th.get("windmills", 0)):
        d = lv.end_d * (k + 1) / (th["windmills"] + 1)
        p, h = lv.at(d)
        q = add(p, right(h), (-1) ** k * 70)
        g = ground.height(q[0], q[2])
        if g is None:
            continue
        hub = {"name": "Hub", "position": [0, 30, -1.5], "components": [
            {"class": "PlaneFinzRot", "speed": 45 + 10 * k,
             "Finzz": [lv.path + "/Windmill%d/Hub/Blade0" % k, lv.path + "/Windmill%d/Hub/Blade1" % k]},
            renderable("sphere", (2, 2, 2), th["rail"], "metal")], "children": [
            {"name": "Blade0", "components": [renderable("box", (1.2, 26, 0.4), [0.92, 0.92, 0.9], "wood")]},
            {"name": "Blade1", "euler": [0, 0, 90],
             "components": [renderable("box", (1.2, 26, 0.4), [0.92, 0.92, 0.9], "wood")]}]}
        objs.append({"name": "Windmill%d" % k, "position": r3((q[0], g, q[2])), "euler": [0, round(h + 180, 3), 0],
                     "components": [],
                     "children": [{"name": "Tower", "position": [0, 15, 0],
                                   "components": [renderable("cylinder", (3, 30, 3), [0.85, 0.85, 0.8],
                                                             "concrete")]}, hub]})
    # Snow falling over the road where the theme has it.
    if th.get("snow"):
        for k in range(6):
            p, h = lv.at(lv.end_d * (k + 0.5) / 6)
            objs.append(thing(lv.name("Snowfall"), (p[0], p[1] + 18, p[2]), (0, 0, 0),
                              [{"class": "ParticleEffect", "playing": True, "color": [1.0, 1.0, 1.0], "kind": "snow"}]))
    # Start gantry.
    p, h = lv.at(14)
    gantry = []
    for side in (-1, 1):
        gantry.append({"name": "Post%s" % ("L" if side < 0 else "R"), "position": [side * (ROAD_WIDTH / 2 + 1), 4, 0],
                       "components": [renderable("box", (1, 8, 1), th["accent"], "metal")]})
    gantry.append({"name": "Banner", "position": [0, 8, 0],
                   "components": [renderable("box", (ROAD_WIDTH + 3, 1.5, 0.6), th["accent"], "metal")]})
    objs.append(thing("StartGantry", p, (0, h, 0), [], gantry))
    lv.objects.extend(objs)


def far_landmarks(lv, objs, count=3):
    """A few tall things well off the road, seen from afar and telling the
    level apart: a rock spire over rock and snow (capped white on snow), a
    lit tower where the theme builds towers, else a lit radio mast."""
    th = lv.theme
    ground = lv.ground
    kinds = th.get("props", [])
    for k in range(count):
        for d in (lv.end_d * (k + 0.5) / count + off for off in (0, 25, -25, 50)):
            try:
                p, h = lv.at(d)
                break
            except LevelError:  # over a gap
                continue
        else:
            continue
        for tries in range(4):
            side = (1 if _hash(lv.number, k, 11) > 0.5 else -1) * (1 if tries % 2 == 0 else -1)
            q = add(p, right(h), side * (150 + 70 * _hash(lv.number, k, 13) + 40 * (tries // 2)))
            g = ground.height(q[0], q[2])
            if g is not None and not ground.near_road(q[0], q[2], 70):
                break
        else:
            continue
        tall = 45 + 25 * _hash(lv.number, k, 17)
        lit = {"name": "Light", "position": [0, tall / 2 + 1.0, 0],
               "components": [renderable("sphere", (2.4, 2.4, 2.4), [1.0, 0.25, 0.15], "lamp")]}
        if th["ground"] in ("rock", "snow"):
            parts = [renderable("capsule", (18, tall, 15), th.get("rock", th["ground_color"]), "rock")]
            kids = [{"name": "Cap", "position": [0, tall / 2 - 5, 0],
                     "components": [renderable("sphere", (15, 9, 13), [0.95, 0.96, 1.0], "snow")]}] \
                if th["ground"] == "snow" else []
        elif "tower" in kinds:
            parts = [renderable("box", (18, tall * 1.4, 18), th.get("building", [0.3, 0.32, 0.38]), "concrete")]
            kids = [dict(lit, position=[0, tall * 0.7 + 1.0, 0])]
            tall *= 1.4
        else:
            parts = [renderable("cylinder", (1.6, tall, 1.6), th["pillar_color"], "metal")]
            kids = [lit, {"name": "Foot", "position": [0, -tall / 2 + 2, 0],
                          "components": [renderable("box", (6, 4, 6), th["pillar_color"], "concrete")]}]
        objs.append(thing(lv.name("Landmark"), (q[0], g + tall / 2, q[2]), (0, round(360 * _hash(lv.number, k, 19), 1), 0),
                          parts, kids))


def prop(lv, kind, at, r):
    """One object of scenery standing on the ground at `at`."""
    if at is None:
        return None
    th = lv.theme
    k = 0.7 + 0.6 * r
    shapes = {
        "tree": ("capsule", (6 * k, 12 * k, 6 * k), th.get("foliage", [0.2, 0.5, 0.2]), "grass"),
        "pine": ("capsule", (4 * k, 15 * k, 4 * k), th.get("foliage", [0.15, 0.35, 0.2]),
                 th.get("foliage_material", "grass")),
        "rock": ("sphere", (9 * k, 5 * k, 7 * k), th.get("rock", [0.45, 0.42, 0.4]), "rock"),
        "cactus": ("capsule", (1.6, 8 * k, 1.6), [0.25, 0.5, 0.25], "grass"),
        "container": ("box", (3, 3, 12), [[0.75, 0.2, 0.15], [0.15, 0.35, 0.7], [0.2, 0.55, 0.3],
                                          [0.85, 0.6, 0.1]][int(r * 97) % 4], "metal"),
        "tower": ("box", (14, 20 + 30 * r, 14), th.get("building", [0.3, 0.32, 0.38]), "concrete"),
        "crystal": ("box", (3 * k, 10 * k, 3 * k), [0.7, 0.85, 1.0], "ice"),
        "lava": ("sphere", (5 * k, 5 * k, 5 * k), [1.0, 0.4, 0.05], "lava"),
        "buoy": ("cylinder", (2, 3, 2), [0.9, 0.3, 0.1], "metal"),
    }
    if kind not in shapes:
        raise LevelError("unknown prop %r" % kind)
    shape, size, color, material = shapes[kind]
    x, y, z = at
    return {"name": lv.name("Prop"), "position": r3((x, y + size[1] / 2, z)), "euler": [0, round(360 * r, 1), 0],
            "components": [renderable(shape, size, color, material)], "top": y + size[1]}


# ---- writing the level ------------------------------------------------------------------



def rail_runs(segments, side):
    """Consecutive railed chords on one side that one straight rail can
    follow (same heading, level across, rising or falling within
    RAIL_SAG of a straight line), as lists of segments."""
    runs, run = [], []

    def fits(run):
        a, b = run[0].a, run[-1].b
        span = math.dist(a, b)
        for s in run[:-1]:
            u = math.dist(a, s.b) / span
            if abs(s.b[1] - (a[1] + (b[1] - a[1]) * u)) > RAIL_SAG:
                return False
        return True

    for s in segments:
        railed = s.kind not in ("air", "funnel") and s.rails[0 if side < 0 else 1]
        if (railed and run and abs(s.bank) < 1e-6 and abs(run[-1].bank) < 1e-6 and s.width == run[-1].width
                and abs(wrap(s.heading() - run[-1].heading())) < 0.01 and math.dist(s.a, run[-1].b) < 1e-6
                and fits(run + [s])):
            run.append(s)
            continue
        if run:
            runs.append(run)
        run = [s] if railed else []
    if run:
        runs.append(run)
    return runs


def emit(lv, racing_line=True):
    out = []
    for k, s in enumerate(lv.segments):
        if s.kind == "air":
            continue
        e = s.euler()
        L = s.length() + 2 * s.ext
        up = rotate(e, (0, 1, 0))
        mid = s.point(0.5)
        kind = {"kicker": "Kicker", "landing": "Landing", "bridge": "Bridge"}.get(s.kind, "Road")
        before = lv.segments[k - 1] if k > 0 else None
        after = lv.segments[k + 1] if k + 1 < len(lv.segments) else None
        out.append(thing(lv.name(kind), add(mid, up, -ROAD_THICKNESS / 2), e,
                         [collider("box", (s.width, ROAD_THICKNESS, L)), piece_look(s, before, after)]))
    for side in (-1, 1):
        for run in rail_runs(lv.segments, side):
            s = Segment(run[0].a, run[-1].b, run[0].width, run[0].bank, (True, True), None, None, "rail",
                        run[0].ext)
            e = s.euler()
            L = s.length() + 2 * s.ext
            up, rt = rotate(e, (0, 1, 0)), rotate(e, (1, 0, 0))
            c = add(add(s.point(0.5), up, RAIL_HEIGHT / 2), rt, side * (s.width / 2 + RAIL_WIDTH / 2))
            out.append(thing(lv.name("Rail"), c, e, [collider("box", (RAIL_WIDTH, RAIL_HEIGHT, L)),
                                                      renderable("box", (RAIL_WIDTH, RAIL_HEIGHT, L),
                                                                 lv.theme["rail"], "rail")]))
    for s in lv.segments:
        if s.kind != "funnel":
            continue
        # Rails angled in from the landing's width to the road's.
        for side in (-1, 1):
            q0 = add(s.a, right(s.heading()), side * (s.width / 2 + RAIL_WIDTH / 2))
            q1 = add(s.b, right(s.heading()), side * (s.narrow_to / 2 + RAIL_WIDTH / 2))
            L = math.dist(q0, q1)
            yaw = math.degrees(math.atan2(q1[0] - q0[0], q1[2] - q0[2]))
            c = add(add(q0, (q1[0] - q0[0], q1[1] - q0[1], q1[2] - q0[2]), 0.5), (0, 1, 0), RAIL_HEIGHT / 2)
            out.append(thing(lv.name("Rail"), c, (0, yaw, 0), [collider("box", (RAIL_WIDTH, RAIL_HEIGHT, L + 0.4)),
                                                               renderable("box", (RAIL_WIDTH, RAIL_HEIGHT, L + 0.4),
                                                                          lv.theme["rail"], "rail")]))
    out += lv.objects
    if racing_line:
        points = []
        for k, w in enumerate(lv.line):
            lat = lane_of(lv, w["d"])
            p = w["p"]
            if lat and w["seg"] is not None:
                p = add(p, rotate(w["seg"].euler(), (1, 0, 0)), lat)
            point = {"class": "RacingPoint", "speed": round(w["speed"], 1), "nitro": w["nitro"]}
            for key in ("cap", "bend", "top"):
                if w.get(key) is not None:
                    point[key] = round(w[key], 1)
            points.append({"name": "W%d" % k, "position": r3(p), "components": [point]})
        out.append({"name": "RacingLine", "components": [dict({"class": "RacingLine"}, **car_speeds.plan_figures())],
                    "children": points})
    out.append(level_look.air_object(lv.theme))
    return {"name": "Level%d" % lv.number, "active": False, "children": out}


DEFAULT_THEME = {
    "road": [0.24, 0.25, 0.28], "rail": [0.85, 0.85, 0.85], "kicker": [0.95, 0.6, 0.15],
    "pillar_color": [0.6, 0.6, 0.62], "accent": [0.95, 0.55, 0.1], "ground": "grass",
    "ground_color": [0.3, 0.55, 0.25], "pit": "water", "pit_color": [0.15, 0.35, 0.6], "depth": 30,
    "props": ["tree", "rock"],
}


MAX_MAGNITUDE = 1e5   # no length, speed or angle of a description is larger
# Theme entries without a default, by an example of their kind.
OPTIONAL_THEME = {"building": [0, 0, 0], "foliage": [0, 0, 0], "rock": [0, 0, 0], "bridge_color": [0, 0, 0],
                  "hazard": [0, 0, 0], "foliage_material": "grass", "lamp_spacing": 150.0, "lamps": True,
                  "prop_spacing": 55.0, "windmills": 0}


def _kind(v):
    """The JSON kind of a value, in words; a tuple default reads as a list."""
    if isinstance(v, bool):
        return "a true or false"
    if isinstance(v, (int, float)):
        return "a number"
    if isinstance(v, str):
        return "a text"
    if isinstance(v, (list, tuple)):
        return "a list of " + (_kind(v[0]) if v else "anything")
    return "an object" if isinstance(v, dict) else "null"


def check_arguments(k, kind, method, args):
    """A piece value whose parameter has a default (other than None) must
    be of the default's kind, and a list as long as the default's."""
    params = inspect.signature(method).parameters
    for name, value in args.items():
        p = params.get(name)
        if p is None or p.default is inspect.Parameter.empty or p.default is None:
            continue
        want, got = _kind(p.default), _kind(value)
        if got != want or (isinstance(p.default, tuple) and len(value) != len(p.default)):
            more = " of %d" % len(p.default) if isinstance(p.default, tuple) else ""
            raise LevelError("piece %d (%s): %s: expected %s%s" % (k, kind, name, want, more))


def check_shape(desc):
    """Refuses a description that is not shaped as a level: an object with a
    list of pieces, each an object with a type, every number finite and of a
    sane size. The pieces check their own values."""
    if not isinstance(desc, dict):
        raise LevelError("a level description is a JSON object")
    theme = desc.get("theme", {})
    if not isinstance(theme, dict):
        raise LevelError("theme: expected an object")

    for key, value in theme.items():
        known = DEFAULT_THEME.get(key, OPTIONAL_THEME.get(key))
        if known is None:
            continue  # an entry for the scene's own use
        want = _kind(known)
        got = _kind(value)
        colour = isinstance(known, list) and key != "props"
        if got != want or (colour and len(value) != 3) or (isinstance(value, list) and len({_kind(v) for v in value}) > 1):
            raise LevelError("theme.%s: expected %s%s" % (key, want, " of 3" if colour else ""))
    pieces = desc.get("pieces")
    if not isinstance(pieces, list) or not pieces:
        raise LevelError("pieces: expected a list of pieces")
    for k, piece in enumerate(pieces):
        if not isinstance(piece, dict) or not isinstance(piece.get("type"), str):
            raise LevelError("piece %d: expected an object with a \"type\" text" % k)

    def numbers(value, where):
        if isinstance(value, bool):
            return
        if isinstance(value, (int, float)):
            if not math.isfinite(value) or abs(value) > MAX_MAGNITUDE:
                raise LevelError("%s: %r is not a usable number" % (where, value))
        elif isinstance(value, dict):
            for key, v in value.items():
                numbers(v, "%s.%s" % (where, key))
        elif isinstance(value, list):
            for i, v in enumerate(value):
                numbers(v, "%s[%d]" % (where, i))

    for key in ("cruise", "finish_radius"):
        if key in desc and _kind(desc[key]) != "a number":
            raise LevelError("%s: expected a number" % key)
    if not isinstance(theme.get("windmills", 0), int) or isinstance(theme.get("windmills", 0), bool):
        raise LevelError("theme.windmills: expected a whole number")
    for key, value in desc.items():
        numbers(value, key)


def build(number, desc, end, yaw, fail_refs):
    """Lays out one level from its description; raises LevelError."""
    check_shape(desc)
    lv = Pieces(number, desc, dict(DEFAULT_THEME, **desc.get("theme", {})))
    lv.path = "/Level%d" % number
    lv.fail_refs = fail_refs
    lv.start_line()
    lv.downforce = True   # switched on just past the start, below
    for k, piece in enumerate(desc["pieces"]):
        lv.piece_index = k
        args = dict(piece)
        kind = args.pop("type")
        method = getattr(lv, kind, None) if not kind.startswith("_") else None
        if method is None or kind in ("at", "zone", "trigger", "fail_box", "name", "finish_at"):
            raise LevelError("piece %d: unknown piece type %r" % (k, kind))
        check_arguments(k, kind, method, args)
        try:
            method(**args)
        except (TypeError, ValueError, IndexError, KeyError, ZeroDivisionError) as e:
            # A value of the wrong kind or size for this piece: a refusal
            # that names the piece, not a traceback.
            raise LevelError("piece %d (%s): %s: %s" % (k, kind, type(e).__name__, e))
    lv.piece_index = len(desc["pieces"])
    lv.finish_at(end, yaw, desc.get("finish_radius", 80.0))
    lv.zone("DownForce", 10.0)
    if not lv.stunts:
        raise LevelError("no stunt zone around a jump")
    if not lv.pickups_d:
        raise LevelError("no nitro pickup")
    check_landings(lv)
    place_resets(lv)
    speed_profile(lv)
    for j in lv.jumps:
        j["run_out"] = run_out(lv, j)
    lv.overshoots = car_speeds.check_windows(lv, car_speeds.cars(), flight, PICKUP_BOOST, CAR_HALF_LENGTH)
    if lv.overshoots:
        raise LevelError("a car at full throttle overshoots: " + "; ".join(lv.overshoots))
    lv.ground = Ground(lv)
    lv.ground.emit(lv)
    check_edges(lv)
    check_resets(lv)
    check_crossings(lv)
    scenery(lv)
    landmarks(lv)
    check_empty(lv)
    return lv


def run_out(lv, j):
    """Metres of plain road that carry on straight past a jump's landing,
    on its heading: a car flying past the landing's end comes down on it
    (sooner than over the landing's falling slope). It ends at a bend, a
    gap, a bridge, a kicker or the next set piece."""
    if j.get("landed") is None:
        return 0.0
    end = j["lip_d"] + j["landed"]
    stops = [sp["d0"] for sp in lv.set_pieces if sp["d0"] > end - 1e-6]
    limit = min(stops + [lv.dist])
    reach = end
    for sg in lv.segments:
        if sg.d1 <= end + 1e-6:
            continue
        if sg.d0 > reach + 1e-6 or sg.kind not in ("road", "landing", "funnel", "slope") or \
                abs(wrap(sg.heading() - j["heading"])) > 1.0:
            break
        reach = sg.d1
    return max(0.0, min(reach, limit) - end)


def empty_stretches(lv, landmarks=True):
    """The stretches (d0, d1) of straight railed road to the end pose that
    lie farther than EMPTY_REACH from every set piece and, with
    `landmarks`, farther than LANDMARK_REACH from every landmark: road with
    nothing on it or beside it to see."""
    spans = [(sp["d0"] - EMPTY_REACH, sp["d1"] + EMPTY_REACH) for sp in lv.set_pieces]
    if landmarks:
        spans += [(d - LANDMARK_REACH, d + LANDMARK_REACH) for d in lv.landmarks]
    out = []
    for s in lv.segments:
        if s.kind not in ("road", "slope") or s.d0 < -1e8 or s.d0 >= lv.end_d or not all(s.rails):
            continue
        at, b = s.d0, min(s.d1, lv.end_d)
        for x, y in sorted((x, y) for x, y in spans if y > at and x < b):
            if x > at:
                out.append((at, x))
            at = max(at, y)
        if at < b:
            out.append((at, b))
    # Chords of one straight follow each other: join them.
    joined = []
    for a, b in out:
        if joined and abs(joined[-1][1] - a) < 1e-6:
            joined[-1] = (joined[-1][0], b)
        else:
            joined.append((a, b))
    return joined


def empty_share(lv, landmarks=True):
    """The share of the level's road to its end pose that is empty (above)."""
    return sum(b - a for a, b in empty_stretches(lv, landmarks)) / lv.end_d


def landmarks(lv):
    """Something to see along road that holds nothing else: by turns a
    gantry over the road in the level's colours and a pair of lit pylons,
    LANDMARK_SPACING apart along every empty stretch."""
    th = lv.theme
    k = 0
    for a, b in empty_stretches(lv, landmarks=False):
        n = int((b - a) // LANDMARK_SPACING)
        if n == 0 and b - a > LANDMARK_REACH:
            n = 1
        for i in range(n):
            d = a + (b - a) * (i + 0.5) / n
            p, h = lv.at(d)
            seg = next(s for s in lv.segments if s.d0 - 1e-6 <= d <= s.d1 + 1e-6 and s.kind != "air")
            half = seg.width / 2 + RAIL_WIDTH + 0.8
            if k % 2 == 0:
                kids = [{"name": "PostL", "position": [-half, 4, 0],
                         "components": [renderable("box", (0.8, 8, 0.8), th["pillar_color"], "metal")]},
                        {"name": "PostR", "position": [half, 4, 0],
                         "components": [renderable("box", (0.8, 8, 0.8), th["pillar_color"], "metal")]},
                        {"name": "Banner", "position": [0, 7.4, 0],
                         "components": [renderable("box", (2 * half + 0.8, 1.4, 0.3), th["accent"], "lamp")]}]
                name = "Gantry"
            else:
                kids = [{"name": "Pylon%d" % j, "position": [side * (half + 1.5), 6, 0],
                         "components": [renderable("box", (0.6, 12, 0.6), th["kicker"], "lamp")]}
                        for j, side in enumerate((-1, 1))]
                name = "Pylons"
            lv.objects.append(thing(lv.name(name), p, (0, h, 0), [], kids))
            lv.landmarks.append(d)
            k += 1


def report(lv):
    air = ", ".join("%s %.2fs" % (j["label"], j["air"]) for j in lv.jumps)
    held = min((j["tolerance"] for j in lv.jumps), default=0.0)
    text = ("level %2d: %5.0f m of road, %d set pieces (%s), estimate %3.0f s; air: %s; take-off tolerance "
            "%.1f deg (%.0f asked); empty road %.0f %% (%.0f %% before landmarks)"
            % (lv.number, lv.end_d, len(lv.set_pieces), ", ".join(sp["label"] for sp in lv.set_pieces),
               lv.estimate, air, held, take_off_tolerance(lv.number), 100 * empty_share(lv),
               100 * empty_share(lv, landmarks=False)))
    for line in getattr(lv, "overshoots", []):
        text += "\n          overshoot: " + line
    return text

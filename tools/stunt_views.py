#!/usr/bin/env python3
"""Where the slow-motion stunt shot's three viewpoints go, worked out from
the jump's own flight.

While the car is inside a stunt zone the camera rig glides towards one of
three points, always facing the car: towards the first from the moment the
car enters, the second 0.65 s of game time later, the third 0.65 s after
that, then the first again, and so on until the car leaves the zone. Each
frame it moves 3 x the frame's game time of the way, so it lags a moving
goal. Points placed by eye beside the kicker were fine for the first stage
and far behind the car when the cycle came back to them, which is how the
car ended up a few pixels on a distant ramp.

So the kit predicts the car's path (the run-up along the road at the aimed
speed, the flight with the game's own gravity, the run-out along the
landing); the zone starts shortly before the take-off and ends shortly after
the landing, so the shot holds the jump and no more; and this module tries
points beside, above and ahead of where the car will be during each stage,
replays the rig's glide over the whole shot, and keeps the points that hold
the car largest on screen at its smallest moment without ever coming so
close that it overfills the frame.

`frame_sizes` is the measure (the car's length over the screen's height,
moment by moment); the kit and the tests both use it.
"""

import math

STAGE = 0.65                 # game seconds per viewpoint
GLIDE = 3.0                  # the rig moves GLIDE x dt of the way per frame
FRAME_DT = 0.3 / 60.0        # game seconds per frame at 60 fps in slow motion
STEP = 4 * FRAME_DT          # the prediction's step
FOV = 60.0                   # the driving camera's vertical field of view, degrees
CAR_LENGTH = 4.2
CHASE_BACK, CHASE_UP = 9.0, 3.5  # where the chase camera leaves the rig
MIN_SIZE = 0.12              # the car is at least this much of the screen's height
MAX_SIZE = 0.9               # and never more (a camera nearly inside the car)
ROAD_CLEAR = 8.5             # beside the road: past its rails
LEAD_IN = 0.3                # game seconds of the shot before the take-off
RUN_OUT = 0.3                # and after the landing


def size_at(distance):
    """The car's length as a fraction of the screen's height at this distance."""
    return CAR_LENGTH / (2.0 * max(distance, 1e-6) * math.tan(math.radians(FOV / 2)))


def stage_at(t):
    return int(t / STAGE) % 3


def _fwd(h):
    return (math.sin(math.radians(h)), 0.0, math.cos(math.radians(h)))


def _right(h):
    return (math.cos(math.radians(h)), 0.0, -math.sin(math.radians(h)))


def chase_start(samples):
    """Where the chase camera leaves the rig as the shot begins: behind the car and above it."""
    car0, heading = samples[0][1], samples[0][3]
    f = _fwd(heading)
    return (car0[0] - f[0] * CHASE_BACK, car0[1] + CHASE_UP, car0[2] - f[2] * CHASE_BACK)


def frame_sizes(samples, views, start, step=STEP):
    """The car's size on screen at each of `samples` (time, car position,
    ...), `step` apart, as the rig glides from `start` towards
    views[stage] by GLIDE x FRAME_DT of the way each frame."""
    keep = (1.0 - min(1.0, GLIDE * FRAME_DT)) ** (step / FRAME_DT)
    x, y, z = start
    k = 2.0 * math.tan(math.radians(FOV / 2))
    out = []
    for sample in samples:
        t, car = sample[0], sample[1]
        gx, gy, gz = views[int(t / STAGE) % 3]
        x, y, z = gx + (x - gx) * keep, gy + (y - gy) * keep, gz + (z - gz) * keep
        d = math.sqrt((x - car[0]) ** 2 + (y - car[1]) ** 2 + (z - car[2]) ** 2)
        out.append((t, CAR_LENGTH / (k * max(d, 1e-6))))
    return out


def worst(samples, views, start):
    sizes = [s for _, s in frame_sizes(samples, views, start)]
    return min(sizes), max(sizes)


GOOD_SIZE = 0.3   # what the search aims for at every moment


def _cost(samples, views, start):
    """How far the shot falls short of GOOD_SIZE over all its moments, far
    more heavily how far its smallest moment falls short of MIN_SIZE, and
    how far it overfills the frame."""
    c, smallest = 0.0, 1e9
    for _, s in frame_sizes(samples, views, start):
        smallest = min(smallest, s)
        if s < GOOD_SIZE:
            c += (GOOD_SIZE - s) ** 2
        elif s > MAX_SIZE:
            c += 100 * (s - MAX_SIZE) ** 2
    return c + 200 * max(0.0, MIN_SIZE + 0.02 - smallest) ** 2 * len(samples)


def predict(level, lip_d, speed_kmh, pitch, downforce, surface, at):
    """The car's path through the shot: along the road (`at(d)` gives the
    road's point and heading) to the lip at road distance lip_d, the flight
    from it with the level's gravity until it meets `surface(s)` (the
    landing's height under the lip at distance s, or None over the gap),
    then along the road again. Returns (samples, d_start, t_land, d_end):
    the samples (game time from the shot's start, car position, the road's
    height under it, its heading) and the road distances where the shot
    starts and ends."""
    v = speed_kmh / 3.6
    samples = []
    d_start = lip_d - v * LEAD_IN
    t, d = 0.0, d_start
    while d < lip_d:
        p, h = at(d)
        samples.append((t, (p[0], p[1] + 0.5, p[2]), p[1], h))
        t += STEP
        d += v * STEP
    lip, h = at(lip_d)
    f = _fwd(h)
    vx, vy = v * math.cos(math.radians(pitch)), v * math.sin(math.radians(pitch))
    s = y = air = 0.0
    while s < 400:
        a = level.fall(air, downforce)
        vy -= a * STEP
        y += vy * STEP
        s += vx * STEP
        air += STEP
        t += STEP
        ground = surface(s)
        if ground is not None and y <= ground:
            break
        road = lip[1] + (ground if ground is not None else min(0.0, y))
        samples.append((t, (lip[0] + f[0] * s, lip[1] + y + 0.5, lip[2] + f[2] * s), road, h))
    t_land = t
    d = lip_d + s
    while t < t_land + RUN_OUT:
        p, hd = at(d)
        samples.append((t, (p[0], p[1] + 0.5, p[2]), p[1], hd))
        t += STEP
        d += v * STEP
    return samples, d_start, t_land, d


def _candidates(anchor, heading, road_y, side):
    r, f = _right(heading), _fwd(heading)
    out = []
    for lateral in (ROAD_CLEAR, ROAD_CLEAR + 4, 0.0):
        for up in (2.5, 5.0, 9.0):
            if lateral == 0.0 and up < 9.0:
                continue  # over the road only well above the car
            for ahead in (-6.0, 4.0, 14.0, 26.0, 40.0):
                out.append((anchor[0] + r[0] * lateral * side + f[0] * ahead, max(anchor[1], road_y) + up,
                            anchor[2] + r[2] * lateral * side + f[2] * ahead))
    return out


def author(samples):
    """The three viewpoints for a predicted shot, with the rig's start and
    the (smallest, largest) size of the car on screen that they give."""
    start = chase_start(samples)
    t_end = samples[-1][0]
    options = []
    for k in range(3):
        # Beside the car in the middle of each stretch of time that is
        # stage k's, or of all of them together.
        mids = [m for m in (STAGE * (k + 0.5 + 3 * n) for n in range(int(t_end / (3 * STAGE)) + 1)) if m <= t_end]
        picks = [min(samples, key=lambda s: abs(s[0] - m)) for m in (mids or [t_end])]
        if len(picks) > 1:
            n = len(picks)
            centre = tuple(sum(p[1][i] for p in picks) / n for i in range(3))
            picks.append((mids[0], centre, sum(p[2] for p in picks) / n, picks[0][3]))
        side = -1 if k == 1 else 1
        options.append([c for _, anchor, road_y, heading in picks for c in _candidates(anchor, heading, road_y, side)])
    views = [o[0] for o in options]
    cost = _cost(samples, views, start)
    for _ in range(2):
        for k in range(3):
            for p in options[k]:
                trial = list(views)
                trial[k] = p
                c = _cost(samples, trial, start)
                if c < cost:
                    views, cost = trial, c
    score = worst(samples, views, start)
    return [tuple(round(c, 3) for c in v) for v in views], start, score


def _road(at, d, laid):
    """The road at distance d, or just past it where d falls in a gap; past
    the end of the road laid so far, its end."""
    d = min(d, laid)
    for k in range(60):
        try:
            return at(min(d + k, laid))
        except Exception:  # the kit's LevelError: no road over a gap
            continue
    return at(laid)


SHOT_MAX = 3 * STAGE + 0.25   # longer, and the cycle comes back to the first point


def for_jump(level, lip_d, speed_kmh, pitch, downforce, surface):
    """The kit's call for a featured jump. Returns (start, views, d_end):
    where the stunt zone starts, either ("road", d) at road distance d or,
    for a flight too long for one cycle of the three points, ("air",
    centre, heading) across the gap where the car will be; the three
    viewpoints (world positions); and the road distance where the zone ends.
    The prediction and the sizes it gives are kept on `level.stunt_shots`
    for the checks."""
    samples, d_start, t_land, d_end = predict(level, lip_d, speed_kmh, pitch, downforce, surface,
                                              lambda d: _road(level.at, d, level.dist))
    late = max(0.0, min(samples[-1][0] - SHOT_MAX, t_land - 1.2))
    first = next(i for i, x in enumerate(samples) if x[0] >= late - 1e-9)
    t0 = samples[first][0]
    if t0 <= LEAD_IN:
        start = ("road", d_start + speed_kmh / 3.6 * t0)
    else:
        # Over the gap, where the car then flies.
        start = ("air", samples[first][1], samples[first][3])
    samples = [(x[0] - t0,) + tuple(x[1:]) for x in samples[first:]]
    t_land -= t0
    views, rig, score = author(samples)
    if score[0] < MIN_SIZE:
        from track_kit import LevelError
        raise LevelError("the stunt shot of the jump at %.0f m cannot keep the car in frame: %.2f of the screen at its "
                         "smallest, %.2f wanted" % (lip_d, score[0], MIN_SIZE))
    if not hasattr(level, "stunt_shots"):
        level.stunt_shots = []
    level.stunt_shots.append({"samples": samples, "views": views, "start": rig, "sizes": score,
                              "landing": t_land, "zone": start, "d_end": d_end})
    return start, views, d_end

#!/usr/bin/env python3
"""Fuzz target: the level description files (assets/levels/level_NN.json).

They are read by the track-piece kit (tools/track_kit.py), a Python tool, so
this target mutates them in Python rather than under libFuzzer: each run
takes one level's description, changes it at random where a designer's slip
could (a number, a type, a missing or repeated key, a piece dropped,
repeated or moved) and lays it out. The kit may accept it or refuse it with
LevelError; any other exception, or a lay-out that takes more than
RUN_SECONDS, is a finding: its description is written to the findings
folder and the run stops with status 1.

    tests/fuzz/fuzz_levels.py [--seconds S] [--runs N] [--seed S] [--findings DIR] [INPUT...]

With INPUT files (kept findings), each is laid out once instead.
"""

import argparse
import copy
import json
import os
import random
import signal
import sys
import time
import traceback

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import make_gameplay_scene as scene  # noqa: E402
import game_facts  # noqa: E402
import track_kit  # noqa: E402

RUN_SECONDS = 20


class TooSlow(Exception):
    pass


def _alarm(signum, frame):
    raise TooSlow()


NUMBERS = [0, -1, 1, 0.5, -0.001, 1e-9, 7, 90, 360, 1000, 1e6, 1e308, -1e308, float("inf"), float("nan")]
OTHERS = [None, True, "", "x", [], {}, [0, 0], [1, 2, 3]]


def paths(value, here=()):
    """Every place in a description, as a path of keys and indices."""
    yield here
    if isinstance(value, dict):
        for k, v in value.items():
            yield from paths(v, here + (k,))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from paths(v, here + (i,))


def at(value, path):
    for p in path:
        value = value[p]
    return value


def mutate(desc, rng, piece_types):
    desc = copy.deepcopy(desc)
    for _ in range(rng.randint(1, 3)):
        places = [p for p in paths(desc) if p]
        path = rng.choice(places)
        parent, key = at(desc, path[:-1]), path[-1]
        old = parent[key]
        roll = rng.random()
        if isinstance(old, (int, float)) and not isinstance(old, bool) and roll < 0.6:
            parent[key] = rng.choice(NUMBERS) if rng.random() < 0.5 else old * rng.choice([-1, 0.5, 2, 10])
        elif roll < 0.75:
            parent[key] = copy.deepcopy(rng.choice(NUMBERS + OTHERS))
        elif roll < 0.85 and isinstance(parent, dict):
            del parent[key]
        elif isinstance(parent, list) and parent:
            kind = rng.random()
            if kind < 0.3:
                parent.insert(rng.randrange(len(parent) + 1), copy.deepcopy(rng.choice(parent)))
            elif kind < 0.6:
                parent.pop(rng.randrange(len(parent)))
            elif kind < 0.8:
                i, j = rng.randrange(len(parent)), rng.randrange(len(parent))
                parent[i], parent[j] = parent[j], parent[i]
            elif isinstance(old, dict) and "type" in old:
                old["type"] = rng.choice(piece_types)
        elif isinstance(old, str) and path[-1] == "type":
            parent[key] = rng.choice(piece_types)
    return desc


def lay_out(number, desc):
    """None when the kit accepts or refuses the level cleanly, else the
    finding's traceback."""
    count, _ = game_facts.game_counts()
    poses = game_facts.end_poses()
    end, yaw = (scene.LEVEL0_END, scene.LEVEL0_YAW) if number == 0 else poses[number][:2]
    signal.signal(signal.SIGALRM, _alarm)
    signal.alarm(RUN_SECONDS)
    try:
        track_kit.build(number, desc, end, yaw, scene.FAIL_REFS)
        return None
    except track_kit.LevelError:
        return None
    except TooSlow:
        return "laying the level out took more than %d s" % RUN_SECONDS
    except Exception:  # a finding: anything but a clear refusal
        return traceback.format_exc()
    finally:
        signal.alarm(0)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--runs", type=int, default=0, help="stop after this many runs (0: only the time counts)")
    ap.add_argument("--seed", type=int, default=int(time.time()))
    ap.add_argument("--findings", default=os.path.join(ROOT, "build", "fuzz", "findings", "levels"))
    ap.add_argument("inputs", nargs="*")
    args = ap.parse_args()

    if args.inputs:  # kept inputs: {"level": N, "description": {...}}
        bad = 0
        for path in args.inputs:
            files = [os.path.join(path, f) for f in sorted(os.listdir(path))] if os.path.isdir(path) else [path]
            for f in files:
                with open(f) as fh:
                    kept = json.load(fh)
                problem = lay_out(kept["level"], kept["description"])
                if problem:
                    print("%s:\n%s" % (f, problem), file=sys.stderr)
                    bad += 1
        return 1 if bad else 0

    count, _ = game_facts.game_counts()
    seeds = [scene.load_level(n) for n in range(count)]
    piece_types = sorted({p["type"] for d in seeds for p in d.get("pieces", [])})
    rng = random.Random(args.seed)
    started, runs = time.monotonic(), 0
    while time.monotonic() - started < args.seconds and (args.runs == 0 or runs < args.runs):
        number = rng.randrange(count)
        desc = mutate(seeds[number], rng, piece_types)
        problem = lay_out(number, desc)
        runs += 1
        if problem:
            os.makedirs(args.findings, exist_ok=True)
            out = os.path.join(args.findings, "crash-level%02d-seed%d-run%d.json" % (number, args.seed, runs))
            with open(out, "w") as fh:
                json.dump({"level": number, "description": desc}, fh, indent=1, allow_nan=True)
            print("fuzz levels: FINDING after %d runs (seed %d), input in %s\n%s" % (runs, args.seed, out, problem))
            return 1
    print("fuzz levels: %d runs in %.0fs (seed %d), no finding" % (runs, time.monotonic() - started, args.seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())

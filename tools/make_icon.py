#!/usr/bin/env python3
"""Draws the game's icon (a car leaping off a ramp on a dark tile) and writes
it as PNG files in the sizes desktops look for: assets/icons/rampwright-N.png.

Plain Python: shapes tested per sample, 4x4 samples per pixel, PNG through
zlib. Run from the repository root; the output is committed."""

import math
import os
import struct
import sys
import zlib

SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
SAMPLES = 4

NAVY_TOP = (0x24, 0x36, 0x5e)
NAVY_BOTTOM = (0x10, 0x17, 0x2b)
ORANGE = (0xf2, 0x8c, 0x1c)
ORANGE_DARK = (0xc2, 0x62, 0x0c)
BLUE = (0x3d, 0x86, 0xf0)
GLASS = (0xb9, 0xd8, 0xff)
TYRE = (0x1a, 0x1a, 0x1f)
HUB = (0xdd, 0xdd, 0xe4)
STREAK = (0xff, 0xff, 0xff)


def rounded_square(x, y, r=0.2, pad=0.03):
    lo, hi = pad + r, 1 - pad - r
    dx = max(lo - x, 0, x - hi)
    dy = max(lo - y, 0, y - hi)
    return dx * dx + dy * dy <= r * r and pad <= x <= 1 - pad and pad <= y <= 1 - pad


def triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


# The car's own frame: centred at CAR, nose tilted up by TILT degrees.
CAR = (0.66, 0.40)
TILT = math.radians(-18)


def car_local(x, y):
    dx, dy = x - CAR[0], y - CAR[1]
    c, s = math.cos(-TILT), math.sin(-TILT)
    return dx * c - dy * s, dx * s + dy * c


def box(u, v, cx, cy, hw, hh, r):
    dx = max(abs(u - cx) - (hw - r), 0)
    dy = max(abs(v - cy) - (hh - r), 0)
    return dx * dx + dy * dy <= r * r


def colour(x, y):
    if not rounded_square(x, y):
        return None
    t = y
    bg = tuple(int(NAVY_TOP[i] * (1 - t) + NAVY_BOTTOM[i] * t) for i in range(3))
    col = bg
    # Speed streaks behind the car.
    for k, (sy, length) in enumerate([(0.30, 0.16), (0.38, 0.22), (0.46, 0.14)]):
        if 0.16 + 0.04 * k <= x <= 0.16 + 0.04 * k + length and abs(y - sy - (x - 0.3) * 0.3) < 0.012:
            col = STREAK
    # The ramp and its shaded side.
    if triangle(x, y, (0.08, 0.84), (0.58, 0.84), (0.58, 0.58)):
        col = ORANGE
    if triangle(x, y, (0.58, 0.84), (0.58, 0.58), (0.64, 0.84)):
        col = ORANGE_DARK
    if 0.08 <= x <= 0.92 and 0.84 <= y <= 0.88:
        col = ORANGE_DARK
    u, v = car_local(x, y)
    if box(u, v, 0, 0.0, 0.19, 0.055, 0.03):
        col = BLUE
    if box(u, v, -0.02, -0.075, 0.1, 0.045, 0.03):
        col = BLUE
    if box(u, v, -0.01, -0.072, 0.07, 0.028, 0.015):
        col = GLASS
    for wx in (-0.115, 0.115):
        d = math.hypot(u - wx, v - 0.055)
        if d <= 0.05:
            col = HUB if d <= 0.022 else TYRE
    return col


def render(size):
    rows = []
    n = SAMPLES
    for py in range(size):
        row = bytearray([0])  # filter: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = colour((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            a = acc[3]
            if a:
                row += bytes([acc[0] // a, acc[1] // a, acc[2] // a, a * 255 // (n * n)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("assets", "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        with open(os.path.join(out, "rampwright-%d.png" % size), "wb") as f:
            f.write(png(size, render(size)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""tools/count_colours.py counts the distinct colours of a PNG: a table of
small images, each row written with one of the five PNG filters, RGB and
RGBA, with a known number of colours (alpha does not make a colour)."""
import os
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', 'tools'))
import count_colours  # noqa: E402


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)


def filtered(rows, bpp, kind):
    """Rows of raw bytes filtered with PNG filter `kind` (0-4)."""
    out, prev = b'', bytearray(len(rows[0]))
    for row in rows:
        line = bytearray()
        for x, v in enumerate(row):
            a = row[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 0:
                pred = 0
            elif kind == 1:
                pred = a
            elif kind == 2:
                pred = b
            elif kind == 3:
                pred = (a + b) // 2
            else:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            line.append((v - pred) & 255)
        out += bytes([kind]) + bytes(line)
        prev = bytearray(row)
    return out


def png(path, width, height, pixel, alpha, kind):
    bpp = 4 if alpha else 3
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes([r, g, b] + ([(x * 37 + y) & 255] if alpha else []))
        rows.append(row)
    ihdr = struct.pack('>IIBBBBB', width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) +
                chunk(b'IDAT', zlib.compress(filtered(rows, bpp, kind))) + chunk(b'IEND', b''))


CASES = [
    # name, width, height, pixel, distinct colours
    ('one colour', 9, 5, lambda x, y: (10, 200, 30), 1),
    ('a ramp in red', 256, 2, lambda x, y: (x, 0, 0), 256),
    ('every pixel its own', 40, 30, lambda x, y: (x, y, (x * y) & 255), 40 * 30),
    ('two bands', 12, 8, lambda x, y: (255, 255, 255) if y < 4 else (0, 0, 0), 2),
]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, w, h, pixel, want in CASES:
            for alpha in (False, True):
                for kind in range(5):
                    path = os.path.join(tmp, 'shot.png')
                    png(path, w, h, pixel, alpha, kind)
                    got = count_colours.colours(path)
                    if got != want:
                        failures.append(f'{name} (alpha {alpha}, filter {kind}): {got} colours, want {want}')
        bad = os.path.join(tmp, 'bad.png')
        open(bad, 'wb').write(b'not a png')
        try:
            count_colours.colours(bad)
            failures.append('a file that is not a PNG was counted')
        except ValueError:
            pass
    for f in failures:
        print('FAIL', f)
    print(f'{len(CASES) * 10} images counted, {len(failures)} wrong')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

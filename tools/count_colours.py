#!/usr/bin/env python3
"""The number of distinct RGB colours in each PNG given (8-bit RGB or RGBA,
not interlaced), as the game's screenshots are written: `count path`."""
import struct
import sys
import zlib


def unfilter(raw, width, height, bpp):
    """The image's rows after undoing each row's PNG filter."""
    stride = width * bpp
    prev = bytearray(stride)
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for x in range(stride):
            left = line[x - bpp] if x >= bpp else 0
            up = prev[x]
            upleft = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else upleft)
                line[x] = (line[x] + pred) & 255
        yield line
        prev = line


def colours(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(f'{path}: not a PNG')
    pos, idat = 8, b''
    width = height = bpp = 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            width, height, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise ValueError(f'{path}: only 8-bit RGB or RGBA, not interlaced')
            bpp = 3 if ctype == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    seen = set()
    for line in unfilter(zlib.decompress(idat), width, height, bpp):
        for x in range(0, width * bpp, bpp):
            seen.add(bytes(line[x:x + 3]))
    return len(seen)


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit('usage: count_colours.py IMAGE.png...')
    for p in sys.argv[1:]:
        print(colours(p), p)

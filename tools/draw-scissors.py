#!/usr/bin/env python3
"""Draws the scissors mark at the left end of the reports' cut line.

A 25 x 15 picture, 24-bit RGB, grey strokes on white: two finger loops at the left, the blades
crossing near the middle and opening to the right. Strokes are anti-aliased by supersampling;
the darkest grey is 89.

    python3 tools/draw-scissors.py reports/scissors.png

Only the Python standard library is used, so the picture can be redrawn anywhere.
"""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 25, 15
SUPERSAMPLE = 8
INK = 89  # darkest grey, where a stroke covers a whole pixel


def ellipse_ring(cx, cy, rx, ry, thickness):
    """Coverage test for the outline of an ellipse, in pixel coordinates."""
    def inside(x, y):
        d = math.hypot((x - cx) / rx, (y - cy) / ry)
        # Distance from the outline, roughly in pixels.
        return abs(d - 1.0) * min(rx, ry) <= thickness / 2
    return inside


def tapered_segment(x0, y0, x1, y1, width0, width1):
    """Coverage test for a stroke from (x0, y0) to (x1, y1) narrowing from width0 to width1."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / length2
        if t < 0 or t > 1:
            return False
        px, py = x0 + t * dx, y0 + t * dy
        half = (width0 + (width1 - width0) * t) / 2
        return math.hypot(x - px, y - py) <= half
    return inside


# Pixel centres sit at .5; rows and columns count from 0 at the top left.
PIVOT = (11.5, 7.0)
SHAPES = [
    ellipse_ring(6.8, 4.5, 2.5, 1.2, 1.0),     # upper finger loop, rows 3 to 5
    ellipse_ring(6.8, 10.5, 2.5, 1.8, 1.0),    # lower finger loop, rows 8 to 12
    # Each handle runs from its loop to the pivot and on into the opposite blade.
    tapered_segment(9.0, 5.3, PIVOT[0], PIVOT[1], 1.1, 1.4),
    tapered_segment(9.0, 9.0, PIVOT[0], PIVOT[1], 1.1, 1.4),
    tapered_segment(PIVOT[0], PIVOT[1], 19.5, 9.6, 1.6, 0.8),   # lower blade, tip at column 19
    tapered_segment(PIVOT[0], PIVOT[1], 18.5, 3.5, 1.6, 0.8),   # upper blade, tip at column 18
]


def coverage(col, row):
    hits = 0
    for sy in range(SUPERSAMPLE):
        for sx in range(SUPERSAMPLE):
            x = col + (sx + 0.5) / SUPERSAMPLE
            y = row + (sy + 0.5) / SUPERSAMPLE
            if any(shape(x, y) for shape in SHAPES):
                hits += 1
    return hits / (SUPERSAMPLE * SUPERSAMPLE)


def grey_rows():
    rows = []
    for row in range(HEIGHT):
        values = []
        for col in range(WIDTH):
            grey = round(255 - (255 - INK) * coverage(col, row))
            values.append(grey)
        rows.append(values)
    return rows


def png_bytes(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(v for grey in row for v in (grey, grey, grey)) for row in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: draw-scissors.py OUTPUT.png")
    with open(sys.argv[1], "wb") as out:
        out.write(png_bytes(grey_rows()))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the pictures of the Global EQ page: the grid under the response curve and the drag
points of the six stages, with the shapes and the PNG writer of draw_common_pictures.py.

    scripts/draw_eq_pictures.py [OUTPUT_FOLDER]   (default: assets/image)
"""

import math
import os
import sys

from draw_common_pictures import (ACCENT, DARK, SCALE, TEXT, circle, polyline, render, ring,
                                  write_png)

# The graph and the curve's rectangle in it (logical pixels), as the page lays them out.
GRAPH = (673.2, 285.6)
CURVE = (42.16, 7.04, 608.6, 243.2)
BACKGROUND = (0x0E, 0x0E, 0x0F)
FRAME = (0x3D, 0x3E, 0x42)
MAJOR = (0x2C, 0x2D, 0x30)
MINOR = (0x1B, 0x1C, 0x1E)


def grid_picture():
    """Lines are drawn straight into the pixels, spread over the two nearest pixel rows or
    columns by their fractional place, so that they stay thin and even at any position."""
    w, h = math.ceil(GRAPH[0] * SCALE), math.ceil(GRAPH[1] * SCALE)
    pixels = [[list(BACKGROUND) for _ in range(w)] for _ in range(h)]

    def blend(px, py, colour, amount):
        if 0 <= px < w and 0 <= py < h and amount > 0:
            p = pixels[py][px]
            for i in range(3):
                p[i] = round(p[i] * (1 - amount) + colour[i] * amount)

    def vertical(x, y0, y1, colour):
        x *= SCALE
        left = math.floor(x)
        for py in range(round(y0 * SCALE), round(y1 * SCALE) + 1):
            blend(left, py, colour, 1 - (x - left))
            blend(left + 1, py, colour, x - left)

    def horizontal(y, x0, x1, colour):
        y *= SCALE
        top = math.floor(y)
        for px in range(round(x0 * SCALE), round(x1 * SCALE) + 1):
            blend(px, top, colour, 1 - (y - top))
            blend(px, top + 1, colour, y - top)

    left, top, width, height = CURVE
    right, bottom = left + width, top + height
    # Every 5 dB; the 0 dB line stands out.
    for step in range(11):
        db = 25 - 5 * step
        y = top + (25 - db) / 50 * height
        horizontal(y, left, right, FRAME if db == 0 else MAJOR)
    # 20 Hz to 20 kHz: every 10, 100 and 1000 Hz, the decades stronger.
    for decade in (10, 100, 1000, 10000):
        for m in range(1, 10):
            f = decade * m
            if f < 20 or f > 20000:
                continue
            x = left + math.log10(f / 20) / 3 * width
            vertical(x, top, bottom, MAJOR if m in (1, 2, 5) else MINOR)
    vertical(left, top, bottom, FRAME)
    vertical(right, top, bottom, FRAME)
    horizontal(top, left, right, FRAME)
    horizontal(bottom, left, right, FRAME)

    rows = []
    for row in pixels:
        line = bytearray([0])
        for p in row:
            line += bytes((p[0], p[1], p[2], 255))
        rows.append(bytes(line))
    return w, h, b"".join(rows)


# The marks on the drag points, in a 20 x 20 box.
MARKS = {
    "low": [[(8, 6), (8, 14), (12.5, 14)]],
    "1": [[(8.3, 7.6), (10.6, 6), (10.6, 14)]],
    "2": [[(7.4, 8), (8.6, 6.3), (11.4, 6.3), (12.6, 8), (12, 9.6), (7.5, 14), (12.6, 14)]],
    "3": [[(7.5, 6.3), (12.3, 6.3), (9.7, 9.5), (11.6, 10), (12.6, 11.8), (11.3, 13.7),
           (8.7, 13.7), (7.4, 12.4)]],
    "4": [[(11.4, 14), (11.4, 6), (7, 11.6), (13, 11.6)]],
    "high": [[(7.5, 6), (7.5, 14)], [(12.5, 6), (12.5, 14)], [(7.5, 10), (12.5, 10)]],
}


def point(mark, fill):
    layers = [(circle(10, 10, 9.2), fill), (ring(10, 10, 9.2, 1.2), DARK)]
    layers += [(polyline(stroke, 1.7), DARK) for stroke in MARKS[mark]]
    return (20, 20), layers


POINTS = {
    "global/settings_eq_btn_low_nor.png": point("low", TEXT),
    "global/settings_eq_btn_1_nor.png": point("1", ACCENT),
    "global/settings_eq_btn_2_nor.png": point("2", ACCENT),
    "global/settings_eq_btn_3_nor.png": point("3", ACCENT),
    "global/settings_eq_btn_4_nor.png": point("4", ACCENT),
    # The high cut's point carries this name.
    "global/settings_eq_btn_1_nor-1.png": point("high", TEXT),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "image")
    os.makedirs(os.path.join(out, "global"), exist_ok=True)
    w, h, pixels = grid_picture()
    write_png(os.path.join(out, "global", "globalEQ.png"), w, h, pixels)
    print(f"global/globalEQ.png: {w} x {h}")
    for name, (size, layers) in POINTS.items():
        w, h, pixels = render(size, layers)
        write_png(os.path.join(out, name), w, h, pixels)
        print(f"{name}: {w} x {h}")


if __name__ == "__main__":
    main()

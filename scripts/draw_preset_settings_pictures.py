#!/usr/bin/env python3
"""Draws the pictures of the preset settings bar (assets/image/preset_settings), with the shapes
and the writer of draw_common_pictures.py.

    scripts/draw_preset_settings_pictures.py [OUTPUT_FOLDER]   (default: assets/image)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_common_pictures import (ACCENT, TEXT, polyline, rect_outline, render,  # noqa: E402
                                  ring, rounded_rect, segment, triangle, write_png)


def arc(cx, cy, r, width, half_angle):
    """A stroke along the right-hand part of a circle, `half_angle` radians each side."""
    full = ring(cx, cy, r, width)

    def d(x, y):
        if abs(math.atan2(y - cy, x - cx)) <= half_angle:
            return full(x, y)
        return 1.0

    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


# A floppy disk: outline, label slot and shutter; the same for every language.
SAVE = [
    (rect_outline(4, 4, 20, 20, 2, 1.6), ACCENT),
    (rounded_rect(8, 4.5, 15, 9, 0.6), ACCENT),
    (rect_outline(7.5, 13, 16.5, 19.5, 1, 1.4), ACCENT),
]

PICTURES = {
    # The preset volume: a speaker with two sound waves.
    "preset_settings/prst_settings_icon_prst_vol.png": ((20, 20), [
        (rounded_rect(3, 7.5, 7, 12.5, 0.8), TEXT),
        (triangle((5.5, 10), (11, 4.5), (11, 15.5), 0.6), TEXT),
        (arc(11, 10, 3.6, 1.4, 0.9), TEXT),
        (arc(11, 10, 6.6, 1.4, 0.9), TEXT),
    ]),
    # The preset tempo: a metronome with its pendulum.
    "preset_settings/prst_settings_icon_prst_bpm.png": ((20, 20), [
        (union(polyline([(7.5, 3), (12.5, 3), (16, 17), (4, 17), (7.5, 3)], 1.5)), TEXT),
        (segment(10, 14, 14.5, 5.5, 1.5), TEXT),
        (segment(5.5, 13, 14.5, 13, 1.2), TEXT),
    ]),
    "preset_settings/prst_settings_icon_save_en.png": ((24, 24), SAVE),
    "preset_settings/prst_settings_icon_save_cn.png": ((24, 24), SAVE),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "image")
    for name, (size, layers) in PICTURES.items():
        w, h, pixels = render(size, layers)
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, w, h, pixels)
        print(f"{name}: {w} x {h}")


if __name__ == "__main__":
    main()

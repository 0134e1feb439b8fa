#!/usr/bin/env python3
"""Draws the pictures of the main window's top bar (drum strip, top menu) and the settings
switch, with the shapes and the renderer of draw_common_pictures.py.

    scripts/draw_top_bar_pictures.py [OUTPUT_FOLDER]   (default: assets/image)
"""

import os
import sys

from draw_common_pictures import (ACCENT, DARK, TEXT, circle, polyline, render, rounded_rect,
                                  segment, triangle, write_png)

SWITCH_OFF = (0x5A, 0x5B, 0x5F)

PICTURES = {
    # Drum play and stop, 30 x 30 on the 0xFF444547 plate: a light triangle and square.
    "top/top_drum_icon_play.png": ((30, 30), [
        (triangle((11, 8), (22.5, 15), (11, 22), 1.2), TEXT),
    ]),
    "top/top_drum_icon_stop.png": ((30, 30), [
        (rounded_rect(9.5, 9.5, 20.5, 20.5, 1.5), ACCENT),
    ]),
    # The top menu's button, 36 x 36: three light bars.
    "top/top_drum_icon_menu.png": ((36, 36), [
        (segment(10, 12, 26, 12, 2.4), TEXT),
        (segment(10, 18, 26, 18, 2.4), TEXT),
        (segment(10, 24, 26, 24, 2.4), TEXT),
    ]),
    # The on/off switch of the settings rows and the drum sync, 22 x 22: a pill with its knob
    # on the right in the accent colour when on, on the left in grey when off.
    "settings/settings_btn_on.png": ((22, 22), [
        (rounded_rect(1, 5, 21, 17, 6), ACCENT),
        (circle(15, 11, 4.2), DARK),
    ]),
    "settings/settings_btn_off.png": ((22, 22), [
        (rounded_rect(1, 5, 21, 17, 6), SWITCH_OFF),
        (circle(7, 11, 4.2), TEXT),
    ]),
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

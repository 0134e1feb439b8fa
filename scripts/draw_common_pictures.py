#!/usr/bin/env python3
"""Draws the pictures of assets/image that the dialogs, toasts and connection pages show.

Plain Python (zlib only): every picture is a few shapes given as distance functions, filled
with 4 x 4 supersampling and written as an RGBA PNG at twice its shown size, so that it stays
sharp on high-density screens.

    scripts/draw_common_pictures.py [OUTPUT_FOLDER [PICTURE...]]   (default: assets/image, all)

The large pictures of the settings windows are drawn at their shown size with fewer samples,
which keeps the script quick.
"""

import math
import os
import struct
import sys
import zlib

SCALE = 2  # pixels per logical pixel
SAMPLES = 4  # supersamples per pixel and axis

ACCENT = (0xF4, 0xB7, 0x55)
TEXT = (0xCC, 0xCC, 0xCC)
PLATE = (0x2B, 0x2C, 0x2E)
SUCCESS = (0x4C, 0xAF, 0x50)
DELETE = (0xE5, 0x39, 0x35)
DARK = (0x18, 0x18, 0x18)
WHITE = (0xFF, 0xFF, 0xFF)
OUTLINE = (0x99, 0x99, 0x99)


# Distance functions in logical pixels: negative inside, positive outside.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def rounded_rect(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - radius

    return d


def rect_outline(x0, y0, x1, y1, radius, width):
    inner = rounded_rect(x0, y0, x1, y1, radius)
    return lambda x, y: abs(inner(x, y) + width / 2) - width / 2


def segment(ax, ay, bx, by, width):
    """A stroke with round caps."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def d(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - width / 2

    return d


def polyline(points, width):
    strokes = [segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)]
    return lambda x, y: min(s(x, y) for s in strokes)


def triangle(a, b, c, radius):
    """A triangle with corners rounded by `radius`, its outline touching the given corners' edges."""

    def edge(p, q, x, y):
        ex, ey = q[0] - p[0], q[1] - p[1]
        length = math.hypot(ex, ey)
        # Outward normal for a clockwise triangle in screen coordinates.
        return ((x - p[0]) * ey - (y - p[1]) * ex) / length

    def d(x, y):
        inside = max(edge(a, b, x, y), edge(b, c, x, y), edge(c, a, x, y))
        if inside <= 0:
            return inside - radius
        corners = min(segment(*a, *b, 0)(x, y), segment(*b, *c, 0)(x, y), segment(*c, *a, 0)(x, y))
        return corners - radius

    # Shrink the corners in so that the outline keeps the given size.
    cx, cy = (a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3

    def shrink(p):
        dx, dy = p[0] - cx, p[1] - cy
        k = 1 - 2 * radius / math.hypot(dx, dy)
        return (cx + dx * k, cy + dy * k)

    a, b, c = shrink(a), shrink(b), shrink(c)
    return d


def render(size, layers, scale=SCALE, samples=SAMPLES):
    """`layers`: (distance function, (r, g, b)) painted in order, each over the ones before."""
    SCALE, SAMPLES = scale, samples
    w, h = size[0] * SCALE, size[1] * SCALE
    rows = []
    for py in range(h):
        row = bytearray([0])  # PNG filter type "none"
        for px in range(w):
            r = g = b = a = 0.0
            for colour_fn, colour in layers:
                hits = 0
                for sy in range(SAMPLES):
                    y = (py + (sy + 0.5) / SAMPLES) / SCALE
                    for sx in range(SAMPLES):
                        x = (px + (sx + 0.5) / SAMPLES) / SCALE
                        if colour_fn(x, y) <= 0:
                            hits += 1
                if not hits:
                    continue
                cov = hits / (SAMPLES * SAMPLES)
                # Premultiplied "over".
                r = colour[0] * cov + r * (1 - cov)
                g = colour[1] * cov + g * (1 - cov)
                b = colour[2] * cov + b * (1 - cov)
                a = cov + a * (1 - cov)
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return w, h, b"".join(rows)


def write_png(path, w, h, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(pixels, 9)))
        f.write(chunk(b"IEND", b""))


def exclamation(cx, top, bottom, dot, width):
    """An exclamation mark: a stroke from `top` to `bottom` and a dot centred at `dot`."""
    stroke = segment(cx, top, cx, bottom, width)
    point = circle(cx, dot, width * 0.62)
    return lambda x, y: min(stroke(x, y), point(x, y))


def scaled(shape, cx, cy, k):
    """`shape` enlarged by `k` about (cx, cy), strokes included."""
    return lambda x, y: shape(cx + (x - cx) / k, cy + (y - cy) / k) * k


# A small bin centred in a 24 x 24 picture: lid, handle, body and its middle line.
BIN = [
    segment(7.5, 8.2, 16.5, 8.2, 1.6),
    rounded_rect(10.3, 6.0, 13.7, 8.2, 0.8),
    rect_outline(8.6, 9.6, 15.4, 17.6, 1.2, 1.5),
    segment(12, 11.6, 12, 15.6, 1.3),
]

PICTURES = {
    # The close picture of a warning dialog's title bar (on 0xFF2B2C2E): a light cross.
    "common/btn_close.png": ((24, 24), [(polyline([(7, 7), (12, 12), (17, 17)], 2), TEXT),
                                 (polyline([(17, 7), (12, 12), (7, 17)], 2), TEXT)]),
    # The warning picture beside a warning dialog's message: an accent triangle with a dark
    # exclamation mark.
    "common/pop_icon_warnings.png": ((30, 30), [
        (triangle((15, 2.5), (28.5, 27), (1.5, 27), 2.2), ACCENT),
        (exclamation(15, 10.5, 18.5, 22.6, 2.8), DARK),
    ]),
    # The plate of the "OK" buttons (text 0xFFF4B755 or 0xFFCCCCCC on it): a dark plate with
    # a thin accent border, so that both text colours read on it.
    "common/window_bg_ok.png": ((80, 40), [
        (rounded_rect(0, 0, 80, 40, 4), PLATE),
        (rect_outline(0, 0, 80, 40, 4, 1), ACCENT),
    ]),
    # The plate of the "Cancel" buttons beside an "OK" plate: the same dark plate with a grey
    # border, so that the accent marks only the confirming button.
    "common/window_bg_cancel.png": ((80, 40), [
        (rounded_rect(0, 0, 80, 40, 4), PLATE),
        (rect_outline(0, 0, 80, 40, 4, 1), (0x55, 0x56, 0x58)),
    ]),
    # Toast icons, 24 x 24 on the dark pill.
    "common/notice bar_icon_success.png": ((24, 24), [
        (circle(12, 12, 10.5), SUCCESS),
        (polyline([(7, 12.3), (10.5, 15.8), (17, 8.8)], 2.2), WHITE),
    ]),
    "common/dropdown_icon_delete.png": ((24, 24), [(circle(12, 12, 10.5), DELETE)] +
                                        [(shape, WHITE) for shape in BIN]),
    # The same bin alone in light strokes, a little larger: a closed Delete button tints it grey
    # as it does the other pictures, where the disc tinted grey would hide the bin.
    "common/dropdown_icon_delete_bin.png": ((24, 24), [(scaled(shape, 12, 12, 1.3), TEXT)
                                                       for shape in BIN]),
    # Menu and toolbar pictures of the preset and IR lists: light strokes on nothing, so that
    # a closed entry can tint them grey.
    "common/dropdown_icon_import.png": ((24, 24), [
        (polyline([(5, 14), (5, 19), (19, 19), (19, 14)], 1.8), TEXT),
        (segment(12, 4, 12, 14, 1.8), TEXT),
        (polyline([(8, 10.5), (12, 14.5), (16, 10.5)], 1.8), TEXT),
    ]),
    "common/dropdown_icon_export.png": ((24, 24), [
        (polyline([(5, 14), (5, 19), (19, 19), (19, 14)], 1.8), TEXT),
        (segment(12, 15, 12, 4.5, 1.8), TEXT),
        (polyline([(8, 8.5), (12, 4.5), (16, 8.5)], 1.8), TEXT),
    ]),
    "common/dropdown_icon_rename.png": ((24, 24), [
        (segment(7, 17, 16.5, 7.5, 3.2), TEXT),
        (polyline([(5, 19.5), (6, 15.5), (8.5, 18), (5, 19.5)], 1.2), TEXT),
        (segment(12, 19.5, 19.5, 19.5, 1.6), TEXT),
    ]),
    "common/dropdown_icon_copy.png": ((24, 24), [
        (rect_outline(4.5, 8.5, 14.5, 19.5, 1.5, 1.6), TEXT),
        (polyline([(9.5, 8.5), (9.5, 4.5), (19.5, 4.5), (19.5, 15), (14.5, 15)], 1.6), TEXT),
    ]),
    "common/dropdown_icon_paste.png": ((24, 24), [
        (rect_outline(5, 6, 19, 20.5, 1.5, 1.6), TEXT),
        (rounded_rect(9, 3.5, 15, 7.5, 1), TEXT),
        (segment(8.5, 12, 15.5, 12, 1.5), TEXT),
        (segment(8.5, 16, 13.5, 16, 1.5), TEXT),
    ]),
    # The preset list's "Manage" button: a ticked box, for choosing presets.
    "preset_list/preset list_btn_select.png": ((20, 20), [
        (rect_outline(2.5, 2.5, 17.5, 17.5, 2.5, 1.5), TEXT),
        (polyline([(6, 10.2), (9, 13.2), (14.2, 7)], 1.8), ACCENT),
    ]),
    # The effect chain's "Add" entry.
    "common/dropdown_icon_add.png": ((24, 24), [
        (segment(12, 5, 12, 19, 1.8), TEXT),
        (segment(5, 12, 19, 12, 1.8), TEXT),
    ]),
    "common/notice bar_icon_notification.png": ((24, 24), [
        (circle(12, 12, 10.5), ACCENT),
        (exclamation(12, 6.8, 13.2, 16.9, 2.4), DARK),
    ]),
    # The firmware page's picture: the pedal of the no-device picture with its cable plugged in
    # and its display lit.
    "Connect/img_device_connected.png": ((240, 240), [
        (segment(120, 12, 120, 74, 5), OUTLINE),
        (rect_outline(59, 74, 181, 176, 12, 5), OUTLINE),
        (rounded_rect(84, 93, 156, 121, 2), ACCENT),
        (ring(95, 150, 12.5, 4), OUTLINE),
        (ring(145, 150, 12.5, 4), OUTLINE),
    ]),
    # The browse button of the firmware page, 22 x 22 on its plate: an open folder.
    "settings/settings_icon_brow.png": ((22, 22), [
        (polyline([(3, 17.5), (3, 4.5), (8.5, 4.5), (10.5, 7), (19, 7), (19, 17.5), (3, 17.5)],
                  1.8), TEXT),
        (segment(3.5, 10, 18.5, 10, 1.6), TEXT),
    ]),
    # How to start the pedal in update mode: the pedal seen from above, its USB cable and power
    # jack plugged in, the MENU knob and the two BANK footswitches to hold marked in the accent
    # colour, the other switches in grey.
    "settings/settings_img_firmware.png": ((220, 170), [
        (segment(80, 4, 80, 34, 4), OUTLINE),
        (segment(140, 4, 140, 34, 4), OUTLINE),
        (rounded_rect(74, 30, 86, 40, 2), OUTLINE),
        (rounded_rect(134, 30, 146, 40, 2), OUTLINE),
        (rect_outline(14, 40, 206, 160, 10, 3), OUTLINE),
        (rounded_rect(34, 56, 118, 86, 3), PLATE),
        (rect_outline(34, 56, 118, 86, 3, 1.5), OUTLINE),
        (ring(160, 71, 13, 4), ACCENT),
        (segment(160, 71, 160, 61, 3), ACCENT),
        (ring(44, 131, 13, 3), OUTLINE),
        (circle(88, 131, 14.5), ACCENT),
        (circle(132, 131, 14.5), ACCENT),
        (circle(88, 131, 7), DARK),
        (circle(132, 131, 7), DARK),
        (ring(176, 131, 13, 3), OUTLINE),
    ], 2, 3),
}

# The About picture, the same for both languages: the pedal on a dark stage with an accent
# glow under it and the signal line running through it. At 580 x 270, covering the width of
# the About window's 270-high area (564 px), it shows whole, without scrolling.
ABOUT = ((580, 270), [
    (rounded_rect(0, 0, 580, 270, 6), (0x12, 0x12, 0x13)),
    (lambda x, y: math.hypot((x - 290) / 2.6, y - 235) - 60, (0x3A, 0x2C, 0x14)),
    (lambda x, y: math.hypot((x - 290) / 2.6, y - 235) - 36, (0x6B, 0x4E, 0x20)),
    (segment(20, 135, 160, 135, 3), OUTLINE),
    (segment(420, 135, 560, 135, 3), ACCENT),
    (rounded_rect(160, 45, 420, 225, 16), (0x26, 0x27, 0x29)),
    (rect_outline(160, 45, 420, 225, 16, 3), OUTLINE),
    (rounded_rect(186, 69, 300, 115, 4), (0x0B, 0x0B, 0x0C)),
    (rect_outline(186, 69, 300, 115, 4, 2), ACCENT),
    (segment(200, 85, 260, 85, 3), ACCENT),
    (segment(200, 99, 242, 99, 3), OUTLINE),
    (ring(362, 92, 20, 5), TEXT),
    (segment(362, 92, 362, 77, 4), ACCENT),
    (circle(210, 181, 19), OUTLINE),
    (circle(263, 181, 19), OUTLINE),
    (circle(317, 181, 19), OUTLINE),
    (circle(370, 181, 19), ACCENT),
    (circle(210, 181, 9), DARK),
    (circle(263, 181, 9), DARK),
    (circle(317, 181, 9), DARK),
    (circle(370, 181, 9), DARK),
], 1, 2)
PICTURES["settings/settings_about_en.png"] = ABOUT
PICTURES["settings/settings_about_cn.png"] = ABOUT


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "image")
    os.makedirs(out, exist_ok=True)
    only = set(sys.argv[2:])
    for name, (size, layers, *quality) in PICTURES.items():
        if only and name not in only:
            continue
        w, h, pixels = render(size, layers, *quality)
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, w, h, pixels)
        print(f"{name}: {w} x {h}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the game's icon: a hole in a green stage, seen from above at a slant, with a crate
tipping into it. Writes the desktop's, on a rounded square, as packaging/icons/ironsink-256.png
and -64.png, and the browser app's into web/icons/: icon-192.png and icon-512.png (the rounded
square), maskable-512.png (the picture to the edges, its subject inside the middle 80% circle
that a launcher's mask keeps) and apple-touch-icon.png (180 px, opaque: the phone rounds it
itself). RGBA PNG, drawn at 4x4 samples a pixel. Plain Python: zlib and struct only.

    python3 tools/make_icon.py            # writes them all
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "packaging", "icons")
WEB_OUT = os.path.join(HERE, "..", "web", "icons")
# The share of a maskable icon's side that the picture is shrunk to: a launcher's mask keeps at
# least the circle of 80% of the side, which then holds the hole and the crate whole; the sky
# and the field go on to the edges.
MASKABLE_SUBJECT = 0.8
SAMPLES = 4


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)  # a maskable icon's backdrop reaches past the picture's edges
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def inside_rounded_square(x, y, radius):
    # x, y in 0..1
    cx = min(max(x, radius), 1 - radius)
    cy = min(max(y, radius), 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def inside_crate(x, y):
    # A square turned by 25 degrees, half over the hole's far rim.
    cx, cy, half, turn = 0.60, 0.38, 0.105, math.radians(25)
    dx, dy = x - cx, y - cy
    u = dx * math.cos(turn) + dy * math.sin(turn)
    v = -dx * math.sin(turn) + dy * math.cos(turn)
    if abs(u) > half or abs(v) > half:
        return None
    edge = max(abs(u), abs(v)) > half * 0.78
    plank = abs(v) < half * 0.12 or abs(u) < half * 0.12
    return (150, 96, 48) if edge or plank else (196, 134, 70)


def colour_at(x, y, shape="rounded"):
    """The icon's colour at (x, y) in 0..1 (y down), with alpha, as floats 0..255. `shape` is
    "rounded" (transparent outside the rounded square), "square" (the picture to the edges) or
    "maskable" (the picture shrunk into the mask's safe circle, its backdrop to the edges)."""
    if shape == "rounded" and not inside_rounded_square(x, y, 0.2):
        return (0, 0, 0, 0)
    if shape == "maskable":
        x = 0.5 + (x - 0.5) / MASKABLE_SUBJECT
        y = 0.5 + (y - 0.5) / MASKABLE_SUBJECT
    sky = mix((86, 190, 255), (40, 120, 220), y)  # the backdrop, light at the top
    colour = sky
    # The stage: a flat green field in the lower two thirds.
    if y > 0.34:
        colour = mix((118, 214, 92), (64, 160, 60), (y - 0.34) / 0.66)
    # The hole: an ellipse (a circle seen at a slant) with a lit far rim.
    hx, hy, rx, ry = 0.5, 0.64, 0.30, 0.17
    d = ((x - hx) / rx) ** 2 + ((y - hy) / ry) ** 2
    if d <= 1.0:
        depth = max(0.0, min(1.0, (y - (hy - ry)) / (2 * ry)))
        colour = mix((8, 10, 24), (30, 34, 60), depth)
    elif d <= 1.18:
        colour = (230, 240, 255) if y < hy else (40, 90, 40)
    crate = inside_crate(x, y)
    if crate:
        colour = crate
    return colour + (255,)


def render(size, shape="rounded"):
    rows = []
    step = 1.0 / (size * SAMPLES)
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px * SAMPLES + sx + 0.5) * step
                    y = (py * SAMPLES + sy + 0.5) * step
                    r, g, b, a = colour_at(x, y, shape)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3] > 0:
                row += bytes(int(round(c / acc[3])) for c in acc[:3])
            else:
                row += b"\0\0\0"
            row.append(int(round(alpha)))
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


ICONS = [
    (OUT, "ironsink-256.png", 256, "rounded"),
    (OUT, "ironsink-64.png", 64, "rounded"),
    (WEB_OUT, "icon-192.png", 192, "rounded"),
    (WEB_OUT, "icon-512.png", 512, "rounded"),
    (WEB_OUT, "maskable-512.png", 512, "maskable"),
    (WEB_OUT, "apple-touch-icon.png", 180, "square"),
]


def main():
    for folder, name, size, shape in ICONS:
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(png(size, render(size, shape)))
        print(f"wrote {os.path.relpath(path)} ({size}x{size}, {shape})")


if __name__ == "__main__":
    main()

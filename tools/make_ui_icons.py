#!/usr/bin/env python3
"""Draws the interface's images into assets/ui/ as 8-bit RGBA PNG files.

Every shape is a signed distance field (negative inside), sampled once a pixel with the
coverage taken from the distance, so edges are smooth at any size. Only the standard library
is used. Run from anywhere: python3 tools/make_ui_icons.py [OUT_DIR]
"""
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "assets", "ui")

WHITE = (1.0, 1.0, 1.0)
INK = (0.10, 0.12, 0.20)  # the dark outline of the interface


def write_png(path, width, height, pixels):
    """pixels: rows from the top, each a list of (r, g, b, a) floats 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw.extend(int(round(max(0.0, min(1.0, c)) * 255)) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    with open(path + ".partial", "wb") as f:
        f.write(data)
    os.replace(path + ".partial", path)


def coverage(d, px):
    """How much of a pixel of size px lies inside a shape at distance d."""
    return max(0.0, min(1.0, 0.5 - d / px))


# Distance functions on points (x, y) in image units, y up.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        h = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * h, py - vy * h) - r
    return d


def round_box(cx, cy, hw, hh, r):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        out = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return out + min(max(qx, qy), 0.0) - r
    return d


def polygon(points):
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy, wx, wy = bx - ax, by - ay, x - ax, y - ay
            h = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(wx - vx * h, wy - vy * h))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def render(width, height, layers):
    """layers: (distance function, colour, alpha) drawn bottom to top, in a unit square
    scaled to the image's height (x runs 0..width/height)."""
    px = 1.0 / height
    rows = []
    for j in range(height):
        y = 1.0 - (j + 0.5) / height
        row = []
        for i in range(width):
            x = (i + 0.5) / height
            r = g = b = a = 0.0
            for shape, colour, alpha in layers:
                c = coverage(shape(x, y), px) * alpha
                if c <= 0:
                    continue
                # "over" with premultiplied colour
                r = colour[0] * c + r * (1 - c)
                g = colour[1] * c + g * (1 - c)
                b = colour[2] * c + b * (1 - c)
                a = c + a * (1 - c)
            row.append((r / a, g / a, b / a, a) if a > 0 else (0.0, 0.0, 0.0, 0.0))
        rows.append(row)
    return rows


def grow(shape, by):
    return lambda x, y: shape(x, y) - by


def panel(out):
    # A rounded panel, stretched behind a text; tinted by the image's colour.
    w, h = 256, 112
    aspect = w / h
    shape = round_box(aspect / 2, 0.5, aspect / 2 - 0.02, 0.48, 0.30)
    write_png(os.path.join(out, "panel_round.png"), w, h, render(w, h, [(shape, WHITE, 1.0)]))


def ring(out):
    # The hole's gauge: a ring inside the unit square (the sweep fill cuts it to the amount).
    outer = circle(0.5, 0.5, 0.485)
    inner = circle(0.5, 0.5, 0.405)
    band = subtract(outer, inner)
    write_png(os.path.join(out, "gauge_ring.png"), 256, 256, render(256, 256, [(band, WHITE, 1.0)]))


def ring_track(out):
    # The faint track under the gauge: the same ring with a dark edge on both sides.
    outer = circle(0.5, 0.5, 0.495)
    inner = circle(0.5, 0.5, 0.395)
    band = subtract(outer, inner)
    write_png(os.path.join(out, "gauge_track.png"), 256, 256,
              render(256, 256, [(band, INK, 1.0)]))


def hand_shape():
    """A pointing hand, the index finger up; its tip at (0.40, 0.95) of a 0.8 x 1 frame."""
    finger = capsule(0.40, 0.56, 0.40, 0.87, 0.075)
    palm = round_box(0.47, 0.33, 0.20, 0.19, 0.09)
    knuckle1 = capsule(0.55, 0.50, 0.55, 0.44, 0.07)
    knuckle2 = capsule(0.68, 0.45, 0.68, 0.38, 0.065)
    thumb = capsule(0.27, 0.40, 0.15, 0.55, 0.065)
    wrist = round_box(0.49, 0.10, 0.16, 0.10, 0.05)
    return union(finger, palm, knuckle1, knuckle2, thumb, wrist)


def hand(out):
    shape = hand_shape()
    cuff_line = capsule(0.36, 0.19, 0.62, 0.19, 0.012)
    knuckle_line = capsule(0.50, 0.47, 0.50, 0.40, 0.010)
    knuckle_line2 = capsule(0.62, 0.43, 0.62, 0.37, 0.010)
    nail = round_box(0.40, 0.86, 0.035, 0.045, 0.03)
    layers = [
        (grow(shape, 0.035), INK, 1.0),
        (shape, WHITE, 1.0),
        (nail, (0.86, 0.88, 0.94), 1.0),
        (cuff_line, INK, 0.55),
        (knuckle_line, INK, 0.45),
        (knuckle_line2, INK, 0.45),
    ]
    write_png(os.path.join(out, "hand.png"), 204, 256, render(204, 256, layers))


def speaker_body():
    box = round_box(0.22, 0.5, 0.08, 0.12, 0.03)
    cone = polygon([(0.24, 0.38), (0.48, 0.18), (0.48, 0.82), (0.24, 0.62)])
    return union(box, cone)


def arc(cx, cy, r, half_width, spread_deg):
    # A ring piece opening to the right, `spread_deg` each side of the x axis, round ends.
    band = subtract(circle(cx, cy, r + half_width), circle(cx, cy, r - half_width))
    s = math.radians(spread_deg)
    ex, ey = cx + r * math.cos(s), cy + r * math.sin(s)
    fx, fy = cx + r * math.cos(s), cy - r * math.sin(s)

    def d(x, y):
        ang = math.atan2(y - cy, x - cx)
        if abs(ang) <= s:
            return band(x, y)
        return min(math.hypot(x - ex, y - ey), math.hypot(x - fx, y - fy)) - half_width
    return d


def speakers(out):
    body = speaker_body()
    waves = union(arc(0.46, 0.5, 0.17, 0.035, 45), arc(0.46, 0.5, 0.31, 0.035, 45))
    cross = union(capsule(0.60, 0.36, 0.86, 0.64, 0.04), capsule(0.60, 0.64, 0.86, 0.36, 0.04))
    for name, extra in (("speaker_on.png", waves), ("speaker_off.png", cross)):
        shape = union(body, extra)
        layers = [(grow(shape, 0.04), INK, 0.85), (shape, WHITE, 1.0)]
        write_png(os.path.join(out, name), 128, 128, render(128, 128, layers))


def pip(out):
    # A stage on the progress strip; tinted by the image's colour, with a dark rim.
    shape = circle(0.5, 0.5, 0.40)
    layers = [(circle(0.5, 0.5, 0.48), INK, 0.9), (shape, WHITE, 1.0)]
    write_png(os.path.join(out, "pip.png"), 64, 64, render(64, 64, layers))


def boss_mark(out):
    # The next boss's head: horns, brows and a jaw, white to be tinted with the boss's colour;
    # the face's marks are dark.
    head = round_box(0.5, 0.44, 0.28, 0.27, 0.14)
    horn_l = polygon([(0.26, 0.62), (0.12, 0.94), (0.38, 0.70)])
    horn_r = polygon([(0.74, 0.62), (0.88, 0.94), (0.62, 0.70)])
    shape = union(head, horn_l, horn_r)
    eye_l = polygon([(0.32, 0.52), (0.46, 0.46), (0.44, 0.40), (0.33, 0.44)])
    eye_r = polygon([(0.68, 0.52), (0.54, 0.46), (0.56, 0.40), (0.67, 0.44)])
    mouth = round_box(0.5, 0.27, 0.13, 0.035, 0.03)
    layers = [
        (grow(shape, 0.04), INK, 1.0),
        (shape, WHITE, 1.0),
        (union(eye_l, eye_r, mouth), INK, 1.0),
    ]
    write_png(os.path.join(out, "boss_mark.png"), 128, 128, render(128, 128, layers))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT
    os.makedirs(out, exist_ok=True)
    for make in (panel, ring, ring_track, hand, speakers, pip, boss_mark):
        make(out)
    print("ui icons written to " + os.path.normpath(out))


if __name__ == "__main__":
    main()

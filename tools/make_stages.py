#!/usr/bin/env python3
"""Writes the fall-object layouts of stages 1 to 9 into assets/templates/stages/.

Stage 0 (the first, a small heap round the start) is kept by hand. Every other stage places the same eight
object kinds (their size, mass, collider and look come from the table below and never change)
in a pattern of its own: rows, rings, a spiral, a grid, a star, a mix of a ring, paths and
rows, piles, a winding path and a cross. The patterns put the small objects near the start,
in the middle, and the big ones farther out, so the hole grows on its way to them.

The counts of each kind per stage and the reach of its layout (the share of the pattern's size
it is drawn in to, toward the start, before the objects are pushed apart) are balance numbers:
a layout drawn in lets a slow player gather more of it. Change them here, run
`python3 tools/make_stages.py [FOLDER]` and check the curve with `ironsink balance`.
"""

import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STAGES = os.path.join(HERE, "..", "assets", "templates", "stages")

# Per kind: scale, mass, collider (box or sphere), mesh shape.
KINDS = [
    (0.4, 0.5, "box", 0),
    (0.5, 1.0, "sphere", 1),
    (0.6, 1.5, "box", 0),
    (0.75, 2.0, "box", 2),
    (0.9, 2.5, "box", 0),
    (1.1, 3.0, "sphere", 1),
    (1.3, 3.5, "box", 0),
    (1.6, 4.0, "box", 0),
]

# The floor inside the walls, with a margin, and the start's clear circle.
HALF_X, HALF_Z = 7.0, 11.0
START_CLEAR = 1.6
GAP = 0.15  # least space between two objects


def obj(kind, index, x, z, yaw):
    scale, mass, collider, shape = KINDS[kind]
    components = [{"type": "RigidBody", "mass_": mass, "angular_drag_": 0.5}]
    if collider == "box":
        components.append({"type": "BoxCollider", "size_": [1, 1, 1]})
    else:
        components.append({"type": "SphereCollider", "radius_": 0.5})
    components.append(
        {"type": "MeshRenderer", "shape": shape, "material": "materials/fall_object_%d" % kind}
    )
    return {
        "name": "Object%d_%d" % (kind, index),
        "tag": str(kind),
        "layer": "FallObject",
        "position": [round(x, 2), scale / 2, round(z, 2)],
        "rotation": [0, yaw, 0],
        "scale": [scale, scale, scale],
        "components": components,
    }


def kinds_of(counts):
    """The kinds to place, smallest first."""
    return [k for k, n in enumerate(counts) for _ in range(n)]


def spread(points, kinds, rng):
    """Pushes overlapping objects apart and keeps them on the floor and off the start."""
    pts = [list(p) for p in points]
    for _ in range(200):
        moved = False
        for i in range(len(pts)):
            ri = KINDS[kinds[i]][0] * 0.75
            for j in range(i + 1, len(pts)):
                rj = KINDS[kinds[j]][0] * 0.75
                dx, dz = pts[j][0] - pts[i][0], pts[j][1] - pts[i][1]
                d = math.hypot(dx, dz)
                need = ri + rj + GAP
                if d < need:
                    if d < 1e-6:
                        a = rng.uniform(0, 2 * math.pi)
                        dx, dz, d = math.cos(a), math.sin(a), 1.0
                    push = (need - d) / 2 + 1e-3
                    pts[i][0] -= dx / d * push
                    pts[i][1] -= dz / d * push
                    pts[j][0] += dx / d * push
                    pts[j][1] += dz / d * push
                    moved = True
        for i, p in enumerate(pts):
            r = KINDS[kinds[i]][0] * 0.75
            p[0] = min(max(p[0], -HALF_X + r), HALF_X - r)
            p[1] = min(max(p[1], -HALF_Z + r), HALF_Z - r)
            d = math.hypot(p[0], p[1])
            clear = START_CLEAR + r
            if d < clear:
                if d < 1e-6:
                    p[0], p[1], d = 0.0, 1.0, 1.0
                p[0], p[1] = p[0] / d * clear, p[1] / d * clear
                moved = True
        if not moved:
            break
    return [tuple(p) for p in pts]


def along(polyline, t):
    """The point at share t (0 to 1) of a polyline's length."""
    lengths = [math.dist(a, b) for a, b in zip(polyline, polyline[1:])]
    left = t * sum(lengths)
    for (a, b), length in zip(zip(polyline, polyline[1:]), lengths):
        if left <= length or length == 0:
            s = left / length if length else 0
            return (a[0] + (b[0] - a[0]) * s, a[1] + (b[1] - a[1]) * s)
        left -= length
    return polyline[-1]


# Each layout returns (kind, x, z, yaw) for the kinds given smallest first.


def rows(kinds, rng):
    # Lanes across the floor, from the middle outward on both sides: one kind per lane pair.
    lanes = [0.0]
    step = 1.6
    while len(lanes) < 12:
        k = len(lanes) // 2 + 1
        lanes += [k * step, -k * step]
    out, lane = [], 0
    by_kind = {}
    for k in kinds:
        by_kind.setdefault(k, 0)
        by_kind[k] += 1
    for k in sorted(by_kind):
        n = by_kind[k]
        per_side = [n - n // 2, n // 2]
        for side in (0, 1):
            m = per_side[side]
            if m == 0:
                continue
            z = lanes[min(lane, len(lanes) - 1)]
            lane += 1
            for i in range(m):
                x = (i - (m - 1) / 2) * 1.25
                out.append((k, x, z, 0))
    return out


def rings(kinds, rng):
    # Rings round the start; each kind its own ring, an oval to fill the long floor.
    out, radius = [], 2.2
    by_kind = {}
    for k in kinds:
        by_kind[k] = by_kind.get(k, 0) + 1
    for k in sorted(by_kind):
        n = by_kind[k]
        offset = rng.uniform(0, 2 * math.pi)
        for i in range(n):
            a = offset + 2 * math.pi * i / n
            out.append((k, radius * 0.65 * math.cos(a), radius * math.sin(a), round(-math.degrees(a)) % 360))
        radius += 1.2 + KINDS[k][0] * 0.6
    return out


def piles(kinds, rng):
    # Heaps here and there, each with big objects in its heart and small ones around.
    centres = [(-4.2, 6.5), (4.0, 7.5), (0.0, 3.5), (-4.5, -4.0), (4.2, -5.5), (0.0, -8.5)]
    heaps = [[] for _ in centres]
    for i, k in enumerate(sorted(kinds, reverse=True)):
        heaps[i % len(centres)].append(k)
    out = []
    for (cx, cz), heap in zip(centres, heaps):
        for j, k in enumerate(heap):
            r = 0.0 if j == 0 else 0.7 + 0.2 * j
            a = j * 2.4 + rng.uniform(-0.3, 0.3)
            out.append((k, cx + r * math.cos(a), cz + r * math.sin(a), rng.choice([0, 15, 30, 45])))
    return out


def path(kinds, rng):
    # A winding path from the start to the far end and another to the near end; it grows.
    up = [(0, 1.8), (3.5, 3.5), (4.5, 6.5), (0.5, 8.0), (-4.5, 9.0), (-5.5, 10.5)]
    down = [(0, -1.8), (-3.5, -3.5), (-4.5, -6.5), (-0.5, -8.0), (4.5, -9.0), (5.5, -10.5)]
    out = []
    halves = [kinds[0::2], kinds[1::2]]
    for line, half in zip((up, down), halves):
        for i, k in enumerate(half):
            x, z = along(line, (i + 0.5) / len(half))
            out.append((k, x, z, 30))
    return out


def spiral(kinds, rng):
    # Two arms winding out from the start, the small objects where they begin.
    out = []
    n = len(kinds)
    for i, k in enumerate(kinds):
        arm, step = i % 2, i // 2
        t = (step + 0.5) / math.ceil(n / 2)
        a = math.pi * arm + 1.6 * math.pi * t
        r = 1.9 + 8.5 * t
        out.append((k, r * 0.62 * math.cos(a), r * math.sin(a), round(math.degrees(a)) % 90))
    return out


def star(kinds, rng):
    # Six rays from the start, each growing outward.
    out = []
    n = len(kinds)
    for i, k in enumerate(kinds):
        ray, step = i % 6, i // 6
        t = (step + 0.5) / math.ceil(n / 6)
        a = math.pi / 2 + 2 * math.pi * ray / 6
        d = 1.9 + 7.5 * t
        out.append((k, d * 0.68 * math.cos(a), d * math.sin(a), round(math.degrees(a)) % 90))
    return out


def grid(kinds, rng):
    # A checkerboard: small blocks on the squares near the start, big ones at the ends.
    cells = []
    for zi in range(-8, 9):
        for xi in range(-5, 6):
            if (xi + zi) % 2:
                continue
            x, z = xi * 1.25, zi * 1.25
            if math.hypot(x, z) < START_CLEAR + 0.4:
                continue
            cells.append((abs(z) + 0.5 * abs(x), x, z))
    cells.sort()
    out = []
    for i, k in enumerate(kinds):
        _, x, z = cells[i % len(cells)]
        out.append((k, x, z, 0))
    return out


def cross(kinds, rng):
    # Two diagonals crossing at the start, the big objects at their four ends.
    arms = [(1, 1.55), (-1, 1.55), (1, -1.55), (-1, -1.55)]
    out = []
    for i, k in enumerate(kinds):
        sx, sz = arms[i % 4]
        t = (i // 4 + 0.5) / math.ceil(len(kinds) / 4)
        d = 1.9 + 5.4 * t
        out.append((k, sx * d * 0.62 * 1.25, sz * d * 0.62 * 1.25 / 1.55 * 1.4, 45 if sx * sz > 0 else 135))
    return out


def finale(kinds, rng):
    # A ring of the small near the start, a path of the middle sizes, rows of the big at the ends.
    small = [k for k in kinds if k <= 2]
    middle = [k for k in kinds if 3 <= k <= 5]
    big = [k for k in kinds if k >= 6]
    out = []
    for i, k in enumerate(small):
        a = 2 * math.pi * i / len(small)
        r = 2.3 if i % 2 else 3.4
        out.append((k, r * 0.8 * math.cos(a), r * math.sin(a), 0))
    line = [(-5.5, -6.0), (-3.0, -4.5), (0.0, -5.0), (3.0, -4.5), (5.5, -6.0)]
    line2 = [(-5.5, 5.5), (-3.0, 4.5), (0.0, 5.0), (3.0, 4.5), (5.5, 5.5)]
    for i, k in enumerate(middle):
        pl = line if i % 2 else line2
        x, z = along(pl, (i // 2 + 0.5) / math.ceil(len(middle) / 2))
        out.append((k, x, z, 30))
    for i, k in enumerate(big):
        z = 9.3 if i % 2 else -9.3
        m = math.ceil(len(big) / 2)
        x = -5.0 + 10.0 * (i // 2 + 0.5) / m
        out.append((k, x, z, 0))
    return out


# The share of its pattern's size a stage's layout is drawn in to, toward the start.
REACH = 0.7

# Stage number: (layout, objects per kind 0 to 7). The order follows the weight a slow player
# gathers, so that the bosses' hit points, which follow it, grow from stage to stage.
STAGE_TABLE = {
    1: (rows, [12, 10, 8, 5, 3, 0, 0, 0]),
    2: (rings, [10, 10, 8, 6, 4, 2, 0, 0]),
    3: (spiral, [4, 5, 8, 10, 7, 2, 1, 0]),
    4: (grid, [4, 5, 8, 10, 7, 3, 1, 0]),
    5: (star, [4, 5, 8, 10, 8, 3, 2, 1]),
    6: (finale, [4, 5, 8, 10, 8, 4, 2, 0]),
    7: (piles, [10, 8, 8, 6, 5, 3, 2, 0]),
    8: (path, [10, 8, 8, 6, 5, 4, 3, 0]),
    9: (cross, [4, 5, 8, 10, 8, 3, 2, 1]),
}


def build(number, layout, counts):
    rng = random.Random(1000 + number)
    placed = layout(kinds_of(counts), rng)
    kinds = [p[0] for p in placed]
    points = spread([(p[1] * REACH, p[2] * REACH) for p in placed], kinds, rng)
    children, next_index = [], {}
    order = sorted(range(len(placed)), key=lambda i: (kinds[i], i))
    for i in order:
        k = kinds[i]
        index = next_index.get(k, 0)
        next_index[k] = index + 1
        children.append(obj(k, index, points[i][0], points[i][1], placed[i][3]))
    return {"node": {"name": "FallObjects%d" % number, "children": children}}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else STAGES  # another folder, to look before writing
    for number, (layout, counts) in STAGE_TABLE.items():
        path_out = os.path.join(out, "stage_%d.json" % number)
        with open(path_out, "w", encoding="utf-8") as f:
            f.write(json.dumps(build(number, layout, counts), indent=1, ensure_ascii=False) + "\n")
        print("%s: %d objects (%s)" % (path_out, sum(counts), layout.__name__))


if __name__ == "__main__":
    main()

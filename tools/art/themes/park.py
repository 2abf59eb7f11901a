"""The park theme's looks, in the same spaces as themes/street.py:

- Ground: grass with mowing stripes across the field and a few clover patches;
- Walls: clipped hedges with a lighter top and leafy bumps, over the wall colliders;
- Decor: lawn, gravel paths, trees, benches, flower beds and a pond beyond the hedges;
- ArenaFloor and ArenaDecor: a striped lawn with a path, flower beds and stones in front, a
  hedge, trees and a pond behind.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

P = "park."
a.begin()

a.group("Ground")
a.plane((0, 0.002, 0), (16, 24), P + "grass")
for k in range(4):
    a.plane((0, 0.004, -10.5 + k * 6), (16, 3), P + "grass_light")
for x, z in ((-5, 7), (4.5, -3), (-3, -9), (6, 9)):
    a.disc((x, 0.005, z), (1.4, 1.0), P + "leaf_light", sides=10)
a.end_group()

a.group("Walls")


def hedge(cx, cz, length, along_z):
    def at(u, y, v, su, sy, sv, col, bevel=0.12):
        c = (cx + v, y, cz + u) if along_z else (cx + u, y, cz + v)
        s = (sv, sy, su) if along_z else (su, sy, sv)
        a.box(c, s, col, bevel=bevel, segments=1)
    at(0, 1.0, 0, length + 0.2, 2.05, 1.22, P + "hedge")
    at(0, 2.05, 0, length + 0.1, 0.14, 1.14, P + "hedge_light", bevel=0.05)
    n = int(length / 2)
    for k in range(n):
        u = -length / 2 + 1 + 2 * k
        c = (cx + 0, 2.1, cz + u) if along_z else (cx + u, 2.1, cz)
        a.sphere(c, (1.1, 0.5, 1.1), P + ("leaf" if k % 2 else "hedge_light"), segments=6, rings=4)


hedge(-8.5, 0, 26, True)
hedge(8.5, 0, 26, True)
hedge(0, 12.5, 16, False)
hedge(0, -12.5, 16, False)
a.end_group()


def tree(x, z, s=1.0, kind=0):
    a.box((x, 0.8 * s, z), (0.35 * s, 1.6 * s, 0.35 * s), P + "bark", bevel=0)
    if kind == 0:
        a.sphere((x, 2.4 * s, z), (2.4 * s, 2.2 * s, 2.4 * s), P + "leaf", segments=9, rings=6)
        a.sphere((x + 0.4 * s, 3.0 * s, z - 0.3 * s), (1.2 * s, 1.1 * s, 1.2 * s),
                 P + "leaf_light", segments=7, rings=5)
    else:
        for k, (w, y) in enumerate(((2.4, 1.6), (1.8, 2.6), (1.2, 3.5))):
            a.cone((x, y * s, z), (w * s, 1.4 * s, w * s), P + ("leaf_dark", "leaf", "leaf_light")[k],
                   sides=8)


def bench(x, z, turn):
    a.box((x, 0.45, z), (1.8, 0.08, 0.5), P + "wood", bevel=0.03, segments=1, turn=(0, turn, 0))
    a.box((x, 0.8, z), (1.8, 0.3, 0.06), P + "wood", bevel=0.03, segments=1, turn=(0, turn, 0))
    a.box((x, 0.22, z), (1.6, 0.44, 0.4), P + "metal", bevel=0.02, segments=1, turn=(0, turn, 0))


def flower_bed(x, z, w, d):
    a.box((x, 0.1, z), (w, 0.2, d), P + "soil", bevel=0.05, segments=1)
    cols = ["red", "yellow", "purple", "white"]
    for i in range(int(w / 0.6)):
        for j in range(int(d / 0.6)):
            a.box((x - w / 2 + 0.3 + i * 0.6, 0.3, z - d / 2 + 0.3 + j * 0.6), (0.3, 0.2, 0.3),
                  P + cols[(i + j) % 4], bevel=0.06)


def pond(x, z, w, d):
    a.cylinder((x, 0.03, z), (w + 0.6, 0.06, d + 0.6), P + "stone", bevel=0.02, sides=24)
    a.cylinder((x, 0.04, z), (w, 0.06, d), P + "water", bevel=0, sides=24)


a.group("Decor")
PLAY, YARD = (-8, -12, 8, 12), (-20, -32, 20, 32)
for rect in a.frame(PLAY, YARD):
    a.plane_rect(rect, -0.008, P + "grass_light")
    for k in range(10):
        band = a.clip((-20, -30 + k * 6.5 - 1.6, 20, -30 + k * 6.5 + 1.6), rect)
        if band:
            a.plane_rect(band, -0.006, P + "grass")
a.plane((-11.2, -0.004, 0), (2.2, 64), P + "path")
a.plane((11.2, -0.004, 0), (2.2, 64), P + "path")
a.plane((0, -0.004, 15.0), (24, 2.2), P + "path")
for i, z in enumerate(range(-27, 30, 7)):
    tree(-15 - (i % 2) * 2.5, z, 1.1 + (i % 3) * 0.2, i % 2)
    tree(15 + ((i + 1) % 2) * 2.5, z + 3, 1.0 + ((i + 1) % 3) * 0.25, (i + 1) % 2)
for x in (-9, -3, 3, 9):
    tree(x, 20 + (x % 3), 1.2, (x // 3) % 2)
for z in (-18, 2, 20):
    bench(-12.8, z, 90)
    bench(12.8, z + 6, -90)
for x, z in ((-12.6, -8), (12.6, -14), (12.6, 10)):
    flower_bed(x, z, 1.2, 3.0)
for x in (-7, -3.5, 0, 3.5, 7):                         # low flowers before the front hedge
    flower_bed(x, -13.9, 2.4, 0.9)
pond(15.5, -2, 5, 8)
pond(-15, 12, 4, 6)
a.end_group()

a.group("ArenaFloor")
a.plane((0, 0.003, 8), (44, 72), P + "grass")
for k in range(12):
    a.plane((-21 + k * 4, 0.005, 8), (2, 72), P + "grass_light")
a.plane((-2.2, 0.006, 8), (1.6, 72), P + "path")
a.end_group()

a.group("ArenaDecor")
a.box((12, 1.0, 12), (1.2, 2.0, 56), P + "hedge", bevel=0.15)
for z in range(-15, 40, 2):
    a.sphere((12, 2.0, z), (1.2, 0.6, 1.2), P + ("leaf" if z % 4 == 1 else "hedge_light"),
             segments=6, rings=4)
for i, z in enumerate(range(-18, 42, 6)):
    tree(16 + (i % 2) * 3, z, 1.3 + (i % 3) * 0.2, i % 2)
for z in (-12, 27, 34):
    flower_bed(-6.5, z, 2.4, 1.6)
for z in (-8, 30):
    a.sphere((-8.5, 0.2, z), (1.0, 0.5, 0.8), P + "stone", segments=8, rings=5)
    a.sphere((-9.2, 0.15, z + 0.8), (0.6, 0.35, 0.6), P + "stone_dark", segments=8, rings=5)
pond(8, -10, 5, 4)
bench(9.5, 30, -90)
a.end_group()

a.export()

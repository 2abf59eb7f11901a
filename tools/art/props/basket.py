"""The lifting basket, in the basket node's space (its floor's collider is 1.7 x 0.2 x 1.7
around the origin, its wall colliders 0.1 thick at 0.8 from the middle and 2.6 high, so that a
stage's weights stack above the rim without spilling): a wicker basket
a little wider than the character's shoulders, with slatted sides, two bands, a round top rail
and a handle on each side, so that it sits on his fists above his head and his head shows
below it while he holds it up."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

WICKER, BAND, RAIL = (0.86, 0.64, 0.36), (0.62, 0.4, 0.2), (0.74, 0.5, 0.27)
HALF, TOP = 0.8, 0.48
SLATS = 5
a.begin()
a.box((0, 0, 0), (2 * HALF, 0.16, 2 * HALF), WICKER, bevel=0.04)
for side in (-1, 1):
    for along_z in (False, True):
        c = (side * HALF, TOP / 2 + 0.04, 0) if along_z else (0, TOP / 2 + 0.04, side * HALF)
        s = (0.07, TOP, 2 * HALF) if along_z else (2 * HALF, TOP, 0.07)
        a.box(c, s, WICKER, bevel=0.02)
        for k in range(SLATS):
            u = -HALF + 0.16 + k * (2 * HALF - 0.32) / (SLATS - 1)
            c = (side * HALF, TOP / 2 + 0.04, u) if along_z else (u, TOP / 2 + 0.04, side * HALF)
            s = (0.1, TOP, 0.07) if along_z else (0.07, TOP, 0.1)
            a.box(c, s, BAND, bevel=0)
        for y in (0.16, 0.34):
            c = (side * HALF, y, 0) if along_z else (0, y, side * HALF)
            s = (0.11, 0.05, 2 * HALF) if along_z else (2 * HALF, 0.05, 0.11)
            a.box(c, s, BAND, bevel=0)
        c = (side * HALF, TOP + 0.06, 0) if along_z else (0, TOP + 0.06, side * HALF)
        a.cylinder(c, (0.11, 2 * HALF + 0.11, 0.11), RAIL, sides=6, bevel=0,
                   turn=(90, 0, 0) if along_z else (0, 0, 90))
    a.torus((side * (HALF + 0.02), TOP + 0.02, 0), 0.2, 0.07, BAND, sides=10, tube=4,
            turn=(90, 90, 0))
a.export()

"""The lifting basket, in the basket node's space (its floor's collider is 5 x 0.2 x 5 around
the origin, its wall colliders 1.2 high): a wicker tray a little inside the floor, with low
slatted sides, two bands, a round top rail and a handle on each side, so that the character's
head shows below and beside it while he holds it up."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

WICKER, BAND, RAIL = (0.86, 0.64, 0.36), (0.62, 0.4, 0.2), (0.74, 0.5, 0.27)
HALF, TOP = 2.3, 0.55
a.begin()
a.box((0, 0, 0), (2 * HALF, 0.2, 2 * HALF), WICKER, bevel=0.08)
for side in (-1, 1):
    for along_z in (False, True):
        c = (side * HALF, TOP / 2 + 0.05, 0) if along_z else (0, TOP / 2 + 0.05, side * HALF)
        s = (0.1, TOP, 2 * HALF) if along_z else (2 * HALF, TOP, 0.1)
        a.box(c, s, WICKER, bevel=0.03)
        for k in range(7):
            u = -HALF + 0.3 + k * (2 * HALF - 0.6) / 6
            c = (side * HALF, TOP / 2 + 0.05, u) if along_z else (u, TOP / 2 + 0.05, side * HALF)
            s = (0.14, TOP, 0.12) if along_z else (0.12, TOP, 0.14)
            a.box(c, s, BAND, bevel=0)
        for y in (0.2, 0.42):
            c = (side * HALF, y, 0) if along_z else (0, y, side * HALF)
            s = (0.16, 0.07, 2 * HALF) if along_z else (2 * HALF, 0.07, 0.16)
            a.box(c, s, BAND, bevel=0)
        c = (side * HALF, TOP + 0.08, 0) if along_z else (0, TOP + 0.08, side * HALF)
        a.cylinder(c, (0.16, 2 * HALF + 0.16, 0.16), RAIL, sides=6, bevel=0,
                   turn=(90, 0, 0) if along_z else (0, 0, 90))
    a.torus((side * (HALF + 0.02), TOP + 0.08, 0), 0.42, 0.12, BAND, sides=10, tube=4,
            turn=(90, 90, 0))
a.export()

"""The street theme's looks, one node each, placed in the stage's own space (the play floor
is x -8 to 8, z -12 to 12, its top at y 0; the walls' colliders stand at x = +-8.5 and
z = +-12.5, 1 thick and 2 high above the floor) and, for the battle, in the boss stage's space
(the fighters stand on x = 0 from z = 3 to 20, seen from -x):

- Ground: asphalt with white lane dashes, yellow edge lines, a zebra crossing and manholes;
- Walls: kerbed brick walls with a coping and a railing, over the wall colliders;
- Decor: pavements, a road, house fronts, lamp posts, parked cars and trees beyond the walls;
- ArenaFloor and ArenaDecor: a crossroads with markings, low cones and bollards in front,
  shops, lamps and trees behind.
Flat nodes (Ground, ArenaFloor) stay below 0.01 so that the hole's rings draw over them.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

S = "street."
a.begin()

# --- the play floor
a.group("Ground")
a.plane((0, 0.002, 0), (16, 24), S + "asphalt")
for z in range(-11, 12, 2):
    a.plane((0, 0.004, z), (0.16, 1.0), S + "white")
for x in (-7.5, 7.5):
    a.plane((x, 0.004, 0), (0.14, 24), S + "yellow")
for i in range(9):
    a.plane((-4 + i, 0.005, -7.5), (0.5, 2.2), S + "white")
for x in (-4.5, 4.5):
    for z in (-2, 6):
        a.plane((x, 0.004, z), (0.1, 3.0), S + "white")
        a.plane((x + (1.2 if x > 0 else -1.2), 0.004, z - 1.5), (2.4, 0.1), S + "white")
a.disc((-2.5, 0.004, 3.5), (0.8, 0.8), S + "asphalt_dark")
a.disc((3.0, 0.004, -10.0), (0.8, 0.8), S + "asphalt_dark")
a.end_group()

# --- walls over the colliders: a kerb at the foot, bricks, a coping and a railing on top
a.group("Walls")


def wall(cx, cz, length, along_z):
    def at(u, y, v, su, sy, sv, col, bevel=0.03):
        c = (cx + v, y, cz + u) if along_z else (cx + u, y, cz + v)
        s = (sv, sy, su) if along_z else (su, sy, sv)
        a.box(c, s, col, bevel=bevel, segments=1)
    at(0, 0.14, 0, length + 0.16, 0.3, 1.2, S + "kerb")
    at(0, 1.12, 0, length + 0.04, 1.7, 1.1, S + "brick", bevel=0.02)
    at(0, 2.02, 0, length + 0.2, 0.12, 1.22, S + "white")
    for u in range(int(-length / 2) + 1, int(length / 2), 2):
        at(u, 1.12, 0, 0.3, 1.74, 1.16, S + "wall_cream", bevel=0)
    # The railing: posts and two bars.
    for u in range(int(-length / 2) + 1, int(length / 2) + 1, 2):
        at(u, 2.35, 0, 0.07, 0.55, 0.07, S + "dark", bevel=0)
    for y in (2.3, 2.58):
        at(0, y, 0, length, 0.05, 0.05, S + "dark", bevel=0)


wall(-8.5, 0, 26, True)
wall(8.5, 0, 26, True)
wall(0, 12.5, 16, False)
wall(0, -12.5, 16, False)
a.end_group()

# --- beyond the walls
a.group("Decor")
PLAY, YARD = (-8, -12, 8, 12), (-20, -32, 20, 32)
for rect in a.frame(PLAY, YARD):                          # pavement
    a.plane_rect(rect, -0.008, S + "kerb")
    for k in range(int(rect[0]) + 1, int(rect[2]), 2):   # paving seams
        a.plane_rect((k - 0.03, rect[1], k + 0.03, rect[3]), -0.007, S + "metal")
for x in (-15.5, 15.5):
    a.plane((x, -0.006, 0), (5, 64), S + "asphalt")       # side roads
    for z in range(-30, 31, 3):
        a.plane((x, -0.004, z), (0.14, 1.4), S + "white")
a.plane((0, -0.006, 17.5), (26, 5), S + "asphalt")        # the road behind
for x in range(-12, 13, 3):
    a.plane((x, -0.004, 17.5), (1.4, 0.14), S + "white")


def house(x, z, w, d, h, wall_col, roof_col, face):
    """A house front facing `face` (+1: toward +x, -1: toward -x, 0: toward -z)."""
    a.box((x, h / 2, z), (w, h, d), wall_col, bevel=0.08, segments=1)
    a.box((x, h + 0.15, z), (w + 0.3, 0.3, d + 0.3), roof_col, bevel=0.08, segments=1)
    rows = int(h // 1.6)
    if face == 0:
        for r in range(rows):
            for k in range(int(w // 1.5)):
                wx = x - w / 2 + 0.9 + k * 1.5
                a.box((wx, 0.9 + r * 1.6, z - d / 2 - 0.03), (0.8, 0.9, 0.08), S + "glass",
                      bevel=0)
    else:
        for r in range(rows):
            for k in range(int(d // 1.5)):
                wz = z - d / 2 + 0.9 + k * 1.5
                a.box((x + face * (w / 2 + 0.03), 0.9 + r * 1.6, wz), (0.08, 0.9, 0.8),
                      S + "glass", bevel=0)
        a.box((x + face * (w / 2 + 0.03), 0.75, z), (0.1, 1.5, 0.9), S + "dark", bevel=0)


colours = [S + "wall_cream", S + "brick", S + "blue", S + "yellow", S + "clay"]
for i, z in enumerate(range(-26, 27, 6)):
    house(-21.5, z, 3, 5.4, 4.2 + (i % 3) * 1.2, colours[i % 5], S + "roof", 1)
    house(21.5, z, 3, 5.4, 4.0 + ((i + 1) % 3) * 1.3, colours[(i + 2) % 5], S + "roof", -1)
for i, x in enumerate(range(-15, 16, 6)):
    house(x, 23, 5.4, 4, 4.5 + (i % 2) * 1.5, colours[(i + 1) % 5], S + "roof", 0)


def lamp(x, z):
    a.box((x, 1.6, z), (0.14, 3.2, 0.14), S + "dark", bevel=0)
    a.box((x, 3.3, z), (0.4, 0.3, 0.4), S + "lamp", bevel=0.06)


def tree(x, z):
    a.box((x, 0.6, z), (0.25, 1.2, 0.25), S + "wood", bevel=0)
    a.sphere((x, 1.8, z), (1.6, 1.5, 1.6), S + "leaf", segments=8, rings=6)
    a.box((x, 0.05, z), (1.0, 0.1, 1.0), S + "clay", bevel=0.03)


def parked_car(x, z, col, turn=0):
    a.box((x, 0.45, z), (1.7, 0.6, 3.6), col, bevel=0.15, segments=1, turn=(0, turn, 0))
    a.box((x, 1.0, z - 0.2), (1.5, 0.55, 1.9), S + "glass", bevel=0.15, segments=1,
          turn=(0, turn, 0))
    for dx in (-0.8, 0.8):
        for dz in (-1.2, 1.2):
            a.cylinder((x + dx, 0.32, z + dz), (0.64, 0.25, 0.64), S + "rubber",
                       turn=(0, 0, 90), sides=8, bevel=0)


for z in range(-28, 29, 8):
    lamp(-11.0, z)
    lamp(11.0, z + 4)
for z in (-22, -6, 10, 26):
    tree(-11.2, z + 3)
    tree(11.2, z - 1)
for i, z in enumerate((-24, -12, 4, 18)):
    parked_car(-14.2, z, [S + "red", S + "blue", S + "yellow", S + "green"][i])
    parked_car(14.2, z + 5, [S + "white", S + "orange", S + "red", S + "blue"][i])
for x in (-9, -6, -3, 3, 6, 9):                          # low bollards before the front wall
    a.box((x, 0.3, -14.2), (0.3, 0.6, 0.3), S + "dark", bevel=0.05)
a.end_group()

# --- the battle arena, in the boss stage's space
a.group("ArenaFloor")
a.plane((0, 0.003, 8), (44, 72), S + "asphalt")
for x in (-3.2, 3.2):
    a.plane((x, 0.005, 8), (0.18, 72), S + "yellow")
for z in range(-26, 44, 3):
    a.plane((-7.5, 0.005, z), (0.16, 1.6), S + "white")
for k in range(8):
    a.plane((-8.5 + k * 1.1, 0.006, -4.5), (0.55, 3.0), S + "white")
for z in range(2, 22, 1):                                 # a zebra crossing before the fighters
    a.plane((-8.9, 0.006, z + 0.25), (2.2, 0.5), S + "white")
for x0, z0, x1, z1 in ((-7.0, 9.0, -4.2, 13.5), (-6.0, 21.5, -3.8, 24.0), (-2.6, 24, -1.0, 27)):
    a.plane_rect((x0, z0, x1, z1), 0.0045, S + "asphalt_dark")   # patched asphalt
for z in (14.5, 26.5):                                    # lane arrows
    a.plane((-5.6, 0.006, z), (0.3, 2.2), S + "white")
    a.disc((-5.6, 0.006, z - 1.4), (0.9, 1.1), S + "white", sides=3, turn=(0, 90, 0))
for x, z in ((-4.0, 17.0), (-6.6, 19.0)):
    a.disc((x, 0.007, z), (0.9, 0.9), S + "asphalt_dark")
    for k in range(4):
        a.plane((x - 0.3 + k * 0.2, 0.008, z), (0.06, 0.6), S + "dark")
a.plane((-12.5, 0.004, 8), (5, 72), S + "kerb")
a.plane((12.5, 0.004, 8), (5, 72), S + "kerb")
for z in (-2.0, 27.0):
    a.disc((-5.0, 0.007, z), (0.9, 0.9), S + "asphalt_dark")
a.end_group()

a.group("ArenaDecor")
for z in range(-20, 41, 3):                               # kerbs along both pavements
    a.box((-10.0, 0.08, z), (0.3, 0.16, 2.9), S + "white", bevel=0.03, segments=1)
    a.box((10.0, 0.08, z), (0.3, 0.16, 2.9), S + "white", bevel=0.03, segments=1)
for i, z in enumerate(range(-18, 41, 7)):
    house(17.5, z, 5, 6.4, 5 + (i % 3) * 1.5, colours[i % 5], S + "roof", -1)
    lamp(11.0, z + 3)
for z in (-12, 8, 30):
    tree(12.5, z)
for z in (-14, -9, 28, 33):                               # low things in front, off the fighters
    a.cone((-6.0, 0.35, z), (0.5, 0.7, 0.5), S + "orange", sides=8)
    a.box((-6.0, 0.03, z), (0.64, 0.06, 0.64), S + "orange", bevel=0.02, segments=1)
for z in (-20, -8, 24, 36):
    a.box((-10.6, 0.35, z), (0.28, 0.7, 0.28), S + "dark", bevel=0.05)
    parked_car(-13.5, z + 2, [S + "red", S + "blue"][z % 2])
a.end_group()

a.export()

"""The toy room's looks, in the same spaces as themes/street.py:

- Ground: a wooden floor of long boards with dark seams and a round rug with a border;
- Walls: the sides of painted toy boxes with white rims and letter tiles, over the colliders;
- Decor: the room's floor, its walls with a skirting board and a window, a bed, a shelf, a
  toy train's track and scattered blocks beyond the toy-box walls;
- ArenaFloor and ArenaDecor: floorboards and a striped rug, blocks and a ball in front, the
  room's wall with a window, a shelf and a lamp behind.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

T = "toys."
a.begin()


def boards(cx, cz, w, d, y, board=0.8, hole=None):
    """Floorboards over w x d around (cx, cz), none inside the rectangle `hole`."""
    n = int(w / board)
    rects = a.frame(hole, (cx - w / 2, cz - d / 2, cx + w / 2, cz + d / 2)) if hole else [
        (cx - w / 2, cz - d / 2, cx + w / 2, cz + d / 2)]
    for i in range(n):
        x = cx - w / 2 + i * board
        for rect in rects:
            for part, col in (((x, x + board - 0.04), "floor" if i % 2 else "floor_light"),
                              ((x + board - 0.04, x + board), "wood_dark")):
                r = a.clip((part[0], -1e3, part[1], 1e3), rect)
                if r:
                    a.plane_rect(r, y, T + col)


a.group("Ground")
boards(0, 0, 16, 24, 0.002)
a.disc((0, 0.005, 1), (10.5, 13.0), T + "rug_edge", sides=32)
a.disc((0, 0.007, 1), (9.6, 12.1), T + "rug", sides=32)
a.disc((0, 0.009, 1), (5.0, 6.5), T + "cream", sides=32)
a.end_group()

a.group("Walls")
colours = [T + "red", T + "blue", T + "yellow", T + "green"]


def toy_box(cx, cz, length, along_z, col):
    def at(u, y, v, su, sy, sv, c, bevel=0.08):
        p = (cx + v, y, cz + u) if along_z else (cx + u, y, cz + v)
        s = (sv, sy, su) if along_z else (su, sy, sv)
        a.box(p, s, c, bevel=bevel, segments=1)
    at(0, 1.0, 0, length + 0.2, 2.05, 1.18, col)
    at(0, 2.05, 0, length + 0.3, 0.16, 1.3, T + "white", bevel=0.06)
    at(0, 0.06, 0, length + 0.3, 0.14, 1.3, T + "white", bevel=0.04)
    for k in range(int(length // 2.5)):
        u = -length / 2 + 1.5 + k * 2.5
        at(u, 1.0, 0, 1.2, 1.2, 1.24, colours[(k + 1) % 4], bevel=0.1)
        at(u, 1.0, 0, 0.6, 0.6, 1.28, T + "white", bevel=0.05)


toy_box(-8.5, 0, 26, True, T + "red")
toy_box(8.5, 0, 26, True, T + "blue")
toy_box(0, 12.5, 16, False, T + "yellow")
toy_box(0, -12.5, 16, False, T + "green")
a.end_group()


def block(x, y, z, s, col, turn=0):
    a.box((x, y + s / 2, z), (s, s, s), col, bevel=s * 0.12, segments=1, turn=(0, turn, 0))


def ball(x, z, r, col):
    a.sphere((x, r, z), (2 * r, 2 * r, 2 * r), col, segments=10, rings=6)


def room_wall(x0, x1, z, h, window_x=None):
    a.box(((x0 + x1) / 2, h / 2, z), (x1 - x0, h, 0.4), T + "wallpaper", bevel=0)
    a.box(((x0 + x1) / 2, 0.2, z - 0.25), (x1 - x0, 0.4, 0.12), T + "white", bevel=0.03,
          segments=1)
    if window_x is not None:
        a.box((window_x, 3.6, z - 0.22), (4.4, 3.2, 0.1), T + "white", bevel=0.05, segments=1)
        for dx in (-1.05, 1.05):
            for dy in (-0.75, 0.75):
                a.box((window_x + dx, 3.6 + dy, z - 0.28), (1.9, 1.3, 0.04), T + "sky", bevel=0)


a.group("Decor")
boards(0, 0, 40, 64, -0.008, board=1.0, hole=(-8, -12, 8, 12))
room_wall(-20, 20, 26, 7, window_x=0)
a.box((-19.8, 3.5, 0), (0.4, 7, 64), T + "wallpaper", bevel=0)
a.box((19.8, 3.5, 0), (0.4, 7, 64), T + "wallpaper", bevel=0)
# A bed on the left, a shelf of toys on the right, blocks and balls about.
a.box((-15.5, 0.6, 12), (5, 1.2, 8), T + "wood", bevel=0.12, segments=1)
a.box((-15.5, 1.35, 12.5), (4.8, 0.4, 7), T + "white", bevel=0.15, segments=1)
a.box((-15.5, 1.45, 15), (3.6, 0.4, 1.4), T + "pink", bevel=0.18, segments=1)
a.box((-15.5, 1.6, 11), (4.9, 0.3, 4.5), T + "rug", bevel=0.12, segments=1)
for k, y in enumerate((0.1, 1.6, 3.1)):
    a.box((16.5, y, 4), (2.5, 0.2, 10), T + "wood_dark", bevel=0.04, segments=1)
    for j in range(4):
        block(16.5, y + 0.1, 0.5 + j * 2.3, 0.9, colours[(j + k) % 4], turn=15 * j)
a.box((17.7, 2.0, 4), (0.2, 4, 10), T + "wood_dark", bevel=0.04, segments=1)
for i, (x, z) in enumerate(((-12, -16), (-13.5, -5), (12.5, -20), (13, 16), (-11.5, 22),
                            (10.5, 22), (-14, -26), (14, -8))):
    block(x, 0, z, 1.0 + (i % 3) * 0.3, colours[i % 4], turn=20 * i)
for x, z, r, c in ((-11.5, 3, 0.6, "yellow"), (12, -28, 0.8, "red"), (11.5, 10, 0.5, "green")):
    ball(x, z, r, T + c)
for z in range(-30, 31, 2):                               # a toy train's track
    a.box((-10.6, 0.03, z), (1.4, 0.06, 0.22), T + "wood_dark", bevel=0.02, segments=1)
for x in (-11.15, -10.05):
    a.box((x, 0.08, 0), (0.1, 0.08, 62), T + "metal", bevel=0)
for x in (-6, -2, 2, 6):                                  # low blocks before the front wall
    block(x, 0, -14.2, 0.7, colours[(x // 2) % 4], turn=x * 7)
a.end_group()

a.group("ArenaFloor")
boards(0, 8, 44, 72, 0.003)
a.plane((-3.5, 0.006, 8), (9, 40), T + "rug_edge")
for k in range(8):
    a.plane((-7.5 + k, 0.008, 8), (0.5, 39), T + ("rug" if k % 2 else "cream"))
a.end_group()

a.group("ArenaDecor")
a.box((14, 3.5, 8), (0.4, 7, 72), T + "wallpaper", bevel=0)
a.box((13.75, 0.2, 8), (0.12, 0.4, 72), T + "white", bevel=0.03, segments=1)
for z in (-8, 26):
    a.box((13.7, 3.6, z), (0.1, 3.2, 4.4), T + "white", bevel=0.05, segments=1)
    for dz in (-1.05, 1.05):
        for dy in (-0.75, 0.75):
            a.box((13.63, 3.6 + dy, z + dz), (0.04, 1.3, 1.9), T + "sky", bevel=0)
a.box((12.6, 2.2, 9), (2.2, 0.2, 6), T + "wood_dark", bevel=0.04, segments=1)
for j in range(3):
    block(12.6, 2.3, 7 + j * 2, 0.9, colours[j], turn=10 * j)
a.cylinder((11.5, 0.1, 36), (1.2, 0.2, 1.2), T + "wood_dark", sides=12)
a.cylinder((11.5, 1.5, 36), (0.15, 2.8, 0.15), T + "wood_dark", sides=8, bevel=0)
a.cone((11.5, 3.3, 36), (1.6, 1.0, 1.6), T + "cream", top=0.6, sides=14)
for z, c in ((-12, "red"), (-9.5, "yellow"), (27, "blue"), (30, "green")):
    block(-7, 0, z, 0.8, T + c, turn=z * 5)
ball(-8.5, -6, 0.45, T + "red")
ball(-8, 33, 0.55, T + "blue")
a.end_group()

a.export()

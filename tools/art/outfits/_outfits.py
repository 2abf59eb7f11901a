"""What the hero's outfit pieces are made of, for the scripts beside this file: each piece is
one model (FOLDER/NAME.py writes assets/models/outfits/NAME.glb through tools/art/build.py),
placed in the space of the bone it hangs on (the game's axes: y up, the hero facing +z), made
of a few shapes of artlib's with flat base colours. The pieces are listed in PIECES below (the
piece's name, then its shapes); a script makes its piece with `make(NAME)`.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

# Bone spaces, as tools/art/characters/hero.py builds the hero (the bones stand unturned, so each
# space is the game's axes moved to the bone): over spine_03 the head is an ellipsoid at
# (0, 0.53, 0.02) of radii (0.24, 0.26, 0.24) under a hair cap at (0, 0.66, -0.03) of radii
# (0.245, 0.15, 0.24), the brows at 0.66; at hand_r / hand_l the fist is an ellipsoid at
# (0, 0.01, 0.01) of radii (0.17, 0.15, 0.16), its knuckles forward to z 0.17, the wrist band at
# y -0.1 and the forearm below it; at pelvis the hips are an ellipsoid at (0, -0.04, 0) of radii
# (0.35, 0.2, 0.25) under the suit's belt (y 0.03 to 0.13, radius 0.37); along thigh_r / thigh_l
# the thigh is an ellipsoid at (0, -0.25, 0) of radii (0.18, 0.3, 0.19). A piece stands out of
# what it covers, or the hero's own body hides it.
HEAD_Y = 0.53
HAIR_TOP = 0.81

RED = (0.86, 0.12, 0.12)
GOLD = (0.95, 0.72, 0.15)
BLACK = (0.06, 0.06, 0.08)
BLUE = (0.15, 0.35, 0.9)
WHITE = (0.95, 0.95, 0.95)
BROWN = (0.35, 0.2, 0.1)
GREEN = (0.2, 0.75, 0.3)
PURPLE = (0.55, 0.2, 0.8)


def glove(color, cuff):
    # A padded mitt over the fist, a thumb laid along its front and a cuff over the wrist in
    # another colour, so that the glove reads apart from the suit's sleeve.
    return [("sphere", (0, 0.04, 0.03), (0.215, 0.2, 0.215), color),
            ("sphere", (0, -0.04, 0.19), (0.09, 0.12, 0.08), color),
            ("cylinder", (0, -0.17, 0), (0.185, 0.14, 0.185), cuff),
            ("cylinder", (0, -0.1, 0), (0.19, 0.025, 0.19), color)]


def shorts_waist(color, band):
    # Over the hips, the waistband just under the suit's belt.
    return [("sphere", (0, -0.05, 0), (0.385, 0.225, 0.285), color),
            ("cylinder", (0, 0.0, 0), (0.375, 0.06, 0.28), band)]


def shorts_leg(color, band):
    # Down the thigh to a hem in the band's colour.
    return [("cylinder", (0, -0.14, 0), (0.205, 0.26, 0.215), color),
            ("cylinder", (0, -0.27, 0), (0.215, 0.035, 0.225), band)]


def spikes(color, count, ring, base, height, tilt):
    # `count` cones around a ring of radius `ring` at `base`, leaning out by `tilt` degrees.
    out = []
    for i in range(count):
        a = 2 * math.pi * i / count
        t = math.radians(tilt)
        out.append(("cone", (ring * math.cos(a), base + height / 2, ring * math.sin(a) - 0.03),
                    (0.065, height, 0.065), color,
                    (math.sin(t) * math.cos(a), math.cos(t), math.sin(t) * math.sin(a))))
    return out


# (kind, game position (x, y, z), size, colour[, the piece's up axis as a game direction])
#   sphere: size = (rx, ry, rz); box: size = (sx, sy, sz); cylinder: size = (rx, height, rz);
#   torus: size = (major radius, minor radius, 0); cone: size = (rx, height, rz)
PIECES = {
    "headband_red": [("torus", (0, HEAD_Y + 0.19, -0.01), (0.245, 0.035, 0), RED),
                     ("box", (0, HEAD_Y + 0.19, -0.28), (0.07, 0.07, 0.06), RED),
                     ("box", (0.04, HEAD_Y + 0.1, -0.3), (0.05, 0.16, 0.02), RED)],
    "hair_spiky": [("sphere", (0, HEAD_Y + 0.17, -0.03), (0.26, 0.17, 0.255), BROWN)] +
                  spikes(BROWN, 7, 0.13, HAIR_TOP - 0.06, 0.22, 28) +
                  [("cone", (0, HAIR_TOP + 0.08, -0.03), (0.08, 0.24, 0.08), BROWN)],
    "glove_red": glove(RED, WHITE),
    "glove_gold": glove(GOLD, BLACK),
    "shorts_blue": shorts_waist(BLUE, WHITE),
    "shorts_blue_leg": shorts_leg(BLUE, WHITE),
    "belt_gold": [("cylinder", (0, 0.08, 0), (0.39, 0.13, 0.39), GOLD),
                  ("box", (0, 0.08, 0.39), (0.24, 0.19, 0.04), GOLD),
                  ("sphere", (0, 0.08, 0.415), (0.05, 0.05, 0.02), RED)],
    "crown_gold": [("cylinder", (0, HAIR_TOP + 0.02, -0.02), (0.17, 0.1, 0.17), GOLD)] +
                  [("cone", (0.15 * math.cos(a), HAIR_TOP + 0.12, 0.15 * math.sin(a) - 0.02),
                    (0.04, 0.1, 0.04), GOLD) for a in [i * math.pi / 4 for i in range(8)]],
    "headband_black": [("torus", (0, HEAD_Y + 0.19, -0.01), (0.245, 0.04, 0), BLACK),
                       ("box", (0.05, HEAD_Y + 0.09, -0.29), (0.05, 0.2, 0.02), BLACK),
                       ("box", (-0.04, HEAD_Y + 0.08, -0.29), (0.05, 0.22, 0.02), BLACK)],
    "wrap_black": [("cylinder", (0, -0.08, 0), (0.18, 0.16, 0.18), BLACK),
                   ("cylinder", (0, -0.06, 0), (0.185, 0.03, 0.185), WHITE),
                   ("sphere", (0, 0.07, 0.07), (0.155, 0.105, 0.115), WHITE)],
    "shorts_green": shorts_waist(GREEN, GOLD),
    "shorts_green_leg": shorts_leg(GREEN, GOLD),
    "mohawk_purple": [("box", (0, HAIR_TOP + 0.04, -0.03), (0.11, 0.2, 0.4), PURPLE),
                      ("box", (0, HAIR_TOP + 0.15, -0.06), (0.08, 0.1, 0.3), PURPLE)],
}



def _turn_towards(up):
    """artlib's turn (degrees) that stands a shape's own y axis along the game direction `up`:
    a turn about x, then about z, found by checking artlib's own rotation, so that its
    convention is the one used."""
    ux, uy, uz = up
    n = math.sqrt(ux * ux + uy * uy + uz * uz)
    ux, uy, uz = ux / n, uy / n, uz / n
    want = a._to_blender((ux, uy, uz))
    for sx in (1, -1):
        for sz in (1, -1):
            turn = (sx * math.degrees(math.atan2(uz, uy)), 0,
                    sz * math.degrees(math.asin(max(-1.0, min(1.0, ux)))))
            got = a._turn_matrix(turn).to_3x3() @ a._to_blender((0, 1, 0))
            if (got - want).length < 1e-6:
                return turn
    raise SystemExit("outfits: no turn stands a shape along %r" % (up,))


def _shape(kind, pos, size, color, up=None):
    turn = _turn_towards(up) if up is not None else None
    if kind == "sphere":  # size: the radii
        return a.sphere(pos, (2 * size[0], 2 * size[1], 2 * size[2]), color, segments=16,
                        rings=10, turn=turn)
    if kind == "box":  # size: the whole box
        return a.box(pos, size, color, bevel=0.015, turn=turn)
    if kind == "cylinder":  # size: (radius x, height, radius z)
        return a.cylinder(pos, (2 * size[0], size[1], 2 * size[2]), color, sides=12,
                          turn=turn)
    if kind == "cone":  # size: (radius x, height, radius z)
        return a.cone(pos, (2 * size[0], size[1], 2 * size[2]), color, sides=8, turn=turn)
    if kind == "torus":  # size: (radius to the tube's middle, the tube's radius, unused)
        return a.torus(pos, size[0], 2 * size[1], color, sides=16, tube=6, turn=turn)
    raise SystemExit("outfits: unknown shape %r" % kind)


def make(name):
    """Builds the piece `name` of PIECES and writes it where the build asked."""
    if name not in PIECES:
        raise SystemExit("outfits: no piece %r (there are: %s)" % (name, ", ".join(PIECES)))
    a.begin()
    for part in PIECES[name]:
        _shape(*part)
    a.export()

"""The bosses' bodies, shared by the boss_*.py scripts: five bodies with their own
silhouettes, heads and weapons, each a rigid model of two nodes, "Body" and "Weapon" (the
weapon held at the side, clear of the fighter in front). Every body faces +z with its feet at
y = 0, about 3 to 3.6 tall, and nothing of it reaches past z = 1, so that the battle point in
front of it stays clear. Their saturated colours keep hues from 80 to 215 degrees (greens,
teals, steel blues), far from the hero's suit (orange, red, pink and violet); the rest are
near greys.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _charlib as c  # noqa: E402

e, b, cy = c.ellipsoid, c.box, c.cylinder
IVORY = (0.9, 0.89, 0.82)
DARK = (0.12, 0.13, 0.15)
WHITE = (0.97, 0.97, 0.97)
STEEL = (0.64, 0.67, 0.71)
IRON = (0.38, 0.4, 0.43)


def eyes(y, z, dx, r=0.09, pupil=DARK, white=WHITE):
    out = []
    for x in (dx, -dx):
        out += [e((x, y, z), (r, r * 1.1, r * 0.6), white, segments=10, rings=8),
                e((x, y, z + r * 0.5), (r * 0.5, r * 0.55, r * 0.3), pupil, segments=8,
                  rings=6)]
    return out


def ogre():
    skin, belly, cloth = (0.42, 0.66, 0.3), (0.58, 0.77, 0.44), (0.3, 0.33, 0.37)
    body = [
        e((0, 1.55, 0), (0.95, 0.85, 0.72), skin),
        e((0, 1.4, 0.28), (0.72, 0.62, 0.45), belly),
        e((0, 2.45, 0.05), (0.8, 0.35, 0.55), skin),  # shoulders
        e((0, 2.85, 0.22), (0.42, 0.4, 0.4), skin),  # head, low between the shoulders
        e((0, 2.72, 0.4), (0.36, 0.2, 0.28), belly),  # jaw
        cy((0.3, 3.28, 0.15), 0.1, 0.45, IVORY, turn=(0, 0, -35), top=0.01, segments=10),
        cy((-0.3, 3.28, 0.15), 0.1, 0.45, IVORY, turn=(0, 0, 35), top=0.01, segments=10),
        cy((0.14, 2.7, 0.62), 0.04, 0.14, IVORY, top=0.005, segments=6),
        cy((-0.14, 2.7, 0.62), 0.04, 0.14, IVORY, top=0.005, segments=6),
        b((0, 2.98, 0.56), (0.5, 0.07, 0.08), DARK, bevel=0.3),  # the brow
        b((0, 0.9, 0.1), (1.6, 0.45, 1.3), cloth, bevel=0.15),
    ] + eyes(2.9, 0.55, 0.15)
    for x in (1, -1):
        body += [
            e((1.05 * x, 2.3, 0.05), (0.38, 0.42, 0.38), skin),
            e((1.25 * x, 1.75, 0.1), (0.3, 0.5, 0.3), skin),
            e((1.3 * x, 1.15, 0.15), (0.34, 0.32, 0.34), belly),  # fists
            e((0.45 * x, 0.45, 0), (0.3, 0.45, 0.32), skin),
            e((0.45 * x, 0.1, 0.15), (0.32, 0.12, 0.4), DARK),
        ]
    club = [cy((1.85, 1.5, 0.2), 0.12, 1.6, IRON, turn=(0, 0, -8), top=0.2),
            e((1.98, 2.4, 0.2), (0.35, 0.45, 0.35), IRON)]
    for k in range(6):
        a = k * math.pi / 3
        club.append(cy((1.98 + 0.35 * math.cos(a), 2.45, 0.2 + 0.35 * math.sin(a)), 0.06, 0.2,
                       IVORY, turn=(0, -math.degrees(a), 90), top=0.005, segments=6))
    return body, club


def golem():
    stone, moss, glow = (0.56, 0.6, 0.66), (0.4, 0.6, 0.34), (0.3, 0.88, 1.0)
    dark_stone = (0.42, 0.45, 0.5)
    body = [
        b((0, 1.95, 0), (1.8, 1.5, 1.1), stone, bevel=0.12),
        b((0, 1.2, 0.05), (1.4, 0.6, 1.0), dark_stone, bevel=0.12, turn=(0, 8, 0)),
        b((0, 2.98, 0.1), (0.7, 0.6, 0.65), stone, bevel=0.18, turn=(0, -6, 0)),
        b((0.5, 2.75, 0.15), (0.7, 0.2, 0.8), moss, bevel=0.25),
        b((-0.55, 2.0, 0.5), (0.5, 0.4, 0.25), moss, bevel=0.25),
        b((0.14, 3.03, 0.44), (0.14, 0.08, 0.04), glow, bevel=0.2),
        b((-0.14, 3.03, 0.44), (0.14, 0.08, 0.04), glow, bevel=0.2),
        b((0, 2.22, 0.61), (0.35, 0.35, 0.05), glow, bevel=0.2, turn=(0, 0, 45)),
    ]
    for x in (1, -1):
        body += [
            b((1.2 * x, 2.45, 0), (0.7, 0.7, 0.7), stone, bevel=0.15, turn=(0, 0, 10 * x)),
            b((1.3 * x, 1.7, 0.05), (0.55, 0.8, 0.55), dark_stone, bevel=0.15),
            b((0.5 * x, 0.4, 0), (0.6, 0.8, 0.65), dark_stone, bevel=0.15),
        ]
    # its weapon is its right fist, a boulder; the left one hangs empty
    body.append(b((-1.65, 0.85, -0.1), (0.85, 0.75, 0.8), dark_stone, bevel=0.2,
                  turn=(10, -15, 0)))
    fist = [b((1.7, 0.85, -0.1), (0.85, 0.75, 0.8), stone, bevel=0.2, turn=(10, 15, 0))]
    return body, fist


def robot():
    teal, metal, visor = (0.2, 0.64, 0.6), STEEL, (0.3, 0.9, 1.0)
    body = [
        b((0, 1.9, 0), (1.5, 1.1, 1.0), teal, bevel=0.1),
        b((0, 1.2, 0), (1.0, 0.4, 0.8), IRON, bevel=0.15),
        cy((0, 0.95, 0), 0.45, 0.2, metal, segments=16),
        b((0, 2.85, 0), (0.8, 0.6, 0.7), teal, bevel=0.15),
        b((0, 2.9, 0.34), (0.62, 0.18, 0.06), visor, bevel=0.3),
        cy((0, 3.3, 0), 0.03, 0.35, IRON, segments=6),
        e((0, 3.5, 0), (0.08, 0.08, 0.08), (0.4, 1.0, 0.55), segments=8, rings=6),
        cy((0, 2.48, 0), 0.2, 0.2, IRON, segments=12),
        b((0, 1.95, 0.51), (0.7, 0.5, 0.05), metal, bevel=0.2),
        e((0.2, 2.05, 0.55), (0.07, 0.07, 0.03), (0.4, 1.0, 0.55), segments=8, rings=6),
    ]
    for x in (1, -1):
        body += [
            e((0.95 * x, 2.35, 0), (0.32, 0.3, 0.32), metal),
            b((0.4 * x, 0.5, 0), (0.45, 0.9, 0.55), metal, bevel=0.15),
            b((0.4 * x, 0.08, 0.1), (0.55, 0.16, 0.75), IRON, bevel=0.2),
        ]
    # the left arm ends in a claw; the right arm is a hammer
    body += [cy((-1.05, 1.75, 0), 0.15, 0.9, IRON, segments=12),
             b((-1.05, 1.15, 0.05), (0.35, 0.3, 0.4), teal, bevel=0.2)]
    # the arm that carries the hammer is the body's; the hammer's head is the weapon
    body.append(cy((1.45, 1.8, 0), 0.16, 0.9, IRON, segments=12, turn=(0, 0, 30)))
    hammer = [cy((1.95, 1.1, 0.05), 0.45, 0.75, metal, turn=(90, 0, 0), segments=20,
                 smooth=False),
              cy((1.95, 1.1, 0.05), 0.5, 0.12, teal, turn=(90, 0, 0), segments=20)]
    return body, hammer


def beast():
    fur, light, horn = (0.22, 0.46, 0.72), (0.6, 0.75, 0.86), IVORY
    body = [
        e((0, 1.4, -0.2), (1.0, 0.75, 0.85), fur),
        e((0, 1.15, -0.2), (0.75, 0.5, 0.75), light),
        e((0, 2.05, -0.25), (0.8, 0.65, 0.7), fur),  # the hump
        e((0, 1.75, 0.45), (0.5, 0.45, 0.42), fur),  # the head, forward
        e((0, 1.55, 0.62), (0.38, 0.22, 0.28), light),  # the snout
        cy((0, 1.43, 0.75), 0.25, 0.1, DARK, turn=(90, 0, 0), segments=12),
    ] + eyes(1.9, 0.78, 0.2, r=0.08, pupil=(0.5, 0.95, 0.3))
    for x in (1, -1):
        body += [
            cy((0.45 * x, 2.45, 0.35), 0.15, 0.9, horn, turn=(-10, 0, -30 * x), top=0.01,
               segments=10),
            e((0.7 * x, 0.75, 0.35), (0.3, 0.75, 0.3), fur),  # front legs
            e((0.7 * x, 0.7, -0.7), (0.32, 0.7, 0.35), fur),  # hind legs
            e((0.7 * x, 0.1, 0.5), (0.3, 0.1, 0.32), light),
            e((0.7 * x, 0.1, -0.6), (0.3, 0.1, 0.32), light),
        ]
    for k in range(4):
        body.append(cy((0, 2.65 - 0.15 * k, -0.15 - 0.25 * k), 0.12, 0.35, horn,
                       turn=(-25, 0, 0), top=0.01, segments=8))
    # the right forepaw's claws are the weapon it swipes with
    claws = []
    for x in (1, -1):
        for k in (-1, 0, 1):
            claw = cy((0.7 * x + 0.12 * k, 0.1, 0.82), 0.05, 0.2, horn, turn=(80, 0, 0),
                      top=0.005, segments=6)
            (claws if x > 0 else body).append(claw)
    return body, claws


def knight():
    armour, tabard, plume = STEEL, (0.18, 0.52, 0.4), (0.2, 0.7, 0.62)
    body = [
        b((0, 1.95, 0), (1.3, 1.1, 0.8), armour, bevel=0.15),
        b((0, 1.6, 0.42), (0.9, 1.3, 0.06), tabard, bevel=0.2),
        b((0, 1.25, 0), (1.0, 0.3, 0.7), IRON, bevel=0.2),
        cy((0, 2.85, 0), 0.35, 0.65, armour, segments=16),
        e((0, 3.18, 0), (0.35, 0.18, 0.35), armour),
        b((0, 2.9, 0.34), (0.45, 0.06, 0.04), DARK, bevel=0.3),
        b((0, 2.75, 0.35), (0.05, 0.3, 0.04), DARK, bevel=0.3),
        b((0, 3.45, -0.1), (0.12, 0.3, 0.6), plume, bevel=0.3),
    ]
    for x in (1, -1):
        body += [
            e((0.85 * x, 2.4, 0), (0.35, 0.25, 0.35), armour),
            cy((0.95 * x, 1.85, 0), 0.18, 0.8, IRON, segments=12),
            e((0.95 * x, 1.35, 0.05), (0.2, 0.2, 0.2), IRON),
            b((0.35 * x, 0.6, 0), (0.4, 1.0, 0.45), armour, bevel=0.15),
            b((0.35 * x, 0.1, 0.1), (0.45, 0.2, 0.65), IRON, bevel=0.2),
        ]
    body.append(e((1.3, 1.35, 0.07), (0.4, 0.09, 0.09), IRON, segments=10, rings=6))  # a grip
    body.append(b((-1.15, 1.7, 0.15), (0.12, 1.1, 0.8), tabard, bevel=0.2))  # the shield
    body.append(b((-1.22, 1.7, 0.15), (0.04, 0.6, 0.25), armour, bevel=0.3))
    axe = [cy((1.75, 1.6, 0.1), 0.06, 2.6, IRON, segments=8),
           b((1.75, 2.75, 0.35), (0.08, 0.7, 0.5), armour, bevel=0.2),
           b((1.75, 2.75, -0.15), (0.08, 0.5, 0.3), armour, bevel=0.2)]
    return body, axe



def write(name):
    """Writes the boss `name` to the output path Blender was given after `--`."""
    body, weapon = {"ogre": ogre, "golem": golem, "robot": robot, "beast": beast,
                    "knight": knight}[name]()
    c.write_glb(c.output_path(), {"Body": body, "Weapon": weapon})

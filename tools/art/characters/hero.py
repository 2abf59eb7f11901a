"""The hero: a cartoon strongman in one skinned body, bent by the game's bone names.

Run: blender -b --factory-startup -P hero.py -- assets/models/characters/hero.glb
(or tools/art/build.sh characters/hero)

Two skinned meshes share one skeleton: "Body" (the suit, white, so that the body material's
colour shows as it is at each lift) and "Skin" (head, face, hair, fists, calves and boots in
their own colours, under a white material). The bones stand where the character's nodes stand,
so the clips move the body and the bones grown at each lift swell the chest and the fists.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _charlib as c  # noqa: E402

# name, parent, translation (the game's space, relative to the parent) and, for the muscle
# bones, the scale the character's nodes give them.
SKELETON = [("Game_engine", None, (0, 0, 0)), ("Root", "Game_engine", (0, 0, 0)),
            ("pelvis", "Root", (0, 1.1, 0)), ("spine_01", "pelvis", (0, 0.2, 0)),
            ("spine_02", "spine_01", (0, 0.25, 0)), ("spine_03", "spine_02", (0, 0.25, 0))]
for side, x in (("r", 1), ("l", -1)):
    SKELETON += [
        ("thigh_" + side, "pelvis", (0.18 * x, -0.05, 0)),
        ("calf_" + side, "thigh_" + side, (0, -0.55, 0)),
        ("foot_" + side, "calf_" + side, (0, -0.5, 0.08)),
        ("clavicle_" + side, "spine_03", (0.3 * x, 0.25, 0)),
        ("muscle_shoulder_" + side, "clavicle_" + side, (0.15 * x, 0.05, 0), (0.35, 0.35, 0.35)),
        ("upperarm_" + side, "clavicle_" + side, (0.25 * x, 0, 0)),
        ("muscle_upperarm_" + side, "upperarm_" + side, (0, 0.22, 0), (0.22, 0.25, 0.22)),
        ("lowerarm_" + side, "upperarm_" + side, (0, 0.45, 0)),
        ("muscle_forearm_" + side, "lowerarm_" + side, (0, 0.2, 0), (0.18, 0.22, 0.18)),
        ("hand_" + side, "lowerarm_" + side, (0, 0.42, 0)),
    ]

# Each bone's segment (game space, world): what its vertices are weighted by.
SEGMENTS = {"Game_engine": ((0, 0, 0), (0, 0, 0)), "Root": ((0, 0, 0), (0, 0, 0)),
            "pelvis": ((0, 0.95, 0), (0, 1.25, 0)), "spine_01": ((0, 1.3, 0), (0, 1.5, 0)),
            "spine_02": ((0, 1.55, 0), (0, 1.75, 0)), "spine_03": ((0, 1.8, 0), (0, 2.6, 0))}
for side, x in (("r", 1), ("l", -1)):
    SEGMENTS.update({
        "thigh_" + side: ((0.19 * x, 1.0, 0), (0.19 * x, 0.55, 0)),
        "calf_" + side: ((0.19 * x, 0.5, 0), (0.19 * x, 0.1, 0)),
        "foot_" + side: ((0.19 * x, 0.05, 0.05), (0.19 * x, 0.05, 0.3)),
        "clavicle_" + side: ((0.22 * x, 2.08, 0), (0.36 * x, 2.08, 0)),
        "muscle_shoulder_" + side: ((0.45 * x, 2.1, 0), (0.52 * x, 2.1, 0)),
        "upperarm_" + side: ((0.58 * x, 2.12, 0), (0.62 * x, 2.3, 0)),
        "muscle_upperarm_" + side: ((0.62 * x, 2.25, 0), (0.64 * x, 2.42, 0)),
        "lowerarm_" + side: ((0.62 * x, 2.46, 0), (0.6 * x, 2.6, 0)),
        "muscle_forearm_" + side: ((0.6 * x, 2.6, 0), (0.57 * x, 2.8, 0)),
        "hand_" + side: ((0.55 * x, 2.9, 0), (0.55 * x, 2.95, 0)),
    })

WHITE = (1, 1, 1)
SKIN = (0.96, 0.76, 0.6)
HAIR = (0.24, 0.14, 0.08)
BROW = (0.18, 0.1, 0.06)
EYE = (0.97, 0.97, 0.95)
PUPIL = (0.08, 0.07, 0.1)
BOOT = (0.3, 0.2, 0.16)
BELT = (0.28, 0.26, 0.3)
SOLE = (0.15, 0.13, 0.12)
MOUTH = (0.55, 0.2, 0.18)

body, skin = [], []
e = c.ellipsoid
body += [
    e((0, 1.06, 0), (0.35, 0.2, 0.25), WHITE, ("pelvis", "thigh_r", "thigh_l", "spine_01")),
    e((0, 1.36, 0.03), (0.36, 0.27, 0.28), WHITE, ("pelvis", "spine_01", "spine_02")),
    e((0, 1.82, 0.03), (0.56, 0.36, 0.36), WHITE, ("spine_02", "spine_03")),
    e((0, 2.0, -0.02), (0.42, 0.16, 0.26), WHITE,
      ("spine_03", "clavicle_r", "clavicle_l")),
    # the pectorals
    e((0.17, 1.9, 0.2), (0.2, 0.14, 0.14), WHITE, ("spine_03",), turn=(0, 0, -8)),
    e((-0.17, 1.9, 0.2), (0.2, 0.14, 0.14), WHITE, ("spine_03",), turn=(0, 0, 8)),
]
for side, x in (("r", 1), ("l", -1)):
    body += [
        e((0.47 * x, 2.08, 0), (0.23, 0.21, 0.22), WHITE,
          ("spine_03", "clavicle_" + side, "muscle_shoulder_" + side)),
        e((0.62 * x, 2.3, 0), (0.16, 0.26, 0.16), WHITE,
          ("muscle_shoulder_" + side, "upperarm_" + side, "muscle_upperarm_" + side),
          turn=(0, 0, -10 * x)),
        e((0.63 * x, 2.32, 0.07), (0.14, 0.15, 0.13), WHITE, ("muscle_upperarm_" + side,)),
        e((0.59 * x, 2.68, 0), (0.14, 0.22, 0.14), WHITE,
          ("lowerarm_" + side, "muscle_forearm_" + side, "hand_" + side), turn=(0, 0, 8 * x)),
        e((0.19 * x, 0.8, 0.0), (0.18, 0.3, 0.19), WHITE, ("pelvis", "thigh_" + side)),
    ]
body.append(c.cylinder((0, 1.18, 0), 0.37, 0.1, BELT, ("pelvis", "spine_01"), segments=20))

skin += [
    c.cylinder((0, 2.1, 0), 0.15, 0.16, SKIN, ("spine_03",), segments=12),
    e((0, 2.33, 0.02), (0.24, 0.26, 0.24), SKIN, ("spine_03",), segments=18, rings=12),
    e((0, 2.21, 0.06), (0.21, 0.13, 0.19), SKIN, ("spine_03",)),  # the square jaw
    e((0.24, 2.32, 0), (0.05, 0.07, 0.04), SKIN, ("spine_03",), segments=8, rings=6),
    e((-0.24, 2.32, 0), (0.05, 0.07, 0.04), SKIN, ("spine_03",), segments=8, rings=6),
    e((0, 2.29, 0.255), (0.045, 0.055, 0.045), SKIN, ("spine_03",), segments=8, rings=6),
    c.box((0, 2.18, 0.235), (0.16, 0.03, 0.03), MOUTH, ("spine_03",), bevel=0.3),
    # hair: a cap and a quiff
    e((0, 2.46, -0.03), (0.245, 0.15, 0.24), HAIR, ("spine_03",), segments=14, rings=8),
    c.cylinder((0.02, 2.6, 0.08), 0.12, 0.2, HAIR, ("spine_03",), turn=(25, 0, -10), top=0.01,
               segments=8),
    c.cylinder((-0.08, 2.58, 0.02), 0.1, 0.16, HAIR, ("spine_03",), turn=(10, 0, 20), top=0.01,
               segments=8),
    c.cylinder((0.1, 2.57, -0.06), 0.1, 0.15, HAIR, ("spine_03",), turn=(-10, 0, -30),
               top=0.01, segments=8),
]
for side, x in (("r", 1), ("l", -1)):
    skin += [
        e((0.085 * x, 2.37, 0.205), (0.06, 0.07, 0.04), EYE, ("spine_03",), segments=10,
          rings=8),
        e((0.085 * x, 2.365, 0.24), (0.03, 0.035, 0.02), PUPIL, ("spine_03",), segments=8,
          rings=6),
        c.box((0.095 * x, 2.455, 0.225), (0.12, 0.035, 0.04), BROW, ("spine_03",),
              turn=(0, 0, 16 * x), bevel=0.3),
        # the fist, knuckles forward
        e((0.55 * x, 2.93, 0.01), (0.17, 0.15, 0.16), SKIN, ("hand_" + side,)),
        e((0.55 * x, 2.99, 0.07), (0.14, 0.09, 0.1), SKIN, ("hand_" + side,)),
        c.cylinder((0.57 * x, 2.82, 0), 0.13, 0.06, BELT, ("muscle_forearm_" + side,
                                                           "hand_" + side), segments=14),
        e((0.19 * x, 0.33, 0), (0.14, 0.22, 0.15), SKIN,
          ("thigh_" + side, "calf_" + side)),
        e((0.19 * x, 0.1, 0.06), (0.15, 0.11, 0.24), BOOT, ("calf_" + side, "foot_" + side)),
        c.box((0.19 * x, 0.015, 0.07), (0.26, 0.04, 0.44), SOLE, ("foot_" + side,),
              bevel=0.3),
    ]

c.write_glb(c.output_path(), {"Body": body, "Skin": skin}, SKELETON, SEGMENTS)

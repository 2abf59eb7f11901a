"""The hero's outfit pieces as glTF files, one file a piece, each placed in the space of the bone
it hangs on (the game's axes: y up, the hero facing +z).

Run headless:
  blender -b --factory-startup -P tools/art/outfits/make_outfits.py -- assets/models/outfits

Every piece is made of a few low-poly primitives with flat base colours; the pieces are listed in
PIECES below (file name, then its primitives).
"""
import math
import os
import sys

import bpy
from mathutils import Vector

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


def game_to_blender(p):
    # glTF export turns Blender's z-up into y-up: game (x, y, z) is Blender (x, -z, y).
    return (p[0], -p[2], p[1])


def material(color):
    name = "c%.2f_%.2f_%.2f" % color
    mat = bpy.data.materials.get(name)
    if mat is None:
        mat = bpy.data.materials.new(name)
        mat.use_nodes = True
        bsdf = mat.node_tree.nodes["Principled BSDF"]
        bsdf.inputs["Base Color"].default_value = (*color, 1)
        bsdf.inputs["Roughness"].default_value = 0.8
    return mat


def add(kind, pos, size, color, up=None):
    loc = game_to_blender(pos)
    if kind == "sphere":
        bpy.ops.mesh.primitive_uv_sphere_add(segments=16, ring_count=10, radius=1, location=loc)
        obj = bpy.context.object
        obj.scale = (size[0], size[2], size[1])
    elif kind == "box":
        bpy.ops.mesh.primitive_cube_add(size=1, location=loc)
        obj = bpy.context.object
        obj.scale = (size[0], size[2], size[1])
    elif kind == "cylinder":
        bpy.ops.mesh.primitive_cylinder_add(vertices=12, radius=1, depth=1, location=loc)
        obj = bpy.context.object
        obj.scale = (size[0], size[2], size[1])
    elif kind == "cone":
        bpy.ops.mesh.primitive_cone_add(vertices=8, radius1=1, radius2=0, depth=1, location=loc)
        obj = bpy.context.object
        obj.scale = (size[0], size[2], size[1])
    elif kind == "torus":
        bpy.ops.mesh.primitive_torus_add(major_segments=16, minor_segments=6,
                                         major_radius=size[0], minor_radius=size[1],
                                         location=loc)
        obj = bpy.context.object
    else:
        raise SystemExit("make_outfits: unknown primitive %r" % kind)
    if up is not None:
        obj.rotation_mode = "QUATERNION"
        obj.rotation_quaternion = Vector((0, 0, 1)).rotation_difference(
            Vector(game_to_blender(up)).normalized())
    if kind in ("sphere", "torus"):
        for face in obj.data.polygons:
            face.use_smooth = True
    obj.data.materials.append(material(color))
    return obj


def build(name, parts, out_dir):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    objs = [add(*part) for part in parts]
    bpy.ops.object.select_all(action="DESELECT")
    for obj in objs:
        obj.select_set(True)
    bpy.context.view_layer.objects.active = objs[0]
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
    bpy.ops.object.join()
    bpy.context.object.name = name
    path = os.path.join(out_dir, name + ".glb")
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_selection=False,
                              export_apply=True)
    print("make_outfits: wrote", path)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if len(argv) != 1:
        raise SystemExit("usage: blender -b --factory-startup -P make_outfits.py -- OUT_DIR")
    out_dir = argv[0]
    os.makedirs(out_dir, exist_ok=True)
    for name, parts in PIECES.items():
        build(name, parts, out_dir)


main()

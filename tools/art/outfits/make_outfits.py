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

# Bone spaces (see assets/templates/character/player.json): the head sits 0.5 above spine_03,
# radius about 0.18; a fist is a sphere of radius 0.08 at hand_r / hand_l; the hips are a box
# 0.55 x 0.25 x 0.3 at pelvis, the thighs hang 0.18 to each side.
HEAD_Y = 0.5

RED = (0.86, 0.12, 0.12)
GOLD = (0.95, 0.72, 0.15)
BLACK = (0.06, 0.06, 0.08)
BLUE = (0.15, 0.35, 0.9)
WHITE = (0.95, 0.95, 0.95)
BROWN = (0.35, 0.2, 0.1)
GREEN = (0.2, 0.75, 0.3)
PURPLE = (0.55, 0.2, 0.8)

# (kind, game position (x, y, z), size, colour[, turn about x in degrees])
#   sphere: size = (rx, ry, rz); box: size = (sx, sy, sz); cylinder: size = (r, height, r);
#   torus: size = (major radius, minor radius, 0); cone: size = (r, height, r)
PIECES = {
    "headband_red": [("torus", (0, HEAD_Y + 0.06, 0), (0.178, 0.03, 0), RED),
                     ("box", (0, HEAD_Y + 0.06, -0.2), (0.05, 0.05, 0.05), RED),
                     ("box", (0.03, HEAD_Y + 0.02, -0.24), (0.04, 0.12, 0.02), RED)],
    "hair_spiky": [("sphere", (0, HEAD_Y + 0.08, -0.01), (0.185, 0.16, 0.185), BROWN)] +
                  [("cone", (0.1 * math.cos(a), HEAD_Y + 0.2, 0.1 * math.sin(a)),
                    (0.06, 0.16, 0.06), BROWN) for a in [i * math.pi / 3 for i in range(6)]] +
                  [("cone", (0, HEAD_Y + 0.25, 0), (0.07, 0.2, 0.07), BROWN)],
    "glove_red": [("sphere", (0, 0, 0), (0.115, 0.115, 0.115), RED),
                  ("cylinder", (0, -0.11, 0), (0.085, 0.08, 0.085), WHITE)],
    "glove_gold": [("sphere", (0, 0, 0), (0.115, 0.115, 0.115), GOLD),
                   ("cylinder", (0, -0.11, 0), (0.085, 0.08, 0.085), BLACK)],
    "shorts_blue": [("box", (0, -0.02, 0), (0.6, 0.24, 0.34), BLUE),
                    ("cylinder", (0.18, -0.2, 0), (0.135, 0.24, 0.135), BLUE),
                    ("cylinder", (-0.18, -0.2, 0), (0.135, 0.24, 0.135), BLUE),
                    ("box", (0, 0.09, 0), (0.62, 0.05, 0.36), WHITE)],
    "belt_gold": [("box", (0, 0.02, 0), (0.62, 0.12, 0.36), GOLD),
                  ("box", (0, 0.02, 0.19), (0.22, 0.17, 0.04), GOLD),
                  ("sphere", (0, 0.02, 0.215), (0.05, 0.05, 0.02), RED)],
    "crown_gold": [("cylinder", (0, HEAD_Y + 0.19, 0), (0.15, 0.08, 0.15), GOLD)] +
                  [("cone", (0.13 * math.cos(a), HEAD_Y + 0.28, 0.13 * math.sin(a)),
                    (0.04, 0.1, 0.04), GOLD) for a in [i * math.pi / 4 for i in range(8)]],
    "headband_black": [("torus", (0, HEAD_Y + 0.04, 0), (0.18, 0.035, 0), BLACK),
                       ("box", (0.05, HEAD_Y - 0.02, -0.23), (0.05, 0.16, 0.02), BLACK),
                       ("box", (-0.04, HEAD_Y - 0.03, -0.23), (0.05, 0.18, 0.02), BLACK)],
    "wrap_black": [("cylinder", (0, -0.05, 0), (0.095, 0.14, 0.095), BLACK),
                   ("sphere", (0, 0, 0), (0.09, 0.09, 0.09), WHITE)],
    "shorts_green": [("box", (0, -0.02, 0), (0.6, 0.24, 0.34), GREEN),
                     ("cylinder", (0.18, -0.22, 0), (0.135, 0.28, 0.135), GREEN),
                     ("cylinder", (-0.18, -0.22, 0), (0.135, 0.28, 0.135), GREEN),
                     ("box", (0, 0.09, 0), (0.62, 0.05, 0.36), GOLD)],
    "mohawk_purple": [("box", (0, HEAD_Y + 0.2, -0.01), (0.06, 0.16, 0.3), PURPLE),
                      ("box", (0, HEAD_Y + 0.28, -0.03), (0.04, 0.08, 0.22), PURPLE)],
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


def add(kind, pos, size, color):
    loc = game_to_blender(pos)
    if kind == "sphere":
        bpy.ops.mesh.primitive_uv_sphere_add(segments=12, ring_count=8, radius=1, location=loc)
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

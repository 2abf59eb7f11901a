"""Renders the collection's outfit pictures: the hero as the character template draws him
(each skinned renderer's model node tinted by its material, as the engine multiplies them),
wearing the outfit's pieces on their bones, from the front, on a clear background.

Run by tools/make_collection_icons.py (Blender, headless):
  blender -b --factory-startup -noaudio -P tools/render_outfit_icons.py -- ASSETS OUT_DIR SIZE
writes OUT_DIR/<item id>.png for every outfit of ASSETS/collection/items.json.
"""
import json
import math
import os
import sys

import numpy

if not hasattr(numpy, "bool"):
    numpy.bool = bool  # the glTF importer of Debian's Blender 3.4 still names this old alias

import bpy  # noqa: E402
from mathutils import Vector  # noqa: E402

CHARACTER = "templates/character/player.json"
KNEES = 0.22  # the share of the hero's height below the picture


def args():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if len(argv) != 3:
        raise SystemExit("usage: blender -b -P render_outfit_icons.py -- ASSETS OUT_DIR SIZE")
    return argv[0], argv[1], int(argv[2])


def read_json(assets, path):
    with open(os.path.join(assets, path), encoding="utf-8") as f:
        return json.load(f)


def walk(node):
    yield node
    for child in node.get("children", []):
        yield from walk(child)


def hero_parts(assets):
    """(model file, node name, colour) of each skinned renderer of the character template."""
    parts = []
    for node in walk(read_json(assets, CHARACTER)["node"]):
        for c in node.get("components", []):
            if c.get("type") != "SkinnedMeshRenderer":
                continue
            model, _, part = c["model"].partition("#")
            colour = read_json(assets, c.get("material", "materials/model") + ".json")["color"]
            parts.append((model, part, colour[:3]))
    if not parts:
        raise SystemExit("render_outfit_icons: %s has no skinned renderer" % CHARACTER)
    return parts


def import_glb(path):
    before = set(bpy.context.scene.objects)
    bpy.ops.import_scene.gltf(filepath=path)
    return [o for o in bpy.context.scene.objects if o not in before]


def to_linear(v):
    v = max(0.0, min(1.0, v))
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def paint(obj, tint):
    """Gives `obj` one colour a corner: its own vertex colours times `tint`, or its faces'
    material colours where it has none (the pieces), as the engine draws them."""
    mesh = obj.data
    own = mesh.color_attributes[0] if len(mesh.color_attributes) else None
    values = []
    for poly in mesh.polygons:
        mat = mesh.materials[poly.material_index] if mesh.materials else None
        base = (1.0, 1.0, 1.0)
        if mat is not None and mat.use_nodes and "Principled BSDF" in mat.node_tree.nodes:
            socket = mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"]
            if not socket.is_linked:  # linked: the vertex colours alone
                base = tuple(socket.default_value[:3])
        for li in poly.loop_indices:
            c = base
            if own is not None:
                v = own.data[li if own.domain == "CORNER" else mesh.loops[li].vertex_index].color
                c = (v[0] * base[0], v[1] * base[1], v[2] * base[2])
            # The engine shows a colour's values as they are; Blender shows linear values
            # through the sRGB curve, so they go in through its inverse.
            values.append(tuple(to_linear(c[k] * tint[k]) for k in range(3)) + (1.0,))
    painted = mesh.color_attributes.new("Painted", "FLOAT_COLOR", "CORNER")
    for value, slot in zip(values, painted.data):
        slot.color = value
    mesh.color_attributes.active_color = painted


def scene_bounds():
    bpy.context.view_layer.update()
    lo, hi = Vector((1e9, 1e9, 1e9)), Vector((-1e9, -1e9, -1e9))
    for obj in bpy.context.scene.objects:
        if obj.type != "MESH":
            continue
        for corner in obj.bound_box:
            w = obj.matrix_world @ Vector(corner)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    return lo, hi


def render(path, size):
    lo, hi = scene_bounds()
    # From the knees up: the shorts still show, and the head and fists are larger.
    lo.z += KNEES * (hi.z - lo.z)
    mid = (lo + hi) / 2
    cam = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    bpy.context.scene.collection.objects.link(cam)
    cam.data.type = "ORTHO"
    cam.data.ortho_scale = max(hi.z - lo.z, hi.x - lo.x) * 1.04
    # The game's +z, the hero's front, is Blender's +y once imported: look back along it.
    cam.location = (mid.x, hi.y + 10, mid.z)
    cam.rotation_euler = (math.radians(90), 0, math.radians(180))
    scene = bpy.context.scene
    scene.camera = cam
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "VERTEX"
    scene.display.shading.show_cavity = True
    scene.view_settings.view_transform = "Standard"
    scene.view_settings.exposure = 0.35  # the studio light alone draws the colours darker
    scene.render.film_transparent = True
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.render.image_settings.compression = 100
    # No date, render time or names written into the file: the same scene gives the same bytes.
    for flag in dir(scene.render):
        if flag.startswith("use_stamp"):
            setattr(scene.render, flag, False)
    scene.render.resolution_x = scene.render.resolution_y = size
    scene.render.resolution_percentage = 100
    scene.render.filepath = path + ".partial.png"
    bpy.ops.render.render(write_still=True)
    os.replace(path + ".partial.png", path)


def outfit_icon(assets, outfit, out, size):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    armature = None
    for model, part, colour in hero_parts(assets):
        for obj in import_glb(os.path.join(assets, model)):
            if obj.type == "ARMATURE":
                armature = armature or obj
            if obj.type == "MESH":
                if obj.name.split(".")[0] != part:
                    bpy.data.objects.remove(obj, do_unlink=True)  # drawn by its own renderer
                else:
                    paint(obj, colour)
    if armature is None:
        raise SystemExit("render_outfit_icons: the hero's model has no skeleton")
    for piece in outfit["pieces"]:
        bone = armature.data.bones.get(piece["bone"])
        if bone is None:
            raise SystemExit("render_outfit_icons: %s: no bone %r" % (outfit["id"], piece["bone"]))
        # The bones stand unturned, so a piece's own space is the bone's place.
        head = armature.matrix_world @ bone.head_local
        for obj in import_glb(os.path.join(assets, piece["model"])):
            if obj.parent is None:
                obj.location = obj.location + head
            if obj.type == "MESH":
                paint(obj, (1.0, 1.0, 1.0))
    render(os.path.join(out, outfit["id"] + ".png"), size)


def main():
    assets, out, size = args()
    os.makedirs(out, exist_ok=True)
    for item in read_json(assets, "collection/items.json")["items"]:
        if item["kind"] == "outfit":
            outfit_icon(assets, item, out, size)
            print("render_outfit_icons: wrote", os.path.join(out, item["id"] + ".png"))


main()

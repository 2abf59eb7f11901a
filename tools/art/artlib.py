"""Shared helpers for the model scripts that Blender runs headless (see tools/art/build.py).

A model script builds its model from parts placed in the game's own space -- x to the right,
y up, z forward, in metres -- and ends with `export()`:

    import artlib as a
    a.begin()
    a.box((0, 0.2, 0), (0.8, 0.4, 1.0), "street.red", bevel=0.04)
    a.cylinder((0, 0.5, 0), (0.3, 0.1, 0.3), "street.dark", turn=(0, 0, 90))
    a.export()

Every part is its own object (its name is the node name in the file, so content can show one
node with "models/x.glb#Name"); `group("Name")` puts the parts made after it under one empty
node of that name. Boxes get a small bevel on every edge with hardened normals (flat faces
stay flat, the rounded edges catch the light); cylinders, cones, spheres and lathed shapes
are smooth-shaded, their caps flat. Colours are materials with a base colour (named
"theme.colour" from PALETTES, or an (r, g, b) written out, taken as the engine takes colours,
linear and unconverted) or, with `vertex_colors`, one colour per corner.

The export writes a binary glTF (.glb) with positions, normals, vertex colours where a part
has them and base-colour materials: no texture coordinates unless asked, no compression
(meshopt, quantisation or Draco), no cameras, lights, animations or custom properties, +Y up.
The game mirrors glTF's z into its own space, so a part placed at z here is at z in the game.
"""
import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

# Theme palettes: four to six hues plus neutrals per theme, linear values as the engine uses them.
PALETTES = {
    "street": {
        "asphalt": (0.25, 0.27, 0.33), "asphalt_dark": (0.19, 0.2, 0.25),
        "orange": (0.98, 0.45, 0.1), "white": (0.95, 0.95, 0.93), "red": (0.86, 0.17, 0.15),
        "metal": (0.62, 0.65, 0.7), "dark": (0.16, 0.17, 0.2), "green": (0.2, 0.55, 0.32),
        "deep_green": (0.12, 0.38, 0.22), "wood": (0.7, 0.45, 0.24),
        "glass": (0.55, 0.78, 0.92), "lamp": (1.0, 0.9, 0.45), "blue": (0.2, 0.42, 0.85),
        "yellow": (0.98, 0.78, 0.18), "clay": (0.78, 0.42, 0.28), "leaf": (0.3, 0.68, 0.3),
        "pink": (0.95, 0.5, 0.65), "kerb": (0.7, 0.7, 0.72), "brick": (0.74, 0.38, 0.3),
        "wall_cream": (0.93, 0.86, 0.72), "roof": (0.36, 0.32, 0.42), "rubber": (0.12, 0.12, 0.14),
    },
    "park": {
        "bark": (0.48, 0.31, 0.18), "leaf": (0.3, 0.66, 0.28), "leaf_dark": (0.18, 0.5, 0.24),
        "leaf_light": (0.52, 0.78, 0.32), "stone": (0.58, 0.58, 0.6),
        "stone_dark": (0.44, 0.45, 0.48), "wood": (0.76, 0.52, 0.3),
        "wood_dark": (0.56, 0.36, 0.2), "clay": (0.8, 0.44, 0.3), "soil": (0.36, 0.24, 0.16),
        "red": (0.92, 0.24, 0.26), "yellow": (0.98, 0.84, 0.24), "purple": (0.64, 0.38, 0.86),
        "roof": (0.62, 0.22, 0.2), "white": (0.95, 0.95, 0.92), "dark": (0.18, 0.16, 0.15),
        "grass": (0.45, 0.72, 0.32), "grass_light": (0.52, 0.79, 0.37),
        "hedge": (0.2, 0.48, 0.22), "hedge_light": (0.27, 0.57, 0.27), "water": (0.32, 0.62, 0.86),
        "path": (0.86, 0.76, 0.56), "metal": (0.3, 0.32, 0.34),
    },
    "toys": {
        "red": (0.92, 0.22, 0.22), "blue": (0.22, 0.45, 0.92), "yellow": (0.98, 0.82, 0.2),
        "green": (0.28, 0.72, 0.36), "white": (0.97, 0.96, 0.93), "cream": (0.96, 0.9, 0.78),
        "coffee": (0.35, 0.2, 0.12), "wood": (0.8, 0.58, 0.34), "wood_dark": (0.6, 0.4, 0.22),
        "metal": (0.7, 0.72, 0.76), "dark": (0.16, 0.16, 0.18), "mint": (0.55, 0.86, 0.78),
        "pink": (0.96, 0.55, 0.7), "orange": (0.98, 0.58, 0.2), "floor": (0.78, 0.56, 0.36),
        "floor_light": (0.84, 0.63, 0.42), "rug": (0.42, 0.56, 0.86), "rug_edge": (0.95, 0.8, 0.4),
        "wallpaper": (0.95, 0.88, 0.78), "sky": (0.62, 0.82, 0.98), "purple": (0.6, 0.42, 0.82),
    },
}

_state = {"group": None, "count": 0, "materials": {}}


def begin():
    """Empties the scene Blender started with (cube, camera, light)."""
    for obj in list(bpy.data.objects):
        bpy.data.objects.remove(obj, do_unlink=True)
    for mesh in list(bpy.data.meshes):
        bpy.data.meshes.remove(mesh)
    for mat in list(bpy.data.materials):
        bpy.data.materials.remove(mat)
    _state.update(group=None, count=0, materials={})


def color_of(col):
    if isinstance(col, str):
        theme, _, name = col.partition(".")
        try:
            return tuple(PALETTES[theme][name])
        except KeyError:
            raise SystemExit(f"artlib: no colour {col!r} (palettes: {', '.join(PALETTES)})")
    if len(col) not in (3, 4) or any(not 0 <= v <= 1 for v in col):
        raise SystemExit(f"artlib: a colour is (r, g, b) from 0 to 1, not {col!r}")
    return tuple(col[:3])


def material(col, roughness=0.7, emissive=None):
    """The material of one colour, made once per file."""
    rgb = color_of(col)
    key = (rgb, roughness, emissive)
    mats = _state["materials"]
    if key in mats:
        return mats[key]
    name = col if isinstance(col, str) else "c%.3f_%.3f_%.3f" % rgb
    mat = bpy.data.materials.new(name=f"{name}.{len(mats)}")
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*rgb, 1.0)
    bsdf.inputs["Metallic"].default_value = 0.0
    bsdf.inputs["Roughness"].default_value = roughness
    if emissive is not None:
        bsdf.inputs["Emission"].default_value = (*color_of(emissive), 1.0)
    mats[key] = mat
    return mat


def group(name, at=(0, 0, 0)):
    """Parts made from now on go under an empty node `name` standing at `at` (game space)."""
    empty = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(empty)
    empty.location = _to_blender(at)
    _state["group"] = empty
    return empty


def end_group():
    _state["group"] = None


# --- space

def _to_blender(v):
    """Game (x, y up, z forward) to Blender (x, y forward, z up)."""
    return Vector((v[0], v[2], v[1]))


_SWAP = Matrix(((1, 0, 0, 0), (0, 0, 1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))


def _turn_matrix(turn):
    """The game's Euler turn in degrees (y, then x, then z, as the engine composes them) as a
    Blender rotation."""
    if not turn:
        return Matrix.Identity(4)
    tx, ty, tz = (math.radians(t) for t in turn)
    game = Matrix.Rotation(ty, 4, "Y") @ Matrix.Rotation(tx, 4, "X") @ Matrix.Rotation(tz, 4, "Z")
    return _SWAP @ game @ _SWAP


# --- parts

def _finish(bm, name, col, center, turn, smooth, bevel, auto_smooth=40, segments=2):
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    # A one-step chamfer stays flat-shaded: every corner's normal is its face's, which the
    # renderer lights per vertex (cheaper); rounder bevels get hardened smooth normals.
    rounded = bevel > 0 and (segments > 1 or smooth)
    for poly in mesh.polygons:
        poly.use_smooth = smooth or rounded
    if len(mesh.color_attributes):
        mesh.color_attributes.active_color_index = 0
        mesh.color_attributes.render_color_index = 0
    mesh.use_auto_smooth = True
    mesh.auto_smooth_angle = math.radians(auto_smooth if smooth else 30)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    if col is not None:
        mesh.materials.append(col if isinstance(col, bpy.types.Material) else material(col))
    parent = _state["group"]
    world = Matrix.Translation(_to_blender(center)) @ _turn_matrix(turn)
    if parent is not None:
        obj.parent = parent
        obj.matrix_parent_inverse = Matrix.Identity(4)
        world = Matrix.Translation(-parent.location) @ world
    obj.matrix_basis = world
    if bevel > 0:
        mod = obj.modifiers.new("Bevel", "BEVEL")
        mod.width = bevel
        mod.segments = segments
        mod.limit_method = "ANGLE"
        mod.angle_limit = math.radians(50)
        mod.harden_normals = rounded
        mod.use_clamp_overlap = True
    return obj


def _name(name, kind):
    _state["count"] += 1
    return name or f"{kind}{_state['count']:03d}"


def _scaled(bm, size):
    sx, sy, sz = size
    bmesh.ops.scale(bm, vec=Vector((sx, sz, sy)), verts=bm.verts)


def box(center, size, col, bevel=0.03, turn=None, name=None, segments=1):
    """A box of `size` around `center`, every edge bevelled by `bevel` (clamped to a quarter of
    its thinnest side) in `segments` steps (1: a chamfer, cheaper for far decor)."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    _scaled(bm, size)
    return _finish(bm, _name(name, "Box"), col, center, turn, False,
                   min(bevel, min(size) / 4), segments=segments)


def cylinder(center, size, col, sides=12, bevel=0.015, turn=None, name=None, segments=1):
    """A smooth cylinder filling `size` (its axis along y before `turn`), its rims bevelled."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=sides, radius1=0.5,
                          radius2=0.5, depth=1.0)
    _scaled(bm, size)
    return _finish(bm, _name(name, "Cylinder"), col, center, turn, True,
                   min(bevel, min(size) / 4), segments=segments)


def cone(center, size, col, sides=12, top=0.0, turn=None, name=None):
    """A smooth cone (or, with `top` > 0, a frustum whose top is that share of the base)."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=sides, radius1=0.5,
                          radius2=0.5 * top, depth=1.0)
    _scaled(bm, size)
    return _finish(bm, _name(name, "Cone"), col, center, turn, True, 0, auto_smooth=50)


def sphere(center, size, col, segments=12, rings=8, turn=None, name=None):
    """A smooth ellipsoid filling `size` (a lathe of a half circle: the same script always
    gives the same vertices, which bmesh's own sphere does not)."""
    profile = [(0.5 * math.sin(math.pi * k / rings), -0.5 * math.cos(math.pi * k / rings))
               for k in range(rings + 1)]
    profile[0], profile[-1] = (0, -0.5), (0, 0.5)
    bm = _lathe_mesh(profile, segments)
    _scaled(bm, size)
    return _finish(bm, _name(name, "Sphere"), col, center, turn, True, 0, auto_smooth=80)


def _lathe_mesh(profile, sides):
    bm = bmesh.new()
    rings = []
    for r, y in profile:
        if r <= 0:
            rings.append([bm.verts.new((0, 0, y))])
            continue
        rings.append([bm.verts.new((r * math.cos(2 * math.pi * i / sides),
                                    r * math.sin(2 * math.pi * i / sides), y))
                      for i in range(sides)])
    for lo, hi in zip(rings, rings[1:]):
        for i in range(sides):
            j = (i + 1) % sides
            if len(lo) == 1 and len(hi) == 1:
                continue
            if len(lo) == 1:
                bm.faces.new((lo[0], hi[i], hi[j]))
            elif len(hi) == 1:
                bm.faces.new((lo[i], lo[j], hi[0]))
            else:
                bm.faces.new((lo[i], lo[j], hi[j], hi[i]))
    if len(rings[0]) > 1:
        bm.faces.new(list(reversed(rings[0])))
    if len(rings[-1]) > 1:
        bm.faces.new(rings[-1])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return bm


def lathe(center, profile, col, sides=14, turn=None, name=None, auto_smooth=40):
    """A smooth body of revolution about y: `profile` lists (radius, height) from the bottom
    up; a radius of 0 at either end closes it at a point, otherwise the ends are capped flat."""
    bm = _lathe_mesh(profile, sides)
    return _finish(bm, _name(name, "Lathe"), col, center, turn, True, 0, auto_smooth)


def torus(center, radius, thickness, col, sides=14, tube=6, turn=None, name=None):
    """A smooth ring about y of `radius` to the tube's middle and tube width `thickness`."""
    bm = bmesh.new()
    grid = []
    for i in range(sides):
        a = 2 * math.pi * i / sides
        row = []
        for k in range(tube):
            b = 2 * math.pi * k / tube
            r = radius + thickness / 2 * math.cos(b)
            row.append(bm.verts.new((r * math.cos(a), r * math.sin(a),
                                     thickness / 2 * math.sin(b))))
        grid.append(row)
    for i in range(sides):
        for k in range(tube):
            i2, k2 = (i + 1) % sides, (k + 1) % tube
            bm.faces.new((grid[i][k], grid[i2][k], grid[i2][k2], grid[i][k2]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return _finish(bm, _name(name, "Torus"), col, center, turn, True, 0, auto_smooth=80)


def prism(center, outline, depth, col, bevel=0.02, turn=None, name=None):
    """An extruded outline: `outline` lists (x, y) corners counter-clockwise in the game's x-y
    plane, `depth` its thickness along z, its edges bevelled."""
    bm = bmesh.new()
    front = [bm.verts.new((x, -depth / 2, y)) for x, y in outline]
    back = [bm.verts.new((x, depth / 2, y)) for x, y in outline]
    bm.faces.new(front)
    bm.faces.new(list(reversed(back)))
    n = len(outline)
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((front[i], back[i], back[j], front[j]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return _finish(bm, _name(name, "Prism"), col, center, turn, False, min(bevel, depth / 4),
                   segments=1)


def disc(center, size, col, sides=16, turn=None, name=None):
    """A flat ellipse facing up, `size` (x, z) across; for patches, manholes and rugs."""
    bm = bmesh.new()
    sx, sz = size
    vs = [bm.verts.new((sx / 2 * math.cos(2 * math.pi * i / sides),
                        sz / 2 * math.sin(2 * math.pi * i / sides), 0)) for i in range(sides)]
    bm.faces.new(vs)
    return _finish(bm, _name(name, "Disc"), col, center, turn, False, 0)


def frame(inner, outer):
    """The rectangles (x0, z0, x1, z1) that cover `outer` but not `inner`, both (x0, z0, x1,
    z1): a surround that draws nothing under the play floor (one layer fewer to fill)."""
    ix0, iz0, ix1, iz1 = inner
    ox0, oz0, ox1, oz1 = outer
    return [(ox0, oz0, ix0, oz1), (ix1, oz0, ox1, oz1), (ix0, oz0, ix1, iz0), (ix0, iz1, ix1, oz1)]


def plane_rect(rect, y, col):
    """A flat quad facing up over the rectangle (x0, z0, x1, z1) at height y."""
    x0, z0, x1, z1 = rect
    return plane(((x0 + x1) / 2, y, (z0 + z1) / 2), (x1 - x0, z1 - z0), col)


def clip(rect, to):
    """`rect` cut to the rectangle `to` (both (x0, z0, x1, z1)), or None when they miss."""
    x0, z0 = max(rect[0], to[0]), max(rect[1], to[1])
    x1, z1 = min(rect[2], to[2]), min(rect[3], to[3])
    return (x0, z0, x1, z1) if x0 < x1 and z0 < z1 else None


def plane(center, size, col, turn=None, name=None):
    """A flat quad facing up, `size` (x, z); for grounds and markings."""
    bm = bmesh.new()
    sx, sz = size
    vs = [bm.verts.new((x * sx / 2, z * sz / 2, 0)) for x, z in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    bm.faces.new(vs)
    return _finish(bm, _name(name, "Plane"), col, center, turn, False, 0)


def vertex_colors(obj, rgb_of):
    """Gives each corner of `obj` the colour `rgb_of(x, y, z)` of its place (game space, the
    part's own), e.g. for a gradient; the material should then be white."""
    mesh = obj.data
    attr = mesh.color_attributes.new("Color", "FLOAT_COLOR", "CORNER")
    for loop in mesh.loops:
        v = mesh.vertices[loop.vertex_index].co
        attr.data[loop.index].color = (*color_of(rgb_of(v.x, v.z, v.y)), 1.0)
    mesh.color_attributes.active_color = attr
    mesh.color_attributes.render_color_index = 0


# --- export

def out_path():
    """The .glb path build.py gives after `--`, or the one beside the script's name."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not argv:
        raise SystemExit("artlib: no output path; run through tools/art/build.py, or give "
                         "`-- OUT.glb` after the script")
    return argv[0]


def join_parts():
    """Makes the parts of each group (and those outside any group) one mesh, their bevels
    applied: one node and one mesh a group in the file in place of one a part, so the file is
    small and quick to read. The mesh of a group is named after it ("Ground.mesh"), the one
    outside any group "Model"."""
    layer = bpy.context.view_layer
    groups = {}
    for obj in sorted(bpy.context.scene.objects, key=lambda o: o.name):
        # Skinned meshes (an armature modifier, or a parent that is an armature) keep their
        # own nodes: applying the armature would bake the pose in.
        skinned = any(m.type == "ARMATURE" for m in obj.modifiers) or (
            obj.parent is not None and obj.parent.type == "ARMATURE")
        if obj.type == "MESH" and not skinned:
            groups.setdefault(obj.parent.name if obj.parent else "", []).append(obj)
    # A group's smooth-shaded parts go to a group of their own, "NameRound", beside it: the
    # renderer lights a mesh of flat faces per vertex and any other per pixel, so the large
    # flat parts (grounds, walls, houses) keep the cheaper way.
    layer.update()  # matrix_world of every part, read below
    for key in [k for k in groups if k]:
        round_parts = [o for o in groups[key] if any(p.use_smooth for p in o.data.polygons)]
        flat_parts = [o for o in groups[key] if o not in round_parts]
        if round_parts and flat_parts:
            parent = bpy.data.objects[key]
            empty = bpy.data.objects.new(key + "Round", None)
            bpy.context.scene.collection.objects.link(empty)
            empty.location = parent.location
            for obj in round_parts:
                world = obj.matrix_world.copy()
                obj.parent = empty
                obj.matrix_parent_inverse = Matrix.Identity(4)
                obj.matrix_world = world
            groups[key] = flat_parts
            groups[key + "Round"] = round_parts
    for key in sorted(groups):
        objs = groups[key]
        for obj in objs:
            layer.objects.active = obj
            for mod in list(obj.modifiers):
                bpy.ops.object.modifier_apply(modifier=mod.name)
        bpy.ops.object.select_all(action="DESELECT")
        for obj in objs:
            obj.select_set(True)
        layer.objects.active = objs[0]
        if len(objs) > 1:
            bpy.ops.object.join()
        objs[0].name = f"{key}.mesh" if key else "Model"
        objs[0].data.name = objs[0].name


def export(path=None, join=True, **options):
    """Writes the scene as .glb to `path` (default: the build's output path); with `join` the
    parts of each group become one mesh first (join_parts; skinned meshes are left as they
    are). `options` go to Blender's glTF exporter over the defaults below, e.g.
    export_skins=True, export_animations=True for a skinned character."""
    path = path or out_path()
    if join:
        join_parts()
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    settings = dict(
        filepath=path, export_format="GLB", export_yup=True, export_apply=True,
        export_normals=True, export_texcoords=False, export_tangents=False, export_colors=True,
        export_materials="EXPORT", export_cameras=False, export_lights=False,
        export_animations=False, export_skins=False, export_morph=False, export_extras=False,
        export_draco_mesh_compression_enable=False, use_selection=False,
        export_copyright="IronSink", export_image_format="AUTO")
    settings.update(options)
    bpy.ops.export_scene.gltf(**settings)
    canonical_glb(path)


def canonical_glb(path):
    """Rewrites the .glb at `path` so that the same scene always gives the same bytes: the
    exporter shares equal data between primitives through caches keyed partly by object
    addresses, which share more or less from one run to the next. Here every accessor is
    shared by its contents, numbered in the order the meshes (then skins, then animations)
    first use it, and the binary chunk is laid out in that order."""
    import json
    import struct
    with open(path, "rb") as f:
        data = f.read()
    json_len = struct.unpack_from("<I", data, 12)[0]
    gltf = json.loads(data[20:20 + json_len])
    rest = data[20 + json_len:]
    binary = rest[8:8 + struct.unpack_from("<I", rest, 0)[0]] if rest else b""
    views, accessors = gltf.get("bufferViews", []), gltf.get("accessors", [])
    sizes = {5120: 1, 5121: 1, 5122: 2, 5123: 2, 5125: 4, 5126: 4}
    widths = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT2": 4, "MAT3": 9, "MAT4": 16}

    def view_bytes(index):
        v = views[index]
        start = v.get("byteOffset", 0)
        return data_of(start, v["byteLength"])

    def data_of(start, length):
        return bytes(binary[start:start + length])

    new_bin, new_views, view_of, new_acc, acc_of = bytearray(), [], {}, [], {}

    def add_view(blob, target):
        key = (blob, target)
        if key not in view_of:
            while len(new_bin) % 4:
                new_bin.append(0)
            view = {"buffer": 0, "byteLength": len(blob), "byteOffset": len(new_bin)}
            if target is not None:
                view["target"] = target
            new_bin.extend(blob)
            view_of[key] = len(new_views)
            new_views.append(view)
        return view_of[key]

    def remap(index):
        acc = dict(accessors[index])
        v = views[acc["bufferView"]]
        if v.get("byteStride"):
            raise SystemExit(f"artlib: {path}: interleaved data is not expected from the exporter")
        length = acc["count"] * sizes[acc["componentType"]] * widths[acc["type"]]
        blob = data_of(v.get("byteOffset", 0) + acc.get("byteOffset", 0), length)
        acc.pop("byteOffset", None)
        acc["bufferView"] = add_view(blob, v.get("target"))
        key = json.dumps(acc, sort_keys=True)
        if key not in acc_of:
            acc_of[key] = len(new_acc)
            new_acc.append(acc)
        return acc_of[key]

    for mesh in gltf.get("meshes", []):
        for prim in mesh["primitives"]:
            prim["attributes"] = {k: remap(v) for k, v in sorted(prim["attributes"].items())}
            if "indices" in prim:
                prim["indices"] = remap(prim["indices"])
            for target in prim.get("targets", []):
                for k in sorted(target):
                    target[k] = remap(target[k])
    for skin in gltf.get("skins", []):
        if "inverseBindMatrices" in skin:
            skin["inverseBindMatrices"] = remap(skin["inverseBindMatrices"])
    for anim in gltf.get("animations", []):
        for sampler in anim["samplers"]:
            sampler["input"], sampler["output"] = remap(sampler["input"]), remap(sampler["output"])
    for image in gltf.get("images", []):
        if "bufferView" in image:
            image["bufferView"] = add_view(view_bytes(image["bufferView"]), None)
    if new_acc:
        gltf["accessors"], gltf["bufferViews"] = new_acc, new_views
        gltf["buffers"] = [{"byteLength": len(new_bin)}]
    while len(new_bin) % 4:
        new_bin.append(0)
    text = json.dumps(gltf, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + (8 + len(new_bin) if new_bin else 0))
    out += struct.pack("<I", len(text)) + b"JSON" + text
    if new_bin:
        out += struct.pack("<I", len(new_bin)) + b"BIN\0" + bytes(new_bin)
    with open(path, "wb") as f:
        f.write(out)

"""Shared pieces of the character scripts, run inside Blender (bpy and bmesh).

Shapes are given in the game's space (x right, y up, z forward, a character facing +z) and
built with Blender's mesh operators in glTF's space (z turned around), so the files need no
axis conversion. `write_glb` writes a binary glTF 2.0 file of our own layout: one mesh node per
part list, vertex colours (the part's colour), smooth or flat normals, and optionally a skin
whose joints are nodes of the game's bone names.
"""

import json
import math
import struct

import bmesh
from mathutils import Euler, Matrix, Vector


def to_file(p):
    """A point of the game's space in the file's (glTF) space."""
    return Vector((p[0], p[1], -p[2]))


class Part:
    """One shape: its triangles (file space), normals, one colour and, for skinned meshes,
    the bones it may bend with."""

    def __init__(self, verts, normals, tris, color, bones):
        self.verts, self.normals, self.tris = verts, normals, tris
        self.color, self.bones = color, bones


def _from_bmesh(bm, color, bones, smooth):
    # Normals are summed here in face order from the corners' positions, not taken from
    # Blender's (computed in parallel, their last bits differ from run to run), so that a
    # rebuild writes the same file.
    # The faces (convex) are cut into fans here too: Blender's triangulation may pick other
    # diagonals from run to run.
    bm.verts.index_update()
    bm.verts.ensure_lookup_table()
    verts, normals, tris = [], [], []
    faces = []
    for f in bm.faces:
        ring = [l.vert.index for l in f.loops]
        for k in range(1, len(ring) - 1):
            corners = [ring[0], ring[k], ring[k + 1]]
            a, b, c3 = (bm.verts[i].co for i in corners)
            faces.append((corners, (b - a).cross(c3 - a)))
    if smooth:
        sums = [Vector((0, 0, 0)) for _ in bm.verts]
        for corners, n in faces:
            for i in corners:
                sums[i] += n
        for v in bm.verts:
            verts.append(v.co.copy())
            normals.append(sums[v.index].normalized())
        tris = [corners for corners, _ in faces]
    else:
        for corners, n in faces:
            base = len(verts)
            for i in corners:
                verts.append(bm.verts[i].co.copy())
                normals.append(n.normalized())
            tris.append([base, base + 1, base + 2])
    bm.free()
    return Part(verts, normals, tris, color, bones)


def _place(bm, center, size, turn):
    # `turn` in degrees about the game's x, y and z; z turned around flips the first two.
    rot = Euler((math.radians(-turn[0]), math.radians(-turn[1]), math.radians(turn[2])), 'XYZ')
    m = Matrix.Translation(to_file(center)) @ rot.to_matrix().to_4x4() @ Matrix.Diagonal(
        (size[0], size[1], size[2], 1.0))
    bmesh.ops.transform(bm, matrix=m, verts=bm.verts[:])


def _uv_sphere(bm, segments, rings):
    """A unit sphere of `rings` bands and `segments` sides, made vertex by vertex (Blender's
    own sphere merges its seam in an order that changes from run to run)."""
    top = bm.verts.new((0, 0, 1))
    bands = []
    for r in range(1, rings):
        polar = math.pi * r / rings
        bands.append([bm.verts.new((math.sin(polar) * math.cos(2 * math.pi * k / segments),
                                    math.sin(polar) * math.sin(2 * math.pi * k / segments),
                                    math.cos(polar))) for k in range(segments)])
    bottom = bm.verts.new((0, 0, -1))
    for k in range(segments):
        n = (k + 1) % segments
        bm.faces.new((top, bands[0][k], bands[0][n]))
        for r in range(len(bands) - 1):
            bm.faces.new((bands[r][k], bands[r + 1][k], bands[r + 1][n], bands[r][n]))
        bm.faces.new((bands[-1][k], bottom, bands[-1][n]))


def ellipsoid(center, radii, color, bones=(), turn=(0, 0, 0), segments=16, rings=10):
    bm = bmesh.new()
    _uv_sphere(bm, segments, rings)
    _place(bm, center, radii, turn)
    return _from_bmesh(bm, color, bones, True)


def cylinder(center, radius, height, color, bones=(), turn=(0, 0, 0), segments=16,
             top=None, smooth=True):
    """Upright (along y) before `turn`, capped; `top` is the top radius (a cone or a taper).
    Smooth shading smooths the sides and caps alike."""
    bm = bmesh.new()
    upper = (top if top is not None else radius) / radius
    ring = []
    for y, r in ((-0.5, 1.0), (0.5, upper)):
        ring.append([bm.verts.new((r * math.cos(2 * math.pi * k / segments), y,
                                   r * math.sin(2 * math.pi * k / segments)))
                     for k in range(segments)])
    for k in range(segments):
        n = (k + 1) % segments
        bm.faces.new((ring[0][k], ring[1][k], ring[1][n], ring[0][n]))
    bm.faces.new(list(reversed(ring[1])))
    bm.faces.new(ring[0])
    # Stand it along the file's y: the rings above lie in x-z already.
    _place(bm, center, (radius, height, radius), turn)
    return _from_bmesh(bm, color, bones, smooth)


def box(center, size, color, bones=(), turn=(0, 0, 0), bevel=0.12):
    """A box with bevelled edges (`bevel` as a share of its smallest side), flat shaded."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    small = min(size)
    bmesh.ops.scale(bm, vec=(size[0], size[1], size[2]), verts=bm.verts[:])
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=bm.verts[:] + bm.edges[:], offset=small * bevel,
                        segments=2, profile=0.5, affect='EDGES')
    _place(bm, center, (1, 1, 1), turn)
    return _from_bmesh(bm, color, bones, False)


def _segment_distance(p, a, b):
    ab = b - a
    t = 0.0 if ab.length_squared == 0 else max(0.0, min(1.0, (p - a).dot(ab) / ab.length_squared))
    return (a + ab * t - p).length


def skin_weights(part, segments, falloff=4.0):
    """Up to four (bone, weight) pairs a vertex: the part's bones weighted by the inverse of
    their distance (to the bone's segment, file space) to the power `falloff`."""
    out = []
    for v in part.verts:
        scored = []
        for name in part.bones:
            a, b = segments[name]
            d = _segment_distance(v, to_file(a), to_file(b))
            scored.append((1.0 / (d + 0.02) ** falloff, name))
        scored.sort(key=lambda s: (-s[0], s[1]))
        scored = scored[:4]
        total = sum(s[0] for s in scored)
        out.append([(name, w / total) for w, name in scored])
    return out


def _pad(data):
    return data + b'\0' * ((4 - len(data) % 4) % 4)


def _bytes(values):
    return tuple(max(0, min(255, int(round(v * 255)))) for v in values)


def _weight_bytes(weights):
    """Weights as bytes that add up to 255 exactly (the largest takes the rounding)."""
    out = list(_bytes(weights))
    out[max(range(4), key=lambda k: (weights[k], -k))] += 255 - sum(out)
    return tuple(out)


def write_glb(path, meshes, skeleton=None, segments=None):
    """`meshes`: {node name: [Part]}. `skeleton`: [(name, parent name or None, translation in
    the game's space[, scale])] in parent-first order; every mesh is then skinned to all its
    nodes. A scale is only for a bone without children (its inverse bind undoes it)."""
    doc = {"asset": {"version": "2.0", "generator": "IronSink character scripts"},
           "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [],
           "accessors": [], "bufferViews": [], "buffers": [], "materials": []}
    blob = bytearray()

    def add_view(data, target=None):
        offset = len(blob)
        blob.extend(_pad(bytes(data)))
        view = {"buffer": 0, "byteOffset": offset, "byteLength": len(data)}
        if target:
            view["target"] = target
        doc["bufferViews"].append(view)
        return len(doc["bufferViews"]) - 1

    def add_accessor(values, kind, fmt, component, width, target=34962, minmax=False,
                     normalized=False):
        data = b''.join(struct.pack('<' + fmt * width, *v) for v in values)
        acc = {"bufferView": add_view(data, target), "componentType": component,
               "count": len(values), "type": kind}
        if normalized:
            acc["normalized"] = True
        if minmax:
            acc["min"] = [min(v[i] for v in values) for i in range(width)]
            acc["max"] = [max(v[i] for v in values) for i in range(width)]
        doc["accessors"].append(acc)
        return len(doc["accessors"]) - 1

    joint_index = {}
    skin = None
    if skeleton:
        world = {}
        first = len(doc["nodes"])
        scales = {}
        for i, (name, parent, t, *scale) in enumerate(skeleton):
            joint_index[name] = i
            world[name] = (Vector(t) + (world[parent] if parent else Vector((0, 0, 0))))
            scales[name] = tuple(scale[0]) if scale else (1, 1, 1)
            node = {"name": name, "translation": list(to_file(t))}
            if scale:
                node["scale"] = list(scales[name])
            doc["nodes"].append(node)
            if parent:
                doc["nodes"][first + joint_index[parent]].setdefault("children", []).append(
                    first + i)
            else:
                doc["scenes"][0]["nodes"].append(first + i)
        binds = []
        for name, *_ in skeleton:
            p = to_file(world[name])
            sx, sy, sz = scales[name]
            binds.append((1 / sx, 0, 0, 0, 0, 1 / sy, 0, 0, 0, 0, 1 / sz, 0, -p.x / sx, -p.y / sy,
                          -p.z / sz, 1))
        ibm = add_accessor(binds, "MAT4", 'f', 5126, 16, target=None)
        doc["skins"] = [{"joints": list(range(first, first + len(skeleton))),
                         "inverseBindMatrices": ibm, "skeleton": first}]
        skin = 0

    doc["materials"].append({"name": "vertex colour",
                             "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1],
                                                      "metallicFactor": 0,
                                                      "roughnessFactor": 0.8}})
    for node_name, parts in meshes.items():
        positions, normals, colors, indices, joints, weights = [], [], [], [], [], []
        for part in parts:
            base = len(positions)
            positions += [tuple(v) for v in part.verts]
            normals += [tuple(n.normalized()) for n in part.normals]
            colors += [tuple(part.color) + (1.0,)] * len(part.verts)
            indices += [i + base for t in part.tris for i in t]
            if skin is not None:
                for pairs in skin_weights(part, segments):
                    pairs = pairs + [(pairs[0][0], 0.0)] * (4 - len(pairs))
                    joints.append(tuple(joint_index[n] for n, _ in pairs))
                    weights.append(tuple(w for _, w in pairs))
        # Colours and weights as normalised bytes, joints as bytes, indices as shorts where
        # they fit: the file about half the size, the same picture.
        attributes = {
            "POSITION": add_accessor(positions, "VEC3", 'f', 5126, 3, minmax=True),
            "NORMAL": add_accessor(normals, "VEC3", 'f', 5126, 3),
            "COLOR_0": add_accessor([_bytes(c) for c in colors], "VEC4", 'B', 5121, 4,
                                    normalized=True),
        }
        if skin is not None:
            attributes["JOINTS_0"] = add_accessor(joints, "VEC4", 'B', 5121, 4)
            attributes["WEIGHTS_0"] = add_accessor([_weight_bytes(w) for w in weights], "VEC4",
                                                   'B', 5121, 4, normalized=True)
        if len(positions) < 65536:
            idx = add_accessor([(i,) for i in indices], "SCALAR", 'H', 5123, 1, target=34963)
        else:
            idx = add_accessor([(i,) for i in indices], "SCALAR", 'I', 5125, 1, target=34963)
        doc["meshes"].append({"name": node_name, "primitives": [
            {"attributes": attributes, "indices": idx, "material": 0}]})
        node = {"name": node_name, "mesh": len(doc["meshes"]) - 1}
        if skin is not None:
            node["skin"] = skin
        doc["nodes"].append(node)
        doc["scenes"][0]["nodes"].append(len(doc["nodes"]) - 1)
    doc["buffers"].append({"byteLength": len(blob)})
    text = _pad(json.dumps(doc, separators=(',', ':')).encode()).replace(b'\0', b' ')
    text = text + b' ' * ((4 - len(text) % 4) % 4)
    out = struct.pack('<III', 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(blob))
    out += struct.pack('<II', len(text), 0x4E4F534A) + text
    out += struct.pack('<II', len(blob), 0x004E4942) + bytes(blob)
    with open(path, 'wb') as f:
        f.write(out)
    count = sum(len(m["primitives"]) for m in doc["meshes"])
    print("art: wrote %s (%d bytes, %d meshes)" % (path, len(out), count))


def output_path():
    """The file named after `--` on Blender's command line."""
    import sys
    argv = sys.argv
    if "--" not in argv or len(argv) <= argv.index("--") + 1:
        raise SystemExit("art: give the output file after --: blender -b --factory-startup "
                         "-P script.py -- OUT.glb")
    return argv[argv.index("--") + 1]

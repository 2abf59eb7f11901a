#!/usr/bin/env python3
"""Writes figure.glb, the small model the model reader's tests and the fuzz target start from,
and boxes.glb, a red box around a blue one that the renderer's test draws.

A root "Figure" holds a skinned quad "Body" (positions, normals, colours, texture coordinates,
two joints "Hip" and "Knee" with inverse bind matrices, a material with a base colour, a
texture and emissive light), a triangle "Wheel" turned and moved, and two nodes placed the same
way, one by a matrix ("MarkerMatrix") and one by translation, rotation and scale ("Marker").
Run it from anywhere: python3 tests/data/models/make_figure.py
"""
import json
import math
import os
import struct
import zlib


def png_1x1(rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"\x00" + bytes(rgb)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Bin:
    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def view(self, payload, target=None):
        while len(self.data) % 4:
            self.data.append(0)
        view = {"buffer": 0, "byteOffset": len(self.data), "byteLength": len(payload)}
        if target:
            view["target"] = target
        self.data += payload
        self.views.append(view)
        return len(self.views) - 1

    def accessor(self, fmt, values, component, kind, count, target=None, extra=None):
        view = self.view(struct.pack("<" + fmt * (len(values)), *values), target)
        a = {"bufferView": view, "componentType": component, "count": count, "type": kind}
        a.update(extra or {})
        self.accessors.append(a)
        return len(self.accessors) - 1


FLOAT, UBYTE, USHORT = 5126, 5121, 5123
b = Bin()
quad = [-0.5, 0, 0.25, 0.5, 0, 0.25, 0.5, 1, 0.25, -0.5, 1, 0.25]
body = {
    "POSITION": b.accessor("f", quad, FLOAT, "VEC3", 4, 34962,
                           {"min": [-0.5, 0, 0.25], "max": [0.5, 1, 0.25]}),
    "NORMAL": b.accessor("f", [0, 0, 1] * 4, FLOAT, "VEC3", 4, 34962),
    "COLOR_0": b.accessor("f", [1, 0.5, 0.25, 1] * 4, FLOAT, "VEC4", 4, 34962),
    "TEXCOORD_0": b.accessor("f", [0, 0, 1, 0, 1, 1, 0, 1], FLOAT, "VEC2", 4, 34962),
    "JOINTS_0": b.accessor("B", [0, 0, 0, 0] * 2 + [1, 0, 0, 0] * 2, UBYTE, "VEC4", 4, 34962),
    "WEIGHTS_0": b.accessor("f", [1, 0, 0, 0] * 4, FLOAT, "VEC4", 4, 34962),
}
body_indices = b.accessor("H", [0, 1, 2, 0, 2, 3], USHORT, "SCALAR", 6, 34963)
wheel = {"POSITION": b.accessor("f", [0, 0, 0, 0.2, 0, 0, 0, 0.2, 0], FLOAT, "VEC3", 3, 34962,
                                {"min": [0, 0, 0], "max": [0.2, 0.2, 0]})}
wheel_indices = b.accessor("B", [0, 1, 2], UBYTE, "SCALAR", 3, 34963)
identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
knee_inverse = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -0.5, 0, 1]
binds = b.accessor("f", identity + knee_inverse, FLOAT, "MAT4", 2)
image_view = b.view(png_1x1((200, 120, 60)))

# The marker: moved (1, 2, 3), turned 90 degrees about x, scaled 2 -- as a matrix and as parts.
half = math.sqrt(0.5)
marker_matrix = [2, 0, 0, 0, 0, 0, 2, 0, 0, -2, 0, 0, 1, 2, 3, 1]  # column-major

doc = {
    "asset": {"version": "2.0", "generator": "make_figure.py"},
    "scene": 0,
    "scenes": [{"nodes": [0]}],
    "nodes": [
        {"name": "Figure", "children": [1, 2, 4, 5, 6]},
        {"name": "Body", "mesh": 0, "skin": 0},
        {"name": "Hip", "children": [3]},
        {"name": "Knee", "translation": [0, 0.5, 0]},
        {"name": "Wheel", "mesh": 1, "translation": [2, 0, 1], "rotation": [0, half, 0, half]},
        {"name": "MarkerMatrix", "matrix": marker_matrix},
        {"name": "Marker", "translation": [1, 2, 3], "rotation": [half, 0, 0, half],
         "scale": [2, 2, 2]},
    ],
    "meshes": [
        {"name": "BodyMesh", "primitives": [{"attributes": body, "indices": body_indices,
                                             "material": 0}]},
        {"name": "WheelMesh", "primitives": [{"attributes": wheel, "indices": wheel_indices,
                                              "material": 1}]},
    ],
    "materials": [
        {"name": "Skin", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.5, 1, 1],
                                                  "baseColorTexture": {"index": 0}},
         "emissiveFactor": [0.1, 0.2, 0.3]},
        {"name": "Rubber", "pbrMetallicRoughness": {"baseColorFactor": [0.1, 0.1, 0.1, 1]}},
    ],
    "textures": [{"source": 0}],
    "images": [{"name": "skin", "bufferView": image_view, "mimeType": "image/png"}],
    "skins": [{"name": "Rig", "joints": [2, 3], "inverseBindMatrices": binds, "skeleton": 2}],
    "accessors": b.accessors,
    "bufferViews": b.views,
    "buffers": [{"byteLength": len(b.data)}],
}


def write_glb(name, doc, data):
    json_bytes = json.dumps(doc, separators=(",", ":")).encode()
    json_bytes += b" " * (-len(json_bytes) % 4)
    bin_bytes = bytes(data) + b"\x00" * (-len(data) % 4)
    total = 12 + 8 + len(json_bytes) + 8 + len(bin_bytes)
    glb = (struct.pack("<III", 0x46546C67, 2, total)
           + struct.pack("<II", len(json_bytes), 0x4E4F534A) + json_bytes
           + struct.pack("<II", len(bin_bytes), 0x004E4942) + bin_bytes)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with open(out, "wb") as f:
        f.write(glb)
    print(f"{out}: {len(glb)} bytes")


write_glb("figure.glb", doc, b.data)


def box_primitive(bin_, size, material):
    """A box of `size` around the origin, each face wound counter-clockwise seen from outside."""
    positions, normals, indices = [], [], []
    for axis in range(3):
        for sign in (1, -1):
            u, v = (axis + 1) % 3, (axis + 2) % 3
            if sign < 0:
                u, v = v, u
            first = len(positions) // 3
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis] = sign * size / 2
                p[u] = du * size / 2
                p[v] = dv * size / 2
                positions += p
                n = [0.0, 0.0, 0.0]
                n[axis] = sign
                normals += n
            indices += [first, first + 1, first + 2, first, first + 2, first + 3]
    h = size / 2
    return {"attributes": {
        "POSITION": bin_.accessor("f", positions, FLOAT, "VEC3", 24, 34962,
                                  {"min": [-h, -h, -h], "max": [h, h, h]}),
        "NORMAL": bin_.accessor("f", normals, FLOAT, "VEC3", 24, 34962)},
        "indices": bin_.accessor("H", indices, USHORT, "SCALAR", 36, 34963),
        "material": material}


boxes = Bin()
write_glb("boxes.glb", {
    "asset": {"version": "2.0", "generator": "make_figure.py"},
    "scene": 0,
    "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Boxes", "mesh": 0}],
    "meshes": [{"name": "BoxInABox",
                "primitives": [box_primitive(boxes, 1.0, 0), box_primitive(boxes, 0.5, 1)]}],
    "materials": [{"name": "Red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}},
                  {"name": "Blue", "pbrMetallicRoughness": {"baseColorFactor": [0, 0, 1, 1]}}],
    "accessors": boxes.accessors,
    "bufferViews": boxes.views,
    "buffers": [{"byteLength": len(boxes.data)}],
}, boxes.data)

#!/usr/bin/env python3
"""Writes figure.glb, the small model the model reader's tests and the fuzz target start from.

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

json_bytes = json.dumps(doc, separators=(",", ":")).encode()
json_bytes += b" " * (-len(json_bytes) % 4)
bin_bytes = bytes(b.data) + b"\x00" * (-len(b.data) % 4)
total = 12 + 8 + len(json_bytes) + 8 + len(bin_bytes)
glb = (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(json_bytes), 0x4E4F534A)
       + json_bytes + struct.pack("<II", len(bin_bytes), 0x004E4942) + bin_bytes)
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "figure.glb")
with open(out, "wb") as f:
    f.write(glb)
print(f"{out}: {len(glb)} bytes")

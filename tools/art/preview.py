"""A picture of models side by side, drawn by Blender's Workbench from the hole camera's angle
(55 degrees down), for looking at them before the game does:

    blender -b --factory-startup -P tools/art/preview.py -- OUT.png MODEL.glb ...
"""
import math
import sys

import bpy
import numpy

# Debian's glTF importer still names numpy.bool, which numpy 1.24 no longer has.
if not hasattr(numpy, "bool"):
    numpy.bool = bool
from mathutils import Vector

args = sys.argv[sys.argv.index("--") + 1:]
out, files = args[0], args[1:]
for obj in list(bpy.data.objects):
    bpy.data.objects.remove(obj, do_unlink=True)
cols = max(1, math.ceil(math.sqrt(len(files))))
for i, f in enumerate(files):
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=f)
    for obj in set(bpy.data.objects) - before:
        if obj.parent is None:
            obj.location += Vector(((i % cols) * 1.4, -(i // cols) * 1.4, 0))
rows = math.ceil(len(files) / cols)
scene = bpy.context.scene
scene.render.engine = "BLENDER_WORKBENCH"
scene.display.shading.light = "STUDIO"
scene.display.shading.color_type = "MATERIAL"
scene.display.shading.show_shadows = True
scene.display.shading.show_cavity = False
scene.render.resolution_x = 300 * cols
scene.render.resolution_y = 300 * rows
cam = bpy.data.objects.new("Cam", bpy.data.cameras.new("Cam"))
scene.collection.objects.link(cam)
cam.data.type = "ORTHO"
cam.data.ortho_scale = 1.4 * max(cols, rows)
cx, cy = (cols - 1) * 0.7, -(rows - 1) * 0.7
cam.rotation_euler = (math.radians(45), 0, math.radians(20))
d = cam.rotation_euler.to_matrix() @ Vector((0, 0, 1))
cam.location = Vector((cx, cy, 0)) + d * 20
scene.camera = cam
scene.render.filepath = out
bpy.ops.render.render(write_still=True)

"""A model that shows nothing and spans the unit cube: one triangle of no area from corner to
corner. The stage's shared ground, yard and wall nodes show it, so that they keep their box
(the hole camera keeps its view over the ground's box) while each theme's own ground, walls
and surround are what is drawn, without the shared boxes filled again underneath them."""
import os
import sys

import bmesh
import bpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
bm = bmesh.new()
corners = [bm.verts.new(p) for p in ((-0.5, -0.5, -0.5), (0.0, 0.0, 0.0), (0.5, 0.5, 0.5))]
bm.faces.new(corners)
mesh = bpy.data.meshes.new("Nothing")
bm.to_mesh(mesh)
bm.free()
obj = bpy.data.objects.new("Nothing", mesh)
bpy.context.scene.collection.objects.link(obj)
mesh.materials.append(a.material((1, 1, 1)))
a.export()

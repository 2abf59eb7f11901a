"""A garden shed: plank walls on a stone footing, a door with a knob, a window, and a red
pitched roof with overhanging eaves."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.box((0, -0.48, 0), (1.0, 0.04, 0.9), "park.stone", bevel=0.015, name="Footing")
a.box((0, -0.17, 0), (0.86, 0.58, 0.76), "park.wood", bevel=0.02, name="Walls")
for x in (-0.3, -0.1, 0.1, 0.3):
    a.box((x, -0.17, 0.385), (0.02, 0.56, 0.01), "park.wood_dark", bevel=0.004, name="Seam")
a.box((-0.14, -0.22, 0.39), (0.24, 0.44, 0.02), "park.wood_dark", bevel=0.008, name="Door")
a.sphere((-0.06, -0.22, 0.405), (0.04, 0.04, 0.02), "park.yellow", segments=8, rings=4,
         name="Knob")
a.box((0.22, -0.07, 0.39), (0.18, 0.16, 0.02), "park.white", bevel=0.008, name="Window")
a.box((0.22, -0.07, 0.395), (0.14, 0.12, 0.02), "park.water", bevel=0.004, name="Glass")
a.prism((0, 0.12, 0), [(-0.45, 0.0), (0.45, 0.0), (0.0, 0.36)], 0.7, "park.wood", bevel=0.01,
        name="Gable")
for side in (-1, 1):
    a.box((side * 0.24, 0.29, 0), (0.6, 0.05, 0.98), "park.roof", bevel=0.02,
          turn=(0, 0, -side * 38), name="Roof")
a.export()

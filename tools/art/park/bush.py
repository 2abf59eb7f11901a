"""A round bush: overlapping smooth leaf balls in three greens, a few red berries."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.sphere((0, -0.12, 0), (0.92, 0.76, 0.88), "park.leaf", name="Body")
a.sphere((0.2, 0.12, 0.12), (0.52, 0.5, 0.52), "park.leaf_light", name="Top")
a.sphere((-0.18, 0.1, -0.1), (0.56, 0.5, 0.56), "park.leaf_dark", name="Back")
a.sphere((-0.06, 0.24, 0.04), (0.42, 0.4, 0.42), "park.leaf", name="Crown")
for x, y, z in [(0.3, -0.05, 0.3), (-0.28, -0.1, 0.3), (0.05, 0.1, 0.38), (0.38, 0.1, -0.1)]:
    a.sphere((x, y, z), (0.07, 0.07, 0.07), "park.red", segments=8, rings=4, name="Berry")
a.export()

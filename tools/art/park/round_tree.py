"""A round tree: a tapered trunk under a big smooth crown with a lighter top and red apples."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.lathe((0, -0.5, 0), [(0.11, 0), (0.07, 0.08), (0.065, 0.4)], "park.bark", name="Trunk")
a.sphere((0, 0.12, 0), (0.8, 0.72, 0.8), "park.leaf", name="Crown")
a.sphere((0.14, 0.26, 0.1), (0.4, 0.34, 0.4), "park.leaf_light", name="Top")
for x, y, z in [(0.12, 0.0, 0.33), (-0.3, 0.08, 0.14), (0.3, -0.02, -0.12), (-0.08, 0.3, -0.2)]:
    a.sphere((x, y, z), (0.09, 0.09, 0.09), "park.red", segments=8, rings=5, name="Apple")
a.export()

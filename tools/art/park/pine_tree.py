"""A pine: a short trunk and three stacked smooth cones of needles, darker at the bottom."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.cylinder((0, -0.38, 0), (0.16, 0.24, 0.16), "park.bark", name="Trunk")
a.lathe((0, -0.32, 0), [(0.43, 0), (0.36, 0.1), (0.14, 0.32), (0, 0.4)], "park.leaf_dark",
        name="Low")
a.lathe((0, -0.1, 0), [(0.34, 0), (0.28, 0.09), (0.1, 0.28), (0, 0.34)], "park.leaf",
        name="Middle")
a.lathe((0, 0.12, 0), [(0.24, 0), (0.2, 0.08), (0.06, 0.3), (0, 0.38)], "park.leaf_light",
        name="High")
a.export()

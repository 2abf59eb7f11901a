"""A round planter: a terracotta tub with a rim, full of a rounded shrub with pink and yellow
flowers."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.lathe((0, -0.5, 0), [(0.3, 0), (0.36, 0.3), (0.4, 0.31), (0.4, 0.36), (0.36, 0.37)],
        "street.clay", name="Tub")
a.sphere((0, 0.08, 0), (0.8, 0.62, 0.8), "street.leaf", name="Shrub")
a.sphere((0.14, 0.26, 0.1), (0.36, 0.36, 0.36), "street.green", name="ShrubTop")
for i, (x, y, z, col) in enumerate([(0.2, 0.3, 0.18, "pink"), (-0.22, 0.26, -0.12, "yellow"),
                                    (0.02, 0.4, -0.16, "pink"), (-0.1, 0.22, 0.28, "yellow"),
                                    (0.3, 0.12, -0.2, "pink")]):
    a.sphere((x, y, z), (0.12, 0.12, 0.12), "street." + col, segments=10, rings=6, name="Flower")
a.export()

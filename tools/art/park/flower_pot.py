"""A terracotta flower pot with a rolled rim, dark soil and three flowers on stems, each with
a yellow heart."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.lathe((0, -0.5, 0), [(0.24, 0), (0.3, 0.5), (0.36, 0.51), (0.36, 0.6), (0.32, 0.6)],
        "park.clay", name="Pot")
a.cylinder((0, 0.07, 0), (0.6, 0.04, 0.6), "park.soil", bevel=0, name="Soil")
for x, z, col, h in [(0.12, 0.02, "red", 0.34), (-0.12, 0.1, "yellow", 0.28),
                     (0.0, -0.14, "purple", 0.3)]:
    a.cylinder((x, 0.08 + h / 2, z), (0.035, h, 0.035), "park.leaf_dark", sides=6, bevel=0,
               name="Stem")
    a.sphere((x + 0.05, 0.1 + h * 0.4, z), (0.1, 0.04, 0.06), "park.leaf", segments=8, rings=4,
             turn=(0, 0, 30), name="Leaf")
    a.sphere((x, 0.08 + h, z), (0.22, 0.08, 0.22), "park." + col, segments=10, rings=5,
             name="Petals")
    a.sphere((x, 0.11 + h, z), (0.08, 0.05, 0.08), "park.yellow" if col != "yellow" else
             "park.red", segments=8, rings=4, name="Heart")
a.export()

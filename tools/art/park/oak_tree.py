"""An oak: a thick trunk with a branch and a broad, lumpy crown of four leaf balls."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.lathe((0, -0.5, 0), [(0.15, 0), (0.1, 0.08), (0.09, 0.5)], "park.bark", name="Trunk")
a.cylinder((0.12, -0.04, 0), (0.06, 0.3, 0.06), "park.bark", turn=(0, 0, -50), name="Branch")
a.sphere((0, 0.2, 0), (0.66, 0.56, 0.66), "park.leaf", name="Crown")
a.sphere((0.25, 0.08, 0.1), (0.48, 0.42, 0.48), "park.leaf_dark", name="Right")
a.sphere((-0.24, 0.1, -0.1), (0.5, 0.44, 0.5), "park.leaf_light", name="Left")
a.sphere((0.0, 0.08, -0.25), (0.46, 0.4, 0.46), "park.leaf", name="Back")
a.sphere((0.02, 0.1, 0.26), (0.42, 0.38, 0.42), "park.leaf_dark", name="Front")
a.export()

"""A street lamp: a stepped foot, a slim round post that bends over at the top, and a lantern
with a glowing glass."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.lathe((0, -0.5, 0), [(0.17, 0), (0.17, 0.05), (0.11, 0.09), (0.07, 0.16), (0.045, 0.2)],
        "street.dark", name="Foot")
a.cylinder((0, -0.07, 0), (0.08, 0.86, 0.08), "street.dark", name="Post")
a.torus((0.1, 0.36, 0), 0.1, 0.07, "street.dark", turn=(90, 0, 0), sides=14, name="Bend")
a.cylinder((0.22, 0.43, 0), (0.06, 0.2, 0.06), "street.dark", turn=(0, 0, 90), name="Arm")
a.lathe((0.33, 0.23, 0), [(0.1, 0), (0.14, 0.08), (0.16, 0.13), (0.06, 0.2), (0.0, 0.22)],
        "street.dark", name="Hood")
a.lathe((0.33, 0.19, 0), [(0.06, 0), (0.12, 0.04), (0.13, 0.06)], "street.lamp", name="Glass")
a.export()

"""A street bin: a green tapered body with ribs, a rim and a domed lid with a handle, on a
dark base."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.cylinder((0, -0.47, 0), (0.66, 0.06, 0.66), "street.dark", name="Base")
a.lathe((0, -0.44, 0), [(0.33, 0), (0.37, 0.74), (0.4, 0.76), (0.4, 0.8)], "street.green",
        name="Body")
for y in (-0.2, 0.05):
    a.torus((0, y, 0), 0.345 + (y + 0.44) * 0.054, 0.03, "street.deep_green", name="Rib")
a.lathe((0, 0.36, 0), [(0.43, 0), (0.43, 0.03), (0.36, 0.08), (0.2, 0.11), (0, 0.12)],
        "street.deep_green", name="Lid")
a.torus((0, 0.44, 0), 0.045, 0.025, "street.dark", turn=(90, 0, 0), name="Handle")
a.box((0, 0.0, 0.37), (0.28, 0.14, 0.03), "street.white", bevel=0.01, turn=(-3, 0, 0),
      name="Label")
a.export()

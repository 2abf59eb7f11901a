"""A wooden toy crate: a plank box with dark bevelled edge battens and a diagonal brace on two
sides."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.box((0, 0, 0), (0.92, 0.92, 0.92), "toys.wood", bevel=0.02, name="Box")
for y in (-0.15, 0.15):
    for c, s in (((0, y, 0.462), (0.9, 0.02, 0.01)), ((0, y, -0.462), (0.9, 0.02, 0.01)),
                 ((0.462, y, 0), (0.01, 0.02, 0.9)), ((-0.462, y, 0), (0.01, 0.02, 0.9))):
        a.box(c, s, "toys.wood_dark", bevel=0.003, name="Seam")
for u in (-0.455, 0.455):
    for v in (-0.455, 0.455):
        a.box((u, 0, v), (0.09, 1.0, 0.09), "toys.wood_dark", bevel=0.02, name="Post")
        a.box((u, v, 0), (0.09, 0.09, 1.0), "toys.wood_dark", bevel=0.02, name="Rail")
        a.box((0, u, v), (1.0, 0.09, 0.09), "toys.wood_dark", bevel=0.02, name="Rail")
a.box((0, 0, 0.47), (0.1, 1.12, 0.03), "toys.wood_dark", bevel=0.01, turn=(0, 0, 45),
      name="Brace")
a.box((0.47, 0, 0), (0.03, 1.12, 0.1), "toys.wood_dark", bevel=0.01, turn=(45, 0, 0),
      name="Brace")
a.export()

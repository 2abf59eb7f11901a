"""A kitchen chair: round tapered legs, a seat with a red cushion and a back of two rails on
posts."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
for x in (-0.3, 0.3):
    for z in (-0.3, 0.3):
        a.lathe((x, -0.5, z), [(0.035, 0), (0.045, 0.43)], "toys.wood_dark", sides=10,
                name="Leg")
a.box((0, -0.03, 0), (0.74, 0.08, 0.74), "toys.wood", bevel=0.025, name="Seat")
a.box((0, 0.03, 0.02), (0.6, 0.06, 0.58), "toys.red", bevel=0.03, name="Cushion")
for x in (-0.31, 0.31):
    a.box((x, 0.24, -0.33), (0.07, 0.5, 0.07), "toys.wood_dark", bevel=0.02, name="Post")
for y in (0.22, 0.42):
    a.box((0, y, -0.33), (0.62, 0.1, 0.05), "toys.wood", bevel=0.02, name="BackRail")
a.export()

"""A mug: a white rounded cup with a red stripe, coffee inside and a round handle."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.lathe((-0.1, -0.5, 0), [(0.3, 0), (0.33, 0.03), (0.34, 0.9), (0.31, 0.9), (0.29, 0.84),
                          (0, 0.84)], "toys.white", sides=16, name="Cup")
a.cylinder((-0.1, 0.35, 0), (0.58, 0.01, 0.58), "toys.coffee", bevel=0, sides=16, name="Coffee")
a.lathe((-0.1, -0.5, 0), [(0.346, 0.18), (0.346, 0.3)], "toys.red", sides=16, name="Stripe")
a.torus((0.3, -0.04, 0), 0.15, 0.08, "toys.white", turn=(90, 0, 0), name="Handle")
a.export()

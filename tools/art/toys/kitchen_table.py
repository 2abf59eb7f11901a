"""A kitchen table: a bevelled wooden top with a mint cloth, round legs, a white cup and a
plate."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
for x in (-0.42, 0.42):
    for z in (-0.3, 0.3):
        a.lathe((x, -0.5, z), [(0.04, 0), (0.05, 0.56)], "toys.wood_dark", sides=10, name="Leg")
a.box((0, 0.07, 0), (0.96, 0.06, 0.74), "toys.wood_dark", bevel=0.02, name="Apron")
a.box((0, 0.12, 0), (1.0, 0.06, 0.78), "toys.wood", bevel=0.025, name="Top")
a.box((0, 0.155, 0), (0.82, 0.012, 0.6), "toys.mint", bevel=0.005, name="Cloth")
a.lathe((0.22, 0.16, 0.12), [(0.06, 0), (0.08, 0.14), (0.07, 0.14), (0, 0.12)], "toys.white",
        sides=12, name="Cup")
a.lathe((-0.2, 0.16, -0.1), [(0.1, 0), (0.16, 0.03), (0.15, 0.03), (0, 0.015)], "toys.white",
        sides=16, name="Plate")
a.sphere((-0.2, 0.21, -0.1), (0.12, 0.08, 0.12), "toys.orange", segments=10, rings=6,
         name="Orange")
a.export()

"""A fire hydrant: a flanged foot, a round red barrel, a domed bonnet with its nut, two side
outlets with caps and a front outlet."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.lathe((0, -0.5, 0), [(0.31, 0), (0.31, 0.06), (0.25, 0.1), (0.24, 0.62), (0.27, 0.64),
                       (0.27, 0.7)], "street.red", name="Barrel")
a.lathe((0, 0.2, 0), [(0.25, 0), (0.24, 0.08), (0.18, 0.17), (0.08, 0.21), (0, 0.22)],
        "street.red", name="Bonnet")
a.cylinder((0, 0.44, 0), (0.12, 0.12, 0.12), "street.metal", sides=6, name="Nut")
for side in (-1, 1):
    a.cylinder((side * 0.3, 0.0, 0), (0.16, 0.14, 0.16), "street.red", turn=(0, 0, 90),
               name="Outlet")
    a.cylinder((side * 0.41, 0.0, 0), (0.18, 0.08, 0.18), "street.metal", sides=6,
               turn=(0, 0, 90), name="Cap")
a.cylinder((0, -0.08, 0.29), (0.2, 0.12, 0.2), "street.metal", sides=6, turn=(90, 0, 0),
           name="FrontCap")
a.torus((0, 0.2, 0), 0.24, 0.05, "street.yellow", sides=12, tube=4, name="Ring")
a.export()

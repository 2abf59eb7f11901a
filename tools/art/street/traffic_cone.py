"""A traffic cone: a square rubber foot with rounded corners, a smooth orange cone with two
white reflective bands and a rounded tip."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.box((0, -0.46, 0), (0.9, 0.08, 0.9), "street.orange", bevel=0.04, name="Foot")
cone = [(0.36, 0), (0.31, 0.22), (0.25, 0.44), (0.16, 0.7), (0.08, 0.86), (0.03, 0.91), (0, 0.92)]
a.lathe((0, -0.42, 0), cone, "street.orange", name="Cone")


def radius(y):
    for (r0, y0), (r1, y1) in zip(cone, cone[1:]):
        if y0 <= y <= y1:
            return r0 + (r1 - r0) * (y - y0) / (y1 - y0)


for name, y0, y1 in (("BandLow", 0.12, 0.22), ("BandHigh", 0.47, 0.58)):
    a.lathe((0, -0.42, 0), [(radius(y0) + 0.008, y0), (radius(y1) + 0.008, y1)], "street.white",
            name=name)
a.export()

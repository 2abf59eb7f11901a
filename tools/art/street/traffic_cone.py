"""A traffic cone: a square rubber foot with rounded corners, an orange cone with two white
reflective bands and a rounded tip; fills the unit cube, standing on its bottom."""
import os, sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a

a.begin()
a.box((0, -0.46, 0), (0.9, 0.08, 0.9), "street.orange", bevel=0.04, name="Foot")
a.lathe((0, -0.42, 0), [(0.36, 0), (0.3, 0.25), (0.22, 0.5), (0.12, 0.8), (0.06, 0.9), (0, 0.92)],
        "street.orange", name="Cone")
a.lathe((0, -0.42, 0), [(0.335, 0.12), (0.3, 0.22)], "street.white", name="BandLow")
a.lathe((0, -0.42, 0), [(0.235, 0.45), (0.2, 0.55)], "street.white", name="BandHigh")
a.export()

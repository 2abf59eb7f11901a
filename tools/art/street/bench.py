"""A park bench of the street: cast iron sides with curved arms, three wooden seat slats and
two back slats."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
for x in (-0.44, 0.44):
    a.box((x, -0.03, -0.22), (0.06, 0.94, 0.06), "street.dark", bevel=0.015, turn=(-6, 0, 0),
          name="BackLeg")
    a.box((x, -0.27, 0.2), (0.06, 0.46, 0.06), "street.dark", bevel=0.015, name="FrontLeg")
    a.box((x, -0.09, 0.0), (0.05, 0.05, 0.46), "street.dark", bevel=0.015, name="Rail")
    a.box((x, 0.08, 0.0), (0.07, 0.05, 0.46), "street.dark", bevel=0.02, name="Arm")
    a.box((x, -0.01, 0.2), (0.05, 0.16, 0.05), "street.dark", bevel=0.015, name="ArmPost")
for z in (-0.08, 0.06, 0.2):
    a.box((0, -0.05, z), (1.0, 0.05, 0.12), "street.wood", bevel=0.02, name="Seat")
for y in (0.16, 0.33):
    a.box((0, y, -0.21), (1.0, 0.11, 0.045), "street.wood", bevel=0.02, turn=(-8, 0, 0),
          name="Back")
a.export()

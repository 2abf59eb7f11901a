"""A yellow delivery van, nose to +z: a tall bevelled box body, a sloped bonnet, a windscreen,
a blue stripe, bumpers and four wheels."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
side = [(-0.5, -0.32), (0.5, -0.32), (0.5, -0.06), (0.44, 0.0), (0.28, 0.08), (0.22, 0.34),
        (-0.5, 0.34)]
a.prism((0, 0.08, 0), side, 0.76, "street.yellow", bevel=0.05, turn=(0, -90, 0), name="Body")
a.box((0, 0.05, 0.0), (0.78, 0.08, 0.96), "street.blue", bevel=0.02, name="Stripe")
a.box((0, 0.29, 0.32), (0.66, 0.18, 0.06), "street.glass", bevel=0.02, turn=(-20, 0, 0),
      name="Windscreen")
a.box((0.385, 0.3, 0.2), (0.012, 0.14, 0.16), "street.glass", bevel=0.004, name="SideWindow")
a.box((-0.385, 0.3, 0.2), (0.012, 0.14, 0.16), "street.glass", bevel=0.004, name="SideWindow")
a.box((0, -0.2, 0.49), (0.7, 0.07, 0.02), "street.metal", bevel=0.008, name="Bumper")
for x in (-0.24, 0.24):
    a.sphere((x, -0.05, 0.47), (0.11, 0.07, 0.04), "street.lamp", segments=12, rings=6,
             name="Lamp")
for x in (-0.34, 0.34):
    for z in (-0.3, 0.3):
        a.cylinder((x, -0.36, z), (0.28, 0.1, 0.28), "street.rubber", turn=(0, 0, 90),
                   name="Wheel")
        a.cylinder((x * 1.16, -0.36, z), (0.14, 0.02, 0.14), "street.metal", turn=(0, 0, 90),
                   name="Hub")
a.export()

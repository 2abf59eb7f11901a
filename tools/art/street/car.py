"""A small red car, nose to +z: a rounded body, a glass cabin under a roof, lamps, bumpers
and four wheels with hubs."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
# Side outlines are drawn in the x-y plane and turned so that their length runs along z.
body = [(-0.49, -0.3), (0.49, -0.3), (0.49, -0.1), (0.44, -0.02), (0.2, 0.02), (-0.44, 0.02),
        (-0.49, -0.08)]
a.prism((0, 0, 0), body, 0.66, "street.red", bevel=0.05, turn=(0, -90, 0), name="Body")
cabin = [(0.2, 0.0), (-0.4, 0.0), (-0.34, 0.22), (0.06, 0.22)]
a.prism((0, 0, 0), cabin, 0.56, "street.glass", bevel=0.03, turn=(0, -90, 0), name="Cabin")
a.box((0, 0.235, -0.14), (0.56, 0.04, 0.42), "street.red", bevel=0.02, name="Roof")
for z in (-0.36, 0.12):
    a.box((0, 0.11, z), (0.575, 0.22, 0.04), "street.red", bevel=0.01,
          turn=(-20 if z > 0 else 15, 0, 0), name="Pillar")
a.box((0, -0.22, 0.485), (0.6, 0.08, 0.03), "street.metal", bevel=0.008, name="Bumper")
a.box((0, -0.22, -0.485), (0.6, 0.08, 0.03), "street.metal", bevel=0.008, name="RearBumper")
for x in (-0.22, 0.22):
    a.sphere((x, -0.1, 0.465), (0.12, 0.08, 0.05), "street.lamp", segments=12, rings=6,
             name="Lamp")
    a.box((x, -0.08, -0.5 + 0.012), (0.12, 0.06, 0.02), "street.red", bevel=0.006,
          name="TailLamp")
for x in (-0.3, 0.3):
    for z in (-0.3, 0.3):
        a.cylinder((x, -0.35, z), (0.3, 0.09, 0.3), "street.rubber", turn=(0, 0, 90),
                   name="Wheel")
        a.cylinder((x * 1.12, -0.35, z), (0.15, 0.02, 0.15), "street.metal", turn=(0, 0, 90),
                   name="Hub")
a.export()

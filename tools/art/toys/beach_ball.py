"""A beach ball: six gores in red, white, blue, yellow, white and green, smooth-shaded, with
white caps on the poles."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
ball = a.sphere((0, 0, 0), (0.98, 0.98, 0.98), (1, 1, 1), segments=16, rings=10, name="Ball")
gores = ["toys.red", "toys.white", "toys.blue", "toys.yellow", "toys.white", "toys.green"]


def gore(x, y, z):
    import math
    if abs(y) > 0.44:
        return "toys.white"
    angle = math.atan2(z, x) % (2 * math.pi)
    return gores[int(angle / (2 * math.pi) * 6) % 6]


a.vertex_colors(ball, gore)
a.cylinder((0, 0.49, 0), (0.12, 0.02, 0.12), "toys.white", bevel=0.004, name="Valve")
a.export()

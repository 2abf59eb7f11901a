"""A picnic table: a plank top, two plank benches, and A-shaped legs of dark wood."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
for i, z in enumerate((-0.19, -0.06, 0.07, 0.2)):
    a.box((0, 0.07, z - 0.005), (1.0, 0.06, 0.12), "park.wood", bevel=0.018, name="Top")
for z in (-0.41, 0.41):
    a.box((0, -0.2, z), (1.0, 0.06, 0.17), "park.wood", bevel=0.018, name="Bench")
for x in (-0.36, 0.36):
    for t in (34, -34):
        a.box((x, -0.2, 0), (0.06, 0.62, 0.06), "park.wood_dark", bevel=0.015, turn=(t, 0, 0),
              name="Leg")
    a.box((x, -0.24, 0), (0.06, 0.06, 0.98), "park.wood_dark", bevel=0.015, name="Brace")
a.export()

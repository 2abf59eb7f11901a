"""A toy stove: a white bevelled cabinet with an oven door and window, a handle, control
knobs on a back panel and four dark burners."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.box((0, -0.07, 0), (0.96, 0.86, 0.88), "toys.white", bevel=0.04, name="Cabinet")
a.box((0, -0.49, 0), (0.9, 0.02, 0.82), "toys.dark", bevel=0.005, name="Plinth")
a.box((0, -0.15, 0.44), (0.76, 0.5, 0.02), "toys.metal", bevel=0.01, name="Door")
a.box((0, -0.18, 0.452), (0.5, 0.26, 0.01), "toys.dark", bevel=0.006, name="Window")
a.cylinder((0, 0.15, 0.46), (0.04, 0.58, 0.04), "toys.dark", turn=(0, 0, 90), name="Handle")
a.box((0, 0.34, -0.39), (0.96, 0.3, 0.1), "toys.white", bevel=0.03, name="Panel")
for x in (-0.3, -0.1, 0.1, 0.3):
    a.cylinder((x, 0.36, -0.33), (0.08, 0.04, 0.08), "toys.red", turn=(90, 0, 0), name="Knob")
for x in (-0.22, 0.22):
    for z in (-0.12, 0.2):
        a.cylinder((x, 0.375, z), (0.26, 0.03, 0.26), "toys.dark", name="Burner")
        a.torus((x, 0.39, z), 0.08, 0.02, "toys.metal", sides=14, tube=6, name="Grate")
a.export()

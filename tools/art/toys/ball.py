"""A rubber ball: a smooth blue sphere with a yellow band round its middle and a red one over
its poles."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.sphere((0, 0, 0), (0.98, 0.98, 0.98), "toys.blue", segments=16, rings=10, name="Ball")
a.cylinder((0, 0, 0), (0.996, 0.14, 0.996), "toys.yellow", sides=18, bevel=0.02, name="Band")
a.cylinder((0, 0, 0), (0.99, 0.12, 0.99), "toys.red", sides=18, bevel=0.02, turn=(90, 0, 0),
           name="PoleBand")
a.export()

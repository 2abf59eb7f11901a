"""A grey boulder: two smooth, squashed stones leaning together, with a lighter top and a
tuft of moss."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.sphere((0, -0.2, 0), (0.98, 0.6, 0.84), "park.stone", segments=10, rings=6, turn=(0, 20, 0),
         name="Boulder")
a.sphere((0.16, 0.02, 0.08), (0.56, 0.5, 0.5), "park.stone_dark", segments=9, rings=6,
         turn=(10, 40, 10), name="Top")
a.sphere((-0.22, -0.04, -0.12), (0.46, 0.4, 0.48), "park.stone", segments=9, rings=6,
         turn=(0, -30, 15), name="Side")
a.sphere((0.08, 0.24, 0.06), (0.26, 0.08, 0.22), "park.leaf_dark", segments=10, rings=5,
         name="Moss")
a.export()

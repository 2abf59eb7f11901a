"""A letter block: a red cube with rounded edges and a raised coloured tile on every face."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import artlib as a  # noqa: E402

a.begin()
a.box((0, 0, 0), (0.94, 0.94, 0.94), "toys.red", bevel=0.08, name="Block")
tiles = [((0, 0, 0.47), (0.56, 0.56, 0.04), "yellow"), ((0, 0, -0.47), (0.56, 0.56, 0.04), "blue"),
         ((0.47, 0, 0), (0.04, 0.56, 0.56), "green"), ((-0.47, 0, 0), (0.04, 0.56, 0.56), "yellow"),
         ((0, 0.47, 0), (0.56, 0.04, 0.56), "white")]
for c, s, col in tiles:
    a.box(c, s, "toys." + col, bevel=0.015, name="Tile")
# A raised letter-like mark on the top tile.
a.box((0, 0.495, 0), (0.3, 0.01, 0.08), "toys.blue", bevel=0.004, name="Mark")
a.box((0, 0.495, 0), (0.08, 0.01, 0.3), "toys.blue", bevel=0.004, name="Mark")
a.export()

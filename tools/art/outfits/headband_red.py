"""A red headband round the head, its knot and a tail behind (on spine_03)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _outfits  # noqa: E402

_outfits.make("headband_red")

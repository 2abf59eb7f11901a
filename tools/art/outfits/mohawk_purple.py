"""A purple mohawk: a tall comb from the brow to the back of the head (on spine_03)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _outfits  # noqa: E402

_outfits.make("mohawk_purple")

"""A champion's gold belt round the waist, its plate and red jewel in front (on pelvis)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _outfits  # noqa: E402

_outfits.make("belt_gold")

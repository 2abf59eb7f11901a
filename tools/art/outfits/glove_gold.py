"""A gold boxing glove with a black cuff (on hand_r or hand_l)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _outfits  # noqa: E402

_outfits.make("glove_gold")

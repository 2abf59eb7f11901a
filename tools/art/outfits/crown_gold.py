"""A gold crown: a band over the hair and eight points (on spine_03)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _outfits  # noqa: E402

_outfits.make("crown_gold")

"""One leg of the green shorts down the thigh to a gold hem (on thigh_r or thigh_l)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _outfits  # noqa: E402

_outfits.make("shorts_green_leg")

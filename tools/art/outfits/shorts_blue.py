"""Blue shorts over the hips with a white waistband (on pelvis)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _outfits  # noqa: E402

_outfits.make("shorts_blue")

"""Spiky brown hair: a cap over the head's own hair and a crown of leaning spikes (on spine_03)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _outfits  # noqa: E402

_outfits.make("hair_spiky")

"""The boss body of a horned ogre with a spiked club (see _bosses.py).

Run: blender -b --factory-startup -P boss_ogre.py -- assets/models/characters/boss_ogre.glb
(or tools/art/build.sh characters/boss_ogre)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _bosses  # noqa: E402

_bosses.write("ogre")

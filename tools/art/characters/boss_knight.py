"""The boss body of an armoured knight with an axe and a shield (see _bosses.py).

Run: blender -b --factory-startup -P boss_knight.py -- assets/models/characters/boss_knight.glb
(or tools/art/build.sh characters/boss_knight)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _bosses  # noqa: E402

_bosses.write("knight")

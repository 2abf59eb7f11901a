"""The boss body of a horned beast on all fours with claws (see _bosses.py).

Run: blender -b --factory-startup -P boss_beast.py -- assets/models/characters/boss_beast.glb
(or tools/art/build.sh characters/boss_beast)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _bosses  # noqa: E402

_bosses.write("beast")

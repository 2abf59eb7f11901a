"""The boss body of a rock golem with a boulder fist (see _bosses.py).

Run: blender -b --factory-startup -P boss_golem.py -- assets/models/characters/boss_golem.glb
(or tools/art/build.sh characters/boss_golem)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _bosses  # noqa: E402

_bosses.write("golem")

"""The boss body of a robot with a hammer arm (see _bosses.py).

Run: blender -b --factory-startup -P boss_robot.py -- assets/models/characters/boss_robot.glb
(or tools/art/build.sh characters/boss_robot)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import _bosses  # noqa: E402

_bosses.write("robot")

#!/usr/bin/env python3
"""Gives every stage its theme's looks: writes assets/templates/themes/THEME.json (the ground,
walls and decor nodes of tools/art/themes/THEME.py's model, and the theme's sky) and puts a
"Look" node naming it into each stage template, and an "ArenaLook" node (the arena's floor and
decor) and the basket's model into each boss template. Looks only: no node it writes has a
collider or a body, and the nodes the game finds by name are left as they are.

    python3 tools/art/place_looks.py

Run it again after changing a stage's theme (STAGE_THEMES, as in tools/make_models.py).
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
sys.path.insert(0, os.path.join(HERE, ".."))
from make_models import STAGE_THEMES  # noqa: E402

SKIES = {
    "street": {"bottom_": [0.96, 0.88, 0.78, 1], "top_": [0.42, 0.62, 0.92, 1], "horizon_": 0.32},
    "park": {"bottom_": [0.88, 0.96, 0.9, 1], "top_": [0.34, 0.64, 0.95, 1], "horizon_": 0.3},
    "toys": {"bottom_": [0.99, 0.93, 0.84, 1], "top_": [0.96, 0.74, 0.62, 1], "horizon_": 0.4},
}


def renderer(model, node):
    return {"type": "MeshRenderer", "model": f"models/themes/{model}.glb#{node}",
            "material": "materials/model", "casts_shadows_": False}


def write(rel, data):
    path = os.path.join(ASSETS, rel)
    tmp = path + ".partial"
    with open(tmp, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    os.replace(tmp, path)


def read(rel):
    with open(os.path.join(ASSETS, rel)) as f:
        return json.load(f)


def main():
    os.makedirs(os.path.join(ASSETS, "templates", "themes"), exist_ok=True)
    for theme, sky in SKIES.items():
        write(f"templates/themes/{theme}.json", {"node": {
            "name": "Look",
            "components": [dict({"type": "SkyGradient"}, **sky)],
            "children": [{"name": n, "components": [renderer(theme, n)]}
                         for n in ("Ground", "Walls", "Decor")]}})
    for stage, theme in enumerate(STAGE_THEMES):
        rel = f"templates/stages/stage_{stage}.json"
        data = read(rel)
        kids = [c for c in data["node"]["children"] if c.get("name") != "Look"]
        data["node"]["children"] = kids + [{"name": "Look", "template": f"templates/themes/{theme}"}]
        write(rel, data)

        rel = f"templates/bosses/boss_stage_{stage}.json"
        data = read(rel)
        kids = [c for c in data["node"]["children"] if c.get("name") != "ArenaLook"]
        kids.append({"name": "ArenaLook", "children": [
            {"name": n, "components": [renderer(theme, n)]} for n in ("ArenaFloor", "ArenaDecor")]})
        data["node"]["children"] = kids
        write(rel, data)


if __name__ == "__main__":
    main()

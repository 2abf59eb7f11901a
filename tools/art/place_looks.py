#!/usr/bin/env python3
"""Gives every stage its theme's looks: writes assets/templates/themes/THEME.json (the ground,
walls and decor nodes of tools/art/themes/THEME.py's model, and the theme's sky) and puts into
each boss template a "StageLook" node naming it (placed back into the stage's space), an
"ArenaLook" node (the arena's floor and decor) and the basket's model; the stage templates keep
only their falling objects. Looks only: no node it writes has a
collider or a body, and the nodes the game finds by name are left as they are.

    python3 tools/art/place_looks.py

Run it again after changing a stage's theme (the stage controller's "themes_" in
assets/templates/game/stage_controller.json, read through tools/make_models.py).
"""
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "..", "assets")
sys.path.insert(0, os.path.join(HERE, ".."))
from make_models import STAGE_THEMES  # noqa: E402

SKIES = {
    "street": {"bottom_": [0.96, 0.88, 0.78, 1], "top_": [0.42, 0.62, 0.92, 1], "horizon_": 0.32},
    "park": {"bottom_": [0.88, 0.96, 0.9, 1], "top_": [0.34, 0.64, 0.95, 1], "horizon_": 0.3},
    "toys": {"bottom_": [0.99, 0.94, 0.86, 1], "top_": [0.6, 0.7, 0.93, 1], "horizon_": 0.4},
}


def root_nodes(model):
    """The names of the root nodes of a theme's .glb, as the file lists them."""
    with open(os.path.join(ASSETS, "models", "themes", model + ".glb"), "rb") as f:
        data = f.read()
    if data[:4] != b"glTF":
        raise SystemExit(f"place_looks: models/themes/{model}.glb is not a .glb file")
    length = struct.unpack("<I", data[12:16])[0]
    gltf = json.loads(data[20:20 + length])
    return [gltf["nodes"][i].get("name", "") for i in gltf["scenes"][0]["nodes"]]


def looks(model, names):
    """A node with a renderer for each of `names` and its "Round" part where the file has it."""
    have = root_nodes(model)
    missing = [n for n in names if n not in have]
    if missing:
        raise SystemExit(f"place_looks: models/themes/{model}.glb has no node {missing[0]!r} "
                         f"(it has {', '.join(have)}); run tools/art/build.sh")
    return [{"name": m, "components": [renderer(model, m)]}
            for n in names for m in (n, n + "Round") if m in have]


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
            "children": looks(theme, ("Ground", "Walls", "Decor"))}})
    for stage, theme in enumerate(STAGE_THEMES):
        # The stage's layout keeps only its falling objects (what the game and its tests walk).
        rel = f"templates/stages/stage_{stage}.json"
        data = read(rel)
        data["node"]["children"] = [c for c in data["node"]["children"] if c.get("name") != "Look"]
        write(rel, data)

        # The boss stage, built beside the layout under the same stage node, carries the
        # theme's look, moved back by the boss stage's own place into the stage's space.
        rel = f"templates/bosses/boss_stage_{stage}.json"
        data = read(rel)
        at = data["node"].get("position", [0, 0, 0])
        kids = [c for c in data["node"]["children"] if c.get("name") not in ("ArenaLook", "StageLook")]
        kids.append({"name": "StageLook", "position": [-v for v in at],
                     "template": f"templates/themes/{theme}"})
        kids.append({"name": "ArenaLook", "children": looks(theme, ("ArenaFloor", "ArenaDecor"))})
        data["node"]["children"] = kids
        # The basket: its parts keep their colliders; the basket model shows in place of boxes.
        basket = next(c for c in kids if c["name"] == "Basket")
        parts = [c for c in basket["children"] if c["name"] != "Look"]
        for part in parts:
            part["components"] = [c for c in part.get("components", [])
                                  if c["type"] != "MeshRenderer"]
        basket["children"] = parts + [{"name": "Look", "components": [
            {"type": "MeshRenderer", "model": "models/props/basket.glb",
             "material": "materials/model"}]}]
        write(rel, data)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the part-list models of assets/models/ (the hole, a part list the engine builds, see
engine/mesh/model.h), the palettes of assets/palettes/, and points the falling objects of the
stage templates at their themes' models. The bosses' bodies are the .glb files of
tools/art/characters/ (tools/art/build.sh); their templates name them.

The falling objects' models are .glb files made by the scripts of tools/art/ THEME/NAME.py
(tools/art/build.sh); THEMES below names them by kind. Every one fills the unit cube around
its node's origin (-0.5 to 0.5 on each axis), the box its collider spans before the node's
scale; kinds keep their tags, scales, bodies and colliders. Run `python3 tools/make_models.py`
again after changing a part list or a stage's theme (the stage controller's "themes_" in
assets/templates/game/stage_controller.json).
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

PALETTES = {
    "street": {
        "asphalt": [0.28, 0.29, 0.33], "orange": [0.98, 0.45, 0.1], "white": [0.96, 0.96, 0.94],
        "red": [0.86, 0.17, 0.15], "metal": [0.62, 0.65, 0.7], "dark": [0.16, 0.17, 0.2],
        "green": [0.2, 0.55, 0.32], "deep_green": [0.12, 0.38, 0.22], "wood": [0.7, 0.45, 0.24],
        "glass": [0.55, 0.78, 0.92], "lamp": [1.0, 0.9, 0.45], "blue": [0.2, 0.42, 0.85],
        "yellow": [0.98, 0.78, 0.18], "clay": [0.78, 0.42, 0.28], "leaf": [0.3, 0.68, 0.3],
        "pink": [0.95, 0.5, 0.65],
    },
    "park": {
        "bark": [0.48, 0.31, 0.18], "leaf": [0.3, 0.66, 0.28], "leaf_dark": [0.18, 0.5, 0.24],
        "leaf_light": [0.52, 0.78, 0.32], "stone": [0.58, 0.58, 0.6], "stone_dark": [0.44, 0.45, 0.48],
        "wood": [0.76, 0.52, 0.3], "wood_dark": [0.56, 0.36, 0.2], "clay": [0.8, 0.44, 0.3],
        "soil": [0.36, 0.24, 0.16], "red": [0.92, 0.24, 0.26], "yellow": [0.98, 0.84, 0.24],
        "purple": [0.64, 0.38, 0.86], "roof": [0.62, 0.22, 0.2], "white": [0.95, 0.95, 0.92],
        "dark": [0.18, 0.16, 0.15],
    },
    "toys": {
        "red": [0.92, 0.22, 0.22], "blue": [0.22, 0.45, 0.92], "yellow": [0.98, 0.82, 0.2],
        "green": [0.28, 0.72, 0.36], "white": [0.97, 0.96, 0.93], "cream": [0.96, 0.9, 0.78],
        "coffee": [0.35, 0.2, 0.12], "wood": [0.8, 0.58, 0.34], "wood_dark": [0.6, 0.4, 0.22],
        "metal": [0.7, 0.72, 0.76], "dark": [0.16, 0.16, 0.18], "mint": [0.55, 0.86, 0.78],
        "pink": [0.96, 0.55, 0.7], "orange": [0.98, 0.58, 0.2],
    },
    "look": {
        "rim": [0.98, 0.98, 1.0], "rim_shade": [0.62, 0.66, 0.78], "wall": [0.2, 0.2, 0.26],
        "deep": [0.07, 0.07, 0.1], "pit": [0.0, 0.0, 0.0],
        "horn": [0.96, 0.92, 0.8], "eye": [1.0, 0.95, 0.3], "dark": [0.12, 0.1, 0.12],
        "metal": [0.72, 0.74, 0.8], "handle": [0.45, 0.28, 0.16], "belt": [0.25, 0.18, 0.12],
        "buckle": [0.98, 0.8, 0.2], "tooth": [1.0, 1.0, 0.96],
    },
}


def part(shape, center, size, color, turn=None):
    p = {"shape": shape, "center": [round(v, 4) for v in center],
         "size": [round(v, 4) for v in size], "color": color}
    if turn:
        p["turn"] = turn
    return p


def box(c, s, col, turn=None):
    return part("box", c, s, col, turn)


def cyl(c, s, col, turn=None):
    return part("cylinder", c, s, col, turn)


def sph(c, s, col, turn=None):
    return part("sphere", c, s, col, turn)


def cone(c, s, col, turn=None):
    return part("cone", c, s, col, turn)


# The falling objects' models by theme and kind (tag 0 to 7), made by tools/art/THEME/NAME.py.
THEMES = {
    "street": ["traffic_cone", "hydrant", "trash_bin", "bench", "street_lamp", "planter", "car",
               "van"],
    "park": ["flower_pot", "bush", "rock", "picnic_table", "pine_tree", "round_tree", "oak_tree",
             "shed"],
    "toys": ["toy_block", "ball", "mug", "crate", "chair", "beach_ball", "kitchen_table", "stove"],
}


def stage_themes():
    """The theme of each stage, as the stage controller's content gives them (its "themes_"
    list, which the sound content's tracks name too): the one place a stage's theme is set."""
    rel = os.path.join("templates", "game", "stage_controller.json")
    with open(os.path.join(ROOT, rel)) as f:
        node = json.load(f)["node"]
    for comp in node.get("components", []):
        if comp.get("type") == "StageController":
            themes = comp.get("themes_")
            if not isinstance(themes, list) or not themes:
                raise SystemExit(f"make_models: assets/{rel} has no \"themes_\" list (one theme "
                                 f"a stage: one of {', '.join(THEMES)})")
            unknown = [t for t in themes if t not in THEMES]
            if unknown:
                raise SystemExit(f"make_models: assets/{rel} names the theme {unknown[0]!r}, which "
                                 f"has no models (the themes: {', '.join(THEMES)})")
            return themes
    raise SystemExit(f"make_models: assets/{rel} has no StageController component")


# The theme of each stage's falling objects.
STAGE_THEMES = stage_themes()

# The hole: a pale rim, a shaded lip, then rings that darken towards a black pit, each a little
# higher so that the inner one shows on top.
HOLE = [cyl([0, 0.0, 0], [1.0, 0.005, 1.0], "rim"),
        cyl([0, 0.01, 0], [0.93, 0.005, 0.93], "rim_shade"),
        cyl([0, 0.02, 0], [0.88, 0.005, 0.88], "wall"),
        cyl([0, 0.03, 0], [0.74, 0.005, 0.74], "deep"),
        cyl([0, 0.04, 0], [0.58, 0.005, 0.58], "pit")]

def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def check_unit_cube(name, parts):
    # Each part's corners, unturned, as a quick check; the engine test checks the built bounds.
    for p in parts:
        if p.get("turn"):
            continue
        for c, s in zip(p["center"], p["size"]):
            if c - s / 2 < -0.5001 or c + s / 2 > 0.5001:
                raise SystemExit(f"{name}: part {p} leaves the unit cube")


def main():
    for theme, colors in PALETTES.items():
        write(f"palettes/{theme}.json", {"colors": colors})
    write("models/hole.json", {"palette": "palettes/look", "sides": 24, "parts": HOLE})
    write("materials/model.json", {"color": [1, 1, 1, 1]})

    # Falling objects: each kind's model by its tag, shown untinted.
    for stage, theme in enumerate(STAGE_THEMES):
        rel = f"templates/stages/stage_{stage}.json"
        with open(os.path.join(ROOT, rel)) as f:
            data = json.load(f)
        for node in data["node"]["children"]:
            tag = int(node["tag"])
            for comp in node["components"]:
                if comp["type"] == "MeshRenderer":
                    comp.pop("shape", None)
                    comp["model"] = f"models/{theme}/{THEMES[theme][tag]}.glb"
                    comp["material"] = "materials/model"
        write(rel, data)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes the collection's pictures, one a item, into assets/ui/collection/<item id>.png, for
the items of assets/collection/items.json (each item's "icon" names its picture):

- a hole skin: its hole model's rings (assets/models/..., the rim, its shade, the wall, the deep
  ring and the pit) in its palette's colours, seen from a little above, drawn here with the
  standard library (tools/make_ui_icons.py's shapes);
- an outfit: the hero wearing it, rendered by Debian's Blender headless
  (tools/render_outfit_icons.py).

Run from anywhere: python3 tools/make_collection_icons.py [--skins-only]
Run it again after changing an item, a skin's palette, an outfit piece or the hero.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "assets"))
OUT = os.path.join(ASSETS, "ui", "collection")
SIZE = 128  # the tile shows it 112 pixels wide at full size
TILT = 0.8  # the rings' height over their width: the hole seen from a little above

sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "art"))
import make_ui_icons as ui  # noqa: E402
from build import blender_env  # noqa: E402


def read_json(path):
    with open(os.path.join(ASSETS, path), encoding="utf-8") as f:
        return json.load(f)


def ellipse(cx, cy, rx, ry):
    # Not an exact distance, but exact on the outline and smooth: enough for coverage.
    return lambda x, y: (((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2) ** 0.5 * min(rx, ry) - min(
        rx, ry)


def skin_icon(item):
    model = read_json(item["model"] + ".json")
    colours = read_json(model["palette"] + ".json")["colors"]
    parts = sorted(model["parts"], key=lambda p: -p["size"][0])  # widest first, drawn below
    widest = parts[0]["size"][0]
    layers = []
    for part in parts:
        name = part["color"]
        if name not in colours:
            raise SystemExit(f"collection icons: {item['id']}: the palette has no {name!r}")
        r = 0.46 * part["size"][0] / widest
        layers.append((ellipse(0.5, 0.5, r, r * TILT), tuple(colours[name][:3]), 1.0))
    return layers


def main():
    skins_only = "--skins-only" in sys.argv[1:]
    os.makedirs(OUT, exist_ok=True)
    items = read_json("collection/items.json")["items"]
    for item in items:
        want = "ui/collection/" + item["id"]
        if item.get("icon") != want:
            raise SystemExit(f"collection icons: {item['id']}: its \"icon\" should be {want!r}")
        if item["kind"] == "skin":
            path = os.path.join(OUT, item["id"] + ".png")
            ui.write_png(path, SIZE, SIZE, ui.render(SIZE, SIZE, skin_icon(item)))
            print("collection icons: wrote", os.path.relpath(path, ASSETS))
    if skins_only:
        return
    blender = os.environ.get("BLENDER", "blender")
    run = subprocess.run([blender, "-b", "--factory-startup", "-noaudio", "-t", "1", "--python-exit-code",
                          "1", "-P", os.path.join(HERE, "render_outfit_icons.py"), "--", ASSETS,
                          OUT, str(SIZE)], capture_output=True, text=True, env=blender_env())
    for line in run.stdout.splitlines():
        if line.startswith("render_outfit_icons:"):
            print(line)
    if run.returncode != 0:
        tail = "\n".join((run.stdout + run.stderr).strip().splitlines()[-12:])
        raise SystemExit(f"collection icons: Blender failed (exit {run.returncode}):\n{tail}")


if __name__ == "__main__":
    main()

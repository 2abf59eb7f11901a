"""The hole skins' models: one copy of assets/models/hole.json for each palette under
assets/palettes/hole_skins/, showing the hole's rings (rim, rim_shade, wall, deep, pit) in that
palette's colours. Run from the repository's root: python3 tools/make_hole_skins.py"""
import json
import pathlib

root = pathlib.Path(__file__).resolve().parent.parent / "assets"
hole = json.loads((root / "models/hole.json").read_text())
out = root / "models/hole_skins"
out.mkdir(exist_ok=True)
for palette in sorted((root / "palettes/hole_skins").glob("*.json")):
    model = dict(hole, palette="palettes/hole_skins/" + palette.stem)
    (out / palette.name).write_text(json.dumps(model, indent=1) + "\n")
    print("make_hole_skins: wrote", out / palette.name)

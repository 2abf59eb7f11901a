#!/usr/bin/env python3
"""Writes the browser build's font: the Japanese face of the machine's Noto Sans CJK, cut down to
the characters that the content can show (every character of the text in assets/, printable
ASCII, and the digits and signs the game composes), so that the site stays small.

Usage: fonts.py ASSETS_DIR OUT_DIR"""
import json
import pathlib
import subprocess
import sys

SOURCES = [
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
]


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def main():
    assets, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    source = next((s for s in SOURCES if pathlib.Path(s).is_file()), None)
    if source is None:
        sys.exit("fonts.py: no Noto Sans CJK found (install fonts-noto-cjk)")
    chars = {chr(c) for c in range(0x20, 0x7F)} | set("×÷・…「」、。！？％＋－：")
    for path in sorted(assets.rglob("*")):
        if path.suffix in (".json", ".jsonl", ".csv", ".txt") and path.is_file():
            text = path.read_text(encoding="utf-8", errors="ignore")
            chars |= set(text)
            if path.suffix == ".json":
                try:
                    for s in strings(json.loads(text)):
                        chars |= set(s)
                except ValueError:
                    pass
    chars = {c for c in chars if ord(c) >= 0x20}
    out.mkdir(parents=True, exist_ok=True)
    text_file = out / "characters.txt"
    text_file.write_text("".join(sorted(chars)), encoding="utf-8")
    target = out / "noto" / "NotoSansCJKjp-Regular-subset.otf"
    target.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(
        [sys.executable, "-m", "fontTools.subset", source, "--font-number=0", f"--text-file={text_file}",
         f"--output-file={target}", "--layout-features=*", "--no-hinting",
         "--desubroutinize"],
        check=True)
    text_file.unlink()
    print(f"fonts.py: {len(chars)} characters, {target.stat().st_size} bytes in {target}")


if __name__ == "__main__":
    main()

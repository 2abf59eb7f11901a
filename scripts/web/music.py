#!/usr/bin/env python3
"""The browser build's music: the tracks the sound content names as music (the clip of each
GameBGM, or SoundBGMBase, component of the sound templates, assets/templates/sound/), which stay
out of the preloaded data package and arrive after the first frame, each a file of its own.

Writes OUT_DIR/later_files.json, the record the game starts with (app/web/main.cpp gives it to
its assets: engine/assets/later_files.h): for each track in the order the content lists them,
its asset file ("sounds/music_street.ogg"), its size and SHA-256, and the Ogg Vorbis format and
length the engine would read from the file's first and last pages (engine/audio/vorbis_reader.h:
PeekVorbisFile), so that a clip of a file still coming has its length from the start. Copies
each track to OUT_DIR/later/ASSET_FILE for the site (scripts/web/site.py). Prints the tracks'
full paths, one a line (the files the package leaves out).

Usage: music.py ASSETS_DIR OUT_DIR"""
import hashlib
import json
import os
import shutil
import struct
import sys

MUSIC_TYPES = ("GameBGM", "SoundBGMBase")
ENDINGS = ("", ".ogg", ".wav")


def fail(why):
    sys.exit(f"music.py: {why}")


def music_clips(node, out):
    """The `bgm` clips of the music components under `node` (any JSON value), depth first."""
    if isinstance(node, dict):
        if node.get("type") in MUSIC_TYPES and isinstance(node.get("bgm"), str):
            if node["bgm"] not in out:
                out.append(node["bgm"])
        for value in node.values():
            music_clips(value, out)
    elif isinstance(node, list):
        for value in node:
            music_clips(value, out)


def page_header(data, at):
    """The length of the Ogg page header at `at`, or 0 when none starts there."""
    if at + 27 > len(data) or data[at:at + 4] != b"OggS" or data[at + 4] != 0:
        return 0
    segments = data[at + 26]
    length = 27 + segments
    return length if at + length <= len(data) else 0


def vorbis_info(data, name):
    """channels, sample rate and frames of an Ogg Vorbis file, as PeekVorbisFile reads them."""
    head = data[:4096]
    header = page_header(head, 0)
    if header == 0:
        fail(f"{name}: no Ogg header")
    ident = head[header:header + 16]
    if len(ident) < 16 or ident[0] != 1 or ident[1:7] != b"vorbis":
        fail(f"{name}: the first packet is not a Vorbis identification header")
    channels = ident[11]
    rate = struct.unpack_from("<I", ident, 12)[0]
    if channels not in (1, 2):
        fail(f"{name}: {channels} channels (mono or stereo only)")
    if rate == 0 or rate > 384000:
        fail(f"{name}: sample rate {rate}")
    serial = struct.unpack_from("<I", head, 14)[0]
    tail_start = max(0, len(data) - 65536)
    tail = data[tail_start:]
    for at in range(len(tail) - 27, -1, -1):
        if page_header(tail, at) == 0 or struct.unpack_from("<I", tail, at + 14)[0] != serial:
            continue
        granule = struct.unpack_from("<Q", tail, at + 6)[0]
        if granule == 0xFFFFFFFFFFFFFFFF:
            continue
        if granule == 0:
            fail(f"{name}: no samples")
        return {"channels": channels, "sample_rate": rate, "frames": granule}
    fail(f"{name}: no last page (truncated?)")


def main():
    if len(sys.argv) != 3:
        fail("usage: music.py ASSETS_DIR OUT_DIR")
    assets, out = sys.argv[1], sys.argv[2]
    templates = os.path.join(assets, "templates", "sound")
    if not os.path.isdir(templates):
        fail(f"{templates} is not a folder: give the assets folder, which holds the sound templates")
    clips = []
    for folder, dirs, files in sorted(os.walk(templates)):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(".json"):
                continue
            path = os.path.join(folder, name)
            try:
                with open(path, encoding="utf-8") as f:
                    music_clips(json.load(f), clips)
            except (OSError, ValueError) as e:
                fail(f"{path} cannot be read as JSON ({e}); fix the sound template")
    tracks = []
    for clip in clips:
        file = next((clip + e for e in ENDINGS
                     if os.path.isfile(os.path.join(assets, clip + e))), None)
        if file is None:
            fail(f"the music \"{clip}\" of the sound content has no file under {assets}")
        with open(os.path.join(assets, file), "rb") as f:
            data = f.read()
        track = {"file": file, "size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
        if data[:4] == b"OggS":
            track["vorbis"] = vorbis_info(data, file)
        else:
            # A WAV track is decoded whole when it loads: it stays in the package.
            continue
        tracks.append(track)

    later = os.path.join(out, "later")
    shutil.rmtree(later, ignore_errors=True)
    for track in tracks:
        target = os.path.join(later, track["file"])
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(assets, track["file"]), target)
    record = os.path.join(out, "later_files.json")
    with open(record + ".tmp", "w", encoding="utf-8") as f:
        json.dump({"files": tracks}, f, indent=1, sort_keys=True)
        f.write("\n")
    os.replace(record + ".tmp", record)
    for track in tracks:
        print(os.path.abspath(os.path.join(assets, track["file"])))


if __name__ == "__main__":
    main()

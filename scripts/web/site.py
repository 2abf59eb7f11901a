#!/usr/bin/env python3
"""Assembles the browser build's static site from the page's files (web/) and the game's
(ironsink.js, .wasm, .data): the build's content digest (SHA-256 over every file's name and
bytes, its first 16 hex digits) goes into the names of the files that change with a build
(page.DIGEST.js, ironsink.DIGEST.js, .wasm, .data), so that a page can only ever fetch the
files of its own build; index.html gets the build's description (the digest, those names, the
sizes and SHA-256 of the wasm and data files, for the loading bar and the check of what
arrived, and the files kept for offline play), and sw.js the cache name ironsink-DIGEST and the
list of files it precaches. The music (GAME_DIR/later_files.json and the tracks in
GAME_DIR/later/, from scripts/web/music.py) is served beside the data file, each track a file of
its own named with the digest too (sounds/music_street.DIGEST.ogg): the page fetches them after
the first frame, in the record's order, and keeps them for offline play itself (index.html's
"later"; sw.js's kLater, which its install tries without failing on them). Each
file is also written precompressed beside itself (NAME.br with Debian's brotli, NAME.gz), for
a server that sends them as they are (scripts/web/serve.py), where that makes it smaller.

Usage: site.py WEB_DIR GAME_DIR ICON_64_PNG OUT_DIR [--stamp TEXT]
--stamp puts TEXT into index.html as a comment: a build of different content from the same
files (the browser check's second build)."""
import argparse
import hashlib
import json
import os
import re
import concurrent.futures
import gzip
import shutil
import subprocess
import sys

# Files named as they are: the page's address, the service worker (whose address must stay to be
# updated), the manifest and the icons it names.
PAGE_FILES = ["index.html", "sw.js", "manifest.webmanifest"]
ICONS = ["icons/icon-192.png", "icons/icon-512.png", "icons/maskable-512.png",
         "icons/apple-touch-icon.png"]
GAME_FILES = ["ironsink.js", "ironsink.wasm", "ironsink.data"]
BUILD_MARK = "<!-- the build's description -->"
SW_MARK = "/* the build's cache and files */"


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        sys.exit(f"site.py: cannot read {path}: {e.strerror}")


def digested_name(name, digest):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{digest}{ext}"


def compressed(path):
    """Writes PATH.br and PATH.gz beside PATH, each only when it is smaller than the file."""
    size = os.path.getsize(path)
    try:
        subprocess.run(["brotli", "--quality=11", "--force", "--output=" + path + ".br", path],
                       check=True)
    except FileNotFoundError:
        sys.exit("site.py: brotli is not installed (the Debian package brotli; "
                 "scripts/web/packages.sh installs it)")
    except subprocess.CalledProcessError as e:
        sys.exit(f"site.py: brotli failed on {path} (exit status {e.returncode})")
    with open(path, "rb") as f:
        data = f.read()
    # No name or time in the header: the same build gives the same bytes.
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(data, compresslevel=9, mtime=0))
    for packed in (path + ".br", path + ".gz"):
        if os.path.getsize(packed) >= size:
            os.remove(packed)


PACKAGE_UUID = re.compile(rb'"package_uuid": ?"[0-9a-f-]{36}"')


def steady_package_id(js, data):
    """Emscripten's packager writes a random id for the data package into ironsink.js on every
    link (the key of a preload cache this build does not use), so the same sources would give
    another digest, and every player a download of the whole site, at each build. The id is
    made from the data's own digest instead: it changes exactly when the data does."""
    found = PACKAGE_UUID.findall(js)
    if not found:
        return js
    if len(found) > 1:
        sys.exit("site.py: ironsink.js names its data package's id more than once; "
                 "this packager's output is not the one site.py knows")
    h = hashlib.sha256(data).hexdigest()
    steady = f"{h[:8]}-{h[8:12]}-{h[12:16]}-{h[16:20]}-{h[20:32]}"
    return PACKAGE_UUID.sub(b'"package_uuid":"' + steady.encode() + b'"', js)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("web")
    parser.add_argument("game")
    parser.add_argument("icon")
    parser.add_argument("out")
    parser.add_argument("--stamp", default="")
    a = parser.parse_args()

    sources = {name: read(os.path.join(a.web, name)) for name in PAGE_FILES + ["page.js"] + ICONS}
    sources.update({name: read(os.path.join(a.game, name)) for name in GAME_FILES})
    sources["ironsink.js"] = steady_package_id(sources["ironsink.js"], sources["ironsink.data"])
    sources["icon.png"] = read(a.icon)
    try:
        later = json.loads(read(os.path.join(a.game, "later_files.json")))["files"]
    except (ValueError, KeyError, TypeError) as e:
        sys.exit(f"site.py: {a.game}/later_files.json is not the record scripts/web/music.py "
                 f"writes ({e}); build the game again")
    later_files = [entry["file"] for entry in later]
    for file in later_files:
        sources[file] = read(os.path.join(a.game, "later", file))
    if a.stamp:
        sources["index.html"] += f"<!-- {a.stamp} -->\n".encode()
    for name, mark in (("index.html", BUILD_MARK), ("sw.js", SW_MARK)):
        if sources[name].count(mark.encode()) != 1:
            sys.exit(f"site.py: {name} must hold the line {mark!r} once")

    whole = hashlib.sha256()
    for name in sorted(sources):
        whole.update(name.encode() + b"\0" + hashlib.sha256(sources[name]).digest())
    digest = whole.hexdigest()[:16]

    names = {name: name for name in sources}
    for name in GAME_FILES + ["page.js"] + later_files:
        names[name] = digested_name(name, digest)

    def described(name):
        data = sources[name]
        return {"name": names[name], "size": len(data), "sha256": hashlib.sha256(data).hexdigest()}

    precached = sorted(names[n] for n in sources if n != "sw.js" and n not in later_files)
    build = {"digest": digest, "page": names["page.js"], "js": names["ironsink.js"],
             "wasm": described("ironsink.wasm"), "data": described("ironsink.data"),
             "kept": precached,
             "later": [dict(described(f), file=f) for f in later_files]}
    index = sources["index.html"].decode().replace("page.js", names["page.js"])
    index = index.replace(BUILD_MARK, "<script>window.ironsinkBuild = " +
                          json.dumps(build, sort_keys=True) + ";</script>")
    sw = sources["sw.js"].decode().replace(
        SW_MARK, f"const kCache = \"ironsink-{digest}\";\nconst kFiles = " +
        json.dumps(precached, indent=0).replace("\n", " ") + ";\nconst kLater = " +
        json.dumps([names[f] for f in later_files], indent=0).replace("\n", " ") + ";")
    out_files = {names[n]: sources[n] for n in sources}
    out_files["index.html"] = index.encode()
    out_files["sw.js"] = sw.encode()

    tmp = a.out + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    for name, data in out_files.items():
        path = os.path.join(tmp, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(compressed, [os.path.join(tmp, name) for name in sorted(out_files)]))
    shutil.rmtree(a.out, ignore_errors=True)
    os.rename(tmp, a.out)
    print(f"The site: {a.out} (build {digest})")


if __name__ == "__main__":
    main()

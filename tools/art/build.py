#!/usr/bin/env python3
"""Builds the game's models: runs Debian's Blender headless over every model script under
tools/art/ (FOLDER/NAME.py writes assets/models/FOLDER/NAME.glb) and rebuilds only the models
whose script, or a shared helper beside artlib.py, changed since the last build.

    python3 tools/art/build.py [--force] [--jobs N] [--blender PATH] [NAME ...]

NAME picks scripts by their path under tools/art/ without ".py" (e.g. "street/car", or a
folder such as "park"). What each model was built from is kept in tools/art/digests.json
(the sha-256 of its script, of the shared helpers and Blender's version line), committed with
the models, so a fresh checkout rebuilds nothing. A model is written as NAME.glb.partial and
put in place when Blender succeeded, so a failed build leaves the committed model as it was.
Shared helpers are the .py files directly in tools/art/ (artlib.py and any other); model
scripts live in its folders; files and folders whose names start with "_" are not scripts,
and a folder's own "_*.py" files are helpers of that folder's scripts alone.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
MODELS = os.path.join(ROOT, "assets", "models")
DIGESTS = os.path.join(HERE, "digests.json")


def sha(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def scripts():
    found = []
    for folder, dirs, files in os.walk(HERE):
        dirs[:] = sorted(d for d in dirs if not d.startswith(("_", ".")))
        if folder == HERE:
            continue
        for f in sorted(files):
            if f.endswith(".py") and not f.startswith("_"):
                found.append(os.path.relpath(os.path.join(folder, f), HERE)[:-3])
    return sorted(found)


def helpers_digest():
    h = hashlib.sha256()
    for f in sorted(os.listdir(HERE)):
        if f.endswith(".py") and f not in ("build.py", "preview.py", "contact_sheet.py"):
            h.update(f.encode() + b"\0" + sha(os.path.join(HERE, f)).encode())
    return h.hexdigest()


def folder_helpers_digest(name):
    """The helpers a folder keeps for its own scripts (its "_*.py" files, such as
    characters/_charlib.py), or "" for a folder without any, so that other folders' digests
    stay as they were."""
    folder = os.path.join(HERE, os.path.dirname(name))
    found = sorted(f for f in os.listdir(folder) if f.startswith("_") and f.endswith(".py"))
    if not found:
        return ""
    h = hashlib.sha256()
    for f in found:
        h.update(f.encode() + b"\0" + sha(os.path.join(folder, f)).encode())
    return h.hexdigest()


def blender_version(blender):
    try:
        out = subprocess.run([blender, "--version"], capture_output=True, text=True, timeout=120,
                             env=blender_env())
    except OSError as e:
        raise SystemExit(f"art: cannot run Blender at {blender}: {e}; install it with "
                         "`apt-get install blender` or give --blender PATH")
    line = next((l for l in out.stdout.splitlines() if l.startswith("Blender")), "")
    if not line:
        raise SystemExit(f"art: {blender} --version printed no version line")
    return line.strip()


def blender_env():
    """This environment without a Python version manager's settings: Blender runs Debian's
    Python, and a manager's interpreter first on PATH makes it look for its modules (numpy for
    the exporter) in the wrong place."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(("PYENV", "_PYENV"))
           and k not in ("PYTHONHOME", "PYTHONPATH", "VIRTUAL_ENV")}
    env["PATH"] = os.pathsep.join(p for p in env.get("PATH", "").split(os.pathsep)
                                  if ".pyenv" not in p and "/virtualenvs/" not in p)
    return env


def build_one(blender, name):
    script = os.path.join(HERE, name + ".py")
    out = os.path.join(MODELS, name + ".glb")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    partial = out + ".partial"
    # The exporter adds ".glb" to a path that does not end with it.
    tmp = partial + ".glb"
    # One thread: the same script then gives the same bytes (parallel normal sums may not).
    cmd = [blender, "-b", "--factory-startup", "-noaudio", "-t", "1", "--python-exit-code", "1", "-P",
           script, "--", tmp]
    run = subprocess.run(cmd, capture_output=True, text=True, env=blender_env())
    if run.returncode != 0 or not os.path.exists(tmp):
        if os.path.exists(tmp):
            os.remove(tmp)
        tail = "\n".join((run.stdout + run.stderr).strip().splitlines()[-12:])
        return name, f"art: {name}: Blender failed (exit {run.returncode}):\n{tail}"
    os.replace(tmp, out)
    return name, None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("names", nargs="*")
    ap.add_argument("--force", action="store_true", help="rebuild even what did not change")
    ap.add_argument("--jobs", type=int, default=max(1, min(4, os.cpu_count() or 1)))
    ap.add_argument("--blender", default="blender")
    args = ap.parse_args()

    every = scripts()
    chosen = every
    if args.names:
        chosen = [s for s in every if any(s == n or s.startswith(n.rstrip("/") + "/")
                                          for n in args.names)]
        unknown = [n for n in args.names
                   if not any(s == n or s.startswith(n.rstrip("/") + "/") for s in every)]
        if unknown:
            raise SystemExit(f"art: no model script {', '.join(unknown)} under tools/art/ "
                             f"(there are: {', '.join(every)})")
    version = blender_version(args.blender)
    helpers = helpers_digest()
    try:
        with open(DIGESTS) as f:
            digests = json.load(f)
    except FileNotFoundError:
        digests = {}
    except ValueError as e:
        raise SystemExit(f"art: {DIGESTS} is not valid JSON ({e}); delete it to rebuild all")

    def digest(name):
        parts = [sha(os.path.join(HERE, name + ".py")), helpers, version]
        if folder_helpers_digest(name):
            parts.insert(2, folder_helpers_digest(name))
        return hashlib.sha256("\0".join(parts).encode()).hexdigest()

    todo = [n for n in chosen if args.force or digests.get(n) != digest(n)
            or not os.path.exists(os.path.join(MODELS, n + ".glb"))]
    print(f"art: {len(todo)} of {len(chosen)} models to build ({version})")
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for name, error in pool.map(lambda n: build_one(args.blender, n), todo):
            if error:
                failed.append(name)
                print(error, file=sys.stderr)
            else:
                digests[name] = digest(name)
                print(f"art: built assets/models/{name}.glb")
    # Models whose script is gone lose their digest (the .glb stays until removed by hand).
    digests = {k: v for k, v in sorted(digests.items()) if k in every}
    tmp = DIGESTS + ".partial"
    with open(tmp, "w") as f:
        json.dump(digests, f, indent=1, sort_keys=True)
        f.write("\n")
    os.replace(tmp, DIGESTS)
    if failed:
        raise SystemExit(f"art: {len(failed)} models failed: {', '.join(failed)}")


if __name__ == "__main__":
    main()

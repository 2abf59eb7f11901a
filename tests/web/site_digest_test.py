#!/usr/bin/env python3
"""The site's digest follows its content only: two links of the same game differ in the data
package's random id the packager writes into ironsink.js, and must give the same site; other
data must give another digest. Runs scripts/web/site.py on small stand-ins for the game's files.
Exits 77 (skipped) without brotli, which site.py needs.

Usage: site_digest_test.py"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SITE = os.path.join(ROOT, "scripts", "web", "site.py")
ICON = os.path.join(ROOT, "packaging", "icons", "ironsink-64.png")


def game(folder, package_id, data):
    os.makedirs(os.path.join(folder, "later"), exist_ok=True)
    with open(os.path.join(folder, "ironsink.js"), "w") as f:
        f.write('var Module;loadPackage({"files":[],"remote_package_size":%d,'
                '"package_uuid":"%s"});\n' % (len(data), package_id))
    with open(os.path.join(folder, "ironsink.wasm"), "wb") as f:
        f.write(b"\0asm\1\0\0\0")
    with open(os.path.join(folder, "ironsink.data"), "wb") as f:
        f.write(data)
    with open(os.path.join(folder, "later_files.json"), "w") as f:
        json.dump({"files": []}, f)


def site(work, name, package_id, data):
    folder = os.path.join(work, name)
    game(folder, package_id, data)
    out = os.path.join(work, name + "-site")
    run = subprocess.run([sys.executable, SITE, os.path.join(ROOT, "web"), folder, ICON, out],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"site_digest_test: site.py failed:\n{run.stdout}{run.stderr}")
    match = re.search(r"\(build ([0-9a-f]{16})\)", run.stdout)
    if not match:
        sys.exit(f"site_digest_test: site.py printed no digest:\n{run.stdout}")
    js = [n for n in os.listdir(out) if n.startswith("ironsink.") and n.endswith(".js")]
    with open(os.path.join(out, js[0])) as f:
        return match.group(1), f.read()


def main():
    if shutil.which("brotli") is None:
        print("site_digest_test: skipped, no brotli (the Debian package brotli)")
        return 77
    failures = []
    with tempfile.TemporaryDirectory() as work:
        a, a_js = site(work, "a", "4c6a5ca3-e3ed-48e2-9d26-3ac428f309f6", b"the same data")
        b, b_js = site(work, "b", "0b1f00d2-77aa-4a3c-8e21-5f0e9d1c2b3a", b"the same data")
        c, _ = site(work, "c", "4c6a5ca3-e3ed-48e2-9d26-3ac428f309f6", b"other data")
        if a != b:
            failures.append(f"two links of the same game give two digests: {a} and {b}")
        if a_js != b_js:
            failures.append("two links of the same game give two ironsink.js")
        if a == c:
            failures.append("other data gives the same digest")
        if "4c6a5ca3" in a_js:
            failures.append("the packager's random id is still in ironsink.js")
    for failure in failures:
        print("site_digest_test: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Compiles one file with the flags the build uses for another, and checks the outcome.

For tests of code that must not compile: the command of a source the build knows (from
compile_commands.json) is reused for FILE with -fsyntax-only, so the compiler, the include
folders and the warning flags are the project's own.

Usage:
  compile_check.py --commands BUILD/compile_commands.json --like engine/scene/component.cpp
                   (--succeeds | --fails --expect REGEX [--expect REGEX ...]) FILE
With --fails, the compiler must fail and its output must match every REGEX (each searched on
its own, lines joined by newlines). With --succeeds it must compile cleanly.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys


def compile_command(commands_path, like):
    try:
        with open(commands_path, encoding="utf-8") as f:
            entries = json.load(f)
    except (OSError, ValueError) as e:
        sys.exit(f"compile check: cannot read {commands_path}: {e}")
    wanted = os.path.normpath(like)
    for entry in entries:
        if os.path.normpath(entry["file"]).endswith(wanted):
            args = entry.get("arguments") or shlex.split(entry["command"])
            return args, entry["directory"]
    sys.exit(f"compile check: no command for {like} in {commands_path}; configure the build first")


def syntax_only(args, file):
    """The command without its source, output and dependency-file arguments, for `file`."""
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c", "-MT", "-MF", "-MQ"):
            skip = True
            continue
        if a in ("-MD", "-MMD"):
            continue
        out.append(a)
    return out + ["-fsyntax-only", file]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--commands", required=True)
    parser.add_argument("--like", required=True)
    outcome = parser.add_mutually_exclusive_group(required=True)
    outcome.add_argument("--succeeds", action="store_true")
    outcome.add_argument("--fails", action="store_true")
    parser.add_argument("--expect", action="append", default=[])
    parser.add_argument("file")
    a = parser.parse_args()
    if a.fails and not a.expect:
        sys.exit("compile check: --fails needs at least one --expect, or any error would pass")
    if not os.path.isfile(a.file):
        sys.exit(f"compile check: no file {a.file}")

    args, directory = compile_command(a.commands, a.like)
    cmd = syntax_only(args, os.path.abspath(a.file))
    run = subprocess.run(cmd, cwd=directory, capture_output=True, text=True)
    output = run.stdout + run.stderr
    print(output, end="")

    if a.succeeds:
        if run.returncode != 0:
            print(f"compile check: {a.file} was expected to compile and did not", file=sys.stderr)
            return 1
        return 0
    if run.returncode == 0:
        print(f"compile check: {a.file} compiled, but it must fail", file=sys.stderr)
        return 1
    missing = [r for r in a.expect if not re.search(r, output)]
    for r in missing:
        print(f"compile check: the compiler's output does not match /{r}/", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())

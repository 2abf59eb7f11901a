#!/usr/bin/env python3
"""Finds component members named Handle... that are no engine handler.

The compiler checks every handler the engine knows (engine/scene/handler_checks.h), but it
cannot see a member whose name matches none, such as `HandleFrme`: that one would simply never
run. This scan reads the C++ sources, finds the classes that derive (directly or through other
classes) from `Component`, and fails on any member declared in such a class body whose name
starts with `Handle` and a capital letter (or that is a handler's name in other letter case)
and is not in the handler lists of handler_checks.h. The message names the
file, the line, the class and the nearest handler name.

A component member that is meant to be called Handle... and is not a handler says so with the
comment `// not an engine handler` on its line.

Usage:
  check_handler_names.py --handlers engine/scene/handler_checks.h [--stamp FILE] PATH...
PATH is a source file or a folder (searched for .h and .cpp files). Exit status 0 when all is
well, 1 on an unknown handler name, 2 on bad usage.
"""

import argparse
import difflib
import os
import re
import sys

OPT_OUT = "not an engine handler"
HANDLER_ENTRY = re.compile(r"^\s*X\((Handle\w+),")
CLASS_HEAD = re.compile(r"\b(class|struct)\s+(?:alignas\s*\([^)]*\)\s*)?(\w+)\s*(?:final\s*)?(:[^;{}]*)?\{")
HANDLE_NAME = re.compile(r"\b([Hh]andle\w+)\s*\(")


def read_handler_names(path):
    try:
        with open(path, encoding="utf-8") as f:
            names = [m.group(1) for line in f if (m := HANDLER_ENTRY.match(line))]
    except OSError as e:
        sys.exit(f"handler check: cannot read the handler lists in {path}: {e.strerror}")
    if not names:
        sys.exit(f"handler check: no handler names (lines `X(HandleName, slot)`) in {path}")
    return names


def blank_comments_and_strings(text):
    """The text with comments, string and character literals replaced by spaces (newlines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator: 1'000
                out.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
        else:
            out.append(c)
            i += 1
            continue
        out.append(re.sub(r"[^\n]", " ", text[i:j]))
        i = j
    return "".join(out)


def base_names(bases):
    """'public engine::Component, private Foo<int>' -> ['Component', 'Foo']."""
    if not bases:
        return []
    bases = bases.lstrip(":")
    depth, cleaned = 0, []
    for ch in bases:  # drop template arguments
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
        elif depth == 0:
            cleaned.append(ch)
    names = []
    for part in "".join(cleaned).split(","):
        words = re.findall(r"[A-Za-z_]\w*(?:::\w+)*", part)
        words = [w for w in words if w not in ("public", "protected", "private", "virtual")]
        if words:
            names.append(words[-1].split("::")[-1])
    return names


class Body:
    """A class body: its name, bases, file and the Handle... names declared directly in it."""

    def __init__(self, name, bases, path):
        self.name, self.bases, self.path = name, bases, path
        self.members = []  # (line, name)


def scan_file(path, bodies):
    with open(path, encoding="utf-8", errors="replace") as f:
        raw = f.read()
    raw_lines = raw.split("\n")
    text = blank_comments_and_strings(raw)
    heads = {m.end() - 1: m for m in CLASS_HEAD.finditer(text)}
    names = {m.start(): m for m in HANDLE_NAME.finditer(text)}
    stack = []  # a Body for a class body, None for any other brace
    line = 1
    for i, ch in enumerate(text):
        if ch == "\n":
            line += 1
        elif ch == "{":
            head = heads.get(i)
            if head and not re.search(r"\benum\s*$", text[max(0, head.start() - 16) : head.start()]):
                body = Body(head.group(2), base_names(head.group(3)), path)
                bodies.append(body)
                stack.append(body)
            else:
                stack.append(None)
        elif ch == "}":
            if stack:
                stack.pop()
        elif i in names and stack and stack[-1] is not None:
            if OPT_OUT not in raw_lines[line - 1]:
                stack[-1].members.append((line, names[i].group(1)))


def source_files(paths):
    for p in paths:
        if os.path.isdir(p):
            for root, dirs, files in os.walk(p):
                dirs.sort()
                for f in sorted(files):
                    if f.endswith((".h", ".cpp")):
                        yield os.path.join(root, f)
        elif os.path.isfile(p):
            yield p
        else:
            sys.exit(f"handler check: no file or folder {p}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--handlers", required=True, help="engine/scene/handler_checks.h")
    parser.add_argument("--stamp", help="file to touch when the check passes")
    parser.add_argument("--exclude", action="append", default=[], help="folder to skip")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()

    handlers = read_handler_names(args.handlers)
    excluded = [os.path.abspath(e) + os.sep for e in args.exclude]
    bodies = []
    count = 0
    for path in source_files(args.paths):
        if any(os.path.abspath(path).startswith(e) for e in excluded):
            continue
        scan_file(path, bodies)
        count += 1
    if count == 0:
        sys.exit("handler check: no .h or .cpp files in " + " ".join(args.paths))

    # Classes that derive from Component, directly or through other classes.
    components = {"Component"}
    grew = True
    while grew:
        grew = False
        for b in bodies:
            if b.name not in components and any(base in components for base in b.bases):
                components.add(b.name)
                grew = True

    lowered = {h.lower() for h in handlers}
    problems = []
    for b in bodies:
        if b.name not in components:
            continue
        for line, name in b.members:
            if name in handlers:
                continue
            # Handle + a capital (HandleFrme), or a handler's name in other letter case
            # (Handleframe); other names such as HandlerList are left alone.
            if not re.match(r"Handle[A-Z]", name) and name.lower() not in lowered:
                continue
            near = difflib.get_close_matches(name, handlers, n=1, cutoff=0.6)
            hint = f"did you mean {near[0]}?" if near else "the handlers are " + ", ".join(handlers)
            problems.append(
                f"{b.path}:{line}: error: component class {b.name} declares {name}, which is no "
                f"engine handler ({hint}); rename it, or mark the line `// {OPT_OUT}`")
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write(f"{count} files, {len(components) - 1} component classes\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

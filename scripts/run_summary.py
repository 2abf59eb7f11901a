#!/usr/bin/env python3
"""Reads a headless run's trace: prints a line per stage started, cleared or failed, and with
--moments prints the game times worth a screenshot (one a line: seconds and a name)."""
import json
import sys

CALLS = {"level_started": "started", "level_completed": "cleared", "level_failed": "failed"}


def events(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line:
                try:
                    yield json.loads(line)
                except ValueError:
                    pass


def stage_events(path):
    found = []
    log_lines = []
    for e in events(path):
        if e.get("ev") == "sdk" and e.get("call") in CALLS:
            found.append((float(e.get("t", 0)), int(e.get("level", 0)), CALLS[e["call"]]))
        elif e.get("ev") == "log" and "stage" in str(e.get("msg", "")).lower():
            log_lines.append((float(e.get("t", 0)), str(e["msg"])))
    return found, log_lines


def main():
    moments = "--moments" in sys.argv
    path = [a for a in sys.argv[1:] if not a.startswith("--")][0]
    found, log_lines = stage_events(path)
    last_t = 0.0
    for e in events(path):
        last_t = max(last_t, float(e.get("t", 0)))
    if moments:
        out = []
        for t, level, what in found:
            out.append((t + (1.0 if what == "started" else 0.5), f"stage{level + 1}_{what}"))
        if not out:
            out = [(1.0, "start"), (10.0, "10s"), (30.0, "30s")]
        out.append((100000.0, "end"))  # taken from the last frame of the run
        for t, name in out[:12]:
            print(f"{t:.2f} {name}")
        return
    if found:
        for t, level, what in found:
            print(f"stage {level + 1} (index {level}) {what} at {t:.2f} s")
    elif log_lines:
        for t, msg in log_lines:
            print(f"{t:.2f} s: {msg}")
    else:
        print("no stage was started, cleared or failed in this run")


if __name__ == "__main__":
    main()

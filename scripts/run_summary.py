#!/usr/bin/env python3
"""Reads a headless run's trace: prints a line per stage started, cleared or failed, and with
--moments prints the game times worth a screenshot (one a line: seconds and a name), each in a
frame of its own and before the run's end, then the run's last frame ("end").

The run's end, for --moments: --end-seconds S, --end-frames N (with --project FILE for the
frame rate), or --end-replay FILE (a recording's closing line); 60 s, the game's headless
default, otherwise."""
import argparse
import json

CALLS = {"level_started": "started", "level_completed": "cleared", "level_failed": "failed"}
HEADLESS_DEFAULT_SECONDS = 60.0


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


def frame_rate(project):
    try:
        with open(project, encoding="utf-8") as f:
            return float(json.load(f).get("target_frame_rate", 60))
    except (OSError, ValueError):
        return 60.0


def replay_end(path):
    last = {}
    for e in events(path):
        last = e
    return float(last.get("t", HEADLESS_DEFAULT_SECONDS)) if "end" in last else None


def run_end(args):
    if args.end_seconds is not None:
        return args.end_seconds
    if args.end_frames is not None:
        return args.end_frames / frame_rate(args.project)
    if args.end_replay:
        end = replay_end(args.end_replay)
        if end is not None:
            return end
    return HEADLESS_DEFAULT_SECONDS


def moments(found, end, rate=60.0):
    """The shots to take: one a frame, each before the last frame, then the last frame."""
    wanted = [(t + (1.0 if what == "started" else 0.5), f"stage{level + 1}_{what}")
              for t, level, what in found]
    if not wanted:
        wanted = [(1.0, "start"), (10.0, "10s"), (30.0, "30s")]
    last_frame = round(end * rate)
    out, frames = [], set()
    for t, name in sorted(wanted):
        frame = round(t * rate)
        if frame >= last_frame or frame in frames:
            continue  # it would be the last frame's picture, or another shot's
        frames.add(frame)
        out.append((t, name))
    out = out[:11]
    out.append((100000.0, "end"))  # taken from the last frame of the run
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("trace")
    parser.add_argument("--moments", action="store_true")
    parser.add_argument("--end-seconds", type=float)
    parser.add_argument("--end-frames", type=int)
    parser.add_argument("--project", default="")
    parser.add_argument("--end-replay", default="")
    args = parser.parse_args()
    found, log_lines = stage_events(args.trace)
    if args.moments:
        rate = frame_rate(args.project) if args.project else 60.0
        for t, name in moments(found, run_end(args), rate):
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

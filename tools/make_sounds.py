#!/usr/bin/env python3
"""Synthesises the game's music and effects as 16-bit mono WAV files.

Usage: python3 tools/make_sounds.py [OUT_DIR]   (default: assets/sounds next to this folder)

Everything is made from sine, triangle and square waves and seeded noise, so a run gives the
same bytes every time.
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def note(name):
    """Frequency of a note such as "A4" or "C#5"."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2,
             "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def envelope(i, n, attack=0.01, release=0.1):
    t = i / RATE
    length = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def wave_at(kind, phase):
    p = phase % 1.0
    if kind == "sine":
        return math.sin(2 * math.pi * p)
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "triangle":
        return 4 * p - 1 if p < 0.5 else 3 - 4 * p
    raise ValueError(kind)


def tone(freq, seconds, kind="sine", level=0.5, attack=0.01, release=0.1, sweep_to=None):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = freq if sweep_to is None else freq + (sweep_to - freq) * i / n
        phase += f / RATE
        out.append(level * envelope(i, n, attack, release) * wave_at(kind, phase))
    return out


def noise(seconds, level=0.5, seed=1, decay=20.0):
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    return [level * math.exp(-decay * i / RATE) * (rnd.random() * 2 - 1) for i in range(n)]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def then(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def music():
    """A light, loopable tune: eight bars at 120 beats a minute over a walking bass."""
    beat = 0.5
    melody = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5",
              "E5", "G5", "A5", "C6", "B5", "A5", "G5", "E5",
              "F5", "A5", "C6", "A5", "G5", "E5", "D5", "E5",
              "C5", "E5", "G5", "E5", "D5", "C5", "D5", "C5"]
    bass = ["C3", "C3", "A2", "A2", "F2", "F2", "G2", "G2"]
    lead = then(*[tone(note(m), beat, "triangle", 0.28, 0.01, 0.12) for m in melody])
    low = then(*[then(tone(note(b), beat * 2, "square", 0.07, 0.01, 0.2),
                      tone(note(b) * 2, beat * 2, "square", 0.05, 0.01, 0.2)) for b in bass])
    tick = then(*[then(noise(0.05, 0.08, seed=k, decay=80), silence(beat - 0.05))
                  for k in range(len(melody))])
    return mix(lead, low, tick)


def effects():
    return {
        "capture": tone(880, 0.18, "sine", 0.6, 0.005, 0.08, sweep_to=330),
        "size_up": then(tone(note("C5"), 0.08, "square", 0.25, 0.005, 0.02),
                        tone(note("E5"), 0.08, "square", 0.25, 0.005, 0.02),
                        tone(note("G5"), 0.08, "square", 0.25, 0.005, 0.02),
                        tone(note("C6"), 0.2, "square", 0.25, 0.005, 0.12)),
        "throw_land": mix(tone(140, 0.16, "sine", 0.7, 0.002, 0.12, sweep_to=60),
                          noise(0.12, 0.35, seed=7, decay=35)),
        "lift": tone(180, 0.55, "triangle", 0.5, 0.02, 0.15, sweep_to=520),
        "blow": mix(noise(0.22, 0.7, seed=11, decay=18),
                    tone(110, 0.22, "square", 0.3, 0.002, 0.15, sweep_to=50)),
        "victory": then(*[tone(note(n), d, "square", 0.25, 0.005, 0.05) for n, d in
                          [("C5", 0.12), ("E5", 0.12), ("G5", 0.12), ("C6", 0.3),
                           ("G5", 0.12), ("C6", 0.6)]]),
        "defeat": then(*[tone(note(n), d, "triangle", 0.4, 0.01, 0.1) for n, d in
                         [("G4", 0.3), ("F#4", 0.3), ("F4", 0.3), ("E4", 0.9)]]),
    }


def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767))
                               for s in samples))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "sounds"
    out.mkdir(parents=True, exist_ok=True)
    write(out / "bgm.wav", music())
    for name, samples in effects().items():
        write(out / f"{name}.wav", samples)
    print(f"wrote {len(effects()) + 1} files to {out}")


if __name__ == "__main__":
    main()

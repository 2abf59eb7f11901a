"""A small writer of Standard MIDI Files (format 1), enough for the game's scores.

A `Song` holds a tempo and parts; a `Part` is one instrument on one channel with its notes.
Times are in beats (quarter notes); `write` turns them into ticks.
"""
import struct
from dataclasses import dataclass, field

TICKS = 480  # ticks per beat
DRUMS = 9  # the General MIDI percussion channel (channel 10 counted from 1)


@dataclass
class Note:
    start: float  # beats
    length: float  # beats
    pitch: int
    velocity: int = 96


@dataclass
class Part:
    name: str
    channel: int
    program: int = 0  # General MIDI program, 0-based; ignored on the percussion channel
    volume: int = 100  # controller 7
    pan: int = 64  # controller 10: 0 left, 64 centre, 127 right
    reverb: int = 40  # controller 91
    chorus: int = 0  # controller 93
    notes: list = field(default_factory=list)
    bends: list = field(default_factory=list)  # (beat, value -8192..8191)

    def add(self, start, length, pitch, velocity=96):
        if not 0 <= pitch <= 127:
            raise ValueError(f"{self.name}: pitch {pitch} is outside 0..127")
        velocity = max(1, min(127, int(velocity)))
        self.notes.append(Note(start, length, pitch, velocity))


@dataclass
class Song:
    tempo: float  # beats a minute
    parts: list = field(default_factory=list)

    def part(self, *args, **kwargs):
        p = Part(*args, **kwargs)
        self.parts.append(p)
        return p

    def seconds(self, beats):
        return beats * 60.0 / self.tempo


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def _track(events):
    """`events`: (tick, order, bytes); sorted by tick, then order, then bytes, so the file
    does not depend on the order notes were added in."""
    data = bytearray()
    now = 0
    for tick, _, raw in sorted(events):
        data += _varlen(tick - now) + raw
        now = tick
    data += _varlen(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def _ticks(beats):
    return int(round(beats * TICKS))


def write(song, path):
    tracks = []
    tempo = int(round(60_000_000 / song.tempo))
    tracks.append(_track([(0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big"))]))
    for p in song.parts:
        ch = p.channel
        ev = [
            (0, 0, bytes([0xB0 | ch, 7, p.volume])),
            (0, 0, bytes([0xB0 | ch, 10, p.pan])),
            (0, 0, bytes([0xB0 | ch, 91, p.reverb])),
            (0, 0, bytes([0xB0 | ch, 93, p.chorus])),
        ]
        if ch != DRUMS:
            ev.append((0, 1, bytes([0xC0 | ch, p.program])))
        for beat, value in p.bends:
            v = max(0, min(16383, value + 8192))
            ev.append((_ticks(beat), 2, bytes([0xE0 | ch, v & 0x7F, v >> 7])))
        for n in p.notes:
            on, off = _ticks(n.start), _ticks(n.start + n.length)
            if off <= on:
                off = on + 1
            # At one tick, note-offs (order 2) come before note-ons (order 3).
            ev.append((off, 2, bytes([0x80 | ch, n.pitch, 0])))
            ev.append((on, 3, bytes([0x90 | ch, n.pitch, n.velocity])))
        tracks.append(_track(ev))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TICKS)
    with open(path, "wb") as f:
        f.write(header + b"".join(tracks))

#!/usr/bin/env python3
"""Renders the game's music and effects from tools/sound/scores.py into assets/sounds/*.ogg.

Usage: python3 tools/sound/build.py [--force] [OUT_DIR]   (default: assets/sounds)

Each score becomes a MIDI file, which FluidSynth plays through the General MIDI sound font of
Debian's fluid-soundfont-gm; oggenc (vorbis-tools) compresses the result. Music is stereo at
44.1 kHz: a loop is rendered twice and the second pass is kept, so the loop has no seam.
Effects are mono, trimmed where they fall silent. An output whose score, settings and tools are
unchanged (tools/sound/digests.json) is not made again. As root, the Debian packages it
needs are installed when missing.
"""
import array
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import wave
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import midi  # noqa: E402
import scores  # noqa: E402

RATE = 44100
SOUND_FONT = Path("/usr/share/sounds/sf2/FluidR3_GM.sf2")
PACKAGES = {"fluidsynth": "fluidsynth", "oggenc": "vorbis-tools"}
MUSIC_QUALITY = 1  # oggenc -q: about 80 kbit/s for stereo
EFFECT_QUALITY = 3
PEAK = 0.89  # -1 dBFS
EFFECT_PEAK = 0.71  # -3 dBFS: effects sound over the music and over each other
EFFECT_LONGEST = 2.8  # seconds
SETTINGS = {"rate": RATE, "gain": 0.45, "music_q": MUSIC_QUALITY, "effect_q": EFFECT_QUALITY,
            "peak": PEAK, "effect_peak": EFFECT_PEAK, "longest": EFFECT_LONGEST, "version": 1}


def need_tools():
    missing = [pkg for tool, pkg in PACKAGES.items() if shutil.which(tool) is None]
    if not SOUND_FONT.exists():
        missing.append("fluid-soundfont-gm")
    if not missing:
        return
    if os.geteuid() != 0:
        sys.exit("sound build: missing tools; run: apt-get install -y " + " ".join(missing))
    subprocess.run(["apt-get", "install", "-y", "-q", *missing], check=True,
                   env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})


def tool_versions():
    out = []
    for cmd in (["fluidsynth", "--version"], ["oggenc", "--version"]):
        text = subprocess.run(cmd, capture_output=True, text=True).stdout
        out.append(text.splitlines()[0] if text else cmd[0])
    out.append(str(SOUND_FONT.stat().st_size))
    return out


def render(song, path, extra_beats=2.0):
    """Plays `song` through FluidSynth into a 16-bit stereo WAV; returns its samples."""
    with tempfile.TemporaryDirectory() as tmp:
        mid = Path(tmp) / "score.mid"
        midi.write(song, mid)
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", str(SETTINGS["gain"]), "-r", str(RATE),
                        "-F", str(path), "-T", "wav", "-O", "s16", str(SOUND_FONT), str(mid)],
                       check=True, stdout=subprocess.DEVNULL)
    with wave.open(str(path)) as w:
        if w.getnchannels() != 2 or w.getframerate() != RATE or w.getsampwidth() != 2:
            raise SystemExit(f"sound build: FluidSynth wrote {path} in an unexpected format")
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return data


def loop_twice(song, beats):
    """The song's parts played twice in a row, for a seamless cut of the second pass."""
    twice = midi.Song(tempo=song.tempo)
    for p in song.parts:
        q = twice.part(p.name, p.channel, p.program, p.volume, p.pan, p.reverb, p.chorus)
        for n in p.notes:
            q.notes.append(n)
            q.notes.append(midi.Note(n.start + beats, n.length, n.pitch, n.velocity))
        q.bends = p.bends + [(b + beats, v) for b, v in p.bends]
    # A silent last note keeps FluidSynth rendering to the end of the second pass and past it.
    twice.parts[0].add(2 * beats + 1.5, 0.5, 60, 1)
    return twice


def normalised(samples, peak=PEAK):
    top = max(max(samples), -min(samples), 1)
    gain = peak * 32767 / top
    return array.array("h", (int(round(s * gain)) for s in samples))


def write_wav(path, samples, channels):
    data = array.array("h", samples)
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def encode(wav, out, quality, serial):
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", str(serial), "-o", str(out),
                    str(wav)], check=True)


def make_music(name, make, out, tmp, serial):
    song, beats = make()
    frames = int(round(song.seconds(beats) * RATE))
    stereo = render(loop_twice(song, beats), Path(tmp) / f"{name}_raw.wav")
    if len(stereo) < 4 * frames:
        raise SystemExit(f"sound build: {name} rendered {len(stereo) // 2} frames, "
                         f"fewer than two loops of {frames}")
    cut = normalised(stereo[2 * frames:4 * frames])
    wav = Path(tmp) / f"{name}.wav"
    write_wav(wav, cut, 2)
    encode(wav, out, MUSIC_QUALITY, serial)
    return {"seconds": round(frames / RATE, 3), "channels": 2}


def make_effect(name, make, out, tmp, serial):
    stereo = render(make(), Path(tmp) / f"{name}_raw.wav")
    mono = array.array("h", ((stereo[i] + stereo[i + 1]) // 2 for i in range(0, len(stereo), 2)))
    mono = normalised(mono, EFFECT_PEAK)
    # Keep everything up to where the sound stays below -42 dBFS, plus a 30 ms fade,
    # and at most EFFECT_LONGEST seconds.
    quiet = int(32767 * 10 ** (-42 / 20))
    end = len(mono)
    while end > 0 and abs(mono[end - 1]) < quiet:
        end -= 1
    fade = int(0.03 * RATE)
    end = min(len(mono), end + fade)
    if end > EFFECT_LONGEST * RATE:  # a long tail is faded out sooner
        end = int(EFFECT_LONGEST * RATE)
        fade = int(0.3 * RATE)
    mono = mono[:end]
    for k in range(min(fade, end)):
        mono[end - 1 - k] = int(mono[end - 1 - k] * k / fade)
    wav = Path(tmp) / f"{name}.wav"
    write_wav(wav, mono, 1)
    encode(wav, out, EFFECT_QUALITY, serial)
    return {"seconds": round(end / RATE, 3), "channels": 1}


def digest(name, versions):
    h = hashlib.sha256()
    for f in ("midi.py", "scores.py", "build.py"):
        h.update((HERE / f).read_bytes())
    h.update(json.dumps([name, SETTINGS, versions]).encode())
    return h.hexdigest()


def main(argv):
    force = "--force" in argv
    args = [a for a in argv if a != "--force"]
    out_dir = Path(args[0]) if args else HERE.parent.parent / "assets" / "sounds"
    out_dir.mkdir(parents=True, exist_ok=True)
    # The game's own sounds keep their digests here, out of the assets the game ships.
    stamp_file = HERE / "digests.json" if not args else out_dir / "digests.json"
    need_tools()
    versions = tool_versions()
    stamps = json.loads(stamp_file.read_text()) if stamp_file.exists() else {}
    jobs = [(n, f, make_music) for n, f in scores.MUSIC.items()]
    jobs += [(n, f, make_effect) for n, f in scores.EFFECTS.items()]
    with tempfile.TemporaryDirectory() as tmp:
        for serial, (name, make, how) in enumerate(jobs, start=1):
            out = out_dir / f"{name}.ogg"
            d = digest(name, versions)
            if not force and out.exists() and stamps.get(name, {}).get("digest") == d:
                print(f"{name}: unchanged")
                continue
            info = how(name, make, out, tmp, serial)
            stamps[name] = {"digest": d, **info}
            print(f"{name}: {info['seconds']} s, {out.stat().st_size // 1024} KiB")
    stamp_file.write_text(json.dumps(stamps, indent=1, sort_keys=True) + "\n")


if __name__ == "__main__":
    main(sys.argv[1:])

"""The game's music and effects as scores: chord progressions, parts and patterns.

Every score is built by a function of a fixed seed, so a build makes the same MIDI file every
time. Music is written as one loop; build.py renders it twice and keeps the second pass, so the
reverb of the loop's end sounds under its start and the loop has no seam.
"""
import random

from midi import DRUMS, Song

NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6,
        "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}
QUALITY = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
           "maj7": (0, 4, 7, 11), "sus4": (0, 5, 7), "add9": (0, 4, 7, 14)}

# General MIDI percussion keys.
KICK, SIDE_STICK, SNARE, CLAP, LOW_TOM, CLOSED_HAT, MID_TOM, OPEN_HAT = 36, 37, 38, 39, 45, 42, 47, 46
CRASH, RIDE, TAMBOURINE, HIGH_TOM, TRIANGLE, SHAKER = 49, 51, 54, 50, 81, 70
HI_WOOD, LOW_WOOD, FLOOR_TOM, BASS_DRUM = 76, 77, 41, 35


def chord(name, octave=4):
    """MIDI pitches of a chord such as "Am" or "G7", root in `octave` (C4 = 60)."""
    root = name[:2] if len(name) > 1 and name[1] in "#b" else name[:1]
    quality = name[len(root):]
    base = 12 * (octave + 1) + NOTE[root]
    return [base + i for i in QUALITY[quality]]


def root(name, octave=2):
    return chord(name, octave)[0]


def scale(key, minor=False):
    steps = (0, 2, 3, 5, 7, 8, 10) if minor else (0, 2, 4, 5, 7, 9, 11)
    return {(NOTE[key] + s) % 12 for s in steps}


def human(rng, velocity, spread=6):
    return velocity + rng.randint(-spread, spread)


# Rhythms of one bar for a melody: (start, length) in beats.
RHYTHMS = [
    [(0, 1), (1, 0.5), (1.5, 0.5), (2, 1.5), (3.5, 0.5)],
    [(0, 0.5), (0.5, 0.5), (1, 1), (2, 0.5), (2.5, 1.5)],
    [(0, 1.5), (1.5, 0.5), (2, 1), (3, 1)],
    [(0.5, 0.5), (1, 0.5), (1.5, 1), (2.5, 0.5), (3, 1)],
    [(0, 0.75), (0.75, 0.75), (1.5, 0.5), (2, 2)],
    [(0, 2), (2, 0.5), (2.5, 0.5), (3, 1)],
]
CADENCE = [(0, 1), (1, 1), (2, 2)]


def melody(rng, chords, low, high, key, minor=False, rhythms=None):
    """A phrase over `chords` (one a bar): chord tones on strong beats, steps of the key's scale
    between them, within low..high. Returns [(start, length, pitch)] from beat 0."""
    rhythms = rhythms or RHYTHMS
    tones = scale(key, minor)
    in_key = [p for p in range(low, high + 1) if p % 12 in tones]
    out, last = [], None
    for bar, name in enumerate(chords):
        pattern = CADENCE if bar == len(chords) - 1 else rng.choice(rhythms)
        chord_pcs = {p % 12 for p in chord(name)}
        for start, length in pattern:
            strong = start in (0, 2)
            pool = [p for p in in_key if p % 12 in chord_pcs] if strong or last is None else in_key
            if last is None:
                pick = rng.choice(pool[len(pool) // 3: 2 * len(pool) // 3] or pool)
            else:
                near = sorted(pool, key=lambda p: (abs(p - last), p))[:4 if strong else 3]
                pick = rng.choice(near)
                if pick == last and len(near) > 1:
                    pick = near[1]
            out.append((bar * 4 + start, length, pick))
            last = pick
    return out


def place(part, notes, at, velocity, rng, legato=0.95):
    for start, length, pitch in notes:
        part.add(at + start, length * legato, pitch, human(rng, velocity))


def street():
    """Bright funk-pop for the street stages: C major, 112 beats a minute, 32 bars."""
    rng = random.Random(1101)
    song = Song(tempo=112)
    a = ["C", "Am", "F", "G", "C", "Am", "Dm", "G"]
    b = ["F", "G", "Em", "Am", "F", "G", "C", "C"]
    form = [a, a, b, a]
    drums = song.part("drums", DRUMS, volume=100, reverb=20)
    bass = song.part("bass", 0, program=33, volume=105, reverb=10)
    keys = song.part("keys", 1, program=4, volume=80, pan=44, reverb=40, chorus=30)
    pad = song.part("strings", 2, program=48, volume=62, pan=84, reverb=70)
    lead = song.part("lead", 3, program=80, volume=72, pan=70, reverb=50, chorus=40)
    bell = song.part("vibes", 4, program=11, volume=66, pan=30, reverb=60)
    motif_a = melody(rng, a[:4], 67, 84, "C")
    motif_a2 = melody(rng, a[4:], 67, 84, "C")
    motif_b = melody(rng, b[:4], 64, 81, "C")
    motif_b2 = melody(rng, b[4:], 64, 81, "C")
    for s, section in enumerate(form):
        for i, name in enumerate(section):
            t = (s * 8 + i) * 4
            r = root(name, 2)
            for beat, length, pitch in [(0, 0.7, r), (0.75, 0.25, r), (1.5, 0.5, r + 12),
                                        (2.5, 0.5, r + 7), (3, 0.5, r), (3.5, 0.5, r + 12)]:
                bass.add(t + beat, length * 0.9, pitch, human(rng, 100))
            for beat in (0.5, 1.5, 2.5, 3.5) if section is b else (1.5, 3.5):
                for p in chord(name, 4):
                    keys.add(t + beat, 0.35, p, human(rng, 78))
            if section is b:
                for p in chord(name, 4):
                    pad.add(t, 3.9, p - 12, 70)
            for beat in (0, 1.5, 2):
                drums.add(t + beat, 0.2, KICK, human(rng, 110 if beat == 0 else 96))
            for beat in (1, 3):
                drums.add(t + beat, 0.2, SNARE, human(rng, 104))
            for k in range(8):
                drums.add(t + k * 0.5, 0.2, CLOSED_HAT, human(rng, 80 if k % 2 == 0 else 58))
            if i % 2 == 1:
                drums.add(t + 3.5, 0.4, OPEN_HAT, human(rng, 72))
            if i == 7:
                for k in range(4):
                    drums.add(t + 3 + k * 0.25, 0.2, SNARE, 70 + 10 * k)
            if i == 0:
                drums.add(t, 1, CRASH, 96)
        start = s * 32
        if section is a:
            place(lead, motif_a, start, 92, rng)
            place(lead, motif_a2 if s != 3 else melody(rng, a[4:], 67, 84, "C"), start + 16, 92, rng)
            if s > 0:
                place(bell, [(x, l, p + 12) for x, l, p in motif_a[::2]], start + 16, 60, rng)
        else:
            place(lead, motif_b, start, 86, rng)
            place(lead, motif_b2, start + 16, 90, rng)
    return song, 32 * 4


def park():
    """Light acoustic music for the park stages: F major, 92 beats a minute, 24 bars."""
    rng = random.Random(2202)
    song = Song(tempo=92)
    a = ["F", "C", "Dm", "Bb", "F", "C", "Bb", "C"]
    b = ["Dm", "Am", "Bb", "F", "Gm", "C", "F", "F"]
    form = [a, b, a]
    guitar = song.part("guitar", 0, program=25, volume=92, pan=40, reverb=50)
    bass = song.part("bass", 1, program=32, volume=100, reverb=20)
    flute = song.part("flute", 2, program=73, volume=84, pan=76, reverb=70)
    strings = song.part("strings", 3, program=49, volume=58, pan=64, reverb=80)
    glock = song.part("glockenspiel", 4, program=9, volume=58, pan=96, reverb=80)
    drums = song.part("percussion", DRUMS, volume=80, reverb=40)
    motif = melody(rng, a, 65, 84, "F")
    motif_b = melody(rng, b, 62, 81, "F")
    for s, section in enumerate(form):
        for i, name in enumerate(section):
            t = (s * 8 + i) * 4
            tones = chord(name, 3) + [chord(name, 4)[0], chord(name, 4)[1]]
            order = [0, 2, 1, 3, 4, 3, 1, 2]
            for k in range(8):
                guitar.add(t + k * 0.5, 0.9, tones[order[k]], human(rng, 74 if k % 2 else 86))
            r = root(name, 2)
            bass.add(t, 1.8, r, human(rng, 96))
            bass.add(t + 2, 1.4, r + 7, human(rng, 88))
            bass.add(t + 3.5, 0.5, r + (2 if i % 2 else 12), human(rng, 78))
            for p in chord(name, 4):
                strings.add(t, 3.95, p, 60)
            drums.add(t, 0.3, KICK, human(rng, 76))
            drums.add(t + 2, 0.3, KICK, human(rng, 64))
            for beat in (1, 3):
                drums.add(t + beat, 0.2, SIDE_STICK, human(rng, 70))
            for k in range(8):
                drums.add(t + k * 0.5, 0.2, SHAKER, human(rng, 60 if k % 2 else 46))
            if i == 7:
                drums.add(t + 3.5, 0.5, TRIANGLE, 70)
        melody_notes = motif if section is a else motif_b
        if s == 2:
            melody_notes = melody_notes[:-3] + melody(rng, ["F"], 65, 77, "F")[-3:]
            melody_notes[-3:] = [(28 + x, l, p) for x, l, p in melody_notes[-3:]]
        place(flute, melody_notes, s * 32, 94, rng)
        if section is b:
            for x, length, p in melody_notes[::3]:
                glock.add(s * 32 + x + 0.5, 0.5, p + 12, human(rng, 56))
    return song, 24 * 4


def toys():
    """A music-box tune for the toy-room stages: G major, 120 beats a minute, 32 bars."""
    rng = random.Random(3303)
    song = Song(tempo=120)
    a = ["G", "Em", "C", "D", "G", "Em", "Am", "D"]
    b = ["C", "D", "Bm", "Em", "C", "D", "G", "G"]
    form = [a, a, b, a]
    box = song.part("music box", 0, program=10, volume=96, pan=56, reverb=70)
    celesta = song.part("celesta", 1, program=8, volume=70, pan=84, reverb=70)
    marimba = song.part("marimba", 2, program=12, volume=86, pan=40, reverb=40)
    pizz = song.part("pizzicato", 3, program=45, volume=96, pan=64, reverb=40)
    clarinet = song.part("clarinet", 4, program=71, volume=70, pan=90, reverb=50)
    drums = song.part("toy percussion", DRUMS, volume=78, reverb=40)
    motif = melody(rng, a, 71, 88, "G")
    motif_b = melody(rng, b, 67, 84, "G")
    for s, section in enumerate(form):
        for i, name in enumerate(section):
            t = (s * 8 + i) * 4
            c = chord(name, 4)
            for k, idx in enumerate([0, 1, 2, 1, 0, 1, 2, 1]):
                marimba.add(t + k * 0.5, 0.45, c[idx], human(rng, 80 if k % 2 == 0 else 64))
            r = root(name, 2)
            for beat, pitch in [(0, r), (1, r + 7), (2, r + 12), (3, r + 7)]:
                pizz.add(t + beat, 0.5, pitch, human(rng, 92))
            drums.add(t, 0.2, KICK, human(rng, 80))
            drums.add(t + 2, 0.2, KICK, human(rng, 70))
            drums.add(t + 1, 0.2, HI_WOOD, human(rng, 84))
            drums.add(t + 3, 0.2, LOW_WOOD, human(rng, 84))
            drums.add(t + 3.5, 0.2, HI_WOOD, human(rng, 60))
            if section is b:
                for k in range(4):
                    drums.add(t + k + 0.5, 0.2, TAMBOURINE, human(rng, 58))
                for p in c[:2]:
                    clarinet.add(t, 3.8, p - 12, 66)
            if i == 7:
                drums.add(t + 3, 1, TRIANGLE, 80)
        notes = motif if section is a else motif_b
        place(box, notes, s * 32, 100, rng)
        if s == 3:
            place(celesta, [(x, l, p - 12) for x, l, p in motif], s * 32, 70, rng)
        elif section is a and s > 0:
            place(celesta, [(x + 0.5, l, p + 12) for x, l, p in notes[1::2]], s * 32, 64, rng)
    return song, 32 * 4


def battle():
    """Driving music for the battles: D minor, 144 beats a minute, 40 bars."""
    rng = random.Random(4404)
    song = Song(tempo=144)
    a = ["Dm", "Dm", "Bb", "C", "Dm", "Dm", "Bb", "A"]
    b = ["Gm", "A", "Dm", "Bb", "Gm", "A", "Dm", "A"]
    form = [a, a, b, a, b]
    drums = song.part("drums", DRUMS, volume=108, reverb=30)
    taiko = song.part("taiko", 0, program=116, volume=100, reverb=50)
    timpani = song.part("timpani", 1, program=47, volume=96, reverb=60)
    strings = song.part("strings", 2, program=48, volume=84, pan=44, reverb=50)
    brass = song.part("brass", 3, program=61, volume=92, pan=80, reverb=60)
    bass = song.part("bass", 4, program=38, volume=96, reverb=10)
    choir = song.part("choir", 5, program=52, volume=66, reverb=90)
    hero = melody(rng, a, 62, 79, "D", minor=True, rhythms=RHYTHMS[:3])
    hero_b = melody(rng, b, 62, 81, "D", minor=True, rhythms=RHYTHMS[2:5])
    for s, section in enumerate(form):
        for i, name in enumerate(section):
            t = (s * 8 + i) * 4
            r = root(name, 2)
            for k in range(8):
                bass.add(t + k * 0.5, 0.4, r + (12 if k in (3, 7) else 0), human(rng, 96))
            c = chord(name, 4)
            for k in range(16):
                strings.add(t + k * 0.25, 0.22, c[0] if k % 2 == 0 else c[2], human(rng, 74))
            for beat in range(4):
                drums.add(t + beat, 0.2, KICK, human(rng, 108))
            for beat in (1, 3):
                drums.add(t + beat, 0.2, SNARE, human(rng, 112))
            for k in range(8):
                drums.add(t + k * 0.5, 0.2, CLOSED_HAT, human(rng, 70))
            taiko.add(t, 1, 48 if i % 2 == 0 else 45, human(rng, 110))
            taiko.add(t + 2.5, 0.5, 52, human(rng, 90))
            timpani.add(t, 1.5, root(name, 2) + 12, human(rng, 100))
            if i == 0:
                drums.add(t, 1, CRASH, 110)
            if i == 7:
                for k, tom in enumerate([HIGH_TOM, HIGH_TOM, MID_TOM, MID_TOM, LOW_TOM, LOW_TOM,
                                         FLOOR_TOM, FLOOR_TOM]):
                    drums.add(t + 2 + k * 0.25, 0.2, tom, 90 + 3 * k)
            if section is b:
                for p in chord(name, 4):
                    choir.add(t, 3.9, p, 72)
            else:
                for beat in (0, 1.5, 3):
                    for p in chord(name, 3):
                        brass.add(t + beat, 0.4, p, human(rng, 84))
        notes = hero if section is a else hero_b
        place(brass, [(x, l, p) for x, l, p in notes], s * 32, 104, rng)
    return song, 40 * 4


MUSIC = {"music_street": street, "music_park": park, "music_toys": toys, "music_battle": battle}


# Effects: short scores, rendered once (not looped), then shaped by build.py.
def capture():
    song = Song(tempo=120)
    pop = song.part("pop", 0, program=115, volume=110, reverb=20)  # woodblock
    bell = song.part("bell", 1, program=9, volume=90, reverb=40)  # glockenspiel
    pop.add(0, 0.2, 84, 120)
    bell.add(0.02, 0.4, 96, 90)
    bell.add(0.12, 0.4, 100, 80)
    return song


def size_up():
    song = Song(tempo=120)
    glock = song.part("glockenspiel", 0, program=9, volume=110, reverb=50)
    harp = song.part("harp", 1, program=46, volume=100, reverb=50)
    for k, p in enumerate([72, 76, 79, 84, 88]):
        glock.add(k * 0.16, 0.6, p, 96 + 5 * k)
        harp.add(k * 0.16, 0.6, p - 12, 90)
    return song


def throw_land():
    song = Song(tempo=120)
    drums = song.part("drums", DRUMS, volume=127, reverb=30)
    taiko = song.part("taiko", 0, program=116, volume=120, reverb=30)
    drums.add(0, 0.3, BASS_DRUM, 127)
    drums.add(0, 0.3, FLOOR_TOM, 110)
    taiko.add(0, 0.5, 41, 120)
    return song


def lift():
    song = Song(tempo=120)
    brass = song.part("low brass", 0, program=57, volume=110, reverb=40)
    timpani = song.part("timpani", 1, program=47, volume=110, reverb=40)
    for k, p in enumerate([43, 46, 50]):
        brass.add(k * 0.22, 0.5, p, 90 + 10 * k)
    brass.bends = [(0.5, 0), (0.7, 1200), (1.0, 2400)]
    timpani.add(0.0, 0.3, 43, 100)
    timpani.add(0.66, 0.6, 50, 120)
    return song


def blow():
    song = Song(tempo=120)
    drums = song.part("drums", DRUMS, volume=127, reverb=20)
    taiko = song.part("taiko", 0, program=116, volume=127, reverb=20)
    drums.add(0, 0.25, BASS_DRUM, 127)
    drums.add(0, 0.25, KICK, 120)
    drums.add(0.01, 0.25, SNARE, 90)
    taiko.add(0, 0.4, 45, 127)
    return song


def victory():
    song = Song(tempo=132)
    brass = song.part("brass", 0, program=61, volume=116, reverb=60)
    trumpet = song.part("trumpet", 1, program=56, volume=110, reverb=60)
    timpani = song.part("timpani", 2, program=47, volume=110, reverb=60)
    drums = song.part("drums", DRUMS, volume=110, reverb=60)
    line = [(0, 0.33, 67), (0.33, 0.33, 67), (0.66, 0.33, 67), (1, 1, 72), (2, 0.5, 76),
            (2.5, 2.5, 79)]
    for start, length, p in line:
        trumpet.add(start, length, p + 12, 112)
    for start, length, c in [(0, 1, "C"), (1, 1, "F"), (2, 3, "C")]:
        for p in chord(c, 3):
            brass.add(start, length, p + 12, 96)
    timpani.add(0, 0.3, 48, 110)
    timpani.add(1, 0.3, 41, 110)
    timpani.add(2.5, 1, 48, 120)
    drums.add(2.5, 2, CRASH, 110)
    return song


def defeat():
    song = Song(tempo=90)
    trombone = song.part("trombone", 0, program=57, volume=116, reverb=60)
    strings = song.part("strings", 1, program=48, volume=80, reverb=70)
    for k, p in enumerate([58, 57, 56]):
        trombone.add(k * 1.0, 0.9, p, 100)
    trombone.add(3.0, 2.5, 55, 100)
    trombone.bends = [(3.4, 0), (3.6, -300), (3.8, 0), (4.0, -300), (4.2, 0), (4.4, -300),
                      (4.6, 0)]
    for p in chord("Gm", 3):
        strings.add(3.0, 2.5, p, 70)
    return song


EFFECTS = {"capture": capture, "size_up": size_up, "throw_land": throw_land, "lift": lift,
           "blow": blow, "victory": victory, "defeat": defeat}

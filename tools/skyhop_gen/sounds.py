#!/usr/bin/env python3
"""Makes the game's sound effects and music tracks.

Effects go to assets/sounds/*.wav (22050 Hz, mono, 16 bit). Music tracks go
to assets/music/*.ogg (16000 Hz): each is rendered into a buffer exactly a whole number
of bars long, with notes that ring past the end wrapped around to the start,
so the track loops without a seam. Encoding needs `oggenc` (Debian package
vorbis-tools); with --wav the tracks are written as WAV instead.

Everything is seeded, so a run makes the same sound every time.

    python3 tools/generate.py sounds [--out assets] [--wav] [--only NAME ...]
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

from . import ROOT
from .output import parser

RATE = 22050
MUSIC_RATE = 16000
TAU = 2.0 * math.pi


def midi(n):
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


# ---- buffers -----------------------------------------------------------------


class Track:
    """A mono float buffer. With wrap=True notes past the end continue at
    the start (for loops)."""

    def __init__(self, seconds, wrap=False):
        self.n = int(round(seconds * RATE))
        self.data = [0.0] * self.n
        self.wrap = wrap

    def add(self, start, samples, gain=1.0):
        i0 = int(round(start * RATE))
        d = self.data
        n = self.n
        if self.wrap:
            for k, s in enumerate(samples):
                d[(i0 + k) % n] += s * gain
        else:
            for k, s in enumerate(samples):
                j = i0 + k
                if j >= n:
                    break
                d[j] += s * gain

    def master(self, peak=0.86):
        # The encoder overshoots the loudest peaks a little: a music track
        # is mastered this far under full scale, and the mix's music level
        # is set against that.
        m = max(1e-9, max(abs(x) for x in self.data))
        g = peak / m
        # A gentle soft clip keeps the loudest hits round.
        self.data = [math.tanh(1.2 * x * g) / math.tanh(1.2) for x in self.data]


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = bytearray()
    for x in samples:
        v = max(-1.0, min(1.0, x))
        frames += struct.pack("<h", int(round(v * 32767)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def write_ogg(path, samples, quality):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "track.wav")
        write_wav(wav, samples)
        # A fixed stream serial keeps the output the same from run to run.
        subprocess.run(["oggenc", "--quiet", "-q", str(quality), "--serial", "1", "-o", path, wav], check=True)


# ---- instruments ---------------------------------------------------------------


def envelope(k, n, attack, release):
    a = int(attack * RATE)
    r = int(release * RATE)
    if a > 0 and k < a:
        return k / a
    if r > 0 and k > n - r:
        return max(0.0, (n - k) / r)
    return 1.0


def tone(freq, seconds, wave_kind="sine", attack=0.01, release=0.05, decay=0.0, vibrato=0.0, vib_rate=5.0,
         duty=0.5, sweep_to=None):
    """One note. decay: exponential decay rate (1/s); sweep_to: glide to
    this frequency over the note."""
    n = max(1, int(seconds * RATE))
    out = [0.0] * n
    phase = 0.0
    for k in range(n):
        t = k / RATE
        f = freq if sweep_to is None else freq * (sweep_to / freq) ** (k / n)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * vib_rate * t)
        phase += f / RATE
        p = phase - math.floor(phase)
        dt = min(0.5, abs(f) / RATE)
        if wave_kind == "sine":
            s = math.sin(TAU * p)
        elif wave_kind == "square":
            # Each jump smoothed over a sample either side, so the partials
            # above half the rate do not fold back as off-key whistles.
            s = (1.0 if p < duty else -1.0) + blep(p, dt) - blep((p - duty) % 1.0, dt)
        elif wave_kind == "triangle":
            s = 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
        elif wave_kind == "saw":
            s = 2.0 * p - 1.0 - blep(p, dt)
        elif wave_kind == "organ":
            s = math.sin(TAU * p) + 0.5 * math.sin(3 * TAU * p) + 0.25 * math.sin(5 * TAU * p)
            s *= 0.6
        elif wave_kind == "bell":
            # Inharmonic partials ring like a small bell.
            s = math.sin(TAU * p) + 0.4 * math.sin(TAU * p * 2.76) * math.exp(-6 * t) + 0.2 * math.sin(TAU * p * 5.4) * math.exp(-10 * t)
        else:
            raise ValueError(wave_kind)
        g = envelope(k, n, attack, release)
        if decay:
            g *= math.exp(-decay * t)
        out[k] = s * g
    return out


def blep(p, dt):
    """The correction that turns a jump of 2 at phase 0 into a smooth step
    (a polynomial band-limited step), for phase p with dt per sample."""
    if p < dt:
        t = p / dt
        return -(t * t - 2.0 * t + 1.0)
    if p > 1.0 - dt:
        t = (p - 1.0) / dt
        return t * t + 2.0 * t + 1.0
    return 0.0


def pluck(freq, seconds, brightness=0.5):
    n = max(1, int(seconds * RATE))
    out = [0.0] * n
    for k in range(n):
        t = k / RATE
        s = math.sin(TAU * freq * t) + brightness * 0.5 * math.sin(2 * TAU * freq * t) * math.exp(-8 * t) \
            + brightness * 0.25 * math.sin(3 * TAU * freq * t) * math.exp(-14 * t)
        out[k] = s * math.exp(-4.0 * t) * envelope(k, n, 0.004, 0.03)
    return out


def kick(seconds=0.22):
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    for k in range(n):
        t = k / RATE
        f = 45.0 + 90.0 * math.exp(-30.0 * t)
        phase += f / RATE
        out[k] = math.sin(TAU * phase) * math.exp(-12.0 * t)
    return out


def noise_hit(rng, seconds, decay, tone_freq=0.0, tone_mix=0.0, bright=True):
    n = int(seconds * RATE)
    out = [0.0] * n
    prev = 0.0
    # Its own draws: the notes after it come out the same at any rate.
    own = random.Random(rng.random())
    for k in range(n):
        t = k / RATE
        x = own.uniform(-1.0, 1.0)
        s = (x - prev) if bright else (x + prev) * 0.5  # crude high / low pass
        prev = x
        if tone_freq:
            s = s * (1.0 - tone_mix) + tone_mix * math.sin(TAU * tone_freq * t)
        out[k] = s * math.exp(-decay * t)
    return out


# ---- effects -------------------------------------------------------------------


def effects(rng):
    fx = {}

    t = Track(0.32)
    t.add(0.0, tone(midi(83), 0.08, "square", duty=0.25, release=0.01), 0.45)
    t.add(0.07, tone(midi(88), 0.25, "square", duty=0.25, release=0.12, decay=6), 0.45)
    fx["coin"] = t

    t = Track(0.24)
    t.add(0.0, tone(330, 0.22, "square", duty=0.5, attack=0.005, release=0.06, sweep_to=760, decay=3), 0.35)
    fx["jump"] = t

    t = Track(0.75)
    for i, n in enumerate([72, 76, 79, 84]):
        t.add(i * 0.09, tone(midi(n), 0.4, "triangle", release=0.2, decay=4), 0.55)
        t.add(i * 0.09, tone(midi(n + 12), 0.3, "sine", release=0.15, decay=8), 0.15)
    fx["checkpoint"] = t

    t = Track(0.8)
    t.add(0.0, tone(900, 0.75, "triangle", attack=0.005, release=0.2, sweep_to=110, vibrato=0.04, vib_rate=14), 0.6)
    fx["fall"] = t

    t = Track(1.7)
    for i, n in enumerate([67, 72, 76, 79]):
        t.add(i * 0.12, tone(midi(n), 0.18, "square", duty=0.3, release=0.05), 0.3)
    for n in (72, 76, 79, 84):
        t.add(0.5, tone(midi(n), 1.1, "triangle", attack=0.02, release=0.5, decay=1.5), 0.3)
    t.add(0.5, tone(midi(96), 0.9, "bell", release=0.5, decay=3), 0.15)
    fx["win"] = t

    t = Track(1.5)
    for i, n in enumerate([67, 66, 65]):
        t.add(i * 0.28, tone(midi(n), 0.3, "square", duty=0.5, release=0.08, vibrato=0.01), 0.3)
    t.add(0.84, tone(midi(64), 0.65, "square", duty=0.5, release=0.3, vibrato=0.02, vib_rate=6, sweep_to=midi(62)), 0.3)
    fx["lose"] = t

    t = Track(0.08)
    t.add(0.0, tone(1400, 0.05, "sine", attack=0.001, release=0.02, decay=60), 0.7)
    t.add(0.0, noise_hit(rng, 0.02, 200), 0.2)
    fx["button"] = t

    t = Track(0.04)
    t.add(0.0, tone(2200, 0.03, "square", duty=0.5, attack=0.0005, release=0.01, decay=120), 0.35)
    fx["case_tick"] = t

    # Something the player cannot afford: two low buzzes, falling.
    t = Track(0.3)
    t.add(0.0, tone(220, 0.1, "square", duty=0.5, attack=0.003, release=0.03), 0.35)
    t.add(0.13, tone(165, 0.14, "square", duty=0.5, attack=0.003, release=0.05), 0.35)
    fx["denied"] = t

    # A purchase went through: a quick rising coin chime.
    t = Track(0.5)
    for i, n in enumerate([79, 83, 88, 91]):
        t.add(i * 0.05, tone(midi(n), 0.2, "square", duty=0.25, release=0.08, decay=8), 0.3)
    t.add(0.2, tone(midi(100), 0.28, "bell", release=0.15, decay=6), 0.2)
    fx["purchase"] = t

    # Touch-down: a soft thump of the boots, a puff of grit on top.
    t = Track(0.18)
    t.add(0.0, kick(0.16), 0.6)
    t.add(0.0, noise_hit(rng, 0.08, 60, bright=False), 0.35)
    fx["land"] = t

    # A platform sets off: a latch clunks, a short whir rises.
    t = Track(0.42)
    t.add(0.0, noise_hit(rng, 0.05, 90, 140, 0.6, bright=False), 0.7)
    t.add(0.03, tone(110, 0.36, "saw", attack=0.04, release=0.15, sweep_to=190, decay=2), 0.18)
    fx["platform_start"] = t

    # A spinner's arm passing: air swept from dull to bright and back.
    t = Track(0.36)
    n = int(0.34 * RATE)
    prev = 0.0
    sweep = []
    for k in range(n):
        x = rng.uniform(-1.0, 1.0)
        a = 0.15 + 0.75 * math.sin(math.pi * k / n)  # how bright: the filter opens and closes
        prev = prev + a * (x - prev)
        sweep.append(prev * math.sin(math.pi * k / n) ** 2)
    t.add(0.0, sweep, 1.4)
    fx["whoosh"] = t

    # A vanishing floor gives: dry snaps over a low groan.
    t = Track(0.55)
    for i, at in enumerate((0.0, 0.05, 0.13, 0.2, 0.31)):
        t.add(at, noise_hit(rng, 0.04, 120), 0.55 - 0.07 * i)
    t.add(0.0, tone(70, 0.5, "saw", attack=0.02, release=0.2, sweep_to=50, decay=3), 0.22)
    fx["crack"] = t

    # A hanging block lets go: the rope snaps and it drops with a low swish.
    t = Track(0.5)
    t.add(0.0, noise_hit(rng, 0.03, 150), 0.6)
    t.add(0.0, tone(900, 0.05, "square", duty=0.3, attack=0.001, release=0.02, decay=60), 0.2)
    t.add(0.04, tone(260, 0.42, "triangle", attack=0.01, release=0.2, sweep_to=80, decay=2), 0.45)
    fx["drop"] = t

    for k, v in fx.items():
        v.master(0.85 if k not in ("button", "case_tick") else 0.7)
    return fx


# ---- music ---------------------------------------------------------------------

def melody_line(rng, chords, scale, beats_per_bar, steps_per_beat, low, high, rest=0.2, hold=0.3):
    """A seeded walk over chord tones and scale steps: [(step, length, midi)]."""
    notes = []
    cur = (low + high) // 2
    steps = beats_per_bar * steps_per_beat
    for bar, chord in enumerate(chords):
        for s in range(steps):
            step = bar * steps + s
            strong = s % steps_per_beat == 0
            if not strong and rng.random() < rest:
                continue
            pool = [n for n in range(low, high + 1) if n % 12 in scale]
            if strong:
                pool = [n for n in pool if n % 12 in chord] or pool
            pool.sort(key=lambda n: abs(n - cur) + rng.random() * 3.0)
            cur = pool[0] if rng.random() < 0.75 else pool[min(len(pool) - 1, 1 + int(rng.random() * 3))]
            length = 1
            if rng.random() < hold and s + 1 < steps:
                length = 2
            notes.append((step, length, cur))
    return notes


def sections_of(plan, beats_per_bar):
    """[(name, chords)] -> [(first bar, name, chords)] in order."""
    out, bar = [], 0
    for name, chords in plan:
        out.append((bar, name, chords))
        bar += len(chords)
    return out, bar


def meadow(rng):
    """Sunny and bouncy: a verse, a brighter chorus, a quiet bridge, then
    the verse and chorus again with new tunes, so a long level never hears
    the same phrase twice in a row."""
    bpm = 120.0
    beat = 60.0 / bpm
    C, G, Am, F, Em, Dm = (0, 4, 7), (7, 11, 2), (9, 0, 4), (5, 9, 0), (4, 7, 11), (2, 5, 9)
    roots = {C: 48, G: 43, Am: 45, F: 41, Em: 40, Dm: 38}
    scale = {0, 2, 4, 5, 7, 9, 11}
    plan = [("verse", [C, G, Am, F] * 2), ("chorus", [F, G, Em, Am, F, G, C, C]),
            ("bridge", [Am, F, C, G, Dm, F, G, G]),
            ("verse", [C, G, Am, F] * 2), ("chorus", [F, G, Em, Am, F, G, C, C])]
    parts, bars = sections_of(plan, 4)
    t = Track(bars * 4 * beat, wrap=True)
    for first, name, prog in parts:
        busy = name == "chorus"
        calm = name == "bridge"
        for i, ch in enumerate(prog):
            b0 = (first + i) * 4 * beat
            r = roots[ch]
            for k, n in enumerate([r, r + 7, r + 12, r + 7]):
                if calm and k % 2:
                    continue
                t.add(b0 + k * beat, pluck(midi(n), beat * (1.9 if calm else 0.95), 0.6), 0.35)
            # Off-beat chord stabs (held pads in the bridge).
            if calm:
                for n in ch:
                    t.add(b0, tone(midi(60 + n), 4 * beat * 0.95, "triangle", attack=0.3, release=0.6), 0.05)
            else:
                for k in range(4):
                    for n in ch:
                        t.add(b0 + (k + 0.5) * beat, tone(midi(60 + n), beat * 0.35, "triangle", release=0.08, decay=5), 0.07)
            if not calm:
                for k in (0, 2):
                    t.add(b0 + k * beat, kick(), 0.45)
                for k in (1, 3):
                    t.add(b0 + k * beat, noise_hit(rng, 0.14, 26, 190, 0.35), 0.18)
            for k in range(16 if busy else 8):
                step = beat / (4 if busy else 2)
                if calm and k % 2:
                    continue
                t.add(b0 + k * step, noise_hit(rng, 0.04, 90), 0.06 if k % 2 else 0.09)
        low, high = (72, 88) if busy else (62, 79) if calm else (67, 84)
        wave_kind = "triangle" if calm else "square"
        for step, length, n in melody_line(rng, prog, scale, 4, 2, low, high, rest=0.35 if calm else 0.2):
            at = first * 4 * beat + step * beat / 2
            t.add(at, tone(midi(n), length * beat / 2 * 0.9, wave_kind, duty=0.25, release=0.04, vibrato=0.004),
                  0.2 if calm else 0.13)
        if busy:  # a bell answers the tune an octave up on each bar's last beat
            for i, ch in enumerate(prog):
                t.add((first + i) * 4 * beat + 3 * beat, tone(midi(84 + ch[0] % 12), beat, "bell", release=0.3, decay=4), 0.08)
    t.master()
    return t


def orchard(rng):
    """A folk waltz: a tune, a second tune over a walking bass, a fiddle-like
    break, then both tunes again."""
    bpm = 150.0
    beat = 60.0 / bpm
    G, Cc, D, Em, Am = (7, 11, 2), (0, 4, 7), (2, 6, 9), (4, 7, 11), (9, 0, 4)
    roots = {G: 43, Cc: 48, D: 50, Em: 40, Am: 45}
    scale = {7, 9, 11, 0, 2, 4, 5}  # G mixolydian: a folk flavour
    plan = [("tune", [G, Cc, D, G, Em, Cc, D, D] * 2), ("second", [Em, Am, D, G, Cc, Am, D, D] * 2),
            ("break", [G, G, Cc, Cc, D, D, G, G]),
            ("tune", [G, Cc, D, G, Em, Cc, D, D] * 2), ("second", [Em, Am, D, G, Cc, Am, D, D])]
    parts, bars = sections_of(plan, 3)
    t = Track(bars * 3 * beat, wrap=True)
    for first, name, prog in parts:
        walking = name == "second"
        brk = name == "break"
        for i, ch in enumerate(prog):
            b0 = (first + i) * 3 * beat
            r = roots[ch]
            if walking:
                for k, n in enumerate((r, r + 4, r + 7)):
                    t.add(b0 + k * beat, pluck(midi(n), beat * 0.9, 0.5), 0.34)
            else:
                t.add(b0, pluck(midi(r), beat * 1.4, 0.4), 0.42)
            t.add(b0, kick(0.18), 0.3)
            for k in (1, 2):
                for n in ch:
                    t.add(b0 + k * beat, pluck(midi(60 + n), beat * 0.8, 0.9), 0.08)
                t.add(b0 + k * beat, noise_hit(rng, 0.05, 70), 0.07)
        if brk:
            # Quick runs up and down the scale, like a fiddle's break.
            notes = [n for n in range(67, 91) if n % 12 in scale]
            for i in range(len(prog) * 6):
                idx = i % (2 * len(notes) - 2)
                n = notes[idx if idx < len(notes) else 2 * len(notes) - 2 - idx]
                t.add(first * 3 * beat + i * beat / 2, tone(midi(n), beat / 2 * 0.85, "saw", attack=0.01, release=0.04,
                                                             vibrato=0.008, vib_rate=7), 0.09)
            continue
        low, high = (64, 81) if walking else (67, 86)
        for step, length, n in melody_line(rng, prog, scale, 3, 2, low, high, rest=0.15, hold=0.25):
            t.add(first * 3 * beat + step * beat / 2, tone(midi(n), length * beat / 2 * 0.92, "triangle", attack=0.005,
                                                           release=0.05, vibrato=0.006, vib_rate=6), 0.3)
        # A second voice on the strong beats.
        for step, length, n in melody_line(rng, prog, scale, 3, 1, 59, 74, rest=0.0, hold=0.4):
            t.add(first * 3 * beat + step * beat, tone(midi(n), length * beat * 0.9, "sine", attack=0.02, release=0.1), 0.1)
    t.master()
    return t


def spooky(rng):
    """Creeping: the clock and the bells, a darker middle where the drone
    drops and a music box plays, then the bells again."""
    bpm = 84.0
    beat = 60.0 / bpm
    Am, Dm, E, F, Bb = (9, 0, 4), (2, 5, 9), (4, 8, 11), (5, 9, 0), (10, 2, 5)
    roots = {Am: 45, Dm: 38, E: 40, F: 41, Bb: 46}
    scale = {9, 11, 0, 2, 4, 5, 8}  # A harmonic minor
    plan = [("bells", [Am, Dm, E, Am, F, Dm, E, E]), ("box", [Dm, Am, Bb, E, Dm, Am, E, E]),
            ("bells", [Am, Dm, E, Am, F, Dm, E, E]), ("deep", [Am, F, Dm, E, Am, F, E, E])]
    parts, bars = sections_of(plan, 4)
    t = Track(bars * 4 * beat, wrap=True)
    length = t.n / RATE
    # A low drone with a slow tremolo under everything.
    drone = tone(midi(33), length, "organ", attack=0.0, release=0.0)
    drone = [s * (0.75 + 0.25 * math.sin(TAU * k / t.n * 8)) for k, s in enumerate(drone)]
    t.add(0.0, drone, 0.14)
    for first, name, prog in parts:
        box = name == "box"
        deep = name == "deep"
        for i, ch in enumerate(prog):
            b0 = (first + i) * 4 * beat
            r = roots[ch]
            for n in ch:
                t.add(b0, tone(midi(57 + (n - 9) % 12), 4 * beat * 0.98, "organ", attack=0.4, release=0.8, vibrato=0.006,
                               vib_rate=4.5), 0.04 if box else 0.06)
            t.add(b0, tone(midi(r), 2 * beat, "triangle", attack=0.02, release=0.3, decay=0.8), 0.3)
            t.add(b0 + 2 * beat, tone(midi(r + 7 - 12 if r > 40 else r + 7), 2 * beat, "triangle", attack=0.02,
                                      release=0.3, decay=0.8), 0.25)
            # Tick-tock like an old clock; in the deep part a slow heartbeat instead.
            for k in range(4):
                if deep:
                    if k in (0, 1):
                        t.add(b0 + k * beat * 0.5, kick(0.25), 0.35)
                else:
                    t.add(b0 + k * beat, tone(1600 if k % 2 == 0 else 1250, 0.05, "sine", attack=0.001, release=0.02,
                                              decay=70), 0.08)
        if box:  # a music box: high, quick and a little out of tune
            for step, ln, n in melody_line(rng, prog, scale, 4, 2, 81, 96, rest=0.3, hold=0.2):
                t.add(first * 4 * beat + step * beat / 2, tone(midi(n) * 1.004, ln * beat / 2, "bell", attack=0.001,
                                                               release=0.2, decay=5), 0.12)
            continue
        low, high = (57, 76) if deep else (69, 88)
        for step, ln, n in melody_line(rng, prog, scale, 4, 1, low, high, rest=0.45, hold=0.5):
            t.add(first * 4 * beat + step * beat, tone(midi(n), ln * beat * 1.6, "bell", attack=0.002, release=0.4,
                                                       decay=2.2), 0.2)
    t.master()
    return t


def menu(rng):
    """The menus' tune: relaxed and warm, under everything the player reads."""
    bpm = 96.0
    beat = 60.0 / bpm
    F, C, Dm, Bb, Gm = (5, 9, 0), (0, 4, 7), (2, 5, 9), (10, 2, 5), (7, 10, 2)
    roots = {F: 41, C: 48, Dm: 38, Bb: 46, Gm: 43}
    scale = {5, 7, 9, 10, 0, 2, 4}  # F major
    prog = [F, C, Dm, Bb, F, C, Bb, C, Dm, Bb, F, C, Gm, Bb, C, C]
    t = Track(len(prog) * 4 * beat, wrap=True)
    for i, ch in enumerate(prog):
        b0 = i * 4 * beat
        r = roots[ch]
        t.add(b0, pluck(midi(r), beat * 1.8, 0.3), 0.35)
        t.add(b0 + 2 * beat, pluck(midi(r + 7), beat * 1.8, 0.3), 0.28)
        # Soft arpeggios, an electric-piano feel.
        for k in range(8):
            n = 60 + ch[k % 3] + (12 if k >= 4 else 0)
            t.add(b0 + k * beat / 2, tone(midi(n), beat * 0.9, "sine", attack=0.005, release=0.3, decay=3), 0.07)
        t.add(b0, kick(0.2), 0.22)
        t.add(b0 + 2 * beat, noise_hit(rng, 0.12, 30, 200, 0.3), 0.1)
        for k in range(4):
            t.add(b0 + (k + 0.5) * beat, noise_hit(rng, 0.03, 110), 0.05)
    for step, length, n in melody_line(rng, prog, scale, 4, 1, 65, 81, rest=0.35, hold=0.45):
        t.add(step * beat, tone(midi(n), length * beat * 0.95, "triangle", attack=0.02, release=0.15, vibrato=0.005), 0.2)
    t.master()
    return t


TRACKS = {"meadow": meadow, "orchard": orchard, "spooky": spooky, "menu": menu}


def main(argv=None):
    ap = parser(__doc__, check=False)
    ap.add_argument("--out", default=os.path.join(ROOT, "assets"), help="the assets folder")
    ap.add_argument("--wav", action="store_true", help="write music as WAV instead of Ogg Vorbis")
    ap.add_argument("--quality", type=int, default=-1, help="oggenc quality (-1..10)")
    ap.add_argument("--only", nargs="*", help="names of effects or tracks to make")
    args = ap.parse_args(argv)
    want = set(args.only or [])

    if not args.wav and not shutil.which("oggenc"):
        sys.exit("sounds: oggenc not found (apt-get install vorbis-tools), or use --wav")

    for name, track in effects(random.Random(7)).items():
        if want and name not in want:
            continue
        path = os.path.join(args.out, "sounds", name + ".wav")
        write_wav(path, track.data)
        print(f"{path}: {track.n / RATE:.2f} s")

    # Music is rendered at a lower rate: at the quality it is packed at, the
    # encoder drops what lies above 8 kHz anyway, and the files are a
    # quarter smaller (the browser's download).
    globals()["RATE"] = MUSIC_RATE
    for i, (name, make) in enumerate(TRACKS.items()):
        if want and name not in want:
            continue
        track = make(random.Random(100 + i))
        if args.wav:
            path = os.path.join(args.out, "music", name + ".wav")
            write_wav(path, track.data)
        else:
            path = os.path.join(args.out, "music", name + ".ogg")
            write_ogg(path, track.data, args.quality)
        print(f"{path}: {track.n / RATE:.2f} s")

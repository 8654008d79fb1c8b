#!/usr/bin/env python3
"""How much of a music track's sound at the shipped rate is not in the
music: the same track rendered at 64 kHz is the reference, and energy that
the shipped rendering has in bands where the reference is quieter is
aliasing (square and saw notes folding back below 8 kHz) or the encoder's
hiss. Prints, per track, that excess as a share of the music's energy below
7.5 kHz, for the rendering at the shipped rate and for the shipped file
(decoded with oggdec), and the worst bands.

    python3 tools/music_aliasing.py [--tracks meadow,orchard,spooky,menu] [--windows 40] [--plain-oscillators]

--plain-oscillators renders the shipped rate's square and saw notes without
their smoothed jumps, to show what those buy.

Standard library only (and oggdec, from vorbis-tools)."""
import argparse
import cmath
import math
import os
import random
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from skyhop_gen import sounds as make_sounds  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
TOP = 7500.0   # the band compared: what both rates can hold
BAND = 50.0    # Hz per band


def render(name, rate):
    make_sounds.RATE = rate
    i = list(make_sounds.TRACKS).index(name)
    return make_sounds.TRACKS[name](random.Random(100 + i)).data, rate


def decode(path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "t.wav")
        subprocess.run(["oggdec", "--quiet", "-o", wav, path], check=True)
        with wave.open(wav) as w:
            rate, n, ch = w.getframerate(), w.getnframes(), w.getnchannels()
            raw = w.readframes(n)
    vals = [int.from_bytes(raw[k:k + 2], "little", signed=True) / 32768.0 for k in range(0, len(raw), 2 * ch)]
    return vals, rate


def fft(a):
    n = len(a)
    if n == 1:
        return a
    even, odd = fft(a[0::2]), fft(a[1::2])
    out = [0j] * n
    for k in range(n // 2):
        t = cmath.exp(-2j * math.pi * k / n) * odd[k]
        out[k] = even[k] + t
        out[k + n // 2] = even[k] - t
    return out


def bands(samples, rate, windows):
    """Mean power in BAND-wide bands up to TOP, over `windows` Hann windows
    of about a quarter second spread over the track, as shares of the sum."""
    size = int(round(rate * 0.256))  # a power of two at 16 and 64 kHz
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * k / size) for k in range(size)]
    nb = int(TOP / BAND)
    acc = [0.0] * nb
    step = max(1, (len(samples) - size) // windows)
    for w in range(windows):
        at = w * step
        spectrum = fft([complex(samples[at + k] * hann[k]) for k in range(size)])
        for k in range(1, size // 2):
            f = k * rate / size
            if f < TOP:
                acc[int(f / BAND)] += abs(spectrum[k]) ** 2 / size
    total = sum(acc) or 1.0
    return [a / total for a in acc]


def excess(p, ref):
    return sum(max(0.0, a - b) for a, b in zip(p, ref))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tracks", default=",".join(make_sounds.TRACKS))
    ap.add_argument("--windows", type=int, default=40)
    ap.add_argument("--plain-oscillators", action="store_true")
    args = ap.parse_args()
    smooth = make_sounds.blep
    for name in args.tracks.split(","):
        ref = bands(*render(name, 64000), args.windows)
        if args.plain_oscillators:
            make_sounds.blep = lambda p, dt: 0.0
        low = bands(*render(name, make_sounds.MUSIC_RATE), args.windows)
        make_sounds.blep = smooth
        shipped = bands(*decode(os.path.join(ROOT, "assets", "music", name + ".ogg")), args.windows)
        worst = sorted(range(len(low)), key=lambda b: ref[b] - low[b])[:3]
        print("%-8s rendered at %d Hz: %5.1f %% not in the 64 kHz rendering; shipped file: %5.1f %%; worst bands %s"
              % (name, make_sounds.MUSIC_RATE, 100 * excess(low, ref), 100 * excess(shipped, ref),
                 ", ".join("%d Hz %+.1f dB" % (b * BAND, 10 * math.log10((low[b] + 1e-12) / (ref[b] + 1e-12)))
                           for b in worst)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the surface patterns of materials into assets/textures/materials.png:
square greyscale layers, stacked top to bottom, each tiling seamlessly and
covering 2 x 2 world units. The renderer multiplies a shape's colour by
twice a layer's value, so every layer keeps a mean near mid-grey and the
stage's colours stay as they are; only light and shade are drawn here.

Layers, in order: grass (seen from above), turf (grass seen from the
side), dirt and rock (strata), planks, metal plates, stone blocks, leaves
and bark; then the decals, whose black (0) is cut away where they lie over
a surface: moss, cracks, pebbles, leaf litter, a puddle, and the fringe of
grass along a ledge's front (tufts above, a ragged lip below, tiling
sideways only). Standard library only; the output is the same on every run.

    python3 tools/generate.py textures            write the file
    python3 tools/generate.py textures --check    fail if the file is stale or missing
"""
import math
import os
import random
import struct
import zlib

from . import ROOT
from .output import parser

N = 128  # texels along a layer's side: 64 per world unit
OUT = os.path.join(ROOT, "assets", "textures", "materials.png")


class Layer:
    def __init__(self, fill=0.5):
        self.v = [fill] * (N * N)

    def add(self, x, y, d):
        i = (y % N) * N + (x % N)
        self.v[i] += d

    def get(self, x, y):
        return self.v[(y % N) * N + (x % N)]

    def blob(self, cx, cy, rx, ry, d, soft=True):
        """Adds d inside an ellipse (wrapping at the edges), fading to its rim."""
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                q = ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2
                if q < 1.0:
                    self.add(x, y, d * (1.0 - q if soft else 1.0))

    def line(self, x0, y0, x1, y1, d, width=1.0):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.blob(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width, width, d / 2.0)

    def normalise(self, mean=0.5, spread=None):
        """Moves the mean to mid-grey (so colours keep their tone) and,
        when asked, scales the deviation."""
        m = sum(self.v) / len(self.v)
        k = 1.0
        if spread is not None:
            dev = math.sqrt(sum((a - m) ** 2 for a in self.v) / len(self.v)) or 1.0
            k = spread / dev
        self.v = [min(1.0, max(0.0, mean + (a - m) * k)) for a in self.v]

    def bytes(self):
        # Steps of 4 grey levels: invisible in a pattern under any colour,
        # and the file packs a good deal smaller.
        return bytes(min(252, int(round(a * 63)) * 4) for a in self.v)


class Noise:
    """Tiling value noise: a lattice of `cells` x `cells` random values over
    the layer, smoothly interpolated."""

    def __init__(self, rng, cells_x, cells_y=None):
        self.cx, self.cy = cells_x, cells_y or cells_x
        self.g = [rng.random() for _ in range(self.cx * self.cy)]

    def at(self, x, y):
        fx, fy = x / N * self.cx, y / N * self.cy
        ix, iy = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        g, cx, cy = self.g, self.cx, self.cy
        a = g[(iy % cy) * cx + ix % cx]
        b = g[(iy % cy) * cx + (ix + 1) % cx]
        c = g[((iy + 1) % cy) * cx + ix % cx]
        d = g[((iy + 1) % cy) * cx + (ix + 1) % cx]
        return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty


def fbm(rng, cells, weights, stretch=(1, 1)):
    """Octaves of noise, coarsest first, as a function of (x, y)."""
    octaves = [(Noise(rng, max(1, int(c * stretch[0])), max(1, int(c * stretch[1]))), w)
               for c, w in zip(cells, weights)]
    total = sum(w for _, w in octaves)
    return lambda x, y: sum(n.at(x, y) * w for n, w in octaves) / total


def grass(rng):
    L = Layer()
    f = fbm(rng, (4, 8, 32), (0.5, 0.3, 0.2))
    L.v = [0.5 + 0.35 * (f(i % N, i // N) - 0.5) for i in range(N * N)]
    # Blades seen from above: short strokes, lit ones and shaded ones.
    for _ in range(700):
        x, y = rng.uniform(0, N), rng.uniform(0, N)
        a = rng.uniform(-0.5, 0.5) + math.pi / 2
        n = rng.uniform(2.0, 5.0)
        L.line(x, y, x + math.cos(a) * n, y + math.sin(a) * n, rng.choice((0.22, 0.16, -0.2)), 0.9)
    # A few pale flecks: clover, small flowers.
    for _ in range(18):
        L.blob(rng.uniform(0, N), rng.uniform(0, N), 1.6, 1.6, 0.35)
    L.normalise(spread=0.11)
    return L


def turf(rng):
    L = Layer()
    cols = fbm(rng, (64, 32), (0.6, 0.4), stretch=(1, 0.125))
    f = fbm(rng, (8, 16), (0.6, 0.4))
    for y in range(N):
        for x in range(N):
            L.v[y * N + x] = 0.5 + 0.6 * (cols(x, y) - 0.5) + 0.25 * (f(x, y) - 0.5)
    # Tufts hanging over the edge: darker tips between light blades.
    for _ in range(90):
        x = rng.uniform(0, N)
        L.line(x, rng.uniform(0, N), x + rng.uniform(-2, 2), rng.uniform(0, N), rng.choice((0.12, -0.14)), 0.8)
    L.normalise(spread=0.12)
    return L


def strata(rng, bands, warp, pebbles, cracks, spread):
    L = Layer()
    f = fbm(rng, (2, 4), (0.6, 0.4))
    grain = fbm(rng, (16, 64), (0.6, 0.4))
    shade = [rng.uniform(-1, 1) for _ in range(bands)]
    for y in range(N):
        for x in range(N):
            # Bands of different earth, bent by the noise.
            t = (y + warp * (f(x, y) - 0.5)) / N * bands
            k = int(math.floor(t)) % bands
            edge = t - math.floor(t)
            line = -0.35 if edge < 0.06 else 0.0
            L.v[y * N + x] = 0.5 + 0.18 * shade[k] + 0.12 * line + 0.22 * (grain(x, y) - 0.5)
    for _ in range(pebbles):
        r = rng.uniform(1.2, 3.2)
        L.blob(rng.uniform(0, N), rng.uniform(0, N), r * 1.3, r, rng.choice((0.2, -0.18)))
    for _ in range(cracks):
        x, y = rng.uniform(0, N), rng.uniform(0, N)
        for _ in range(rng.randint(4, 9)):
            nx, ny = x + rng.uniform(-6, 6), y + rng.uniform(2, 7)
            L.line(x, y, nx, ny, -0.35, 0.7)
            x, y = nx, ny
    L.normalise(spread=spread)
    return L


def dirt(rng):
    return strata(rng, bands=5, warp=18, pebbles=45, cracks=0, spread=0.1)


def rock(rng):
    return strata(rng, bands=4, warp=30, pebbles=12, cracks=7, spread=0.13)


def planks(rng):
    L = Layer()
    rows = 4  # planks half a unit wide
    h = N // rows
    grain = fbm(rng, (4, 12, 24), (0.5, 0.3, 0.2), stretch=(0.25, 2.0))
    for row in range(rows):
        tone = rng.uniform(-0.1, 0.1)
        joint = rng.randrange(N)
        for y in range(row * h, row * h + h):
            for x in range(N):
                v = 0.5 + tone + 0.3 * (grain(x, y) - 0.5)
                if y - row * h < 2:
                    v -= 0.3  # the seam between two planks
                elif y - row * h == 2:
                    v += 0.08
                if (x - joint) % N < 2:
                    v -= 0.25  # where one board ends and the next begins
                L.v[y * N + x] = v
        for nx in (joint + 5, joint - 4):  # nails by the joint
            for ny in (row * h + 8, row * h + h - 7):
                L.blob(nx, ny, 1.5, 1.5, -0.3, soft=False)
        # a knot or two
        for _ in range(rng.randint(0, 2)):
            L.blob(rng.uniform(0, N), row * h + rng.uniform(9, h - 9), 3.5, 2.2, -0.18)
    L.normalise(spread=0.11)
    return L


def metal(rng):
    L = Layer()
    brushed = fbm(rng, (2, 64), (0.5, 0.5), stretch=(1.0, 0.0625))
    plate = N // 2  # plates one unit square
    tones = [rng.uniform(-0.06, 0.06) for _ in range(4)]
    for y in range(N):
        for x in range(N):
            px, py = x % plate, y % plate
            v = 0.5 + tones[(y // plate) * 2 + x // plate] + 0.12 * (brushed(x, y) - 0.5)
            # light along the plate's top and left, shade at its bottom and right
            if px < 2 or py < 2:
                v += 0.16
            elif px > plate - 3 or py > plate - 3:
                v -= 0.24
            L.v[y * N + x] = v
    for oy in (0, plate):
        for ox in (0, plate):
            for rx, ry in ((7, 7), (plate - 7, 7), (7, plate - 7), (plate - 7, plate - 7)):
                L.blob(ox + rx + 0.8, oy + ry + 0.8, 2.4, 2.4, -0.25)
                L.blob(ox + rx, oy + ry, 2.0, 2.0, 0.3)
    for _ in range(8):  # scratches
        x, y = rng.uniform(0, N), rng.uniform(0, N)
        a = rng.uniform(0, math.pi)
        n = rng.uniform(6, 16)
        L.line(x, y, x + math.cos(a) * n, y + math.sin(a) * n, 0.12, 0.5)
    L.normalise(spread=0.11)
    return L


def stone(rng):
    L = Layer()
    rows, width = 4, N // 2  # blocks one unit long, half a unit high
    h = N // rows
    speck = fbm(rng, (8, 32, 64), (0.4, 0.35, 0.25))
    for row in range(rows):
        shift = (width // 2) * (row % 2) + rng.randrange(-6, 7)
        tones = [rng.uniform(-0.12, 0.12) for _ in range(N // width)]
        for y in range(row * h, row * h + h):
            for x in range(N):
                bx = (x - shift) % N
                k = bx // width
                inx, iny = bx % width, y - row * h
                v = 0.5 + tones[k] + 0.3 * (speck(x, y) - 0.5)
                if inx < 3 or iny < 3:
                    v = 0.22 + 0.1 * speck(x, y)  # mortar
                elif iny < 5 or inx < 5:
                    v += 0.1  # the block's lit upper edge
                elif iny > h - 4 or inx > width - 3:
                    v -= 0.12
                L.v[y * N + x] = v
    for _ in range(10):  # chips
        L.blob(rng.uniform(0, N), rng.uniform(0, N), rng.uniform(1.5, 3.0), rng.uniform(1.0, 2.0), -0.2)
    L.normalise(spread=0.13)
    return L


def leaves(rng):
    L = Layer(0.35)
    # Overlapping leaves, each lit from above and shaded below, in layers
    # from the back to the front.
    for depth in range(3):
        for _ in range(170):
            x, y = rng.uniform(0, N), rng.uniform(0, N)
            rx, ry = rng.uniform(3.5, 6.0), rng.uniform(2.2, 3.6)
            lit = 0.1 + 0.12 * depth
            for yy in range(int(y - ry) - 1, int(y + ry) + 2):
                for xx in range(int(x - rx) - 1, int(x + rx) + 2):
                    q = ((xx + 0.5 - x) / rx) ** 2 + ((yy + 0.5 - y) / ry) ** 2
                    if q < 1.0:
                        i = (yy % N) * N + xx % N
                        L.v[i] = 0.35 + lit + 0.18 * (y - yy) / ry - 0.1 * q
    L.normalise(spread=0.13)
    return L


def bark(rng):
    L = Layer()
    f = fbm(rng, (8, 16, 48), (0.45, 0.35, 0.2), stretch=(1.0, 0.125))
    for y in range(N):
        for x in range(N):
            v = f(x, y)
            # deep fissures where the stretched noise runs low
            L.v[y * N + x] = 0.5 + 0.5 * (v - 0.5) - (0.25 if v < 0.38 else 0.0)
    L.normalise(spread=0.13)
    return L


# --- decals ----------------------------------------------------------------
# A decal layer is drawn once across the face it lies on; 0 is cut away, so
# what is kept never drops below CUT (the renderer's threshold is half of it).
CUT = 0.2


class Decal(Layer):
    def __init__(self):
        Layer.__init__(self, 0.0)
        self.cover = [0.0] * (N * N)

    def finish(self, spread=0.12):
        """Mid-grey on average where covered, cut away elsewhere."""
        kept = [i for i in range(N * N) if self.cover[i] > 0.5]
        if not kept:
            return self
        m = sum(self.v[i] for i in kept) / len(kept)
        dev = math.sqrt(sum((self.v[i] - m) ** 2 for i in kept) / len(kept)) or 1.0
        k = spread / dev
        self.v = [min(1.0, max(CUT, 0.5 + (self.v[i] - m) * k)) if self.cover[i] > 0.5 else 0.0
                  for i in range(N * N)]
        return self


def _patch(rng, D, cx, cy, r, rough, inner):
    """An irregular round patch: its rim pushed in and out by noise."""
    f = fbm(rng, (4, 8), (0.6, 0.4))
    for y in range(N):
        for x in range(N):
            dx, dy = (x + 0.5 - cx) / r, (y + 0.5 - cy) / r
            q = math.sqrt(dx * dx + dy * dy) + rough * (f(x, y) - 0.5)
            if q < 1.0:
                i = y * N + x
                D.cover[i] = 1.0
                D.v[i] += inner(x, y, q)


def moss(rng):
    D = Decal()
    clump = fbm(rng, (16, 48), (0.6, 0.4))
    _patch(rng, D, 64, 64, 44, 0.8, lambda x, y, q: 0.5 + 0.5 * (clump(x, y) - 0.5) - 0.15 * q)
    for _ in range(40):  # brighter cushions
        D.blob(rng.uniform(30, 98), rng.uniform(30, 98), rng.uniform(2, 5), rng.uniform(2, 4), 0.12)
    return D.finish(0.12)


def cracks(rng):
    D = Decal()
    for _ in range(3):
        x, y, a = 64 + rng.uniform(-12, 12), 64 + rng.uniform(-12, 12), rng.uniform(0, 2 * math.pi)
        w = 3.6
        for _ in range(rng.randint(5, 8)):
            a += rng.uniform(-0.7, 0.7)
            n = rng.uniform(6, 11)
            nx, ny = x + math.cos(a) * n, y + math.sin(a) * n
            if not (8 < nx < N - 8 and 8 < ny < N - 8):
                break
            steps = int(n * 2) + 1
            for s in range(steps + 1):
                px, py = x + (nx - x) * s / steps, y + (ny - y) * s / steps
                for yy in range(int(py - w) - 1, int(py + w) + 2):
                    for xx in range(int(px - w) - 1, int(px + w) + 2):
                        d = math.hypot(xx + 0.5 - px, yy + 0.5 - py)
                        if d < w:
                            i = yy * N + xx
                            D.cover[i] = 1.0
                            D.v[i] = min(D.v[i] or 1.0, 0.1 + 0.5 * d / w)
            x, y = nx, ny
            w = max(2.0, w * 0.88)
    # Cracks only darken: mean well under mid-grey.
    D.v = [max(CUT, min(0.45, v)) if c else 0.0 for v, c in zip(D.v, D.cover)]
    return D


def pebbles(rng):
    D = Decal()
    for _ in range(26):
        cx, cy = rng.uniform(22, 106), rng.uniform(22, 106)
        if math.hypot(cx - 64, cy - 64) > 44:
            continue
        rx, ry = rng.uniform(3.5, 7.5), rng.uniform(2.5, 5.0)
        tone = rng.uniform(-0.12, 0.12)
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
                q = dx * dx + dy * dy
                if q < 1.0:
                    i = y * N + x
                    D.cover[i] = 1.0
                    # lit on the far side (up the screen), a dark foot below
                    D.v[i] = 0.55 + tone - 0.25 * dy - 0.2 * q
    return D.finish(0.15)


def litter(rng):
    D = Decal()
    for _ in range(60):
        cx, cy = rng.uniform(16, 112), rng.uniform(16, 112)
        if math.hypot(cx - 64, cy - 64) > 48 * rng.uniform(0.6, 1.0):
            continue
        a = rng.uniform(0, math.pi)
        ln, wd = rng.uniform(5, 9), rng.uniform(2.2, 3.6)
        ca, sa = math.cos(a), math.sin(a)
        tone = rng.uniform(-0.2, 0.2)
        for y in range(int(cy - ln) - 1, int(cy + ln) + 2):
            for x in range(int(cx - ln) - 1, int(cx + ln) + 2):
                u = ((x + 0.5 - cx) * ca + (y + 0.5 - cy) * sa) / ln
                v = (-(x + 0.5 - cx) * sa + (y + 0.5 - cy) * ca) / wd
                if u * u + v * v < 1.0:
                    i = y * N + x
                    D.cover[i] = 1.0
                    D.v[i] = 0.5 + tone + (-0.15 if abs(v) < 0.15 else 0.0) + 0.1 * u
    return D.finish(0.14)


def puddle(rng):
    D = Decal()
    ripple = fbm(rng, (8, 24), (0.6, 0.4), stretch=(1.0, 0.5))
    _patch(rng, D, 64, 64, 46, 0.6, lambda x, y, q: 0.42 + 0.2 * (ripple(x, y) - 0.5) + 0.12 * q)
    for _ in range(5):  # streaks of the sky on the water
        y = rng.uniform(40, 88)
        x = rng.uniform(34, 80)
        for k in range(int(rng.uniform(10, 24))):
            i = int(y) * N + int(x + k)
            if D.cover[i]:
                D.v[i] += 0.28
    return D.finish(0.15)


def fringe(rng):
    """Grass along a ledge's front, top to bottom: sparse tufts standing
    above the top, a pale band at the edge, the turf's side, then a ragged
    lip of blades and roots hanging below. Tiles sideways."""
    D = Decal()
    top, band, lip = 22, 34, 80  # rows where the band starts, the turf starts, the lip starts
    cols = fbm(rng, (64, 32), (0.6, 0.4), stretch=(1, 0.125))
    hang = fbm(rng, (6, 16, 40), (0.5, 0.3, 0.2), stretch=(1, 0.0))
    bottoms = []
    for x in range(N):
        bottom = lip - 6 + 56 * (hang(x, 0) - 0.3) + rng.uniform(-3, 3)
        bottoms.append(bottom)
        for y in range(top, N):
            if y > bottom:
                break
            i = y * N + x
            D.cover[i] = 1.0
            if y < band:
                D.v[i] = 0.8 + 0.08 * (cols(x, y) - 0.5)
            else:
                D.v[i] = 0.5 + 0.5 * (cols(x, y) - 0.5) - 0.25 * max(0.0, (y - lip) / (N - lip))
    # Roots and long blades hanging lower here and there.
    for _ in range(9):
        x0 = rng.uniform(0, N)
        ln = rng.uniform(8, 20)
        y0 = bottoms[int(x0)] - 2
        for s in range(int(ln * 2)):
            t = s / (ln * 2)
            xx, yy = int(x0 + 3 * math.sin(t * 3)) % N, int(y0 + ln * t)
            for dx in (0, 1):
                i = min(N - 1, yy) * N + (xx + dx) % N
                D.cover[i] = 1.0
                D.v[i] = 0.35 + 0.1 * t
    # Tufts above the edge, in a few irregular clumps.
    x = rng.uniform(0, 12)
    while x < N:
        for _ in range(rng.randint(3, 7)):
            bx = x + rng.uniform(-4, 4)
            h = rng.uniform(8, top)
            lean = rng.uniform(-4, 4)
            for s in range(24):
                t = s / 23.0
                px, py = bx + lean * t * t, top + 1 - h * t
                for xx in (int(px), int(px) + 1 if t < 0.6 else int(px)):
                    i = int(py) * N + xx % N
                    D.cover[i] = 1.0
                    D.v[i] = 0.62 + 0.25 * t
        x += rng.uniform(14, 34)
    D.v = [v if c else 0.0 for v, c in zip(D.v, D.cover)]
    D.v = [max(CUT, min(1.0, v)) if c else 0.0 for v, c in zip(D.v, D.cover)]
    return D


LAYERS = [("grass", grass), ("turf", turf), ("dirt", dirt), ("rock", rock), ("planks", planks),
          ("metal", metal), ("stone", stone), ("leaves", leaves), ("bark", bark),
          ("moss", moss), ("cracks", cracks), ("pebbles", pebbles), ("litter", litter), ("puddle", puddle),
          ("fringe", fringe)]


def png_grey(w, h, data):
    """An 8-bit greyscale PNG, each row filtered the way that packs best."""
    raw = bytearray()
    prev = bytes(w)
    for y in range(h):
        row = data[y * w:(y + 1) * w]
        cands = [(0, row), (1, bytes((row[i] - (row[i - 1] if i else 0)) & 255 for i in range(w))),
                 (2, bytes((row[i] - prev[i]) & 255 for i in range(w)))]
        cands.append((4, bytes((row[i] - paeth(row[i - 1] if i else 0, prev[i], prev[i - 1] if i else 0)) & 255
                               for i in range(w))))
        kind, best = min(cands, key=lambda c: sum(b if b < 128 else 256 - b for b in c[1]))
        raw.append(kind)
        raw.extend(best)
        prev = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def build():
    data = bytearray()
    for i, (name, make) in enumerate(LAYERS):
        data.extend(make(random.Random(1000 + i)).bytes())
    return png_grey(N, N * len(LAYERS), bytes(data))


def main(argv=None):
    check = parser(__doc__).parse_args(argv).check
    png = build()
    if check:
        try:
            with open(OUT, "rb") as f:
                same = f.read() == png
        except OSError:
            same = False
        if not same:
            print("%s is stale or missing: run python3 tools/generate.py textures" % os.path.normpath(OUT))
            return 1
        return 0
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(png)
    print("wrote %d layers (%d bytes) to %s" % (len(LAYERS), len(png), os.path.normpath(OUT)))
    return 0

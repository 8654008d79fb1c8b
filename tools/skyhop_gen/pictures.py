#!/usr/bin/env python3
"""Writes the menu and case-opening pictures into assets/pictures/.

Standard library only: every picture is drawn from simple shapes on a small
RGBA canvas and written as PNG. Run from anywhere; the output is the same
every time, so the files can be regenerated and compared.

    python3 tools/generate.py pictures            write the pictures and the desktop icons
    python3 tools/generate.py pictures --check    fail if a picture is stale, missing or left over
"""
import math
import os
import struct
import zlib

from . import ROOT
from .output import parser

OUT = os.path.join(ROOT, "assets", "pictures")


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            a = c[3] / 255.0
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = int(round(c[i] * a + p[i] * (1 - a)))
            p[3] = max(p[3], c[3])

    def shape(self, inside, c):
        for y in range(self.h):
            for x in range(self.w):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        self.shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, c)

    def circle(self, cx, cy, r, c):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def ring(self, cx, cy, r0, r1, c):
        self.shape(lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1, c)

    def polygon(self, pts, c):
        self.shape(poly(pts), c)

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                raw.extend(bytes(self.px[y * self.w + x]))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def star(cx, cy, r_out, r_in, points=5, turn=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = turn + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def darker(c, f=0.6):
    return (int(c[0] * f), int(c[1] * f), int(c[2] * f), c[3])


# Case tiers and the colours of their cards.
TIERS = [
    ("blue", (70, 120, 230, 255)),
    ("purple", (140, 80, 210, 255)),
    ("pink", (225, 90, 190, 255)),
    ("red", (215, 50, 50, 255)),
    ("knife", (245, 200, 40, 255)),
]


def placed(f, k, dx, dy):
    """The unit-square shape f scaled by k and moved by (dx, dy)."""
    return lambda x, y: f((x - dx) / k, (y - dy) / k)


def case_box(colour, peeking):
    """A chest with gold bands and a lock, one of its items peeking out
    from under the lid."""
    n = CASE_PX
    layers = Layers(n)
    item = [(placed(p[0], 0.6, 0.2, -0.08),) + tuple(p[1:]) for p in peeking()]
    lid = rrect(0.08, 0.28, 0.92, 0.47, 0.06)
    body = rrect(0.12, 0.45, 0.88, 0.92, 0.05)
    silhouette = union(lid, body, *[p[0] for p in item])
    layers.paint(blur(dilate(coverage(silhouette, n), n, 3), n, 1), (20, 15, 30, 255), 0.8)
    for part in item:
        layers.fill(part[0], part[1], part[2] if len(part) > 2 else 1.0)
    layers.fill(body, colour)
    for x in (0.3, 0.7):  # planks
        layers.fill(rrect(x - 0.008, 0.5, x + 0.008, 0.88, 0.0), darker(colour, 0.7))
    layers.fill(lid, lighter(colour, 0.15))
    layers.fill(rrect(0.1, 0.3, 0.9, 0.34, 0.02), lighter(colour, 0.35), 0.6)
    gold, dark_gold = (245, 200, 60, 255), (150, 105, 20, 255)
    for x0 in (0.16, 0.76):
        layers.fill(rrect(x0, 0.28, x0 + 0.08, 0.92, 0.01), gold)
    layers.fill(rrect(0.41, 0.4, 0.59, 0.6, 0.03), gold)
    layers.fill(union(disc(0.5, 0.47, 0.03), poly([(0.48, 0.48), (0.52, 0.48), (0.53, 0.55), (0.47, 0.55)])), dark_gold)
    return layers.canvas()


def smooth(parts, n=64):
    """Pictures of layered shapes, smoothed like the icons: (shape, colour
    [, alpha]) painted in order."""
    layers = Layers(n)
    for part in parts:
        layers.fill(part[0], part[1], part[2] if len(part) > 2 else 1.0)
    return layers.canvas()


def coin():
    return smooth([(disc(0.5, 0.5, 0.44), (200, 150, 20, 255)), (disc(0.5, 0.5, 0.36), (250, 205, 50, 255)),
                   (poly(star(0.5, 0.52, 0.22, 0.095)), (200, 150, 20, 255)),
                   (minus(annulus(0.5, 0.5, 0.3, 0.34), lambda x, y: x + y > 0.9), (255, 240, 160, 255), 0.7)])


def money():
    return smooth([(rrect(0.06, 0.25, 0.94, 0.75, 0.05), (40, 130, 60, 255)),
                   (rrect(0.12, 0.31, 0.88, 0.69, 0.03), (90, 190, 100, 255)),
                   (disc(0.5, 0.5, 0.14), (40, 130, 60, 255))])


def lock():
    return smooth([(arc(0.5, 0.42, 0.2, 0.09, 180, 360), (200, 200, 210, 255)),
                   (rrect(0.2, 0.44, 0.8, 0.9, 0.06), (120, 120, 135, 255)),
                   (union(disc(0.5, 0.62, 0.075), rrect(0.47, 0.62, 0.53, 0.78, 0.02)), (40, 40, 50, 255))])


def check():
    return smooth([(disc(0.5, 0.5, 0.44), (60, 170, 80, 255)),
                   (poly_line([(0.27, 0.5), (0.44, 0.66), (0.74, 0.34)], 0.11), (255, 255, 255, 255))])


def arrow(right):
    pts = [(0.36, 0.26), (0.7, 0.5), (0.36, 0.74)] if right else [(0.64, 0.26), (0.3, 0.5), (0.64, 0.74)]
    return smooth([(disc(0.5, 0.5, 0.44), (60, 90, 160, 255)), (rounded_poly(pts, 0.04), (255, 255, 255, 255))])


def skin(body, head=(240, 200, 160, 255), hat=None):
    cv = Canvas(96, 128)
    cv.circle(48, 30, 18, head)
    if hat:
        cv.rect(26, 8, 70, 20, hat)
        cv.rect(20, 18, 76, 24, hat)
    cv.rect(28, 50, 68, 96, body)
    cv.rect(16, 52, 28, 88, body)
    cv.rect(68, 52, 80, 88, body)
    cv.rect(30, 96, 46, 124, darker(body, 0.5))
    cv.rect(50, 96, 66, 124, darker(body, 0.5))
    return cv


def heart():
    """A red heart with a soft highlight, edges smoothed by 4x4 samples."""
    cv = Canvas(64, 58)

    def inside(x, y):
        # Two round lobes over a point, in a unit box.
        u, v = (x - 32) / 28.0, (y - 30) / 28.0
        lobe = min((u + 0.5) ** 2 + (v + 0.35) ** 2, (u - 0.5) ** 2 + (v + 0.35) ** 2) <= 0.27
        point = v >= -0.35 and abs(u) <= 1.02 * (1.0 - (v + 0.35) / 1.3) and v <= 0.95
        return lobe or point

    for y in range(cv.h):
        for x in range(cv.w):
            hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
            if hits:
                shade = 1.0 - 0.25 * (y / cv.h)
                cv.put(x, y, (int(230 * shade), int(45 * shade), int(70 * shade), hits * 255 // 16))
    cv.shape(lambda x, y: (x - 20) ** 2 / 30.0 + (y - 17) ** 2 / 12.0 <= 1.0, (255, 200, 210, 150))
    return cv


def heart_outline():
    """The last life: a heart drawn as a thick outline, the same size as the
    full heart, so that an empty row never reads as alive."""
    cv = Canvas(64, 58)

    def inside(x, y, k):
        u, v = (x - 32) / (28.0 * k), (y - 30 + 2 * (1 - k)) / (28.0 * k)
        lobe = min((u + 0.5) ** 2 + (v + 0.35) ** 2, (u - 0.5) ** 2 + (v + 0.35) ** 2) <= 0.27
        point = v >= -0.35 and abs(u) <= 1.02 * (1.0 - (v + 0.35) / 1.3) and v <= 0.95
        return lobe or point

    for y in range(cv.h):
        for x in range(cv.w):
            hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4, 1.0) and
                       not inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4, 0.66) for i in range(4) for j in range(4))
            if hits:
                cv.put(x, y, (240, 70, 90, hits * 255 // 16))
    return cv


# Button icons: white glyphs on a 64 px square, edges smoothed by 4 x 4
# samples per pixel, with a soft dark shadow below so they read on light
# buttons too. Shapes are laid out in unit coordinates (x right, y down).
ICON_PX = 64
WHITE = (255, 255, 255, 255)


def seg_dist(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy or 1.0)))
    return math.hypot(x - x0 - t * dx, y - y0 - t * dy)


def line(x0, y0, x1, y1, w):
    return lambda x, y: seg_dist(x, y, x0, y0, x1, y1) <= w / 2


def poly_line(pts, w):
    parts = [line(*pts[i], *pts[i + 1], w) for i in range(len(pts) - 1)]
    return lambda x, y: any(f(x, y) for f in parts)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def annulus(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def arc(cx, cy, r, w, a0, a1):
    """A stroke along a circle from angle a0 to a1 (degrees, clockwise on
    screen since y points down), with round ends."""
    e0 = (cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)))
    e1 = (cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)))

    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        if abs(d - r) <= w / 2 and (a - a0) % 360 <= (a1 - a0) % 360:
            return True
        return math.hypot(x - e0[0], y - e0[1]) <= w / 2 or math.hypot(x - e1[0], y - e1[1]) <= w / 2
    return inside


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        qx = max(x0 + r - x, 0.0, x - (x1 - r))
        qy = max(y0 + r - y, 0.0, y - (y1 - r))
        return x0 <= x <= x1 and y0 <= y <= y1 and qx * qx + qy * qy <= r * r
    return inside


def poly(pts):
    def inside(x, y):
        hit = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def rounded_poly(pts, r):
    """A convex polygon with its corners rounded by r: the polygon shrunk by
    r, grown back by r."""
    n = len(pts)
    cx = sum(p[0] for p in pts) / n
    cy = sum(p[1] for p in pts) / n
    edges = []
    for i in range(n):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
        nx, ny = by - ay, -(bx - ax)
        ln = math.hypot(nx, ny)
        nx, ny = nx / ln, ny / ln
        if (cx - ax) * nx + (cy - ay) * ny > 0:
            nx, ny = -nx, -ny
        edges.append((ax, ay, nx, ny))

    def inside(x, y):
        # signed distance to the shrunk polygon (outward normals)
        outside = [(x - ax) * nx + (y - ay) * ny + r for ax, ay, nx, ny in edges]
        m = max(outside)
        if m <= 0:
            return True
        pos = [d for d in outside if d > 0]
        return math.sqrt(sum(d * d for d in pos)) <= r if len(pos) > 1 else m <= r
    return inside


def union(*fs):
    return lambda x, y: any(f(x, y) for f in fs)


def minus(f, *holes):
    return lambda x, y: f(x, y) and not any(h(x, y) for h in holes)


def coverage(inside, n, ss=4):
    """Covered fraction of each pixel of an n x n picture. Pixels whose four
    corners agree are taken as wholly in or out; the others are sampled
    ss x ss times (shapes here are never thinner than a pixel)."""
    corner = [[inside(x / n, y / n) for x in range(n + 1)] for y in range(n + 1)]
    out = [0.0] * (n * n)
    step = 1.0 / (n * ss)
    offs = [(i + 0.5) * step for i in range(ss)]
    for py in range(n):
        top, bottom = corner[py], corner[py + 1]
        for px in range(n):
            c = top[px]
            if c == top[px + 1] == bottom[px] == bottom[px + 1]:
                out[py * n + px] = 1.0 if c else 0.0
                continue
            x0, y0 = px / n, py / n
            hits = 0
            for oy in offs:
                for ox in offs:
                    if inside(x0 + ox, y0 + oy):
                        hits += 1
            out[py * n + px] = hits / float(ss * ss)
    return out


def blur(mask, n, radius):
    """Two box passes each way: close enough to a gaussian for a shadow."""
    for _ in range(2):
        for horizontal in (True, False):
            res = [0.0] * (n * n)
            for a in range(n):
                for b in range(n):
                    acc, cnt = 0.0, 0
                    for k in range(-radius, radius + 1):
                        c = b + k
                        if 0 <= c < n:
                            acc += mask[a * n + c] if horizontal else mask[c * n + a]
                        cnt += 1
                    if horizontal:
                        res[a * n + b] = acc / cnt
                    else:
                        res[b * n + a] = acc / cnt
            mask = res
    return mask


class Layers:
    """Straight-alpha layers composited over each other, written so that
    the colour of a see-through pixel is that of its nearest drawn
    neighbour: a filtered edge then never darkens."""

    def __init__(self, n):
        self.n = n
        self.rgb = [(0.0, 0.0, 0.0)] * (n * n)
        self.a = [0.0] * (n * n)

    def over(self, i, c, s):
        """Pixel i under colour c (0..1 floats) at coverage s."""
        pa = self.a[i]
        oa = s + pa * (1 - s)
        prgb = self.rgb[i]
        self.rgb[i] = tuple((c[k] * s + prgb[k] * pa * (1 - s)) / oa for k in range(3))
        self.a[i] = oa

    def paint(self, mask, colour, alpha=1.0):
        c = tuple(v / 255.0 for v in colour[:3])
        ca = alpha * colour[3] / 255.0
        for i, m in enumerate(mask):
            if m * ca > 0.0:
                self.over(i, c, m * ca)

    def fill(self, inside, colour, alpha=1.0):
        self.paint(coverage(inside, self.n), colour, alpha)

    def canvas(self):
        n = self.n
        cv = Canvas(n, n)
        rgb = list(self.rgb)
        known = [a > 0.0 for a in self.a]
        for _ in range(4):  # bleed colours outwards a few pixels
            grown = list(known)
            for y in range(n):
                for x in range(n):
                    i = y * n + x
                    if known[i]:
                        continue
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        xx, yy = x + dx, y + dy
                        if 0 <= xx < n and 0 <= yy < n and known[yy * n + xx]:
                            rgb[i] = rgb[yy * n + xx]
                            grown[i] = True
                            break
            known = grown
        for i in range(n * n):
            cv.px[i] = [int(round(v * 255)) for v in rgb[i]] + [int(round(self.a[i] * 255))]
        return cv


def glyph_icon(inside, shadow=True):
    """A white glyph with a soft shadow a little below it."""
    n = ICON_PX
    mask = coverage(inside, n)
    layers = Layers(n)
    if shadow:
        drop = 2
        moved = [0.0] * drop * n + mask[:-drop * n]
        layers.paint(blur(moved, n, 1), (10, 15, 30, 255), 0.45)
    layers.paint(mask, WHITE)
    return layers.canvas()


def ic_play():
    return rounded_poly([(0.3, 0.18), (0.82, 0.5), (0.3, 0.82)], 0.06)


def ic_shop():
    bag = rounded_poly([(0.2, 0.36), (0.8, 0.36), (0.84, 0.86), (0.16, 0.86)], 0.05)
    handle = arc(0.5, 0.36, 0.15, 0.07, 180, 360)
    return union(minus(bag, disc(0.36, 0.47, 0.035), disc(0.64, 0.47, 0.035)), handle)


def ic_settings():
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        ca, sa = math.cos(a), math.sin(a)
        # a tooth: a short thick stroke out from the rim
        teeth.append(line(0.5 + 0.28 * ca, 0.5 + 0.28 * sa, 0.5 + 0.38 * ca, 0.5 + 0.38 * sa, 0.13))
    return minus(union(disc(0.5, 0.5, 0.3), *teeth), disc(0.5, 0.5, 0.12))


def ic_back():
    return union(line(0.24, 0.5, 0.78, 0.5, 0.13), poly_line([(0.5, 0.22), (0.22, 0.5), (0.5, 0.78)], 0.13))


def ic_home():
    roof = poly_line([(0.14, 0.5), (0.5, 0.16), (0.86, 0.5)], 0.11)
    body = rrect(0.24, 0.44, 0.76, 0.86, 0.04)
    door = rrect(0.42, 0.6, 0.58, 0.87, 0.03)
    return union(roof, minus(body, door))


def ic_video():
    screen = minus(rrect(0.1, 0.2, 0.9, 0.8, 0.1), rrect(0.17, 0.27, 0.83, 0.73, 0.05))
    play = rounded_poly([(0.41, 0.35), (0.65, 0.5), (0.41, 0.65)], 0.03)
    return union(screen, play)


def ic_retry():
    head = rounded_poly([(0.5, 0.06), (0.72, 0.2), (0.5, 0.34)], 0.02)
    return union(arc(0.5, 0.52, 0.29, 0.12, 290, 250), head)


def ic_next():
    return union(poly_line([(0.2, 0.24), (0.44, 0.5), (0.2, 0.76)], 0.12),
                 poly_line([(0.52, 0.24), (0.76, 0.5), (0.52, 0.76)], 0.12))


def ic_pause():
    return union(rrect(0.26, 0.2, 0.42, 0.8, 0.05), rrect(0.58, 0.2, 0.74, 0.8, 0.05))


def ic_close():
    return union(line(0.25, 0.25, 0.75, 0.75, 0.14), line(0.75, 0.25, 0.25, 0.75, 0.14))


def ic_info():
    return union(minus(disc(0.5, 0.5, 0.4), disc(0.5, 0.5, 0.32)), disc(0.5, 0.32, 0.055),
                 rrect(0.45, 0.43, 0.55, 0.72, 0.03))


def ic_trophy():
    cup = poly([(0.28, 0.18), (0.72, 0.18), (0.68, 0.42), (0.5, 0.58), (0.32, 0.42)])
    bowl = union(cup, disc(0.5, 0.38, 0.19))
    handles = union(arc(0.28, 0.32, 0.1, 0.06, 90, 270), arc(0.72, 0.32, 0.1, 0.06, 270, 90))
    return union(minus(bowl, rrect(0.0, 0.0, 1.0, 0.17, 0.0)), handles, rrect(0.45, 0.55, 0.55, 0.72, 0.0),
                 rrect(0.3, 0.72, 0.7, 0.84, 0.03))


def speaker():
    return union(rrect(0.12, 0.38, 0.3, 0.62, 0.03), poly([(0.24, 0.38), (0.48, 0.18), (0.48, 0.82), (0.24, 0.62)]))


def ic_sound_on():
    return union(speaker(), arc(0.5, 0.5, 0.14, 0.07, 300, 60), arc(0.5, 0.5, 0.28, 0.07, 305, 55))


def ic_sound_off():
    return union(speaker(), line(0.6, 0.38, 0.84, 0.62, 0.08), line(0.84, 0.38, 0.6, 0.62, 0.08))


def ic_music():
    beam = poly([(0.36, 0.2), (0.82, 0.1), (0.82, 0.22), (0.36, 0.32)])
    return union(beam, rrect(0.34, 0.24, 0.4, 0.74, 0.0), rrect(0.76, 0.14, 0.82, 0.64, 0.0),
                 ellipse(0.28, 0.74, 0.12, 0.09), ellipse(0.7, 0.64, 0.12, 0.09))


def ic_pencil():
    # along the diagonal from the tip (bottom left) to the top right
    body = poly([(0.3, 0.62), (0.66, 0.26), (0.76, 0.36), (0.4, 0.72)])
    tip = poly([(0.27, 0.65), (0.37, 0.75), (0.18, 0.84)])
    cap = poly([(0.7, 0.22), (0.76, 0.16), (0.86, 0.26), (0.8, 0.32)])
    return union(body, tip, cap)


def ic_undo(mirror=False):
    flip = (lambda x, y, f=None: (1.0 - x, y)) if mirror else (lambda x, y: (x, y))
    hook = union(arc(0.52, 0.56, 0.24, 0.11, 200, 90), rounded_poly([(0.14, 0.24), (0.4, 0.34), (0.2, 0.54)], 0.03))
    return lambda x, y: hook(*flip(x, y))


def ic_redo():
    return ic_undo(mirror=True)


def ic_save():
    body = minus(rounded_poly([(0.16, 0.16), (0.72, 0.16), (0.84, 0.28), (0.84, 0.84), (0.16, 0.84)], 0.05),
                 rrect(0.3, 0.16, 0.64, 0.36, 0.02), rrect(0.28, 0.52, 0.72, 0.84, 0.03))
    return union(body, rrect(0.52, 0.2, 0.6, 0.32, 0.0), rrect(0.34, 0.58, 0.66, 0.62, 0.0),
                 rrect(0.34, 0.68, 0.66, 0.72, 0.0))


def ic_plus():
    return union(rrect(0.44, 0.18, 0.56, 0.82, 0.05), rrect(0.18, 0.44, 0.82, 0.56, 0.05))


def ic_tick():
    return poly_line([(0.2, 0.52), (0.42, 0.72), (0.8, 0.3)], 0.13)


def ic_list():
    rows = []
    for y in (0.28, 0.5, 0.72):
        rows += [disc(0.22, y, 0.065), rrect(0.36, y - 0.055, 0.84, y + 0.055, 0.05)]
    return union(*rows)


def ic_ghost():
    def body(x, y):
        if (x - 0.5) ** 2 + (y - 0.42) ** 2 <= 0.3 ** 2:
            return True
        if not (0.2 <= x <= 0.8 and 0.42 <= y):
            return False
        # a wavy hem
        return y <= 0.78 + 0.06 * math.cos((x - 0.2) / 0.6 * 3 * 2 * math.pi)
    return minus(body, disc(0.4, 0.4, 0.06), disc(0.6, 0.4, 0.06))


def ic_fullscreen():
    w = 0.1
    corners = []
    for sx, sy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        x = 0.2 if sx == 0 else 0.8
        y = 0.2 if sy == 0 else 0.8
        dx = 0.2 if sx == 0 else -0.2
        dy = 0.2 if sy == 0 else -0.2
        corners.append(poly_line([(x, y + dy), (x, y), (x + dx, y)], w))
    return union(*corners)


def ic_display():
    screen = minus(rrect(0.12, 0.18, 0.88, 0.68, 0.06), rrect(0.19, 0.25, 0.81, 0.61, 0.02))
    return union(screen, rrect(0.44, 0.66, 0.56, 0.78, 0.0), rrect(0.3, 0.76, 0.7, 0.84, 0.03))


def ic_gauge():
    needle = line(0.5, 0.62, 0.7, 0.38, 0.09)
    return union(arc(0.5, 0.62, 0.34, 0.1, 180, 360), needle, disc(0.5, 0.62, 0.08))


def ic_jump():
    # an up-chevron over a short bar: up from the ground
    return union(poly_line([(0.2, 0.56), (0.5, 0.24), (0.8, 0.56)], 0.14), rrect(0.3, 0.72, 0.7, 0.83, 0.05))


ICONS = {
    "play": ic_play, "shop": ic_shop, "settings": ic_settings, "back": ic_back, "home": ic_home,
    "video": ic_video, "retry": ic_retry, "next": ic_next, "pause": ic_pause, "close": ic_close,
    "info": ic_info, "trophy": ic_trophy, "sound_on": ic_sound_on, "sound_off": ic_sound_off, "music": ic_music,
    "pencil": ic_pencil, "list": ic_list, "ghost": ic_ghost, "fullscreen": ic_fullscreen,
    "display": ic_display, "gauge": ic_gauge, "undo": ic_undo, "redo": ic_redo, "save": ic_save, "plus": ic_plus,
    "tick": ic_tick, "jump": ic_jump,
}


def hud_star():
    """The HUD's star: gold with a darker rim and a soft highlight."""
    n = ICON_PX
    layers = Layers(n)
    outer = rounded_poly_star(0.5, 0.53, 0.46, 0.2, 0.04)
    inner = rounded_poly_star(0.5, 0.53, 0.36, 0.155, 0.03)
    mask = coverage(outer, n)
    drop = 2
    layers.paint(blur([0.0] * drop * n + mask[:-drop * n], n, 1), (10, 15, 30, 255), 0.45)
    layers.paint(mask, (200, 130, 20, 255))
    layers.fill(inner, (255, 205, 50, 255))
    layers.fill(lambda x, y: inner(x, y) and (x - 0.42) ** 2 / 0.02 + (y - 0.4) ** 2 / 0.008 <= 1.0, (255, 245, 190, 255), 0.7)
    return layers.canvas()


def rounded_poly_star(cx, cy, r_out, r_in, r):
    """A five-pointed star, its points rounded a little: the union of the
    rounded triangles each point makes with the centre's pentagon."""
    pts = star(cx, cy, r_out, r_in)
    pent = [pts[i] for i in range(1, 10, 2)]
    parts = [poly(pent)]
    for i in range(0, 10, 2):
        parts.append(rounded_poly([pts[i - 1], pts[i], pts[i + 1]], r))
    return union(*parts)


# Case items: each tier's card (its colour, lighter at the top, a glow
# behind the item) with the item itself drawn in full colour and outlined,
# so that the strip and the drop panel show what came out of the case.
CASE_PX = 128


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def rotated(f, cx, cy, degrees):
    """The shape f turned about (cx, cy), clockwise on screen."""
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)
    return lambda x, y: f(cx + (x - cx) * ca + (y - cy) * sa, cy - (x - cx) * sa + (y - cy) * ca)


def dilate(mask, n, r):
    out = list(mask)
    offs = [(dx, dy) for dy in range(-r, r + 1) for dx in range(-r, r + 1) if dx * dx + dy * dy <= r * r]
    for y in range(n):
        for x in range(n):
            best = mask[y * n + x]
            if best >= 1.0:
                continue
            for dx, dy in offs:
                xx, yy = x + dx, y + dy
                if 0 <= xx < n and 0 <= yy < n and mask[yy * n + xx] > best:
                    best = mask[yy * n + xx]
            out[y * n + x] = best
    return out


def lighter(c, f):
    return tuple(int(c[i] + (255 - c[i]) * f) for i in range(3)) + (c[3],)


def case_item(tier_colour, parts):
    """parts: (shape, colour[, alpha]) painted in order; their union is the
    item's silhouette."""
    n = CASE_PX
    layers = Layers(n)
    card = rrect(0.04, 0.04, 0.96, 0.96, 0.12)
    layers.fill(card, darker(tier_colour, 0.55))
    inner = rrect(0.08, 0.08, 0.92, 0.92, 0.09)
    top, low = lighter(tier_colour, 0.3), tier_colour
    mask = coverage(inner, n)
    for y in range(n):  # the card's face: lighter at the top
        t = y / float(n - 1)
        c = tuple((top[i] + (low[i] - top[i]) * t) / 255.0 for i in range(3))
        for x in range(n):
            if mask[y * n + x] > 0.0:
                layers.over(y * n + x, c, mask[y * n + x])
    glow = [0.0] * (n * n)
    for y in range(n):
        for x in range(n):
            d = math.hypot((x + 0.5) / n - 0.5, (y + 0.5) / n - 0.5)
            glow[y * n + x] = max(0.0, 1.0 - d / 0.42) ** 2 * mask[y * n + x]
    layers.paint(glow, (255, 255, 255, 255), 0.35)
    silhouette = union(*[p[0] for p in parts])
    outline = dilate(coverage(silhouette, n), n, 3)
    layers.paint(blur(outline, n, 1), (20, 15, 30, 255), 0.8)
    for part in parts:
        layers.fill(part[0], part[1], part[2] if len(part) > 2 else 1.0)
    return layers.canvas()


SHINE = (255, 255, 255, 255)


def apple():
    body = union(disc(0.4, 0.56, 0.24), disc(0.6, 0.56, 0.24), disc(0.5, 0.66, 0.22))
    return [(body, (220, 40, 40, 255)),
            (ellipse(0.38, 0.46, 0.06, 0.09), SHINE, 0.6),
            (line(0.5, 0.34, 0.54, 0.2, 0.045), (110, 70, 30, 255)),
            (rotated(ellipse(0.64, 0.26, 0.1, 0.05), 0.64, 0.26, -25), (70, 170, 60, 255))]


def pear():
    body = union(disc(0.5, 0.64, 0.22), disc(0.5, 0.4, 0.13), poly([(0.37, 0.42), (0.63, 0.42), (0.7, 0.62), (0.3, 0.62)]))
    return [(body, (175, 205, 60, 255)),
            (ellipse(0.42, 0.6, 0.05, 0.1), SHINE, 0.5),
            (line(0.5, 0.28, 0.53, 0.17, 0.04), (110, 70, 30, 255)),
            (rotated(ellipse(0.61, 0.22, 0.08, 0.04), 0.61, 0.22, -30), (70, 160, 60, 255))]


def cherries():
    stems = union(arc(0.62, 0.62, 0.36, 0.035, 210, 258), arc(0.4, 0.6, 0.4, 0.035, 285, 330))
    return [(stems, (90, 140, 50, 255)),
            (disc(0.34, 0.68, 0.15), (200, 20, 40, 255)),
            (disc(0.64, 0.68, 0.15), (215, 30, 50, 255)),
            (disc(0.3, 0.64, 0.04), SHINE, 0.6), (disc(0.6, 0.64, 0.04), SHINE, 0.6),
            (rotated(ellipse(0.6, 0.2, 0.09, 0.04), 0.6, 0.2, -15), (70, 170, 60, 255))]


def banana():
    def crescent(r_in):
        moon = minus(disc(0.5, 0.28, 0.44), disc(0.5, 0.16, r_in))
        return rotated(lambda x, y: moon(x, y) and 0.16 < x < 0.84, 0.5, 0.5, -18)
    tip = rotated(rrect(0.8, 0.4, 0.88, 0.47, 0.02), 0.5, 0.5, -18)
    return [(crescent(0.44), (250, 215, 50, 255)), (crescent(0.5), (255, 235, 120, 255), 0.7),
            (tip, (110, 80, 30, 255))]


def orange():
    dimples = [disc(0.5 + 0.12 * math.cos(a), 0.58 + 0.12 * math.sin(a), 0.012) for a in (0.5, 1.7, 2.9, 4.1, 5.3)]
    return [(disc(0.5, 0.58, 0.28), (245, 140, 30, 255))] + [(d, (200, 100, 20, 255)) for d in dimples] + [
            (ellipse(0.4, 0.47, 0.07, 0.05), SHINE, 0.5),
            (rotated(ellipse(0.58, 0.27, 0.1, 0.045), 0.58, 0.27, -20), (70, 170, 60, 255))]


def strawberry():
    body = union(disc(0.38, 0.44, 0.16), disc(0.62, 0.44, 0.16), rounded_poly([(0.23, 0.46), (0.77, 0.46), (0.5, 0.86)], 0.06))
    seeds = [ellipse(x, y, 0.014, 0.022) for x, y in ((0.38, 0.5), (0.5, 0.46), (0.62, 0.5), (0.44, 0.62), (0.56, 0.62), (0.5, 0.74), (0.32, 0.4), (0.68, 0.4))]
    leaves = rounded_poly([(0.3, 0.3), (0.5, 0.24), (0.7, 0.3), (0.58, 0.36), (0.5, 0.32), (0.42, 0.36)], 0.01)
    return [(body, (225, 35, 60, 255))] + [(sd, (255, 230, 120, 255)) for sd in seeds] + [
            (leaves, (60, 160, 60, 255)), (line(0.5, 0.26, 0.5, 0.16, 0.035), (60, 140, 50, 255))]


def grapes():
    balls = [(0.38, 0.38), (0.5, 0.36), (0.62, 0.38), (0.44, 0.5), (0.56, 0.5), (0.5, 0.62), (0.32, 0.5), (0.68, 0.5), (0.44, 0.73), (0.56, 0.72)]
    parts = [(line(0.5, 0.3, 0.54, 0.16, 0.035), (110, 70, 30, 255)),
             (rotated(ellipse(0.64, 0.24, 0.1, 0.045), 0.64, 0.24, -25), (70, 170, 60, 255))]
    for x, y in balls:
        parts += [(disc(x, y, 0.085), (125, 60, 160, 255)), (disc(x - 0.025, y - 0.025, 0.022), SHINE, 0.5)]
    return parts


def watermelon():
    half = lambda x, y: y >= 0.42 and (x - 0.5) ** 2 + (y - 0.42) ** 2 <= 0.36 ** 2
    flesh = lambda x, y: y >= 0.42 and (x - 0.5) ** 2 + (y - 0.42) ** 2 <= 0.29 ** 2
    seeds = [ellipse(0.5 + 0.17 * math.cos(a), 0.42 + 0.14 * math.sin(a), 0.018, 0.028) for a in (0.45, 1.05, 1.57, 2.1, 2.7)]
    return [(half, (40, 140, 50, 255)), (lambda x, y: y >= 0.42 and (x - 0.5) ** 2 + (y - 0.42) ** 2 <= 0.31 ** 2, (235, 245, 200, 255)),
            (flesh, (235, 60, 80, 255))] + [(sd, (30, 20, 20, 255)) for sd in seeds]


def pineapple():
    body = ellipse(0.5, 0.62, 0.2, 0.26)
    crown = union(rounded_poly([(0.5, 0.1), (0.56, 0.38), (0.44, 0.38)], 0.01),
                  rounded_poly([(0.32, 0.16), (0.5, 0.38), (0.42, 0.4)], 0.01),
                  rounded_poly([(0.68, 0.16), (0.58, 0.4), (0.5, 0.38)], 0.01))
    lattice = lambda x, y: body(x, y) and (abs(((x + y) * 9) % 1 - 0.5) < 0.08 or abs(((x - y) * 9) % 1 - 0.5) < 0.08)
    return [(crown, (60, 150, 60, 255)), (body, (235, 175, 40, 255)), (lattice, (170, 110, 30, 255))]


def fruit_knife():
    blade = rotated(union(poly([(0.46, 0.16), (0.58, 0.12), (0.58, 0.6), (0.46, 0.6)]), disc(0.52, 0.15, 0.06)), 0.5, 0.5, 40)
    edge = rotated(rrect(0.46, 0.16, 0.49, 0.6, 0.0), 0.5, 0.5, 40)
    guard = rotated(rrect(0.38, 0.6, 0.66, 0.66, 0.02), 0.5, 0.5, 40)
    grip = rotated(rrect(0.47, 0.66, 0.57, 0.88, 0.03), 0.5, 0.5, 40)
    return [(blade, (215, 222, 232, 255)), (edge, (250, 252, 255, 255)), (guard, (150, 95, 15, 255)),
            (grip, (120, 60, 30, 255))]


def bat():
    wings = poly([(0.08, 0.36), (0.3, 0.42), (0.4, 0.5), (0.5, 0.44), (0.6, 0.5), (0.7, 0.42), (0.92, 0.36),
                  (0.84, 0.52), (0.76, 0.5), (0.72, 0.62), (0.62, 0.58), (0.5, 0.7), (0.38, 0.58), (0.28, 0.62),
                  (0.24, 0.5), (0.16, 0.52)])
    body = union(ellipse(0.5, 0.52, 0.1, 0.14), poly([(0.42, 0.4), (0.45, 0.3), (0.48, 0.4)]), poly([(0.52, 0.4), (0.55, 0.3), (0.58, 0.4)]))
    return [(wings, (60, 45, 80, 255)), (body, (75, 55, 95, 255)),
            (disc(0.46, 0.47, 0.022), (255, 220, 60, 255)), (disc(0.54, 0.47, 0.022), (255, 220, 60, 255))]


def candle():
    flame = union(disc(0.5, 0.3, 0.07), poly([(0.43, 0.29), (0.5, 0.1), (0.57, 0.29)]))
    return [(rrect(0.36, 0.4, 0.64, 0.86, 0.04), (240, 235, 215, 255)),
            (union(disc(0.42, 0.42, 0.05), rrect(0.38, 0.38, 0.62, 0.44, 0.02), ellipse(0.58, 0.5, 0.025, 0.08)), (250, 248, 235, 255)),
            (line(0.5, 0.4, 0.5, 0.34, 0.025), (40, 30, 30, 255)),
            (flame, (255, 170, 40, 255)), (ellipse(0.5, 0.28, 0.03, 0.05), (255, 240, 150, 255))]


def pumpkin():
    body = union(ellipse(0.36, 0.6, 0.17, 0.24), ellipse(0.64, 0.6, 0.17, 0.24), ellipse(0.5, 0.6, 0.2, 0.26))
    face = union(poly([(0.34, 0.52), (0.42, 0.44), (0.46, 0.55)]), poly([(0.66, 0.52), (0.58, 0.44), (0.54, 0.55)]),
                 poly([(0.32, 0.64), (0.4, 0.7), (0.46, 0.66), (0.54, 0.72), (0.6, 0.66), (0.68, 0.64), (0.6, 0.78), (0.4, 0.78)]))
    return [(rrect(0.46, 0.22, 0.54, 0.38, 0.02), (100, 80, 30, 255)), (body, (240, 130, 20, 255)),
            (face, (80, 30, 10, 255))]


def skull():
    head = union(disc(0.5, 0.46, 0.27), rrect(0.36, 0.56, 0.64, 0.82, 0.05))
    holes = union(ellipse(0.4, 0.48, 0.075, 0.085), ellipse(0.6, 0.48, 0.075, 0.085), poly([(0.5, 0.56), (0.46, 0.64), (0.54, 0.64)]))
    teeth = union(*[rrect(0.4 + 0.065 * i, 0.72, 0.445 + 0.065 * i, 0.82, 0.01) for i in range(3)])
    return [(head, (235, 230, 215, 255)), (holes, (40, 30, 40, 255)), (teeth, (200, 195, 180, 255))]


def ghost_item():
    def body(x, y):
        if (x - 0.5) ** 2 + (y - 0.42) ** 2 <= 0.27 ** 2:
            return True
        return 0.23 <= x <= 0.77 and 0.42 <= y <= 0.8 + 0.05 * math.cos((x - 0.23) / 0.54 * 3 * 2 * math.pi)
    return [(body, (245, 245, 255, 255)), (ellipse(0.41, 0.42, 0.045, 0.065), (40, 30, 60, 255)),
            (ellipse(0.59, 0.42, 0.045, 0.065), (40, 30, 60, 255)), (ellipse(0.5, 0.6, 0.05, 0.07), (40, 30, 60, 255))]


def spider():
    legs = []
    for side in (-1, 1):
        for i, (ky, fy) in enumerate(((0.42, 0.3), (0.5, 0.46), (0.56, 0.64), (0.6, 0.8))):
            legs.append(poly_line([(0.5, 0.55), (0.5 + side * 0.24, ky), (0.5 + side * 0.36, fy)], 0.035))
    return [(union(*legs), (30, 25, 35, 255)), (disc(0.5, 0.6, 0.15), (45, 35, 50, 255)), (disc(0.5, 0.42, 0.09), (45, 35, 50, 255)),
            (disc(0.46, 0.4, 0.022), (230, 40, 40, 255)), (disc(0.54, 0.4, 0.022), (230, 40, 40, 255)),
            (line(0.5, 0.1, 0.5, 0.33, 0.015), (220, 220, 230, 255))]


def cleaver():
    blade = rotated(rrect(0.22, 0.26, 0.7, 0.56, 0.03), 0.5, 0.5, -20)
    hole = rotated(disc(0.3, 0.34, 0.035), 0.5, 0.5, -20)
    grip = rotated(rrect(0.7, 0.36, 0.92, 0.46, 0.04), 0.5, 0.5, -20)
    edge = rotated(rrect(0.22, 0.5, 0.7, 0.56, 0.02), 0.5, 0.5, -20)
    return [(minus(blade, hole), (205, 215, 225, 255)), (minus(edge, hole), (245, 250, 255, 255)),
            (grip, (200, 150, 30, 255))]


# case -> tier -> items (file name, drawing); the case files list them.
CASE_ITEMS = {
    "fruit": [[("apple", apple), ("pear", pear), ("cherries", cherries)],
              [("banana", banana), ("orange", orange)],
              [("strawberry", strawberry), ("grapes", grapes)],
              [("watermelon", watermelon), ("pineapple", pineapple)],
              [("knife", fruit_knife)]],
    "scream": [[("bat", bat), ("candle", candle)],
               [("pumpkin", pumpkin), ("skull", skull)],
               [("ghost", ghost_item)],
               [("spider", spider)],
               [("cleaver", cleaver)]],
}


def panel(colour):
    cv = Canvas(32, 32, colour)
    return cv


def all_pictures():
    pictures = {}
    pictures["case_box_fruit.png"] = case_box((170, 95, 45, 255), apple)
    pictures["case_box_scream.png"] = case_box((70, 45, 95, 255), pumpkin)
    pictures["case_marker.png"] = panel((255, 255, 255, 255))
    pictures["ui_coin.png"] = coin()
    pictures["ui_heart.png"] = heart()
    pictures["ui_heart_last.png"] = heart_outline()
    pictures["ui_money.png"] = money()
    pictures["ui_lock.png"] = lock()
    pictures["ui_check.png"] = check()
    pictures["ui_arrow_right.png"] = arrow(True)
    pictures["ui_arrow_left.png"] = arrow(False)
    pictures["ui_skin_base.png"] = skin((60, 120, 200, 255))
    pictures["ui_skin_hoodie.png"] = skin((220, 120, 40, 255), hat=(180, 90, 30, 255))
    pictures["ui_skin_police.png"] = skin((30, 40, 110, 255), hat=(20, 25, 70, 255))
    for case, tiers in CASE_ITEMS.items():
        for tier, items in zip(TIERS, tiers):
            for item, parts in items:
                pictures["case_%s_%s.png" % (case, item)] = case_item(tier[1], parts())
    for name, shape in ICONS.items():
        pictures["icon_%s.png" % name] = glyph_icon(shape())
    pictures["icon_star.png"] = hud_star()
    return pictures


def check_files():
    """Fails when a picture in assets/pictures/ differs from what this tool
    draws, is missing, or is one it no longer draws."""
    pictures = all_pictures()
    faults = []
    for name, cv in sorted(pictures.items()):
        path = os.path.join(OUT, name)
        if not os.path.exists(path):
            faults.append("%s: missing" % name)
        elif open(path, "rb").read() != cv.png():
            faults.append("%s: differs from what the pictures generator draws" % name)
    for name in sorted(os.listdir(OUT)):
        if name.endswith(".png") and name not in pictures:
            faults.append("%s: not drawn by the pictures generator any more" % name)
    for f in faults:
        print(f)
    if faults:
        print("run python3 tools/generate.py pictures")
        return 1
    print("%d pictures current" % len(pictures))
    return 0


def write_pictures():
    os.makedirs(OUT, exist_ok=True)
    pictures = all_pictures()
    for name, cv in sorted(pictures.items()):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(cv.png())
    print("wrote %d pictures to %s" % (len(pictures), os.path.normpath(OUT)))
    return 0


ICON_OUT = os.path.join(ROOT, "packaging", "icons")
ICON_SIZES = (16, 32, 48, 64, 128, 256)


def app_icon(size):
    """The desktop icon: a hopper over a platform on a sky tile, drawn large
    and box-filtered down so the small sizes stay smooth."""
    k = max(1, 512 // size)
    n = size * k
    s = n / 64.0  # shapes are laid out on a 64-unit grid
    cv = Canvas(n, n)
    sky_top, sky_low = (70, 150, 230, 255), (150, 210, 250, 255)
    r = 12 * s
    inside_tile = lambda x, y: (min(max(x, r), n - r) - x) ** 2 + (min(max(y, r), n - r) - y) ** 2 <= r * r
    for y in range(n):
        t = y / float(n)
        c = tuple(int(sky_top[i] + (sky_low[i] - sky_top[i]) * t) for i in range(3)) + (255,)
        for x in range(n):
            if inside_tile(x + 0.5, y + 0.5):
                cv.put(x, y, c)
    cv.shape(lambda x, y: inside_tile(x, y) and y >= 46 * s and 6 * s <= x < 58 * s and y < 56 * s, (70, 160, 70, 255))
    cv.shape(lambda x, y: inside_tile(x, y) and 46 * s <= y < 49 * s and 6 * s <= x < 58 * s, (120, 210, 100, 255))
    for i in range(3):  # the hop's trail
        cv.circle((14 + 6 * i) * s, (40 - 7 * i) * s, (1.6 + 0.4 * i) * s, (255, 255, 255, 200))
    body = (240, 120, 40, 255)
    cv.circle(40 * s, 14 * s, 6 * s, (240, 200, 160, 255))
    cv.rect(34 * s, 21 * s, 46 * s, 34 * s, body)
    cv.polygon([(34 * s, 23 * s), (27 * s, 17 * s), (25 * s, 20 * s), (33 * s, 28 * s)], body)
    cv.polygon([(46 * s, 23 * s), (53 * s, 17 * s), (55 * s, 20 * s), (47 * s, 28 * s)], body)
    cv.rect(35 * s, 34 * s, 39 * s, 41 * s, darker(body, 0.5))
    cv.rect(41 * s, 34 * s, 45 * s, 39 * s, darker(body, 0.5))
    if k == 1:
        return cv
    out = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            acc = [0, 0, 0, 0]
            for dy in range(k):
                row = (y * k + dy) * n + x * k
                for dx in range(k):
                    p = cv.px[row + dx]
                    a = p[3]
                    acc[0] += p[0] * a
                    acc[1] += p[1] * a
                    acc[2] += p[2] * a
                    acc[3] += a
            a = acc[3]
            out.px[y * size + x] = [int(round(acc[i] / a)) if a else 0 for i in range(3)] + [int(round(a / (k * k)))]
    return out


def write_icons():
    os.makedirs(ICON_OUT, exist_ok=True)
    for size in ICON_SIZES:
        with open(os.path.join(ICON_OUT, "skyhop_%d.png" % size), "wb") as f:
            f.write(app_icon(size).png())
    print("wrote %d icons to %s" % (len(ICON_SIZES), os.path.normpath(ICON_OUT)))
    return 0


def main(argv=None):
    if parser(__doc__).parse_args(argv).check:
        return check_files()
    return write_pictures() or write_icons()

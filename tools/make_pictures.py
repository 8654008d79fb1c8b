#!/usr/bin/env python3
"""Writes the menu and case-opening pictures into assets/pictures/.

Standard library only: every picture is drawn from simple shapes on a small
RGBA canvas and written as PNG. Run from anywhere; the output is the same
every time, so the files can be regenerated and compared.
"""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "pictures")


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
        self.shape(inside, c)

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


# Case tiers: colour of the card and a few item shapes per tier.
TIERS = [
    ("blue", (70, 120, 230, 255)),
    ("purple", (140, 80, 210, 255)),
    ("pink", (225, 90, 190, 255)),
    ("red", (215, 50, 50, 255)),
    ("knife", (245, 200, 40, 255)),
]


def item_shape(cv, kind, colour):
    s = cv.w
    light = (250, 250, 250, 255)
    if kind == 0:  # gem
        cv.polygon([(s * .5, s * .18), (s * .78, s * .42), (s * .5, s * .82), (s * .22, s * .42)], light)
        cv.polygon([(s * .5, s * .28), (s * .66, s * .42), (s * .5, s * .68), (s * .34, s * .42)], colour)
    elif kind == 1:  # orb
        cv.circle(s * .5, s * .5, s * .3, light)
        cv.circle(s * .5, s * .5, s * .18, colour)
    elif kind == 2:  # star
        cv.polygon(star(s * .5, s * .52, s * .33, s * .14), light)
    else:  # blade
        cv.polygon([(s * .3, s * .78), (s * .7, s * .18), (s * .78, s * .26), (s * .38, s * .84)], light)
        cv.rect(s * .2, s * .74, s * .42, s * .86, darker(colour, 0.4))


def case_picture(tier_colour, kind):
    cv = Canvas(96, 96)
    cv.rect(4, 4, 92, 92, darker(tier_colour, 0.45))
    cv.rect(8, 8, 88, 88, tier_colour)
    item_shape(cv, kind, tier_colour)
    return cv


def case_box(colour):
    cv = Canvas(128, 128)
    cv.rect(16, 44, 112, 112, darker(colour, 0.7))
    cv.rect(10, 30, 118, 52, colour)
    cv.rect(56, 30, 72, 112, (245, 210, 60, 255))
    cv.rect(54, 60, 74, 76, (90, 70, 20, 255))
    return cv


def coin():
    cv = Canvas(64, 64)
    cv.circle(32, 32, 28, (200, 150, 20, 255))
    cv.circle(32, 32, 23, (250, 205, 50, 255))
    cv.polygon(star(32, 33, 14, 6), (200, 150, 20, 255))
    return cv


def money():
    cv = Canvas(64, 64)
    cv.rect(4, 16, 60, 48, (40, 130, 60, 255))
    cv.rect(8, 20, 56, 44, (90, 190, 100, 255))
    cv.circle(32, 32, 9, (40, 130, 60, 255))
    return cv


def lock():
    cv = Canvas(64, 64)
    cv.ring(32, 26, 10, 16, (200, 200, 210, 255))
    cv.rect(12, 28, 52, 58, (120, 120, 135, 255))
    cv.circle(32, 40, 5, (40, 40, 50, 255))
    cv.rect(30, 40, 34, 50, (40, 40, 50, 255))
    return cv


def check():
    cv = Canvas(64, 64)
    cv.circle(32, 32, 28, (60, 170, 80, 255))
    cv.polygon([(16, 32), (22, 26), (29, 34), (44, 18), (50, 24), (29, 46)], (255, 255, 255, 255))
    return cv


def arrow(right):
    cv = Canvas(64, 64)
    cv.circle(32, 32, 28, (60, 90, 160, 255))
    pts = [(22, 16), (46, 32), (22, 48)] if right else [(42, 16), (18, 32), (42, 48)]
    cv.polygon(pts, (255, 255, 255, 255))
    return cv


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


def panel(colour):
    cv = Canvas(32, 32, colour)
    return cv


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {}
    for name, colour in TIERS:
        kinds = [0, 1, 2] if name != "knife" else [3, 3]
        for i, kind in enumerate(kinds):
            pictures["case_%s_%d.png" % (name, i)] = case_picture(colour, kind)
    pictures["case_box_fruit.png"] = case_box((200, 80, 40, 255))
    pictures["case_box_scream.png"] = case_box((80, 40, 120, 255))
    pictures["case_marker.png"] = panel((255, 255, 255, 255))
    pictures["ui_coin.png"] = coin()
    pictures["ui_heart.png"] = heart()
    pictures["ui_money.png"] = money()
    pictures["ui_lock.png"] = lock()
    pictures["ui_check.png"] = check()
    pictures["ui_arrow_right.png"] = arrow(True)
    pictures["ui_arrow_left.png"] = arrow(False)
    pictures["ui_skin_base.png"] = skin((60, 120, 200, 255))
    pictures["ui_skin_hoodie.png"] = skin((220, 120, 40, 255), hat=(180, 90, 30, 255))
    pictures["ui_skin_police.png"] = skin((30, 40, 110, 255), hat=(20, 25, 70, 255))
    for name, cv in sorted(pictures.items()):
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(cv.png())
    print("wrote %d pictures to %s" % (len(pictures), os.path.normpath(OUT)))
    return 0


ICON_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "icons")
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


if __name__ == "__main__":
    sys.exit(main() or write_icons())

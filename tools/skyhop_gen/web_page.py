#!/usr/bin/env python3
"""Lays out the browser build: generate.py web_page GAME_BUILD_DIR OUT_DIR.

Copies skyhop.js/.wasm/.data from the game's build, writes the page, the
web app manifest, its icons (drawn with the picture generator's canvas) and
the service worker, whose cache name is a hash of everything it caches, so a
new build replaces the old copy in players' browsers.
"""
import hashlib
import html
import json
import os
import shutil
import sys

from . import ROOT
from .output import parser
from .pictures import Canvas, star

SKY_TOP = (70, 150, 230, 255)
SKY_BOTTOM = (150, 210, 250, 255)


def icon(size):
    """The app icon: a hopper jumping over a platform under a star."""
    cv = Canvas(size, size)
    s = size / 64.0
    r = 12 * s  # rounded corners

    def in_rounded(x, y):
        cx = min(max(x, r), size - r)
        cy = min(max(y, r), size - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    for y in range(size):
        t = y / max(1, size - 1)
        c = tuple(int(SKY_TOP[i] + (SKY_BOTTOM[i] - SKY_TOP[i]) * t) for i in range(3)) + (255,)
        for x in range(size):
            if in_rounded(x + 0.5, y + 0.5):
                cv.put(x, y, c)
    green, soil = (90, 190, 80, 255), (150, 100, 60, 255)
    cv.rect(8 * s, 46 * s, 56 * s, 50 * s, green)
    cv.rect(8 * s, 50 * s, 56 * s, 56 * s, soil)
    cv.polygon(star(46 * s, 16 * s, 9 * s, 4 * s), (255, 215, 60, 255))
    body, head = (230, 80, 70, 255), (240, 200, 160, 255)
    cv.circle(24 * s, 18 * s, 6 * s, head)
    cv.rect(18 * s, 25 * s, 30 * s, 37 * s, body)
    cv.rect(16 * s, 37 * s, 21 * s, 42 * s, (60, 60, 90, 255))
    cv.rect(27 * s, 37 * s, 32 * s, 42 * s, (60, 60, 90, 255))
    return cv


MANIFEST = {
    "name": "Skyhop",
    "short_name": "Skyhop",
    "description": "Run and jump across thirty sky levels.",
    "start_url": "./",
    "scope": "./",
    "display": "fullscreen",
    "orientation": "landscape",
    "background_color": "#5aa9e6",
    "theme_color": "#5aa9e6",
    "icons": [
        {"src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
        {"src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
    ],
}


def main(argv=None):
    ap = parser(__doc__, check=False)
    ap.add_argument("game", metavar="GAME_BUILD_DIR", help="the web build's game files")
    ap.add_argument("out", metavar="OUT_DIR", help="where the page goes")
    args = ap.parse_args(argv)
    game, out = args.game, args.out
    os.makedirs(out, exist_ok=True)
    for name in ("skyhop.js", "skyhop.wasm", "skyhop.data"):
        src = os.path.join(game, name)
        if not os.path.isfile(src):
            sys.stderr.write("web_page: %s: missing (build the web preset first)\n" % src)
            return 2
        shutil.copyfile(src, os.path.join(out, name))
    shutil.copyfile(os.path.join(ROOT, "web", "check_worker.js"), os.path.join(out, "check_worker.js"))
    with open(os.path.join(ROOT, "web", "index.html")) as f:
        page = f.read()
    # SKYHOP_SERVER names the game's server in the page (docs/online.md).
    server = os.environ.get("SKYHOP_SERVER", "")
    page = page.replace('<meta name="skyhop-server" content="">',
                        '<meta name="skyhop-server" content="%s">' % html.escape(server, quote=True))
    with open(os.path.join(out, "index.html"), "w") as f:
        f.write(page)
    with open(os.path.join(out, "manifest.webmanifest"), "w") as f:
        json.dump(MANIFEST, f, indent=2)
        f.write("\n")
    for size in (192, 512):
        path = os.path.join(out, "icon-%d.png" % size)
        with open(path, "wb") as f:
            f.write(icon(size).png())

    files = ["index.html", "check_worker.js", "skyhop.js", "skyhop.wasm", "skyhop.data", "manifest.webmanifest",
             "icon-192.png", "icon-512.png"]
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(out, name), "rb") as f:
            digest.update(f.read())
    with open(os.path.join(ROOT, "web", "sw.js")) as f:
        sw = f.read()
    sw = sw.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(sw)
    return 0

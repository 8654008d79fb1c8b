#!/usr/bin/env python3
"""Takes the README's pictures: the game in a real window under Xvfb
(software GL), each scene from a fresh store (the result scenes from one
holding a finished level) with a fixed seed and, for levels, the level's
solution script, then checks every picture is drawn
(its size, not blank, enough distinct colours) and writes it as a small
PNG.

    python3 tools/make_screenshots.py [--out docs/pictures] [--check-only] [--game BINARY]

Exits non-zero when the game fails or a picture looks undrawn (77, the
test suite's "skipped", without Xvfb). The pictures are taken side by side,
each on its own display (SKYHOP_SHOT_JOBS at once, at most 4 by default). With --check-only the pictures
are checked but not written (the test suite runs it so)."""
import argparse
import concurrent.futures
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(__file__))
from skyhop_gen.png_read import read_png  # noqa: E402
from xvfb_display import XvfbDisplay, available as xvfb_available  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
GAME = os.path.join(ROOT, "build", "release", "skyhop")
W, H = 1280, 720
MIN_COLOURS = 150

# The result scenes as a player sees them after a level: a win of level 3
# with 5 of its 8 stars, a loss in level 12 (the second stage's set).
WON = {"NextLevel": 3, "Button": 3, "EarnedCoin": 5, "prefCoin": 5, "LastWinTime": 21370, "BestTime3": 21370,
       "LastWinStars": 5, "LastWinStarTotal": 8}
LOST = {"Button": 12, "LosedEarnedCoin": 3}

# name, scene, frames, input script (under assets/levels/solutions/) or None, stored progress
SHOTS = [
    ("main_menu", "MainMenu", 40, None, {}),
    ("character_selection", "SelectionMenu", 40, None, {}),
    ("level_grid", "LevelSelection", 40, None, {}),
    ("level_meadow", "Level03", 150, "level_03.txt", {}),
    ("level_orchard", "Level12", 170, "level_12.txt", {}),
    ("level_haunted", "Level21", 130, "level_21.txt", {}),
    ("win", "WinScene", 40, None, WON),
    ("lose", "LoseScene", 50, None, LOST),
    ("editor", "LevelEditor", 40, None, {}),
]


def seed(store, values):
    """A store as the game keeps it, holding these values."""
    db = sqlite3.connect(store)
    db.execute("CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
    db.executemany("INSERT OR REPLACE INTO progress(key, value) VALUES (?, ?)", sorted(values.items()))
    db.commit()
    db.close()


def shoot(game, scene, frames, script, stored, out_png, work):
    settings = os.path.join(work, scene + ".settings.json")
    with open(settings, "w") as f:
        f.write('{"window": {"vsync": false, "width": %d, "height": %d}}' % (W, H))
    store = os.path.join(work, scene + ".db")
    if stored:
        seed(store, stored)
    # --fps: each frame steps 1/60 s whatever the machine draws, so a
    # picture shows the same moment every time it is taken.
    cmd = [game, "--scene", scene, "--frames", str(frames), "--fps", "60", "--seed", "7", "--store", store,
           "--settings", settings, "--screenshot", out_png]
    if script:
        cmd += ["--input", os.path.join(ROOT, "assets", "levels", "solutions", script)]
    # Under the sanitizers the GL driver leaves leaks at exit that are not ours.
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", LSAN_OPTIONS="detect_leaks=0")
    # Each picture on a display of its own, so they can be taken side by side.
    with XvfbDisplay(W, H) as display:
        env["DISPLAY"] = display
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=120)
    if r.returncode != 0:
        raise RuntimeError("%s: the game exited with %d:\n%s" % (scene, r.returncode, r.stdout.decode(errors="replace")[-2000:]))


def check(name, w, h, rows):
    """Why the picture looks undrawn, or None."""
    if (w, h) != (W, H):
        return "%s: %dx%d, expected %dx%d" % (name, w, h, W, H)
    colours = set()
    for y in range(0, h, 3):
        row = rows[y]
        for x in range(0, w, 3):
            colours.add(row[x])
    if len(colours) < MIN_COLOURS:
        return "%s: only %d distinct colours (at least %d expected): blank or undrawn?" % (name, len(colours), MIN_COLOURS)
    return None


def small_png(path, w, h, rows, bits=6):
    """Writes an RGB PNG with each channel cut to `bits` bits and each row
    filtered (left or above neighbour, whichever packs better): about a
    sixth of the game's own file, with no visible steps."""
    mask = (0xff << (8 - bits)) & 0xff
    raw, prev = bytearray(), bytes(w * 3)

    def cost(f):
        return sum(v if v < 128 else 256 - v for v in f)

    for row in rows:
        line = bytes(v & mask for px in row for v in px)
        sub = bytes((line[i] - (line[i - 3] if i >= 3 else 0)) & 255 for i in range(len(line)))
        up = bytes((a - b) & 255 for a, b in zip(line, prev))
        if cost(sub) < cost(up):
            raw.append(1)
            raw.extend(sub)
        else:
            raw.append(2)
            raw.extend(up)
        prev = line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "pictures"))
    ap.add_argument("--check-only", action="store_true")
    ap.add_argument("--game", default=GAME)
    args = ap.parse_args()
    if not os.path.exists(args.game):
        sys.exit("%s: no game binary; build it first: sh scripts/build.sh release" % args.game)
    if not xvfb_available():
        print("Xvfb is needed (Debian package xvfb); skipped")
        sys.exit(77)
    work = tempfile.mkdtemp(prefix="skyhop-shots-")
    failures, total = [], 0

    def take(shot):
        name, scene, frames, script, stored = shot
        raw = os.path.join(work, name + ".png")
        try:
            shoot(args.game, scene, frames, script, stored, raw, work)
            return name, read_png(raw), None
        except (RuntimeError, ValueError, OSError, subprocess.TimeoutExpired) as e:
            return name, None, str(e)

    jobs = int(os.environ.get("SKYHOP_SHOT_JOBS", "0")) or min(4, os.cpu_count() or 1)
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            results = list(pool.map(take, SHOTS))
        for name, picture, error in results:
            if error:
                failures.append(error)
                continue
            w, h, rows = picture
            why = check(name, w, h, rows)
            if why:
                failures.append(why)
                continue
            if not args.check_only:
                os.makedirs(args.out, exist_ok=True)
                dest = os.path.join(args.out, name + ".png")
                small_png(dest, w, h, rows)
                total += os.path.getsize(dest)
            print("ok %s" % name)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAILED " + f, file=sys.stderr)
    if not args.check_only and not failures:
        print("wrote %d pictures, %d KB in all" % (len(SHOTS), total // 1024))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

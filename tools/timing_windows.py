#!/usr/bin/env python3
"""Measures how much timing each press of a level's main route allows: the
bot replays the level with one press moved earlier or later along the path
(in steps of one 60 fps frame at the run's pace) until it no longer wins
without a fall. Writes assets/levels/windows.json: per level the narrowest
window in milliseconds and the press it belongs to.

    python3 tools/timing_windows.py [build-dir] [level ...]

With level numbers only those levels are measured again and the rest of
windows.json is kept.
"""
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.join(os.path.dirname(__file__), "..")
LEVELS = os.path.join(ROOT, "assets", "levels")
STEP = 4.5 / 60.0   # one frame at the run's pace
MAX_STEPS = 16


def wins(bot, level, cues, tmp):
    path = os.path.join(tmp, "plan_%d.json" % os.getpid() + str(id(cues)))
    with open(path, "w") as f:
        json.dump({"cues": cues}, f)
    out = subprocess.run([bot, "--scene", "Level%02d" % level, "--plan", path, "--report", path + ".r"],
                         capture_output=True, text=True)
    rep = json.load(open(path + ".r"))
    os.remove(path)
    os.remove(path + ".r")
    return out.returncode == 0 and not rep.get("falls")


def window(bot, level, cues, i, tmp):
    """Frames of room for press i: the shifts either way that still win."""
    room = 1
    for sign in (-1, 1):
        for k in range(1, MAX_STEPS + 1):
            moved = [dict(c) for c in cues]
            moved[i]["x"] = round(cues[i]["x"] + sign * k * STEP, 4)
            if not wins(bot, level, moved, tmp):
                break
            room += 1
    return room


def level_windows(bot, level, tmp, ex=None):
    cues = json.load(open(os.path.join(LEVELS, "level_%02d.plan.json" % level)))["cues"]
    presses = [i for i, c in enumerate(cues) if c["do"] in ("jump", "double")]
    run = ex.map if ex else map
    rooms = dict(zip(presses, run(lambda i: window(bot, level, cues, i, tmp), presses)))
    best = None
    for i in presses:
        c = cues[i]
        frames = rooms[i]
        # a press on a belt moves faster along the path: the same room is less time
        ms = frames * 1000.0 / 60.0 * 4.5 / c.get("pace", 4.5)
        if best is None or ms < best[0]:
            best = (ms, i, c["x"], frames >= 2 * MAX_STEPS + 1)
    return best


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release")
    bot = os.path.join(build, "tools", "levelbot")
    only = [int(a) for a in sys.argv[2:]]
    path = os.path.join(LEVELS, "windows.json")
    with tempfile.TemporaryDirectory() as tmp:
        with ThreadPoolExecutor(3) as ex:
            if only:
                res = [(n, level_windows(bot, n, tmp, ex)) for n in only]
            else:
                res = list(ex.map(lambda n: (n, level_windows(bot, n, tmp)), range(1, 31)))
    out = json.load(open(path)) if only and os.path.exists(path) else {}
    for n, best in res:
        if best:
            out["level_%02d" % n] = {"narrowestMs": round(best[0]), "cue": best[1], "x": best[2], "open": best[3]}
    with open(path, "w") as f:
        json.dump(out, f, indent=1, sort_keys=True)
        f.write("\n")
    for k in sorted(out):
        print(k, out[k])


if __name__ == "__main__":
    main()

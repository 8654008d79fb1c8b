#!/usr/bin/env python3
"""Instructions per drawn frame, counted by callgrind: stable on a shared
machine where wall times are not.

    python3 tools/frame_instructions.py [--game BINARY] [--scenes Level01,MainMenu,...]
                                        [--render-scale S] [--pause] [--cpu SECONDS] [--size WxH]

Each scene runs in a 1280x720 window (--size: another, such as an upright
phone's 780x1688 drawable) on its own Xvfb display with Mesa's
software rasteriser on one thread (LP_NUM_THREADS=1), at the render scale
the automatic setting starts at there (0.5; --render-scale), 26 frames at a fixed
1/60 s step, the ads loading at once (so every frame is one with the ads
loaded). Callgrind dumps its counts before every frame; the figure is the
median of frames 9 to 24, in millions (and their mean, for scenes that
draw some frames in full and skip others). --pause presses Escape at frame 4,
so the frames measured are those of the pause menu over a level. --cpu
instead runs each scene at the default frame cap for that many seconds
(no callgrind) and prints the game's CPU time as a share of one core."""
import argparse
import glob
import json
import os
import re
import resource
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(__file__))
from xvfb_display import XvfbDisplay, available  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
GAME = os.path.join(ROOT, "build", "release", "skyhop")
W, H = 1280, 720
FRAMES = 26
FIRST, LAST = 9, 24
DEFAULT_SCENES = ["Level01", "Level11", "Level21", "MainMenu"]


def settings(work, scale, capped, ads=None):
    window = {"vsync": False, "width": W, "height": H}
    if not capped:
        window["maxFps"] = 0
    if scale is not None:
        window["renderScale"] = scale
    quick = {"loadLatency": 0.01}
    if ads is not None:
        quick = ads
    path = os.path.join(work, "settings.json")
    with open(path, "w") as f:
        json.dump({"window": window, "ads": {"rewarded": quick, "interstitial": quick, "banner": quick}}, f)
    return path


def env_for(display):
    return dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", LP_NUM_THREADS="1")


def game_cmd(game, scene, frames, work, scale, capped, pause):
    cmd = [game, "--scene", scene, "--frames", str(frames), "--seed", "7", "--store", os.path.join(work, "s.db"),
           "--settings", settings(work, scale, capped)]
    if not capped:
        cmd += ["--fps", "60"]
    if pause:
        script = os.path.join(work, "pause.txt")
        with open(script, "w") as f:
            f.write("+4 key Escape\n")
        cmd += ["--input", script]
    return cmd


def instructions(game, scene, scale, pause):
    with tempfile.TemporaryDirectory(prefix="skyhop-ir-") as work, XvfbDisplay(W, H) as display:
        out = os.path.join(work, "cg.out")
        cmd = ["valgrind", "--tool=callgrind", "--dump-before=sky::Runtime::frame(float)",
               "--callgrind-out-file=" + out] + game_cmd(game, scene, FRAMES, work, scale, False, pause)
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env_for(display))
        if r.returncode != 0:
            raise RuntimeError("%s: exited with %d:\n%s" % (scene, r.returncode, r.stdout.decode(errors="replace")[-1500:]))
        per_dump = {}
        for path in glob.glob(out + ".*"):
            n = int(path.rsplit(".", 1)[1])
            with open(path) as f:
                for line in f:
                    m = re.match(r"(?:summary|totals): (\d+)", line)
                    if m:
                        per_dump[n] = int(m.group(1))
                        break
        # Dump n is taken before frame n starts: frame k is dump k + 1.
        frames = [per_dump[k + 1] for k in range(FIRST, LAST + 1) if k + 1 in per_dump]
        if len(frames) < LAST - FIRST + 1:
            raise RuntimeError("%s: only %d frames counted" % (scene, len(frames)))
        return statistics.median(frames) / 1e6, statistics.mean(frames) / 1e6


def cpu_share(game, scene, seconds, scale):
    with tempfile.TemporaryDirectory(prefix="skyhop-cpu-") as work, XvfbDisplay(W, H) as display:
        # The default cap is the display's rate (60 under Xvfb): frames for the time asked.
        cmd = game_cmd(game, scene, int(seconds * 60), work, scale, True, False)
        start = time.monotonic()
        p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env_for(display))
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.monotonic() - start
        if status != 0:
            raise RuntimeError("%s: exited with status %d" % (scene, status))
        return (usage.ru_utime + usage.ru_stime) / wall, wall


def main():
    global W, H
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default=GAME)
    ap.add_argument("--scenes", default=",".join(DEFAULT_SCENES))
    # The automatic scale's start on a software rasteriser, fixed: under
    # callgrind every frame runs long, and the automatic scale would drop.
    ap.add_argument("--render-scale", type=float, default=0.5)
    ap.add_argument("--pause", action="store_true")
    ap.add_argument("--cpu", type=float, default=0.0)
    ap.add_argument("--size", default="%dx%d" % (W, H))
    args = ap.parse_args()
    W, H = (int(v) for v in args.size.lower().split("x"))
    if not available():
        sys.exit("Xvfb is needed (Debian package xvfb)")
    for scene in args.scenes.split(","):
        if args.cpu > 0:
            share, wall = cpu_share(args.game, scene, args.cpu, args.render_scale)
            print("%-16s %5.1f %% of one core over %.1f s" % (scene, share * 100.0, wall), flush=True)
        else:
            median, mean = instructions(args.game, scene, args.render_scale, args.pause)
            print("%-16s %7.1f M instructions per frame (median; mean %.1f M)%s" %
                  (scene, median, mean, " paused" if args.pause else ""), flush=True)


if __name__ == "__main__":
    main()

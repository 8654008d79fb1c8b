#!/usr/bin/env python3
"""Runs every benchmark and prints one table of figures.

    python3 tools/bench_all.py [build-dir]      (default build/release)

Figures: hook dispatch and physics step costs (libbenchmark programs), the
headless frame cost and steady-state allocations of every scene and its
load time (scene_bench), the whole-process time of a headless start that
loads a level, runs one frame and exits, the time to the first drawn frame
of the main menu under Xvfb (whole process, so an upper bound), the cost
of a level frame in a 1280x720 window on the software rasteriser with one
thread, the ghost's share of a drawn level frame (ghost_bench), and peak
resident memory at the main menu and over a full playthrough.
"""
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release"))
GAME = os.path.join(BUILD, "skyhop")


def run(cmd, env=None):
    return subprocess.run(cmd, capture_output=True, text=True, env=env, cwd=ROOT)


def timed(cmd, repeat, env=None):
    times = []
    for _ in range(repeat):
        t0 = time.perf_counter()
        run(cmd, env)
        times.append(time.perf_counter() - t0)
    return statistics.median(times), min(times)


RSS = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, "
       "stderr=subprocess.DEVNULL); print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")


def peak_rss_mb(cmd, env=None, prefix=()):
    # A fresh Python parent per measurement, so that only this run counts.
    out = run(list(prefix) + [sys.executable, "-c", RSS] + cmd, env).stdout.strip().splitlines()
    return int(out[-1]) / 1024.0 if out else float("nan")


def main():
    store = os.path.join(tempfile.mkdtemp(), "bench.db")
    print("== libbenchmark programs")
    for prog in ("core_bench", "physics_bench"):
        path = os.path.join(BUILD, "bench", prog)
        if os.path.exists(path):
            out = run([path, "--benchmark_format=console"]).stdout
            print("\n".join(l for l in out.splitlines() if l.startswith("BM_")))
    print("\n== scenes (headless, one core)")
    print(run(["taskset", "-c", "0", os.path.join(BUILD, "bench", "scene_bench")]).stdout)

    print("== processes")
    med, best = timed([GAME, "--headless", "--scene", "Level01", "--frames", "1", "--store", store], 15)
    print("headless start, load level 1, one frame, exit: median %.3f s, best %.3f s" % (med, best))
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1")
    xvfb = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24"]
    if subprocess.run(["which", "xvfb-run"], capture_output=True).returncode == 0:
        # Xvfb itself starts outside the timed span: time the game inside a
        # shell that xvfb-run has already set up.
        script = ("t0=$(date +%%s%%N); %s --scene MainMenu --frames 1 --store %s >/dev/null 2>&1; "
                  "t1=$(date +%%s%%N); echo $(( (t1 - t0) / 1000000 ))" % (GAME, store))
        ms = []
        for _ in range(5):
            out = run(xvfb + ["sh", "-c", script], env).stdout.strip().splitlines()
            if out:
                ms.append(int(out[-1]))
        if ms:
            print("start-up to the first drawn main-menu frame and exit (Xvfb, software GL): median %d ms" %
                  statistics.median(ms))
        # A level frame in a window: the CPU time (user + system) of a long
        # run less a short one, over the frames between; CPU time, not wall
        # time, so other work on the machine counts less.
        settings = os.path.join(tempfile.mkdtemp(), "window.json")
        with open(settings, "w") as f:
            # No frame cap either, so that the run is as long as its frames take.
            f.write('{"window": {"vsync": false, "width": 1280, "height": 720, "maxFps": 0}}')
        one = dict(env, LP_NUM_THREADS="1")
        # Two levels of each stage: the first and one further in.
        for level in ("Level01", "Level05", "Level11", "Level15", "Level21", "Level25"):
            def cpu(frames):
                # The shell's `times`: its children's user and system time, last line.
                script = ("%s --scene %s --frames %d --store %s --settings %s >/dev/null 2>&1; times"
                          % (GAME, level, frames, store + level, settings))
                out = run(xvfb + ["sh", "-c", script], one).stdout.strip().splitlines()
                total = 0.0
                for part in (out[-1].split() if out else []):
                    m, sec = part.rstrip("s").split("m")
                    total += int(m) * 60 + float(sec)
                return total if out else float("nan")
            costs = sorted((cpu(330) - cpu(30)) / 300.0 * 1000.0 for _ in range(3))
            print("%s frame in a 1280x720 window, llvmpipe, one thread: median %.1f ms CPU" % (level, costs[1]))
        ghost = os.path.join(BUILD, "bench", "ghost_bench")
        if os.path.exists(ghost):
            shares = []
            for _ in range(3):
                out = run(xvfb + [ghost], dict(env, LP_NUM_THREADS="0")).stdout
                shares += [float(l.split()[-2]) for l in out.splitlines() if l.startswith("the ghost's share")]
            if shares:
                print("the ghost's share of a drawn level frame (Xvfb, software GL, CPU time): median %.1f %% of %d runs" %
                      (statistics.median(shares), len(shares)))
        rss_menu = peak_rss_mb([GAME, "--scene", "MainMenu", "--frames", "120", "--store", store], env, xvfb)
        print("peak resident memory at the main menu (window, software GL): %.1f MB" % rss_menu)
    path = os.path.join(ROOT, "tests", "content", "main_path.txt")
    rss_play = peak_rss_mb([GAME, "--headless", "--input", path, "--store", store + "2"])
    print("peak resident memory over the main path, headless: %.1f MB" % rss_play)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A bounded load test of the online server on loopback: CLIENTS players
submit verified runs at once, each as soon as its last one is answered, for
SECONDS; prints verified runs a second and the latency of a submission, and
checks that every submission got its verdict (nothing lost).

    python3 tools/server_load.py [BUILD_DIR] [--clients 200] [--seconds 20] [--workers 4]
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def call(url, method, path, body=None, token=None, timeout=120):
    req = urllib.request.Request(url + path, data=json.dumps(body).encode() if body is not None else None,
                                 method=method)
    req.add_header("Content-Type", "application/json")
    if token:
        req.add_header("Authorization", "Bearer " + token)
    try:
        with urllib.request.urlopen(req, timeout=timeout) as r:
            return r.status, json.loads(r.read())
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read() or b"{}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--clients", type=int, default=200)
    ap.add_argument("--seconds", type=float, default=20)
    ap.add_argument("--workers", type=int, default=4)
    ap.add_argument("--level", type=int, default=1)
    a = ap.parse_args()
    a.build = os.path.abspath(a.build)
    game, server_bin = os.path.join(a.build, "skyhop"), os.path.join(a.build, "skyhop-server")
    tmp = tempfile.mkdtemp(prefix="skyhop-load-")
    os.chmod(tmp, 0o755)
    db = os.path.join(tmp, "db")
    server = None
    try:
        database = subprocess.run(["sh", os.path.join(ROOT, "scripts", "server.sh"), "--db-only", db], check=True,
                                  capture_output=True, text=True).stdout.strip()
        # One real run of the level, recorded by the game.
        sol = os.path.join(ROOT, "assets", "levels", "solutions", "level_%02d.txt" % a.level)
        r = subprocess.run([game, "--headless", "--scene", str(a.level), "--input", sol, "--until-scene", "WinScene",
                            "--frames", "40000", "--store", "p.db", "--print-store", "--record-run", "run.txt"],
                           cwd=tmp, capture_output=True, text=True, check=True)
        ms = int(re.search(r"^LastWinTime=(\d+)$", r.stdout, re.M).group(1))
        with open(os.path.join(tmp, "run.txt")) as f:
            rec = f.read()
        env = dict(os.environ, SKYHOP_DATABASE=database, PORT="0", SKYHOP_WORKERS=str(a.workers),
                   SKYHOP_HTTP_THREADS=str(a.clients + 16), SKYHOP_DB_CONNECTIONS="48", SKYHOP_WAIT_SECONDS="120",
                   SKYHOP_IP_BURST="1e6", SKYHOP_IP_PER_SECOND="1e6", SKYHOP_SIGNUP_BURST="1e6",
                   SKYHOP_TOKEN_BURST="1e6", SKYHOP_TOKEN_PER_SECOND="1e6")
        server = subprocess.Popen([server_bin], env=env, stdout=subprocess.PIPE, text=True)
        m = re.search(r"127\.0\.0\.1:(\d+) content (\w+)", server.stdout.readline())
        url, content = "http://127.0.0.1:%s" % m.group(1), m.group(2)
        tokens = [call(url, "POST", "/v1/players", {"name": "load%d" % i})[1]["token"] for i in range(a.clients)]

        lock = threading.Lock()
        latencies, outcomes, ids = [], {}, []
        stop_at = time.monotonic() + a.seconds

        def client(i):
            n = 0
            while time.monotonic() < stop_at:
                body = {"level": a.level, "content": content, "platform": "native",
                        "recording": rec + "# client %d run %d\n" % (i, n), "claimedMs": ms}
                t0 = time.monotonic()
                try:
                    status, reply = call(url, "POST", "/v1/runs", body, tokens[i])
                except OSError as e:  # no answer at all: counted, and the test fails
                    status, reply = 0, {"status": "no answer: %s" % e.__class__.__name__}
                dt = time.monotonic() - t0
                with lock:
                    latencies.append(dt)
                    outcomes[reply.get("status", str(status))] = outcomes.get(reply.get("status", str(status)), 0) + 1
                    if "id" in reply:
                        ids.append(reply["id"])
                n += 1

        started = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(a.clients) as pool:
            list(pool.map(client, range(a.clients)))
        elapsed = time.monotonic() - started
        # Nothing lost: every answered id has its verdict stored.
        missing = [i for i in ids if call(url, "GET", "/v1/runs/" + i)[1].get("status") != "verified"]
        latencies.sort()
        q = lambda p: latencies[min(len(latencies) - 1, int(p * len(latencies)))]
        verified = outcomes.get("verified", 0)
        print("clients %d, workers %d, %.1f s: %d submissions, %s" % (a.clients, a.workers, elapsed, len(latencies),
                                                                     json.dumps(outcomes, sort_keys=True)))
        print("verified %.1f runs/s; latency p50 %.2f s, p99 %.2f s, max %.2f s; not verified afterwards: %d" %
              (verified / elapsed, q(0.5), q(0.99), latencies[-1], len(missing)))
        if server.poll() is not None:
            print("the server stopped with status %s" % server.returncode)
            return 1
        return 0 if verified == len(latencies) and not missing else 1
    finally:
        if server:
            server.terminate()
            server.wait(30)
        subprocess.run(["sh", os.path.join(ROOT, "scripts", "server.sh"), "--stop", db], check=False)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The online server against PostgreSQL on loopback: players, verified and
refused runs, leaderboards, ghosts, and the abuse limits.

    python3 tests/server/server_test.py BUILD_DIR
"""
import concurrent.futures
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release"))
GAME = os.path.join(BUILD, "skyhop")
SERVER = os.path.join(BUILD, "skyhop-server")
SOLUTIONS = os.path.join(ROOT, "assets", "levels", "solutions")
# Replays take longer under the sanitizers.
SLOW = 4 if "asan" in os.path.basename(BUILD) else 1


def solution(level):
    with open(os.path.join(SOLUTIONS, "level_%02d.txt" % level)) as f:
        return f.read()


def windowed_win(args, cwd, tries=3):
    """The game in a window until its win scene. A real window's frames are
    as long as the machine makes them, and on a badly loaded machine a
    solution's presses can land late enough to lose: such a try is
    stopped at once and played again."""
    # One rasteriser thread: uncapped, more would take cores from the rest of the suite.
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 640x360x24", "env", "LIBGL_ALWAYS_SOFTWARE=1", "LP_NUM_THREADS=1",
           "SDL_AUDIODRIVER=dummy",
           "LSAN_OPTIONS=detect_leaks=0", GAME, "--until-scene", "WinScene"] + args
    for _ in range(tries):
        with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
            # A session of its own, so that stopping it stops the game under xvfb-run too.
            proc = subprocess.Popen(cmd, cwd=cwd, stdout=out, stderr=err, text=True, start_new_session=True)
            deadline = time.monotonic() + 300
            lost = False
            while proc.poll() is None and time.monotonic() < deadline:
                time.sleep(0.5)
                err.seek(0)
                if "Losed" in err.read():
                    lost = True
                    break
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            out.seek(0)
            err.seek(0)
            r = subprocess.CompletedProcess(cmd, proc.returncode, out.read(), err.read())
        if not lost:
            return r
    return r


class Server:
    """A skyhop-server on a free loopback port over the suite's database."""

    def __init__(self, database, **settings):
        env = dict(os.environ, SKYHOP_DATABASE=database, PORT="0", SKYHOP_WORKERS="2",
                   SKYHOP_VERIFY_SECONDS=str(20 * SLOW), SKYHOP_IP_BURST="100000", SKYHOP_IP_PER_SECOND="100000",
                   SKYHOP_SIGNUP_BURST="1000", SKYHOP_TOKEN_BURST="30")
        env.update({k: str(v) for k, v in settings.items()})
        self.proc = subprocess.Popen([SERVER], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        m = re.search(r"127\.0\.0\.1:(\d+) content (\w+)", line)
        if not m:
            self.proc.kill()
            raise RuntimeError("server did not start: %r %s" % (line, self.proc.stderr.read()))
        self.url = "http://127.0.0.1:%s" % m.group(1)
        self.content = m.group(2)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.proc.stdout.close()
        self.proc.stderr.close()

    def call(self, method, path, body=None, token=None, raw=None, timeout=60):
        data = raw if raw is not None else (json.dumps(body).encode() if body is not None else None)
        req = urllib.request.Request(self.url + path, data=data, method=method)
        req.add_header("Content-Type", "application/json")
        if token:
            req.add_header("Authorization", "Bearer " + token)
        try:
            with urllib.request.urlopen(req, timeout=timeout) as r:
                payload, status, kind = r.read(), r.status, r.headers.get("Content-Type", "")
        except urllib.error.HTTPError as e:
            payload, status, kind = e.read(), e.code, e.headers.get("Content-Type", "")
        if kind.startswith("application/json"):
            return status, json.loads(payload)
        return status, payload

    def player(self, name):
        status, body = self.call("POST", "/v1/players", {"name": name})
        assert status == 201, (status, body)
        return body

    def submit(self, token, level, recording, ms, fps=None, content=None):
        body = {"level": level, "content": content or self.content, "platform": "native", "recording": recording,
                "claimedMs": ms}
        if fps is not None:
            body["fps"] = fps
        return self.call("POST", "/v1/runs", body, token)


def play(args, cwd):
    """The game itself: its store lines and the folder it ran in."""
    r = subprocess.run([GAME] + args, cwd=cwd, capture_output=True, text=True, timeout=300)
    store = dict(line.split("=", 1) for line in r.stdout.splitlines() if "=" in line and " " not in line)
    return r, store


def start_cluster(suite, prefix):
    """A throwaway PostgreSQL cluster and a server over it, in a fresh folder of the suite's."""
    suite.tmp = tempfile.mkdtemp(prefix=prefix)
    os.chmod(suite.tmp, 0o755)  # the cluster's owner must reach its folder
    suite.db = os.path.join(suite.tmp, "db")
    suite.database = subprocess.run(["sh", os.path.join(ROOT, "scripts", "server.sh"), "--db-only", suite.db],
                                    check=True, capture_output=True, text=True).stdout.strip()
    suite.server = Server(suite.database)


def stop_cluster(suite):
    suite.server.stop()
    # The cluster is thrown away: an immediate shutdown (no checkpoint) is
    # enough, and takes a fraction of the seconds a clean one does.
    try:
        with open(os.path.join(suite.db, "data", "postmaster.pid")) as f:
            pid = int(f.readline())
        os.kill(pid, signal.SIGQUIT)
        deadline = time.monotonic() + 30
        # Exited once it is a zombie: its parent is whoever adopted it, which
        # may take seconds to reap it.
        while time.monotonic() < deadline:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                    break
            time.sleep(0.01)
    except (OSError, ValueError):  # gone, or never started
        subprocess.run(["sh", os.path.join(ROOT, "scripts", "server.sh"), "--stop", suite.db], check=False)
    shutil.rmtree(suite.tmp, ignore_errors=True)


class ServerCase(unittest.TestCase):
    """A cluster and a server of the class's own, so that each class below
    runs as its own suite entry, side by side with the others."""

    @classmethod
    def setUpClass(cls):
        start_cluster(cls, "skyhop-server-test-")
        cls.names = iter(range(10**6))
        cls.known = {}

    def truth(self, level):
        """The game's own result for a level's solution at 60 fps: time,
        ghost and recording, played once for the tests that need it."""
        if level not in self.known:
            d = os.path.join(self.tmp, "truth%d" % level)
            os.makedirs(d)
            with open(os.path.join(d, "s.json"), "w") as f:
                f.write("{}")
            r, store = play(["--headless", "--settings", "s.json", "--scene", str(level), "--input",
                             os.path.join(SOLUTIONS, "level_%02d.txt" % level), "--until-scene", "WinScene",
                             "--frames", "36000", "--store", "p.db", "--print-store", "--record-run", "run.txt"], d)
            assert r.returncode == 0, r.stderr
            with open(os.path.join(d, "ghosts", "Level%02d.run" % level), "rb") as f:
                ghost = f.read()
            with open(os.path.join(d, "run.txt")) as f:
                rec = f.read()
            self.known[level] = (int(store["LastWinTime"]), ghost, rec)
        return self.known[level]

    @classmethod
    def tearDownClass(cls):
        stop_cluster(cls)

    def fresh(self, prefix="player"):
        return self.server.player("%s%d" % (prefix, next(self.names)))


class ServerRuns(ServerCase):
    """Verified and refused runs, boards and ghosts."""

    def test_a_solution_verifies_ranks_once_and_its_ghost_is_the_games_own(self):
        ms, ghost, _ = self.truth(1)
        a, b = self.fresh(), self.fresh()
        script = solution(1)
        status, body = self.server.submit(a["token"], 1, script, ms, fps=60)
        self.assertEqual((status, body["status"], body["ms"], body["rank"]), (200, "verified", ms, 1), body)
        # The same run again counts once and answers the same; another player
        # cannot claim it.
        again = self.server.submit(a["token"], 1, script, ms, fps=60)
        self.assertEqual(again, (200, body))
        status, stolen = self.server.submit(b["token"], 1, script, ms, fps=60)
        self.assertEqual((status, stolen["status"]), (422, "rejected"))
        # b's slower run (the star route) ranks second, and a faster time by
        # a third player would go first.
        with open(os.path.join(SOLUTIONS, "level_01.stars.txt")) as f:
            stars = f.read()
        r, store = play(["--headless", "--scene", "1", "--input", os.path.join(SOLUTIONS, "level_01.stars.txt"),
                         "--until-scene", "WinScene", "--frames", "60000", "--fps", "30", "--store", "p.db",
                         "--print-store"], tempfile.mkdtemp(dir=self.tmp))
        slow = int(store["LastWinTime"])
        self.assertGreater(slow, ms)
        status, body2 = self.server.submit(b["token"], 1, stars, slow, fps=30)
        self.assertEqual((status, body2["rank"]), (200, 2), body2)
        status, board = self.server.call("GET", "/v1/levels/1/leaderboard?limit=10")
        self.assertEqual(status, 200)
        mine = [e for e in board["entries"] if e["playerId"] in (a["id"], b["id"])]
        self.assertEqual([(e["playerId"], e["ms"]) for e in mine], [(a["id"], ms), (b["id"], slow)])
        self.assertEqual(len(board["entries"]), len({e["playerId"] for e in board["entries"]}), "one entry a player")
        # Around a player: the window holds that player.
        status, near = self.server.call("GET", "/v1/levels/1/leaderboard?limit=3&around=" + b["id"])
        self.assertIn(b["id"], [e["playerId"] for e in near["entries"]])
        # The ghost is made by the server's replay, byte for byte the file the
        # game keeps for the same run, so the game plays it.
        status, file = self.server.call("GET", "/v1/runs/%s/ghost" % body["id"])
        self.assertEqual((status, file), (200, ghost))
        d = tempfile.mkdtemp(dir=self.tmp)
        os.makedirs(os.path.join(d, "ghosts"))
        with open(os.path.join(d, "ghosts", "Level01.run"), "wb") as f:
            f.write(file)
        r, _ = play(["--headless", "--scene", "1", "--frames", "30", "--store", "p.db"], d)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn("Level01.run", r.stderr, "the downloaded ghost loads without a complaint")

    def test_runs_that_do_not_prove_their_time_are_refused(self):
        ms, _, rec = self.truth(3)
        p = self.fresh()
        lines = solution(3).splitlines(True)
        loses = "".join(lines[: len(lines) // 2])
        cases = [
            ("a millisecond off", dict(recording=rec, ms=ms + 1), "not the claimed"),
            ("another level's run", dict(level=1, recording=rec, ms=ms), "Level03"),
            ("a run that loses", dict(recording=loses, ms=ms, fps=60), "does not win"),
            ("a forged fingerprint", dict(recording=rec, ms=ms, content="0123456789abcdef"), "fingerprint"),
        ]
        for what, c, reason in cases:
            with self.subTest(what):
                status, body = self.server.submit(p["token"], c.get("level", 3), c["recording"], c["ms"],
                                                  fps=c.get("fps"), content=c.get("content"))
                self.assertEqual((status, body.get("status")), (422, "rejected"), body)
                self.assertIn(reason, body["reason"])
        # The same recording again keeps its first verdict; the honest claim
        # on a run of its own verifies.
        self.assertEqual(self.server.submit(p["token"], 3, rec, ms)[0], 422)
        status, body = self.server.submit(p["token"], 3, rec + "# honest\n", ms)
        self.assertEqual((status, body["status"], body["ms"]), (200, "verified", ms), body)

    def test_concurrent_submissions_are_all_answered(self):
        ms, _, rec = self.truth(1)
        players = [self.fresh("load") for _ in range(12)]

        def one(i):
            return self.server.submit(players[i]["token"], 1, rec + "# %d\n" % i, ms)

        with concurrent.futures.ThreadPoolExecutor(12) as pool:
            results = list(pool.map(one, range(12)))
        self.assertEqual([(s, b["status"]) for s, b in results], [(200, "verified")] * 12)


class ServerRequests(ServerCase):
    """What the server refuses, and its limits."""

    def test_bad_requests_get_a_json_message(self):
        p = self.fresh()
        big = b'{"name": "' + b"a" * (3 << 20) + b'"}'
        cases = [
            ("no token", "POST", "/v1/runs", dict(body={"level": 1}), 401),
            ("a wrong token", "POST", "/v1/runs", dict(body={"level": 1}, token=p["id"] + "." + "0" * 64), 401),
            ("a token of nobody", "POST", "/v1/runs", dict(body={"level": 1}, token="ab." + "0" * 64), 401),
            ("a body over the cap", "POST", "/v1/runs", dict(raw=big, token=p["token"]), 413),
            ("10^5-deep JSON", "POST", "/v1/runs", dict(raw=b"[" * 100000, token=p["token"]), 400),
            ("deep JSON at sign-up", "POST", "/v1/players", dict(raw=b'{"name":' + b"[" * 100000), 400),
            ("no level 99", "POST", "/v1/runs",
             dict(body={"level": 99, "content": "x", "platform": "native", "recording": "x", "claimedMs": 1},
                  token=p["token"]), 400),
            ("a script without fps", "POST", "/v1/runs",
             dict(body={"level": 1, "content": self.server.content, "platform": "native",
                        "recording": solution(1), "claimedMs": 1}, token=p["token"]), 400),
            ("a board limit of 1e400", "GET", "/v1/levels/1/leaderboard?limit=1e400", {}, 400),
            ("the board of no level", "GET", "/v1/levels/77/leaderboard", {}, 404),
            ("a ghost of no run", "GET", "/v1/runs/%s/ghost" % ("0" * 32), {}, 404),
            ("an unknown path", "GET", "/v2/anything", {}, 404),
        ]
        for what, method, path, kw, want in cases:
            with self.subTest(what):
                status, body = self.server.call(method, path, **kw)
                self.assertEqual(status, want, body)
                self.assertIsInstance(body, dict)
                self.assertTrue(body.get("message"), body)

    def test_names_are_checked_and_stored_as_plain_text(self):
        for name in ["ab", "x" * 17, "bad\x07bell", "tab\there", " lead", "rtl\u202eevil", "'; DROP TABLE players;--"]:
            with self.subTest(repr(name)):
                status, body = self.server.call("POST", "/v1/players", {"name": name})
                self.assertEqual(status, 400, body)
                self.assertIn("name", body["message"])
        sql = "x'); DROP--%d" % next(self.names)
        p = self.server.player(sql)
        ms, _, rec = self.truth(3)
        self.assertEqual(self.server.submit(p["token"], 3, rec + "# again\n", ms)[0], 200)
        status, board = self.server.call("GET", "/v1/levels/3/leaderboard?limit=100")
        self.assertIn(sql, [e["player"] for e in board["entries"]])
        status, body = self.server.call("POST", "/v1/players", {"name": sql.upper()})
        self.assertEqual((status, body["message"]), (409, "name: already taken"))
        self.assertEqual(self.server.call("POST", "/v1/players", {"name": "Ünïcödé%d" % next(self.names)})[0], 201)

    def test_rate_limits_per_player_and_per_address(self):
        p = self.fresh()
        codes = [self.server.call("POST", "/v1/runs", {"level": 1}, p["token"])[0] for _ in range(40)]
        self.assertEqual(codes[:30], [400] * 30)
        self.assertIn(429, codes[30:])
        tight = Server(self.database, SKYHOP_IP_BURST=5, SKYHOP_IP_PER_SECOND=0.1)
        try:
            codes = [tight.call("GET", "/v1/health")[0] for _ in range(8)]
        finally:
            tight.stop()
        self.assertEqual(codes[:5], [200] * 5)
        self.assertEqual(codes[5:], [429] * 3)

    def test_a_replay_that_runs_too_long_is_cut_off(self):
        # A million frames that never advance the level's clock.
        forever = "# skyhop run 1\n# scene Level03 3\n# clock 0 0x0p+0 0x0p+0\n# dt 0*1048576\nscene Level03\n"
        quick = Server(self.database, SKYHOP_VERIFY_SECONDS=1)
        try:
            p = quick.player("slow%d" % next(self.names))
            started = time.monotonic()
            status, body = quick.submit(p["token"], 3, forever, 1000)
            took = time.monotonic() - started
        finally:
            quick.stop()
        self.assertEqual((status, body["status"]), (422, "rejected"), body)
        self.assertIn("did not finish within 1 s", body["reason"])
        self.assertLess(took, 30)  # a busy machine is slow to start and stop it

    def test_pages_on_other_origins_may_call(self):
        preflight = urllib.request.Request(self.server.url + "/v1/runs", method="OPTIONS", headers={
            "Origin": "http://127.0.0.1:9", "Access-Control-Request-Method": "POST",
            "Access-Control-Request-Headers": "authorization,content-type"})
        with urllib.request.urlopen(preflight, timeout=10) as r:
            self.assertEqual(r.status, 204)
            self.assertEqual(r.headers["Access-Control-Allow-Origin"], "*")
            self.assertIn("Authorization", r.headers["Access-Control-Allow-Headers"])
        req = urllib.request.Request(self.server.url + "/v1/health", headers={"Origin": "http://127.0.0.1:9"})
        with urllib.request.urlopen(req, timeout=10) as r:
            self.assertEqual(r.headers["Access-Control-Allow-Origin"], "*")


class GameOnline(ServerCase):
    """The game itself against the server."""

    def test_the_game_sends_its_wins_keeps_them_while_offline_and_sends_nothing_while_off(self):
        d = tempfile.mkdtemp(dir=self.tmp)
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(8)
        listener.settimeout(0.2)
        quiet = "http://127.0.0.1:%d" % listener.getsockname()[1]
        name = "Game%d" % next(self.names)

        def run(online, *args):
            with open(os.path.join(d, "s.json"), "w") as f:
                json.dump({"online": dict(online, name=name)}, f)
            return play(["--headless", "--settings", "s.json", "--store", "p.db"] + list(args), d)

        # At a rate no other test plays, so the run is this test's own.
        win = ["--scene", "3", "--input", os.path.join(SOLUTIONS, "level_03.txt"), "--until-scene", "WinScene",
               "--frames", "40000", "--fps", "75", "--print-store"]
        try:
            # Off: a win reaches nobody, not even a server that listens.
            r, _ = run({"enabled": False, "server": quiet}, *win)
            self.assertEqual(r.returncode, 0, r.stderr)
            with self.assertRaises(socket.timeout):
                listener.accept()[0].close()
            self.assertFalse(os.path.exists(os.path.join(d, "online")))
        finally:
            listener.close()
        # On, with the server out of reach: the win waits in the queue.
        r, store = run({"enabled": True, "server": quiet}, *win)
        self.assertEqual(r.returncode, 0, r.stderr)
        queued = [f for f in os.listdir(os.path.join(d, "online")) if f.startswith("queued-")]
        self.assertEqual(len(queued), 1, r.stderr)
        # Back in reach: the next start of the game sends it, and it verifies.
        r, _ = run({"enabled": True, "server": self.server.url}, "--frames", "3")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual([f for f in os.listdir(os.path.join(d, "online")) if f.startswith("queued-")], [], r.stderr)
        status, board = self.server.call("GET", "/v1/levels/3/leaderboard?limit=100")
        self.assertIn((name, int(store["LastWinTime"])), [(e["player"], e["ms"]) for e in board["entries"]])

    def test_the_win_scene_lists_the_board_and_races_the_run_ahead(self):
        ms, _, rec = self.truth(3)
        rival = self.fresh("rival")  # at least one run ahead of the player's
        self.assertEqual(self.server.submit(rival["token"], 3, rec + "# rival\n", ms)[0], 200)
        d = tempfile.mkdtemp(dir=self.tmp)
        name = "Racer%d" % next(self.names)
        with open(os.path.join(d, "s.json"), "w") as f:
            json.dump({"online": {"enabled": True, "server": self.server.url, "name": name}}, f)
        with open(os.path.join(SOLUTIONS, "level_03.stars.txt")) as f:
            script = f.read()
        # Opened at once, the board waits for the server's answer on the
        # player's own run; the race button shows with the board.
        script += ("scene WinScene\n+0.5s click Canvas/Leaderboard\nshown Canvas/Board/Race\n+0.2s click Canvas/Board/Race\n"
                   "scene Level03\n+0.5s hold Horizontal 0\n")
        with open(os.path.join(d, "script.txt"), "w") as f:
            f.write(script)
        # Headless at a rate no other test plays, so the run is this test's
        # own and no loaded machine can spoil the level.
        r, store = play(["--headless", "--fps", "90", "--settings", "s.json", "--scene", "3", "--input", "script.txt",
                         "--store", "p.db", "--print-store"], d)
        self.assertEqual(r.returncode, 0, r.stderr)
        # The game sent its own run, verified to the time it showed ...
        status, board = self.server.call("GET", "/v1/levels/3/leaderboard?limit=100")
        mine = [e["ms"] for e in board["entries"] if e["player"] == name]
        self.assertEqual(mine, [int(store["LastWinTime"])], r.stderr)
        players = [e["player"] for e in board["entries"]]
        # ... and raced the ghost of a run ahead of it, made by the server.
        raced = re.search(r"ghost: racing (\S+) \(", r.stderr)
        self.assertTrue(raced, r.stderr)
        self.assertEqual(players.index(raced.group(1)), players.index(name) - 1, "the run just ahead")
        self.assertNotIn("does not fit", r.stderr)

    def test_level_select_turns_online_on_and_races_any_line_picked_by_mouse_or_keys(self):
        ms, _, rec = self.truth(1)
        for i in range(3):  # lines enough to pick the second
            self.assertEqual(self.server.submit(self.fresh("line")["token"], 1, rec + "# line %d\n" % i, ms)[0], 200)
        for pick in ("click Canvas/Board/Line1", "key Down\n+2 key Return"):
            d = tempfile.mkdtemp(dir=self.tmp)
            with open(os.path.join(d, "s.json"), "w") as f:
                json.dump({"online": {"enabled": False, "server": self.server.url}}, f)
            with open(os.path.join(d, "script.txt"), "w") as f:
                f.write("scene LevelSelection\n+0.2s click Canvas/Leaderboard\nshown Canvas/Board/TurnOn\n"
                        "click Canvas/Board/TurnOn\nshown Canvas/Board/Line2\n+2 %s\nscene Level01\n+0.5s hold Horizontal 0\n"
                        % pick)
            r, _ = play(["--headless", "--settings", "s.json", "--scene", "LevelSelection", "--input", "script.txt",
                         "--store", "p.db"], d)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("online: turned on", r.stderr)
            status, board = self.server.call("GET", "/v1/levels/1/leaderboard?limit=5")
            raced = re.search(r"ghost: racing (\S+) \(", r.stderr)
            self.assertTrue(raced, r.stderr)
            self.assertEqual(raced.group(1), board["entries"][1]["player"], pick)


class WindowedRun(ServerCase):
    """A whole level played in a real window, in real time."""

    @classmethod
    def setUpClass(cls):
        # The cluster starts while the level plays: only the run's end needs it.
        cls.names = iter(range(10**6))
        cls.known = {}
        cls.started = concurrent.futures.ThreadPoolExecutor(1).submit(start_cluster, cls, "skyhop-server-test-")

    @classmethod
    def tearDownClass(cls):
        cls.started.result()
        stop_cluster(cls)

    def test_a_windowed_run_at_the_real_frame_rate_verifies_to_its_own_time(self):
        if not shutil.which("xvfb-run"):
            self.skipTest("no xvfb-run")
        d = tempfile.mkdtemp(prefix="skyhop-windowed-")
        self.addCleanup(shutil.rmtree, d, True)
        with open(os.path.join(d, "s.json"), "w") as f:
            f.write('{"window": {"vsync": false, "maxFps": 0}}')
        # The shortest level: the run takes its whole length in real time.
        r = windowed_win(["--settings", "s.json", "--scene", "1", "--input", os.path.join(SOLUTIONS, "level_01.txt"),
                          "--store", "p.db", "--print-store", "--record-run", "run.txt"], d)
        self.started.result()
        self.assertEqual(r.returncode, 0, r.stderr)
        store = dict(line.split("=", 1) for line in r.stdout.splitlines() if "=" in line)
        with open(os.path.join(d, "run.txt")) as f:
            rec = f.read()
        deltas = set(re.findall(r"(?:^# dt |\s)(\w+)(?:\*\d+)?", "\n".join(l for l in rec.splitlines()
                                                                         if l.startswith("# dt "))))
        self.assertGreater(len(deltas), 3, "a real window's frames vary")
        p = self.fresh()
        status, body = self.server.submit(p["token"], 1, rec, int(store["LastWinTime"]))
        self.assertEqual((status, body.get("status"), body.get("ms")), (200, "verified", int(store["LastWinTime"])),
                         body)


if __name__ == "__main__":
    unittest.main(verbosity=2)

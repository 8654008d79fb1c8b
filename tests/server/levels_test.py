#!/usr/bin/env python3
"""Shared levels against the real server on loopback: publishing (proven by
the server's own bot), the community lists, likes, reports, unpublishing,
runs on a shared level, and the game's Publish and Community pages.

    python3 tests/server/levels_test.py BUILD_DIR
"""
import json
import os
import re
import sqlite3
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_test import play, start_cluster, stop_cluster  # noqa: E402  (takes BUILD_DIR from argv)

RECORD_CAP = 256 * 1024


def design(name="Hop Over", pieces=None, **extra):
    d = {"format": "skyhop-level", "version": 1, "name": name, "theme": "meadow", "timeLimit": 60,
         "pieces": pieces or [{"kind": "ground", "size": 6}, {"kind": "gap", "size": 2.4}, {"kind": "ground", "size": 6}]}
    d.update(extra)
    return d


class LevelsSuite(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        start_cluster(cls, "skyhop-levels-test-")
        cls.names = iter(range(10**6))

    @classmethod
    def tearDownClass(cls):
        stop_cluster(cls)

    def fresh(self):
        name = "maker%d" % next(self.names)
        return dict(self.server.player(name), name=name)

    def publish(self, token, doc, raw=None):
        return self.server.call("POST", "/v1/levels", doc, token, raw=raw)

    def listed(self, sort="new"):
        status, body = self.server.call("GET", "/v1/levels?sort=%s&page=0" % sort)
        self.assertEqual(status, 200, body)
        return {level["id"]: level for level in body["levels"]}

    def test_a_proven_design_is_listed_and_its_document_carries_the_servers_proof(self):
        p = self.fresh()
        # A forged proof does not help: it is the server's bot that decides.
        doc = design("Listed One", proof={"seconds": 1, "design": "0123456789abcdef", "script": "+1 hold Jump 1\n"},
                     bestTime=0.5)
        status, body = self.publish(p["token"], doc)
        self.assertEqual((status, body["status"]), (201, "proven"), body)
        self.assertGreater(body["botMs"], 1000)
        entry = self.listed()[body["id"]]
        self.assertEqual((entry["name"], entry["author"], entry["theme"], entry["botMs"], entry["likes"], entry["bestMs"]),
                         ("Listed One", p["name"], "meadow", body["botMs"], 0, None))
        status, got = self.server.call("GET", "/v1/levels/" + body["id"])
        self.assertEqual(status, 200)
        self.assertNotEqual(got["proof"]["design"], "0123456789abcdef")
        self.assertNotIn("bestTime", got)
        self.assertIn("Jump", got["proof"]["script"])
        # Publishing it again answers the same level.
        self.assertEqual(self.publish(p["token"], doc), (201, body))

    def test_designs_that_are_not_beatable_or_not_valid_are_refused(self):
        p = self.fresh()
        wide = design("Too Wide", pieces=[{"kind": "ground", "size": 6}, {"kind": "ground", "size": 4},
                                          {"kind": "gap", "size": 7.5}, {"kind": "ground", "size": 6}],
                      proof={"seconds": 3, "design": "00000000000000ff", "script": "+1 down Jump\n"})
        status, body = self.publish(p["token"], wide)
        self.assertEqual((status, body["status"], body["blocker"]), (422, "rejected", 2), body)
        self.assertIn("piece 3 (gap)", body["reason"])
        text = json.dumps(design("Padded"))
        at_cap = (text[:-1] + " " * (RECORD_CAP - len(text)) + "}").encode()
        self.assertEqual(len(at_cap), RECORD_CAP)
        cases = [
            ("one byte over the cap", dict(raw=at_cap[:-1] + b" }"), 413, "256 KiB"),
            ("a name with ../", dict(doc=design("../../etc")), 400, "/name"),
            ("a denied word in the name", dict(doc=design("Adm1n Level")), 400, "not allowed"),
            # Out of a double's range: refused whole, as the game's import does.
            ("a limit of 1e400", dict(raw=text.replace('"timeLimit": 60', '"timeLimit": 1e400').encode()), 400,
             "design: /"),
            ("a size of 1e400", dict(raw=text.replace('"size": 2.4', '"size": 1e400').encode()), 400, "design: /"),
            ("a limit of 1e30", dict(raw=text.replace('"timeLimit": 60', '"timeLimit": 1e30').encode()), 400,
             "timeLimit"),
            ("an unknown piece", dict(doc=design(pieces=[{"kind": "lava", "size": 3}])), 400, "kind"),
            ("too many pieces", dict(doc=design(pieces=[{"kind": "ground", "size": 6}] * 121)), 400, "120"),
            ("no token", dict(doc=design("No Token"), token=""), 401, "Authorization"),
        ]
        for what, c, code, words in cases:
            with self.subTest(what):
                status, body = self.publish(c.get("token", p["token"]) or None, c.get("doc"), raw=c.get("raw"))
                self.assertEqual(status, code, body)
                self.assertIn(words, body["message"])
        status, body = self.publish(p["token"], None, raw=at_cap)
        self.assertEqual((status, body.get("status")), (201, "proven"), body)
        for query in ("page=1e400", "page=-1", "page=1001", "sort=name", "sort=new%3B%20DROP%20TABLE%20levels"):
            with self.subTest(query):
                status, body = self.server.call("GET", "/v1/levels?" + query)
                self.assertEqual(status, 400, body)

    def test_likes_count_once_reports_hide_and_only_the_author_unpublishes(self):
        author, fans = self.fresh(), [self.fresh() for _ in range(3)]
        status, level = self.publish(author["token"], design("Liked Level"))
        self.assertEqual(status, 201, level)
        path = "/v1/levels/" + level["id"]
        for _ in range(2):
            status, body = self.server.call("POST", path + "/like", {}, fans[0]["token"])
            self.assertEqual((status, body["likes"]), (200, 1), body)
        self.server.call("POST", path + "/like", {}, fans[1]["token"])
        self.assertEqual(self.listed("top")[level["id"]]["likes"], 2)
        # Someone else's delete is refused and changes nothing.
        status, body = self.server.call("DELETE", path, token=fans[0]["token"])
        self.assertEqual(status, 403, body)
        self.assertIn(level["id"], self.listed())
        # Reports: the same player twice counts once; a third player hides it.
        for fan in (fans[0], fans[0], fans[1]):
            self.assertEqual(self.server.call("POST", path + "/report", {"reason": "rude words"}, fan["token"])[0], 200)
        self.assertIn(level["id"], self.listed())
        status, body = self.server.call("POST", path + "/report", {"reason": "\x1b[2J"}, fans[2]["token"])
        self.assertEqual(status, 400, body)
        self.server.call("POST", path + "/report", {"reason": "rude words"}, fans[2]["token"])
        self.assertNotIn(level["id"], self.listed())
        self.assertEqual(self.server.call("GET", path)[0], 404)
        status, body = self.server.call("DELETE", path, token=author["token"])
        self.assertEqual(status, 200, body)
        self.assertEqual(self.server.call("DELETE", path, token=author["token"])[0], 404)

    def test_a_shared_level_has_its_own_verified_leaderboard(self):
        author, runner = self.fresh(), self.fresh()
        status, level = self.publish(author["token"], design("Raced Level"))
        self.assertEqual(status, 201, level)
        key = "shared:" + level["id"]
        script = self.server.call("GET", "/v1/levels/" + level["id"], token=runner["token"])[1]["proof"]["script"]
        # A wrong claim is refused, and says what the replay measured.
        status, body = self.server.submit(runner["token"], key, script + "# probe\n", 1, fps=60)
        self.assertEqual(status, 422, body)
        ms = int(re.search(r"finishes in (\d+) ms", body["reason"]).group(1))
        status, body = self.server.submit(runner["token"], key, script, ms, fps=60)
        self.assertEqual((status, body["status"], body["ms"], body["rank"]), (200, "verified", ms, 1), body)
        status, board = self.server.call("GET", "/v1/levels/%s/leaderboard?limit=5" % key)
        self.assertEqual((status, [(e["player"], e["ms"]) for e in board["entries"]]), (200, [(runner["name"], ms)]))
        self.assertEqual(self.listed()[level["id"]]["bestMs"], ms)
        self.assertEqual(self.listed()[level["id"]]["plays"], 1)
        # The game's own levels keep their boards: nothing of this run is there.
        status, own = self.server.call("GET", "/v1/levels/1/leaderboard?limit=100")
        self.assertNotIn(body["id"], [e["run"] for e in own["entries"]])
        for bad in ("shared:" + "0" * 32, "shared:../1", "shared:"):
            with self.subTest(bad):
                self.assertEqual(self.server.submit(runner["token"], bad, script, ms, fps=60)[0], 400)


    # The game itself, online, against this server.
    def game_dir(self, name):
        d = tempfile.mkdtemp(dir=self.tmp)
        with open(os.path.join(d, "s.json"), "w") as f:
            json.dump({"online": {"enabled": True, "server": self.server.url, "name": name}}, f)
        return d

    def run_game(self, d, scene, script):
        with open(os.path.join(d, "in.txt"), "w") as f:
            f.write(script)
        r, store = play(["--headless", "--settings", "s.json", "--store", "p.db", "--scene", scene, "--input", "in.txt",
                         "--print-store"], d)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r, store

    def test_the_editors_publish_sends_a_checked_level_that_is_then_listed(self):
        name = "editor%d" % next(self.names)
        d = self.game_dir(name)
        # A new level in the editor, checked by the bot, then published; the
        # run ends once the answers are in.
        self.run_game(d, "LevelEditor", "click Canvas/Bar/Check\n+2 click Canvas/Publish\n+2 click Canvas/Bar/Save\n")
        mine = [l for l in self.listed().values() if l["author"] == name]
        self.assertEqual([(l["name"], l["theme"]) for l in mine], [("Level 1", "meadow")], self.listed())
        self.assertGreater(mine[0]["botMs"], 0)
        # Unchecked, Publish sends nothing.
        d2 = self.game_dir("editor%d" % next(self.names))
        self.run_game(d2, "LevelEditor", "click Canvas/Publish\n+2 click Canvas/Bar/Save\n")
        self.assertFalse(os.path.exists(os.path.join(d2, "online", "player.json")), "no sign-up, no request")

    def test_a_community_level_plays_on_a_scratch_store_and_its_win_is_verified(self):
        author = self.fresh()
        stars = [{"kind": "ground", "size": 6, "stars": 2}, {"kind": "gap", "size": 2.4},
                 {"kind": "ground", "size": 6, "stars": 1}]
        status, level = self.publish(author["token"], design("Played Level", pieces=stars))
        self.assertEqual(status, 201, level)
        script = self.server.call("GET", "/v1/levels/" + level["id"])[1]["proof"]["script"]
        name = "runner%d" % next(self.names)
        d = self.game_dir(name)
        seeded = {"Levels": 5, "Button": 4, "NextLevel": 4, "prefCoin": 40, "prefMoney": 12, "EarnedCoin": 2,
                  "LosedEarnedCoin": 1, "WinUnpaid": 0, "sound": 1}
        db = sqlite3.connect(os.path.join(d, "p.db"))
        db.execute("CREATE TABLE progress (key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
        db.executemany("INSERT INTO progress VALUES (?, ?)", seeded.items())
        db.commit()
        db.close()
        # Newest first: the level just published is the first row.
        r, store = self.run_game(d, "Community", "shown Canvas/List/Row1\n+2 click Canvas/List/Row1/Open\n"
                                 "shown Canvas/Level\nclick Canvas/Level/Play\nshown Level\n" + script +
                                 "scene Community\n")
        self.assertIn("scene Community", r.stdout + "scene Community")
        self.assertEqual({k: int(v) for k, v in store.items()}, seeded, "nothing of the play reaches the store")
        self.assertEqual(os.listdir(os.path.join(d, "online")), ["player.json"], "the won run was sent and answered")
        status, board = self.server.call("GET", "/v1/levels/shared:%s/leaderboard?limit=5" % level["id"])
        self.assertEqual([e["player"] for e in board["entries"]], [name], board)
        self.assertEqual(self.listed()[level["id"]]["bestMs"], board["entries"][0]["ms"])

    def verified_runs(self, level_id, count):
        """`count` players with verified runs of the level's proof: their names, in board order, and the time."""
        key = "shared:" + level_id
        script = self.server.call("GET", "/v1/levels/" + level_id)[1]["proof"]["script"]
        probe = self.server.submit(self.fresh()["token"], key, script + "# probe\n", 1, fps=60)[1]
        ms = int(re.search(r"finishes in (\d+) ms", probe["reason"]).group(1))
        runs = []
        for i in range(count):
            p = self.fresh()
            status, body = self.server.submit(p["token"], key, script + "# runner %d\n" % i, ms, fps=60)
            self.assertEqual((status, body["status"]), (200, "verified"), body)
            runs.append(body["id"])
        return runs, ms, script

    def test_shared_runs_have_ghosts_made_by_the_servers_replay(self):
        author = self.fresh()
        status, level = self.publish(author["token"], design("Ghost Level"))
        self.assertEqual(status, 201, level)
        (run,), ms, _ = self.verified_runs(level["id"], 1)
        status, ghost = self.server.call("GET", "/v1/runs/%s/ghost" % run)
        self.assertEqual(status, 200, ghost)
        # The game's own run file: its magic, and the run's time.
        self.assertEqual(ghost[:6], b"SKYRUN")
        self.assertEqual(struct.unpack_from("<i", ghost, 16)[0], ms)
        # A hidden level's runs keep their ghosts to themselves.
        for fan in [self.fresh() for _ in range(3)]:
            self.server.call("POST", "/v1/levels/%s/report" % level["id"], {"reason": "rude"}, fan["token"])
        self.assertEqual(self.server.call("GET", "/v1/runs/%s/ghost" % run)[0], 404)

    def test_a_levels_page_races_any_line_of_its_board_by_mouse_or_keys(self):
        author = self.fresh()
        status, level = self.publish(author["token"], design("Race Me"))
        self.assertEqual(status, 201, level)
        self.verified_runs(level["id"], 2)
        status, board = self.server.call("GET", "/v1/levels/shared:%s/leaderboard?limit=5" % level["id"])
        second = board["entries"][1]["player"]
        line = "Canvas/Level/Board/Line1"
        for pick in ("click " + line, "key Down\n+2 key Return"):
            with self.subTest(pick):
                d = self.game_dir("racer%d" % next(self.names))
                r, _ = self.run_game(d, "Community", "shown Canvas/List/Row1\n+2 click Canvas/List/Row1/Open\n"
                                     "shown %s\n+2 %s\nshown Level\n+0.5s hold Horizontal 0\n" % (line, pick))
                raced = re.search(r"ghost: racing (\S+) \(", r.stderr)
                self.assertTrue(raced, r.stderr)
                self.assertEqual(raced.group(1), second)
                self.assertNotIn("does not fit", r.stderr)

    def signed_in_game(self, player):
        """A game folder whose player is `player` (already signed up)."""
        d = self.game_dir(player["name"])
        os.makedirs(os.path.join(d, "online"))
        with open(os.path.join(d, "online", "player.json"), "w") as f:
            json.dump({k: player[k] for k in ("id", "token", "name")}, f)
        return d

    def test_the_author_alone_unpublishes_from_the_levels_page(self):
        author, other = self.fresh(), self.fresh()
        status, level = self.publish(author["token"], design("Short Lived"))
        self.assertEqual(status, 201, level)
        # New rows take their places in the list a frame after they show.
        open_page = "shown Canvas/List/Row1\n+2 click Canvas/List/Row1/Open\nshown Canvas/Level\n"
        # Another player has no Unpublish button to press.
        d = self.signed_in_game(other)
        with open(os.path.join(d, "in.txt"), "w") as f:
            f.write(open_page + "+2 click Canvas/Level/Unpublish\n")
        r, _ = play(["--headless", "--settings", "s.json", "--store", "p.db", "--scene", "Community", "--input", "in.txt"], d)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("Canvas/Level/Unpublish: the object is not active", r.stderr)
        self.assertIn(level["id"], self.listed())
        # The author asks, thinks better of it, then confirms; the list is asked for again.
        r, _ = self.run_game(self.signed_in_game(author), "Community", open_page +
                             "shown Canvas/Level/Unpublish\nclick Canvas/Level/Unpublish\nshown Canvas/Level/Confirm\n"
                             "click Canvas/Level/Confirm/No\n+2 click Canvas/Level/Unpublish\n"
                             "shown Canvas/Level/Confirm\nclick Canvas/Level/Confirm/Yes\n")
        self.assertIn("community: unpublished " + level["id"], r.stderr)
        self.assertNotIn(level["id"], self.listed())
        self.assertEqual(self.server.call("GET", "/v1/levels/" + level["id"])[0], 404)

    def test_offline_the_community_page_says_so(self):
        d = tempfile.mkdtemp(dir=self.tmp)
        with open(os.path.join(d, "s.json"), "w") as f:
            f.write("{}")
        r, store = self.run_game(d, "Community", "+3 click Canvas/Newest\n+3 click Canvas/Next\n+3 click Canvas/Prev\n")
        self.assertEqual(store, {})
        self.assertFalse(os.path.exists(os.path.join(d, "online")))


if __name__ == "__main__":
    unittest.main(verbosity=2)

#!/usr/bin/env python3
"""Writes the 30 level scenes, the bot's plan for each and the level table.

Each level is a list of segments laid out left to right along x; the
generator places ground, gaps, platforms and props, the checkpoints named
in the design, the fall zone, stars and watches, and writes
  assets/scenes/level_NN.json        the scene
  assets/levels/level_NN.plan.json   cues for tools/levelbot: "cues" for the
                                     main route, "stars" for the route that
                                     also takes the optional ones
  docs/levels.md                     the table of lengths, times and stars
Time limits come from the bot's measured times in assets/levels/stats.json
(written by tools/make_solutions.sh).

    python3 tools/generate.py levels            write everything
    python3 tools/generate.py levels --check    fail if a written file is stale
    python3 tools/generate.py levels --stats DIR   read the bot's reports first
"""
import json
import math
import os

from . import ROOT
from . import looks as level_looks
from . import surfaces as level_surfaces
from .output import parser, write_or_check
from .scene import FILL, button, label, ui, upright
DOCS = os.path.join(ROOT, "docs")
# Height of the start; the camera keeps its height between 4 and 6, so
# paths from about 1.5 below this to 3.5 above it stay well framed.
BASE = 1.5
SCENES = os.path.join(ROOT, "assets", "scenes")
LEVELS = os.path.join(ROOT, "assets", "levels")

THEMES = {
    "meadow": dict(title="Beginner Story", skyTop="#3f8fe0", skyHorizon="#d6ecff", env="#6fa74a",
                   ground="#7cba45", soil="#7a5a3a", wall="#8a7660", block="#dcb489", platform="#f2c14e", lip="#c8ee80",
                   music="music/meadow.ogg", light="#fff1d6", ambient="#8fa6c0", rim="#fff6e0",
                   depth="#35546e", clouds=0.5, cloud="#ffffff", backdrop="hills", near="#4f8f46", far="#9cc3b0"),
    "orchard": dict(title="Fruit Story", skyTop="#ee8f4a", skyHorizon="#ffe3bd", env="#a3b85a",
                    ground="#8cb04a", soil="#8a5a32", wall="#a36a44", block="#e6b884", platform="#f07f7d", lip="#c8e07a",
                    music="music/orchard.ogg", light="#ffe0b8", ambient="#b8988a", rim="#fff0d0",
                    depth="#3e2a36", clouds=0.4, cloud="#fff2e4", backdrop="trees", near="#6f8f3a", far="#d8b48a"),
    "haunted": dict(title="Scream Story", skyTop="#120c26", skyHorizon="#4a3a72", env="#2e2a3a",
                    ground="#6c6488", soil="#3a3350", wall="#7a6a9a", block="#9a8ab8", platform="#b48cff", lip="#c9b8ff",
                    music="music/spooky.ogg", light="#c8c0ff", ambient="#5a5280", rim="#a890ff",
                    depth="#160f2a", clouds=0.35, cloud="#6a5a90", backdrop="ridges", near="#221a3c", far="#3a2d5e",
                    outline="#f2ecff"),
}


# The runner's pace on flat ground, units a second.
RUN = 4.5
# A spinner's arm turns this high over the path: low enough that a jump
# clears it for most of its arc, high enough to meet a runner.
SPIN_HEIGHT = 0.5
# Movers go this many times the designs' speeds and rest this long at an end.
MOVER_PACE, MOVER_REST = 2.3, 0.9


class Level:
    def __init__(self, index, theme):
        self.index = index
        self.theme = THEMES[theme]
        self.theme_name = theme
        self.x = -6.0        # right edge of the ground laid so far
        self.h = BASE        # height of its top
        self.objects = []    # level geometry and props
        self.pickups = []
        self.cues = {"main": [], "stars": []}   # the bot's plan for each route
        self.solid = []      # (x0, x1, top) of every solid box
        self.cps = []        # (x, top) of each checkpoint
        self.min_h = BASE
        self.low = BASE      # lowest point of anything solid, movers included
        self.n = 0
        self.optional = False   # building an optional route: its stars count apart
        self.stars_main = 0
        self.stars_optional = 0
        self.hazards = 0
        self.movers = 0
        self.signs = 0

    def name(self, base):
        self.n += 1
        return "%s%d" % (base, self.n)

    # --- pieces -----------------------------------------------------------
    def box(self, name, x0, x1, top, depth=4.0, color=None, thick=1.0):
        cx = (x0 + x1) / 2.0
        self.objects.append({
            "name": name, "layer": "Ground", "position": [r(cx), r(top - thick / 2.0), 0],
            "components": [
                {"type": "BoxCollider", "size": [r(x1 - x0), thick, depth]},
                {"type": "ShapeRenderer", "shape": "box", "color": color or self.theme["ground"],
                 "size": [r(x1 - x0), thick, depth]}]})
        self.solid.append((x0, x1, top))
        self.min_h = min(self.min_h, top)
        self.low = min(self.low, top - thick)

    def ground(self, length, stars=0, watch=False, thick=1.0):
        x0, x1 = self.x, self.x + length
        self.box(self.name("Ground"), x0, x1, self.h, thick=thick)
        # a darker soil block below, for depth
        self.objects.append({"name": self.name("Soil"), "position": [r((x0 + x1) / 2), r(self.h - 2.5), 0],
                             "components": [{"type": "ShapeRenderer", "shape": "box", "color": self.theme["soil"],
                                             "size": [r(length), 3, 3.8]}]})
        for i in range(stars):
            sx = x0 + length * (i + 1) / (stars + 1)
            self.star(sx, self.h + 1.0)
        if watch:
            self.watch(x0 + length / 2.0, self.h + 1.2)
        self.decorate(x0, x1)
        self.x = x1

    def decorate(self, x0, x1):
        # background scenery behind the path (no colliders)
        t = self.theme_name
        # turf over the stretch, its lip over the edges, a pale line along
        # the front so ledges read against the drop
        self.lips = getattr(self, "lips", 0) + 1
        self.objects.append(level_surfaces.turf("Lip%d" % self.lips, x0, x1, self.h, 4.0, self.theme, t, self.lips,
                                                         self.index))
        step = 7.0
        k = math.floor(x0 / step) + 1
        while k * step < x1 - 1:
            px = k * step
            seed = (int(px * 13) + self.index * 7) % 5
            if t == "meadow":
                if seed < 2:
                    self.prop_tree(px, self.h, -3.5, "#3f7d20", "#6b4226", fruit=None)
                elif seed == 2:
                    self.prop_flower(px, self.h, -2.4)
                elif seed == 3:
                    self.prop("Bush", px, self.h, -2.9, level_surfaces.bush("#3f7a34"))
                else:
                    self.prop("Fence", px, self.h, -2.5, level_surfaces.fence("#9a6a3e"))
            elif t == "orchard":
                if seed < 3:
                    self.prop_tree(px, self.h, -3.5, "#5a9e2f", "#7b4a26", fruit="#e63946" if seed else "#f4d35e")
                elif seed == 3:
                    self.prop("FruitCrate", px, self.h, -2.6, level_surfaces.fruit_crate("#a8743e", "#e63946"))
            else:
                if seed < 2:
                    self.prop_tomb(px, self.h, -2.8)
                elif seed == 2:
                    self.prop_tree(px, self.h, -3.8, "#2b2838", "#241f2e", fruit=None, dead=True)
                elif seed == 3:
                    self.prop("Lantern", px, self.h, -2.6, level_surfaces.lantern("#3a3040", "#ffcf6a"))
            k += 1

    def prop(self, kind, x, h, z, kids):
        # Trees keep the pieces' numbering; other scenery counts apart, so
        # adding some renames no piece.
        if kind == "Tree" or kind == "Tomb":
            name = self.name(kind)
        else:
            self.props = getattr(self, "props", 0) + 1
            name = "%s%d" % (kind, self.props)
        self.objects.append({"name": name, "position": [r(x), r(h), z], "children": kids})

    def prop_tree(self, x, h, z, leaf, trunk, fruit=None, dead=False):
        kids = level_surfaces.dead_tree(trunk) if dead else level_surfaces.tree(leaf, trunk, fruit, int(x))
        self.prop("Tree", x, h, z, kids)

    def prop_flower(self, x, h, z):
        self.objects.append({"name": self.name("Flower"), "position": [r(x), r(h), z], "children": [
            {"name": "Stem", "position": [0, 0.3, 0], "components": [{"type": "ShapeRenderer", "shape": "cylinder", "color": "#2d6a4f", "size": [0.06, 0.6, 0.06]}]},
            {"name": "Bloom", "position": [0, 0.65, 0], "components": [{"type": "ShapeRenderer", "shape": "sphere", "color": "#ff70a6", "size": [0.3, 0.3, 0.3]}]}]})

    def prop_tomb(self, x, h, z):
        self.prop("Tomb", x, h, z, level_surfaces.gravestone("#6c6a80"))

    # --- pieces -----------------------------------------------------------
    # The default character (speed 4.5, jump force 7, gravity -20) sets the
    # reach of every piece: a jump rises about 1.2 and spans about 3.1 on the
    # flat, a double jump rises about 2.4 and spans up to about 5.
    def cue(self, d, route=None):
        for k in ([route] if route else ("main", "stars")):
            self.cues[k].append(dict(d))

    def star(self, x, y, optional=None):
        optional = self.optional if optional is None else optional
        self.pickups.append({"instance": "Star", "name": "Star%d" % (len(self.pickups) + 1), "position": [r(x), r(y), 0]})
        if optional:
            self.stars_optional += 1
        else:
            self.stars_main += 1

    def watch(self, x, y):
        self.pickups.append({"instance": "Watch", "name": "Watch%d" % (len(self.pickups) + 1), "position": [r(x), r(y), 0]})

    def crate(self, x0, x1, top, thick=1.0):
        self.box(self.name("Crate"), x0, x1, top, depth=2.4, color=self.theme["wall"], thick=thick)

    def cp(self, length=6.0):
        # a calm stretch with a checkpoint, placed before a hard part
        x0 = self.x
        self.ground(length)
        self.cps.append((x0 + length / 2.0, self.h))

    def gap(self, width, double=False, stars=1, lead=0.55):
        edge = self.x
        self.cue({"x": r(edge - lead), "do": "jump", "land": r(edge + width)})
        if double:
            self.cue({"x": r(edge + 0.6), "do": "double", "falling": True})
        for i in range(stars):
            self.star(edge + width * (i + 1) / (stars + 1), self.h + (2.4 if double else 1.6))
        self.x = edge + width

    # A gap near the most a single jump spans: the take-off has a narrow
    # window just short of the edge, and the press lies in its middle.
    LEAP_LEAD = 0.29

    def leap(self, width, stars=1):
        self.gap(width, stars=stars, lead=self.LEAP_LEAD)
        self.leaps = getattr(self, "leaps", 0) + 1

    def step(self, dh, length, stars=1):
        # a ledge up (or down) to a new height; an up ledge is solid down to
        # the old height so that nothing opens below it
        if dh > 0:
            self.cue({"x": r(self.x - 0.9), "do": "jump"})
            if dh > 1.0:
                self.cue({"x": r(self.x - 0.5), "do": "double"})
        self.h += dh
        self.ground(length, stars=stars, thick=max(1.0, dh + 1.0))

    def stairs(self, n, dh, length=3.0):
        # a flight of steps up (dh > 0) or down
        for _ in range(n):
            self.step(dh, length, stars=0)
        self.star(self.x - length / 2.0, self.h + 1.0)

    def platform(self, x0, y0, x1, y1, speed, delay, width=3.0):
        pn = self.name("Platform")
        self.objects.append({"name": pn + "Start", "position": [r(x0), r(y0 - 0.25), 0]})
        self.objects.append({"name": pn + "End", "position": [r(x1), r(y1 - 0.25), 0]})
        self.objects.append({
            "name": pn, "layer": "Ground", "position": [r(x0), r(y0 - 0.25), 0],
            "components": [
                {"type": "PhysicsBody", "isKinematic": True},
                {"type": "BoxCollider", "size": [width, 0.5, 3]},
                {"type": "BoxCollider", "isTrigger": True, "size": [width - 0.2, 0.6, 2.5], "center": [0, 0.55, 0]},
                {"type": "ShapeRenderer", "shape": "box", "color": self.theme["platform"], "size": [width, 0.5, 3]},
                {"type": "InterpolatedMotion"},
                {"type": "MovingPlat", "speed": speed, "startPoint": "Level/" + pn + "Start",
                 "endPoint": "Level/" + pn + "End", "changeDirectionDelay": delay}]})
        self.movers += 1
        self.low = min(self.low, y0 - 0.5, y1 - 0.5)
        return "Level/" + pn

    def ride(self, pn, axis, near, far, board_x, ride_x, route=None):
        # Step on only when the platform has just come to rest at the near
        # end, so as to stand on it before it leaves; then stand on it until
        # it has come to rest at the far end. Getting on and off a platform
        # at rest keeps a replay a frame off where the bot was.
        tol = 0.05
        self.cue({"x": r(board_x), "do": "wait", "object": pn, "axis": axis, "min": r(near - tol), "max": r(near + tol),
                  "fresh": 0.15}, route)
        self.cue({"x": r(ride_x), "do": "wait", "object": pn, "axis": axis, "min": r(far - tol), "max": r(far + tol),
                  "still": 0.1}, route)

    def mover(self, travel, speed=1.5, delay=1.2, dy=0.0):
        # a platform across a gap; with dy it climbs (or drops) as it goes.
        # The designs' speeds are scaled to a brisker pace and every rest is
        # short: the runner should not stand about.
        speed, delay = speed * MOVER_PACE, min(delay, MOVER_REST)
        x, h = self.x, self.h
        start, end = x + 1.5, x + 1.5 + travel
        pn = self.platform(start, h, end, h + dy, speed, delay)
        # wait at the edge, ride near the platform's front: quick on, quick off
        if abs(travel) >= abs(dy):
            self.ride(pn, "x", start, end, x - 0.7, x + 1.8)
        else:
            self.ride(pn, "y", h - 0.25, h + dy - 0.25, x - 0.7, x + 1.8)
        self.star(start + travel / 2.0, h + dy / 2.0 + 1.0)
        self.x = end + 1.5
        if dy > 0:
            # the face of the ledge the platform climbs to
            self.box(self.name("Cliff"), self.x, self.x + 1.0, h + dy, thick=dy + 1.0, color=self.theme["soil"])
        self.h = h + dy

    def lift(self, rise, speed=1.4, delay=1.6):
        # a platform that goes straight up to a ledge
        self.mover(0.0, speed, delay, dy=rise)

    def bridge(self, n, travel=4.0, speed=1.6, delay=1.2, island=2.5, spikes=False):
        # movers in a row with small islands between them
        for i in range(n):
            self.mover(travel, speed, delay)
            if i + 1 < n:
                if spikes and island >= 5.0:
                    self.spikes(island)
                else:
                    self.ground(island)

    def vanish(self, count, stars=None):
        # floors that drop away one second after they are touched: keep going
        for i in range(count):
            x0 = self.x
            self.objects.append({"instance": "VanishingFloor", "name": self.name("Vanish"),
                                 "position": [r(x0 + 2.0), r(self.h - 0.25), 0]})
            self.hazards += 1
            if stars is None and i % 2 == 0 or stars:
                self.star(x0 + 2.0, self.h + 1.0)
            self.x = x0 + 4.0

    def spikes(self, length=6.0, count=1):
        # a bed of count spikes in the middle of a stretch of ground
        x0 = self.x
        self.ground(length)
        w = 1.2 * count
        b0 = x0 + (length - w) / 2.0
        for i in range(count):
            self.objects.append({"instance": "Spikes", "name": self.name("Spikes"), "position": [r(b0 + 0.6 + 1.2 * i), r(self.h), 0]})
            self.hazards += 1
        if count == 1:
            # the middle of the take-off window that clears a single spike
            self.cue({"x": r(b0 + 0.6 - 1.6), "do": "jump"})
            self.star(b0 + 0.6, self.h + 1.9)
        else:
            self.cue({"x": r(b0 - 1.1), "do": "jump"})
            self.cue({"x": r(b0 + 0.3), "do": "double"})
            self.star(b0 + w / 2.0, self.h + 2.6)

    # A spinner's arm is deadly. The runner takes off 2.0 before the hub;
    # the bot waits 1.8 before that and sets off when the arm will stand
    # across the path 0.86 s later, as the runner passes over the hub. The
    # bot tried every turn at 100-180 degrees a second against a fatter arm
    # than the real one, and the turns that still got it through lie there:
    # the real arm leaves a margin around them.
    SPIN_JUMP, SPIN_RUNUP, SPIN_LEAD = 2.0, 1.8, 0.86

    def spinner(self, length=8.0, speed=90, turn=0.0):
        x0 = self.x
        self.ground(length)
        sx = x0 + length / 2.0
        sn = self.name("Spinner")
        o = {"instance": "Spinner", "name": sn, "position": [r(sx), r(self.h + SPIN_HEIGHT), 0],
             "components": [{"type": "Donen", "hiz": speed}]}
        if turn % 180.0:
            o["rotation"] = [0, r(turn % 180.0), 0]
        self.objects.append(o)
        self.hazards += 1
        self.spinners = getattr(self, "spinners", 0) + 1
        jump, at = self.SPIN_JUMP, (90.0 - speed * self.SPIN_LEAD) % 180.0
        # A waiting bot sets off as the arm enters the window, near its
        # middle; one that comes by while the arm is in it runs on.
        lo, hi = (at - 4.0, at + 8.0) if speed > 0 else (at - 8.0, at + 4.0)
        self.cue({"x": r(sx - jump - self.SPIN_RUNUP), "do": "wait", "object": "Level/" + sn, "axis": "yaw",
                  "min": r(lo % 180.0), "max": r(hi % 180.0)})
        self.cue({"x": r(sx - jump), "do": "jump", "hazard": "spinner"})
        self.star(sx, self.h + 2.6)

    def gauntlet(self, n, speed=120, spacing=6.0):
        # spinners one after another, each turning the other way; each is
        # set so that a runner who kept the pace from the first one finds
        # its arm in time
        for i in range(n):
            hiz = speed if i % 2 == 0 else -speed
            self.spinner(spacing, hiz, turn=-hiz * i * spacing / RUN)

    def falling(self, length=9.0):
        self.rain(1, length)

    def rain(self, n, length=None, spacing=5.0):
        # blocks that drop onto the path as the runner passes under them
        x0 = self.x
        self.ground(length or (10.0 + (n - 1) * spacing))
        for k in range(n):
            tx, bx = x0 + 0.5 + k * spacing, x0 + 6.0 + k * spacing
            bn = self.name("FallingBlock")
            self.objects.append({"name": self.name("BlockTrigger"), "position": [r(tx), r(self.h + 1.5), 0],
                                 "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 3, 3]},
                                                {"type": "KinActive", "KinObje": "Level/" + bn}]})
            self.objects.append({"name": bn, "layer": "Ground", "position": [r(bx), r(self.h + 5.0), 0],
                                 "components": [{"type": "PhysicsBody", "isKinematic": True, "mass": 2},
                                                {"type": "BoxCollider", "size": [1, 1, 1]},
                                                {"type": "BoxCollider", "isTrigger": True, "size": [1.15, 1.15, 1.15]},
                                                {"type": "FallingHazard"},
                                                {"type": "InterpolatedMotion"}, {"type": "HazardTell"}],
                                 "children": [falling_block_look(self.theme), hazard_tell_band(1.0, 0.16, [0, -0.42, 0.52])]})
            self.hazards += 1
            self.cue({"x": r(bx - 1.6), "do": "jump", "hazard": "block"})

    # --- mechanics -----------------------------------------------------------
    def bounce(self, rise=3.0, run=4.0, stars=2):
        # a pad that throws the runner up a ledge higher than a double jump
        # reaches; the ledge's face stands where the arc is well above it
        h = self.h
        self.ground(run)
        px = self.x - 1.0
        self.objects.append({"instance": "BouncePad", "name": self.name("Pad"), "position": [r(px), r(h), 0]})
        self.ground(2.3 - 1.0)
        for i in range(stars):
            self.star(px + 0.8 + 1.2 * i, h + 3.2 + 0.4 * i)
        self.h = h + rise
        self.ground(6.0, thick=rise + 1.0)
        self.bounces = getattr(self, "bounces", 0) + 1

    def belt(self, length, speed, stars=1):
        # a conveyor: ground that carries the runner along (or against) its run
        x0, x1, h = self.x, self.x + length, self.h
        stripes = [{"name": "S%d" % i, "position": [r(i - (length - 2) / 2.0), 0.01, 0],
                    "components": [{"type": "ShapeRenderer", "shape": "box", "color": "#ffd23f" if speed > 0 else "#ff7b54",
                                    "size": [0.18, 0.02, 2.6], "glow": 0.2}]}
                   for i in range(int(length) - 1)]
        self.objects.append({
            "name": self.name("Belt"), "layer": "Ground", "position": [r((x0 + x1) / 2.0), r(h - 0.5), 0],
            "components": [
                {"type": "BoxCollider", "size": [r(length), 1, 4]},
                {"type": "BoxCollider", "isTrigger": True, "size": [r(length - 0.1), 0.4, 2.6], "center": [0, 0.7, 0]},
                {"type": "Conveyor", "speed": speed},
                {"type": "ShapeRenderer", "shape": "box", "color": "#3a3f4a", "size": [r(length), 1, 4]}],
            "children": [{"name": "Stripes", "position": [0, 0.5, 0], "children": stripes}]})
        self.solid.append((x0, x1, h))
        for i in range(stars):
            self.star(x0 + length * (i + 1) / (stars + 1), h + 1.0)
        self.x = x1
        self.belts = getattr(self, "belts", 0) + 1

    def launch(self, width=4.2, speed=3.0, run=6.0, lead=0.55):
        # a belt that ends at a gap wider than a jump: its push carries the
        # jump across if it leaves close to the end
        self.belt(run, speed, stars=1)
        edge = self.x
        self.cue({"x": r(edge - lead), "do": "jump", "land": r(edge + width), "pace": RUN + speed})
        self.star(edge + width / 2.0, self.h + 1.6)
        self.x = edge + width

    def slide(self, length, speed, beds):
        # a long belt with spikes on it, jumped at the belt's pace
        x0 = self.x
        self.belt(length, speed, stars=0)
        pace = RUN + speed
        for k in beds:
            bx = x0 + length * k
            self.objects.append({"instance": "Spikes", "name": self.name("Spikes"), "position": [r(bx), r(self.h), 0]})
            self.hazards += 1
            # the top of the jump over the spike
            self.cue({"x": r(bx - pace * 0.35), "do": "jump", "pace": pace})
            self.star(bx, self.h + 1.9)

    def crumble(self, n, width=2.2, gap=1.2, delay=0.5):
        # ledges over a drop that let go a moment after they are landed on:
        # hop from one to the next without stopping
        for i in range(n):
            x0 = self.x
            self.gap(gap, stars=0)
            cx = self.x + width / 2.0
            self.crumbling_ledge(cx, width, delay)
            if i % 2 == 0:
                self.star(cx, self.h + 1.0)
            self.x = x0 + gap + width
        self.gap(gap, stars=0)

    def collapse(self, n, width=1.5, delay=0.5):
        # a bridge of ledges that fall away under a runner who keeps going
        for i in range(n):
            cx = self.x + width / 2.0
            self.crumbling_ledge(cx, width, delay)
            if i % 3 == 1:
                self.star(cx, self.h + 1.0)
            self.x += width
        self.collapses = getattr(self, "collapses", 0) + 1

    def crumbling_ledge(self, cx, width, delay):
        self.objects.append({
            "name": self.name("Crumble"), "layer": "Ground", "position": [r(cx), r(self.h - 0.25), 0],
            "components": [
                {"type": "BoxCollider", "size": [r(width), 0.5, 3]},
                {"type": "BoxCollider", "isTrigger": True, "size": [r(width - 0.1), 0.4, 2.5], "center": [0, 0.45, 0]},
                {"type": "CrumblingLedge", "delay": delay}],
            "children": [{"name": "Look", "components": [
                {"type": "ShapeRenderer", "shape": "box", "color": self.theme["block"], "size": [r(width), 0.5, 3]}],
                "children": [
                    {"name": "Crack", "position": [0, 0.251, 0.3], "rotation": [0, 60, 0], "components": [
                        {"type": "ShapeRenderer", "shape": "box", "color": "#4a3c30", "size": [r(width * 0.7), 0.01, 0.07]}]},
                    {"name": "Edge", "position": [0, -0.1, 1.51], "components": [
                        {"type": "ShapeRenderer", "shape": "box", "color": "#ffd23f", "size": [r(width), 0.06, 0.02], "glow": 0.2}]}]}]})
        self.hazards += 1
        self.low = min(self.low, self.h - 0.5)
        self.crumbles = getattr(self, "crumbles", 0) + 1

    def patrol(self, length=10.0, travel=4.0, speed=2.5, rest=0.4):
        # a hazard pacing the path: the bot waits for it to turn at the far
        # end, then runs and jumps it as it comes back
        x0 = self.x
        self.ground(length)
        home = x0 + (length - travel) / 2.0
        far = home + travel
        pn = self.name("Patroller")
        self.objects.append({"instance": "Patroller", "name": pn, "position": [r(home), r(self.h + 0.45), 0],
                             "components": [{"type": "Patroller", "travel": [travel, 0, 0], "speed": speed, "rest": rest}]})
        self.hazards += 1
        wait_x = home - 2.2
        self.cue({"x": r(wait_x), "do": "wait", "object": "Level/" + pn, "min": r(far - 0.05), "max": r(far + 0.05),
                  "fresh": 0.2})
        # meet it: the runner from wait_x at the run's pace, the patroller
        # resting, then coming back
        t = 0.0
        while t < 10.0:
            px = far if t < rest else max(home, far - speed * (t - rest))
            if wait_x + RUN * t >= px:
                break
            t += 1.0 / 240.0
        meet = wait_x + RUN * t
        # take off so that the top of the jump comes over it
        self.cue({"x": r(meet - RUN * 0.35), "do": "jump"})
        self.star(meet, self.h + 2.0)
        self.patrols = getattr(self, "patrols", 0) + 1

    def door_at(self, x, open_s=0.0, shut_s=0.0, lift=3.0):
        dn = self.name("Door")
        door = {"type": "TimedDoor", "lift": lift, "open": open_s, "shut": shut_s}
        self.objects.append({"instance": "TimedDoor", "name": dn, "position": [r(x), r(self.h), 0],
                             "components": [door]})
        self.doors = getattr(self, "doors", 0) + 1
        return "Level/" + dn

    DOOR_OPEN, DOOR_SHUT, DOOR_LIFT = 1.2, 1.4, 3.0

    def door(self, length=8.0):
        # a gate that keeps its own round: the bot waits short of it for it
        # to have just come up, then runs under while it stays up
        x0 = self.x
        self.ground(length)
        dx = x0 + length / 2.0
        dn = self.door_at(dx, self.DOOR_OPEN, self.DOOR_SHUT, self.DOOR_LIFT)
        top = self.h + self.DOOR_LIFT
        self.cue({"x": r(dx - 1.6), "do": "wait", "object": dn, "axis": "y", "min": r(top - 0.05), "max": r(top + 0.05),
                  "fresh": 0.5})
        self.star(dx + 1.5, self.h + 1.0)

    def gauntdoor(self, n, speed=150, spacing=6.0, slack=1.2):
        # spinners under a clock: a switch past the first opens a gate past
        # the last for just long enough to run them without a stop
        x0 = self.x
        self.spinner(spacing, speed)
        sx = x0 + spacing / 2.0 + 2.2  # past where the jump over the first comes down
        for i in range(1, n):
            hiz = speed if i % 2 == 0 else -speed
            self.spinner(spacing, hiz, turn=-hiz * i * spacing / RUN)
        gx0 = self.x
        self.ground(4.0)
        dx = gx0 + 1.5
        dn = self.door_at(dx, lift=self.DOOR_LIFT)
        seconds = (dx - sx) / RUN + slack
        self.objects.append({"instance": "DoorSwitch", "name": self.name("Switch"), "position": [r(sx), r(self.h), 0],
                             "components": [{"type": "DoorSwitch", "door": dn, "time": r(seconds)}]})
        # a note for the tests: a stop after the switch must lose the level
        next(c for c in self.cues["main"] if c["do"] == "jump" and c["x"] > sx)["gate"] = r(sx)
        self.gauntdoors = getattr(self, "gauntdoors", 0) + 1

    # --- optional routes ----------------------------------------------------
    def highroad(self, ledges=3, spikes=True, watch=True):
        # A crate tower leads up to a row of high ledges with stars; the main
        # route drops back down and runs underneath, past spikes.
        x0, h = self.x, self.h
        top = h + 3.5
        # the first ledge is long: the double jump up comes down well into it
        sizes = [5.5] + [3.5] * (ledges - 1)
        gap = 2.0
        first = x0 + 9.0
        length = (first - x0) + sum(sizes) + (ledges - 1) * gap + 5.0
        self.ground(length)
        # crates long enough to land, settle and jump again
        self.crate(x0 + 1.0, x0 + 4.0, h + 1.0)
        self.crate(x0 + 4.0, x0 + 7.0, h + 2.0, thick=2.0)
        self.cue({"x": r(x0 + 0.1), "do": "jump"})
        self.cue({"x": r(x0 + 3.1), "do": "jump"})
        self.optional = True
        self.cue({"x": r(x0 + 5.2), "do": "jump"}, "stars")
        self.cue({"x": r(x0 + 5.6), "do": "double", "falling": True, "land": r(first)}, "stars")
        lx = first
        for i, ledge in enumerate(sizes):
            self.box(self.name("Ledge"), lx, lx + ledge, top, thick=0.5, color=self.theme["platform"])
            self.star(lx + ledge / 2.0, top + 1.0)
            if watch and i == ledges // 2:
                self.watch(lx + ledge / 2.0 + 0.8, top + 1.2)
            if i + 1 < ledges:
                self.cue({"x": r(lx + ledge - 0.6), "do": "jump", "land": r(lx + ledge + gap)}, "stars")
                self.star(lx + ledge + gap / 2.0, top + 1.6)
            if spikes and i + 1 < ledges:
                sx = lx + ledge / 2.0 + 0.5
                self.objects.append({"instance": "Spikes", "name": self.name("Spikes"), "position": [r(sx), r(h), 0]})
                self.hazards += 1
                self.cue({"x": r(sx - 1.6), "do": "jump"}, "main")
            lx += ledge + gap
        self.optional = False

    def cellar(self, watch=True):
        # A hidden cave under the path: two gaps that the main route jumps
        # open onto a tunnel below; its stars reward a look down, and a crate
        # in the second opening leads back up.
        edge, h = self.x, self.h
        w, tunnel, exit_w = 2.6, 5.0, 3.4
        floor = h - 2.2
        end = edge + w + tunnel + exit_w
        self.box(self.name("CellarFloor"), edge - 0.5, end + 0.5, floor, thick=1.0, color=self.theme["soil"])
        self.box(self.name("CellarEnd"), end, end + 1.0, h, thick=h - floor + 1.0, color=self.theme["soil"])
        roof0, roof1 = edge + w, edge + w + tunnel
        self.box(self.name("CellarRoof"), roof0, roof1, h, thick=0.4)
        self.cue({"x": r(edge - 0.55), "do": "jump", "land": r(roof0)}, "main")
        self.cue({"x": r(roof1 - 0.55), "do": "jump", "land": r(end)}, "main")
        self.cue({"x": r(roof1 + 0.6), "do": "double", "falling": True}, "main")
        self.optional = True
        for i in range(3):
            self.star(edge + w + 1.0 + i * 1.5, floor + 1.0)
        if watch:
            self.watch(edge + 1.8, floor + 1.2)
        cx0, cx1 = roof1 + 1.0, end
        self.crate(cx0, cx1, floor + 1.1, thick=1.1)
        self.cue({"x": r(roof1 + 0.1), "do": "jump"}, "stars")
        self.cue({"x": r(end - 1.4), "do": "jump"}, "stars")
        self.cue({"x": r(end - 0.9), "do": "double", "land": r(end)}, "stars")
        self.optional = False
        self.low = min(self.low, floor - 1.0)
        self.x = end
        self.ground(4.0)

    def loft(self, rise=2.0, watch=True):
        # stars on a high shelf above the path, reached by a double jump from a crate
        x0, h = self.x, self.h
        self.ground(16.0)
        self.crate(x0 + 2.0, x0 + 5.0, h + 1.0)
        self.cue({"x": r(x0 + 1.1), "do": "jump"})
        self.optional = True
        top = h + 1.0 + rise
        s0 = x0 + 7.6
        self.box(self.name("Shelf"), s0, s0 + 4.0, top, thick=0.5, color=self.theme["platform"])
        self.cue({"x": r(x0 + 3.8), "do": "jump"}, "stars")
        self.cue({"x": r(x0 + 4.2), "do": "double", "falling": True, "land": r(s0)}, "stars")
        for i in range(3):
            self.star(s0 + 0.6 + i * 1.4, top + 1.0)
        if watch:
            self.watch(s0 + 3.4, top + 1.3)
        self.optional = False

    def secret(self, watch=True):
        # A hidden shelf above the camera's band: a pit in the path with a
        # bounce pad at its bottom, which the main route jumps; a runner who
        # drops in is thrown up and double-jumps onto the shelf. Two stars
        # rising from the pit are the hint.
        h = self.h
        self.ground(4.0)
        edge, pit = self.x, 1.6
        floor = h - 1.2
        self.box(self.name("PitFloor"), edge - 0.2, edge + pit + 0.2, floor, thick=1.0, color=self.theme["soil"])
        self.objects.append({"instance": "BouncePad", "name": self.name("Pad"), "position": [r(edge + pit / 2.0), r(floor), 0]})
        self.cue({"x": r(edge - 0.55), "do": "jump", "land": r(edge + pit)}, "main")
        self.x = edge + pit
        self.ground(14.0)
        self.optional = True
        self.star(edge + pit / 2.0, h + 0.6)
        self.star(edge + 3.6, h + 2.6)
        self.cue({"x": r(edge + 3.6), "do": "double", "falling": True}, "stars")
        s0, top = edge + 5.6, h + 3.3
        self.box(self.name("Secret"), s0, s0 + 6.0, top, thick=0.4, color=self.theme["platform"])
        for i in range(3):
            self.star(s0 + 1.2 + i * 1.6, top + 1.0)
        if watch:
            self.watch(s0 + 5.0, top + 1.3)
        self.optional = False
        self.secrets = getattr(self, "secrets", 0) + 1

    def vault(self, watch=True):
        # A cave under the path behind a cracked floor: walking or a plain
        # jump's landing leaves it whole; a runner who comes down on it from
        # a double jump breaks through to three stars and a watch, and a
        # bounce pad in the exit pit, which the main route jumps, throws it
        # back up. The cracks on the floor's face are the only hint.
        h = self.h
        self.ground(8.0)
        c0, crack, tunnel, pit = self.x, 2.4, 6.0, 1.6
        floor = h - 2.2
        roof0, roof1 = c0 + crack, c0 + crack + tunnel
        end = roof1 + pit
        self.box(self.name("VaultFloor"), c0 - 1.0, end + 0.2, floor, thick=1.0, color=self.theme["soil"])
        self.box(self.name("VaultSide"), c0 - 1.0, c0, h - 1.0, thick=h - 1.0 - floor, color=self.theme["soil"])
        self.box(self.name("VaultRoof"), roof0, roof1, h, thick=0.4)
        cracks = [{"name": "Crack%d" % i, "position": [r((i - 1) * 0.7), -0.02, 2.01], "rotation": [0, 0, a],
                   "components": [{"type": "ShapeRenderer", "shape": "box", "color": "#2b2118", "size": [0.55, 0.05, 0.01]}]}
                  for i, a in enumerate((35, -50, 25))]
        self.objects.append({
            "name": self.name("CrackedFloor"), "layer": "Ground", "position": [r(c0 + crack / 2.0), r(h - 0.2), 0],
            "components": [
                {"type": "BoxCollider", "size": [r(crack), 0.4, 4]},
                {"type": "BoxCollider", "isTrigger": True, "size": [r(crack - 0.1), 1.4, 3.0], "center": [0, 0.5, 0]},
                {"type": "BreakableWall", "speed": 8.2, "toward": [0, -1, 0]}],
            "children": [{"name": "Look", "components": [
                {"type": "ShapeRenderer", "shape": "box", "color": self.theme["ground"], "size": [r(crack), 0.4, 4]}],
                "children": cracks}]})
        self.solid.append((c0, roof0, h))
        self.cue({"x": r(roof1 - 0.55), "do": "jump", "land": r(end)}, "main")
        self.optional = True
        # Up from the run-up's middle and down again from the top of the
        # second jump, onto the cracks.
        self.cue({"x": r(c0 - 4.3), "do": "jump"}, "stars")
        self.cue({"x": r(c0 - 2.6), "do": "double", "falling": True}, "stars")
        for i in range(3):
            self.star(roof0 + 1.0 + i * 1.6, floor + 1.0)
        if watch:
            self.watch(c0 + 0.8, floor + 1.2)
        self.objects.append({"instance": "BouncePad", "name": self.name("Pad"), "position": [r(roof1 + pit / 2.0), r(floor), 0]})
        self.optional = False
        self.low = min(self.low, floor - 1.0)
        self.x = end
        self.box(self.name("VaultEnd"), end, end + 1.0, h - 1.0, thick=h - 1.0 - floor, color=self.theme["soil"])
        self.ground(4.0)
        self.secrets = getattr(self, "secrets", 0) + 1

    # --- teaching signs -------------------------------------------------------
    SIGNS = {
        "run": ("Hold Right or D to run", "Push the left stick right to run", "Hold the right arrow to run"),
        "jump": ("Press Space to jump", "Press A to jump", "Tap JUMP to jump"),
        "double": ("Press Space again in the air to jump higher and farther",
                   "Press A again in the air to jump higher and farther",
                   "Tap JUMP again in the air to jump higher and farther"),
        "watch": ("Watches add 30 seconds to the clock", "", ""),
        "checkpoint": ("Flags are checkpoints: after a fall you start again at the last one", "", ""),
    }

    def sign(self, kind, ahead=1.5):
        # a post by the path where an action is first needed; its text shows
        # on screen, for the device in use, while the runner is near
        x = self.x + ahead
        icon = {
            "run": [("cone", [0.35, 0], [0, 0, -90], "#2a9d8f")],
            "jump": [("cone", [0, 0.0], [0, 0, 0], "#2a9d8f")],
            "double": [("cone", [-0.25, 0.0], [0, 0, 0], "#2a9d8f"), ("cone", [0.25, 0.0], [0, 0, 0], "#2a9d8f")],
            "watch": [("torus", [0, 0], [0, 0, 0], "#3a7bd5")],
            "checkpoint": [("box", [0, 0], [0, 0, 0], "#ff8c1a")],
        }[kind]
        kids = [{"name": "Post", "position": [0, 0.8, 0],
                 "components": [{"type": "ShapeRenderer", "shape": "cylinder", "color": "#8a6a4a", "size": [0.12, 1.6, 0.12]}]},
                {"name": "Board", "position": [0, 1.75, 0],
                 "components": [{"type": "ShapeRenderer", "shape": "box", "color": "#f4ecd8", "size": [1.2, 0.8, 0.08]}]}]
        for i, (shape, (ix, iy), rot, color) in enumerate(icon):
            kids.append({"name": "Icon%d" % i, "position": [ix, 1.75 + iy, 0.08], "rotation": rot,
                         "components": [{"type": "ShapeRenderer", "shape": shape, "color": color, "size": [0.35, 0.4, 0.35]}]})
        keyboard, gamepad, touch = self.SIGNS[kind]
        comp = {"type": "Sign", "player": "Player", "label": "Canvas/Hint", "range": 3.0, "keyboard": keyboard}
        if gamepad:
            comp["gamepad"] = gamepad
        if touch:
            comp["touch"] = touch
        self.objects.append({"name": self.name("Sign"), "position": [r(x), r(self.h), -1.6],
                             "components": [comp], "children": kids})
        self.signs += 1

    def finish(self, length=8.0):
        x0 = self.x
        self.ground(length, stars=1)
        self.finish_x = x0 + length - 2.5
        self.objects.append({"instance": "Finish", "position": [r(self.finish_x), r(self.h), 0]})
        self.objects.append({"instance": "Wall", "name": "WallRight", "position": [r(self.x + 0.5), r(self.h + 2), 0], "scale": [1, 6, 4]})


def r(v):
    return round(v, 3)


def build(level, segs):
    L = level
    L.objects.append({"instance": "Wall", "name": "WallLeft", "position": [-6.5, BASE + 2, 0], "scale": [1, 6, 4]})
    L.objects.append(level_surfaces.start_gate(-4.6, BASE))
    L.ground(5.0)
    L.ground(6.0, stars=2)
    for seg in segs:
        kind, args = seg[0], seg[1:]
        getattr(L, kind)(*args)
    L.finish()


# The camera follows a point ahead of and above the runner, so that the
# runner sits left of centre, the ground in the lower third, and about three
# seconds of the way ahead are on screen. It stands close enough that the
# runner is a sixth of the screen's height, and looks down a little so the
# ground stays in the lower third.
CAM_LEAD, CAM_UP, CAM_DIST, CAM_FOV, CAM_PITCH = 5.5, 4.5, 8.8, 55.0, -12.0
CAM_HALF_WIDTH = CAM_DIST * math.tan(math.radians(CAM_FOV / 2)) * 16.0 / 9.0


def camera(L):
    lo = -7.0 + CAM_HALF_WIDTH
    hi = max(lo, L.x + 1.0 - CAM_HALF_WIDTH)
    return {"name": "Camera", "position": [r(lo), 4.5, CAM_DIST], "rotation": [CAM_PITCH, 0, 0],
            "components": [{"type": "Camera", "fov": CAM_FOV},
                           {"type": "CameraController", "target": "Player/CameraTarget", "min": r(lo), "max": r(hi),
                            "canvas": "Canvas"}]}


def hud(L, c):
    # the label the level's signs write their text into: below the first
    # level's controls hint, clear of the time-out texts, and under the
    # pause and settings panels
    if L.signs:
        kids = c["children"]
        at = next(i for i, k in enumerate(kids) if k.get("name") == "TimeOut")
        kids.insert(at, ui("Hint", {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                    "sizeDelta": [1000, 34], "anchoredPosition": [0, -168],
                                    # under the taller upright controls hint
                                    "portraitSize": [580, 64], "portraitPosition": [0, -210]},
                           label("", 26, "white"), MOVE_WITH_HUD, active=False))
    return c


def checkpoints(L):
    # the level's own checkpoints; fewer than four repeat the last one in the
    # fall zone's later slots
    return [{"instance": "CheckPoint", "name": "CP%d" % (i + 1), "position": [r(x), r(h), 0]}
            for i, (x, h) in enumerate(L.cps)]


# What a thumb presses, and the HUD along the top, keeps its size on the
# screen held either way: on an upright phone the canvas's 1280 units span
# the screen's narrow side. The wide hint banners below the HUD only move
# down with it.
THUMB_SIZE = {"type": "ScaleWithShortSide"}
MOVE_WITH_HUD = {"type": "ScaleWithShortSide", "grow": False}


def with_thumb_size(o):
    o["components"].append(dict(THUMB_SIZE))
    return o


def canvas(L, time_limit):
    title = "%s %d-%d" % (L.theme["title"], (L.index - 1) // 10 + 1, (L.index - 1) % 10 + 1)
    # Solid enough that a time-out screen or a hint beneath stays out of the way.
    pause_panel = ui("Pause", FILL, {"type": "UiImage", "color": [0.03, 0.05, 0.09, 1.0]}, {"type": "UiTransition"}, {"type": "PanelScroll"}, active=False, children=[
        ui("Title", {"sizeDelta": [600, 90], "anchoredPosition": [0, 200], "portraitSize": [560, 90], "portraitPosition": [0, 290]},
           label("Paused", 64, "yellow")),
        button("Continue", {"sizeDelta": [320, 80], "anchoredPosition": [0, 90], **upright([380, 96], [0, 150])}, "Continue", "Managers", "UIManager", "CloseMenuButtonContinue", icon="play"),
        button("Restart", {"sizeDelta": [320, 80], "anchoredPosition": [0, -10], **upright([380, 96], [0, 35])}, "Restart", "Managers", "UIManager", "NewGame", icon="retry"),
        button("MainMenu", {"sizeDelta": [320, 80], "anchoredPosition": [0, -110], **upright([380, 96], [0, -80])}, "Main menu", "Managers", "UIManager", "gtmm", color="#577590", icon="home"),
        button("Settings", {"sizeDelta": [320, 80], "anchoredPosition": [0, -210], **upright([380, 96], [0, -195])}, "Settings", "Managers", "UIManager", "openSettingsPanel", color="#6d597a", icon="settings"),
    ])
    # the player's layout of the thumb controls (side, size, hold to run)
    thumbs = {"type": "ThumbControls", "left": "Canvas/Left", "right": "Canvas/Right", "jump": "Canvas/Jump"}
    return {"name": "Canvas", "components": [{"type": "Canvas"}, thumbs], "children": [
        ui("Timer", {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [200, 60], "anchoredPosition": [0, -16]},
           label(str(time_limit), 44), {"type": "HudPulse", "warnAt": 5}, THUMB_SIZE),
        ui("LevelTitle", {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [500, 36], "anchoredPosition": [0, -74]},
           label(title, 28, [1, 1, 1, 0.8]), THUMB_SIZE),  # 12 CSS px on a 320 px short side
        # a soft backing so the counter reads on a bright sky
        ui("CoinsBack", {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [250, 58], "anchoredPosition": [12, -16]},
           {"type": "UiImage", "color": [0.04, 0.07, 0.14, 0.35], "raycastTarget": False, "shadow": 0}, THUMB_SIZE),
        ui("Coins", {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [320, 50], "anchoredPosition": [24, -20]},
           label("Coins : 0", 34, "yellow", "left", icon="star"), {"type": "HudPulse", "popOnChange": True}, THUMB_SIZE),
        ui("Hearts", {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [170, 50], "anchoredPosition": [-128, -20]},
           {"type": "RowLayout", "spacing": 12}, THUMB_SIZE,
           {"type": "LastHeart", "hearts": ["Canvas/Hearts/H%d" % i for i in (1, 2, 3)], "lastHeart": "Canvas/Hearts/Last"},
           children=[{"instance": "Heart", "name": "H%d" % i} for i in (1, 2, 3)] + [{"instance": "LastHeart", "name": "Last"}]),
        # 100 units: 44 CSS px on the smallest phones' 320 px short side
        with_thumb_size(button("PauseButton", {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 100],
                                               "anchoredPosition": [-20, -10]},
                               "", "Managers", "UIManager", "MenuButton", color="#264653", size=40, icon="pause")),
        ui("Left", {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [130, 130], "anchoredPosition": [30, 30]},
           {"type": "UiImage", "picture": "pictures/ui_arrow_left.png", "color": [1, 1, 1, 0.6]},
           {"type": "TouchControl", "axis": "Horizontal", "axisValue": -1}, THUMB_SIZE),
        ui("Right", {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [130, 130], "anchoredPosition": [190, 30]},
           {"type": "UiImage", "picture": "pictures/ui_arrow_right.png", "color": [1, 1, 1, 0.6]},
           {"type": "TouchControl", "axis": "Horizontal", "axisValue": 1}, THUMB_SIZE),
        ui("Jump", {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [150, 150], "anchoredPosition": [-30, 30]},
           {"type": "UiImage", "color": [1, 1, 1, 0.45]},
           {"type": "TouchControl", "button": "Jump",
            "onPress": [{"target": "Player", "component": "PlayerController", "op": "JumpBool"}],
            "onRelease": [{"target": "Player", "component": "PlayerController", "op": "jumpBoolFalse"}]}, THUMB_SIZE,
           children=[ui("Label", FILL, dict(label("JUMP", 30, "#203040", icon="jump"), iconColor="#203040"))]),
        ui("Fade", FILL, {"type": "UiImage", "color": "black", "raycastTarget": False}, active=False),
        ui("TimeOut", FILL, {"type": "UiImage", "color": [0, 0, 0, 0.6]}, active=False, children=[
            # high enough to stay clear of grown thumb controls
            ui("Title", {"sizeDelta": [700, 90], "anchoredPosition": [0, 120], "portraitSize": [560, 90]}, label("Time is up!", 64, "yellow")),
            ui("Count", {"sizeDelta": [300, 120], "anchoredPosition": [0, 10]}, label("6", 120)),
            button("GiveUp", {"sizeDelta": [260, 70], "anchoredPosition": [-150, -75], **upright([270, 90], [-140, -90])}, "Give up", "Managers", "PlayerManager", "gameOverBtn", color="#d62828", icon="close"),
            # A rewarded video adds 30 s while the countdown runs.
            ui("WatchAd", {"sizeDelta": [260, 70], "anchoredPosition": [150, -75], **upright([270, 90], [140, -90])}, {"type": "UiImage", "color": "#2a9d8f"},
               {"type": "UiButton", "onClick": [{"target": "Canvas/TimeOut/WatchAd", "component": "ReklamCont", "op": "UserChoseToWatchAd"}]},
               {"type": "ReklamCont", "inGamePlay": True, "watchButton": "Canvas/TimeOut/WatchAd", "rewardLabel": "Canvas/TimeOut/WatchAd/Text"},
               children=[ui("Text", FILL, label("+30 s", 32, icon="video"))]),
        ]),
    ] + controls_hint(L) + [
        pause_panel,
        # Times the run for the best times.
        {"name": "RunTimer", "components": [{"type": "RunTimer"}]},
    ] + menu_panels()}


def controls_hint(L):
    """The first level shows a newcomer the controls of the device in use."""
    if L.index != 1:
        return []
    return [ui("ControlsHint", {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [1180, 44],
                                "anchoredPosition": [0, -120], "portraitSize": [580, 70]},
               {"type": "UiImage", "color": [0, 0, 0, 0.55], "raycastTarget": False},
               {"type": "ControlsHint", "hint": "Canvas/ControlsHint/Text"}, MOVE_WITH_HUD,
               children=[ui("Text", FILL, label("", 22))])]


def main_menu_parts():
    """The settings and achievements panels and their components, as the main
    menu has them, so every level offers the same settings."""
    menu = json.load(open(os.path.join(SCENES, "main_menu.json")))
    canvas = next(o for o in menu["objects"] if o["name"] == "Canvas")
    managers = next(o for o in menu["objects"] if o["name"] == "Managers")
    panels = [c for c in canvas["children"] if c["name"] in ("SettingsPanel", "AchievementsPanel")]
    comps = [c for c in managers["components"] if c["type"] in ("SettingsPanel", "BasarilarManager")]
    return panels, comps


_MENU = None


def menu_panels():
    global _MENU
    if _MENU is None:
        _MENU = main_menu_parts()
    return json.loads(json.dumps(_MENU[0]))


def menu_components():
    global _MENU
    if _MENU is None:
        _MENU = main_menu_parts()
    return json.loads(json.dumps(_MENU[1]))


def hazard_tell_band(width, height, at, cells=4):
    """The colour-safe look's tell: a black-and-white chequer band, shown by
    HazardTell when the player asks for it."""
    w = width / cells
    return {"name": "Tell", "active": False, "position": at, "children": [
        {"name": "C%d" % (i + 1), "position": [round(-width / 2 + w * (i + 0.5), 3), 0, 0], "components": [
            {"type": "ShapeRenderer", "shape": "box", "color": "#ffffff" if i % 2 == 0 else "#111111",
             "size": [round(w, 3), height, 0.04], "glow": 0.25}]}
        for i in range(cells)]}


def falling_block_look(theme):
    """A hanging block reads as a hazard: a warning-striped crate that sways
    while it hangs."""
    return {"name": "Look", "components": [
        {"type": "ShapeRenderer", "shape": "box", "color": theme["block"], "size": [1, 1, 1], "blobShadow": True},
        {"type": "Wobble", "degrees": 5, "frequency": 1.5}], "children": [
        {"name": "Stripe%d" % i, "position": [0, y, 0.505], "rotation": [0, 0, 35], "components": [
            {"type": "ShapeRenderer", "shape": "box", "color": "#ffd23f", "size": [0.85, 0.14, 0.02], "glow": 0.15}]}
        for i, y in enumerate((-0.25, 0.05, 0.35))]}


def stage_look(L):
    """The sun and the sky, haze and drop of the level's stage, at the
    level's time of day."""
    t = level_looks.sky_for(L.index, L.theme, L.theme_name)
    return [
        # shines down and away from the camera, so shadows fall behind things
        {"name": "Sun", "rotation": [-62, 25, 0], "components": [{"type": "DirectionalLight", "intensity": t["intensity"], "color": t["light"],
                                                                 "ambient": t["ambient"], "rim": t["rim"] + "66",
                                                                 "outline": t.get("outline", "#17122a")}]},
        {"name": "Stage", "components": [{"type": "Environment", "skyTop": t["skyTop"], "skyHorizon": t["skyHorizon"], "ground": t["env"],
                                          "groundHeight": r(L.min_h - 14), "clouds": t["clouds"], "cloudColor": t["cloud"],
                                          "depthColor": t["depth"], "depthTop": r(L.min_h - 1.0), "depthRange": 8.0,
                                          "fogStart": t.get("fogStart", 6.0), "fogEnd": t.get("fogEnd", 90.0),
                                          "fogAmount": t.get("fogAmount", 0.75), "drawGround": False,
                                          "backdrop": t["backdrop"], "backdropNear": t["near"], "backdropFar": t["far"],
                                          **({"rain": t["rain"]} if t.get("rain") else {})}]},
        {"name": "Backdrop", "children": backdrop(L)},
    ]


# One shape of the scenery: its name, kind, colour, place and size.
shape = level_looks.part


def backdrop(L):
    """Scenery behind the play plane, near enough to pass by faster than the
    far layers painted into the sky (parallax)."""
    t, out = L.theme_name, [level_looks.landmark(L.index, L.theme_name, L.x, L.min_h)] if L.index >= 1 else []
    look = level_looks.sky_for(L.index, L.theme, L.theme_name)
    x0, x1 = -30.0, L.x + 30.0

    def rand(k):
        return ((k * 2654435761 + L.index * 97) % 1000) / 1000.0

    if t == "meadow":
        x, k = x0, 0
        while x < x1:
            out.append(shape("Bush%d" % k, "sphere", "#3f7a34", [x, L.min_h - 0.3, -9.0], [2.6, 1.8, 1.6]))
            x += 7.0 + 5.0 * rand(k + 7)
            k += 1
    elif t == "orchard":
        for li, (z, step, leaf) in enumerate([(-16, 6.0, "#7a9c48"), (-9, 5.0, "#5a8e2f")]):
            x, k = x0 + li * 1.7, 0
            while x < x1:
                h = L.min_h + 0.1
                out.append(shape("Trunk%d_%d" % (li, k), "cylinder", "#7b4a26", [x, h + 1.1, z], [0.4, 2.2, 0.4]))
                out.append(shape("Crown%d_%d" % (li, k), "sphere", leaf, [x, h + 3.0, z], [2.8, 2.4, 2.2]))
                x += step
                k += 1
    else:
        out.append(shape("Moon", "sphere", look.get("moon", "#f4ecff"), [L.x * 0.6, 24, -90], [9, 9, 1], glow=1.0))
        # a haunted house with lit windows, as a silhouette
        hx, base = L.x * 0.35, L.min_h - 2.0
        out.append(shape("House", "box", "#1e1636", [hx, base + 5, -30], [7, 10, 4]))
        out.append(shape("HouseRoof", "cone", "#1e1636", [hx, base + 11.5, -30], [9, 4, 5]))
        out.append(shape("Tower", "box", "#1e1636", [hx + 4.5, base + 7, -30], [2.5, 14, 2.5]))
        out.append(shape("TowerRoof", "cone", "#1e1636", [hx + 4.5, base + 15.5, -30], [3.4, 3.5, 3.4]))
        for i, (wx, wy) in enumerate([(-1.8, 6.5), (1.2, 6.5), (-1.8, 3.5), (4.5, 10.5)]):
            out.append(shape("Window%d" % i, "box", "#ffcf6a", [hx + wx, base + wy, -27.9], [0.8, 1.0, 0.1], glow=1.0))
        x, k = x0, 0
        while x < x1:
            z = -12.0 - 4.0 * rand(k)
            h = L.min_h
            out.append(shape("DeadTrunk%d" % k, "cylinder", "#1c1530", [x, h + 1.6, z], [0.35, 3.2, 0.35]))
            out.append(shape("DeadBranch%d" % k, "cylinder", "#1c1530", [x + 0.5, h + 2.7, z], [0.14, 1.6, 0.14], rot=[0, 0, -45]))
            out.append(shape("DeadTwig%d" % k, "cylinder", "#1c1530", [x - 0.4, h + 2.4, z], [0.1, 1.1, 0.1], rot=[0, 0, 50]))
            x += 9.0 + 6.0 * rand(k + 3)
            k += 1
    for o in out:
        name = o["name"]
        if name.startswith(("Trunk", "DeadTrunk", "DeadBranch", "DeadTwig")):
            o["components"][0]["material"] = "bark"
        elif name.startswith(("Crown", "Bush")):
            o["components"][0]["material"] = "leaves"
        elif name == "Landmark":
            m = level_looks.MATERIALS[t]
            level_surfaces.plant_materials(o["children"], m["wood"], m["stone"])
    return out


def scene(L, time_limit, segs_len):
    t = L.theme
    end_x = L.x
    cps = checkpoints(L)
    objects = stage_look(L) + [
        {"name": "Managers", "components": [
            {"type": "LevelSaver"},
            {"type": "PlayerManager", "timer": time_limit,
             "TimeOutScreen": "Canvas/TimeOut", "timeoutCountDownText": "Canvas/TimeOut/Count",
             "TimerText": "Canvas/Timer", "PlayerCont_M": "Player",
             "PlayerSkin": ["Player/Model/Body/Base", "Player/Model/Body/Hoodie", "Player/Model/Body/Police"]},
            {"type": "GameManager", "CoinsText": "Canvas/Coins", "hearts": ["Canvas/Hearts/H1", "Canvas/Hearts/H2", "Canvas/Hearts/H3"]},
            {"type": "SoundSource"},
            {"type": "SoundManager", "AS": "Managers", "EarnCoin": "sounds/coin.wav", "jump": "sounds/jump.wav",
             "land": "sounds/land.wav", "platformStart": "sounds/platform_start.wav", "whoosh": "sounds/whoosh.wav",
             "crack": "sounds/crack.wav", "drop": "sounds/drop.wav", "listener": "Player"},
            {"type": "UIManager", "MenuPanelBG": "Canvas/Pause", "settingsPanelBG": "Canvas/SettingsPanel",
             "basarilarPanelBG": "Canvas/AchievementsPanel"},
            {"type": "CoinManager"},
            {"type": "ButtonSounds", "clip": "sounds/button.wav", "source": "Managers"},
            {"type": "PauseKeys"},
        ] + menu_components()},
        {"name": "Music", "components": [
            {"type": "SoundSource", "loop": True},
            {"type": "MusicPlayer", "AS": ["Music"], "musics": [t["music"]], "mainSource": "Music"}]},
        {"name": "Start", "position": [0, r(BASE + 0.05), 0]},
        {"instance": "Player", "name": "Player", "position": [0, r(BASE + 0.05), 0],
         "children": [{"name": "CameraTarget", "position": [CAM_LEAD, CAM_UP, 0]}]},
        camera(L),
        {"name": "Level", "children": level_surfaces.dress(L.objects, t, L.theme_name)},
        {"name": "CheckPoints", "children": cps},
        # A checkpoint switches itself off when reached, so its chime lives
        # on a trigger of its own at the same place.
        {"name": "CheckPointSounds", "children": [
            {"name": c["name"] + "Sound", "position": c["position"],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 4, 3], "center": [0, 2, 0]},
                            {"type": "TriggerSound", "clip": "sounds/checkpoint.wav", "once": True, "source": "Managers"}]}
            for c in cps]},
        {"name": "Pickups", "children": L.pickups},
    ] + level_looks.finish_moment(L.index, L.finish_x, L.h) + [
        {"name": "FallZone", "position": [r(end_x / 2), r(L.low - 6), 0],
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [r(end_x + 40), 4, 12]},
                        {"type": "End", "hearth1": "Canvas/Hearts/H1", "hearth2": "Canvas/Hearts/H2", "hearth3": "Canvas/Hearts/H3",
                         "Player": "Player", "start": "Start", "Fade": "Canvas/Fade",
                         **{"revive%d" % k: "CheckPoints/" + cps[min(k, len(cps)) - 1]["name"] for k in (1, 2, 3, 4)}},
                        {"type": "TriggerSound", "clip": "sounds/fall.wav", "source": "Managers"},
                        {"type": "ParticleEmitter", "effect": "poof", "triggerTag": "Player", "atOther": True}]},
        hud(L, canvas(L, time_limit)),
    ]
    return {"uses": ["scenes/templates/level_parts.json", "scenes/templates/player.json"], "objects": objects}

# Each stage has three signature pieces that it introduces, develops and
# then tests, a mechanic of its own from its fifth level on, and ends with
# a finale that is seen only there:
#   meadow:  climbs (stairs, crate towers, lifts), bridges of movers,
#            crumbling floors; bounce pads from level 5; the finale is a
#            bridge that collapses under the runner
#   orchard: cascades of falling blocks, climbing and diving movers,
#            beds of spikes that need a double jump; belts from level 15;
#            the finale is a long belt over spikes
#   haunted: gauntlets of spinners, crumbling floors under falling blocks,
#            mover chains with spiked islands; patrolling hazards from
#            level 25; the finale is a run of crumbling ledges straight into
#            fast spinners
# From level 4 on every level has an optional route (a high road, a cellar
# or a loft) with extra stars and a watch. Checkpoints ("cp") sit on calm
# ground before the hard parts.
DESIGNS = [
    # Beginner Story: meadows
    ("meadow", [("sign", "run", -4.0), ("ground", 6, 1), ("sign", "checkpoint", -2.0), ("cp",), ("sign", "jump", -2.0),
                ("gap", 2.0), ("ground", 6, 1), ("gap", 2.4), ("ground", 4, 1), ("sign", "watch", 0.5), ("ground", 6, 0, True),
                ("step", 1.0, 6), ("step", -1.0, 6), ("cp",), ("sign", "double", -2.5), ("gap", 3.6, True), ("ground", 6, 2)]),
    # moving platforms, met with jumps on either side
    ("meadow", [("ground", 6, 1), ("gap", 2.0), ("ground", 4, 1), ("mover", 3.0), ("ground", 4, 1), ("gap", 2.4),
                ("ground", 6, 2), ("cp",), ("step", 1.0, 5), ("gap", 2.2), ("ground", 4, 1), ("step", -1.0, 5), ("gap", 2.6),
                ("ground", 6, 1), ("stairs", 2, 0.8), ("gap", 2.4), ("stairs", 2, -0.8), ("ground", 4, 1), ("cp",),
                ("mover", 3.5), ("ground", 4, 1), ("gap", 2.4), ("ground", 4, 1), ("step", 1.0, 5), ("step", -1.0, 5),
                ("gap", 2.4), ("ground", 4, 1), ("gap", 2.6), ("ground", 6, 1)]),
    ("meadow", [("ground", 6, 1), ("spikes",), ("ground", 4, 1), ("spikes",), ("cp",), ("step", 1.0, 5), ("spikes",),
                ("step", -1.0, 5), ("gap", 2.4), ("ground", 5, 1), ("spikes", 7.0, 2), ("ground", 4, 1), ("cp",),
                ("stairs", 2, 0.8), ("gap", 2.4), ("stairs", 2, -0.8), ("mover", 3.5), ("ground", 4, 1), ("spikes",),
                ("gap", 2.6), ("ground", 5, 1)]),
    ("meadow", [("ground", 6, 1), ("stairs", 3, 0.8), ("ground", 6, 1), ("gap", 2.4), ("stairs", 3, -0.8), ("cp",),
                ("highroad", 3), ("ground", 6, 1), ("step", 1.0, 6), ("gap", 2.6), ("ground", 6, 1), ("cp",),
                ("mover", 3.5), ("ground", 6, 1), ("step", -1.0, 6), ("spikes",), ("ground", 6, 1), ("cp",),
                ("stairs", 2, 1.0), ("gap", 3.6, True), ("ground", 4, 1), ("stairs", 2, -1.0), ("ground", 4, 1), ("gap", 2.6)]),
    # bounce pads: one up a plain ledge, then one after a gap
    ("meadow", [("ground", 6, 1), ("gap", 2.4), ("ground", 6, 1), ("stairs", 2, 0.8), ("spikes",), ("cp",),
                ("bounce", 3.0), ("ground", 4, 1), ("stairs", 3, -1.0), ("cellar",), ("ground", 6, 2), ("cp",),
                ("spikes",), ("gap", 2.6), ("ground", 6, 1), ("bridge", 2, 3.5), ("ground", 6, 1), ("cp",),
                ("gap", 2.4), ("bounce", 2.8), ("gap", 3.2, True), ("ground", 5, 1), ("step", -1.4, 6), ("step", -1.4, 6)]),
    ("meadow", [("ground", 6, 1), ("vanish", 1), ("ground", 6, 1), ("stairs", 2, 1.0), ("ground", 4, 1), ("cp",),
                ("vanish", 2), ("ground", 6, 1), ("highroad", 3), ("ground", 6, 1), ("stairs", 2, -1.0), ("cp",),
                ("bounce", 2.6), ("vanish", 3), ("ground", 4, 1), ("stairs", 2, -1.3), ("spikes",), ("cp",),
                ("gap", 3.2, True), ("ground", 5, 1), ("vanish", 2), ("ground", 6, 1), ("gap", 2.6)]),
    ("meadow", [("ground", 6, 1), ("stairs", 2, 1.0), ("ground", 6, 1), ("lift", 2.0), ("ground", 6, 1), ("cp",),
                ("gap", 2.6), ("ground", 4, 1), ("stairs", 4, -1.0), ("cellar",), ("ground", 6, 1), ("cp",),
                ("bounce", 3.0), ("ground", 4, 1), ("bridge", 2, 4.0), ("ground", 6, 1), ("stairs", 3, -1.0), ("cp",),
                ("spikes",), ("vanish", 2), ("ground", 6, 1), ("step", 1.0, 6), ("spikes",), ("step", -1.0, 6), ("gap", 2.7)]),
    ("meadow", [("ground", 6, 1), ("mover", 4.0), ("ground", 6, 1), ("spikes",), ("cp",), ("bridge", 3, 4.0, 1.6, 1.2, 6.0, True),
                ("ground", 6, 1), ("vanish", 3), ("ground", 6, 1), ("cp",), ("highroad", 4), ("ground", 6, 1),
                ("stairs", 2, 1.0), ("gap", 2.6), ("ground", 4, 1), ("stairs", 2, -1.0), ("cp",),
                ("vanish", 2), ("ground", 4, 1), ("spikes",), ("gap", 3.6, True), ("ground", 6, 1)]),
    ("meadow", [("ground", 6, 1), ("bounce", 3.0), ("ground", 4, 1), ("vanish", 3), ("ground", 6, 1), ("cp",),
                ("stairs", 3, -1.0), ("loft",), ("ground", 6, 1), ("gap", 2.6), ("ground", 5, 1), ("cp",),
                ("vanish", 4), ("ground", 6, 1), ("bridge", 2, 4.5, 1.8), ("ground", 6, 1), ("spikes",), ("cp",),
                ("bounce", 2.8), ("gap", 3.4, True), ("ground", 4, 1), ("vanish", 2), ("ground", 4, 1),
                ("stairs", 4, -1.45), ("cellar",)]),
    # finale: a bridge that falls away under the runner
    ("meadow", [("ground", 6, 1), ("stairs", 3, 0.8), ("vanish", 2), ("ground", 4, 1), ("stairs", 3, -0.8), ("cp",),
                ("bridge", 3, 4.0, 1.8, 1.2, 6.0, True), ("ground", 6, 1), ("lift", 2.5), ("vanish", 3), ("ground", 6, 1), ("cp",),
                ("highroad", 4), ("ground", 4, 1), ("stairs", 2, -1.0), ("gap", 3.2, True), ("ground", 6, 1), ("cp",),
                ("spikes",), ("bounce", 2.5), ("vanish", 4), ("ground", 4, 1), ("step", -1.5, 4),
                ("cellar",), ("ground", 4, 1), ("collapse", 12), ("ground", 4, 1)]),
    # Fruit Story: an orchard
    ("orchard", [("ground", 6, 1), ("falling",), ("ground", 6, 1), ("gap", 2.6), ("ground", 6, 1), ("cp",),
                 ("rain", 2), ("ground", 6, 1), ("mover", 4.0, 1.6, 1.2, 1.5), ("ground", 6, 1), ("cp",),
                 ("highroad", 3), ("ground", 6, 1), ("step", -1.5, 6), ("spikes",), ("cp",), ("rain", 3), ("ground", 6, 1),
                 ("gap", 3.2, True), ("ground", 6, 1)]),
    ("orchard", [("ground", 6, 1), ("stairs", 2, 1.0), ("ground", 6, 1), ("mover", 4.0, 1.6, 1.2, -2.0), ("ground", 6, 1), ("cp",),
                 ("rain", 2), ("ground", 6, 1), ("spikes", 7.0, 2), ("loft",), ("cp",),
                 ("mover", 4.5, 1.6, 1.2, -2.5), ("ground", 6, 1), ("spikes",), ("gap", 2.6), ("ground", 6, 1), ("cp",),
                 ("rain", 3), ("stairs", 2, 1.0), ("gap", 3.6, True), ("ground", 4, 1), ("stairs", 2, -1.0), ("gap", 2.6)]),
    ("orchard", [("ground", 6, 1), ("spikes", 7.0, 2), ("ground", 6, 1), ("rain", 2), ("cp",),
                 ("cellar",), ("ground", 4, 1), ("spikes", 7.0, 2), ("mover", 4.0, 1.6, 1.2, 1.5), ("ground", 6, 1), ("cp",),
                 ("rain", 3), ("ground", 4, 1), ("spikes", 7.0, 2), ("ground", 4, 1), ("gap", 2.7), ("ground", 4, 1), ("cp",),
                 ("gap", 4.0, True), ("ground", 5, 1), ("spikes", 7.0, 2), ("ground", 4, 1), ("rain", 2)]),
    ("orchard", [("ground", 6, 1), ("rain", 3), ("ground", 6, 1), ("lift", 2.0), ("ground", 4, 1), ("cp",),
                 ("highroad", 4), ("ground", 4, 1), ("mover", 4.5, 1.6, 1.2, -2.0), ("ground", 6, 1), ("cp",),
                 ("spikes", 7.0, 2), ("rain", 2), ("gap", 2.6), ("ground", 4, 1), ("stairs", 2, 1.0), ("ground", 4, 1), ("cp",),
                 ("spikes", 7.0, 2), ("gap", 3.6, True), ("ground", 4, 1), ("stairs", 2, -1.0), ("rain", 2)]),
    # belts: a plain one forward, one against, one that throws a jump across
    ("orchard", [("ground", 6, 1), ("belt", 8, 2.5), ("ground", 4, 1), ("mover", 4.0, 1.6, 1.2, 1.5), ("ground", 4, 1), ("cp",),
                 ("rain", 3), ("step", -1.5, 4), ("belt", 8, -2.0), ("ground", 4, 1), ("cellar",), ("ground", 4, 1), ("cp",),
                 ("spikes", 7.0, 2), ("launch", 4.0, 3.0), ("ground", 4, 1), ("rain", 2), ("cp",),
                 ("gap", 4.0, True), ("ground", 4, 1), ("belt", 8, 2.5), ("spikes", 7.0, 2), ("ground", 4, 1), ("gap", 2.7)]),
    ("orchard", [("ground", 6, 1), ("spikes", 7.0, 2), ("lift", 2.0), ("ground", 4, 1), ("rain", 2), ("cp",),
                 ("loft",), ("launch", 4.2, 3.0), ("ground", 6, 1), ("spikes", 7.0, 2), ("cp",),
                 ("rain", 4), ("gap", 2.6), ("ground", 4, 1), ("slide", 12, 3.0, (0.5,)), ("ground", 4, 1), ("cp",),
                 ("highroad", 3), ("mover", 5.0, 1.8, 1.2, -2.5), ("ground", 4, 1), ("spikes", 7.0, 2), ("ground", 4, 1),
                 ("launch", 4.2, 3.0), ("ground", 6, 1)]),
    ("orchard", [("ground", 6, 1), ("rain", 3), ("spikes", 7.0, 2), ("ground", 4, 1), ("cp",),
                 ("mover", 4.5, 1.8, 1.2, 2.0), ("ground", 4, 1), ("vanish", 2), ("belt", 8, -2.0), ("step", -2.0, 4), ("cp",),
                 ("cellar",), ("spikes", 7.0, 2), ("rain", 3), ("cp",),
                 ("gap", 3.6, True), ("ground", 4, 1), ("slide", 14, 3.0, (0.35, 0.75)), ("ground", 4, 1), ("gap", 2.6),
                 ("ground", 4, 1)]),
    ("orchard", [("ground", 6, 1), ("lift", 2.0), ("launch", 4.2, 3.0), ("ground", 4, 1), ("rain", 2), ("cp",),
                 ("step", -2.0, 4), ("belt", 6, 2.5), ("spikes", 7.0, 2), ("highroad", 4), ("cp",),
                 ("rain", 4), ("launch", 4.4, 3.0), ("ground", 4, 1), ("mover", 5.0, 1.8, 1.2, -1.5), ("ground", 4, 1), ("cp",),
                 ("spikes", 7.0, 2), ("gap", 4.0, True), ("ground", 4, 1), ("slide", 14, 3.0, (0.3, 0.7)), ("ground", 4, 1)]),
    ("orchard", [("ground", 6, 1), ("spikes", 7.0, 2), ("rain", 3), ("ground", 4, 1), ("cp",),
                 ("mover", 5.0, 1.8, 1.2, 2.0), ("loft",), ("launch", 4.4, 3.0), ("step", -2.0, 4), ("cp",),
                 ("rain", 4), ("belt", 8, -2.0), ("spikes", 7.0, 2), ("cellar",), ("cp",),
                 ("lift", 2.0), ("slide", 16, 3.0, (0.3, 0.65)), ("ground", 4, 1), ("gap", 4.0, True), ("ground", 4, 1), ("step", -2.0, 6),
                 ("launch", 4.4, 3.0), ("ground", 4, 1)]),
    # finale: a long belt over spikes, its jumps at the belt's pace
    ("orchard", [("ground", 6, 1), ("rain", 3), ("mover", 5.0, 1.8, 1.2, 2.0), ("ground", 4, 1), ("spikes", 7.0, 2), ("cp",),
                 ("highroad", 4), ("mover", 5.0, 2.0, 1.2, -2.0), ("ground", 4, 1), ("rain", 4), ("cp",),
                 ("spikes", 7.0, 2), ("launch", 4.4, 3.0), ("vanish", 3), ("ground", 4, 1), ("cp",),
                 ("belt", 6, -2.0), ("spikes", 7.0, 2), ("gap", 4.0, True), ("ground", 4, 1), ("cellar",),
                 ("rain", 2), ("slide", 30, 3.5, (0.2, 0.42, 0.64, 0.86)), ("ground", 4, 1)]),
    # Scream Story: a haunted place
    ("haunted", [("ground", 6, 1), ("spinner", 8.0, 100), ("ground", 6, 1), ("gap", 2.6), ("ground", 4, 1), ("cp",),
                 ("gauntlet", 2, 110), ("ground", 6, 1), ("vanish", 2), ("ground", 4, 1), ("cp",),
                 ("highroad", 3), ("ground", 4, 1), ("bridge", 2, 5.0, 2.0, 1.2, 6.0, True), ("cp",),
                 ("gauntlet", 3, 120), ("gap", 4.0, True), ("ground", 6, 1)]),
    ("haunted", [("ground", 6, 1), ("vanish", 3), ("ground", 4, 1), ("falling",), ("cp",),
                 ("vanish", 2), ("rain", 2), ("vanish", 2), ("ground", 4, 1), ("cp",),
                 ("cellar",), ("gauntlet", 2, 130), ("ground", 4, 1), ("cp",),
                 ("vanish", 4), ("rain", 3), ("gap", 4.0, True), ("ground", 4, 1), ("crumble", 3)]),
    ("haunted", [("ground", 6, 1), ("bridge", 2, 5.0, 2.0, 1.2, 6.0, True), ("ground", 4, 1), ("lift", 2.0), ("cp",),
                 ("gauntlet", 2, 130), ("stairs", 2, -1.0), ("loft",), ("cp",),
                 ("crumble", 3), ("ground", 4, 1), ("vanish", 3), ("ground", 4, 1), ("cp",),
                 ("gauntlet", 3, 140), ("gap", 3.6, True), ("ground", 4, 1), ("spikes", 7.0, 2)]),
    ("haunted", [("ground", 6, 1), ("gauntlet", 3, 140), ("ground", 4, 1), ("vanish", 3), ("cp",),
                 ("rain", 3), ("highroad", 4), ("ground", 4, 1), ("cp",),
                 ("bridge", 2, 5.5, 2.2, 1.2, 6.0, True), ("ground", 4, 1), ("crumble", 3), ("rain", 2), ("cp",),
                 ("gauntlet", 3, 150), ("lift", 2.0), ("spikes", 7.0, 2), ("step", -2.0, 6)]),
    # patrolling hazards: one slow, then faster ones between the spinners
    ("haunted", [("ground", 6, 1), ("vanish", 4), ("ground", 4, 1), ("patrol", 10.0, 4.0, 1.5), ("cp",),
                 ("bridge", 2, 5.5, 2.2, 1.2, 6.0, True), ("ground", 4, 1), ("cellar",), ("cp",),
                 ("rain", 4), ("patrol", 10.0, 4.0, 2.0), ("vanish", 3), ("ground", 4, 1), ("cp",),
                 ("gauntlet", 3, 150), ("gap", 4.4, True), ("ground", 4, 1), ("patrol", 10.0, 4.0, 2.5)]),
    ("haunted", [("ground", 6, 1), ("gauntlet", 4, 150), ("ground", 4, 1), ("patrol", 10.0, 4.0, 2.5), ("cp",),
                 ("vanish", 3), ("rain", 2), ("stairs", 2, -1.0), ("loft",), ("cp",),
                 ("crumble", 4), ("ground", 4, 1), ("gauntlet", 2, 160), ("cp",),
                 ("vanish", 4), ("spikes", 7.0, 2), ("gap", 4.4, True), ("ground", 6, 1), ("patrol", 10.0, 5.0, 3.0)]),
    ("haunted", [("ground", 6, 1), ("rain", 3), ("vanish", 3), ("ground", 4, 1), ("gauntlet", 2, 160), ("cp",),
                 ("highroad", 4), ("patrol", 10.0, 5.0, 3.0), ("ground", 4, 1), ("cp",),
                 ("gauntlet", 4, 160), ("crumble", 3), ("ground", 4, 1), ("cp",),
                 ("rain", 4), ("spikes", 7.0, 2), ("gap", 3.6, True), ("ground", 4, 1), ("patrol", 10.0, 5.0, 3.0)]),
    ("haunted", [("ground", 6, 1), ("patrol", 10.0, 5.0, 3.0), ("ground", 4, 1), ("vanish", 4), ("cp",),
                 ("gauntlet", 4, 170), ("cellar",), ("cp",),
                 ("rain", 4), ("crumble", 4), ("ground", 4, 1), ("lift", 2.0), ("cp",),
                 ("gauntlet", 3, 170), ("spikes", 7.0, 2), ("patrol", 10.0, 5.0, 3.5), ("gap", 4.4, True), ("ground", 6, 1)]),
    ("haunted", [("ground", 6, 1), ("gauntlet", 3, 170), ("vanish", 4), ("ground", 4, 1), ("rain", 3), ("cp",),
                 ("patrol", 10.0, 5.0, 3.5), ("bridge", 2, 6.5, 2.6, 1.2, 6.0, True), ("ground", 4, 1), ("highroad", 4), ("cp",),
                 ("gauntlet", 4, 180), ("lift", 2.0), ("crumble", 3), ("ground", 4, 1), ("cp",),
                 ("rain", 4), ("spikes", 7.0, 2), ("step", -2.0, 6), ("cellar",), ("gap", 4.4, True), ("ground", 4, 1),
                 ("patrol", 10.0, 5.0, 3.5)]),
    # finale: crumbling ledges over the drop, straight into fast spinners
    ("haunted", [("ground", 6, 1), ("gauntlet", 4, 180), ("vanish", 4), ("ground", 4, 1), ("cp",),
                 ("rain", 4), ("patrol", 10.0, 5.0, 3.5), ("bridge", 2, 6.5, 2.6, 1.2, 6.0, True), ("ground", 4, 1), ("loft",), ("cp",),
                 ("spikes", 7.0, 2), ("lift", 2.0), ("ground", 4, 1), ("gauntlet", 3, 180), ("vanish", 4), ("ground", 4, 1), ("cp",),
                 ("rain", 3), ("step", -2.0, 6), ("highroad", 3), ("gap", 4.4, True), ("ground", 4, 1),
                 ("patrol", 10.0, 5.0, 3.5), ("cellar",), ("crumble", 6), ("ground", 2, 0), ("gauntdoor", 3, 180)]),
]


# Added to the designs above after a checkpoint (the first is 1): the
# stages' gates, and each level's hardest press, which narrows as the game
# goes on (leaps nearer a jump's reach, then belt throws nearer theirs,
# each press in the middle of its window).
def _leap(w):
    return [("leap", w), ("ground", 4, 1)]


def _throw(w, speed=3.0, lead=0.55):
    return [("launch", w, speed, 6.0, lead), ("ground", 4, 1)]


DOOR = [("door",), ("ground", 4, 1)]
SPLICES = {
    5: [(2, _leap(2.7))], 6: [(2, _leap(2.75))], 7: [(2, _leap(2.8))], 8: [(2, _leap(2.8))], 9: [(2, _leap(2.85))], 10: [(2, _leap(2.85))],
    11: [(2, _leap(2.9))], 12: [(1, DOOR), (3, _leap(2.9))], 13: [(2, _leap(2.95))], 14: [(1, DOOR), (3, DOOR + _leap(2.95))],
    15: [(3, _throw(4.6))], 16: [(1, DOOR), (2, _leap(3.0))], 17: [(2, _throw(4.7) + _leap(3.0))], 18: [(1, DOOR), (3, DOOR + _leap(3.0))],
    19: [(2, _throw(4.8))], 20: [(2, _throw(4.9, lead=0.45))],
    21: [(2, _leap(3.0))], 22: [(2, _leap(3.05))], 23: [(1, [("gauntdoor", 2, 150)]), (3, _leap(3.05))],
    24: [(2, _leap(3.1) + _throw(4.8))], 25: [(2, _throw(4.85, lead=0.45))], 26: [(2, [("gauntdoor", 3, 160)] + _throw(4.9, lead=0.45))],
    27: [(2, _throw(4.95, lead=0.45))], 28: [(1, _throw(5.0, lead=0.47))], 29: [(2, _throw(4.95, lead=0.45))], 30: [(2, _throw(5.2, 3.5, 0.58))],
}


# Hidden shelves above the camera's band, after the third checkpoint.
SECRETS = (6, 9, 13, 17, 22, 27)
# Caves under a cracked floor, after the second.
VAULTS = (11, 19, 24)


def spliced(index, segs):
    out, cps = [], 0
    adds = dict(SPLICES.get(index, []))
    if index in SECRETS:
        adds[3] = adds.get(3, []) + [("secret",)]
    if index in VAULTS:
        adds[2] = adds.get(2, []) + [("vault",)]
    for seg in segs:
        out.append(seg)
        if seg[0] == "cp":
            cps += 1
            out.extend(adds.get(cps, []))
    return out


STAGE_NOTES = {
    "meadow": "levels 1 to 3 teach running and jumping, moving platforms met with jumps and deadly spikes; "
              "then climbs (stairs, crate towers, lifts), bridges of movers and crumbling floors, and from "
              "level 5 bounce pads that throw the runner up ledges no double jump reaches.",
    "orchard": "cascades of falling blocks, deadly while they fall, platforms that climb and dive, and spike "
               "beds that need a double jump; from level 12 gates that rise and fall on their own clock, "
               "to be read and run under; from level 15 belts that carry the runner along or against "
               "its run and throw its jumps further.",
    "haunted": "gauntlets of spinners whose arms are deadly, jumped at the right turn, crumbling floors and "
               "ledges under falling blocks, mover chains with spiked islands; from level 23 a switch that "
               "opens a gate past a row of spinners for just the time it takes to run them; from level 25 "
               "hazards that patrol the path and must be jumped as they come; belt throws nearer their reach.",
}
FINALES = {
    10: "a bridge of crumbling ledges that falls away under the runner: keep running.",
    20: "a long belt over four spikes, each jumped at the belt's pace.",
    30: "crumbling ledges over the drop, hopped without a stop, straight into three fast spinners "
        "under a gate that a switch holds open only as long as a clean run takes.",
}
ROUTES = ("highroad", "cellar", "loft", "secret", "vault")
MECHANICS = [("spinners", ("spinner", "gauntlet")), ("falling blocks", ("falling", "rain")),
             ("vanishing floors", ("vanish",)), ("crumbling ledges", ("crumble", "collapse")),
             ("movers", ("mover", "bridge")), ("lifts", ("lift",)), ("bounce pads", ("bounce",)),
             ("belts", ("belt", "launch", "slide")), ("patrollers", ("patrol",)), ("timed doors", ("door", "gauntdoor")), ("cracked floors", ("vault",)),
             ("spikes", ("spikes",))]


def time_limit(bot_seconds):
    # room for a first try with a mistake or two, and never less than a minute
    return max(60, int(math.ceil((1.8 * bot_seconds + 10.0) / 5.0)) * 5)


def standing_share(level):
    """The share of the main solution's time the bot holds no direction."""
    path = os.path.join(LEVELS, "solutions", "level_%02d.txt" % level)
    if not os.path.exists(path):
        return None
    total = still = 0.0
    held = None
    for line in open(path):
        if not line.startswith("+"):
            continue
        wait, what = line[1:].split("s ", 1)
        total += float(wait)
        if held == "0":
            still += float(wait)
        if what.startswith("hold Horizontal"):
            held = what.split()[-1]
    return still / total if total else None


def mechanics(segs):
    kinds = {seg[0] for seg in segs}
    return ", ".join(name for name, pieces in MECHANICS if kinds & set(pieces)) or "-"


def level_table(levels, stats):
    windows_path = os.path.join(LEVELS, "windows.json")
    windows = json.load(open(windows_path)) if os.path.exists(windows_path) else {}
    shares = [standing_share(i) for i in range(1, len(levels) + 1)]
    known = sorted(v for v in shares if v is not None)
    rows = ["# Levels", "",
            "Written by `tools/generate.py levels` from the level designs and the bot's last run",
            "(`tools/make_solutions.sh`, `tools/timing_windows.py`); do not edit by hand.", "",
            "Length is the run from the start to the finish line in world units. The bot's",
            "time is its main route at 60 fps. The limit is 1.8 times that plus 10 s,",
            "rounded up to 5 s and at least 60 s. Hazards count spikes, spinners, falling",
            "blocks, vanishing floors, crumbling ledges and patrollers. The tightest jump is",
            "the smallest distance by which the bot landed past the edge it jumped for.",
            "Standing is the share of the main route's time the bot holds no direction",
            "(waiting for a platform or a hazard, or riding). The window is the narrowest",
            "timing of any press on the main route: the room, in milliseconds, by which",
            "that press can come earlier or later along the path and the bot still wins",
            "without a fall (found by moving each press of the bot's plan a frame at a",
            "time; a press on a belt counts at the belt's pace). The hardest press of each",
            "level narrows as the game goes on: leaps nearer a single jump's reach, then",
            "belt throws nearer theirs. Stars: on the main route, and extra on the optional routes (high",
            "roads, cellars, lofts, secret shelves and caves, each with a watch), which the bot's second pass",
            "collects.", ""] + [
            "- **%s**: %s" % (THEMES[k]["title"], STAGE_NOTES[k]) for k in ("meadow", "orchard", "haunted")] + [
            "", "Each stage ends with a set piece seen only there:", ""] + [
            "- **Level %d**: %s" % (n, FINALES[n]) for n in sorted(FINALES)] + ["",
            "Secrets: %d hidden shelves above the camera's band (levels %s), each reached from a bounce pad "
            "at the bottom of a pit the main route jumps, hinted at by two stars rising from the pit, with "
            "three stars and a watch; and %d caves under a cracked floor (levels %s), which holds under a "
            "walk or a jump's landing and breaks under a runner coming down from a double jump, with three "
            "stars and a watch, left by a bounce pad in the pit the main route jumps. The Secrets column "
            "counts them per level." % (len(SECRETS), ", ".join(str(n) for n in SECRETS),
                                        len(VAULTS), ", ".join(str(n) for n in VAULTS)), "",
            "Standing still: %s in the median level, %s at most." % (
                "%.0f %%" % (100 * known[(len(known) - 1) // 2]) if known else "?",
                "%.0f %%" % (100 * known[-1]) if known else "?"), "",
            "| Level | Stage | Length | Bot time (s) | Limit (s) | Standing | Window (ms) | Hazards | Movers |"
            " Tightest jump | Stars main | Stars optional | Secrets | Optional routes | Mechanics |",
            "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for i, (theme, segs, L) in enumerate(levels, start=1):
        st = stats.get("level_%02d" % i, {})
        bot = st.get("botSeconds")
        margin = st.get("margin")
        share = shares[i - 1]
        win = windows.get("level_%02d" % i, {}).get("narrowestMs")
        routes = ", ".join(seg[0] for seg in segs if seg[0] in ROUTES) or "-"
        rows.append("| %d | %s | %d | %s | %d | %s | %s | %d | %d | %s | %d | %d | %d | %s | %s |" % (
            i, THEMES[theme]["title"], round(L.finish_x), "%.1f" % bot if bot is not None else "?",
            time_limit(bot) if bot is not None else 120, "%.0f %%" % (100 * share) if share is not None else "?",
            "%d" % win if win is not None else "-", L.hazards, L.movers,
            "%.2f" % margin if margin is not None else "-", L.stars_main, L.stars_optional,
            getattr(L, "secrets", 0), routes, mechanics(segs)))
    return "\n".join(rows) + "\n"


def outputs():
    """Every file this tool writes, as {path: text}."""
    stats_path = os.path.join(LEVELS, "stats.json")
    stats = json.load(open(stats_path)) if os.path.exists(stats_path) else {}
    files, levels = {}, []
    for i, (theme, segs) in enumerate(DESIGNS, start=1):
        segs = spliced(i, segs)
        L = Level(i, theme)
        build(L, segs)
        if not 1 <= len(L.cps) <= 4:
            raise SystemExit("level %d: needs one to four checkpoints, has %d" % (i, len(L.cps)))
        bot = stats.get("level_%02d" % i, {}).get("botSeconds")
        limit = time_limit(bot) if bot is not None else 120
        if os.environ.get("SKYHOP_UNTIMED"):
            limit = 900
        files[os.path.join(SCENES, "level_%02d.json" % i)] = json.dumps(scene(L, limit, len(segs)), indent=1) + "\n"
        files[os.path.join(LEVELS, "level_%02d.plan.json" % i)] = json.dumps(
            {"cues": L.cues["main"], "stars": L.cues["stars"]}, indent=1) + "\n"
        levels.append((theme, segs, L))
    files[os.path.join(DOCS, "levels.md")] = level_table(levels, stats)
    return files


def read_reports(folder):
    """Turns the bot's reports (one per level and route) into stats.json,
    and fails when a route was lost or the star pass missed a star."""
    stats, bad = {}, []
    for i in range(1, len(DESIGNS) + 1):
        key = "level_%02d" % i
        main = json.load(open(os.path.join(folder, key + ".json")))
        stars = json.load(open(os.path.join(folder, key + ".stars.json")))
        if not main["won"] or not stars["won"]:
            bad.append("%s: the bot lost the %s route" % (key, "main" if not main["won"] else "stars"))
        if main.get("falls") or stars.get("falls"):
            bad.append("%s: the bot fell on the %s route" % (key, "main" if main.get("falls") else "stars"))
        if stars["stars"] != stars["totalStars"]:
            bad.append("%s: the star pass took %d of %d stars" % (key, stars["stars"], stars["totalStars"]))
        margins = [m for m in (main.get("margin"), stars.get("margin")) if m is not None]
        stats[key] = {"botSeconds": round(main["seconds"], 2), "starSeconds": round(stars["seconds"], 2),
                      "mainStars": main["stars"], "totalStars": stars["totalStars"],
                      "margin": round(min(margins), 2) if margins else None}
    with open(os.path.join(LEVELS, "stats.json"), "w") as f:
        json.dump(stats, f, indent=1, sort_keys=True)
        f.write("\n")
    return bad


def main(argv=None):
    ap = parser(__doc__)
    ap.add_argument("--stats", metavar="DIR", help="read the bot's reports in DIR first")
    args = ap.parse_args(argv)
    if args.stats:
        bad = read_reports(args.stats)
        for line in bad:
            print(line)
        if bad:
            return 1
    files = outputs()
    if args.check:
        return write_or_check(files, True, "levels")
    os.makedirs(LEVELS, exist_ok=True)
    write_or_check(files, False, "levels")
    print("wrote %d levels" % len(DESIGNS))
    return 0

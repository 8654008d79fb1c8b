#!/usr/bin/env python3
"""Writes the 30 level scenes and the bot's plan for each.

Each level is a list of segments laid out left to right along x; the
generator places ground, gaps, platforms and props, four checkpoints, the
fall zone, stars and watches, and writes for each level
  assets/scenes/level_NN.json        the scene
  assets/levels/level_NN.plan.json   cues for tools/levelbot
Time limits come from assets/levels/times.json (measured bot times, made
fair but tight) when present.

    python3 tools/make_levels.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..")
SCENES = os.path.join(ROOT, "assets", "scenes")
LEVELS = os.path.join(ROOT, "assets", "levels")

THEMES = {
    "meadow": dict(title="Beginner Story", skyTop="#3f8fe0", skyHorizon="#d6ecff", env="#6fa74a",
                   ground="#7cba45", soil="#7a5a3a", wall="#8a7660", platform="#f2c14e", lip="#c8ee80",
                   music="music/meadow.ogg", light="#fff1d6", ambient="#8fa6c0", rim="#fff6e0",
                   depth="#35546e", clouds=0.5, cloud="#ffffff", backdrop="hills", near="#4f8f46", far="#9cc3b0"),
    "orchard": dict(title="Fruit Story", skyTop="#ee8f4a", skyHorizon="#ffe3bd", env="#a3b85a",
                    ground="#8cb04a", soil="#8a5a32", wall="#a36a44", platform="#f07f7d", lip="#c8e07a",
                    music="music/orchard.ogg", light="#ffe0b8", ambient="#b8988a", rim="#fff0d0",
                    depth="#6b4a52", clouds=0.4, cloud="#fff2e4", backdrop="trees", near="#6f8f3a", far="#d8b48a"),
    "haunted": dict(title="Scream Story", skyTop="#120c26", skyHorizon="#4a3a72", env="#2e2a3a",
                    ground="#6a6090", soil="#3a3350", wall="#7a6a9a", platform="#b48cff", lip="#c9b8ff",
                    music="music/spooky.ogg", light="#c8c0ff", ambient="#5a5280", rim="#a890ff",
                    depth="#160f2a", clouds=0.35, cloud="#6a5a90", backdrop="ridges", near="#221a3c", far="#3a2d5e"),
}


class Level:
    def __init__(self, index, theme):
        self.index = index
        self.theme = THEMES[theme]
        self.theme_name = theme
        self.x = -6.0        # right edge of the ground laid so far
        self.h = 0.0         # height of its top
        self.objects = []    # level geometry and props
        self.pickups = []
        self.cues = []
        self.solid = []      # (x0, x1, top) spans a checkpoint may stand on
        self.min_h = 0.0
        self.n = 0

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

    def ground(self, length, stars=0, watch=False):
        x0, x1 = self.x, self.x + length
        self.box(self.name("Ground"), x0, x1, self.h)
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
        # a light lip along the front edge, so ledges read against the drop
        self.lips = getattr(self, "lips", 0) + 1
        self.objects.append({"name": "Lip%d" % self.lips, "position": [r((x0 + x1) / 2), r(self.h - 0.09), 2.0],
                             "components": [{"type": "ShapeRenderer", "shape": "box", "color": self.theme["lip"],
                                             "size": [r(x1 - x0), 0.2, 0.12],
                                             "glow": 0.35 if t == "haunted" else 0.0}]})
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
            elif t == "orchard":
                if seed < 3:
                    self.prop_tree(px, self.h, -3.5, "#5a9e2f", "#7b4a26", fruit="#e63946" if seed else "#f4d35e")
            else:
                if seed < 2:
                    self.prop_tomb(px, self.h, -2.8)
                elif seed == 2:
                    self.prop_tree(px, self.h, -3.8, "#2b2838", "#241f2e", fruit=None, dead=True)
            k += 1

    def prop_tree(self, x, h, z, leaf, trunk, fruit=None, dead=False):
        kids = [{"name": "Trunk", "position": [0, 1.2, 0],
                 "components": [{"type": "ShapeRenderer", "shape": "cylinder", "color": trunk, "size": [0.4, 2.4, 0.4]}]}]
        if dead:
            kids.append({"name": "Branch", "position": [0.4, 2.2, 0], "rotation": [0, 0, -40],
                         "components": [{"type": "ShapeRenderer", "shape": "cylinder", "color": trunk, "size": [0.15, 1.2, 0.15]}]})
        else:
            kids.append({"name": "Leaves", "position": [0, 2.9, 0],
                         "components": [{"type": "ShapeRenderer", "shape": "sphere", "color": leaf, "size": [2.2, 1.9, 2.2]}]})
            if fruit:
                for i, (fx, fy) in enumerate([(-0.6, 2.7), (0.5, 3.2), (0.2, 2.4)]):
                    kids.append({"name": "Fruit%d" % i, "position": [fx, fy, 0.95],
                                 "components": [{"type": "ShapeRenderer", "shape": "sphere", "color": fruit, "size": [0.3, 0.3, 0.3]}]})
        self.objects.append({"name": self.name("Tree"), "position": [r(x), r(h), z], "children": kids})

    def prop_flower(self, x, h, z):
        self.objects.append({"name": self.name("Flower"), "position": [r(x), r(h), z], "children": [
            {"name": "Stem", "position": [0, 0.3, 0], "components": [{"type": "ShapeRenderer", "shape": "cylinder", "color": "#2d6a4f", "size": [0.06, 0.6, 0.06]}]},
            {"name": "Bloom", "position": [0, 0.65, 0], "components": [{"type": "ShapeRenderer", "shape": "sphere", "color": "#ff70a6", "size": [0.3, 0.3, 0.3]}]}]})

    def prop_tomb(self, x, h, z):
        self.objects.append({"name": self.name("Tomb"), "position": [r(x), r(h), z], "children": [
            {"name": "Stone", "position": [0, 0.55, 0], "components": [{"type": "ShapeRenderer", "shape": "box", "color": "#6c6a80", "size": [0.8, 1.1, 0.25]}]},
            {"name": "Top", "position": [0, 1.1, 0], "components": [{"type": "ShapeRenderer", "shape": "cylinder", "color": "#6c6a80", "size": [0.8, 0.25, 0.8]}]}]})

    def star(self, x, y):
        self.pickups.append({"instance": "Star", "name": "Star%d" % (len(self.pickups) + 1), "position": [r(x), r(y), 0]})

    def watch(self, x, y):
        self.pickups.append({"instance": "Watch", "name": "Watch%d" % (len(self.pickups) + 1), "position": [r(x), r(y), 0]})

    def gap(self, width, double=False, stars=1):
        edge = self.x
        self.cues.append({"x": r(edge - 0.55), "do": "jump"})
        if double:
            self.cues.append({"x": r(edge + 0.6), "do": "double", "falling": True})
        for i in range(stars):
            self.star(edge + width * (i + 1) / (stars + 1), self.h + (2.4 if double else 1.6))
        self.x = edge + width

    def step(self, dh, length):
        # a ledge up (or down) to a new height
        if dh > 0:
            self.cues.append({"x": r(self.x - 0.9), "do": "jump"})
            if dh > 1.0:
                self.cues.append({"x": r(self.x - 0.5), "do": "double"})
        self.h += dh
        self.ground(length, stars=1)

    def mover(self, travel, speed=1.5, delay=1.0):
        start, end = self.x + 1.5, self.x + 1.5 + travel
        pn = self.name("Platform")
        self.objects.append({"name": pn + "Start", "position": [r(start), r(self.h - 0.25), 0]})
        self.objects.append({"name": pn + "End", "position": [r(end), r(self.h - 0.25), 0]})
        self.objects.append({
            "name": pn, "layer": "Ground", "position": [r(start), r(self.h - 0.25), 0],
            "components": [
                {"type": "PhysicsBody", "isKinematic": True},
                {"type": "BoxCollider", "size": [3, 0.5, 3]},
                {"type": "BoxCollider", "isTrigger": True, "size": [2.8, 0.6, 2.5], "center": [0, 0.55, 0]},
                {"type": "ShapeRenderer", "shape": "box", "color": self.theme["platform"], "size": [3, 0.5, 3]},
                {"type": "InterpolatedMotion"},
                {"type": "MovingPlat", "speed": speed, "startPoint": "Level/" + pn + "Start",
                 "endPoint": "Level/" + pn + "End", "changeDirectionDelay": delay}]})
        self.cues.append({"x": r(self.x - 1.0), "do": "wait", "object": "Level/" + pn, "min": r(start - 0.15), "max": r(start + 0.15)})
        self.cues.append({"x": r(self.x + 0.9), "do": "wait", "object": "Level/" + pn, "min": r(end - 0.15), "max": r(end + 0.15)})
        self.star(start + travel / 2.0, self.h + 1.0)
        self.x = end + 1.5

    def vanish(self, count):
        for i in range(count):
            x0 = self.x
            self.objects.append({"instance": "VanishingFloor", "name": self.name("Vanish"),
                                 "position": [r(x0 + 2.0), r(self.h - 0.25), 0]})
            self.solid.append((x0, x0 + 4.0, self.h))
            self.x = x0 + 4.0
        self.star(self.x - 2.0 * count, self.h + 1.0)

    def spikes(self, length=6.0):
        x0 = self.x
        self.ground(length)
        sx = x0 + length / 2.0
        self.objects.append({"instance": "Spikes", "name": self.name("Spikes"), "position": [r(sx), r(self.h), 0]})
        self.cues.append({"x": r(sx - 1.75), "do": "jump"})
        self.star(sx, self.h + 1.9)

    def spinner(self, length=8.0, speed=90):
        x0 = self.x
        self.ground(length)
        sx = x0 + length / 2.0
        self.objects.append({"instance": "Spinner", "name": self.name("Spinner"), "position": [r(sx), r(self.h + 0.8), 0],
                             "components": [{"type": "Donen", "hiz": speed}]})
        self.cues.append({"x": r(sx - 2.0), "do": "jump"})
        self.star(sx, self.h + 2.6)

    def falling(self, length=9.0):
        x0 = self.x
        self.ground(length)
        bn = self.name("FallingBlock")
        self.objects.append({"name": self.name("BlockTrigger"), "position": [r(x0 + 0.5), r(self.h + 1.5), 0],
                             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 3, 3]},
                                            {"type": "KinActive", "KinObje": "Level/" + bn}]})
        bx = x0 + 6.0
        self.objects.append({"name": bn, "layer": "Ground", "position": [r(bx), r(self.h + 5.0), 0],
                             "components": [{"type": "PhysicsBody", "isKinematic": True, "mass": 2},
                                            {"type": "BoxCollider", "size": [1, 1, 1]},
                                            {"type": "ShapeRenderer", "shape": "box", "color": self.theme["wall"], "size": [1, 1, 1], "blobShadow": True},
                                            {"type": "InterpolatedMotion"}]})
        self.cues.append({"x": r(bx - 1.6), "do": "jump"})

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
    L.objects.append({"instance": "Wall", "name": "WallLeft", "position": [-6.5, 2, 0], "scale": [1, 6, 4]})
    L.ground(11.0, stars=2)
    for seg in segs:
        kind, args = seg[0], seg[1:]
        getattr(L, kind)(*args)
    L.finish()


def checkpoints(L):
    # four checkpoints at about a fifth, two fifths, three and four fifths of the way
    start, end = 0.0, L.finish_x
    cps = []
    for k in range(1, 5):
        want = start + (end - start) * k / 5.0
        best = None
        for (x0, x1, top) in L.solid:
            if x1 - x0 < 2.0 or x0 < 1.0:
                continue
            cx = min(max(want, x0 + 1.0), x1 - 1.0)
            d = abs(cx - want)
            if best is None or d < best[0]:
                best = (d, cx, top)
        cps.append({"instance": "CheckPoint", "name": "CP%d" % k, "position": [r(best[1]), r(best[2]), 0]})
    cps.sort(key=lambda c: c["position"][0])
    for i, c in enumerate(cps):
        c["name"] = "CP%d" % (i + 1)
    return cps


def ui(name, rect, *components, children=None, active=True):
    o = {"name": name, "components": [dict({"type": "UiRect"}, **rect)] + list(components)}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def label(text, size=32, color="white", align=None):
    c = {"type": "TextLabel", "text": text, "fontSize": size, "color": color}
    if align:
        c["alignment"] = align
    return c


FILL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def button(name, rect, text, target, comp, op, color="#2a9d8f", size=32):
    return ui(name, rect, {"type": "UiImage", "color": color},
              {"type": "UiButton", "onClick": [{"target": target, "component": comp, "op": op}]},
              children=[ui("Label", FILL, label(text, size))])


def canvas(L, time_limit):
    title = "%s %d-%d" % (L.theme["title"], (L.index - 1) // 10 + 1, (L.index - 1) % 10 + 1)
    # Solid enough that a time-out screen or a hint beneath stays out of the way.
    pause_panel = ui("Pause", FILL, {"type": "UiImage", "color": [0.03, 0.05, 0.09, 0.94]}, active=False, children=[
        ui("Title", {"sizeDelta": [600, 90], "anchoredPosition": [0, 200]}, label("Paused", 64, "yellow")),
        button("Continue", {"sizeDelta": [320, 80], "anchoredPosition": [0, 90]}, "Continue", "Managers", "UIManager", "CloseMenuButtonContinue"),
        button("Restart", {"sizeDelta": [320, 80], "anchoredPosition": [0, -10]}, "Restart", "Managers", "UIManager", "NewGame"),
        button("MainMenu", {"sizeDelta": [320, 80], "anchoredPosition": [0, -110]}, "Main menu", "Managers", "UIManager", "gtmm", color="#577590"),
        button("Settings", {"sizeDelta": [320, 80], "anchoredPosition": [0, -210]}, "Settings", "Managers", "UIManager", "openSettingsPanel", color="#6d597a"),
    ])
    return {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        ui("Timer", {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [200, 60], "anchoredPosition": [0, -16]},
           label(str(time_limit), 44)),
        ui("LevelTitle", {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [500, 36], "anchoredPosition": [0, -74]},
           label(title, 24, [1, 1, 1, 0.8])),
        ui("Coins", {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [320, 50], "anchoredPosition": [24, -20]},
           label("Coins : 0", 34, "yellow", "left")),
        ui("Hearts", {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [170, 50], "anchoredPosition": [-110, -20]},
           {"type": "RowLayout", "spacing": 12},
           children=[{"instance": "Heart", "name": "H%d" % i} for i in (1, 2, 3)]),
        button("PauseButton", {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [72, 72], "anchoredPosition": [-20, -12]},
               "II", "Managers", "UIManager", "MenuButton", color="#264653", size=34),
        ui("Left", {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [130, 130], "anchoredPosition": [30, 30]},
           {"type": "UiImage", "picture": "pictures/ui_arrow_left.png", "color": [1, 1, 1, 0.6]},
           {"type": "TouchControl", "axis": "Horizontal", "axisValue": -1}),
        ui("Right", {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [130, 130], "anchoredPosition": [190, 30]},
           {"type": "UiImage", "picture": "pictures/ui_arrow_right.png", "color": [1, 1, 1, 0.6]},
           {"type": "TouchControl", "axis": "Horizontal", "axisValue": 1}),
        ui("Jump", {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [150, 150], "anchoredPosition": [-30, 30]},
           {"type": "UiImage", "color": [1, 1, 1, 0.45]},
           {"type": "TouchControl", "button": "Jump",
            "onPress": [{"target": "Player", "component": "PlayerController", "op": "JumpBool"}],
            "onRelease": [{"target": "Player", "component": "PlayerController", "op": "jumpBoolFalse"}]},
           children=[ui("Label", FILL, label("JUMP", 30, "#203040"))]),
        ui("Fade", FILL, {"type": "UiImage", "color": "black", "raycastTarget": False}, active=False),
        ui("TimeOut", FILL, {"type": "UiImage", "color": [0, 0, 0, 0.6]}, active=False, children=[
            ui("Title", {"sizeDelta": [700, 90], "anchoredPosition": [0, 120]}, label("Time is up!", 64, "yellow")),
            ui("Count", {"sizeDelta": [300, 160]}, label("6", 120)),
            button("GiveUp", {"sizeDelta": [260, 70], "anchoredPosition": [-150, -140]}, "Give up", "Managers", "PlayerManager", "gameOverBtn", color="#d62828"),
            # A rewarded video adds 30 s while the countdown runs.
            ui("WatchAd", {"sizeDelta": [260, 70], "anchoredPosition": [150, -140]}, {"type": "UiImage", "color": "#2a9d8f"},
               {"type": "UiButton", "onClick": [{"target": "Canvas/TimeOut/WatchAd", "component": "ReklamCont", "op": "UserChoseToWatchAd"}]},
               {"type": "ReklamCont", "inGamePlay": True, "watchButton": "Canvas/TimeOut/WatchAd", "rewardLabel": "Canvas/TimeOut/WatchAd/Text"},
               children=[ui("Text", FILL, label("+30 s", 32))]),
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
                                "anchoredPosition": [0, -120]},
               {"type": "UiImage", "color": [0, 0, 0, 0.55], "raycastTarget": False},
               {"type": "ControlsHint", "hint": "Canvas/ControlsHint/Text"},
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


def stage_look(L):
    """The sun and the sky, haze and drop of the level's stage."""
    t = L.theme
    return [
        # shines down and away from the camera, so shadows fall behind things
        {"name": "Sun", "rotation": [-62, 25, 0], "components": [{"type": "DirectionalLight", "intensity": 1.1, "color": t["light"],
                                                                 "ambient": t["ambient"], "rim": t["rim"] + "66"}]},
        {"name": "Stage", "components": [{"type": "Environment", "skyTop": t["skyTop"], "skyHorizon": t["skyHorizon"], "ground": t["env"],
                                          "groundHeight": r(L.min_h - 14), "clouds": t["clouds"], "cloudColor": t["cloud"],
                                          "depthColor": t["depth"], "depthTop": r(L.min_h - 1.0), "depthRange": 8.0,
                                          "fogStart": 6.0, "fogEnd": 90.0, "fogAmount": 0.75, "drawGround": False,
                                          "backdrop": t["backdrop"], "backdropNear": t["near"], "backdropFar": t["far"]}]},
        {"name": "Backdrop", "children": backdrop(L)},
    ]


def shape(name, kind, color, pos, size, rot=None, glow=None):
    o = {"name": name, "position": [r(v) for v in pos],
         "components": [{"type": "ShapeRenderer", "shape": kind, "color": color, "size": [r(v) for v in size]}]}
    if rot:
        o["rotation"] = rot
    if glow:
        o["components"][0]["glow"] = glow
    return o


def backdrop(L):
    """Scenery behind the play plane, near enough to pass by faster than the
    far layers painted into the sky (parallax)."""
    t, out = L.theme_name, []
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
        out.append(shape("Moon", "sphere", "#f4ecff", [L.x * 0.6, 24, -90], [9, 9, 1], glow=1.0))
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
            {"type": "SoundManager", "AS": "Managers", "EarnCoin": "sounds/coin.wav", "jump": "sounds/jump.wav"},
            {"type": "UIManager", "MenuPanelBG": "Canvas/Pause", "settingsPanelBG": "Canvas/SettingsPanel",
             "basarilarPanelBG": "Canvas/AchievementsPanel"},
            {"type": "CoinManager"},
            {"type": "ButtonSounds", "clip": "sounds/button.wav", "source": "Managers"},
            {"type": "PauseKeys"},
        ] + menu_components()},
        {"name": "Music", "components": [
            {"type": "SoundSource", "loop": True},
            {"type": "MusicPlayer", "AS": ["Music"], "musics": [t["music"]], "mainSource": "Music"}]},
        {"name": "Start", "position": [0, 0.05, 0]},
        {"instance": "Player", "name": "Player", "position": [0, 0.05, 0]},
        {"name": "Camera", "position": [0, 4, 12], "components": [{"type": "Camera", "fov": 55},
                                                                  {"type": "CameraController", "target": "Player", "max": r(end_x - 6)}]},
        {"name": "Level", "children": L.objects},
        {"name": "CheckPoints", "children": cps},
        # A checkpoint switches itself off when reached, so its chime lives
        # on a trigger of its own at the same place.
        {"name": "CheckPointSounds", "children": [
            {"name": c["name"] + "Sound", "position": c["position"],
             "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 4, 3], "center": [0, 2, 0]},
                            {"type": "TriggerSound", "clip": "sounds/checkpoint.wav", "once": True, "source": "Managers"}]}
            for c in cps]},
        {"name": "Pickups", "children": L.pickups},
        {"name": "FallZone", "position": [r(end_x / 2), r(L.min_h - 9), 0],
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [r(end_x + 40), 4, 12]},
                        {"type": "End", "hearth1": "Canvas/Hearts/H1", "hearth2": "Canvas/Hearts/H2", "hearth3": "Canvas/Hearts/H3",
                         "Player": "Player", "revive1": "CheckPoints/CP1", "revive2": "CheckPoints/CP2",
                         "revive3": "CheckPoints/CP3", "revive4": "CheckPoints/CP4", "start": "Start", "Fade": "Canvas/Fade"},
                        {"type": "TriggerSound", "clip": "sounds/fall.wav", "source": "Managers"},
                        {"type": "ParticleEmitter", "effect": "poof", "triggerTag": "Player", "atOther": True}]},
        canvas(L, time_limit),
    ]
    return {"uses": ["scenes/templates/level_parts.json", "scenes/templates/player.json"], "objects": objects}


# Difficulty grows through each stage: it introduces a mechanic, then
# combines it with the ones before.
DESIGNS = [
    # Beginner Story: meadows
    ("meadow", [("ground", 8, 2), ("gap", 2.0), ("ground", 8, 2), ("gap", 2.2), ("ground", 10, 3)]),
    ("meadow", [("ground", 6, 1), ("step", 0.8, 7), ("gap", 2.2), ("ground", 6, 2), ("step", -0.8, 8), ("spikes",), ("ground", 6, 1)]),
    ("meadow", [("ground", 6, 1), ("mover", 3.0), ("ground", 6, 2), ("gap", 2.4), ("ground", 6, 1), ("spikes",)]),
    ("meadow", [("ground", 5, 1), ("gap", 3.6, True), ("ground", 6, 2), ("spikes",), ("gap", 2.4), ("ground", 6, 1, True)]),
    ("meadow", [("ground", 6, 1), ("vanish", 1), ("ground", 6, 2), ("mover", 3.5), ("ground", 5, 1), ("spikes",)]),
    ("meadow", [("ground", 5, 1), ("spinner",), ("gap", 2.4), ("ground", 5, 1), ("step", 1.0, 6), ("gap", 3.4, True), ("ground", 6, 2)]),
    ("meadow", [("ground", 5, 1), ("falling",), ("gap", 2.5), ("ground", 5, 1), ("spikes",), ("mover", 4.0), ("ground", 6, 2)]),
    ("meadow", [("ground", 4, 1), ("vanish", 2), ("ground", 5, 1), ("spinner",), ("gap", 3.6, True), ("ground", 5, 1, True), ("spikes",)]),
    ("meadow", [("ground", 4, 1), ("step", 1.0, 5), ("mover", 4.0, 1.8), ("ground", 4, 1), ("falling",), ("gap", 2.6), ("ground", 5, 1), ("spikes",)]),
    ("meadow", [("ground", 4, 1), ("spikes",), ("gap", 3.8, True), ("ground", 4, 1), ("vanish", 2), ("ground", 4, 1), ("spinner",),
                ("mover", 4.5, 1.8), ("ground", 5, 1, True), ("falling",)]),
    # Fruit Story: an orchard
    ("orchard", [("ground", 5, 2), ("gap", 2.6), ("ground", 5, 1), ("mover", 4.0, 2.0), ("ground", 5, 1), ("spikes",), ("spikes",)]),
    ("orchard", [("ground", 5, 1), ("step", 1.0, 5), ("step", 1.0, 5), ("gap", 3.6, True), ("ground", 5, 1), ("step", -2.0, 6), ("spinner", 8.0, 110)]),
    ("orchard", [("ground", 5, 1), ("vanish", 2), ("gap", 2.6), ("ground", 4, 1), ("falling",), ("spikes",), ("mover", 4.0, 2.0), ("ground", 5, 1, True)]),
    ("orchard", [("ground", 4, 1), ("spinner", 8.0, 120), ("gap", 3.8, True), ("ground", 4, 1), ("spinner", 8.0, 120), ("vanish", 2), ("ground", 5, 1)]),
    ("orchard", [("ground", 4, 1), ("mover", 4.5, 2.0), ("ground", 3, 1), ("mover", 4.5, 2.0), ("ground", 4, 1), ("spikes",), ("gap", 2.6), ("ground", 4, 1, True), ("falling",)]),
    ("orchard", [("ground", 4, 1), ("step", 1.0, 4), ("gap", 3.8, True), ("ground", 4, 1), ("vanish", 3), ("ground", 4, 1), ("spikes",), ("spinner", 8.0, 120)]),
    ("orchard", [("ground", 4, 1), ("falling",), ("falling",), ("gap", 2.7), ("ground", 4, 1), ("mover", 5.0, 2.2), ("ground", 4, 1), ("spikes",), ("gap", 3.8, True), ("ground", 5, 1, True)]),
    ("orchard", [("ground", 4, 1), ("spikes",), ("spikes",), ("vanish", 2), ("gap", 2.6), ("ground", 4, 1), ("spinner", 8.0, 130), ("step", 1.0, 4), ("mover", 5.0, 2.2), ("ground", 4, 1)]),
    ("orchard", [("ground", 4, 1), ("gap", 3.8, True), ("ground", 3, 1), ("gap", 3.8, True), ("ground", 4, 1, True), ("falling",), ("vanish", 3), ("ground", 4, 1), ("spikes",), ("spinner", 8.0, 130)]),
    ("orchard", [("ground", 4, 1), ("mover", 5.0, 2.4), ("ground", 3, 1), ("spikes",), ("gap", 3.8, True), ("ground", 4, 1), ("falling",), ("vanish", 2), ("spinner", 8.0, 140),
                 ("step", 1.0, 4), ("gap", 2.8), ("ground", 4, 1, True), ("spikes",)]),
    # Scream Story: a haunted place
    ("haunted", [("ground", 4, 1), ("spikes",), ("gap", 2.8), ("ground", 4, 1), ("mover", 5.0, 2.4), ("ground", 4, 1), ("spikes",), ("spinner", 8.0, 140)]),
    ("haunted", [("ground", 4, 1), ("vanish", 3), ("gap", 3.8, True), ("ground", 4, 1), ("falling",), ("spikes",), ("spikes",), ("ground", 4, 1, True)]),
    ("haunted", [("ground", 4, 1), ("step", 1.0, 4), ("step", 1.0, 4), ("gap", 3.9, True), ("ground", 3, 1), ("step", -2.0, 4), ("spinner", 8.0, 150), ("mover", 5.5, 2.4), ("ground", 4, 1)]),
    ("haunted", [("ground", 4, 1), ("mover", 5.5, 2.6), ("ground", 3, 1), ("mover", 5.5, 2.6), ("ground", 3, 1), ("vanish", 2), ("spikes",), ("gap", 3.8, True), ("ground", 4, 1, True), ("falling",)]),
    ("haunted", [("ground", 4, 1), ("falling",), ("spinner", 8.0, 150), ("gap", 2.9), ("ground", 3, 1), ("vanish", 3), ("gap", 3.9, True), ("ground", 4, 1), ("spikes",), ("spikes",)]),
    ("haunted", [("ground", 4, 1), ("spikes",), ("spikes",), ("spikes",), ("mover", 6.0, 2.6), ("ground", 3, 1), ("step", 1.0, 4), ("gap", 3.9, True), ("ground", 4, 1, True), ("spinner", 8.0, 160), ("vanish", 2)]),
    ("haunted", [("ground", 4, 1), ("gap", 3.9, True), ("ground", 3, 1), ("falling",), ("falling",), ("gap", 2.9), ("ground", 3, 1), ("mover", 6.0, 2.8), ("ground", 3, 1), ("spinner", 8.0, 160), ("spikes",)]),
    ("haunted", [("ground", 4, 1), ("vanish", 3), ("ground", 3, 1), ("gap", 2.9), ("ground", 3, 1), ("spikes",), ("step", 1.0, 4), ("gap", 3.9, True), ("ground", 3, 1), ("mover", 6.0, 2.8), ("ground", 3, 1, True), ("falling",), ("spinner", 8.0, 170)]),
    ("haunted", [("ground", 4, 1), ("spinner", 8.0, 170), ("spikes",), ("gap", 3.9, True), ("ground", 3, 1), ("vanish", 3), ("ground", 3, 1), ("mover", 6.5, 2.8), ("ground", 3, 1), ("falling",), ("spikes",),
                 ("gap", 2.9), ("ground", 3, 1, True), ("spikes",)]),
    ("haunted", [("ground", 4, 1), ("spikes",), ("gap", 3.9, True), ("ground", 3, 1), ("falling",), ("vanish", 2), ("gap", 2.9), ("ground", 3, 1), ("spinner", 8.0, 180), ("mover", 6.5, 3.0),
                 ("ground", 3, 1), ("step", 1.0, 4), ("gap", 3.9, True), ("ground", 3, 1, True), ("spikes",), ("spikes",)]),
]


def main():
    os.makedirs(LEVELS, exist_ok=True)
    times_path = os.path.join(LEVELS, "times.json")
    times = json.load(open(times_path)) if os.path.exists(times_path) else {}
    for i, (theme, segs) in enumerate(DESIGNS, start=1):
        L = Level(i, theme)
        build(L, segs)
        limit = times.get("level_%02d" % i, 120)
        with open(os.path.join(SCENES, "level_%02d.json" % i), "w") as f:
            json.dump(scene(L, limit, len(segs)), f, indent=1)
            f.write("\n")
        with open(os.path.join(LEVELS, "level_%02d.plan.json" % i), "w") as f:
            json.dump({"cues": L.cues}, f, indent=1)
            f.write("\n")
    print("wrote %d levels" % len(DESIGNS))


if __name__ == "__main__":
    main()

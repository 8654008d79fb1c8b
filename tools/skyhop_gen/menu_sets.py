#!/usr/bin/env python3
"""Writes the live 3D sets behind the main menu and the two result scenes:
the hero on show in a stage's scenery, lit like the levels.

  assets/scenes/templates/menu_heroes.json   the hero in each outfit (the
                                             body of the character generator)
  the "Set" and "Skins" objects of main_menu.json, win_scene.json and
  lose_scene.json (the rest of those scenes is left as it is)

The main menu shows the runner idling on a meadow; the win scene the hero
celebrating and the lose scene the hero slumped, each in the set of the
stage just played (StageSet picks it from the stored level). The sets are
draw-only: they stay out of the state hash and carry no colliders.

    python3 tools/generate.py menu_sets            write everything
    python3 tools/generate.py menu_sets --check    fail if a written file is stale
"""
import json
import os

from . import SCENES
from .character import body
from .levels import THEMES, Level, shape, stage_look
from .output import parser, write_or_check

HEROES = os.path.join(SCENES, "templates", "menu_heroes.json")
HEROES_USE = "scenes/templates/menu_heroes.json"
STAGES = ["meadow", "orchard", "haunted"]
SKIN_NAMES = ["Skin0", "Skin1", "Skin2"]


def heroes():
    # The selection shows each outfit with its own trousers; so do the menus.
    return {"templates": {"Hero%d" % i: {"name": "Hero", "children": [body(i)]} for i in range(3)}}


def strip_colliders(objects):
    """Scenery of a menu is only drawn: no physics, no game layer."""
    for o in objects:
        o.pop("layer", None)
        if "components" in o:
            o["components"] = [c for c in o["components"] if not c["type"].endswith("Collider")]
            if not o["components"]:
                del o["components"]
        strip_colliders(o.get("children", []))
    return objects


def stage(theme, x0, x1, props):
    """A stretch of the theme's ground from x0 to x1 (top at y 0) with its
    sun, sky, far layers and a few props; `props` are (kind, x, z)."""
    L = Level(0, theme)  # the stage's own look, not a level's time of day
    t = L.theme
    L.h, L.min_h, L.x = 0.0, 0.0, x1
    L.objects.append({"name": "Ground", "position": [(x0 + x1) / 2, -0.5, 0], "components": [
        {"type": "ShapeRenderer", "shape": "box", "color": t["ground"], "size": [x1 - x0, 1, 4]}]})
    L.objects.append({"name": "Soil", "position": [(x0 + x1) / 2, -2.5, 0], "components": [
        {"type": "ShapeRenderer", "shape": "box", "color": t["soil"], "size": [x1 - x0, 3, 3.8]}]})
    L.objects.append({"name": "Lip", "position": [(x0 + x1) / 2, -0.09, 2.0], "components": [
        {"type": "ShapeRenderer", "shape": "box", "color": t["lip"], "size": [x1 - x0, 0.2, 0.12],
         "glow": 0.35 if theme == "haunted" else 0.0}]})
    for kind, x, z in props:
        if kind == "tree":
            L.prop_tree(x, 0.0, z, "#3f7d20", "#6b4226")
        elif kind == "fruit":
            L.prop_tree(x, 0.0, z, "#5a9e2f", "#7b4a26", fruit="#e63946")
        elif kind == "lemon":
            L.prop_tree(x, 0.0, z, "#5a9e2f", "#7b4a26", fruit="#f4d35e")
        elif kind == "dead":
            L.prop_tree(x, 0.0, z, "#2b2838", "#241f2e", dead=True)
        elif kind == "flower":
            L.prop_flower(x, 0.0, z)
        elif kind == "tomb":
            L.prop_tomb(x, 0.0, z)
    look = stage_look(L)
    sun = next(o for o in look if o["name"] == "Sun")
    # The hero's blob shadow grounds it; a shadow map pass would cost a
    # menu frame more than the whole set.
    sun["components"][0]["shadowStrength"] = 0.0
    # The painted far layers carry the depth; of the level's nearer
    # scenery only the haunted house and its moon stay (a few shapes).
    backdrop = next(o for o in look if o["name"] == "Backdrop")
    backdrop["children"] = [o for o in backdrop["children"]
                            if o["name"].startswith(("Moon", "House", "Tower", "Window"))]
    if not backdrop["children"]:
        look.remove(backdrop)
    return look + strip_colliders(L.objects)


def spinning_star(name, pos):
    # the level's pick-up, turning slowly, so the set reads as the game's
    o = shape(name, "star", "#ffd23f", pos, [0.6, 0.6, 0.16], glow=0.25)
    o["components"].append({"type": "Donen", "hiz": 90})
    return o


RESULT_PROPS = {
    # further back than in a level: the camera is closer, and a near crown
    # would fill a third of the screen (and its frame time)
    "meadow": [("tree", -5.2, -7.0), ("flower", -2.2, -2.4), ("tree", 5.6, -7.5), ("flower", 2.4, -2.2)],
    "orchard": [("fruit", -5.0, -7.0), ("lemon", 5.4, -7.5)],
    "haunted": [("tomb", -2.6, -2.8), ("dead", 4.0, -6.0), ("tomb", 2.2, -3.2)],
}


def skins(pose, position, rotation):
    """The hero in each outfit, posed by the level's animation controller;
    the scene's LoseWinScene shows the chosen one."""
    out = []
    for i, name in enumerate(SKIN_NAMES):
        comps = [{"type": "AnimationDriver", "controller": "animations/character.json"}]
        if pose:
            comps.append({"type": "PoseOnStart", "trigger": pose})
        o = {"instance": "Hero%d" % i, "name": name, "position": position, "rotation": rotation, "components": comps}
        if i:
            o["active"] = False
        out.append(o)
    return {"name": "Skins", "components": [{"type": "DrawOnly"}], "children": out}


def result_set(key, camera):
    sets = []
    for i, theme in enumerate(STAGES):
        o = {"name": theme.capitalize(), "children": stage(theme, -14.0, 14.0, RESULT_PROPS[theme])}
        if i:
            o["active"] = False
        sets.append(o)
    return {"name": "Set", "components": [
        {"type": "DrawOnly"},
        {"type": "StageSet", "key": key, "sets": ["Set/" + s["name"] for s in sets]}],
        "children": [camera] + sets}


# The view widens with the canvas on screens narrower than 16:9.
FIT = {"type": "FitViewToCanvas", "canvas": "Canvas"}


def main_menu_set():
    camera = {"name": "Camera3D", "position": [0, 1.25, 9.0], "rotation": [-3, 0, 0],
              # The set drifts slowly and the hero idles: a software
              # rasteriser keeps the menu near a quarter of a core by
              # drawing its 3D 12 times a second (on twos, as in drawn
              # animation); the UI over it answers at once.
              "components": [{"type": "Camera", "fov": 40, "redrawRate": 12},
                             {"type": "CameraDrift", "sway": [0.45, 0.12, 0], "degrees": 2.0, "period": 18},
                             # upright the buttons stack at the bottom: the
                             # view looks down so the runner stands above them
                             dict(FIT, uprightTilt=-14)]}
    props = [("tree", -8.4, -6.0), ("flower", -5.4, -2.2), ("tree", 2.0, -7.5), ("flower", 3.0, -2.6),
             ("tree", 8.0, -6.5), ("flower", -2.6, -2.8)]
    return {"name": "Set", "components": [{"type": "DrawOnly"}],
            "children": [camera] + stage("meadow", -16.0, 16.0, props) + [spinning_star("Star", [-2.5, 2.0, 1.0])]}


RESULT_CAMERA = {"name": "Camera3D", "position": [0, 1.05, 6.6], "rotation": [-2, 0, 0],
                 "components": [{"type": "Camera", "fov": 38}, FIT]}
LOSE_CAMERA = {"name": "Camera3D", "position": [0, 1.15, 6.4], "rotation": [-7, 0, 0],
               "components": [{"type": "Camera", "fov": 38}, FIT]}

SCENE_SETS = {
    "main_menu.json": (main_menu_set, lambda: skins(None, [-3.4, 0, 1.0], [0, 28, 0])),
    # a step back from the camera, so the raised hands stay clear of the
    # result panel above on tall phones too
    "win_scene.json": (lambda: result_set("NextLevel", RESULT_CAMERA), lambda: skins("win", [0, 0, -2.0], [0, 0, 0])),
    "lose_scene.json": (lambda: result_set("Button", LOSE_CAMERA), lambda: skins("die", [0.2, 0, 0.6], [0, 35, 0])),
}


def with_sets(doc, make_set, make_skins):
    uses = doc.setdefault("uses", [])
    if HEROES_USE not in uses:
        uses.append(HEROES_USE)
    objects = [o for o in doc["objects"] if o.get("name") not in ("Set", "Skins")]
    doc["objects"] = [make_set(), make_skins()] + objects
    # The chosen skin is shown by the scene's LoseWinScene.
    managers = next(o for o in doc["objects"] if o.get("name") == "Managers")
    comps = managers["components"]
    lws = next((c for c in comps if c["type"] == "LoseWinScene"), None)
    if lws is None:
        lws = {"type": "LoseWinScene"}
        comps.append(lws)
    lws["PlayerSkin"] = ["Skins/" + n for n in SKIN_NAMES]
    return doc


def outputs():
    files = {HEROES: json.dumps(heroes(), indent=1)}
    for name, (make_set, make_skins) in SCENE_SETS.items():
        path = os.path.join(SCENES, name)
        with open(path) as f:
            doc = json.load(f)
        files[path] = json.dumps(with_sets(doc, make_set, make_skins), indent=1)
    return files


def main(argv=None):
    args = parser(__doc__).parse_args(argv)
    if write_or_check(outputs(), args.check, "menu_sets"):
        return 1
    if not args.check:
        print("wrote the menu sets")
    return 0

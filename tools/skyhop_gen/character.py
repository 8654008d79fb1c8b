#!/usr/bin/env python3
"""Writes the hero's body (rounded parts, three outfits) into the player
template and the character selection's three turntable models.

The parts the animation poses are pivots at the joints (ArmL/ArmR at the
shoulders, ElbowL/ElbowR, LegL/LegR at the hips, KneeL/KneeR, Head at the
neck), with the visible shapes hanging below them, so limbs swing and bend
from where they join.
The outfits Base, Hoodie and Police are switched on one at a time.

    python3 tools/generate.py character            write both
    python3 tools/generate.py character --check    fail if a written file is stale
"""
import json
import os

from . import ROOT
from .output import parser, write_or_check
PLAYER = os.path.join(ROOT, "assets", "scenes", "templates", "player.json")
SELECTION = os.path.join(ROOT, "assets", "scenes", "selection_menu.json")

SKIN = "#f1c27d"
SHOE = "#f4f4f4"
SOLE = "#3a3a44"


def part(name, shape, color, pos, size, rot=None, children=None, shadow=False):
    c = {"type": "ShapeRenderer", "shape": shape, "color": color, "size": size}
    if shadow:
        c["blobShadow"] = True
    o = {"name": name, "position": pos, "components": [c]}
    if rot:
        o["rotation"] = rot
    if children:
        o["children"] = children
    return o


def pivot(name, pos, children):
    return {"name": name, "position": pos, "children": children}


def arm(side, x):
    return pivot("Arm" + side, [x, 0.2, 0], [
        part("Upper" + side, "capsule", SKIN, [0, -0.1, 0], [0.13, 0.12, 0.13]),
        pivot("Elbow" + side, [0, -0.2, 0], [
            part("Fore" + side, "capsule", SKIN, [0, -0.08, 0], [0.12, 0.1, 0.12]),
            part("Hand" + side, "sphere", SKIN, [0, -0.22, 0.02], [0.15, 0.15, 0.15]),
        ]),
    ])


def leg(side, x, trousers):
    return pivot("Leg" + side, [x, -0.2, 0], [
        part("Thigh" + side, "capsule", trousers, [0, -0.17, 0], [0.17, 0.18, 0.17]),
        pivot("Knee" + side, [0, -0.32, 0], [
            part("Shin" + side, "capsule", trousers, [0, -0.13, 0], [0.15, 0.16, 0.15]),
            part("Shoe" + side, "sphere", SHOE, [0, -0.36, 0.06], [0.2, 0.13, 0.32], children=[
                part("Sole" + side, "box", SOLE, [0, -0.05, 0], [0.19, 0.04, 0.3])]),
        ]),
    ])


def head():
    return pivot("Head", [0, 0.3, 0], [
        part("Face", "sphere", SKIN, [0, 0.2, 0], [0.46, 0.44, 0.44], children=[
            part("EyeWhiteL", "sphere", "white", [-0.085, 0.035, 0.18], [0.1, 0.12, 0.06]),
            part("EyeWhiteR", "sphere", "white", [0.085, 0.035, 0.18], [0.1, 0.12, 0.06]),
            part("EyeL", "sphere", "#1b1b24", [-0.085, 0.03, 0.205], [0.055, 0.07, 0.03]),
            part("EyeR", "sphere", "#1b1b24", [0.085, 0.03, 0.205], [0.055, 0.07, 0.03]),
            part("Nose", "sphere", "#e8ad6e", [0, -0.035, 0.215], [0.05, 0.045, 0.05]),
            part("Smile", "torus", "#b4533a", [0, -0.085, 0.195], [0.09, 0.05, 0.04], rot=[0, 0, 180]),
        ])])


def outfit(name, active, shirt, extra):
    """What an outfit adds: the shirt over the torso, short sleeves at the
    shoulder joints (they stay put while the arms swing) and its own head
    wear and details."""
    kids = [
        part("Shirt", "capsule", shirt, [0, 0.06, 0], [0.52, 0.25, 0.36]),
        part("SleeveL", "sphere", shirt, [-0.27, 0.2, 0], [0.2, 0.2, 0.2]),
        part("SleeveR", "sphere", shirt, [0.27, 0.2, 0], [0.2, 0.2, 0.2]),
    ] + extra
    o = {"name": name, "children": kids}
    if not active:
        o["active"] = False
    return o


def outfits(which):
    runner = outfit("Base", which == 0, "#2f7de1", [
        part("Stripe", "box", "white", [0, 0.1, 0.17], [0.44, 0.06, 0.03]),
        part("Number", "cylinder", "#ffd23f", [0, -0.02, 0.17], [0.14, 0.02, 0.14], rot=[90, 0, 0]),
        part("Hair", "sphere", "#5a3620", [0, 0.58, -0.03], [0.48, 0.3, 0.46]),
        part("Headband", "cylinder", "#e63946", [0, 0.55, 0], [0.49, 0.07, 0.47]),
    ])
    hoodie = outfit("Hoodie", which == 1, "#8a8f98", [
        part("Pocket", "box", "#767b84", [0, -0.08, 0.17], [0.3, 0.12, 0.03]),
        part("Hood", "sphere", "#767b84", [0, 0.52, -0.07], [0.56, 0.56, 0.5]),
        part("HoodRim", "torus", "#5f646c", [0, 0.5, 0.16], [0.5, 0.52, 0.3]),
        part("StringL", "cylinder", "white", [-0.06, 0.15, 0.18], [0.02, 0.16, 0.02]),
        part("StringR", "cylinder", "white", [0.06, 0.15, 0.18], [0.02, 0.16, 0.02]),
    ])
    police = outfit("Police", which == 2, "#1d3a6e", [
        part("Badge", "star", "#ffd23f", [0.12, 0.12, 0.18], [0.12, 0.12, 0.04]),
        part("Belt", "box", "#14141a", [0, -0.14, 0], [0.52, 0.06, 0.36]),
        part("Buckle", "box", "#d9c36a", [0, -0.14, 0.18], [0.08, 0.05, 0.02]),
        part("Cap", "cylinder", "#0d1a33", [0, 0.67, -0.01], [0.48, 0.16, 0.48]),
        part("CapBand", "cylinder", "#e8e8e8", [0, 0.61, -0.01], [0.49, 0.04, 0.49]),
        part("Visor", "box", "#0a0a12", [0, 0.6, 0.22], [0.36, 0.03, 0.16], rot=[-12, 0, 0]),
        part("CapBadge", "star", "#ffd23f", [0, 0.68, 0.24], [0.08, 0.08, 0.02]),
    ])
    return [runner, hoodie, police]


def body(which, shadow=True):
    trousers = ["#2b2d42", "#3d5a80", "#14213d"][which] if which is not None else "#2b2d42"
    return {"name": "Body", "position": [0, 0.95, 0],
            "components": [{"type": "ShapeRenderer", "shape": "sphere", "color": "#2b2d42",
                            "size": [0.42, 0.3, 0.3], "blobShadow": shadow}],
            "children": outfits(which) + [head(), arm("L", -0.3), arm("R", 0.3),
                                          leg("L", -0.12, trousers), leg("R", 0.12, trousers)]}


def main(argv=None):
    args = parser(__doc__).parse_args(argv)
    files = {}

    def write(path, doc):
        files[path] = json.dumps(doc, indent=1) + "\n"

    player = json.load(open(PLAYER))
    model = next(c for c in player["templates"]["Player"]["children"] if c["name"] == "Model")
    # In a level the outfit is picked at run time; trousers stay dark.
    model["children"] = [body(0)]
    # A line around the hero keeps it apart from any stage's ground.
    comps = [c for c in model.get("components", []) if c["type"] != "Outline"]
    model["components"] = comps + [{"type": "Outline"}]
    write(PLAYER, player)
    menu = json.load(open(SELECTION))
    turntables = next(o for o in menu["objects"] if o["name"] == "SkinModels")
    for i, skin in enumerate(turntables["children"]):
        skin["children"] = [body(i, shadow=False)]
    write(SELECTION, menu)
    if write_or_check(files, args.check, "character"):
        return 1
    if not args.check:
        print("wrote the hero's body")
    return 0

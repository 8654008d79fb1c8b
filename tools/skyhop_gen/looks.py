"""Each level's own face, keyed by level number: the time of day or the
weather it is played in, and the landmark behind its path that a player
remembers it by. The last level of each stage is its finale: the stage's
most dramatic sky, its biggest landmark and fireworks at the finish.

The levels generator asks `sky_for` for the sun and sky of a level (the stage's
look with the time of day laid over it) and `landmark` for the objects
behind the play plane; neither touches anything the runner can reach.
"""
import math

# Times of day, by stage: the keys the stage's look takes over, and the
# levels (1-10 within the stage) that are played at that time.
TIMES = {
    "meadow": [
        ("dawn", range(1, 4), dict(skyTop="#6d8fd6", skyHorizon="#ffd9c8", light="#ffd6ae", ambient="#a3a6c6",
                                  cloud="#ffe8e2", far="#b9c2cc", intensity=1.0)),
        ("noon", range(4, 8), {}),
        ("dusk", range(8, 10), dict(skyTop="#45569e", skyHorizon="#ffb676", light="#ffc488", ambient="#9a8ca6",
                                   cloud="#ffd2b4", far="#b0a6b0", intensity=1.0)),
        ("sunset storm", range(10, 11), dict(skyTop="#29285f", skyHorizon="#ff7f3f", light="#ffa868", ambient="#8c6c8e",
                                             cloud="#ff9c74", clouds=0.75, far="#a07a86", near="#3f6a3a",
                                             intensity=1.05, rain=0.35)),
    ],
    "orchard": [
        ("morning", range(1, 4), dict(skyTop="#7fb0e8", skyHorizon="#fff0cc", light="#fff0d4", ambient="#a8aaa4",
                                     cloud="#ffffff", far="#c8c0a0", intensity=1.1)),
        ("golden hour", range(4, 8), {}),
        ("dusk", range(8, 10), dict(skyTop="#86386a", skyHorizon="#ffb282", light="#ffba92", ambient="#a27c8c",
                                   cloud="#ffc2a4", far="#c08c86", intensity=1.0)),
        ("harvest night", range(10, 11), dict(skyTop="#35174a", skyHorizon="#ff6c4c", light="#ffa070", ambient="#7c5c7e",
                                              cloud="#c0607a", clouds=0.6, far="#8a5a6a", near="#4f6a2a",
                                              intensity=1.0)),
    ],
    "haunted": [
        ("fog", range(1, 4), dict(skyHorizon="#5e5282", fogStart=3.0, fogEnd=45.0, fogAmount=0.9, far="#4a3e6e")),
        ("storm", range(4, 7), dict(skyTop="#0c0a1a", skyHorizon="#3a3458", cloud="#3e3658", clouds=0.85,
                                    light="#b8c4ff", far="#30284e", rain=0.8)),
        ("deep night", range(7, 10), dict(skyTop="#05040f", skyHorizon="#2c2254", light="#a4a8ff", ambient="#4e4878",
                                          cloud="#4a3e70", far="#2c2250")),
        ("blood moon", range(10, 11), dict(skyTop="#1c0412", skyHorizon="#8c1c2c", light="#ffb4a4", ambient="#6a3a52",
                                           cloud="#5c2232", clouds=0.6, far="#4a1a2a", near="#24101e",
                                           moon="#ff6a5a")),
    ],
}

# The landmark of each level, by stage, in the order of its ten levels.
LANDMARKS = {
    "meadow": ["windmill", "barn", "well", "balloon", "arch", "water_tower", "scarecrow", "broken_bridge", "tents",
               "castle"],
    "orchard": ["barn", "silo", "windmill", "water_tower", "tents", "broken_bridge", "scarecrow", "balloon", "well",
                "harvest_fair"],
    "haunted": ["crypt", "broken_bridge", "chapel", "ruined_tower", "well", "scarecrow", "arch", "windmill",
                "mausoleum", "castle"],
}

# Materials of the landmarks by stage: walls, roofs, wood, stone, trim.
MATERIALS = {
    "meadow": dict(wall="#e8dcc4", roof="#b5473a", wood="#8a5a36", stone="#a8a49a", trim="#f4f0e6", cloth="#e9c46a"),
    "orchard": dict(wall="#c0503a", roof="#5a3a2a", wood="#7b4a26", stone="#b0967a", trim="#f2e6d0", cloth="#f07f7d"),
    "haunted": dict(wall="#2a2240", roof="#18122a", wood="#2e2436", stone="#4a4462", trim="#6a6090", cloth="#7a3a8a",
                    lit="#ffcf6a"),
}

LANDMARK_Z = -16.0


def number_in_stage(index):
    """The level's number within its stage (1-10)."""
    return (index - 1) % 10 + 1


def is_finale(index):
    return index >= 1 and number_in_stage(index) == 10


def time_of_day(index, stage):
    for name, levels, _ in TIMES[stage]:
        if number_in_stage(index) in levels:
            return name
    return TIMES[stage][0][0]


def sky_for(index, theme, stage):
    """The stage's look with the level's time of day laid over it; index 0
    (a menu's set) keeps the stage's own look."""
    look = dict(theme)
    look.setdefault("intensity", 1.1)
    if index >= 1:
        for _, levels, over in TIMES[stage]:
            if number_in_stage(index) in levels:
                look.update(over)
    return look


def _r(v):
    return round(v, 3)


def part(name, kind, color, pos, size, rot=None, glow=None):
    o = {"name": name, "position": [_r(v) for v in pos],
         "components": [{"type": "ShapeRenderer", "shape": kind, "color": color, "size": [_r(v) for v in size]}]}
    if rot:
        o["rotation"] = rot
    if glow:
        o["components"][0]["glow"] = glow
    return o


def group(name, pos, kids, components=None, rot=None):
    o = {"name": name, "position": [_r(v) for v in pos], "children": kids}
    if components:
        o["components"] = components
    if rot:
        o["rotation"] = rot
    return o


# --- builders: each returns the parts of one landmark standing on y = 0 ----
def windmill(m):
    # The hub turns about its local y, which points at the camera; the sails
    # lie across it.
    hub = group("Sails", [0, 8.2, 1.7], [part("Hub", "cylinder", m["wood"], [0, 0, 0], [0.7, 0.4, 0.7])] + [
        part("Sail%d" % i, "box", m["trim"], [0, 0.1, 0], [7.0, 0.12, 0.6], rot=[0, a, 0]) for i, a in enumerate((0, 90))],
        components=[{"type": "Donen", "hiz": 35}], rot=[90, 0, 0])
    return [part("Tower", "cone", m["wall"], [0, 4.0, 0], [4.2, 9.0, 4.2]),
            part("Body", "cylinder", m["wall"], [0, 2.5, 0], [3.4, 5.0, 3.4]),
            part("Cap", "cone", m["roof"], [0, 8.6, 0], [2.8, 2.0, 2.8]),
            part("Door", "box", m["wood"], [0, 1.0, 1.6], [0.9, 2.0, 0.3]),
            part("Window", "box", m["lit"] if "lit" in m else m["trim"], [0, 5.2, 1.3], [0.6, 0.8, 0.2],
                 glow=1.0 if "lit" in m else None),
            hub]


def barn(m, big=False):
    k = 1.4 if big else 1.0
    w, h, d = 7.0 * k, 4.5 * k, 4.0
    return [part("Walls", "box", m["wall"], [0, h / 2, 0], [w, h, d]),
            part("RoofL", "box", m["roof"], [-w * 0.27, h + 1.05 * k, 0], [w * 0.62, 0.35, d + 0.6], rot=[0, 0, 32]),
            part("RoofR", "box", m["roof"], [w * 0.27, h + 1.05 * k, 0], [w * 0.62, 0.35, d + 0.6], rot=[0, 0, -32]),
            part("Gable", "box", m["wall"], [0, h + 0.8 * k, 0], [w * 0.5, 1.6 * k, d - 0.2], rot=[0, 0, 0]),
            part("Door", "box", m["wood"], [0, 1.4 * k, d / 2 + 0.05], [2.2 * k, 2.8 * k, 0.1]),
            part("Brace1", "box", m["trim"], [0, 1.4 * k, d / 2 + 0.12], [2.9 * k, 0.2, 0.05], rot=[0, 0, 50]),
            part("Brace2", "box", m["trim"], [0, 1.4 * k, d / 2 + 0.12], [2.9 * k, 0.2, 0.05], rot=[0, 0, -50]),
            part("Loft", "box", m["lit"] if "lit" in m else m["trim"], [0, h - 0.2, d / 2 + 0.05], [1.0, 1.0, 0.1],
                 glow=1.0 if "lit" in m else None)]


def well(m):
    return [part("Ring", "cylinder", m["stone"], [0, 0.6, 0], [2.2, 1.2, 2.2]),
            part("Water", "cylinder", "#2a4a6a", [0, 1.15, 0], [1.7, 0.1, 1.7]),
            part("PostL", "box", m["wood"], [-1.0, 1.9, 0], [0.2, 2.6, 0.2]),
            part("PostR", "box", m["wood"], [1.0, 1.9, 0], [0.2, 2.6, 0.2]),
            part("Roof", "cone", m["roof"], [0, 3.6, 0], [3.2, 1.2, 2.4]),
            part("Bucket", "cylinder", m["wood"], [0, 2.2, 0], [0.4, 0.4, 0.4])]


def balloon(m):
    return [part("Envelope", "sphere", m["roof"], [0, 9.0, 0], [4.0, 4.6, 4.0]),
            part("Band", "sphere", m["cloth"], [0, 9.0, 0], [4.1, 1.2, 4.1]),
            part("Basket", "box", m["wood"], [0, 5.6, 0], [1.1, 0.8, 1.1])] + [
        part("Rope%d" % i, "cylinder", m["trim"], [dx * 0.5, 6.5, 0], [0.05, 1.8, 0.05], rot=[0, 0, -dx * 18])
        for i, dx in enumerate((-1, 1))]


def arch(m):
    return [part("PillarL", "box", m["stone"], [-2.4, 2.5, 0], [1.2, 5.0, 1.2]),
            part("PillarR", "box", m["stone"], [2.4, 2.5, 0], [1.2, 5.0, 1.2]),
            part("Lintel", "box", m["stone"], [0, 5.4, 0], [6.4, 0.9, 1.4]),
            part("Key", "box", m["trim"], [0, 6.1, 0], [1.0, 0.6, 1.5]),
            part("Ivy", "sphere", "#3f7a34" if "lit" not in m else "#2a3a2a", [-2.6, 5.3, 0.5], [1.6, 1.0, 0.8])]


def water_tower(m):
    legs = [part("Leg%d" % i, "cylinder", m["wood"], [x, 2.5, z], [0.25, 5.0, 0.25])
            for i, (x, z) in enumerate(((-1.2, -1.2), (1.2, -1.2), (-1.2, 1.2), (1.2, 1.2)))]
    return legs + [part("Tank", "cylinder", m["wood"], [0, 6.2, 0], [3.4, 2.6, 3.4]),
                   part("Top", "cone", m["roof"], [0, 8.1, 0], [3.8, 1.3, 3.8])]


def scarecrow(m):
    return [part("Pole", "cylinder", m["wood"], [0, 1.6, 0], [0.18, 3.2, 0.18]),
            part("Arms", "cylinder", m["wood"], [0, 2.4, 0], [0.14, 2.6, 0.14], rot=[0, 0, 90]),
            part("Coat", "box", m["cloth"], [0, 2.1, 0], [1.0, 1.2, 0.5]),
            part("Head", "sphere", "#e9c46a" if "lit" not in m else "#e07a1a", [0, 3.1, 0], [0.7, 0.7, 0.7],
                 glow=0.4 if "lit" in m else None),
            part("Hat", "cone", m["roof"], [0, 3.7, 0], [0.9, 0.7, 0.9])] + [
        part("Hay%d" % i, "cylinder", "#d8b45a", [x, 0.5, -1.2], [1.0, 1.0, 1.0], rot=[90, 0, 0])
        for i, x in enumerate((-2.0, 1.8))]


def broken_bridge(m):
    out = [part("PierL", "box", m["stone"], [-4.0, 1.5, 0], [1.6, 3.0, 2.0]),
           part("PierR", "box", m["stone"], [4.0, 1.5, 0], [1.6, 3.0, 2.0])]
    # The deck stops on each side of the break; one plank hangs down.
    for i, x in enumerate((-4.6, -3.4, -2.2, 2.4, 3.6, 4.8)):
        out.append(part("Plank%d" % i, "box", m["wood"], [x, 3.15, 0], [1.1, 0.25, 2.2]))
    out.append(part("Hanging", "box", m["wood"], [-1.2, 2.5, 0], [1.1, 0.25, 2.2], rot=[0, 0, -55]))
    out.append(part("RailL", "box", m["wood"], [-3.4, 3.8, 1.0], [3.4, 0.15, 0.15]))
    out.append(part("RailR", "box", m["wood"], [3.6, 3.8, 1.0], [3.4, 0.15, 0.15], rot=[0, 0, 6]))
    return out


def tents(m, fair=False):
    out = []
    spots = [(-4.0, 1.0), (0.0, 1.3), (4.0, 1.0)] if not fair else [(-6.0, 1.0), (-2.0, 1.4), (2.0, 1.2), (6.0, 1.0)]
    for i, (x, k) in enumerate(spots):
        colour = (m["cloth"], m["trim"], m["roof"], m["cloth"])[i % 4]
        out.append(part("Tent%d" % i, "cone", colour, [x, 1.6 * k, 0], [3.2 * k, 3.2 * k, 3.2 * k]))
        out.append(part("Pole%d" % i, "cylinder", m["wood"], [x, 3.4 * k, 0], [0.08, 0.9, 0.08]))
        out.append(part("Flag%d" % i, "box", m["roof"], [x + 0.35, 3.7 * k, 0], [0.6, 0.35, 0.05]))
    if fair:
        # strings of lanterns between the tents
        for i in range(9):
            x = -6.0 + i * 1.5
            out.append(part("Lantern%d" % i, "sphere", "#ffcf6a", [x, 3.6 + 0.3 * math.cos(i), 1.6], [0.35, 0.35, 0.35],
                            glow=1.0))
    return out


def silo(m):
    return [part("Silo", "cylinder", m["trim"], [0, 4.5, 0], [3.0, 9.0, 3.0]),
            part("Dome", "sphere", m["roof"], [0, 9.0, 0], [3.0, 2.2, 3.0]),
            part("Band1", "cylinder", m["stone"], [0, 3.0, 0], [3.1, 0.3, 3.1]),
            part("Band2", "cylinder", m["stone"], [0, 6.0, 0], [3.1, 0.3, 3.1])] + barn(m)[:3]


def chapel(m):
    return [part("Nave", "box", m["wall"], [0, 2.5, 0], [4.0, 5.0, 5.0]),
            part("Roof", "cone", m["roof"], [0, 6.2, 0], [5.2, 2.6, 5.6]),
            part("Spire", "box", m["wall"], [0, 7.0, 2.0], [1.4, 6.0, 1.4]),
            part("SpireTop", "cone", m["roof"], [0, 11.2, 2.0], [1.8, 2.6, 1.8]),
            part("Rose", "cylinder", m.get("lit", m["trim"]), [0, 3.6, 2.56], [1.2, 0.1, 1.2], rot=[90, 0, 0],
                 glow=1.0 if "lit" in m else None)]


def ruined_tower(m):
    return [part("Base", "cylinder", m["stone"], [0, 3.5, 0], [3.0, 7.0, 3.0]),
            part("Broken", "box", m["stone"], [0.6, 7.6, 0], [1.6, 1.4, 2.2], rot=[0, 0, 20]),
            part("Slit", "box", m.get("lit", m["trim"]), [0, 5.0, 1.45], [0.35, 1.0, 0.1],
                 glow=1.0 if "lit" in m else None),
            part("Rubble1", "box", m["stone"], [2.4, 0.4, 0.8], [1.0, 0.8, 0.9], rot=[0, 30, 12]),
            part("Rubble2", "box", m["stone"], [-2.2, 0.3, 1.0], [0.8, 0.6, 0.7], rot=[0, -20, 0])]


def crypt(m, big=False):
    k = 1.5 if big else 1.0
    cols = [part("Column%d" % i, "cylinder", m["trim"], [x * k, 1.6 * k, 1.4 * k], [0.4 * k, 3.2 * k, 0.4 * k])
            for i, x in enumerate((-1.6, -0.6, 0.6, 1.6))]
    return cols + [part("Body", "box", m["stone"], [0, 1.8 * k, 0], [4.4 * k, 3.6 * k, 2.6 * k]),
                   part("Pediment", "cone", m["stone"], [0, 4.1 * k, 0.2 * k], [5.0 * k, 1.4 * k, 3.4 * k]),
                   part("Door", "box", "#0a0812", [0, 1.2 * k, 1.32 * k], [1.2 * k, 2.4 * k, 0.1]),
                   part("Glow", "box", m.get("lit", m["trim"]), [0, 2.6 * k, 1.33 * k], [0.5, 0.3, 0.05],
                        glow=1.0 if "lit" in m else None)]


def mausoleum(m):
    """A bigger crypt under a dome, with an angel on each side."""
    out = crypt(m, big=True)
    out.append(part("Dome", "sphere", m["stone"], [0, 7.6, 0], [3.4, 2.6, 3.4]))
    for i, x in enumerate((-4.6, 4.6)):
        out.append(part("Plinth%d" % i, "box", m["stone"], [x, 0.8, 1.0], [1.2, 1.6, 1.2]))
        out.append(part("Angel%d" % i, "capsule", m["trim"], [x, 2.6, 1.0], [0.7, 1.0, 0.6]))
        out.append(part("Wings%d" % i, "box", m["trim"], [x, 3.0, 0.8], [1.8, 0.8, 0.1]))
    return out


def castle(m):
    out = [part("Keep", "box", m["stone"], [0, 4.5, 0], [6.0, 9.0, 5.0]),
           part("Wall", "box", m["stone"], [0, 2.2, 1.0], [16.0, 4.4, 1.6]),
           part("Gate", "box", "#140e10", [0, 1.6, 1.85], [2.4, 3.2, 0.1])]
    for i, x in enumerate((-8.0, -3.4, 3.4, 8.0)):
        h = 7.0 if abs(x) > 5 else 11.0
        out.append(part("Tower%d" % i, "cylinder", m["stone"], [x, h / 2, 1.0], [2.2, h, 2.2]))
        out.append(part("TowerRoof%d" % i, "cone", m["roof"], [x, h + 1.1, 1.0], [2.8, 2.4, 2.8]))
        out.append(part("Banner%d" % i, "box", m["cloth"], [x + 0.45, h + 2.8, 1.0], [0.8, 0.5, 0.05]))
    for i, x in enumerate((-1.5, 1.5)):
        out.append(part("Window%d" % i, "box", m.get("lit", "#ffcf6a"), [x, 6.5, 2.55], [0.6, 1.0, 0.1], glow=1.0))
    return out


BUILDERS = {
    "windmill": windmill, "barn": barn, "well": well, "balloon": balloon, "arch": arch, "water_tower": water_tower,
    "scarecrow": scarecrow, "broken_bridge": broken_bridge, "tents": tents, "castle": castle, "silo": silo,
    "harvest_fair": lambda m: barn(m, big=True) + [dict(o, position=[o["position"][0], o["position"][1],
                                                                      o["position"][2] + 4.5])
                                                    for o in tents(m, fair=True)],
    "chapel": chapel, "ruined_tower": ruined_tower, "crypt": crypt, "mausoleum": lambda m: mausoleum(m),
}


def landmark_kind(index, stage):
    return LANDMARKS[stage][number_in_stage(index) - 1]


def landmark(index, stage, level_end, base):
    """The level's landmark behind the path, near enough to the start that
    it is in view from the first seconds and passes by as the run goes on."""
    kind = landmark_kind(index, stage)
    x = min(max(14.0, level_end * 0.3), 26.0)
    z = LANDMARK_Z - (4.0 if kind in ("castle", "harvest_fair") else 0.0)
    return group("Landmark", [x, base - 0.5, z], BUILDERS[kind](MATERIALS[stage]))


def finish_moment(index, finish_x, top):
    """Fireworks over a finale's finish, set off as the runner reaches it:
    bursts and confetti at a few heights above the line."""
    if not is_finale(index):
        return []
    spots = [(-1.5, 5.5, "burst"), (1.0, 6.5, "confetti"), (3.0, 5.0, "burst"), (0.0, 4.0, "confetti")]
    return [{"name": "Fireworks", "position": [_r(finish_x), _r(top), 0], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [1, 4, 3], "center": [0, 2, 0]}] + [
        {"type": "ParticleEmitter", "effect": e, "offset": [dx, dy, -1.0], "triggerTag": "Player"}
        for dx, dy, e in spots]}]

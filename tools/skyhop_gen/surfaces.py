"""The materials of a level's pieces, laid over the level once it is built:
turf over every stretch of ground, with a lip hanging over its edges;
strata in the earth below it; wood for crates and ledges, metal for what
moves, stone for crumbling ledges and the landmarks' masonry; leaves and
bark for plants. Nothing here adds a collider or moves a solid: the play
plane stays exactly as the levels generator laid it.

The levels generator calls `dress(objects, theme, stage)` on the level's objects
and `plants` helpers for the scenery it places.
"""

# What the earth is made of, by stage, and the colour of its top layer
# (the ground's own box, under the turf): light enough that a ledge's face
# still stands out from the drop below it.
EARTH = {"meadow": "dirt", "orchard": "dirt", "haunted": "rock"}
TOPSOIL = {"meadow": "#c9a97c", "orchard": "#c09068", "haunted": "#8a7aa8"}

TURF_THICK, TURF_OVER = 0.22, 0.12


def _renderer(o):
    for c in o.get("components", []):
        if c.get("type") == "ShapeRenderer":
            return c
    return None


def _set(o, material):
    c = _renderer(o)
    if c is not None and "material" not in c and not c.get("glow"):
        c["material"] = material


def turf(name, x0, x1, top, depth, theme, stage, k, seed=0):
    """A slab of grass over a stretch of ground, a little wider and deeper
    than it so that it overhangs every edge. The game adds its detail when
    the level loads (GroundDetail: the fringe along its front that marks the
    ledge against the drop, decals on it and cracks in the earth below),
    from a seed of the level and the slab. Neighbouring slabs sit a hair
    apart in height so their overlaps do not flicker."""
    lift = 0.02 + 0.004 * (k % 2)
    w, d = x1 - x0 + 2 * TURF_OVER, depth + 2 * TURF_OVER
    cx = (x0 + x1) / 2.0
    return {"name": name, "position": [_r(cx), _r(top + lift - TURF_THICK / 2.0), 0],
            "components": [{"type": "ShapeRenderer", "shape": "box", "color": theme["ground"],
                            "size": [_r(w), TURF_THICK, _r(d)], "material": "grass"},
                           {"type": "GroundDetail", "stage": stage, "seed": seed * 1000 + k}]}


def dress(objects, theme, stage):
    """Gives the level's pieces their materials, by what each piece is."""
    earth = EARTH[stage]
    by_colour = {theme["soil"]: earth, theme["wall"]: "wood", theme["platform"]: "wood", theme["block"]: "stone",
                 theme["ground"]: "grass"}
    for o in objects:
        name = o.get("name", "")
        c = _renderer(o)
        if name.startswith("Ground") and c is not None and "material" not in c:
            # The ground's own box is the earth under the turf.
            c["color"] = TOPSOIL[stage]
            c["material"] = earth
        elif name.startswith("Platform") or name.startswith("Belt"):
            _set(o, "metal")
        elif c is not None and c.get("color") in by_colour:
            _set(o, by_colour[c["color"]])
        for child in o.get("children", []):
            cc = _renderer(child)
            if cc is not None and cc.get("color") in by_colour and child.get("name") == "Look":
                _set(child, "wood")  # a falling block is a crate
    return objects


def plant_materials(parts, wood, stone):
    """Materials for landmark parts by their colour: wood and stone as
    named; everything else keeps its paint."""
    for p in parts:
        c = _renderer(p)
        if c is not None and not c.get("glow"):
            if c.get("color") == wood:
                c.setdefault("material", "wood")
            elif c.get("color") == stone:
                c.setdefault("material", "stone")
        plant_materials(p.get("children", []), wood, stone)
    return parts


def _r(v):
    return round(v, 3)


def _part(name, kind, color, pos, size, material=None, rot=None, glow=None):
    c = {"type": "ShapeRenderer", "shape": kind, "color": color, "size": [_r(v) for v in size]}
    if material:
        c["material"] = material
    if glow:
        c["glow"] = glow
    o = {"name": name, "position": [_r(v) for v in pos], "components": [c]}
    if rot:
        o["rotation"] = rot
    return o


def shade(colour, k):
    """A colour made lighter (k > 1) or darker (k < 1)."""
    v = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(c * k)))) for c in v)


def tree(leaf, trunk, fruit=None, seed=0):
    """A tree with a canopy in layers (a wide lower crown, a smaller one
    above, a tuft on top, each a little lighter) on a trunk that flares at
    its foot."""
    lean = (seed % 3 - 1) * 0.12
    kids = [_part("Trunk", "cylinder", trunk, [0, 1.2, 0], [0.38, 2.4, 0.38], "bark"),
            _part("Foot", "cone", trunk, [0, 0.25, 0], [0.8, 0.5, 0.8], "bark"),
            _part("Crown", "sphere", shade(leaf, 0.85), [0, 2.6, 0], [2.5, 1.6, 2.3], "leaves"),
            _part("Crown2", "sphere", leaf, [lean + 0.25, 3.35, 0.1], [1.9, 1.4, 1.8], "leaves"),
            _part("Tuft", "sphere", shade(leaf, 1.15), [lean - 0.15, 3.95, 0.2], [1.1, 0.9, 1.1], "leaves")]
    if fruit:
        for i, (fx, fy) in enumerate([(-0.7, 2.5), (0.6, 3.1), (0.1, 2.3), (-0.3, 3.5)]):
            kids.append(_part("Fruit%d" % i, "sphere", fruit, [fx, fy, 0.95], [0.28, 0.28, 0.28]))
    return kids


def dead_tree(trunk):
    return [_part("Trunk", "cylinder", trunk, [0, 1.2, 0], [0.4, 2.4, 0.4], "bark"),
            _part("Foot", "cone", trunk, [0, 0.25, 0], [0.85, 0.5, 0.85], "bark"),
            _part("Branch", "cylinder", trunk, [0.4, 2.2, 0], [0.15, 1.2, 0.15], "bark", rot=[0, 0, -40]),
            _part("Twig", "cylinder", trunk, [-0.35, 2.0, 0], [0.1, 0.9, 0.1], "bark", rot=[0, 0, 45])]


def bush(leaf):
    return [_part("Clump%d" % i, "sphere", shade(leaf, k), [x, y, z], [w, h, w * 0.8], "leaves")
            for i, (x, y, z, w, h, k) in enumerate([(-0.45, 0.35, 0, 1.0, 0.8, 0.85), (0.4, 0.4, 0.05, 1.1, 0.9, 1.0),
                                                    (0.0, 0.65, 0.15, 0.8, 0.7, 1.15)])]


def fence(wood, length=3.0):
    posts = int(length // 1.5) + 1
    out = [_part("Post%d" % i, "box", wood, [-length / 2 + i * 1.5, 0.45, 0], [0.14, 0.9, 0.14], "wood")
           for i in range(posts)]
    out += [_part("Rail%d" % i, "box", wood, [0, y, 0.06], [length + 0.2, 0.12, 0.05], "wood")
            for i, y in enumerate((0.35, 0.7))]
    return out


def gravestone(stone):
    return [_part("Stone", "box", stone, [0, 0.5, 0], [0.8, 1.0, 0.22], "stone"),
            _part("Top", "cylinder", stone, [0, 1.0, 0], [0.8, 0.22, 0.8], "stone", rot=[90, 0, 0]),
            _part("Cross", "box", shade(stone, 0.8), [0, 0.6, 0.12], [0.12, 0.45, 0.03]),
            _part("Arm", "box", shade(stone, 0.8), [0, 0.68, 0.12], [0.32, 0.1, 0.03])]


def lantern(wood, light):
    return [_part("Post", "box", wood, [0, 0.9, 0], [0.12, 1.8, 0.12], "wood"),
            _part("Hook", "box", wood, [0.22, 1.75, 0], [0.5, 0.08, 0.08], "wood"),
            _part("Lamp", "box", light, [0.42, 1.5, 0], [0.24, 0.32, 0.24], glow=1.0),
            _part("Cap", "cone", "#2a2430", [0.42, 1.72, 0], [0.34, 0.16, 0.34])]


def fruit_crate(wood, fruit):
    return [_part("Crate", "box", wood, [0, 0.3, 0], [0.9, 0.6, 0.6], "wood")] + [
        _part("Fruit%d" % i, "sphere", fruit, [x, 0.68, z], [0.26, 0.26, 0.26])
        for i, (x, z) in enumerate([(-0.25, 0.1), (0.05, -0.1), (0.28, 0.12), (0.0, 0.15)])]


def start_gate(x, top):
    """A stone arch over the start, the twin of the finish's."""
    stone = "#c4bcac"
    return {"name": "StartGate", "position": [_r(x), _r(top), 0], "children": [
        _part("PostL", "box", stone, [0, 1.6, -1.45], [0.5, 3.2, 0.4], "stone"),
        _part("PostR", "box", stone, [0, 1.6, 1.45], [0.5, 3.2, 0.4], "stone"),
        _part("Lintel", "box", shade(stone, 0.92), [0, 3.45, 0], [0.55, 0.5, 3.5], "stone"),
        _part("Key", "box", shade(stone, 1.1), [0, 3.75, 1.5], [0.3, 0.35, 0.2], "stone")]}

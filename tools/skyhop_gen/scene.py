"""Scene-building pieces every scene generator shares: UI objects, text
labels and buttons, with one set of defaults."""

# The smallest text, in reference units: 12 px on a phone held sideways
# (844 x 390 CSS px), over 14 px in a 1280 x 720 window.
MIN_TEXT = 23

FILL = {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def ui(name, rect, *components, children=None, active=True):
    o = {"name": name, "components": [dict({"type": "UiRect"}, **rect)] + list(components)}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def label(text, size, color="white", align=None, icon=None, icon_color=None):
    c = {"type": "TextLabel", "text": text, "fontSize": max(size, MIN_TEXT), "color": color}
    if align:
        c["alignment"] = align
    if icon:
        c["icon"] = "pictures/icon_%s.png" % icon
    if icon_color:
        c["iconColor"] = icon_color
    return c


def upright(size, at):
    """A rect's size and place on a screen taller than wide."""
    return {"portraitSize": size, "portraitPosition": at}


def button(name, rect, text, target, comp, op, color="#2a9d8f", size=32, icon=None, arg=None, ink="white",
           icon_color=None):
    """A button calling `op` (with `arg`) on the component `comp` of `target`."""
    bind = {"target": target, "component": comp, "op": op}
    if arg is not None:
        bind["arg"] = arg
    return ui(name, rect, {"type": "UiImage", "color": color}, {"type": "UiButton", "onClick": [bind]},
              children=[ui("Label", FILL, label(text, size, ink, icon=icon, icon_color=icon_color))])


#!/usr/bin/env python3
"""Writes the level editor scene and the "My levels" scene.

    python3 tools/make_editor.py
"""
import json
import os

from make_levels import FILL, MIN_TEXT, SCENES, ui

# The menus' one backing: the shop's and the achievements' panel colour,
# with a lighter frame behind a list.
PANEL, PANEL_FRAME = "#101828", "#1c2440"

KINDS = ["Ground", "Gap", "Step", "Moving platform", "Vanishing floor", "Spikes", "Spinner", "Falling block"]
KIND_NAMES = ["Ground", "Gap", "Step", "Mover", "Vanish", "Spikes", "Spinner", "Falling"]


def at(x, y, w, h):
    return {"sizeDelta": [w, h], "anchoredPosition": [x, y]}


def label(text, size=24, color="white", align=None, icon=None, icon_color=None):
    c = {"type": "TextLabel", "text": text, "fontSize": max(size, MIN_TEXT), "color": color}
    if align:
        c["alignment"] = align
    if icon:
        c["icon"] = "pictures/icon_%s.png" % icon
    if icon_color:
        c["iconColor"] = icon_color
    return c


# Icons of the buttons that have room for one beside their text.
ICONS = {"Menu": "home", "New": "plus", "Save": "save", "Undo": "undo", "Redo": "redo", "Play": "play", "Check": "tick",
         "Back": "back", "Make": "pencil", "Cancel": "close"}
# Buttons light enough to want dark text.
DARK_TEXT = {"#e9c46a": "#203040"}


def button(name, rect, text, op, arg=None, color="#2a9d8f", size=20, target="Editor", comp="LevelEditor"):
    bind = {"target": target, "component": comp, "op": op}
    if arg is not None:
        bind["arg"] = arg
    ink = DARK_TEXT.get(color)
    return ui(name, rect, {"type": "UiImage", "color": color}, {"type": "UiButton", "onClick": [bind]},
              children=[ui("Label", FILL, label(text, size, ink or "white", icon=ICONS.get(name), icon_color=ink))])


def row(y, items, width, gap=8, height=48):
    """Buttons centred in a row: items are (name, text, op, arg, color)."""
    total = len(items) * width + (len(items) - 1) * gap
    x = -total / 2 + width / 2
    out = []
    for (name, text, op, arg, color) in items:
        out.append(button(name, at(round(x, 1), y, width, height), text, op, arg, color))
        x += width + gap
    return out


def editor():
    top = row(318, [("Menu", "Menu", "toMainMenu", None, "#577590"),
                    ("New", "New", "newLevel", None, "#6d597a"),
                    ("Open", "Open next", "openNext", None, "#6d597a"),
                    ("Save", "Save", "save", None, "#2a9d8f"),
                    ("Undo", "Undo", "undo", None, "#264653"),
                    ("Redo", "Redo", "redo", None, "#264653"),
                    ("Play", "Play", "play", None, "#e76f51"),
                    ("Check", "Check", "check", None, "#b5892b"),
                    ("Watch", "Watch bot", "watch", None, "#b5892b"),
                    ("MyLevels", "My levels", "openMyLevels", None, "#577590"),
                    ("Export", "Export", "exportLevel", None, "#6d597a"),
                    ("Import", "Import", "importLevels", None, "#6d597a")], 96, gap=8)
    info = [
        ui("Name", at(-380, 262, 460, 40), label("", 26, "white", "left")),
        button("Rename", at(-85, 262, 110, 48), "Rename", "rename", color="#6d597a"),
        button("Theme", at(90, 262, 200, 48), "Theme", "cycleTheme", color="#6d597a"),
        button("TimeDown", at(235, 262, 50, 48), "-", "changeTime", -5, "#264653", 26),
        ui("Time", at(340, 262, 150, 40), label("", 24)),
        button("TimeUp", at(445, 262, 50, 48), "+", "changeTime", 5, "#264653", 26),
        button("Suggested", at(560, 262, 160, 48), "Fair time", "useSuggestedTime", color="#2a9d8f"),
        ui("Piece", at(0, 217, 1240, 30), label("", 22, "yellow", "left")),
    ]
    view = ui("View", at(0, 40, 1240, 320), {"type": "UiImage", "color": "#1d3557"}, {"type": "EditorView"}, children=[
        ui("Grid", FILL),
        ui("Blocks", FILL),
    ])
    under = row(-150, [("Left", "<", "scroll", -1, "#264653"), ("Right", ">", "scroll", 1, "#264653"),
                       ("ZoomOut", "Zoom -", "zoom", -1, "#264653"), ("ZoomIn", "Zoom +", "zoom", 1, "#264653")], 110)
    palette = ui("Palette", FILL, children=row(-205, [(KIND_NAMES[i], KINDS[i], "add", i, "#3a7d44") for i in range(8)], 148))
    edits = ui("Edit", FILL, children=row(-258, [
        ("Delete", "Delete", "deleteSelected", None, "#d62828"),
        ("Copy", "Copy", "copySelected", None, "#577590"),
        ("MoveLeft", "Move <", "moveSelected", -1, "#577590"),
        ("MoveRight", "Move >", "moveSelected", 1, "#577590"),
        ("SizeDown", "Size -", "adjust", 0, "#264653"), ("SizeUp", "Size +", "adjust", 1, "#264653"),
        ("RiseDown", "Height -", "adjust", 2, "#264653"), ("RiseUp", "Height +", "adjust", 3, "#264653"),
        ("SpeedDown", "Speed -", "adjust", 4, "#264653"), ("SpeedUp", "Speed +", "adjust", 5, "#264653"),
        ("StarsDown", "Stars -", "adjust", 6, "#264653"), ("StarsUp", "Stars +", "adjust", 7, "#264653"),
        ("Watch", "Watch", "adjust", 8, "#264653")], 88, gap=6))
    status = [
        ui("Message", at(0, -315, 1240, 56), label("", 20, "white", "left")),
        ui("CheckPanel", at(0, -150, 720, 60), {"type": "UiImage", "color": [0.04, 0.06, 0.1, 1.0]}, {"type": "UiTransition"},
           active=False, children=[
            ui("Progress", at(-90, 0, 480, 24), {"type": "UiSlider"}),
            button("Cancel", at(260, 0, 140, 48), "Cancel", "cancelCheck", color="#d62828"),
        ]),
    ]
    canvas = {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        ui("Background", FILL, {"type": "UiImage", "color": PANEL}),
        ui("Bar", FILL, children=top),
    ] + info + [view] + under + [palette, edits] + status}
    templates = {
        "Block": ui("Block", {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [48, 48]},
                    {"type": "UiImage", "color": "white"}, {"type": "UiButton"}, {"type": "EditorPiece"},
                    children=[ui("Label", FILL, label("", 16, "white"))]),
        "Line": ui("Line", {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1, 320]},
                   {"type": "UiImage", "color": [1, 1, 1, 0.12], "raycastTarget": False}),
    }
    editor_obj = {"name": "Editor", "components": [{
        "type": "LevelEditor", "view": "Canvas/View", "blocks": "Canvas/View/Blocks", "grid": "Canvas/View/Grid",
        "blockTemplate": "Block", "lineTemplate": "Line",
        "nameText": "Canvas/Name", "themeText": "Canvas/Theme/Label", "timeText": "Canvas/Time",
        "pieceText": "Canvas/Piece", "messageText": "Canvas/Message",
        "checkPanel": "Canvas/CheckPanel", "checkProgress": "Canvas/CheckPanel/Progress"}]}
    return {"objects": [editor_obj, canvas], "templates": templates}


def my_levels():
    def b(name, rect, text, op, arg=None, color="#2a9d8f", size=26):
        return button(name, rect, text, op, arg, color, size, target="Screen", comp="MyLevels")
    row_t = ui("Row", {"sizeDelta": [1000, 70]}, {"type": "UiImage", "color": [1, 1, 1, 0.08]}, children=[
        ui("Name", at(-300, 0, 380, 60), label("", 28, "white", "left")),
        ui("Best", at(60, 0, 380, 60), label("", 22, "yellow", "left")),
        ui("Play", at(330, 0, 110, 54), {"type": "UiImage", "color": "#e76f51"}, {"type": "UiButton"},
           children=[ui("Label", FILL, label("Play", 26, icon="play"))]),
        ui("Edit", at(440, 0, 90, 54), {"type": "UiImage", "color": "#577590"}, {"type": "UiButton"},
           children=[ui("Label", FILL, label("Edit", 24, icon="pencil"))]),
    ])
    canvas = {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        ui("Background", FILL, {"type": "UiImage", "color": PANEL}),
        ui("Frame", at(0, 10, 1040, 500), {"type": "UiImage", "color": PANEL_FRAME, "raycastTarget": False}),
        ui("Title", at(0, 300, 800, 80), label("My levels", 56, "yellow")),
        ui("List", at(0, 10, 1000, 480), {"type": "RowLayout", "vertical": True, "spacing": 10}),
        ui("Message", at(0, -270, 1100, 40), label("", 24)),
        b("Back", at(-480, -320, 200, 56), "Back", "back", color="#577590"),
        b("Prev", at(-120, -320, 80, 56), "<", "page", -1, "#264653"),
        ui("Page", at(0, -320, 140, 56), label("1 / 1", 26)),
        b("Next", at(120, -320, 80, 56), ">", "page", 1, "#264653"),
        b("Make", at(460, -320, 260, 56), "Make a level", "makeLevel", color="#e9c46a"),
    ]}
    screen = {"name": "Screen", "components": [{
        "type": "MyLevels", "list": "Canvas/List", "rowTemplate": "Row",
        "messageText": "Canvas/Message", "pageText": "Canvas/Page"}]}
    return {"objects": [screen, canvas], "templates": {"Row": row_t}}


def main():
    for name, doc in (("level_editor.json", editor()), ("my_levels.json", my_levels())):
        with open(os.path.join(SCENES, name), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
    print("wrote the editor scenes")


if __name__ == "__main__":
    main()

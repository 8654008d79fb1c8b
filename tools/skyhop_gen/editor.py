#!/usr/bin/env python3
"""Writes the level editor scene, the "My levels" scene and "Community".

    python3 tools/generate.py editor            write the three scenes
    python3 tools/generate.py editor --check    fail if a written file is stale
"""
import json
import os

from . import SCENES
from . import scene
from .output import parser, write_or_check
from .scene import FILL, label, ui

# The palette's pieces in the editor's order of kinds, a page of buttons at
# a time: (button name, text).
KINDS = [("Ground", "Ground"), ("Gap", "Gap"), ("Step", "Step"), ("Mover", "Moving platform"),
         ("Vanish", "Vanishing floor"), ("Spikes", "Spikes"), ("Spinner", "Spinner"), ("Falling", "Falling block"),
         ("SpikeBed", "Spike bed"), ("Stairs", "Stairs"), ("Lift", "Lift"), ("Bridge", "Bridge"),
         ("Cascade", "Cascade"), ("Gauntlet", "Gauntlet"), ("Bounce", "Bounce pad"), ("Belt", "Belt"),
         ("Launch", "Launch belt"), ("Slide", "Slide"), ("Crumble", "Crumbling ledges"), ("Collapse", "Collapse"),
         ("Patrol", "Patroller"), ("HighRoad", "High road"), ("Cellar", "Cellar"), ("Loft", "Loft"),
         ("Checkpoint", "Checkpoint"), ("Door", "Timed door"), ("Switch", "Switch gate"), ("Secret", "Secret shelf"),
         ("Vault", "Cracked floor")]
PAGE = 9
BOARD_LINES = 6  # a shared level's board: the top and the player's neighbours
SKY_BANDS = 12
# The menus' one backing: the shop's and the achievements' panel colour,
# with a lighter frame behind a list.
PANEL, PANEL_FRAME = "#101828", "#1c2440"


def at(x, y, w, h):
    return {"sizeDelta": [w, h], "anchoredPosition": [x, y]}


# Icons of the buttons that have room for one beside their text.
ICONS = {"Menu": "home", "New": "plus", "Save": "save", "Undo": "undo", "Redo": "redo", "Play": "play", "Check": "tick",
         "Back": "back", "Make": "pencil", "Cancel": "close"}
# Buttons light enough to want dark text.
DARK_TEXT = {"#e9c46a": "#203040"}


def button(name, rect, text, op, arg=None, color="#2a9d8f", size=20, target="Editor", comp="LevelEditor"):
    """The editor's buttons call the editor, with an icon by name and dark
    text on light colours."""
    ink = DARK_TEXT.get(color)
    return scene.button(name, rect, text, target, comp, op, color, size, icon=ICONS.get(name), arg=arg,
                        ink=ink or "white", icon_color=ink)


def row(y, items, width, gap=8, height=48):
    """Buttons centred in a row: items are (name, text, op, arg, color)."""
    total = len(items) * width + (len(items) - 1) * gap
    x = -total / 2 + width / 2
    out = []
    for (name, text, op, arg, color) in items:
        out.append(button(name, at(round(x, 1), y, width, height), text, op, arg, color))
        x += width + gap
    return out


def up(rect, x, y, w, h, anchor=None):
    """The rect's size and place on a screen taller than wide (anchored to
    the top or bottom middle when asked)."""
    rect = dict(rect, portraitSize=[w, h], portraitPosition=[x, y])
    if anchor:
        rect["portraitAnchorMin"] = rect["portraitAnchorMax"] = anchor
    return rect


TOP, BOTTOM = [0.5, 1], [0.5, 0]


def upright_grid(buttons, cols, w, h, ys, anchor, gap=6):
    """Buttons in rows of `cols` on a screen taller than wide: row i at
    ys[i] from the top or bottom edge."""
    for i, b in enumerate(buttons):
        rect = b["components"][0]
        n = min(cols, len(buttons) - i // cols * cols)
        x = -(n * w + (n - 1) * gap) / 2 + w / 2 + (i % cols) * (w + gap)
        b["components"][0] = up(rect, round(x, 1), ys[i // cols], w, h, anchor)
    return buttons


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
    # Upright: everything in rows of thumb-sized buttons, the view between;
    # the level's name stands over the piece line and Rename goes down
    # beside Publish, so a short phone keeps room for the view.
    upright_grid(top, 6, 94, 83, [-46, -134], TOP, gap=5)
    info = [
        ui("Name", up(at(-380, 262, 460, 40), 0, -287, 580, 40, TOP), label("", 26, "white", "left")),
        button("Rename", up(at(-85, 262, 110, 48), 95, 45, 83, 83, BOTTOM), "Rename", "rename", color="#6d597a"),
        button("Theme", up(at(90, 262, 200, 48), -205, -222, 170, 83, TOP), "Theme", "cycleTheme", color="#6d597a"),
        button("TimeDown", up(at(235, 262, 50, 48), -75, -222, 83, 83, TOP), "-", "changeTime", -5, "#264653", 26),
        ui("Time", up(at(340, 262, 150, 40), 20, -222, 100, 40, TOP), label("", 24)),
        button("TimeUp", up(at(445, 262, 50, 48), 115, -222, 83, 83, TOP), "+", "changeTime", 5, "#264653", 26),
        button("Suggested", up(at(560, 262, 160, 48), 230, -222, 130, 83, TOP), "Fair time", "useSuggestedTime", color="#2a9d8f"),
        ui("Piece", up(at(0, 217, 1240, 30), 0, -322, 580, 30, TOP), label("", 22, "yellow", "left")),
    ]
    # The level's sky behind the grid, in bands the editor colours from the
    # theme's base scene.
    sky = [ui("Band%d" % i, {"anchorMin": [0, i / SKY_BANDS], "anchorMax": [1, (i + 1) / SKY_BANDS], "sizeDelta": [0, 0]},
              {"type": "UiImage", "color": "#1d3557", "raycastTarget": False, "cornerRadius": 0, "shadow": 0})
           for i in range(SKY_BANDS)]
    # Upright the view takes the height the rows of buttons leave.
    view_rect = dict(at(0, 40, 1240, 320), portraitAnchorMin=[0, 0], portraitAnchorMax=[1, 1],
                     portraitSize=[-20, -779], portraitPosition=[0, 49.5])
    view = ui("View", view_rect, {"type": "UiImage", "color": "#1d3557"}, {"type": "EditorView"}, children=[
        ui("Sky", FILL, children=sky),
        ui("Grid", FILL),
        ui("Blocks", FILL),
    ])
    under = row(-150, [("Left", "<", "scroll", -1, "#264653"), ("Right", ">", "scroll", 1, "#264653"),
                       ("ZoomOut", "Zoom -", "zoom", -1, "#264653"), ("ZoomIn", "Zoom +", "zoom", 1, "#264653")], 110)
    pages = []
    for p in range(0, len(KINDS), PAGE):
        items = [(KINDS[i][0], KINDS[i][1], "add", i, "#3a7d44") for i in range(p, min(p + PAGE, len(KINDS)))]
        items += [("More", "More", "palettePage", None, "#6d597a")]
        # every page's More button stands where the first page's does
        while len(items) < PAGE + 1:
            items.insert(-1, None)
        laid = row(-205, [it or ("Spare", "", "", None, "") for it in items], 118, gap=6)
        # Upright: the page and the scroll and zoom buttons in two rows of
        # seven, each page's buttons where the first page's are.
        upright_grid(laid + under, 7, 83, 83, [389, 302], BOTTOM, gap=2)
        buttons = [b for b in laid if b["name"] != "Spare"]
        pages.append(ui("Palette" if p == 0 else "Palette%d" % (p // PAGE + 1), FILL, children=buttons, active=p == 0))
    edits = ui("Edit", FILL, children=row(-258, [
        ("Delete", "Delete", "deleteSelected", None, "#d62828"),
        ("Copy", "Copy", "copySelected", None, "#577590"),
        ("MoveLeft", "Move <", "moveSelected", -1, "#577590"),
        ("MoveRight", "Move >", "moveSelected", 1, "#577590"),
        ("SizeDown", "Size -", "adjust", 0, "#264653"), ("SizeUp", "Size +", "adjust", 1, "#264653"),
        ("RiseDown", "Height -", "adjust", 2, "#264653"), ("RiseUp", "Height +", "adjust", 3, "#264653"),
        ("SpeedDown", "Speed -", "adjust", 4, "#264653"), ("SpeedUp", "Speed +", "adjust", 5, "#264653"),
        ("StarsDown", "Stars -", "adjust", 6, "#264653"), ("StarsUp", "Stars +", "adjust", 7, "#264653"),
        ("Watch", "Watch", "adjust", 8, "#264653"),
        ("Sign", "Sign", "editSign", None, "#6d597a")], 82, gap=6))
    upright_grid(edits["children"], 7, 83, 83, [215, 128], BOTTOM, gap=2)
    status = [
        ui("Message", up(at(-80, -315, 1080, 56), -120, 45, 340, 83, BOTTOM), label("", 20, "white", "left")),
        button("Publish", up(at(560, -315, 140, 48), 215, 45, 140, 83, BOTTOM), "Publish", "publish", color="#e76f51",
               comp="PublishLevel"),
        ui("CheckPanel", up(at(0, -150, 720, 60), 0, 345.5, 600, 178, BOTTOM), {"type": "UiImage", "color": [0.04, 0.06, 0.1, 1.0]},
           {"type": "UiTransition"}, active=False, children=[
            ui("Progress", up(at(-90, 0, 480, 24), -75, 0, 400, 24), {"type": "UiSlider"}),
            button("Cancel", up(at(260, 0, 140, 48), 210, 0, 140, 83), "Cancel", "cancelCheck", color="#d62828"),
        ]),
    ]
    canvas = {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        ui("Background", FILL, {"type": "UiImage", "color": PANEL}),
        ui("Bar", FILL, children=top),
    ] + info + [view] + under + pages + [edits] + status}
    templates = {
        "Block": ui("Block", {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [48, 48]},
                    {"type": "UiImage", "color": "white"}, {"type": "UiButton"}, {"type": "EditorPiece"},
                    children=[ui("Top", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 8]},
                                 {"type": "UiImage", "color": "white", "raycastTarget": False, "cornerRadius": 0,
                                  "shadow": 0}),
                              ui("Label", FILL, label("", 16, "white"))]),
        "Line": ui("Line", {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1, 320]},
                   {"type": "UiImage", "color": [1, 1, 1, 0.12], "raycastTarget": False}),
    }
    editor_obj = {"name": "Editor", "components": [{
        "type": "LevelEditor", "view": "Canvas/View", "blocks": "Canvas/View/Blocks", "grid": "Canvas/View/Grid",
        "skyBands": "Canvas/View/Sky",
        "blockTemplate": "Block", "lineTemplate": "Line",
        "nameText": "Canvas/Name", "themeText": "Canvas/Theme/Label", "timeText": "Canvas/Time",
        "pieceText": "Canvas/Piece", "messageText": "Canvas/Message",
        "checkPanel": "Canvas/CheckPanel", "checkProgress": "Canvas/CheckPanel/Progress",
        "palettes": ["Canvas/Palette"] + ["Canvas/Palette%d" % (i + 1) for i in range(1, len(pages))]},
        {"type": "PublishLevel", "messageText": "Canvas/Message"}]}
    return {"objects": [editor_obj, canvas], "templates": templates}


def my_levels():
    def b(name, rect, text, op, arg=None, color="#2a9d8f", size=26):
        return button(name, rect, text, op, arg, color, size, target="Screen", comp="MyLevels")
    row_t = ui("Row", {"sizeDelta": [1000, 70], "portraitSize": [580, 110]}, {"type": "UiImage", "color": [1, 1, 1, 0.08]}, children=[
        ui("Name", up(at(-300, 0, 380, 60), -135, 24, 290, 50), label("", 28, "white", "left")),
        ui("Best", up(at(60, 0, 380, 60), -135, -26, 290, 44), label("", 22, "yellow", "left")),
        ui("Play", up(at(330, 0, 110, 54), 125, 0, 120, 88), {"type": "UiImage", "color": "#e76f51"}, {"type": "UiButton"},
           children=[ui("Label", FILL, label("Play", 26, icon="play"))]),
        ui("Edit", up(at(440, 0, 90, 54), 240, 0, 92, 88), {"type": "UiImage", "color": "#577590"}, {"type": "UiButton"},
           children=[ui("Label", FILL, label("Edit", 24, icon="pencil"))]),
    ])
    canvas = {"name": "Canvas", "components": [{"type": "Canvas", "padFocus": True}], "children": [
        ui("Background", FILL, {"type": "UiImage", "color": PANEL}),
        ui("Frame", up(at(0, 10, 1040, 500), 0, 30, 590, 610), {"type": "UiImage", "color": PANEL_FRAME, "raycastTarget": False}),
        ui("Title", up(at(0, 300, 800, 80), 0, -150, 560, 80, TOP), label("My levels", 56, "yellow")),
        ui("List", up(at(0, 10, 1000, 480), 0, 30, 580, 600), {"type": "RowLayout", "vertical": True, "spacing": 10}),
        ui("Message", up(at(0, -270, 1100, 40), 0, 300, 580, 60, BOTTOM), label("", 24)),
        b("Back", up(at(-480, -320, 200, 56), -190, -60, 200, 88, TOP), "Back", "back", color="#577590"),
        b("Community", up(at(-270, -320, 200, 56), 190, -60, 200, 88, TOP), "Community", "community", color="#6d597a"),
        b("Prev", up(at(-120, -320, 80, 56), -200, 220, 96, 88, BOTTOM), "<", "page", -1, "#264653"),
        ui("Page", up(at(0, -320, 140, 56), 0, 220, 200, 60, BOTTOM), label("1 / 1", 26)),
        b("Next", up(at(120, -320, 80, 56), 200, 220, 96, 88, BOTTOM), ">", "page", 1, "#264653"),
        b("Make", up(at(460, -320, 260, 56), 0, 110, 320, 88, BOTTOM), "Make a level", "makeLevel", color="#e9c46a"),
    ]}
    screen = {"name": "Screen", "components": [{
        "type": "MyLevels", "list": "Canvas/List", "rowTemplate": "Row",
        "messageText": "Canvas/Message", "pageText": "Canvas/Page"}]}
    return {"objects": [screen, canvas], "templates": {"Row": row_t}}


def community():
    def b(name, rect, text, op, arg=None, color="#2a9d8f", size=24):
        return button(name, rect, text, op, arg, color, size, target="Screen", comp="CommunityPage")
    # Upright: thumb-sized rows and buttons; Back beside the title, the sort
    # buttons under it, the page buttons and the message in one row at the
    # bottom, so six rows fit a 2:3 phone.
    row_t = ui("Row", {"sizeDelta": [1000, 60], "portraitSize": [580, 84]}, {"type": "UiImage", "color": [1, 1, 1, 0.08]}, children=[
        ui("Name", up(at(-330, 0, 300, 56), -80, 18, 400, 40), label("", 26, "white", "left")),
        ui("Info", up(at(80, 0, 500, 56), -80, -22, 400, 36), label("", 19, "yellow", "left")),
        ui("Open", up(at(420, 0, 140, 50), 210, 0, 140, 84), {"type": "UiImage", "color": "#e76f51"}, {"type": "UiButton"},
           children=[ui("Label", FILL, label("Open", 24))]),
    ])
    def board_op(op, arg=None):
        bind = {"target": "Screen", "component": "LeaderboardPanel", "op": op}
        if arg is not None:
            bind["arg"] = arg
        return {"type": "UiButton", "onClick": [bind]}
    # The level's board: a button per line, each racing that run.
    lines = [ui("Line%d" % i, up(at(0, 125 - 50 * i, 480, 48), 0, 195 - 78 * i, 540, 74), {"type": "UiImage", "color": "#33496f"}, board_op("pick", i),
                active=False, children=[ui("Text", FILL, label("", 20))]) for i in range(BOARD_LINES)]
    board = ui("Board", up(at(260, 60, 480, 300), 0, 10, 560, 476), children=[ui("Rows", FILL, label("", 22, "white", "left"))] + lines)
    bottom = [("Play", "Play", "play", "#e76f51"), ("Race", "Race", None, "#b5892b"), ("Like", "Like", "like", "#2a9d8f"),
              ("Report", "Report", "report", "#6d597a"), ("Unpublish", "Unpublish", "unpublish", "#d62828"),
              ("Close", "Close", "closeLevel", "#577590")]
    buttons = []
    for i, (name, text, op, color) in enumerate(bottom):
        # Upright: three to a row, two rows under the board.
        rect = up(at(-450 + 180 * i, -220, 170, 56), -190 + 190 * (i % 3), -318 - 88 * (i // 3), 180, 84)
        if op:
            buttons.append(b(name, rect, text, op, color=color, size=22))
        else:
            buttons.append(ui(name, rect, {"type": "UiImage", "color": color}, board_op("race"), active=False,
                              children=[ui("Label", FILL, label(text, 22))]))
    buttons[4]["active"] = False  # the author's alone
    confirm = ui("Confirm", FILL, {"type": "UiImage", "color": [0.04, 0.06, 0.1, 1.0]}, active=False, children=[
        ui("Question", up(at(0, 60, 900, 120), 0, 80, 560, 200), label("Take this level off the server? Its times and likes go with it.", 28)),
        b("Yes", up(at(-130, -80, 220, 60), -140, -100, 260, 84), "Unpublish", "confirmUnpublish", color="#d62828"),
        b("No", up(at(130, -80, 220, 60), 140, -100, 260, 84), "Keep it", "cancelUnpublish", color="#577590"),
    ])
    # Upright the level's page covers the whole screen.
    level = ui("Level", up(at(0, -10, 1100, 560), 0, 0, 0, 0) | {"portraitAnchorMin": [0, 0], "portraitAnchorMax": [1, 1]},
               {"type": "UiImage", "color": [0.04, 0.06, 0.1, 1.0]}, active=False, children=[
        ui("Name", up(at(0, 230, 1000, 60), 0, 420, 560, 50), label("", 40, "yellow")),
        ui("Info", up(at(-260, 60, 480, 260), 0, 320, 560, 130), label("", 24, "white", "left")),
        board,
        ui("Message", up(at(0, -130, 1000, 40), 0, -255, 560, 36), label("", 22)),
    ] + buttons + [confirm])
    canvas = {"name": "Canvas", "components": [{"type": "Canvas", "padFocus": True}], "children": [
        ui("Background", FILL, {"type": "UiImage", "color": "#1d3557"}),
        ui("Title", up(at(0, 300, 800, 80), 65, -50, 400, 80, TOP), label("Community", 56, "yellow")),
        b("Newest", up(at(-330, 235, 200, 50), -197, -146, 190, 84, TOP), "Newest", "sort", 0, "#264653"),
        b("Top", up(at(-110, 235, 200, 50), 0, -146, 190, 84, TOP), "Most liked", "sort", 1, "#264653"),
        b("Plays", up(at(110, 235, 200, 50), 197, -146, 190, 84, TOP), "Most played", "sort", 2, "#264653"),
        ui("Sort", up(at(420, 235, 260, 40), 0, -212, 560, 40, TOP), label("", 22, "yellow")),
        ui("List", up(at(0, -5, 1000, 410), 0, -238, 580, 524, TOP) | {"portraitPivot": [0.5, 1]},
           {"type": "RowLayout", "vertical": True, "spacing": 4}),
        ui("Message", up(at(0, -250, 1100, 40), 135, 50, 320, 84, BOTTOM), label("", 22)),
        b("Back", up(at(-480, -320, 200, 56), -230, -50, 130, 84, TOP), "Back", "back", color="#577590"),
        b("Prev", up(at(-120, -320, 80, 56), -250, 50, 84, 84, BOTTOM), "<", "page", -1, "#264653"),
        ui("Page", up(at(0, -320, 140, 56), -160, 50, 80, 60, BOTTOM), label("1", 26)),
        b("Next", up(at(120, -320, 80, 56), -70, 50, 84, 84, BOTTOM), ">", "page", 1, "#264653"),
        level,
    ]}
    screen = {"name": "Screen", "components": [{
        "type": "CommunityPage", "list": "Canvas/List", "rowTemplate": "Row", "messageText": "Canvas/Message",
        "pageText": "Canvas/Page", "sortText": "Canvas/Sort", "detail": "Canvas/Level",
        "detailName": "Canvas/Level/Name", "detailInfo": "Canvas/Level/Info",
        "detailMessage": "Canvas/Level/Message", "board": "Screen",
        "unpublishButton": "Canvas/Level/Unpublish", "unpublishConfirm": "Canvas/Level/Confirm"},
        {"type": "LeaderboardPanel", "Panel": "Canvas/Level/Board", "Rows": "Canvas/Level/Board/Rows",
         "Race": "Canvas/Level/Race", "Entries": ["Canvas/Level/Board/Line%d" % i for i in range(BOARD_LINES)]}]}
    return {"objects": [screen, canvas], "templates": {"Row": row_t}}


def main(argv=None):
    args = parser(__doc__).parse_args(argv)
    files = {os.path.join(SCENES, name): json.dumps(doc, indent=1) + "\n"
             for name, doc in (("level_editor.json", editor()), ("my_levels.json", my_levels()),
                               ("community.json", community()))}
    if write_or_check(files, args.check, "editor"):
        return 1
    if not args.check:
        print("wrote the editor scenes")
    return 0

#!/usr/bin/env python3
"""Runs one of the game's content generators (tools/skyhop_gen/):

    python3 tools/generate.py NAME [ARGS...]
    python3 tools/generate.py NAME --help

NAME is levels, menu_sets, editor, character, pictures, textures, sounds,
lang, manpage or web_page.
"""
import importlib
import os
import sys

GENERATORS = ("levels", "menu_sets", "editor", "character", "pictures", "textures", "sounds", "lang", "manpage",
              "web_page")


def main(argv):
    if not argv or argv[0] not in GENERATORS:
        sys.stderr.write(__doc__)
        return 2
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    sys.argv[0] = "generate.py " + argv[0]  # for the help and usage lines
    module = importlib.import_module("skyhop_gen." + argv[0])
    return module.main(argv[1:]) or 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

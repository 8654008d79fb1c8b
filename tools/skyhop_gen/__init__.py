"""The game's content generators: each module writes one kind of asset
from code (levels, menus, pictures, sounds, languages...), and `scene`
holds the scene-building pieces they share. Run them through
tools/generate.py, which names them:

    python3 tools/generate.py levels            write the levels
    python3 tools/generate.py levels --check    fail if a written file is stale
"""
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCENES = os.path.join(ROOT, "assets", "scenes")

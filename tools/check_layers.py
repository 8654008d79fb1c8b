#!/usr/bin/env python3
"""Checks who may include whom, from what the compiler really reads.

Every source and header of the tree is run through the preprocessor on its
own, with the include paths and defines the build gives its folder
(compile_commands.json), and -H prints each file it opens, however the
include was spelt ("../ui/b.h", <engine/ui/b.h>, a symlinked include
folder): the check sees resolved paths, not patterns. System headers are
stood in for by empty files (they hold none of our includes), which keeps a
run of the whole tree to a few seconds. Each include is then held to the
rooms' order:

  platform/         includes only platform/
  engine/<folder>   platform/ and engine folders at or below it (ENGINE)
  game/<folder>     platform/ and game folders at or below it (GAME)
  web/ app/ server/ tools/ bench/ fuzz/
                    platform/, engine/, game/ and their own folder
  tests/            anything

Nothing but tests/ includes tests/; the GL loader's headers are included
only by engine/render/gl_api.h (the browser build has no libepoxy).

    python3 tools/check_layers.py [--build DIR] [ROOT]

Without --build every .cpp is preprocessed with the tree as its include path.
Exit status 1 lists every include out of order, 0 when there is none.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

# Lowest first. The loop contract (runtime, its systems, settings, window
# events) sits below the subsystems; app (command line, wiring) on top.
ENGINE = ["core", "scene", "store", "physics", "animation", "loop", "net", "input", "audio", "ui", "ads", "render",
          "window", "levels", "systems", "bot", "app"]
# The game's folders, lowest first: state (keys, tags, values) under
# everything; sound and the economy under the level; the editor's designs
# beside them (a user level's end reaches it through the platform's host,
# not from the level); the level's pieces react to the level's flags; online
# play sends and races what the level recorded; the ads' buttons and the
# menus, which show all of it, on top.
GAME = ["state", "sound", "economy", "editor", "level", "objects", "online", "ads", "menus"]
HOSTS = ["web", "app", "server", "tools", "bench", "fuzz"]
GL_HEADERS = ("epoxy/gl.h", "GLES3/gl3.h")
GL_OWNER = "engine/render/gl_api.h"


def room(rel):
    """The room of a path relative to the root, or None outside the tree's code."""
    parts = rel.split("/")
    top = parts[0]
    if top in ("engine", "game") and len(parts) > 2:
        return top + "/" + parts[1]
    if top in ("platform", "tests") or top in HOSTS:
        return top
    return None


def allowed(src, dst):
    if src == dst or src == "tests":
        return True
    if dst == "tests":
        return False
    if dst == "platform":
        return True
    if src == "platform":
        return False
    s_top, _, s_sub = src.partition("/")
    d_top, _, d_sub = dst.partition("/")
    if s_top in HOSTS:
        return d_top in ("engine", "game")
    if s_top != d_top:
        return False
    order = ENGINE if s_top == "engine" else GAME
    if s_sub not in order or d_sub not in order:
        return False
    return order.index(d_sub) <= order.index(s_sub)


def include_tree(stderr):
    """(depth, path) of every file the preprocessor opened, in order."""
    out = []
    for line in stderr.splitlines():
        if not line.startswith("."):
            continue
        depth = len(line) - len(line.lstrip("."))
        path = line[depth:].strip()
        if path:
            out.append((depth, path))
    return out


def edges_of(file, args, cwd, stubs):
    """(includer, included, as spelt) of the file's own includes, as real
    paths. System headers are empty stand-ins, made as they are asked for."""
    for _ in range(32):
        r = subprocess.run(args + ["-nostdinc", "-isystem", stubs, "-fdirectives-only", "-E", "-H", "-o", os.devnull,
                                   file], cwd=cwd, capture_output=True, text=True)
        # g++: "fatal error: a/b.h: No such file or directory"; clang: "fatal error: 'a/b.h' file not found"
        missing = re.search(r"fatal error: (?:'([^']+)' file not found|([^:]+): No such file or directory)", r.stderr)
        name = missing and (missing.group(1) or missing.group(2))
        if r.returncode == 0 or not name or name.startswith((".", "/")):
            break
        if re.match(r"(platform|engine|game|web|app|server|tools|bench|fuzz|tests)/", name):
            break  # one of ours: a real error
        stub = os.path.join(stubs, name)
        os.makedirs(os.path.dirname(stub), exist_ok=True)
        open(stub, "a").close()
    if r.returncode != 0:
        first = next((l for l in r.stderr.splitlines() if "error" in l), r.stderr.strip()[:200])
        return [], [f"{file}: the preprocessor failed: {first}"]
    me = os.path.realpath(os.path.join(cwd, file))
    edges = [(me, os.path.realpath(os.path.join(cwd, path)), path)
             for depth, path in include_tree(r.stderr) if depth == 1]
    return edges, []


def tu_args(entry):
    """The compile command without its output, input and compile-only flags."""
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out, skip = [], False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-c", "-MF", "-MT", "-MQ", "-isystem"):
            skip = a != "-c"
            continue
        if a.startswith("-isystem"):
            continue
        if a in ("-MD", "-MMD") or a == entry["file"] or a.startswith("-Werror"):
            continue
        out.append(a)
    return out


def plain_args(root):
    return ["g++", "-std=c++20", "-x", "c++", "-I", root]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("root", nargs="?", default=".")
    ap.add_argument("--build", help="a build folder holding compile_commands.json")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = ap.parse_args()
    root = os.path.realpath(a.root)

    jobs = []  # (file, args, cwd)
    seen_files = set()
    if a.build:
        with open(os.path.join(a.build, "compile_commands.json")) as f:
            for e in json.load(f):
                full = os.path.realpath(os.path.join(e["directory"], e["file"]))
                if not full.startswith(root + "/") or room(os.path.relpath(full, root)) is None:
                    continue
                if full in seen_files:
                    continue
                seen_files.add(full)
                jobs.append((e["file"], tu_args(e), e["directory"]))
    # Headers on their own, and sources the build does not compile here (the
    # browser host, say), with the flags of a source of their folder.
    by_room = {}
    for file, args, cwd in jobs:
        by_room.setdefault(room(os.path.relpath(os.path.realpath(os.path.join(cwd, file)), root)), (args, cwd))
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        if rel_dir.split("/")[0] in ("build", ".git", "node_modules"):
            dirnames[:] = []
            continue
        for name in sorted(filenames):
            if not name.endswith((".h", ".hpp", ".cpp")):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, root)
            rm = room(rel)
            if rm is None or full in seen_files:
                continue
            args, cwd = by_room.get(rm, (plain_args(root), root))
            header_args = [x for x in args if x not in ("-x", "c++")] + ["-x", "c++"]
            jobs.append((full, header_args, cwd))

    problems = []
    reported = set()
    stubs = tempfile.mkdtemp(prefix="check-layers-")
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        for edges, errors in pool.map(lambda j: edges_of(*j, stubs), jobs):
            problems += errors
            for src, dst, spelt in edges:
                if src.startswith(root + "/"):
                    src_rel = os.path.relpath(src, root)
                else:
                    continue
                gl = next((h for h in GL_HEADERS if spelt.endswith("/" + h) or spelt == h), None)
                if gl and src_rel != GL_OWNER and not dst.startswith(root + "/"):
                    key = (src_rel, "gl")
                    if key not in reported:
                        reported.add(key)
                        problems.append(f"{src_rel} includes {gl}: only {GL_OWNER} picks the GL loader")
                    continue
                if not dst.startswith(root + "/"):
                    continue
                dst_rel = os.path.relpath(dst, root)
                s, d = room(src_rel), room(dst_rel)
                if s is None or d is None:
                    continue
                for r in (s, d):
                    top, _, sub = r.partition("/")
                    if top in ("engine", "game") and sub not in (ENGINE if top == "engine" else GAME):
                        msg = f"{r} is not in the folder order of tools/check_layers.py"
                        if msg not in reported:
                            reported.add(msg)
                            problems.append(msg)
                if not allowed(s, d) and (src_rel, dst_rel) not in reported:
                    reported.add((src_rel, dst_rel))
                    problems.append(f"{src_rel} includes {dst_rel} ({s} may not include {d})")
    shutil.rmtree(stubs, ignore_errors=True)
    for p in sorted(problems):
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The layer check flags every way round the order it must catch (a relative
path, angle brackets, a host or test folder, platform reaching up, the game's
own order, a folder outside the order, the GL loader) and passes a tree whose
includes all go down."""

import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]

CLEAN = {
    "platform/p.h": "#pragma once\n",
    "engine/core/a.h": '#pragma once\n#include "platform/p.h"\n',
    "engine/ui/b.h": '#pragma once\n#include "engine/core/a.h"\n#include "../core/a.h"\n',
    "engine/app/c.cpp": '#include <engine/ui/b.h>\n',
    "engine/render/gl_api.h": "#pragma once\n#include <epoxy/gl.h>\n",
    "game/state/k.h": '#pragma once\n#include "platform/p.h"\n',
    "game/menus/m.cpp": '#include "game/state/k.h"\n',
    "web/w.h": "#pragma once\n",
    "app/main.cpp": '#include "engine/ui/b.h"\n#include "game/menus/../state/k.h"\n#include "web/w.h"\n',
    "tests/support/probe.h": "#pragma once\n",
    "tests/t.cpp": '#include "tests/support/probe.h"\n#include "engine/ui/b.h"\n',
}

# (what, file, text, the report must name)
BYPASSES = [
    ("a relative path up the order", "engine/core/r.h", '#include "../ui/b.h"\n', "engine/core/r.h includes engine/ui/b.h"),
    ("angle brackets", "engine/core/s.h", "#include <engine/ui/b.h>\n", "engine/core/s.h includes engine/ui/b.h"),
    ("the browser host from the engine", "engine/core/t.h", '#include "web/w.h"\n', "engine/core/t.h includes web/w.h"),
    ("test support from the engine", "engine/ui/u.h", '#include "tests/support/probe.h"\n',
     "engine/ui/u.h includes tests/support/probe.h"),
    ("platform reaching into the engine", "platform/q.h", "#include <engine/core/a.h>\n",
     "platform/q.h includes engine/core/a.h"),
    ("the game's order", "game/state/v.h", '#include "../menus/m.cpp"\n', "game/state/v.h includes game/menus/m.cpp"),
    ("the game into the engine", "game/menus/x.cpp", '#include "engine/core/a.h"\n', "game/menus/x.cpp includes engine/core/a.h"),
    ("the engine into the game", "engine/app/y.cpp", '#include "game/state/k.h"\n', "engine/app/y.cpp includes game/state/k.h"),
    ("a folder outside the order", "engine/newthing/z.cpp", '#include "engine/core/a.h"\n',
     "engine/newthing is not in the folder order"),
    ("the GL loader outside its one header", "engine/render/draw.cpp", "#include <epoxy/gl.h>\n",
     "engine/render/draw.cpp includes epoxy/gl.h"),
]


def write(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


def run(root):
    r = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        write(root, CLEAN)
        code, out = run(root)
        if code != 0:
            failures.append("a tree whose includes all go down was refused:\n" + out)
        for what, rel, text, expected in BYPASSES:
            write(root, {rel: text})
            code, out = run(root)
            if code == 0 or expected not in out:
                failures.append(f"{what}: not caught (status {code}):\n{out}")
            os.remove(os.path.join(root, rel))
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

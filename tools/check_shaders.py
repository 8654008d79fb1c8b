#!/usr/bin/env python3
"""Checks that every shader of the renderer compiles as GLSL ES 3.00 (the
phone and browser dialect), in each of its variants: the sources in
engine/render/*.cpp are written for both, with only the #version line
differing. Needs glslangValidator (Debian package glslang-tools); exits 77
(skipped) without it.

    python3 tools/check_shaders.py
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
HEADER = "#version 300 es\nprecision mediump float;\n"
VARIANTS = ["", "#define SHADOWS 1\n", "#define BACKDROP 1\n", "#define TEXTURED 1\n",
            "#define SHADOWS 1\n#define TEXTURED 1\n", "#define TEXTURED 1\n#define DECAL 1\n",
            "#define SHADOWS 1\n#define TEXTURED 1\n#define DECAL 1\n"]


def main():
    tool = shutil.which("glslangValidator")
    if not tool:
        print("glslangValidator is not installed (glslang-tools); skipped")
        return 77
    failures, count = [], 0
    with tempfile.TemporaryDirectory() as work:
        for path in sorted(glob.glob(os.path.join(ROOT, "engine", "render", "*.cpp"))):
            text = open(path).read()
            for name, body in re.findall(r'constexpr const char\* (k\w+(?:Vs|Fs)) = R"\((.*?)\)";', text, re.S):
                stage = "vert" if name.endswith("Vs") else "frag"
                for defines in VARIANTS:
                    if any(name not in body for name in defines.split()[1::3]):
                        continue
                    src = os.path.join(work, "%s%d.%s" % (name, len(defines), stage))
                    with open(src, "w") as f:
                        f.write(HEADER + defines + body)
                    r = subprocess.run([tool, src], capture_output=True, text=True)
                    count += 1
                    if r.returncode != 0:
                        failures.append("%s: %s %s\n%s" % (os.path.relpath(path, ROOT), name, defines.strip(), r.stdout))
    for f in failures:
        print("FAILED " + f)
    print("%d shader variants, %d failed" % (count, len(failures)))
    return 1 if failures or count == 0 else 0


if __name__ == "__main__":
    sys.exit(main())

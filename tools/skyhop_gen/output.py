"""Writing a generator's files, or checking that the committed ones are current."""
import os

from . import ROOT


def write_or_check(files, check, tool):
    """Writes `files` ({path: text}); with `check`, lists the stale ones
    instead and returns 1 when there are any."""
    if check:
        stale = [p for p, text in files.items() if not os.path.exists(p) or open(p).read() != text]
        for p in stale:
            print("out of date: %s (run python3 tools/generate.py %s)" % (os.path.relpath(p, ROOT), tool))
        return 1 if stale else 0
    for p, text in files.items():
        with open(p, "w") as f:
            f.write(text)
    return 0


def parser(doc, check=True):
    """The command line every generator shares: --check, and the module's
    docstring as its help."""
    import argparse
    ap = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    if check:
        ap.add_argument("--check", action="store_true", help="fail if a written file is stale")
    return ap


def scene_text(doc):
    """A generated scene with one top-level object per line: a tenth of the
    indented form's size before compression and a third less after it, which
    the browser download pays for, while a diff still shows which object
    changed."""
    import json

    def compact(v):
        return json.dumps(v, separators=(",", ":"))

    lines = []
    for k, v in doc.items():
        if k == "objects":
            body = ",\n".join("  " + compact(o) for o in v)
            lines.append(' "objects": [\n' + body + "\n ]")
        else:
            lines.append(" " + compact(k) + ": " + compact(v))
    return "{\n" + ",\n".join(lines) + "\n}\n"

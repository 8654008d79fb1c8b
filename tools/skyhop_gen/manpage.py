#!/usr/bin/env python3
"""Writes the manual page packaging/skyhop.6 from the command-line reference
(docs/command-line.md): its synopsis, the table of options, the files the
game reads and writes, and the exit status.

    python3 tools/generate.py manpage            write it
    python3 tools/generate.py manpage --check    fail if the written page is stale
"""
import os
import re

from . import ROOT
from .output import parser
DOC = os.path.join(ROOT, "docs", "command-line.md")
OUT = os.path.join(ROOT, "packaging", "skyhop.6")


def roff_text(s):
    """Markdown inline text to roff: code in bold, links as their text."""
    s = s.replace("\\", "\\e")
    s = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", s)
    s = re.sub(r"\*\*([^*]+)\*\*", r"\\fB\1\\fR", s)
    s = re.sub(r"`([^`]+)`", r"\\fB\1\\fR", s)
    s = s.replace("-", "\\-")
    # A line must not start with a control character.
    return re.sub(r"(?m)^([.'])", r"\\&\1", s)


def section(lines, heading):
    """The lines under a '## heading' up to the next heading."""
    start = lines.index("## " + heading) + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("## ")), len(lines))
    return lines[start:end]


def table_rows(lines):
    rows = [l for l in lines if l.startswith("|")]
    out = []
    for r in rows[2:]:  # past the header and its rule
        cells = [c.strip() for c in r.strip().strip("|").split("|")]
        out.append(cells)
    return out


def paragraphs(lines):
    text, out = [], []
    for l in lines + [""]:
        if l.strip():
            text.append(l.strip())
        elif text:
            out.append(" ".join(text))
            text = []
    return out


def page():
    lines = open(DOC, encoding="utf-8").read().splitlines()
    top = lines[:lines.index("## Files")]
    synopsis = []
    in_block = False
    for l in top:
        if l.startswith("    "):
            in_block = True
            synopsis.append(l.strip())
        elif in_block:
            break
    options = table_rows(top)
    after_table = [l for l in top if not l.startswith("|") and not l.startswith("    ") and not l.startswith("#")]
    notes = paragraphs(after_table)
    files = table_rows(section(lines, "Files"))

    out = [
        '.\\" Written by tools/generate.py manpage from docs/command-line.md; do not edit.',
        ".TH SKYHOP 6 \"\" \"Skyhop\" \"Games\"",
        ".SH NAME",
        "skyhop \\- 3D side\\-view platform game",
        ".SH SYNOPSIS",
        ".nf",
    ]
    out += [roff_text(s) for s in synopsis]
    out += [".fi", ".SH DESCRIPTION",
            "Skyhop is a 3D side\\-view platform game: thirty levels in three stages, coins, skins and cases to open.",
            "Run without options it opens a window at the main menu.",
            "The same binary plays and tests: the options below run it headless, drive it from input scripts "
            "and print what it did.",
            ".SH OPTIONS"]
    for flag, meaning in options:
        out += [".TP", roff_text(flag), roff_text(meaning)]
    out += [".SH FILES"]
    for what, where, use in files:
        out += [".TP", roff_text(what), roff_text(where) + (" \\(em " + roff_text(use) if use else "")]
    exit_notes = [p for p in notes if p.startswith("Exit status")]
    other_notes = [p for p in notes if not p.startswith("Exit status") and p != "The same binary plays and tests."]
    out += [".SH EXIT STATUS"] + [roff_text(p) for p in exit_notes]
    if other_notes:
        out += [".SH NOTES"]
        for p in other_notes:
            out += [".PP", roff_text(p)]
    out += [".SH SEE ALSO", "/usr/share/doc/skyhop/README.md"]
    return "\n".join(out) + "\n"


def main(argv=None):
    check = parser(__doc__).parse_args(argv).check
    text = page()
    if check:
        have = open(OUT, encoding="utf-8").read() if os.path.exists(OUT) else ""
        if have != text:
            print("%s is stale: run python3 tools/generate.py manpage" % os.path.relpath(OUT, ROOT))
            return 1
        print("manual page current")
        return 0
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote %s" % os.path.relpath(OUT, ROOT))
    return 0

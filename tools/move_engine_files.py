#!/usr/bin/env python3
"""Moves engine files between folders and rewrites every include of them.

usage: tools/move_engine_files.py TO_FOLDER FROM/Name [FROM/Name...]
Each Name moves with its .h and .cpp (git mv); includes of "FROM/Name.h" in engine/, Classes/,
platform/, tests/, bench/ and fuzz/ become "TO_FOLDER/Name.h".
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TREES = ["engine", "Classes", "platform", "tests", "bench", "fuzz"]


def main():
    to, names = sys.argv[1], sys.argv[2:]
    (ROOT / "engine" / to).mkdir(exist_ok=True)
    renames = {}
    for name in names:
        for ext in (".h", ".cpp"):
            src = ROOT / "engine" / (name + ext)
            if src.exists():
                dst = ROOT / "engine" / to / (pathlib.Path(name).name + ext)
                subprocess.run(["git", "mv", str(src), str(dst)], cwd=ROOT, check=True)
        renames[name + ".h"] = to + "/" + pathlib.Path(name).name + ".h"
    pattern = re.compile(r'(#include\s+")(' + "|".join(re.escape(k) for k in renames) + r')(")')
    for tree in TREES:
        for path in (ROOT / tree).rglob("*"):
            if path.suffix not in (".h", ".cpp", ".hpp", ".cc") or not path.is_file():
                continue
            text = path.read_text()
            new = pattern.sub(lambda m: m.group(1) + renames[m.group(2)] + m.group(3), text)
            if new != text:
                path.write_text(new)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Fails when an engine file includes a header from a layer above its own.

The engine's folders are stacked in layers (see docs/architecture.md). A file may include
headers of its own layer and of the layers below; never above. The umbrella engine/engine.h
is for users of the engine, not for the engine itself, and SDL stays out of the engine.

usage: tools/check_layers.py [ENGINE_DIR]   (default: the engine/ beside this script)
Prints one line per wrong include ("file:line: ...") and exits 1 if there is any.
"""
import pathlib
import re
import sys

# Bottom to top. Folders on one line form one layer and may include each other.
LAYERS = [
    ["core"],                                  # references, logging, maths, files
    ["pixels", "audio"],                       # rasteriser, pictures, fonts, assets; sound
    ["scene", "actions", "events", "physics"],  # the scene graph and what drives it
    ["nodes"],                                 # drawable nodes
    ["ui"],                                    # widgets
    ["layout"],                                # layouts read from files
    ["stage", "platform"],                     # director, transitions, application, headless
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def check(engine_dir):
    engine_dir = pathlib.Path(engine_dir)
    faults = []
    for path in sorted(engine_dir.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(engine_dir)
        if len(rel.parts) == 1:
            continue  # the umbrella header sits above every layer
        folder = rel.parts[0]
        if folder not in RANK:
            faults.append(f"{rel}: folder '{folder}' is in no layer (add it to tools/check_layers.py)")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, target = m.groups()
            where = f"{rel}:{number}"
            if kind == "<":
                if target.startswith("SDL"):
                    faults.append(f"{where}: SDL belongs in platform/ outside the engine: <{target}>")
                continue
            parts = target.split("/")
            if target == "engine.h":
                faults.append(f'{where}: the engine includes its own headers, not "engine.h"')
            elif len(parts) != 2 or parts[0] not in RANK:
                faults.append(f'{where}: "{target}" is not an engine header (folder/Name.h)')
            elif RANK[parts[0]] > RANK[folder]:
                faults.append(f'{where}: {folder}/ may not include "{target}" (a layer above)')
    return faults


def main():
    engine_dir = sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "engine"
    faults = check(engine_dir)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

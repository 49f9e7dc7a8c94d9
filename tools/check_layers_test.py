#!/usr/bin/env python3
"""The layer check passes a tree that keeps the direction and fails planted wrong includes."""
import pathlib
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(__file__).resolve().parent / "check_layers.py"

GOOD = {
    "engine.h": '#include "stage/Director.h"\n',
    "core/Ref.h": "#pragma once\n#include <string>\n",
    "pixels/Plist.h": '#include "core/Ref.h"\n',
    "scene/Node.h": '#include "pixels/Plist.h"\n#include "actions/Action.h"\n',
    "actions/Action.h": '#include "scene/Node.h"\n',
    "nodes/Sprite.cpp": '#include "nodes/Sprite.h"\n#include "scene/Node.h"\n',
    "stage/Director.cpp": '#include "nodes/Sprite.h"\n#include "platform/Headless.h"\n',
}

# Each case: the file planted into the good tree, and what the message must name.
WRONG = [
    ("pixels/Renderer.cpp", '#include "scene/Node.h"\n', 'may not include "scene/Node.h"'),
    ("scene/Node.cpp", '  #  include "stage/Director.h"\n', 'may not include "stage/Director.h"'),
    ("audio/Mixer.cpp", "#include <SDL2/SDL_mixer.h>\n", "SDL belongs in platform/"),
    ("nodes/Label.cpp", '#include "engine.h"\n', 'not "engine.h"'),
    ("ui/Button.cpp", '#include "SdlWindow.h"\n', "is not an engine header"),
    ("widgets/Knob.h", "#pragma once\n", "is in no layer"),
]


def run(tree):
    return subprocess.run([sys.executable, str(SCRIPT), str(tree)], capture_output=True, text=True)


def plant(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp) / "engine"
        plant(root, GOOD)
        result = run(root)
        if result.returncode != 0:
            failures.append(f"a good tree failed:\n{result.stdout}")
        for name, text, message in WRONG:
            path = root / name
            plant(root, {name: text})
            result = run(root)
            if result.returncode != 1 or message not in result.stdout or name not in result.stdout:
                failures.append(f"{name} with {text.strip()!r}: exit {result.returncode}, output:\n{result.stdout}")
            path.unlink()
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(WRONG) - len(failures)} of {len(WRONG)} wrong includes caught" if not failures else "")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

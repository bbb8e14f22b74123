#!/usr/bin/env python3
"""The layer check on small made-up trees: a clean tree passes; an include from the core
upward, a circle between two folders, a layer including a backend and pm/pm.h including a
folder each fail and are named."""
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE.parents[1] / "tools" / "check_layers.py"
sys.path.insert(0, str(HERE.parent / "support"))
from script_cases import private_folder  # noqa: E402


def run(files):
    with private_folder("nurvo-layers") as tmp:
        root = pathlib.Path(tmp)
        files = {"pm/CMakeLists.txt": "set(PM_LAYERS core controls dialog menu frame help shell)\n",
                 **files}
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), "--root", str(root)],
                              capture_output=True, text=True)
        return done.returncode, done.stderr


CLEAN = {
    "pm/pm.h": "#pragma once\n",
    "pm/core/queue.cpp": '#include "pm/backend/backend.h"\n#include "pm/pm.h"\n',
    "pm/menu/menu.h": '#include "pm/core/window_system.h"\n',
    "pm/frame/frame.cpp": '#include "pm/menu/menu.h"\n',
    "pm/headless/driver.cpp": '#include "pm/core/utf8.h"\n',
}
CASES = [
    ("core includes help", {"pm/core/queue.cpp": '#include "pm/help/help_manager.h"\n',
                            "pm/help/help_manager.cpp": '#include "pm/core/queue.h"\n'},
     ["pm/core/queue.cpp includes pm/help/", "circle of includes"]),
    ("menu and frame include each other", {"pm/menu/menu_load.cpp": '#  include "pm/frame/frame_state.h"\n'},
     ["pm/menu/menu_load.cpp includes pm/frame/", "circle of includes: pm/frame/"]),
    ("a layer includes a backend", {"pm/dialog/message_box.cpp": '#include "pm/headless/driver.h"\n'},
     ["pm/dialog/message_box.cpp includes pm/headless/"]),
    ("pm.h includes more than interface headers", {"pm/pm.h": '#include "pm/core/units.h"\n'},
     ["pm/pm.h includes pm/core/"]),
]


def main():
    failures = []
    status, errors = run(CLEAN)
    if status != 0:
        failures.append(f"clean tree: expected exit 0, got {status}: {errors}")
    for name, extra, expected in CASES:
        status, errors = run({**CLEAN, **extra})
        if status != 1:
            failures.append(f"{name}: expected exit 1, got {status}")
        for text in expected:
            if text not in errors:
                failures.append(f"{name}: expected {text!r} in the report, saw: {errors!r}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

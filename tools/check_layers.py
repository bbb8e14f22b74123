#!/usr/bin/env python3
"""check_layers.py: fails when an include between the folders of pm/ goes up the layer order
or round a circle, or (given the built libraries) when a layer calls a function of a higher one.

The order is PM_LAYERS in pm/CMakeLists.txt, bottom first (core ... shell); a folder may
include its own headers and those of the layers below it. pm/backend is the core's seam and
counts as core. The backends (pm/terminal, pm/headless) sit beside the core: they may include
the core, and no layer includes them. pm/pm.h, the one header a program includes, includes
only each layer's interface header, pm/<layer>/pm_<layer>.h.

A layer can declare a call of a higher one itself, so an include check alone cannot see a
layer calling a function a higher layer defines; --libraries reads the built libpm_<layer>.a with nm and fails
on any such call (the link then works only by the luck of the link order).

    tools/check_layers.py [--root DIR] [--libraries BUILD/pm]
                                            exit 0 when clean, 1 with one line per fault
"""
import argparse
import pathlib
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"pm/([^/"]+)/[^"]*"', re.MULTILINE)
LAYER_LIST = re.compile(r'^\s*set\(\s*PM_LAYERS\s+([^)]*)\)', re.MULTILINE)
CORE_PARTS = {"backend"}               # folders that count as the core
BACKENDS = {"terminal", "headless"}    # beside the core


def read_layers(root):
    cmake = root / "pm" / "CMakeLists.txt"
    found = LAYER_LIST.search(cmake.read_text())
    if not found:
        sys.exit(f"check_layers: no set(PM_LAYERS ...) in {cmake}")
    return found.group(1).split()


def folder_includes(root):
    """{folder: {included folder: first file that includes it}}, and pm/pm.h's own includes."""
    edges = {}
    for path in sorted((root / "pm").rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(root / "pm")
        folder = rel.parts[0] if len(rel.parts) > 1 else ""
        for target in INCLUDE.findall(path.read_text(errors="replace")):
            if target != folder:
                edges.setdefault(folder, {}).setdefault(target, str(path.relative_to(root)))
    return edges


def interface_only(root, folder):
    """Whether pm/pm.h includes of pm/<folder>/ only its interface header pm_<folder>.h."""
    text = (root / "pm" / "pm.h").read_text(errors="replace")
    named = re.findall(r'^\s*#\s*include\s*"pm/' + re.escape(folder) + r'/([^"]*)"', text, re.M)
    return all(name == f"pm_{folder}.h" for name in named)


def find_circle(edges):
    """One circle of folders (a list that starts and ends with the same folder), or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, {})):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                circle = visit(nxt)
                if circle:
                    return circle
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            circle = visit(node)
            if circle:
                return circle
    return None


def check(root):
    layers = read_layers(root)
    rank = {name: i for i, name in enumerate(layers)}
    for part in CORE_PARTS:
        rank[part] = rank["core"]
    edges = folder_includes(root)
    faults = []
    for folder, targets in sorted(edges.items()):
        for target, where in sorted(targets.items()):
            if folder == "":
                if not interface_only(root, target):
                    faults.append(f"{where} includes pm/{target}/ beyond pm_{target}.h: pm/pm.h "
                                  f"includes only the layers' interface headers")
            elif target in BACKENDS:
                faults.append(f"{where} includes pm/{target}/: only the executable chooses a backend")
            elif target not in rank:
                faults.append(f"{where} includes pm/{target}/, which is not in PM_LAYERS")
            elif folder in BACKENDS:
                if rank[target] != rank["core"]:
                    faults.append(f"{where} includes pm/{target}/: a backend sees only the core")
            elif folder not in rank:
                faults.append(f"{where}: pm/{folder}/ is not in PM_LAYERS (pm/CMakeLists.txt)")
            elif rank[target] > rank[folder]:
                faults.append(f"{where} includes pm/{target}/, a layer above pm/{folder}/ "
                              f"(order: {' < '.join(layers)}); use a hook the higher layer installs")
    circle = find_circle(edges)
    if circle:
        steps = [f"pm/{a}/ ({edges[a][b]})" for a, b in zip(circle, circle[1:])]
        faults.append("circle of includes: " + " -> ".join(steps) + f" -> pm/{circle[-1]}/")
    return faults


def nm_symbols(library, *flags):
    out = subprocess.run(["nm", "-C", *flags, str(library)], capture_output=True, text=True,
                         check=True).stdout
    symbols = set()
    for line in out.splitlines():
        words = line.split(None, 2)
        if len(words) == 3 and words[1] in "TDBRVWi":
            symbols.add(words[2])
        elif len(words) >= 2 and words[0] == "U":
            symbols.add(line.split(None, 1)[1])
    return symbols


def check_libraries(root, libraries):
    """Calls from a layer's library to a function only a higher layer's library defines."""
    layers = read_layers(root)
    defined, used = {}, {}
    for layer in layers:
        library = libraries / layer / f"libpm_{layer}.a"
        if not library.exists():
            return [f"{library} is not built"]
        defined[layer] = nm_symbols(library, "--defined-only", "-g")
        used[layer] = nm_symbols(library, "-u")
    faults = []
    for i, layer in enumerate(layers):
        for symbol in sorted(used[layer] - defined[layer]):
            for higher in layers[i + 1:]:
                if symbol in defined[higher]:
                    faults.append(f"libpm_{layer}.a calls {symbol}, which pm/{higher}/ defines "
                                  f"(order: {' < '.join(layers)})")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path,
                        default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--libraries", type=pathlib.Path,
                        help="the build's pm/ folder, whose libpm_<layer>.a are checked too")
    args = parser.parse_args()
    faults = check(args.root)
    if args.libraries:
        faults += check_libraries(args.root, args.libraries)
    for fault in faults:
        print(f"check_layers: {fault}", file=sys.stderr)
    if not faults:
        print(f"check_layers: pm/ is layered as {' < '.join(read_layers(args.root))}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

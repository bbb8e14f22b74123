#!/usr/bin/env python3
"""check_layers.py: fails when a built part of pm/ includes, links or calls above its layer, or
when the program's files include more of pm/ than its interface headers.

It reads what the build did, not the sources: the layer record CMake writes (pm_layers.json,
tools/layers.cmake: the layers in order, the backends, their folders, every target's links),
compile_commands.json, the compiler's dependency files beside each object (every header a
compile opened, however it was spelled) and the objects' symbols (nm).
The one call downward is the seam every backend defines (createLinkedBackend), which the
executable's choice of backend fills.

    layer i       sees the layers below it (PM_LAYERS in pm/CMakeLists.txt, bottom first)
    a backend     sees PM_BACKEND_BASE and what lies below it; only an executable links one
    the pixel     path (PM_PIXEL_PARTS: font, pixel, pixel_look) sees what PM_SEES_<part> names;
                  a backend that draws in pixels names the parts it links in PM_SEES_<backend>
    pm/pm.h       is the program's: no part of pm/ includes it
    the program   (its folders in the record) includes of pm/ only pm/pm.h and pm_<layer>.h
    PM_NONE       targets (the profile, the arithmetic) include and link nothing of pm/

For each part of pm/ it fails on: a folder of pm/ that no layer or backend owns; a link to a
target that is not below it; an include directory in the source or build tree other than the
header folders of what it may see (tools/layers.cmake); a header opened from a folder above it,
from a backend, from pm/pm.h or from outside pm/; a call of a function that only a part above
it defines (a file can declare any call itself, so includes cannot show that).

    tools/check_layers.py --build BUILD      exit 0 when clean, 1 with one line per fault
"""
import argparse
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

OBJECT_DIR = re.compile(r"CMakeFiles/([^/]+)\.dir/")
INCLUDE_FLAGS = ("-I", "-isystem", "-iquote", "-idirafter")


class Model:
    """The layer record: which part owns each folder of pm/ and what each part may see."""

    def __init__(self, record):
        self.source = pathlib.Path(os.path.realpath(record["source_dir"]))
        self.build = pathlib.Path(os.path.realpath(record["build_dir"]))
        self.include_root = pathlib.Path(record["include_root"])
        self.layers = record["layers"]
        self.program_folders = set(record["program_folders"])
        self.parts = {c["target"]: c for c in record["components"]}
        self.owner = {}  # folder of pm/ -> target of the part built from it
        for c in record["components"]:
            for folder in c["folders"]:
                self.owner[folder] = c["target"]
        targets = [f"pm_{name}" for name in self.layers]
        base = record["backend_base"]
        self.sees = {}
        for i, target in enumerate(targets):
            self.sees[target] = set(targets[:i])
        for target, c in self.parts.items():
            if c["kind"] == "backend":
                self.sees[target] = set(targets[:self.layers.index(base) + 1]) if base in \
                    self.layers else set()
        # The pixel path, and a backend that draws in pixels: what each names in its "sees",
        # a layer with the layers below it, a pixel part with what that part sees.
        names = {c["name"]: target for target, c in self.parts.items()}
        def seen_by(target, trail=()):
            found = set()
            for name in self.parts[target].get("sees", []):
                other = names.get(name)
                if other is None or other in trail:
                    continue
                found.add(other)
                if self.parts[other]["kind"] == "layer":
                    found |= self.sees[other]
                elif self.parts[other]["kind"] == "pixel":
                    found |= seen_by(other, trail + (target,))
            return found
        for target, c in self.parts.items():
            if c["kind"] == "pixel":
                self.sees[target] = seen_by(target)
            elif c["kind"] == "backend":
                self.sees[target] |= {t for t in seen_by(target) if self.parts[t]["kind"] == "pixel"}
        self.targets = {t["name"]: t for t in record["targets"]}

    def order(self):
        return " < ".join(self.layers)

    def describe(self, target):
        c = self.parts.get(target)
        if not c:
            return target
        if c["kind"] == "backend":
            return f"{target} (a backend)"
        if c["kind"] == "pixel":
            return f"{target} (the pixel path)"
        return f"{target} (layer {c['name']})"

    def relative(self, path):
        try:
            return str(pathlib.Path(path).relative_to(self.source))
        except ValueError:
            return str(path)

    def pm_folder(self, path):
        """pm/<folder>/... -> folder; pm/pm.h -> ""; None outside pm/."""
        try:
            parts = pathlib.Path(path).relative_to(self.source / "pm").parts
        except ValueError:
            return None
        return parts[0] if len(parts) > 1 else ""

    def in_tree(self, path):
        return any(pathlib.Path(path).is_relative_to(root) for root in (self.source, self.build))


def links_of(entry):
    links = []
    for key in ("links", "interface_links"):
        for item in entry.get(key, "").split("|"):
            if item and not item.startswith("::@") and item not in links:
                links.append(item)
    return links


def check_folders(model):
    faults = []
    for folder in sorted(p.name for p in (model.source / "pm").iterdir() if p.is_dir()):
        if folder not in model.owner:
            faults.append(f"pm/{folder}/ belongs to no layer or backend: add it to PM_LAYERS "
                          f"or PM_BACKENDS (pm/CMakeLists.txt)")
    return faults


def check_links(model):
    faults = []
    for target in model.parts:
        entry = model.targets.get(target)
        if entry is None:
            faults.append(f"{model.describe(target)} is not a target of the build")
            continue
        for link in links_of(entry):
            if link not in model.targets or link in model.sees[target]:
                continue  # a library outside the project, or a part below
            if link in model.parts:
                faults.append(f"{model.describe(target)} links {model.describe(link)}, which is "
                              f"not below it (order: {model.order()}; backends sit on the "
                              f"core): reach a higher layer through a hook it installs")
            else:
                faults.append(f"{model.describe(target)} links {link}, which is not part of "
                              f"the window system below it")
    for name, entry in sorted(model.targets.items()):
        if not entry.get("pm_none"):
            continue
        seen, todo = set(), [name]
        while todo:
            current = todo.pop()
            for link in links_of(model.targets.get(current, {})):
                if link in model.targets and link not in seen:
                    seen.add(link)
                    todo.append(link)
        reached = sorted(t for t in seen if t in model.parts or t == "pm")
        if reached:
            faults.append(f"{name} links {', '.join(reached)}: it links nothing of pm/")
    return faults


class Compile:
    def __init__(self, entry):
        self.directory = pathlib.Path(entry["directory"])
        self.args = entry.get("arguments") or shlex.split(entry["command"])
        self.source = pathlib.Path(os.path.realpath(self.directory / entry["file"]))
        output = None
        for i, arg in enumerate(self.args):
            if arg == "-o" and i + 1 < len(self.args):
                output = self.args[i + 1]
            elif arg.startswith("-o") and len(arg) > 2:
                output = arg[2:]
        output = entry.get("output", output)
        self.object = self.directory / output if output else None
        found = OBJECT_DIR.search(output or "")
        self.target = found.group(1) if found else None

    def include_dirs(self):
        dirs = []
        args = self.args
        for i, arg in enumerate(args):
            for flag in INCLUDE_FLAGS:
                if arg == flag and i + 1 < len(args):
                    dirs.append(args[i + 1])
                elif arg.startswith(flag) and len(arg) > len(flag) and flag == "-I":
                    dirs.append(arg[2:])
        return [pathlib.Path(os.path.normpath(self.directory / d)) for d in dirs]

    def headers(self):
        """Every file the compile opened, real paths: its dependency file, or a -M run."""
        depfile = pathlib.Path(str(self.object) + ".d") if self.object else None
        if depfile and depfile.exists():
            text = depfile.read_text(errors="replace")
        else:
            text = self.dependencies_by_preprocessor()
        text = text.replace("\\\n", " ")
        files = set()
        for line in text.splitlines():
            if ":" not in line:
                continue
            rule = line.split(":", 1)[1]
            for word in re.split(r"(?<!\\)\s+", rule.strip()):
                if word:
                    files.add(os.path.realpath(self.directory / word.replace("\\ ", " ")))
        files.discard(str(self.source))
        return files

    def dependencies_by_preprocessor(self):
        args, skip = [], False
        for arg in self.args:
            if skip:
                skip = False
                continue
            if arg in ("-o", "-MF", "-MT", "-MQ"):
                skip = True
                continue
            if arg in ("-c", "-MD", "-MMD"):
                continue
            args.append(arg)
        with tempfile.NamedTemporaryFile("r", suffix=".d") as out:
            subprocess.run(args + ["-M", "-MF", out.name], cwd=self.directory, check=True,
                           stdout=subprocess.DEVNULL)
            return out.read()


def interface_header(model, path):
    folder = model.pm_folder(path)
    if folder == "":
        return pathlib.Path(path).name == "pm.h"
    return folder in model.layers and pathlib.Path(path).name == f"pm_{folder}.h"


def check_compiles(model, compiles):
    faults = []
    for unit in compiles:
        where = model.relative(unit.source)
        if unit.target in model.parts:
            faults += check_part_compile(model, unit, where)
        elif unit.target in model.targets:
            entry = model.targets[unit.target]
            folder = pathlib.Path(entry["source_dir"])
            if not folder.is_relative_to(model.source):
                continue
            top = folder.relative_to(model.source).parts[:1]
            if entry.get("pm_none"):
                for header in sorted(unit.headers()):
                    if model.pm_folder(header) is not None:
                        faults.append(f"{where} ({unit.target}) includes "
                                      f"{model.relative(header)}: it includes nothing of pm/")
            elif top and top[0] in model.program_folders:
                for header in sorted(unit.headers()):
                    if model.pm_folder(header) is not None and not interface_header(model, header):
                        faults.append(f"{where} ({unit.target}) includes "
                                      f"{model.relative(header)}: the program includes only "
                                      f"pm/pm.h")
    return faults


def check_part_compile(model, unit, where):
    faults = []
    target = unit.target
    allowed = model.sees[target] | {target}
    folder = model.pm_folder(unit.source)
    if folder is None or model.owner.get(folder) != target:
        faults.append(f"{where} is built into {model.describe(target)}, which is not built "
                      f"from that folder")
    exposed = {model.include_root / t for t in allowed}
    for directory in unit.include_dirs():
        if model.in_tree(directory) and directory not in exposed:
            faults.append(f"{target} searches {directory} for headers: a part of pm/ sees only "
                          f"the header folders of what lies below it (tools/layers.cmake)")
    for header in sorted(unit.headers()):
        header_folder = model.pm_folder(header)
        if header_folder is None:
            if pathlib.Path(header).is_relative_to(model.source):
                faults.append(f"{where} includes {model.relative(header)}: pm/ includes "
                              f"nothing of the program")
            continue
        if header_folder == "":
            faults.append(f"{where} includes pm/pm.h, the program's header: include your "
                          f"layer's pm_<layer>.h")
            continue
        owner = model.owner.get(header_folder)
        if owner is None or owner in allowed:
            continue  # an unowned folder is named by check_folders
        if model.parts[owner]["kind"] == "backend":
            faults.append(f"{where} includes {model.relative(header)} of "
                          f"{model.describe(owner)}: only an executable chooses a backend")
        else:
            faults.append(f"{where} includes {model.relative(header)} of "
                          f"{model.describe(owner)}, which is not below "
                          f"{model.describe(target)} (order: {model.order()}): use a hook the "
                          f"higher layer installs")
    return faults


def symbols(objects):
    """{object: (defined, used)} of the global symbols (mangled) of each object, by nm."""
    found = {}
    if not objects:
        return found
    out = subprocess.run(["nm", "-A", "-P", "-g", *map(str, objects)], capture_output=True,
                         text=True, check=True).stdout
    for line in out.splitlines():
        head, _, rest = line.rpartition(": ")
        words = rest.split()
        if len(words) < 2:
            continue
        defined, used = found.setdefault(head, (set(), set()))
        (used if words[1] in "Uwv" else defined).add(words[0])
    return found


def demangle(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True)
    lines = out.stdout.splitlines()
    return dict(zip(names, lines)) if len(lines) == len(names) else {n: n for n in names}


def check_calls(model, compiles):
    objects = {}
    for unit in compiles:
        if unit.target in model.parts and unit.object:
            if not unit.object.exists():
                return [f"{unit.object} is not built: build before the check"]
            objects.setdefault(unit.target, []).append(unit)
    defined, used = {}, {}
    for target, units in objects.items():
        table = symbols([u.object for u in units])
        defined[target] = set().union(*(d for d, _ in table.values()))
        for unit in units:
            for symbol in table.get(str(unit.object), (set(), set()))[1]:
                used.setdefault(target, {}).setdefault(symbol, unit)
    # What every backend defines is the seam the executable's choice of backend fills
    # (createLinkedBackend): the core calls it without knowing which backend is linked.
    backends = [t for t, c in model.parts.items() if c["kind"] == "backend"]
    seam = set.intersection(*(defined.get(t, set()) for t in backends)) if backends else set()
    calls = []
    for target, symbols_used in used.items():
        allowed = model.sees[target] | {target}
        for symbol, unit in sorted(symbols_used.items()):
            if symbol in seam or any(symbol in defined.get(t, ()) for t in allowed):
                continue
            for other in sorted(defined):
                if other not in allowed and symbol in defined[other]:
                    calls.append((target, symbol, other, unit))
                    break
    names = demangle([symbol for _, symbol, _, _ in calls])
    return [f"{model.relative(unit.source)} ({model.describe(target)}) calls {names[symbol]}, "
            f"which {model.describe(other)} defines (order: {model.order()})"
            for target, symbol, other, unit in calls]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=pathlib.Path, required=True,
                        help="a built CMake build folder (pm_layers.json, compile_commands.json)")
    args = parser.parse_args()
    record_file = args.build / "pm_layers.json"
    commands_file = args.build / "compile_commands.json"
    for needed in (record_file, commands_file):
        if not needed.exists():
            sys.exit(f"check_layers: {needed} is missing: configure the build with CMake first")
    model = Model(json.loads(record_file.read_text()))
    compiles = [Compile(e) for e in json.loads(commands_file.read_text())]
    faults = check_folders(model) + check_links(model) + check_compiles(model, compiles) + \
        check_calls(model, compiles)
    for fault in dict.fromkeys(faults):
        print(f"check_layers: {fault}", file=sys.stderr)
    if not faults:
        backends = sorted(c["name"] for c in model.parts.values() if c["kind"] == "backend")
        print(f"check_layers: pm/ is layered as {model.order()}, with the backends "
              f"{', '.join(backends)} beside; {len(compiles)} compiles checked")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

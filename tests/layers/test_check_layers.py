#!/usr/bin/env python3
"""The layer check on made-up trees, each built by CMake and the compiler as the real one is:
a small project with every layer and backend of the real build's record (one file each, each
calling the one below), the real pm/CMakeLists.txt and tools/layers.cmake, a profile/ folder
and a program in shell/. The clean tree builds and passes; each case makes one fault and
either the build refuses it (the include path does not open the tree) or the check names it.

    test_check_layers.py --list
    test_check_layers.py --record BUILD/pm_layers.json --case NAME
"""
import argparse
import json
import os
import pathlib
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
CHECK = HERE.parents[1] / "tools" / "check_layers.py"
sys.path.insert(0, str(HERE.parent / "support"))
from script_cases import SKIPPED, private_folder  # noqa: E402

TOP = """cmake_minimum_required(VERSION 3.20)
project(made_up LANGUAGES CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_subdirectory(pm)
add_subdirectory(profile)
add_subdirectory(shell)
set_target_properties(made_up_profile PROPERTIES PM_NONE TRUE)
pm_write_layer_record(${CMAKE_BINARY_DIR}/pm_layers.json PROGRAM_FOLDERS profile shell)
"""


def made_up_tree(record):
    """{path: text} of a tree with the record's layers and backends."""
    source = pathlib.Path(record["source_dir"])
    files = {
        "CMakeLists.txt": TOP,
        "pm/CMakeLists.txt": (source / "pm" / "CMakeLists.txt").read_text(),
        "tools/layers.cmake": (source / "tools" / "layers.cmake").read_text(),
        "profile/CMakeLists.txt": "add_library(made_up_profile STATIC profile.cpp)\n"
                                  "target_include_directories(made_up_profile PUBLIC "
                                  "${PROJECT_SOURCE_DIR})\n",
        "profile/profile.cpp": "int profileValue() { return 52; }\n",
        "shell/CMakeLists.txt": "add_executable(made_up_program main.cpp)\n"
                                "target_include_directories(made_up_program PRIVATE "
                                "${PROJECT_SOURCE_DIR})\n",
        "shell/shell.h": "#pragma once\n#define IDM_ABOUT 902\n",
    }
    below = None
    interface = ["#pragma once"]
    for c in record["components"]:
        name = c["name"]
        kind = "STATIC" if c["kind"] == "layer" else "OBJECT"
        files[f"pm/{name}/CMakeLists.txt"] = f"add_library(pm_{name} {kind} {name}.cpp)\n"
        for folder in c["folders"][1:]:
            files[f"pm/{folder}/{folder}.h"] = "#pragma once\n"
        if c["kind"] == "layer":
            header = f"pm/{name}/pm_{name}.h"
            lower = f'#include "pm/{below}/pm_{below}.h"\n' if below else ""
            files[header] = f"#pragma once\n{lower}int pm_{name}_call();\n"
            call = f"pm_{below}_call() + 1" if below else "1"
            below = name
            interface.append(f'#include "{header}"')
        else:
            header = f"pm/{name}/{name}.h"
            files[header] = f'#pragma once\n#include "pm/{record["backend_base"]}/' \
                            f'pm_{record["backend_base"]}.h"\nint pm_{name}_call();\n'
            call = f"pm_{record['backend_base']}_call() + 1"
        files[f"pm/{name}/{name}.cpp"] = f'#include "{header}"\nint pm_{name}_call() ' \
                                         f'{{ return {call}; }}\n'
    files["pm/dialog/dialog_state.h"] = "#pragma once\nstruct DialogState { int focus; };\n"
    files["pm/pm.h"] = "\n".join(interface) + "\n"
    backend = next(c["name"] for c in record["components"] if c["kind"] == "backend")
    files["shell/CMakeLists.txt"] += f"target_link_libraries(made_up_program PRIVATE pm " \
                                     f"pm_{backend})\n"
    files["shell/main.cpp"] = f'#include "pm/pm.h"\n#include "shell/shell.h"\n' \
                              f"int main() {{ return pm_{below}_call() == IDM_ABOUT; }}\n"
    return files, backend


# Each fault is an edit of the tree's files: a function of the files and the backend's name
# (the record's first backend, which stands for every one).
def prepend(path, line):
    def edit(files, backend):
        name = path.replace("BACKEND", backend)
        files[name] = line.replace("BACKEND", backend) + "\n" + files[name]
    return edit


def append(path, line):
    def edit(files, backend):
        files[path] = files[path] + line + "\n"
    return edit


def replace(path, *pairs):
    def edit(files, backend):
        name = path.replace("BACKEND", backend)
        for old, new in pairs:
            assert old in files[name], f"{old!r} is not in the made-up {name}"
            files[name] = files[name].replace(old, new, 1)
    return edit


def add_file(path, text):
    def edit(files, backend):
        files[path] = text
    return edit


def both(*edits):
    def edit(files, backend):
        for e in edits:
            e(files, backend)
    return edit


# name: (the fault made, what must happen: "build" and a text of the compiler's refusal, or
# "check" and the texts of the check's lines)
CASES = {
    "clean": (both(), ("pass",)),
    "relative_include_upward": (
        prepend("pm/controls/controls.cpp", '#include "../dialog/dialog_state.h"'),
        ("check", "pm/controls/controls.cpp includes pm/dialog/dialog_state.h of pm_dialog "
                  "(layer dialog), which is not below pm_controls")),
    "angle_include_upward": (
        prepend("pm/controls/controls.cpp", "#include <pm/dialog/dialog_state.h>"),
        ("build", "pm/dialog/dialog_state.h")),
    "angle_include_upward_through_an_opened_path": (
        both(prepend("pm/controls/controls.cpp", "#include <pm/dialog/dialog_state.h>"),
             append("pm/core/CMakeLists.txt",
                    "target_include_directories(pm_core PUBLIC ${PROJECT_SOURCE_DIR})")),
        ("check", "pm_core searches",
                  "pm/controls/controls.cpp includes pm/dialog/dialog_state.h")),
    "program_header_in_pm": (
        prepend("pm/menu/menu.cpp", '#include "shell/shell.h"'),
        ("build", "shell/shell.h")),
    "program_header_in_pm_by_a_relative_path": (
        prepend("pm/menu/menu.cpp", '#include "../../shell/shell.h"'),
        ("check", "pm/menu/menu.cpp includes shell/shell.h: pm/ includes nothing of the "
                  "program")),
    "upward_link": (
        append("pm/controls/CMakeLists.txt", "target_link_libraries(pm_controls PUBLIC pm_dialog)"),
        ("check", "pm_controls (layer controls) links pm_dialog (layer dialog), which is not "
                  "below it")),
    "backend_calls_a_layer_above_the_core": (
        replace("pm/BACKEND/BACKEND.cpp", ("int pm_", "int pm_dialog_call();\nint pm_"),
                ("+ 1;", "+ pm_dialog_call();")),
        ("check", "calls pm_dialog_call(), which pm_dialog (layer dialog) defines")),
    "core_calls_the_top_layer": (
        replace("pm/core/core.cpp", ("int pm_", "int pm_shell_call();\nint pm_"),
                ("return 1;", "return pm_shell_call();")),
        ("check", "pm/core/core.cpp (pm_core (layer core)) calls pm_shell_call()")),
    "layer_includes_a_backend": (
        prepend("pm/dialog/dialog.cpp", '#include "../BACKEND/BACKEND.h"'),
        ("check", "only an executable chooses a backend")),
    "layer_includes_the_pixel_path": (
        prepend("pm/dialog/dialog.cpp", '#include "../pixel/pixel.h"'),
        ("check", "pm/dialog/dialog.cpp includes pm/pixel/pixel.h of pm_pixel (the pixel path), "
                  "which is not below pm_dialog")),
    "layer_includes_pm_h": (
        prepend("pm/shell/shell.cpp", '#include "../pm.h"'),
        ("check", "pm/shell/shell.cpp includes pm/pm.h, the program's header")),
    "program_includes_an_internal_header": (
        prepend("shell/main.cpp", '#include "pm/dialog/dialog_state.h"'),
        ("check", "shell/main.cpp (made_up_program) includes pm/dialog/dialog_state.h: the "
                  "program includes only pm/pm.h")),
    "profile_includes_pm": (
        prepend("profile/profile.cpp", '#include "../pm/core/pm_core.h"'),
        ("check", "profile/profile.cpp (made_up_profile) includes pm/core/pm_core.h: it "
                  "includes nothing of pm/")),
    "profile_links_pm": (
        append("profile/CMakeLists.txt", "target_link_libraries(made_up_profile PUBLIC pm)"),
        ("check", "made_up_profile links pm")),
    "folder_of_no_layer": (
        add_file("pm/x11/x11.cpp", "int x11() { return 0; }\n"),
        ("check", "pm/x11/ belongs to no layer or backend")),
}


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True)


def run_case(record, name, folder):
    files, backend = made_up_tree(record)
    fault, expected = CASES[name]
    fault(files, backend)
    root = pathlib.Path(folder) / "tree"
    for path, text in files.items():
        (root / path).parent.mkdir(parents=True, exist_ok=True)
        (root / path).write_text(text)
    build = pathlib.Path(folder) / "build"
    configured = run(["cmake", "-S", str(root), "-B", str(build)], folder)
    if configured.returncode != 0:
        return f"the made-up tree does not configure:\n{configured.stdout}{configured.stderr}"
    built = run(["cmake", "--build", str(build), "-j", "2"], folder)
    if expected[0] == "build":
        if built.returncode == 0:
            return "the build took the fault, which its include path should refuse"
        if expected[1] not in built.stdout + built.stderr:
            return f"the build failed, but not on {expected[1]}:\n{built.stdout}{built.stderr}"
        return None
    if built.returncode != 0:
        return f"the made-up tree does not build:\n{built.stdout}{built.stderr}"
    checked = run([sys.executable, str(CHECK), "--build", str(build)], folder)
    if expected[0] == "pass":
        if checked.returncode != 0:
            return f"the clean tree fails the check:\n{checked.stderr}"
        return None
    if checked.returncode != 1:
        return f"the check passed the fault (status {checked.returncode}):\n{checked.stdout}"
    missing = [text for text in expected[1:] if text not in checked.stderr]
    if missing:
        return f"the check did not say {missing}; it said:\n{checked.stderr}"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--list", action="store_true", help="print the cases' names, ; apart")
    parser.add_argument("--case", choices=sorted(CASES))
    parser.add_argument("--record", type=pathlib.Path,
                        help="the real build's pm_layers.json: its layers and backends")
    args = parser.parse_args()
    if args.list:
        print(";".join(CASES))
        return 0
    if not args.case or not args.record:
        parser.error("--case and --record name the case and the real build's record")
    if not shutil.which("cmake"):
        print("SKIPPED: no cmake here to build the made-up tree")
        return SKIPPED
    record = json.loads(args.record.read_text())
    with private_folder("nurvo-layers") as folder:
        failure = run_case(record, args.case, folder)
    if failure:
        print(f"FAILED {args.case}: {failure}")
        return 1
    print(f"passed {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

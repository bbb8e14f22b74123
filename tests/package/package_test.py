#!/usr/bin/env python3
"""The Debian package as a person gets it: installed into this system with dpkg -i, nurvo
started from an empty folder in a real terminal (tmux), the About box, help by F1 from the main
window, Exit, NURVO.PFL in that folder; then dpkg -r, after which nothing of the package is
left under /usr. It changes the system, so it runs as root only (make test-package).

    package_test.py DEB_FOLDER      (the folder that make deb built nurvo_<version>_<arch>.deb in)
"""

import glob
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from nurvo_e2e import exit_program, start_to_main_window  # noqa: E402
from script_cases import private_folder  # noqa: E402
from terminal_harness import Failure, ProgramPane  # noqa: E402

INSTALLED_NURVO = "/usr/bin/nurvo"
# What the package must install, besides its documentation.
EXPECTED_FILES = [
    INSTALLED_NURVO,
    "/usr/share/nurvo/NURVO.HLP",
    "/usr/share/man/man1/nurvo.1.gz",
    "/usr/share/applications/org.nurvo.Nurvo.desktop",
    "/usr/share/icons/hicolor/scalable/apps/org.nurvo.Nurvo.svg",
    "/usr/share/metainfo/org.nurvo.Nurvo.metainfo.xml",
]


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise Failure(f"{' '.join(command)} failed ({result.returncode}):\n"
                      f"{result.stdout}{result.stderr}")
    return result.stdout


def find_deb(folder):
    arch = run("dpkg", "--print-architecture").strip()
    debs = glob.glob(os.path.join(folder, f"nurvo_*_{arch}.deb"))
    if len(debs) != 1:
        raise Failure(f"expected one nurvo_<version>_{arch}.deb in {folder}, found {debs}")
    return debs[0]


def installed_paths():
    return [line for line in run("dpkg-query", "-L", "nurvo").splitlines()
            if line.startswith("/") and line != "/."]


def run_installed_program(workdir):
    """The installed nurvo from an empty folder: no help library there or beside /usr/bin/nurvo,
    so the help it shows comes from /usr/share/nurvo."""
    home = os.path.join(workdir, "empty")
    os.mkdir(home)
    term = ProgramPane(INSTALLED_NURVO, workdir, cwd=home)
    try:
        start_to_main_window(term)
        term.keys("F1")
        term.wait_for(("Nurvo Help Window", "Nurvo works out what you take home"),
                      what="the help window with the main window's panel (100)")
        term.keys("Escape")
        term.wait_for("F1=Help", absent="Nurvo Help Window",
                      what="the main window again after Esc in help")
        exit_program(term)
    finally:
        term.close()
    left = sorted(os.listdir(home))
    if left != ["NURVO.PFL"]:
        raise Failure(f"expected the folder to hold NURVO.PFL alone after Exit, it holds {left}")
    size = os.path.getsize(os.path.join(home, "NURVO.PFL"))
    if size != 52:
        raise Failure(f"NURVO.PFL: expected 52 bytes, saw {size}")


def expect_removed(paths):
    """Every file of the package is gone; a folder of it may stay only while another package
    owns it too."""
    for path in paths:
        if not os.path.lexists(path):
            continue
        if os.path.isdir(path) and not os.path.islink(path):
            shared = subprocess.run(["dpkg-query", "-S", path], capture_output=True).returncode == 0
            if shared:
                continue
        raise Failure(f"{path} is still there after dpkg -r nurvo")


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    if os.geteuid() != 0:
        print("package_test.py installs a package into the system: run it as root", file=sys.stderr)
        return 1
    if shutil.which("tmux") is None:
        print("package_test.py needs tmux (make deps installs it)", file=sys.stderr)
        return 1
    with private_folder("nurvo_package") as workdir:
        installed = False
        try:
            deb = find_deb(sys.argv[1])
            print(f"dpkg -i {deb}")
            run("dpkg", "-i", deb)
            installed = True
            paths = installed_paths()
            missing = [f for f in EXPECTED_FILES if f not in paths or not os.path.isfile(f)]
            if missing:
                raise Failure(f"the package does not install {missing}")
            run_installed_program(workdir)
            print("dpkg -r nurvo")
            run("dpkg", "-r", "nurvo")
            installed = False
            expect_removed(paths)
        except Failure as failure:
            print(f"FAILED package test: {failure}", file=sys.stderr)
            return 1
        finally:
            if installed:
                subprocess.run(["dpkg", "-r", "nurvo"], capture_output=True)
    print("passed package test: installed, ran from an empty folder (About, help, Exit, "
          "NURVO.PFL), removed without a trace under /usr")
    return 0


if __name__ == "__main__":
    sys.exit(main())

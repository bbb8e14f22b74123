#!/usr/bin/env python3
"""The Debian packages as a person gets them: nurvo and xnurvo installed into this system with
dpkg -i; nurvo started from an empty folder in a real terminal (tmux), xnurvo from another on
Xvfb: the About box, help by F1 from the main window, Exit, NURVO.PFL in that folder; then
dpkg -r, after which nothing of either package is left under /usr. It changes the system, so
it runs as root only (make test-package).

    package_test.py DEB_FOLDER      (the folder that make deb built the two packages in)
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
from x11_harness import XProgram, XServer  # noqa: E402

INSTALLED_NURVO = "/usr/bin/nurvo"
INSTALLED_XNURVO = "/usr/bin/xnurvo"
PACKAGES = ["nurvo", "xnurvo"]  # installed in this order, removed in the other
# What the package must install, besides its documentation.
EXPECTED_FILES = [
    INSTALLED_NURVO,
    "/usr/share/nurvo/NURVO.HLP",
    "/usr/share/man/man1/nurvo.1.gz",
    "/usr/share/applications/org.nurvo.Nurvo.desktop",
    "/usr/share/icons/hicolor/scalable/apps/org.nurvo.Nurvo.svg",
    "/usr/share/metainfo/org.nurvo.Nurvo.metainfo.xml",
    INSTALLED_XNURVO,
    "/usr/share/man/man1/xnurvo.1.gz",
    "/usr/share/applications/org.nurvo.Nurvo.Window.desktop",
]


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise Failure(f"{' '.join(command)} failed ({result.returncode}):\n"
                      f"{result.stdout}{result.stderr}")
    return result.stdout


def find_deb(folder, package):
    arch = run("dpkg", "--print-architecture").strip()
    debs = glob.glob(os.path.join(folder, f"{package}_*_{arch}.deb"))
    if len(debs) != 1:
        raise Failure(f"expected one {package}_<version>_{arch}.deb in {folder}, found {debs}")
    return debs[0]


def installed_paths():
    return [line for package in PACKAGES for line in run("dpkg-query", "-L", package).splitlines()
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


def run_installed_window_program(workdir):
    """The installed xnurvo from an empty folder on Xvfb: the About box, the main window, help
    by F1 (from /usr/share/nurvo), Exit by its mnemonic, NURVO.PFL of 52 bytes."""
    home = os.path.join(workdir, "empty-x11")
    os.mkdir(home)
    server = XServer()
    program = None
    try:
        program = XProgram(server, [INSTALLED_XNURVO], home)

        def titles():
            return sorted(w[1] for w in server.windows())

        server.wait(lambda: titles() == ["About Nurvo"], "the About box")
        server.keys("Return")
        server.wait(lambda: len(titles()) == 1 and titles()[0].startswith("Nurvo - "),
                    "the main window")
        server.keys("F1")
        server.wait(lambda: "Nurvo Help Window" in titles(), "the help window")
        server.keys("Escape")
        server.wait(lambda: "Nurvo Help Window" not in titles(), "the help window closed")
        server.keys("alt+x")
        status = program.wait_exit()
        if status != 0:
            raise Failure(f"xnurvo ended with status {status}: {program.stderr()!r}")
    finally:
        if program:
            program.close()
        server.stop()
    left = sorted(name for name in os.listdir(home) if name != ".stderr")
    if left != ["NURVO.PFL"] or os.path.getsize(os.path.join(home, "NURVO.PFL")) != 52:
        raise Failure(f"expected NURVO.PFL of 52 bytes alone after Exit, the folder holds {left}")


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
        raise Failure(f"{path} is still there after dpkg -r {' '.join(PACKAGES)}")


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
            debs = [find_deb(sys.argv[1], package) for package in PACKAGES]
            print(f"dpkg -i {' '.join(debs)}")
            run("dpkg", "-i", *debs)
            installed = True
            paths = installed_paths()
            missing = [f for f in EXPECTED_FILES if f not in paths or not os.path.isfile(f)]
            if missing:
                raise Failure(f"the package does not install {missing}")
            run_installed_program(workdir)
            run_installed_window_program(workdir)
            print(f"dpkg -r {' '.join(reversed(PACKAGES))}")
            run("dpkg", "-r", *reversed(PACKAGES))
            installed = False
            expect_removed(paths)
        except Failure as failure:
            print(f"FAILED package test: {failure}", file=sys.stderr)
            return 1
        finally:
            if installed:
                subprocess.run(["dpkg", "-r", *reversed(PACKAGES)], capture_output=True)
    print("passed package test: nurvo and xnurvo installed, each ran from an empty folder "
          "(About, help, Exit, NURVO.PFL), removed without a trace under /usr")
    return 0


if __name__ == "__main__":
    sys.exit(main())

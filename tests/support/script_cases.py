"""script_cases.py: what the test scripts that CTest runs case by case share (the end-to-end,
fault and package scripts), and the bench's and the terminal test's temporary folders.

private_folder() is the one temporary folder of the Python scripts, as TempFolder of
temp_folder.h is the C++ tests': made under TMPDIR, private to its user, removed with
everything in it afterwards, even where a case took permissions away. script_main() is the
command line of a script of named cases: --list prints their names for CMake, --case NAME
--nurvo PROGRAM runs one in a private folder of its own and reports passed, FAILED (status 1)
or SKIPPED (status 77, CTest's SKIP_RETURN_CODE). Python standard library only.
"""

import argparse
import contextlib
import os
import shutil
import stat
import sys
import tempfile

from terminal_harness import Failure, Skip

# The status CTest counts as skipped (SKIP_RETURN_CODE 77 in the CMakeLists).
SKIPPED = 77


def make_private_folder(prefix):
    """A new folder under TMPDIR (or /tmp), readable and writable by its user alone."""
    return tempfile.mkdtemp(prefix=prefix + ".")


def remove_private_folder(folder):
    """Removes folder and everything in it; folders a case made unreadable or unwritable are
    given their owner's permissions back first."""
    for root, folders, _ in os.walk(folder):
        for name in folders:
            path = os.path.join(root, name)
            if not os.path.islink(path):
                with contextlib.suppress(OSError):
                    os.chmod(path, stat.S_IRWXU)
    with contextlib.suppress(OSError):
        os.chmod(folder, stat.S_IRWXU)
    shutil.rmtree(folder, ignore_errors=True)


@contextlib.contextmanager
def private_folder(prefix="nurvo"):
    folder = make_private_folder(prefix)
    try:
        yield folder
    finally:
        remove_private_folder(folder)


def script_main(description, cases, prefix, add_arguments=None):
    """The command line of a script of cases: cases maps a case's name to a function of the
    program's absolute path and the case's private folder, or is a function of the parsed
    arguments that returns that mapping (for cases that depend on an option). add_arguments,
    when given, adds a script's own options to the parser. Returns the exit status."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--nurvo", help="the program to test")
    parser.add_argument("--case", help="the case to run")
    parser.add_argument("--list", action="store_true", help="print the cases' names, ; apart")
    if add_arguments:
        add_arguments(parser)
    arguments = parser.parse_args()
    table = cases(arguments) if callable(cases) else cases
    if arguments.list:
        print(";".join(table))
        return 0
    if arguments.case not in table:
        print(f"unknown case {arguments.case!r}; the cases: {', '.join(table)}", file=sys.stderr)
        return 2
    if not arguments.nurvo:
        parser.error("--nurvo names the program a case runs")
    program = os.path.abspath(arguments.nurvo)
    with private_folder(prefix) as folder:
        try:
            table[arguments.case](program, folder)
        except Skip as reason:
            print(f"SKIPPED: {reason}")
            return SKIPPED
        except Failure as failure:
            print(f"FAILED {arguments.case}: {failure}")
            return 1
    print(f"passed {arguments.case}")
    return 0

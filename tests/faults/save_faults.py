#!/usr/bin/env python3
"""Fault tests of the built nurvo's save at exit, each run in a pty in a private folder.

    save_faults.py --nurvo build/nurvo --case NAME     one case
    save_faults.py --list                               every case's name

kills_during_exit: nurvo killed outright (SIGKILL) over and over while it saves at exit; the
file always holds one whole record, and the next run that exits leaves NURVO.PFL alone in the
folder. two_instances: two nurvos with different settings in one folder exit at the same
moment, a hundred times; the file is always one of their records whole, nothing else is left.
folder_without_new_files: nurvo run by an ordinary user (nobody, when the tests run as root)
whose NURVO.PFL is writable in a folder that takes no new file; the exit saves into the file.
Exit status: 0 passed, 1 failed (with what was expected and what was seen), 77 skipped.
"""

import os
import random
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from profile_record import (EXAMPLE_RECORD, hexdump, longer, read_profile,  # noqa: E402
                            record, write_profile)
from pty_session import PtySession, visible_text  # noqa: E402
from script_cases import script_main  # noqa: E402
from terminal_harness import Failure, Skip  # noqa: E402

DEADLINE = 30.0
ABOUT = "Version 1.0"
NOBODY = 65534
# Two records that differ: the example record (rate 25) and one with rate 31.75.
RECORD = EXAMPLE_RECORD
OTHER_RECORD = record(31.75, 72.5, 123.45, 0.65, 52, 3, 0.04, 2215, 2225)
# The tests write the file eight bytes longer (longer()), so the exit has something to save (a
# save of the record the file already holds writes nothing).


def start(argv, folder):
    session = PtySession(argv, folder).start()
    if not session.wait_for_text(ABOUT, DEADLINE):
        text = visible_text(session.output)[-300:]
        session.close()
        raise Failure(f"expected the About box ({ABOUT!r}); the screen text ended with {text!r}")
    return session


def expect_exit(session, what):
    status = session.wait_exit(DEADLINE)
    if status != 0:
        raise Failure(f"{what}: expected exit status 0, saw {status}")


def expect_only_profile(folder, what, also=()):
    names = sorted(os.listdir(folder))
    expected = sorted(["NURVO.PFL", *also])
    if names != expected:
        raise Failure(f"{what}: expected the folder to hold {expected}, saw {names}")


# Enter closes the About box, Alt+X exits: one write, so that the exit follows at once.
EXIT_KEYS = b"\r\x1bx"


def kills_during_exit_case(nurvo, folder):
    seed = int(os.environ.get("NURVO_FAULT_SEED", str(int(time.time()))))
    chooser = random.Random(seed)
    # How long an exit takes here and now, from the keys to the end of the process.
    write_profile(folder, longer(RECORD))
    session = start([nurvo], folder)
    sent = session.write(EXIT_KEYS)
    expect_exit(session, "the timing run")
    exit_seconds = time.monotonic() - sent
    session.close()
    for round_number in range(60):
        write_profile(folder, longer(RECORD))
        session = start([nurvo], folder)
        try:
            session.write(EXIT_KEYS)
            time.sleep(chooser.uniform(0, exit_seconds))
            session.process.kill()
            session.process.wait()
        finally:
            session.close()
        seen = read_profile(folder)
        if seen not in (longer(RECORD), RECORD):
            raise Failure(f"kill {round_number} (NURVO_FAULT_SEED={seed}): expected the old file "
                          f"or the new record, saw {len(seen)} bytes {hexdump(seen)}")
    left = len(os.listdir(folder)) - 1
    write_profile(folder, longer(RECORD))
    session = start([nurvo], folder)
    with session:
        session.write(EXIT_KEYS)
        expect_exit(session, "the clean run")
    if read_profile(folder) != RECORD:
        raise Failure(f"the clean run: expected {hexdump(RECORD)}, saw {hexdump(read_profile(folder))}")
    expect_only_profile(folder, f"after 60 kills that left {left} new files and one clean run")
    print(f"the kills left {left} new files (NURVO_FAULT_SEED={seed})")


def two_instances_case(nurvo, folder):
    seen = {RECORD: 0, OTHER_RECORD: 0}
    for round_number in range(100):
        # The first loads RECORD, the second (started once the first has loaded) OTHER_RECORD.
        write_profile(folder, longer(RECORD))
        first = start([nurvo], folder)
        try:
            write_profile(folder, longer(OTHER_RECORD))
            second = start([nurvo], folder)
            try:
                first.write(EXIT_KEYS)
                second.write(EXIT_KEYS)
                expect_exit(first, f"round {round_number}, the first nurvo")
                expect_exit(second, f"round {round_number}, the second nurvo")
            finally:
                second.close()
        finally:
            first.close()
        data = read_profile(folder)
        if data not in seen:
            raise Failure(f"round {round_number}: expected one of the two records whole, saw "
                          f"{len(data)} bytes {hexdump(data)}")
        seen[data] += 1
        expect_only_profile(folder, f"round {round_number}")
    print(f"the first nurvo's record was left {seen[RECORD]} times, the second's "
          f"{seen[OTHER_RECORD]} times")


def folder_without_new_files_case(nurvo, folder):
    """As root the program runs as nobody (setpriv) from a copy in the private folder, in a
    folder of root's with mode 0755 and a NURVO.PFL of nobody's; as an ordinary user, in a
    folder of its own with mode 0555."""
    root = os.geteuid() == 0
    argv = [nurvo]
    if root:
        setpriv = shutil.which("setpriv")
        if not setpriv:
            raise Skip("setpriv (util-linux) is not installed")
        os.chmod(folder, 0o755)
        copy = os.path.join(folder, "nurvo")
        shutil.copy2(nurvo, copy)
        os.chmod(copy, 0o755)
        argv = [setpriv, f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", copy]
        if subprocess.run(argv[:-1] + ["true"]).returncode != 0:
            raise Skip(f"cannot become uid {NOBODY} (a user namespace without it, say)")
    locked = os.path.join(folder, "locked")
    os.mkdir(locked, 0o755)
    # The help library in the program's current folder, where every user finds it.
    library = os.path.join(os.path.dirname(nurvo), "NURVO.HLP")
    also = []
    if os.path.exists(library):
        shutil.copy(library, os.path.join(locked, "NURVO.HLP"))
        os.chmod(os.path.join(locked, "NURVO.HLP"), 0o644)
        also = ["NURVO.HLP"]
    write_profile(locked, longer(RECORD))
    profile = os.path.join(locked, "NURVO.PFL")
    os.chmod(profile, 0o644)
    if root:
        os.chown(profile, NOBODY, NOBODY)
    else:
        os.chmod(locked, 0o555)
    inode = os.stat(profile).st_ino
    try:
        session = start(argv, locked)
        with session:
            session.write(EXIT_KEYS)
            expect_exit(session, "the exit")
        seen = read_profile(locked)
        if seen != RECORD:
            raise Failure(f"expected NURVO.PFL written in place with {hexdump(RECORD)}, saw "
                          f"{len(seen)} bytes {hexdump(seen)}")
        if os.stat(profile).st_ino != inode:
            raise Failure("expected the same NURVO.PFL written in place, saw a new file")
        expect_only_profile(locked, "after the exit", also)
    finally:
        os.chmod(locked, 0o755)


CASES = {
    "kills_during_exit": kills_during_exit_case,
    "two_instances": two_instances_case,
    "folder_without_new_files": folder_without_new_files_case,
}


if __name__ == "__main__":
    sys.exit(script_main("fault tests of nurvo's save at exit", CASES, "nurvo-save-faults"))

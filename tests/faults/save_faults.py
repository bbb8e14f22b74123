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
link_race: in a sticky folder that everybody may write to, an attacker keeps exchanging an
empty NURVO.PFL of its own with a link of its own to a victim's file while nurvo starts and
exits there, as root and as nobody; the victim's file and the attacker's stay as they were.
dangling_link: NURVO.PFL links to a missing file in a folder: the exit makes that file.
attributes_kept: the exit keeps NURVO.PFL's extended attribute, ACL and mode.
strays: the exit removes what killed saves of the user left, not a user's own notes of that
name nor (as root) another user's file.
Exit status: 0 passed, 1 failed (with what was expected and what was seen), 77 skipped.
"""

import ctypes
import mmap
import os
import random
import shutil
import signal
import struct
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


def run_and_exit(argv, folder, what):
    session = start(argv, folder)
    with session:
        session.write(EXIT_KEYS)
        expect_exit(session, what)


def as_nobody(nurvo, folder):
    """argv that runs a copy of nurvo (and its help library) in folder as nobody, through
    setpriv; Skip where that cannot be done."""
    setpriv = shutil.which("setpriv")
    if not setpriv:
        raise Skip("setpriv (util-linux) is not installed")
    copy = os.path.join(folder, "nurvo")
    shutil.copy2(nurvo, copy)
    os.chmod(copy, 0o755)
    library = os.path.join(os.path.dirname(nurvo), "NURVO.HLP")
    if os.path.exists(library):
        shutil.copy(library, os.path.join(folder, "NURVO.HLP"))
        os.chmod(os.path.join(folder, "NURVO.HLP"), 0o644)
    argv = [setpriv, f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", copy]
    if subprocess.run(argv[:-1] + ["true"]).returncode != 0:
        raise Skip(f"cannot become uid {NOBODY} (a user namespace without it, say)")
    return argv


PROTECTED_SYMLINKS = "/proc/sys/fs/protected_symlinks"
ATTACKER = 47031  # an id that names nobody on the system
RENAME_EXCHANGE = 2
AT_FDCWD = -100


def attack(shared, counter, victim):
    """The attacker's process: its own empty NURVO.PFL and link "swap" to the victim in the
    shared folder, exchanged until it is killed; counter counts the exchanges."""
    libc = ctypes.CDLL(None, use_errno=True)
    os.setgroups([])
    os.setgid(ATTACKER)
    os.setuid(ATTACKER)
    os.chdir(shared)
    fd = os.open("NURVO.PFL", os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666)
    os.fchmod(fd, 0o666)
    os.close(fd)
    os.symlink(victim, "swap")
    swaps = 0
    while libc.renameat2(AT_FDCWD, b"NURVO.PFL", AT_FDCWD, b"swap", RENAME_EXCHANGE) == 0:
        swaps += 1
        counter[0:8] = struct.pack("<q", swaps)
    counter[8:16] = struct.pack("<q", ctypes.get_errno())


def link_race_case(nurvo, folder):
    """20 raced runs as root, then 20 as nobody, while the attacker exchanges its two names."""
    if os.geteuid() != 0:
        raise Skip("needs root: to turn fs.protected_symlinks off and to act as other users")
    try:
        with open(PROTECTED_SYMLINKS) as f:
            old = f.read().strip()
        with open(PROTECTED_SYMLINKS, "w") as f:
            f.write("0\n")
    except OSError as error:
        raise Skip(f"cannot turn {PROTECTED_SYMLINKS} off: {error}")
    # A timeout's SIGTERM ends the case through the finally below, which puts the value back.
    previous = signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    try:
        os.chmod(folder, 0o755)
        race_runs("root", [nurvo], folder, 0)
        race_runs("nobody", as_nobody(nurvo, folder), folder, NOBODY)
    finally:
        with open(PROTECTED_SYMLINKS, "w") as f:
            f.write(old + "\n")
        signal.signal(signal.SIGTERM, previous)


def race_runs(who, argv, folder, victim_owner):
    victims = os.path.join(folder, "victims-" + who)
    os.mkdir(victims, 0o755)
    victim = os.path.join(victims, "secret")
    victim_bytes = b"V" * 60
    with open(victim, "wb") as f:
        f.write(victim_bytes)
    os.chown(victim, victim_owner, victim_owner)
    os.chmod(victim, 0o644 if victim_owner == 0 else 0o600)
    shared = os.path.join(folder, "shared-" + who)
    os.mkdir(shared)
    os.chmod(shared, 0o1777)
    counter = mmap.mmap(-1, 16)  # shared with the attacker across the fork
    attacker = os.fork()
    if attacker == 0:
        try:
            attack(shared, counter, victim)
        finally:
            os._exit(0)
    raced = 0
    try:
        deadline = time.monotonic() + DEADLINE
        while sorted(os.listdir(shared)) != ["NURVO.PFL", "swap"]:
            if time.monotonic() > deadline:
                raise Failure("the attacker did not set up its names")
            time.sleep(0.01)
        # A run the attacker did not get to exchange in (a busy machine starves it) proves
        # nothing, so runs go on until 20 were raced, at most 60 in all.
        runs = 0
        while raced < 20 and runs < 60:
            before = struct.unpack("<q", counter[0:8])[0]
            run_and_exit(argv, shared, f"{who}, run {runs}")
            raced += struct.unpack("<q", counter[0:8])[0] - before > 1
            runs += 1
    finally:
        os.kill(attacker, 9)
        os.waitpid(attacker, 0)
    errno_seen = struct.unpack("<q", counter[8:16])[0]
    if errno_seen:
        raise Failure(f"{who}: an exchange of the attacker failed ({os.strerror(errno_seen)}): "
                      f"a save took one of its names")
    with open(victim, "rb") as f:
        seen = f.read()
    if seen != victim_bytes:
        raise Failure(f"{who}: the victim's file was written: {len(seen)} bytes {hexdump(seen)}")
    for name in ("NURVO.PFL", "swap"):
        st = os.lstat(os.path.join(shared, name))
        if st.st_uid != ATTACKER or (not os.path.islink(os.path.join(shared, name))
                                     and st.st_size != 0):
            raise Failure(f"{who}: the attacker's {name} changed (uid {st.st_uid}, "
                          f"{st.st_size} bytes): a record landed in it")
    expect_only_profile(shared, who, also=["swap"])
    if raced < 20:
        raise Failure(f"{who}: only {raced} of {runs} runs were raced (two exchanges or more)")
    print(f"{who}: {runs} runs, 20 of them raced")


def dangling_link_case(nurvo, folder):
    os.mkdir(os.path.join(folder, "store"))
    os.symlink("store/prof.bin", os.path.join(folder, "NURVO.PFL"))
    run_and_exit([nurvo], folder, "the exit")
    if not os.path.islink(os.path.join(folder, "NURVO.PFL")):
        raise Failure("expected NURVO.PFL to stay a link, saw it replaced")
    seen = read_profile(folder)  # through the link
    first_run = bytes(44) + struct.pack("<II", 2213, 2218)
    if seen != first_run:
        raise Failure(f"expected store/prof.bin made with {hexdump(first_run)}, saw "
                      f"{len(seen)} bytes {hexdump(seen)}")


def acl_with_other_user():
    """system.posix_acl_access: the owner rw, the user ATTACKER rw, the group r, mask rw,
    others r (as the kernel keeps it)."""
    entries = [(0x01, 6, 0xFFFFFFFF), (0x02, 6, ATTACKER), (0x04, 4, 0xFFFFFFFF),
               (0x10, 6, 0xFFFFFFFF), (0x20, 4, 0xFFFFFFFF)]
    return struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entries)


def attributes_kept_case(nurvo, folder):
    write_profile(folder, longer(RECORD))
    profile = os.path.join(folder, "NURVO.PFL")
    acl = acl_with_other_user()
    try:
        os.setxattr(profile, "user.note", b"kept")
        os.setxattr(profile, "system.posix_acl_access", acl)
    except OSError as error:
        raise Skip(f"the file system of {folder} takes no extended attributes or ACLs: {error}")
    mode = os.stat(profile).st_mode & 0o7777
    run_and_exit([nurvo], folder, "the exit")
    if read_profile(folder) != RECORD:
        raise Failure(f"expected the record saved, saw {hexdump(read_profile(folder))}")
    seen = {name: os.getxattr(profile, name) for name in os.listxattr(profile)}
    if seen.get("user.note") != b"kept" or seen.get("system.posix_acl_access") != acl:
        raise Failure(f"expected user.note and the ACL kept, saw {seen}")
    if os.stat(profile).st_mode & 0o7777 != mode:
        raise Failure(f"expected mode {mode:o}, saw {os.stat(profile).st_mode & 0o7777:o}")


def strays_case(nurvo, folder):
    write_profile(folder, longer(RECORD))
    gone = {"NURVO.PFL.11.0.tmp": b"", "NURVO.PFL.11.1.tmp": RECORD}
    kept = {"NURVO.PFL.12.0.tmp": b"my notes"}
    if os.geteuid() == 0:
        kept.update({"NURVO.PFL.13.0.tmp": b"", "NURVO.PFL.13.1.tmp": RECORD})
    for name, data in {**gone, **kept}.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    for name in kept:
        if name.startswith("NURVO.PFL.13."):
            os.chown(os.path.join(folder, name), ATTACKER, ATTACKER)
            os.chmod(os.path.join(folder, name), 0o600)
    run_and_exit([nurvo], folder, "the exit")
    expect_only_profile(folder, "after the exit", also=list(kept))
    for name, data in kept.items():
        with open(os.path.join(folder, name), "rb") as f:
            if f.read() != data:
                raise Failure(f"{name} changed")


CASES = {
    "kills_during_exit": kills_during_exit_case,
    "two_instances": two_instances_case,
    "folder_without_new_files": folder_without_new_files_case,
    "link_race": link_race_case,
    "dangling_link": dangling_link_case,
    "attributes_kept": attributes_kept_case,
    "strays": strays_case,
}


if __name__ == "__main__":
    sys.exit(script_main("fault tests of nurvo's save at exit", CASES, "nurvo-save-faults"))

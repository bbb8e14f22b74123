#!/usr/bin/env python3
"""Fault tests of the built nurvo in a real terminal.

    terminal_faults.py --nurvo build/nurvo --case NAME     one case
    terminal_faults.py --list                               every case's name

tmux cases (a tmux server of their own on a socket in a private folder, which is also the
program's current directory): SIGHUP and SIGTERM in every state, with the profile saved, exit
status 0 and the terminal given back; resizes from 1 x 1 to 300 x 100 while each dialog is
open; TERM unset, unknown or "dumb" and a locale that is not UTF-8; closes during the start-up
help box, fatal and ignored signals, a file-size limit, a Ctrl+C during a close. pty cases
(the raw output recorded by pty_session.PtySession): control characters and escape sequences
typed into an entry field, or present in a help library or a profile file, never reach the
terminal as control sequences; hang-ups, absurd sizes and bytes that make no key. Each case runs in a private folder of its own
(script_cases.script_main). Exit status: 0 passed, 1 failed (with what was expected and what
was seen), 77 skipped (with the reason).
"""

import os
import random
import re
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from profile_record import (EXAMPLE_RECORD, hexdump, longer, read_profile,  # noqa: E402
                            record, write_profile)
from pty_session import PtySession, visible_text  # noqa: E402
from script_cases import script_main  # noqa: E402
from terminal_harness import DEADLINE, Failure, ProgramPane  # noqa: E402

TITLE = "Nurvo - (C)"
ABOUT = "About Nurvo"
# The example record: rate 25, hours 80, insurance 500, factor 0.8176, weeks 25, exemptions 0,
# state tax 0.03, Married/Joint, Bi-Weekly.
RECORD = EXAMPLE_RECORD
# As the test writes it: eight bytes more, which a save drops, so a save always shows.
START_FILE = longer(RECORD)


# -- tmux ------------------------------------------------------------------------------------

def terminal(nurvo, folder, columns=80, rows=24, **options):
    """nurvo in a tmux pane of a server of its own (terminal_harness.ProgramPane), tmux itself
    in a UTF-8 locale."""
    return ProgramPane(nurvo, folder, columns, rows, locale="C.UTF-8", **options)


def exit_from_about(term):
    """From the About box: Enter, then Alt+X; status 0 and the terminal given back."""
    term.keys("Enter")
    term.wait_for(TITLE, absent=ABOUT, what="the main window after Enter on the About box")
    term.keys("M-x")
    term.expect_exit(0)
    term.expect_terminal_restored()


def write_start_file(folder, data=START_FILE):
    write_profile(folder, data)


def to_main_window(term):
    term.wait_for(ABOUT, what="the About box at start")
    term.keys("Enter")
    term.wait_for(TITLE, absent=ABOUT, what="the main window after Enter on the About box")


# Each state: how to reach it from the start, the text that shows it is there, and the record
# a save must write from there.
def reach_about(term):
    term.wait_for(ABOUT)


def reach_main(term):
    to_main_window(term)


def reach_wage(term):
    to_main_window(term)
    term.keys("M-e")
    term.wait_for("Wages", what="the Entry menu")
    term.keys("w")
    term.wait_for("Wage Entry")


def reach_personal(term):
    to_main_window(term)
    term.keys("M-e")
    term.wait_for("Personal", what="the Entry menu")
    term.keys("p")
    term.wait_for("Personal Entry")


def reach_summary(term):
    to_main_window(term)
    term.keys("M-d")
    term.wait_for("Earnings Summary", what="the Display menu")
    term.keys("s")
    term.wait_for("Employer Balance", what="the Earnings Summary dialog")


def reach_message_box(term):
    reach_wage(term)
    term.type("9999999")
    term.keys("Enter")
    term.wait_for("too Large", what="the entry error box over Wage Entry")


def reach_help(term):
    to_main_window(term)
    term.keys("F1")
    term.wait_for("Help Window", what="the help window")


def reach_menu(term):
    to_main_window(term)
    term.keys("M-e")
    term.wait_for("Wages", what="the Entry menu open")


COMMITTED = record(12.5, 40.0, 500.0, 0.8176, 25, 0, 0.03, 2213, 2218)


def reach_after_commit(term):
    reach_wage(term)
    term.type("12.5")
    term.keys("Tab")
    term.type("40")
    term.keys("Enter")
    term.wait_for(TITLE, absent="Wage Entry", what="the main window after OK in Wage Entry")


STATES = {
    "about": (reach_about, RECORD),
    "main": (reach_main, RECORD),
    "wage": (reach_wage, RECORD),
    "personal": (reach_personal, RECORD),
    "summary": (reach_summary, RECORD),
    "message_box": (reach_message_box, RECORD),
    "help": (reach_help, RECORD),
    "menu": (reach_menu, RECORD),
    "after_commit": (reach_after_commit, COMMITTED),
}


def signal_in_state(nurvo, folder, reach, number, status, saved, what):
    """nurvo, started on the start file and brought to a state by reach, is sent the signal
    number: it ends with status, NURVO.PFL then holds saved, and the terminal is given back."""
    term = terminal(nurvo, folder)
    try:
        reach(term)
        term.wait_stable()
        os.kill(term.program_pid(), number)
        term.expect_exit(status)
        expect_saved(folder, saved, what)
        term.expect_terminal_restored()
    finally:
        term.close()


def signal_case(nurvo, folder, signal_number, state):
    reach, expected = STATES[state]
    write_start_file(folder)
    signal_in_state(nurvo, folder, reach, signal_number, 0, expected,
                    f"{signal.Signals(signal_number).name} in state {state}")


SIZES = [(1, 1), (2, 1), (1, 2), (10, 3), (40, 12), (300, 100), (79, 23), (120, 40), (80, 24)]

# Each dialog (or menu, or box): how to open it, and a text that shows it is on the screen.
DIALOGS = {
    "about": (reach_about, ABOUT),
    "wage": (reach_wage, "Wage Entry"),
    "personal": (reach_personal, "Personal Entry"),
    "summary": (reach_summary, "Employer Balance"),
    "message_box": (reach_message_box, "too Large"),
    "help": (reach_help, "Help Window"),
    "menu": (reach_menu, "Wages"),
}


def resize_case(nurvo, folder, dialog, check_placement):
    """Resizes through SIZES with the dialog open: the program lives on, and ends as usual on
    SIGTERM with the profile saved; with check_placement, the screen back at 80 x 24 must be
    the one it had there before (every window back in place)."""
    write_start_file(folder)
    term = terminal(nurvo, folder)
    try:
        reach, marker = DIALOGS[dialog]
        reach(term)
        before = term.wait_stable()
        for columns, rows in SIZES:
            term.tmux("resize-window", "-t", "0", "-x", str(columns), "-y", str(rows))
            term.wait_stable(0.15)
            if term.status(timeout=0) is not None:
                raise Failure(f"expected nurvo to survive a resize to {columns} x {rows} with "
                              f"{dialog} open; it ended with status {term.status()}, stderr "
                              f"{term.stderr()!r}")
        term.wait_for(marker, what=f"{dialog} on the screen again at 80 x 24")
        after = term.wait_stable(0.3)
        if check_placement:
            # A repaint held up on a loaded machine can look stable halfway: poll for the
            # screen of before until the deadline, and fail with the last one seen.
            deadline = time.monotonic() + DEADLINE
            while after != before and time.monotonic() < deadline:
                time.sleep(0.05)
                after = term.screen()
        if check_placement and after != before:
            raise Failure(f"expected the screen with {dialog} open back as it was at 80 x 24 "
                          f"after the resizes {SIZES}.\nBefore:\n{before}\nAfter:\n{after}")
        os.kill(term.program_pid(), signal.SIGTERM)
        term.expect_exit(0)
        seen = read_profile(folder)
        if seen != RECORD:
            raise Failure(f"after the resizes and SIGTERM: expected NURVO.PFL to hold "
                          f"{hexdump(RECORD)}, saw {len(seen)} bytes {hexdump(seen)}")
        term.expect_terminal_restored()
    finally:
        term.close()


def start_size_case(nurvo, folder, columns, rows):
    term = terminal(nurvo, folder, columns, rows)
    try:
        term.wait_stable()
        if term.status(timeout=0) is not None:
            raise Failure(f"expected nurvo to run in a {columns} x {rows} terminal; it ended with "
                          f"status {term.status()}, stderr {term.stderr()!r}")
        term.tmux("resize-window", "-t", "0", "-x", "80", "-y", "24")
        term.wait_for(ABOUT, what="the About box once the terminal is 80 x 24")
        exit_from_about(term)
    finally:
        term.close()


def looks_garbled(screen):
    """Signs of a screen drawn for another terminal or code set: escape sequences shown as
    text, UTF-8 read as Latin-1, replacement characters."""
    for sign in ("\x1b", "^[", "[?1049", "[?25", "\ufffd", "\u00e2\u0094", "\u00e2\u0080", "~@"):
        if sign in screen:
            return sign
    return None


def terminal_type_case(nurvo, folder, term_value):
    environment = {"LANG": "C.UTF-8"}
    unset = ()
    if term_value is None:
        unset = ("TERM",)
    else:
        environment["TERM"] = term_value
    term = terminal(nurvo, folder, environment=environment, unset=unset)
    try:
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline and term.status(timeout=0) is None and \
                ABOUT not in term.screen():
            time.sleep(0.05)
        screen = term.wait_stable()
        status = term.status(timeout=0)
        sign = looks_garbled(screen)
        if sign:
            raise Failure(f"TERM={term_value!r}: expected a clean screen, saw {sign!r} in:\n"
                          f"{screen}")
        if status is None:
            # It runs: then it must draw readably.
            if ABOUT not in screen:
                raise Failure(f"TERM={term_value!r}: expected a clear message or the About box, "
                              f"saw:\n{screen}")
            os.kill(term.program_pid(), signal.SIGTERM)
            term.expect_exit(0)
        else:
            message = term.stderr().strip()
            if status == 0 or not message or "\n" in message or "TERM" not in message + " ":
                raise Failure(f"TERM={term_value!r}: expected a one-line message naming TERM "
                              f"and a non-zero status, saw status {status}, message {message!r}")
            if any(ord(c) < 0x20 for c in message):
                raise Failure(f"TERM={term_value!r}: the message holds control characters: "
                              f"{message!r}")
        term.expect_terminal_restored()
    finally:
        term.close()


def locale_case(nurvo, folder):
    term = terminal(nurvo, folder, environment={"LANG": "C", "LC_ALL": "C"})
    try:
        term.wait_for(ABOUT, what="the About box in the C locale")
        screen = term.wait_stable()
        sign = looks_garbled(screen)
        if sign:
            raise Failure(f"C locale: expected plain drawing, saw {sign!r} in:\n{screen}")
        stray = sorted({c for c in screen if ord(c) > 0x7E and c not in "─│┌┐└┘├┤┬┴┼░▒▓█■▲▼◆·"})
        if stray:
            raise Failure(f"C locale: expected ASCII or line drawing only, saw {stray!r} in:\n"
                          f"{screen}")
        exit_from_about(term)
    finally:
        term.close()


# -- the raw output, through a pty ----------------------------------------------------------

def pty_wait(session, text, what, since=0):
    if not session.wait_for_text(text, DEADLINE, since=since):
        raise Failure(f"expected {what} ({text!r}); the screen text ended with "
                      f"{visible_text(session.output[since:])[-400:]!r}")
    session.wait_quiet(0.15, DEADLINE)


def expect_never_written(session, payloads, where):
    for payload in payloads:
        if payload in session.output:
            at = session.output.find(payload)
            raise Failure(f"{where}: expected {payload!r} never written to the terminal as it "
                          f"came, saw it at byte {at}: {bytes(session.output[max(0, at - 20):at + 40])!r}")


# Each payload carries a marker of its own, so that only the program passing the bytes through
# could put that exact sequence in the output.
TYPED_PAYLOADS = [
    b"\x1b[31;42;9mQZA",          # colours and strike-through
    b"\x1b]0;QZB\x07",            # a window title
    b"\x1b[6nQZC",                # a cursor position report request
    b"\x1b[2J\x1b[3JQZD",         # erase screen and scrollback
    b"\x9b31mQZE",                # an 8-bit CSI
    b"\xc2\x9b31mQZF",            # the same as UTF-8
    b"\x07\x08\x0e\x0fQZG",       # bell, backspace, shift out and in
    b"\x1bP1$rQZH\x1b\\",         # a device control string
]


def hostile_entry_case(nurvo, folder):
    write_start_file(folder)
    session = PtySession([nurvo], folder)
    with session:
        pty_wait(session, "Version 1.0", "the About box")
        session.send(b"\r", 0.15, DEADLINE)
        for payload in TYPED_PAYLOADS:
            mark = len(session.output)
            session.send(b"\x1be", 0.1, DEADLINE)
            session.write(b"w")
            pty_wait(session, "Wage Entry", "Wage Entry for the next payload", since=mark)
            session.send(payload, 0.15, 2.0)  # into the rate field, its text selected
            # Esc twice closes whatever the payload opened; the program must still be there.
            session.send(b"\x1b", 0.15, 0.4)
            session.send(b"\x1b", 0.15, 0.4)
            if session.process.poll() is not None:
                raise Failure(f"expected nurvo to survive typing {payload!r}; it ended with "
                              f"{session.process.returncode}")
        # As a paste: the same bytes in one burst inside bracketed-paste brackets.
        mark = len(session.output)
        session.send(b"\x1be", 0.1, DEADLINE)
        session.write(b"w")
        pty_wait(session, "Wage Entry", "Wage Entry for the paste", since=mark)
        session.send(b"\x1b[200~" + b"".join(TYPED_PAYLOADS) + b"\x1b[201~", 0.3, DEADLINE)
        shown = visible_text(session.output)
        expect_never_written(session, TYPED_PAYLOADS, "typed or pasted into the rate field")
        markers = [f"QZ{letter}" for letter in "ABCDEFGH"]
        if not any(marker in shown for marker in markers):
            raise Failure("expected some of the typed marker texts (QZA to QZH) shown in the rate "
                          f"field; the screen text ended with {shown[-400:]!r}")
        session.send(b"\x1b", 0.15, 0.4)
        session.send(b"\x1b", 0.15, 0.4)
        session.write(b"\x1bx")
        status = session.wait_exit(DEADLINE)
        if status != 0:
            raise Failure(f"expected exit status 0 after Alt+X, saw {status}")


def hostile_help_case(nurvo, folder, library_source):
    """A help library whose text holds code page 437 bytes that are C1 controls elsewhere
    (shown as their glyphs), and one that holds an escape sequence (refused as malformed)."""
    with open(library_source, "rb") as f:
        library = f.read()
    anchor = b":panel 100 "
    at = library.find(b"\n", library.find(anchor)) + 1
    if at <= 0:
        raise Failure(f"expected panel 100 in {library_source}")
    c1_line = b"Bytes \x9b[31mQZH1 and \x90QZH2 and \x9dQZH3 are glyphs here.\n"
    for variant, line, expect_shown in (("c1", c1_line, True),
                                        ("escape", b"Red \x1b[31mQZJ text\n", False)):
        with open(os.path.join(folder, "NURVO.HLP"), "wb") as f:
            f.write(library[:at] + line + library[at:])
        session = PtySession([nurvo], folder)
        with session:
            # A refused library is reported (before the About box) and help is off.
            def greeted(s):
                return any(text in visible_text(s.output) for text in ("Version 1.0", "Help Not"))
            if not session.wait_for(greeted, DEADLINE):
                raise Failure(f"help library ({variant}): expected the About box or a help "
                              f"error box, saw {visible_text(session.output)[-400:]!r}")
            reported = "Help Not" in visible_text(session.output)
            if reported == expect_shown:
                raise Failure(f"help library ({variant}): expected it "
                              f"{'accepted' if expect_shown else 'refused and reported'}, saw "
                              f"{visible_text(session.output)[-400:]!r}")
            if reported:
                session.send(b"\r", 0.2, DEADLINE)
            pty_wait(session, "Version 1.0", "the About box")
            session.send(b"\r", 0.2, DEADLINE)
            session.send(b"\x1bOP", 0.3, 2.0)  # F1: the main window's help panel
            if expect_shown:
                session.wait_for_text("QZH1", DEADLINE)  # the panel may come late under load
            payloads = [b"\x9b[31mQZH1", b"\x90QZH2", b"\x9dQZH3", b"\x1b[31mQZJ"]
            expect_never_written(session, payloads, f"help library ({variant})")
            shown = visible_text(session.output)
            if expect_shown and "QZH1" not in shown:
                raise Failure("expected the help panel with the marker text QZH1 on the screen; "
                              f"the screen text ended with {shown[-400:]!r}")
            session.send(b"\x1b", 0.2, 1.0)
            session.signal(signal.SIGTERM)
            status = session.wait_exit(DEADLINE)
            if status != 0:
                raise Failure(f"help library ({variant}): expected exit status 0 after SIGTERM, "
                              f"saw {status}")


def hostile_profile_case(nurvo, folder):
    """A profile file made of escape sequences: its values are numbers, shown as numbers."""
    data = (b"\x1b]0;QZP1\x07" + b"\x1b[31mQZ" + b"\x9b2JQZP3" + b"\x1b[6nQZ" +
            b"\x1bc" + b"\x1b[" + b"\x07\x1b]2;QZP5\x1b\\" + b"QZP6\x1b[9m" + b"\x1b[?1049l")[:52]
    write_start_file(folder, data.ljust(52, b"\x1b"))
    session = PtySession([nurvo], folder)
    with session:
        pty_wait(session, "Version 1.0", "the About box")
        session.send(b"\r", 0.2, DEADLINE)
        session.send(b"\x1bd", 0.1, DEADLINE)
        session.write(b"s")
        pty_wait(session, "Employer Balance", "the Earnings Summary of the odd profile")
        for chunk in (data[i:i + 6] for i in range(0, len(data) - 5, 3)):
            if chunk in session.output and any(b < 0x20 or 0x80 <= b < 0xA0 for b in chunk):
                at = session.output.find(chunk)
                raise Failure(f"expected no bytes of the profile file written as they are; saw "
                              f"{chunk!r} at byte {at}")
        session.send(b"\r", 0.2, DEADLINE)
        session.signal(signal.SIGTERM)
        status = session.wait_exit(DEADLINE)
        if status != 0:
            raise Failure(f"expected exit status 0 after SIGTERM, saw {status}")


def random_input_case(nurvo, folder):
    """Random bytes as keyboard input (escape sequences, UTF-8 and not, mouse reports) with
    resizes in between: the program lives on, and ends on SIGTERM with the profile saved.
    Ctrl+C, Ctrl+Z and Ctrl+\\ are left out: the tty turns them into signals."""
    seed = int(os.environ.get("NURVO_FAULT_SEED", str(int(time.time()))))
    chooser = random.Random(seed)
    pieces = [b"\x1b", b"\x1b[", b"\x1bO", b"\x1b[<0;10;5M", b"\x1b[<0;10;5m", b"\x1b[<2;3;3M",
              b"\x1b[M !!", b"\x1b[1;5A", b"\x1b[200~", b"\x1b[201~", b"\r", b"\t", b"\x7f",
              b"\xc3", b"\xa9", b"\xe2\x82\xac", b"\xff", b"\x1bOP", b"\x1b[21~", b"\x1be", b"\x1bd"]
    write_start_file(folder)
    session = PtySession([nurvo], folder)
    with session:
        pty_wait(session, "Version 1.0", "the About box")
        for round_number in range(40):
            data = b"".join(chooser.choice(pieces) if chooser.random() < 0.5 else
                            bytes([chooser.choice([b for b in range(256)
                                                   if b not in (0x03, 0x1A, 0x1C)])])
                            for _ in range(chooser.randint(1, 30)))
            session.send(data, 0.02, 0.3)
            if chooser.random() < 0.2:
                session.resize(chooser.randint(1, 200), chooser.randint(1, 60))
                session.pump(0.03)
            if session.process.poll() is not None:
                break
        status = session.process.poll()
        if status is None:
            session.signal(signal.SIGTERM)
            status = session.wait_exit(DEADLINE)
        if status != 0:
            raise Failure(f"random input (NURVO_FAULT_SEED={seed}): expected nurvo to end with "
                          f"status 0, saw {status}")
        seen = read_profile(folder)
        if len(seen) != 52:
            raise Failure(f"random input (NURVO_FAULT_SEED={seed}): expected a 52-byte "
                          f"NURVO.PFL, saw {len(seen)} bytes")


def hangup_case(nurvo, folder):
    """The terminal goes away (the pty closed) with Wage Entry open: the profile is saved and
    the program ends with status 0, although it can no longer write to its terminal."""
    write_start_file(folder)
    session = PtySession([nurvo], folder)
    with session:
        pty_wait(session, "Version 1.0", "the About box")
        session.send(b"\r", 0.15, DEADLINE)
        mark = len(session.output)
        session.send(b"\x1be", 0.1, DEADLINE)
        session.write(b"w")
        pty_wait(session, "Wage Entry", "Wage Entry", since=mark)
        session.hang_up()
        try:
            status = session.process.wait(DEADLINE)
        except subprocess.TimeoutExpired:
            raise Failure("expected nurvo to end once its terminal hung up; it still runs")
        if status != 0:
            raise Failure(f"expected exit status 0 after the hang-up, saw {status}")
        seen = read_profile(folder)
        if seen != RECORD:
            raise Failure(f"after the hang-up: expected NURVO.PFL to hold {hexdump(RECORD)}, "
                          f"saw {len(seen)} bytes {hexdump(seen)}")


# -- closes that always close, and signals that never leave the terminal broken ---------------

HELP_BOX = "Help NotAvailable"


def break_help_library(folder, how):
    """A NURVO.HLP in the current directory that help cannot use: help is then reported as
    not available in a message box that comes before any window of the program."""
    path = os.path.join(folder, "NURVO.HLP")
    if how == "garbage":
        with open(path, "w") as f:
            f.write("garbage garbage\n")
    elif how == "folder":
        os.mkdir(path)
    else:
        raise ValueError(how)


def expect_saved(folder, expected, after):
    seen = read_profile(folder)
    if seen != expected:
        raise Failure(f"after {after}: expected NURVO.PFL to hold the 52-byte record "
                      f"{hexdump(expected)}, saw {len(seen)} bytes {hexdump(seen)}")


def help_box_close_case(nurvo, folder, library, how):
    """A close while the start-up help box is up: the box goes, and so do the About box and
    the main window that come after it; saved, status 0. how: a signal, or "hangup" (the
    terminal goes away, then SIGTERM follows as a user who finds it still running would)."""
    write_start_file(folder)
    break_help_library(folder, library)
    if how == "hangup":
        session = PtySession([nurvo], folder)
        with session:
            pty_wait(session, HELP_BOX, "the help box at start")
            session.hang_up()
            status = session.wait_exit(DEADLINE)
            if status is None:
                # What a user would try next; it must not be needed, but shows the difference
                # between a slow end and one that never comes.
                session.signal(signal.SIGTERM)
                status = session.wait_exit(5.0)
                raise Failure("expected nurvo to end once its terminal hung up during the help "
                              "box at start; it still ran"
                              + (", and not even SIGTERM ended it" if status is None else
                                 f", until SIGTERM (status {status})"))
            if status != 0:
                raise Failure(f"expected exit status 0 after the hang-up, saw {status}")
        expect_saved(folder, RECORD, "a hang-up during the help box at start")
        return
    def reach_help_box(term):
        term.wait_for(HELP_BOX, what="the help box at start")
    signal_in_state(nurvo, folder, reach_help_box, how, 0, RECORD,
                    f"{signal.Signals(how).name} during the help box at start")


# Signals whose default action ends the process and that Nurvo does not take as a close.
ENDING_SIGNALS = {
    "usr1": signal.SIGUSR1, "usr2": signal.SIGUSR2, "alrm": signal.SIGALRM,
    "vtalrm": signal.SIGVTALRM, "prof": signal.SIGPROF, "stkflt": signal.SIGSTKFLT,
    "io": signal.SIGIO, "rtmin": signal.SIGRTMIN, "rtmax": signal.SIGRTMAX,
}


def ending_signal_case(nurvo, folder, number):
    """The signal ends nurvo as it would any program (the shell sees 128 + n, nothing saved),
    but with the terminal given back first."""
    write_start_file(folder)
    signal_in_state(nurvo, folder, reach_wage, number, 128 + number, START_FILE,
                    f"signal {number}, which saves nothing")


def ignored_signal_case(nurvo, folder, number):
    """SIGPIPE and SIGXFSZ are ignored: nurvo goes on (a menu still opens), and then ends on
    SIGTERM as usual."""
    write_start_file(folder)
    term = terminal(nurvo, folder)
    try:
        to_main_window(term)
        term.wait_stable()
        os.kill(term.program_pid(), number)
        term.keys("M-e")
        term.wait_for("Wages", what=f"the Entry menu after {signal.Signals(number).name}")
        if term.status(timeout=0) is not None:
            raise Failure(f"expected nurvo to ignore {signal.Signals(number).name}; it ended with "
                          f"status {term.status()}")
        os.kill(term.program_pid(), signal.SIGTERM)
        term.expect_exit(0)
        expect_saved(folder, RECORD, "SIGTERM")
        term.expect_terminal_restored()
    finally:
        term.close()


def file_size_limit_case(nurvo, folder):
    """Under ulimit -f 0 the save at the exit cannot write a byte: an ordinary failed save.
    The old file stays, no temporary file is left, status 0, the terminal given back."""
    write_start_file(folder)
    before = set(os.listdir(folder))
    term = terminal(nurvo, folder, limits="ulimit -f 0")
    try:
        to_main_window(term)
        term.keys("M-x")
        term.expect_exit(0)
        expect_saved(folder, START_FILE, "Alt+X under ulimit -f 0 (the old file must stay)")
        harness = re.compile(r"(run\d+\.sh|tmux\d*\.sock|status|stderr\.txt|stty\.(before|after))")
        left = sorted(name for name in set(os.listdir(folder)) - before
                      if not harness.fullmatch(name))
        if left:
            raise Failure(f"expected no file left behind by the failed save, found {left}")
        term.expect_terminal_restored()
    finally:
        term.close()


def wait_delivered(pid, number):
    """Returns as soon as signal number is no longer pending for pid (taken, or pid gone)."""
    bit = 1 << (number - 1)
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline:
        pending = 0
        try:
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith(("SigPnd:", "ShdPnd:")):
                        pending |= int(line.split()[1], 16)
        except (FileNotFoundError, ProcessLookupError):  # ended before or while it was read
            return
        if not pending & bit:
            return
    raise Failure(f"expected signal {number} taken by nurvo; it stayed pending")


def interrupted_close_case(nurvo, folder):
    """A close (SIGTERM, or a first Ctrl+C) with a Ctrl+C right behind it, in several states:
    the second one ends nurvo with status 130, but only once the close's save is done. A
    Ctrl+C that comes only after nurvo has ended (status 0) proves nothing, so rounds go on
    until three have been cut short by it."""
    rounds = [("main", signal.SIGTERM), ("wage", signal.SIGINT), ("about", signal.SIGTERM),
              ("message_box", signal.SIGTERM), ("main", signal.SIGINT), ("summary", signal.SIGTERM)]
    interrupted = 0
    for number in range(4 * len(rounds)):
        if interrupted >= 3:
            return
        state, first = rounds[number % len(rounds)]
        reach, expected = STATES[state]
        round_folder = os.path.join(folder, f"round{number}")
        os.mkdir(round_folder)
        write_start_file(round_folder)
        term = terminal(nurvo, round_folder)
        try:
            reach(term)
            term.wait_stable()
            pid = term.program_pid()
            os.kill(pid, first)
            # Right behind it, but after it: two signals pending together arrive lowest number
            # first, and two SIGINTs pending together are one.
            wait_delivered(pid, first)
            try:
                os.kill(pid, signal.SIGINT)
            except ProcessLookupError:
                pass  # too late: nurvo has ended and been reaped
            status = term.expect_exit(None)
            what = f"{signal.Signals(first).name} and at once SIGINT in state {state}"
            if status not in (0, 130):
                raise Failure(f"after {what}: expected exit status 130 (or 0 when the SIGINT came "
                              f"after the end), saw {status}; stderr {term.stderr()!r}")
            expect_saved(round_folder, expected, what + f" (status {status})")
            term.expect_terminal_restored()
            interrupted += status == 130
        finally:
            term.close()
    raise Failure(f"expected three closes cut short by a Ctrl+C (status 130) in {4 * len(rounds)} "
                  f"rounds, saw {interrupted}: every other Ctrl+C came after the end")


# Each drawn at a size other than the one before (65535 x 65535 and 4096 x 2048 are both drawn
# at 4095 x 1024), so that every resize brings a frame to wait for.
HUGE_SIZES = [(65534, 24), (80, 32768), (65535, 65535), (40, 12), (4096, 2048), (300, 100)]
CURSOR_TO = re.compile(rb"\x1b\[(\d+);(\d+)H")


def expect_drawn_within_cap(session, since, size):
    """The cursor is never sent past the largest size drawn (4095 columns, 2047 rows)."""
    for match in CURSOR_TO.finditer(bytes(session.output[since:])):
        row, column = int(match.group(1)), int(match.group(2))
        if row > 2047 or column > 4095:
            raise Failure(f"at {size[0]} x {size[1]}: expected drawing within 4095 x 2047, saw "
                          f"the cursor sent to row {row}, column {column}")


def huge_size_case(nurvo, folder, at_start):
    """Terminal sizes beyond what curses and the window system's coordinates can hold, at the
    start or as resizes: nurvo draws at its cap and lives on; back at 80 x 24 it works as
    before and ends on SIGTERM with the profile saved."""
    write_start_file(folder)
    columns, rows = (65535, 65535) if at_start else (80, 24)
    session = PtySession([nurvo], folder, columns=columns, rows=rows)
    with session:
        pty_wait(session, "Version 1.0", f"the About box in a {columns} x {rows} terminal")
        expect_drawn_within_cap(session, 0, (columns, rows))
        for size in ([] if at_start else HUGE_SIZES) + [(80, 24)]:
            mark = len(session.output)
            session.resize(*size)
            session.wait_quiet(0.2, DEADLINE, len(session.chunks))
            if session.process.poll() is not None:
                raise Failure(f"expected nurvo to survive a resize to {size[0]} x {size[1]}; it "
                              f"ended with status {session.process.returncode}")
            expect_drawn_within_cap(session, mark, size)
        mark = len(session.output)
        session.send(b"\x0c", 0.2, DEADLINE)  # Ctrl+L: the whole screen at 80 x 24 again
        pty_wait(session, "Version 1.0", "the About box again at 80 x 24", since=mark)
        session.send(b"\r", 0.2, DEADLINE)
        session.signal(signal.SIGTERM)
        status = session.wait_exit(DEADLINE)
        if status != 0:
            raise Failure(f"expected exit status 0 after SIGTERM, saw {status}")
    expect_saved(folder, RECORD, "the huge sizes and SIGTERM")


def undecodable_input_case(nurvo, folder):
    """Bytes that make no key, one at a time (a lone UTF-8 lead byte, Latin-1 e acute typed
    into a UTF-8 terminal), more than a thousand in a row: only a terminal that goes away is
    a hang-up, so nurvo goes on, takes keys as before, and ends on Alt+X."""
    write_start_file(folder)
    session = PtySession([nurvo], folder)
    with session:
        pty_wait(session, "Version 1.0", "the About box")
        for count in range(1200):
            session.write(b"\xc3" if count % 2 else b"\xe9")
            session.pump(0.003)  # each byte a wake-up of its own, as typed
            if session.process.poll() is not None:
                raise Failure(f"expected nurvo to survive {count + 1} bytes that make no key; it "
                              f"ended with status {session.process.returncode}")
        # Curses drops what comes in one read with an undecodable byte: on a loaded machine
        # the first keys may still meet the last of those bytes, so each is sent again until
        # it shows.
        for key, text, what in ((b"\r", TITLE, "the main window after Enter on the About box"),
                                (b"\x1be", "Wages", "the Entry menu after Alt+E")):
            mark = len(session.output)
            for _ in range(5):
                session.write(key)
                if session.wait_for_text(text, DEADLINE / 5, since=mark):
                    break
            else:
                raise Failure(f"expected {what} once the undecodable bytes were read; the screen "
                              f"text ended with {visible_text(session.output[mark:])[-400:]!r}")
        session.send(b"\x1b", 0.1, DEADLINE)
        session.write(b"\x1bx")
        status = session.wait_exit(DEADLINE)
        if status != 0:
            raise Failure(f"expected exit status 0 after Alt+X, saw {status}")
    expect_saved(folder, RECORD, "Alt+X")


# -- sizes the terminal does not know, stops from outside, the last moments of the exit ---------

def centred(screen, title, columns):
    """The top edge of the window with that title is centred on a screen that wide."""
    for line in screen.splitlines():
        if title in line and "\u250c" in line and "\u2510" in line:
            left, right = line.index("\u250c"), line.rindex("\u2510")
            return abs(left - (columns - 1 - right)) <= 1
    return False


def unknown_size_case(nurvo, folder):
    """A terminal that reports 0 x 0 (stty rows 0 cols 0) has an unknown size: nurvo draws the
    whole About box at the description's size (tmux's: 80 x 24) and takes a real size when one
    comes (a dialog opened then is centred on it)."""
    write_start_file(folder)
    term = terminal(nurvo, folder, limits="stty rows 0 cols 0")
    try:
        term.wait_for("Version 1.0", what="the About box drawn whole on a terminal of unknown size")
        term.wait_until(lambda: centred(term.screen(), ABOUT, 80),
                        "the About box centred on 80 columns", term.screen)
        to_main_window(term)
        term.resize(100, 30)
        term.wait_stable()
        term.keys("M-e")
        term.wait_for("Wages", what="the Entry menu")
        term.keys("w")
        term.wait_until(lambda: centred(term.screen(), "Wage Entry", 100),
                        "Wage Entry centred on 100 columns after a real size came", term.screen)
        term.keys("Escape")
        term.wait_for(TITLE, absent="Wage Entry", what="Wage Entry closed")
        term.keys("M-x")
        term.expect_exit(0)
        term.expect_terminal_restored()
    finally:
        term.close()


def program_stopped(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "T"
    except FileNotFoundError:
        return False


def continued_from_outside_case(nurvo, folder):
    """Stopped from another shell (SIGSTOP) on the main window; meanwhile the shell puts its own
    modes back (stty sane: echo, lines); fg: the keys work at once, Alt+E opens the Entry menu
    (with the shell's modes it would be echoed as ^[e and wait for Enter)."""
    write_start_file(folder)
    term = terminal(nurvo, folder, job_control=True, on_stop="stty sane")
    try:
        to_main_window(term)
        pid = term.program_pid()
        os.kill(pid, signal.SIGSTOP)
        term.wait_stopped()
        term.resume()
        term.wait_until(lambda: not program_stopped(pid), "nurvo continued")
        term.wait_stable()
        term.keys("M-e")
        term.wait_for("Wages", what="the Entry menu after Alt+E, once continued")
        term.keys("Escape")
        term.wait_for(TITLE, absent="Wages", what="the menu closed")
        term.keys("M-x")
        term.expect_exit(0)
        term.expect_terminal_restored()
    finally:
        term.close()
    expect_saved(folder, RECORD, "Alt+X after the stop and continue")


def close_during_exit_case(nurvo, folder):
    """SIGTERM sent over and over from the moment Alt+X is pressed until the process has gone:
    however late one lands, the run ends with status 0 (as for any close) and the save is
    made."""
    write_start_file(folder)
    term = terminal(nurvo, folder)
    try:
        to_main_window(term)
        pid = term.program_pid()
        term.keys("M-x")
        deadline = time.monotonic() + DEADLINE
        sent = 0
        # As fast as signals can be sent, so that one lands in every moment of the exit; the
        # loop ends when the shell has reaped the process.
        while time.monotonic() < deadline:
            try:
                for _ in range(1000):
                    os.kill(pid, signal.SIGTERM)
                    sent += 1
            except ProcessLookupError:
                break
        status = term.expect_exit(None)
        if status != 0:
            raise Failure(f"expected exit status 0 with SIGTERM sent throughout the exit "
                          f"({sent} sent), saw {status}")
        term.expect_terminal_restored()
    finally:
        term.close()
    expect_saved(folder, RECORD, "Alt+X under a stream of SIGTERM")


MODES_QUERY = (b"\x1b[?1036$p", b"\x1b[?2004$p")
MODES_SET = b"\x1b[?1036h\x1b[?2004h"
# As the test's answers say they were found: 1036 set, 2004 reset.
MODES_RESTORED = b"\x1b[?1036h\x1b[?2004l"


def expect_bytes_in_order(session, since, parts, what):
    def found(s):
        at = since
        for part in parts:
            at = s.output.find(part, at)
            if at < 0:
                return False
            at += len(part)
        return True
    if not session.wait_for(found, DEADLINE):
        raise Failure(f"expected {what}: {b' then '.join(parts)!r}; the output since was "
                      f"{bytes(session.output[since:])[-600:]!r}")


def private_modes_case(nurvo, folder, ending):
    """Alt as Esc (mode 1036) and bracketed paste (2004) are asked (DECRQM) and set at start,
    put back as the terminal's answers found them on a suspend, set again on the continue and
    on a continue after a stop from outside, and put back at the end: a normal exit, or the
    emergency reset of a signal that ends the process."""
    write_start_file(folder)
    session = PtySession([nurvo], folder)
    with session:
        pty_wait(session, "Version 1.0", "the About box")
        expect_bytes_in_order(session, 0, [*MODES_QUERY, MODES_SET], "the modes asked, then set")
        session.write(b"\x1b[?1036;1$y\x1b[?2004;2$y")  # the terminal's answers
        session.send(b"\r", 0.15, DEADLINE)
        mark = len(session.output)
        session.signal(signal.SIGTSTP)
        time.sleep(0.2)
        session.signal(signal.SIGCONT)  # in case the stop was not discarded
        expect_bytes_in_order(session, mark, [MODES_RESTORED, MODES_SET],
                              "the modes put back for a suspend, then set again")
        mark = len(session.output)
        session.signal(signal.SIGSTOP)
        time.sleep(0.1)
        session.signal(signal.SIGCONT)
        expect_bytes_in_order(session, mark, [MODES_SET], "the modes set again on a continue")
        session.wait_quiet(0.15, DEADLINE)
        mark = len(session.output)
        if ending == "exit":
            session.write(b"\x1bx")
            expected = 0
        else:
            session.signal(signal.SIGUSR1)  # ends the process after the emergency reset
            expected = -signal.SIGUSR1
        status = session.wait_exit(DEADLINE)
        if status != expected:
            raise Failure(f"expected the {ending} to end with status {expected}, saw {status}")
        expect_bytes_in_order(session, mark, [MODES_RESTORED], f"the modes put back at the {ending}")
        if session.output.rfind(MODES_SET) > mark:
            raise Failure(f"the modes were set again after the {ending}'s restore")


# -- the cases ---------------------------------------------------------------------------------

def cases(help_source):
    table = {}
    for name, number in (("hup", signal.SIGHUP), ("term", signal.SIGTERM)):
        for state in STATES:
            table[f"signal_{name}_{state}"] = (lambda n, f, number=number, state=state:
                                               signal_case(n, f, number, state))
    for dialog in DIALOGS:
        table[f"resize_{dialog}"] = lambda n, f, dialog=dialog: resize_case(n, f, dialog, False)
        table[f"placement_{dialog}"] = lambda n, f, dialog=dialog: resize_case(n, f, dialog, True)
    table["start_1x1"] = lambda n, f: start_size_case(n, f, 1, 1)
    table["start_300x100"] = lambda n, f: start_size_case(n, f, 300, 100)
    table["term_unset"] = lambda n, f: terminal_type_case(n, f, None)
    table["term_unknown"] = lambda n, f: terminal_type_case(n, f, "nurvo-no-such-terminal")
    table["term_dumb"] = lambda n, f: terminal_type_case(n, f, "dumb")
    table["locale_c"] = locale_case
    table["hostile_entry"] = hostile_entry_case
    table["hostile_help"] = lambda n, f: hostile_help_case(n, f, help_source)
    table["hostile_profile"] = hostile_profile_case
    table["random_input"] = random_input_case
    table["hangup_pty"] = hangup_case
    for library in ("garbage", "folder"):
        for name, how in (("term", signal.SIGTERM), ("hup", signal.SIGHUP), ("hangup", "hangup")):
            if library == "folder" and name != "term":
                continue
            table[f"help_box_{library}_{name}"] = (lambda n, f, library=library, how=how:
                                                   help_box_close_case(n, f, library, how))
    for name, number in ENDING_SIGNALS.items():
        table[f"signal_ends_{name}"] = lambda n, f, number=number: ending_signal_case(n, f, number)
    for name, number in (("xcpu", signal.SIGXCPU), ("pwr", signal.SIGPWR)):
        for state in ("about", "wage"):
            table[f"signal_{name}_{state}"] = (lambda n, f, number=number, state=state:
                                               signal_case(n, f, number, state))
    for name, number in (("pipe", signal.SIGPIPE), ("xfsz", signal.SIGXFSZ)):
        table[f"signal_ignored_{name}"] = lambda n, f, number=number: ignored_signal_case(n, f, number)
    table["file_size_limit"] = file_size_limit_case
    table["interrupted_close"] = interrupted_close_case
    table["huge_resize"] = lambda n, f: huge_size_case(n, f, False)
    table["huge_start"] = lambda n, f: huge_size_case(n, f, True)
    table["undecodable_input"] = undecodable_input_case
    table["start_unknown_size"] = unknown_size_case
    table["continued_from_outside"] = continued_from_outside_case
    table["close_during_exit"] = close_during_exit_case
    for ending in ("exit", "signal"):
        table[f"private_modes_{ending}"] = lambda n, f, ending=ending: private_modes_case(n, f, ending)
    return table


def add_options(parser):
    parser.add_argument("--help-source", default=os.path.join(HERE, "..", "..", "help",
                                                               "nurvo_help.txt"),
                        help="the help library's source, for the hostile help case")


if __name__ == "__main__":
    sys.exit(script_main("fault tests of nurvo in a real terminal",
                         lambda arguments: cases(arguments.help_source), "nurvo-faults",
                         add_options))

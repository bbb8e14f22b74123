#!/usr/bin/env python3
"""The built nurvo in a real xterm under Xvfb, driven by xdotool (XTEST), read back through
the profile it saves and its exit status.

    xterm_keys.py --nurvo build/nurvo --case NAME     one case
    xterm_keys.py --list                               every case's name

xterm's defaults send Alt as the eighth bit (metaSendsEscape off); the resources below say so
outright, whatever the machine's app-defaults. Each case skips (77) where xterm, Xvfb or
xdotool is missing.
"""

import os
import shutil
import signal
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from profile_record import EXAMPLE_RECORD, longer, read_profile, write_profile  # noqa: E402
from script_cases import script_main  # noqa: E402
from terminal_harness import DEADLINE, Failure, Skip  # noqa: E402

EIGHTH_BIT = ["-xrm", "XTerm*metaSendsEscape: false", "-xrm", "XTerm*eightBitInput: true"]
STEP = 0.25  # between keys: time for the program to draw, so that no key meets a closing menu
# Run in the xterm once nurvo has ended: the bytes of the next key, raw, written to after_key.
AFTER_KEY = ("import os, select, termios, tty; tty.setraw(0); open('after_ready', 'w').close(); "
             "r = select.select([0], [], [], 20)[0]; "
             "open('after_key', 'wb').write(os.read(0, 16) if r else b'')")


class Xterm:
    """nurvo in an xterm of its own on an Xvfb display of its own, in folder."""

    def __init__(self, nurvo, folder, xterm_options=()):
        for tool in ("Xvfb", "xterm", "xdotool"):
            if shutil.which(tool) is None:
                raise Skip(f"{tool} is not installed (make deps installs xvfb, xterm, xdotool)")
        self.folder = folder
        self.status_path = os.path.join(folder, "status")
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      "1024x768x24", "-nolisten", "tcp"],
                                     pass_fds=[write_end], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise Skip("Xvfb did not start")
        self.environment = dict(os.environ, DISPLAY=":" + number, LANG="C.UTF-8",
                                LC_ALL="C.UTF-8")
        script = (f"cd '{folder}' && '{nurvo}' 2> stderr.txt; echo $? > status.tmp && "
                  f"mv status.tmp status; python3 -c \"{AFTER_KEY}\"")
        self.xterm = subprocess.Popen(["xterm", *EIGHTH_BIT, *xterm_options, "-geometry",
                                       "80x24", "-e", "sh", "-c", script],
                                      env=self.environment, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        found = self.xdotool("search", "--sync", "--onlyvisible", "--pid", str(self.xterm.pid))
        self.window = found.split()[0]
        self.xdotool("windowfocus", "--sync", self.window)
        self.wait_started(nurvo)

    def wait_started(self, nurvo):
        """Until nurvo runs in this folder with its terminal out of line mode: keys typed
        before would meet the start-up."""
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            for pid in filter(str.isdigit, os.listdir("/proc")):
                try:
                    if (os.readlink(f"/proc/{pid}/exe") == nurvo
                            and os.readlink(f"/proc/{pid}/cwd") == self.folder):
                        tty = os.readlink(f"/proc/{pid}/fd/0")
                        settings = subprocess.run(["stty", "-F", tty, "-a"], capture_output=True,
                                                  text=True).stdout
                        if "-icanon" in settings.split():
                            time.sleep(STEP)
                            return
                except OSError:
                    continue
            time.sleep(0.05)
        raise Failure("expected nurvo to start in the xterm; it did not")

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.environment, capture_output=True,
                                text=True, timeout=DEADLINE)
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def keys(self, *names):
        for name in names:
            self.xdotool("key", name)
            time.sleep(STEP)

    def status(self):
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            if os.path.exists(self.status_path):
                with open(self.status_path) as f:
                    return int(f.read().strip())
            time.sleep(0.05)
        return None

    def close(self):
        for process in (self.xterm, self.xvfb):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()


def expect_saved(term, what, rate, hours):
    status = term.status()
    if status != 0:
        raise Failure(f"{what}: expected nurvo to end with status 0 after Alt+X, saw "
                      f"{'it still running' if status is None else status}")
    seen = read_profile(term.folder)
    if len(seen) != 52:
        raise Failure(f"{what}: expected the 52-byte record saved, saw {len(seen)} bytes")
    seen_rate, seen_hours = struct.unpack("<dd", seen[:16])
    if (seen_rate, seen_hours) != (rate, hours):
        raise Failure(f"{what}: expected rate {rate} and hours {hours} saved, saw {seen_rate} "
                      f"and {seen_hours}")


def run(nurvo, folder, options, steps, what, rate, hours):
    write_profile(folder, longer(EXAMPLE_RECORD))
    term = Xterm(nurvo, folder, options)
    try:
        steps(term)
        expect_saved(term, what, rate, hours)
    finally:
        term.close()


def case_alt_letters_in_default_xterm(nurvo, folder):
    # Alt+E opens Entry, w Wage Entry (Rate selected); 12.5 replaces it; Alt+H presses Help
    # and Esc closes the help window; Alt+O presses Ok; Alt+X exits. With Alt as the eighth bit
    # taken as typed, the rate would hold è and ï and the program would not end.
    def steps(term):
        term.keys("Return", "alt+e", "w", "1", "2", "period", "5", "alt+h", "Escape", "alt+o",
                  "alt+x")
    run(nurvo, folder, [], steps, "Alt+letter in a default xterm", 12.5, 80.0)


def case_alt_given_back_at_the_end(nurvo, folder):
    # Once nurvo has ended, xterm's own setting is back (DECRQM answered reset at start): Alt+E
    # sends the eighth bit again, not Esc and e.
    def steps(term):
        term.keys("Return", "alt+x")
        if term.status() != 0:
            raise Failure("expected nurvo to end with status 0 after Alt+X")
        ready = os.path.join(term.folder, "after_ready")
        end = time.monotonic() + DEADLINE
        while not os.path.exists(ready) and time.monotonic() < end:
            time.sleep(0.05)
        term.keys("alt+e")
        path = os.path.join(term.folder, "after_key")
        while not os.path.exists(path) and time.monotonic() < end:
            time.sleep(0.05)
        time.sleep(0.1)
        with open(path, "rb") as f:
            sent = f.read()
        if sent != "\u00e5".encode():  # e with the eighth bit set: U+00E5 in UTF-8
            raise Failure(f"expected xterm to send Alt+E as the eighth bit after nurvo ended "
                          f"(b'\\xc3\\xa5'), saw {sent!r}")
    run(nurvo, folder, [], steps, "Alt+X", 25.0, 80.0)


def case_typed_accent_stays_a_letter(nurvo, folder):
    # é typed into Rate is é (a UTF-8 xterm cannot tell it from Alt+i by the eighth bit, so
    # with Alt as Esc it is a letter): the rate text "é" counts as 0. Taken as Alt+i it would
    # leave 25.00 selected in the field.
    def steps(term):
        term.keys("Return", "alt+e", "w", "eacute", "alt+o", "alt+x")
    run(nurvo, folder, [], steps, "é typed in a default xterm", 0.0, 80.0)


def case_function_keys_in_xterm_as_vt100(nurvo, folder):
    # xterm -tn vt100 sends F10 as ESC [ 21 ~ and Shift+Tab as ESC [ Z, which the vt100
    # description does not name. F10 enters the action bar, Enter opens Entry and chooses
    # Wages...; 7 replaces the rate, Tab reaches Hours, Shift+Tab goes back to Rate, whose text
    # 9 replaces; Enter presses Ok.
    def steps(term):
        term.keys("Return", "F10", "Return", "Return", "7", "Tab", "shift+Tab", "9", "Return",
                  "alt+x")
    run(nurvo, folder, ["-tn", "vt100"], steps, "F10 and Shift+Tab in xterm -tn vt100", 9.0,
        80.0)


def cases():
    return {name[len("case_"):]: case for name, case in globals().items()
            if name.startswith("case_")}


if __name__ == "__main__":
    sys.exit(script_main("nurvo in a real xterm under Xvfb", cases(), "nurvo-xterm"))

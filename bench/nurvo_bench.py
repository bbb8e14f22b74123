#!/usr/bin/env python3
"""nurvo_bench.py: measures build/nurvo in a pseudo-terminal against Debian's dialog.

Each run starts the program in an 80 x 24 pty (TERM=xterm-256color, LANG=C.UTF-8) in an empty
folder of its own and records: the time from start to the About box fully drawn (its text has
appeared and the output then stays quiet for QUIET seconds; the time is that of the last byte)
and the bytes of that first frame; the bytes written for each character typed into the Wage Entry
rate field; the time from Esc to the dialog gone (the last byte of the repaint Esc causes); and
the peak resident memory (VmHWM) just before the program is told to exit. dialog --msgbox and
dialog --inputbox are measured the same way in the same run. One warm-up round is discarded;
medians and ranges of the rest are printed, with the ratios ours / theirs and the targets.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_session import PtySession, visible_text  # noqa: E402

QUIET = 0.15         # a frame is complete once nothing more comes for this long
KEY_QUIET = 0.06     # the answer to one typed key is complete after this long
TYPED = "123.45"     # typed into the rate field, one key at a time
ALT = "\x1b"         # a terminal sends Alt+letter as ESC and the letter

# Texts that show each screen is there (one row each, so escape sequences never split them).
ABOUT_MARKER = "Version 1.0"
WAGE_MARKER = "Wage Entry"
MSGBOX_TEXT = "Nurvo benchmark: a message box of about the About box's size."
INPUTBOX_TEXT = "Hourly rate:"


class BenchError(Exception):
    pass


def environment(home):
    return {
        "TERM": "xterm-256color",
        "LANG": "C.UTF-8",
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
    }


def milliseconds(seconds):
    return seconds * 1000.0


def first_frame(session, marker, what):
    if not session.wait_for_text(marker, 10):
        raise BenchError(f"{what}: expected {marker!r} on the screen within 10 s, saw "
                         f"{visible_text(session.output)[-300:]!r}")
    last = session.wait_quiet(QUIET, 10)
    return milliseconds(last - session.start_time), len(session.output)


def settle(session, since_chunk, what):
    if session.wait_quiet(QUIET, 5, since_chunk) is None:
        raise BenchError(f"{what}: expected the screen to answer within 5 s, nothing came")


def type_keys(session, text):
    """Bytes written in answer to each typed character."""
    counts = []
    for character in text:
        before = len(session.chunks)
        session.write(character)
        if session.wait_quiet(KEY_QUIET, 2, before) is None:
            raise BenchError(f"typing {character!r}: the program wrote nothing within 2 s")
        counts.append(session.bytes_since(before))
    return counts


def escape_time(session, what):
    before = len(session.chunks)
    sent = session.write("\x1b")
    last = session.wait_quiet(QUIET, 5, before)
    if last is None:
        raise BenchError(f"{what}: Esc brought no repaint within 5 s")
    return milliseconds(last - sent)


def run_nurvo(executable):
    with tempfile.TemporaryDirectory(prefix="nurvo-bench-") as folder:
        session = PtySession([executable], folder, environment(folder))
        with session:
            frame_ms, frame_bytes = first_frame(session, ABOUT_MARKER, "nurvo About box")
            before = len(session.chunks)
            session.write("\r")  # OK of the About box
            settle(session, before, "nurvo: Enter on the About box")
            before = len(session.chunks)
            mark = len(session.output)
            session.write(ALT + "e")
            settle(session, before, "nurvo: Alt+E")
            session.write("w")
            if not session.wait_for_text(WAGE_MARKER, 5, since=mark):
                raise BenchError(f"nurvo: expected {WAGE_MARKER!r} after Alt+E, W, saw "
                                 f"{visible_text(session.output[mark:])[-300:]!r}")
            session.wait_quiet(QUIET, 5)
            per_character = type_keys(session, TYPED)
            escape_ms = escape_time(session, "nurvo Wage Entry")
            peak_kb = session.vmhwm_kb()
            session.write(ALT + "x")
            status = session.wait_exit(5)
            if status != 0:
                raise BenchError(f"nurvo: expected exit status 0 after Alt+X, saw {status}")
    return {"frame_ms": frame_ms, "frame_bytes": frame_bytes,
            "per_char": statistics.median(per_character), "escape_ms": escape_ms,
            "peak_kb": peak_kb}


def run_dialog(kind):
    with tempfile.TemporaryDirectory(prefix="nurvo-bench-") as folder:
        if kind == "msgbox":
            argv = ["dialog", "--msgbox", MSGBOX_TEXT, "8", "50"]
            marker = MSGBOX_TEXT[:30]
        else:
            argv = ["dialog", "--inputbox", INPUTBOX_TEXT, "8", "40", ""]
            marker = INPUTBOX_TEXT
        session = PtySession(argv, folder, environment(folder))
        with session:
            frame_ms, frame_bytes = first_frame(session, marker, f"dialog --{kind}")
            result = {"frame_ms": frame_ms, "frame_bytes": frame_bytes}
            if kind == "inputbox":
                result["per_char"] = statistics.median(type_keys(session, TYPED))
            result["peak_kb"] = session.vmhwm_kb()
            result["escape_ms"] = escape_time(session, f"dialog --{kind}")
            session.wait_exit(5)
    return result


def ensure_dialog():
    """dialog's path, installing Debian's package when we may; None (with the reason) if not."""
    found = shutil.which("dialog")
    if found:
        return found, None
    if os.geteuid() == 0 and shutil.which("apt-get"):
        print("bench: installing Debian's dialog for the comparison", flush=True)
        quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        environment_apt = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        if subprocess.call(["apt-get", "install", "-y", "-q", "dialog"], env=environment_apt,
                           **quiet) != 0:
            subprocess.call(["apt-get", "update", "-q"], env=environment_apt, **quiet)
            subprocess.call(["apt-get", "install", "-y", "-q", "dialog"], env=environment_apt,
                            **quiet)
        found = shutil.which("dialog")
        if found:
            return found, None
        return None, "apt-get could not install dialog"
    return None, "dialog is not installed and installing it needs root (apt-get install dialog)"


def summary(values):
    values = [v for v in values if v is not None]
    if not values:
        return None, None, None
    return statistics.median(values), min(values), max(values)


def show(values, unit_format):
    median, low, high = summary(values)
    if median is None:
        return "-"
    return f"{unit_format.format(median)} [{unit_format.format(low)}-{unit_format.format(high)}]"


def ratio(ours, theirs):
    a, _, _ = summary(ours)
    b, _, _ = summary(theirs)
    if a is None or b is None or b == 0:
        return None
    return a / b


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("executable", help="the nurvo executable (build/nurvo)")
    parser.add_argument("--runs", type=int, default=int(os.environ.get("BENCH_RUNS", "7")))
    arguments = parser.parse_args()
    executable = os.path.abspath(arguments.executable)
    if not os.access(executable, os.X_OK):
        print(f"bench: {executable} is not an executable; build it first", file=sys.stderr)
        return 2

    dialog, why_not = ensure_dialog()
    kinds = ["nurvo"] + (["msgbox", "inputbox"] if dialog else [])
    runners = {"nurvo": lambda: run_nurvo(executable),
               "msgbox": lambda: run_dialog("msgbox"),
               "inputbox": lambda: run_dialog("inputbox")}
    results = {kind: [] for kind in kinds}
    try:
        for round_number in range(arguments.runs + 1):  # round 0 is the warm-up
            for kind in kinds:
                result = runners[kind]()
                if round_number > 0:
                    results[kind].append(result)
    except BenchError as error:
        print(f"bench: {error}", file=sys.stderr)
        return 1

    def column(kind, key):
        return [r.get(key) for r in results.get(kind, [])]

    load = ", ".join(f"{value:.1f}" for value in os.getloadavg())
    print(f"\nNurvo in an 80x24 pty, TERM=xterm-256color, LANG=C.UTF-8: median [range] of "
          f"{arguments.runs} runs after a warm-up (load average {load})")
    header = f"{'':30} {'nurvo':>22}"
    if dialog:
        header += f" {'dialog --msgbox':>22} {'dialog --inputbox':>22} {'ours/msgbox':>12} {'ours/inputbox':>14}"
    print(header)
    rows = [("first frame, ms", "frame_ms", "{:.1f}"),
            ("first frame, bytes", "frame_bytes", "{:.0f}"),
            ("bytes per typed character", "per_char", "{:.1f}"),
            ("Esc to dialog gone, ms", "escape_ms", "{:.1f}"),
            ("peak memory (VmHWM), kB", "peak_kb", "{:.0f}")]
    for title, key, unit in rows:
        line = f"{title:30} {show(column('nurvo', key), unit):>22}"
        if dialog:
            line += f" {show(column('msgbox', key), unit):>22} {show(column('inputbox', key), unit):>22}"
            for kind, width in (("msgbox", 12), ("inputbox", 14)):
                value = ratio(column("nurvo", key), column(kind, key))
                line += f" {('-' if value is None else f'{value:.2f}'):>{width}}"
        print(line)
    if not dialog:
        print(f"dialog skipped: {why_not}")

    print("\ntargets:")
    verdicts = []

    def verdict(title, met, seen):
        verdicts.append(met)
        print(f"  {'met   ' if met else 'MISSED'} {title}: {seen}")

    frame_ratio = ratio(column("nurvo", "frame_ms"), column("msgbox", "frame_ms"))
    if frame_ratio is not None:
        verdict("first frame no slower than dialog --msgbox (median ratio <= 1.0)",
                frame_ratio <= 1.0, f"{frame_ratio:.2f}")
    per_char, _, _ = summary(column("nurvo", "per_char"))
    verdict("<= 16 bytes per typed character in the right-aligned rate field", per_char <= 16,
            f"{per_char:.1f}")
    escape, _, escape_high = summary(column("nurvo", "escape_ms"))
    verdict("Esc closes a dialog within 30 ms", escape <= 30,
            f"median {escape:.1f} ms, slowest {escape_high:.1f} ms")
    if dialog:
        theirs = [min(a, b) for a, b in zip(column("msgbox", "peak_kb"), column("inputbox", "peak_kb"))]
        memory = ratio(column("nurvo", "peak_kb"), theirs)
        verdict("peak memory no larger than dialog's (the smaller of its two runs)", memory <= 1.0,
                f"ratio {memory:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

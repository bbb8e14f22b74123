#!/usr/bin/env python3
"""nurvo_bench.py: measures build/nurvo in a pseudo-terminal against Debian's dialog and whiptail
and against a plain ncurses program that draws one box (nurvo_floor_box, the floor).

Every program is started the same way, by posix_spawn straight from this harness in a pty of its
own (TERM=xterm-256color, LANG=C.UTF-8), in a folder of its own that is kept from round to round
(so Nurvo's NURVO.PFL holds the record it saves once the warm-up round has run). Each round runs
every scenario once, in an order that rotates from round to round; the warm-up round is
discarded and medians [ranges] of the rest are printed, each figure beside the best peer's, the
ratio and the target.

  first frame       spawn to the last byte of the first screen (its text has appeared and the
                    output then stays quiet for QUIET seconds), and that frame's bytes
  CPU start to exit user + system time of the whole run (wait4), About box, Enter, Exit
  exit after key    the Exit key written to the process gone (its pidfd)
  memory            Private_Dirty and Pss of /proc/PID/smaps_rollup, VmHWM, with a dialog open
  Summary bytes     the bytes of the frame that opens the Earnings Summary (s in the Display
                    menu), against the 2735 it took before frames drew lines through DEC line
                    drawing and wrote columns down
  CPU per key       /proc/PID/schedstat across typed characters, each followed by Backspace,
                    and the bytes written for them
  menu burst        101 Down keys in one write: write calls (frames) and bytes
  paste             5000 characters in one write into an input field (bracketed where the
                    program turned mode 2004 on): CPU until the program is idle again
                    (schedstat), and its read and write calls (/proc/PID/io)
  Esc               Esc in Wage Entry to the last byte of the repaint (a peer: to its end)
  resize            80 x 24 to 300 x 100 with a dialog open: CPU until the screen is quiet

With --micro, the micro-benchmarks' JSON output gives the software extended type's ratio to the
x87's a ComputeEarningsSummary call, printed with its target too.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys

# The pty harness is the tests' (tests/support/pty_session.py), shared with the fault tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from pty_session import PtySession, visible_text  # noqa: E402
from script_cases import private_folder  # noqa: E402

QUIET = 0.15          # a frame is complete once nothing more comes for this long
KEY_QUIET = 0.03      # the answer to one typed key is complete after this long
TYPED_PAIRS = 12      # a digit and a Backspace, this many times
PASTE = "1" * 5000
DOWNS = 101
ALT = "\x1b"          # a terminal sends Alt+letter as ESC and the letter
DOWN = "\x1bOB"       # the Down key in keypad mode (xterm's kcud1)
BACKSPACE = "\x7f"
SMALL = (80, 24)
LARGE = (300, 100)

ABOUT_TITLE = "About Nurvo"
ABOUT_LINES = ["Nurvo", "Take-home pay for hourly work", "Version 1.0 - 21 December 2026",
               "(C) 2026 Nurvo Developers", "All rights reserved.", "Contact: nurvo@example.org"]
ABOUT_MARKER = "Version 1.0"
WAGE_MARKER = "Wage Entry"
SUMMARY_MARKER = "Withholding"
SUMMARY_BYTES_BEFORE = 2735  # the Earnings Summary's frame when issue 22 was filed
MENU_MARKER = "Personal"
PERSONAL_MARKER = "Personal Entry"
INPUTBOX_TEXT = "Hourly rate:"


class BenchError(Exception):
    pass


def ms(seconds):
    return seconds * 1000.0


class Run:
    """One program in its pty, with the steps the scenarios share."""

    def __init__(self, argv, folder, what, size=SMALL):
        self.what = what
        self.session = PtySession(argv, folder, columns=size[0], rows=size[1])

    def __enter__(self):
        self.session.start()
        return self

    def __exit__(self, *exc):
        self.session.close()

    def first_frame(self, marker):
        s = self.session
        if not s.wait_for_text(marker, 10):
            raise BenchError(f"{self.what}: expected {marker!r} on the screen within 10 s, saw "
                             f"{visible_text(s.output)[-300:]!r}")
        last = s.wait_quiet(QUIET, 10)
        return ms(last - s.start_time), len(s.output)

    def key(self, data, marker=None, quiet=QUIET):
        s = self.session
        before, mark = len(s.chunks), len(s.output)
        s.write(data)
        if marker is not None and not s.wait_for_text(marker, 5, since=mark):
            raise BenchError(f"{self.what}: expected {marker!r} after {data!r}, saw "
                             f"{visible_text(s.output[mark:])[-300:]!r}")
        if s.wait_quiet(quiet, 5, before) is None:
            raise BenchError(f"{self.what}: {data!r} brought no answer within 5 s")

    def typing(self):
        """CPU microseconds and bytes written per typed key: a digit and a Backspace,
        TYPED_PAIRS times."""
        s = self.session
        start = s.cpu_ns()
        first = len(s.chunks)
        for index in range(TYPED_PAIRS):
            for data in (str(index % 10), BACKSPACE):
                before = len(s.chunks)
                s.write(data)
                if s.wait_quiet(KEY_QUIET, 2, before) is None:
                    raise BenchError(f"{self.what}: typing {data!r} brought nothing within 2 s")
        keys = 2 * TYPED_PAIRS
        return {"key_us": (s.cpu_ns() - start) / keys / 1000.0,
                "key_bytes": s.bytes_since(first) / keys}

    def paste(self):
        """A 5000-character paste into the input field, as a terminal sends it (bracketed for a
        program that turned mode 2004 on): the CPU it costs until the program is idle again
        (schedstat, so that work after the last output byte counts too) and the read and
        write calls it makes (/proc/PID/io)."""
        s = self.session
        data = PASTE
        if b"\x1b[?2004h" in s.output:
            data = "\x1b[200~" + PASTE + "\x1b[201~"
        calls, cpu = self.read_write_calls(), s.cpu_ns()
        before = len(s.chunks)
        s.write_all(data)
        if s.wait_quiet(QUIET, 20, before) is None:
            raise BenchError(f"{self.what}: the paste brought nothing within 20 s")
        busy = s.cpu_ns()
        for _ in range(200):  # idle: no CPU used for a while
            s.pump(0.05)
            if s.cpu_ns() == busy:
                break
            busy = s.cpu_ns()
        return {"paste_ms": (busy - cpu) / 1e6, "paste_calls": self.read_write_calls() - calls}

    def read_write_calls(self):
        counts = {}
        with open(f"/proc/{self.session.process.pid}/io") as io:
            for line in io:
                name, value = line.split(":")
                counts[name] = int(value)
        return counts["syscr"] + counts["syscw"]

    def escape(self):
        """ms from Esc written to the last byte of the repaint it causes (the dialog gone)."""
        s = self.session
        before = len(s.chunks)
        sent = s.write("\x1b")
        last = s.wait_quiet(QUIET, 5, before)
        if last is None:
            raise BenchError(f"{self.what}: Esc brought no repaint within 5 s")
        return ms(last - sent)

    def burst(self, data):
        """(write calls, bytes) in answer to data written at once."""
        s = self.session
        calls, _ = s.io_counts()
        before = len(s.chunks)
        s.write(data)
        if s.wait_quiet(QUIET, 10, before) is None:
            raise BenchError(f"{self.what}: {len(data)} bytes at once brought nothing")
        return s.io_counts()[0] - calls, s.bytes_since(before)

    def resize_cpu(self, size):
        s = self.session
        start = s.cpu_ns()
        before = len(s.chunks)
        s.resize(*size)
        if s.wait_quiet(QUIET, 10, before) is None:
            raise BenchError(f"{self.what}: the resize to {size} brought no repaint")
        return (s.cpu_ns() - start) / 1e6  # milliseconds

    def exit_on(self, data):
        """Writes the key that ends the program: ms from it to the process gone, CPU of the run."""
        s = self.session
        sent = s.write(data)
        status = s.wait_exit(5)
        if status is None or status < 0:
            raise BenchError(f"{self.what}: expected it to end after {data!r}, status {status}")
        return ms(s.process.exit_time - sent), ms(s.process.cpu_seconds())


# -- the scenarios: each returns {figure: value} ---------------------------------------------------

def nurvo_start(nurvo, folder, size):
    with Run([nurvo], folder, f"nurvo {size[0]}x{size[1]}", size) as run:
        frame_ms, frame_bytes = run.first_frame(ABOUT_MARKER)
        run.key("\r")
        exit_ms, cpu_ms = run.exit_on(ALT + "x")
    if not os.path.isfile(os.path.join(folder, "NURVO.PFL")):
        raise BenchError("nurvo: expected NURVO.PFL after Exit")
    return {"frame_ms": frame_ms, "frame_bytes": frame_bytes, "exit_ms": exit_ms, "cpu_ms": cpu_ms}


def nurvo_typing(nurvo, folder, size):
    with Run([nurvo], folder, f"nurvo Wage Entry {size[0]}x{size[1]}", size) as run:
        run.first_frame(ABOUT_MARKER)
        run.key("\r")
        run.key(ALT + "e", MENU_MARKER)
        run.key("w", WAGE_MARKER)
        result = run.typing()
        if size == SMALL:
            result.update(run.paste())
            result["escape_ms"] = run.escape()
        else:
            run.key("\x1b")
        run.exit_on(ALT + "x")
    return result


def nurvo_menu(nurvo, folder):
    with Run([nurvo], folder, "nurvo Entry pull-down") as run:
        run.first_frame(ABOUT_MARKER)
        run.key("\r")
        run.key(ALT + "e", MENU_MARKER)
        writes, count = run.burst(DOWN * DOWNS)
        # An odd number of Downs in two items wraps round to the second: Enter opens it.
        run.key("\r", PERSONAL_MARKER)
        run.key("\x1b")
        run.exit_on(ALT + "x")
    return {"menu_writes": writes, "menu_bytes": count}


def nurvo_memory(nurvo, folder):
    with Run([nurvo], folder, "nurvo Earnings Summary") as run:
        run.first_frame(ABOUT_MARKER)
        run.key("\r")
        run.key(ALT + "d", "Earnings")
        before = len(run.session.chunks)
        run.key("s", SUMMARY_MARKER)
        summary_bytes = run.session.bytes_since(before)
        memory = run.session.memory_kb()
        memory["summary_bytes"] = summary_bytes
        run.key("\x1b")
        run.exit_on(ALT + "x")
    return memory


def nurvo_resize(nurvo, folder):
    with Run([nurvo], folder, "nurvo resize") as run:
        run.first_frame(ABOUT_MARKER)
        result = {"resize_ms": run.resize_cpu(LARGE)}
        run.key("\r")
        run.exit_on(ALT + "x")
    return result


def about_text():
    return "\\n".join(ABOUT_LINES)  # both peers turn a written \n into a new line


def peer_msgbox(program, folder, size):
    argv = [program, "--title", ABOUT_TITLE, "--msgbox", about_text(), "12", "51"]
    with Run(argv, folder, f"{program} --msgbox {size[0]}x{size[1]}", size) as run:
        frame_ms, frame_bytes = run.first_frame(ABOUT_MARKER)
        exit_ms, cpu_ms = run.exit_on("\r")
    return {"frame_ms": frame_ms, "frame_bytes": frame_bytes, "exit_ms": exit_ms, "cpu_ms": cpu_ms}


def peer_inputbox(program, folder):
    argv = [program, "--inputbox", INPUTBOX_TEXT, "8", "40", ""]
    with Run(argv, folder, f"{program} --inputbox") as run:
        frame_ms, frame_bytes = run.first_frame(INPUTBOX_TEXT)
        result = {"frame_ms": frame_ms, "frame_bytes": frame_bytes}
        result.update(run.session.memory_kb())
        result.update(run.typing())
        result.update(run.paste())
        result["escape_ms"], _ = run.exit_on("\x1b")  # the input box is gone with the program
    return result


def peer_menu(program, folder):
    argv = [program, "--menu", "Entry", "10", "40", "2", "1", "Wages...", "2", "Personal"]
    with Run(argv, folder, f"{program} --menu") as run:
        run.first_frame(MENU_MARKER)
        writes, count = run.burst(DOWN * DOWNS)
        run.exit_on("\x1b")
    return {"menu_writes": writes, "menu_bytes": count}


def floor_box(floor, folder, size):
    with Run([floor], folder, f"floor {size[0]}x{size[1]}", size) as run:
        frame_ms, frame_bytes = run.first_frame(ABOUT_MARKER)
        result = {"frame_ms": frame_ms, "frame_bytes": frame_bytes}
        if size == SMALL:
            result["resize_ms"] = run.resize_cpu(LARGE)
        exit_ms, cpu_ms = run.exit_on("\r")
        result.update({"exit_ms": exit_ms, "cpu_ms": cpu_ms})
    return result


# -- the report --------------------------------------------------------------------------------------

def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def shown(values, unit):
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    return (f"{unit.format(statistics.median(values))} "
            f"[{unit.format(min(values))}-{unit.format(max(values))}]")


def micro_ratio(path, verdicts):
    """The software extended type's time a ComputeEarningsSummary call over the x87's, from
    the micro-benchmarks' JSON (counter software_over_x87)."""
    import json
    try:
        with open(path) as results:
            runs = json.load(results).get("benchmarks", [])
    except (OSError, ValueError) as error:
        print(f"\nmicro-benchmarks: cannot read {path}: {error}")
        return
    print("\nThe summary arithmetic (micro-benchmark):")
    for run in runs:
        if "software_over_x87" in run:
            ratio = run["software_over_x87"]
            verdicts.append(ratio <= 20)
            print(f"  {'ComputeEarningsSummary, software vs x87, ns':44} "
                  f"{run.get('software_ns', 0):>10.1f} vs {run.get('x87_ns', 0):.1f}"
                  f"  ratio {ratio:5.2f}  target <= 20  {'met' if ratio <= 20 else 'MISSED'}")
    pixel_figures(runs, verdicts)


def pixel_figures(runs, verdicts):
    """The pixel surface beside the cell surface: CPU per typed key (target: at most 1.5 times
    the cells') and the whole Earnings Summary composed from nothing (no target yet)."""
    figures = {run.get("name", "").split("/")[0]: run for run in runs if "pixels_over_cells" in run}
    if not figures:
        return
    print("\nPixels beside cells (headless, 1280 x 1024 beside 80 x 24; medians of interleaved rounds):")
    key = figures.get("bench::TypedKeyPixelsBesideCells")
    if key:
        ratio = key["pixels_over_cells"]
        verdicts.append(ratio <= 1.5)
        print(f"  {'CPU per typed key, pixels vs cells, us':44} {key['pixels_us']:>10.2f} vs "
              f"{key['cells_us']:.2f}  ratio {ratio:5.2f}  target <= 1.5  "
              f"{'met' if ratio <= 1.5 else 'MISSED'}")
    compose = figures.get("bench::ComposeEarningsSummaryPixelsBesideCells")
    if compose:
        print(f"  {'Earnings Summary composed whole, pixels vs cells, us':44} "
              f"{compose['pixels_us']:>10.1f} vs {compose['cells_us']:.1f}  "
              f"ratio {compose['pixels_over_cells']:5.2f}  (no target)")


def load_average():
    return ", ".join(f"{value:.2f}" for value in os.getloadavg())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("executable", help="the nurvo executable (build/nurvo)")
    parser.add_argument("floor", help="the plain ncurses floor (build-bench/bench/nurvo_floor_box)")
    parser.add_argument("--runs", type=int, default=int(os.environ.get("BENCH_RUNS", "7")))
    parser.add_argument("--micro", help="the micro-benchmarks' JSON output, for their ratio")
    parser.add_argument("--only", default="",
                        help="run only the scenarios whose names hold this text (\"nurvo 80\")")
    arguments = parser.parse_args()
    nurvo = os.path.abspath(arguments.executable)
    floor = os.path.abspath(arguments.floor)
    for path in (nurvo, floor):
        if not os.access(path, os.X_OK):
            print(f"bench: {path} is not an executable; build it first", file=sys.stderr)
            return 2
    peers = [p for p in ("dialog", "whiptail") if shutil.which(p)]
    missing = sorted({"dialog", "whiptail"} - set(peers))
    if missing:
        print(f"bench: {' and '.join(missing)} not installed (tools/deps.sh installs them with "
              f"NURVO_EXTRA_PACKAGES=\"dialog whiptail\"); their comparisons are skipped",
              file=sys.stderr)

    scenarios = {  # name: (function, arguments before the folder, after it)
        "nurvo 80x24": (nurvo_start, [nurvo], [SMALL]),
        "nurvo 300x100": (nurvo_start, [nurvo], [LARGE]),
        "nurvo typing 80x24": (nurvo_typing, [nurvo], [SMALL]),
        "nurvo typing 300x100": (nurvo_typing, [nurvo], [LARGE]),
        "nurvo menu": (nurvo_menu, [nurvo], []),
        "nurvo memory": (nurvo_memory, [nurvo], []),
        "nurvo resize": (nurvo_resize, [nurvo], []),
        "floor 80x24": (floor_box, [floor], [SMALL]),
        "floor 300x100": (floor_box, [floor], [LARGE]),
    }
    for peer in peers:
        scenarios[f"{peer} msgbox 80x24"] = (peer_msgbox, [peer], [SMALL])
        scenarios[f"{peer} msgbox 300x100"] = (peer_msgbox, [peer], [LARGE])
        scenarios[f"{peer} inputbox"] = (peer_inputbox, [peer], [])
        scenarios[f"{peer} menu"] = (peer_menu, [peer], [])

    scenarios = {name: value for name, value in scenarios.items() if arguments.only in name}
    # A program just linked has its pages dirty in the page cache until they are written back,
    # and smaps counts them as its private dirty memory: everything written goes to disk first.
    os.sync()
    load_before = load_average()
    results = {name: [] for name in scenarios}
    names = list(scenarios)
    with private_folder("nurvo-bench") as root:
        folders = {}
        for name in names:
            folders[name] = os.path.join(root, name.replace(" ", "_"))
            os.mkdir(folders[name])
        try:
            for round_number in range(arguments.runs + 1):  # round 0 is the warm-up
                shift = round_number % len(names)
                for name in names[shift:] + names[:shift]:
                    function, before, after = scenarios[name]
                    figures = function(*before, folders[name], *after)
                    if round_number > 0:
                        results[name].append(figures)
        except BenchError as error:
            print(f"bench: {error}", file=sys.stderr)
            return 1

    def column(name, key):
        return [r.get(key) for r in results.get(name, [])]

    print(f"\nNurvo against {', '.join(peers) or 'no peer'} and the plain ncurses floor, "
          f"TERM=xterm-256color, LANG=C.UTF-8: median [range] of {arguments.runs} interleaved "
          f"runs after a warm-up")
    print(f"load average before: {load_before}; after: {load_average()}; {os.cpu_count()} CPUs")
    verdicts = []

    def figure(title, ours_name, key, peer_names, target, unit, peer_key=None, absolute=False):
        """One row: ours, the best (smallest median) of the peers named, ratio, target; an
        absolute target holds our median itself (bytes, ms), with the peer beside it."""
        ours = column(ours_name, key)
        candidates = [(median(column(p, peer_key or key)), p) for p in peer_names
                      if p in results and median(column(p, peer_key or key)) is not None]
        line = f"  {title:44} {shown(ours, unit):>24}"
        if median(ours) is None or (not candidates and not absolute):
            print(line + "   (no peer to compare)")
            return
        if absolute:
            met = median(ours) <= target
            best = min(candidates) if candidates else None
            beside = f"{best[1]} {unit.format(best[0])}" if best else "-"
            print(f"{line}  {beside:>30}  {'':11}  target <= {target:g}  "
                  f"{'met' if met else 'MISSED'}")
        else:
            best_value, best_name = min(candidates)
            ratio = median(ours) / best_value if best_value else float("inf")
            met = ratio <= target
            print(f"{line}  {best_name + ' ' + unit.format(best_value):>30}  ratio {ratio:5.2f}  "
                  f"target <= {target:g}  {'met' if met else 'MISSED'}")
        verdicts.append(met)

    def plain(title, name, key, unit):
        print(f"  {title:44} {shown(column(name, key), unit):>24}")

    msgboxes = [f"{p} msgbox 80x24" for p in peers]
    print("\nStart-up, output and memory:")
    figure("first frame 80x24, ms", "nurvo 80x24", "frame_ms",
           msgboxes + [f"{p} inputbox" for p in peers], 0.8, "{:.2f}")
    figure("first frame 300x100, ms", "nurvo 300x100", "frame_ms",
           [f"{p} msgbox 300x100" for p in peers], 1.0, "{:.2f}")
    figure("first-frame bytes 80x24 (About vs any first frame)", "nurvo 80x24", "frame_bytes",
           msgboxes + [f"{p} inputbox" for p in peers], 0.8, "{:.0f}")
    figure(f"Earnings Summary frame, bytes ({SUMMARY_BYTES_BEFORE} before)", "nurvo memory", "summary_bytes", [],
           0.8 * SUMMARY_BYTES_BEFORE, "{:.0f}", absolute=True)
    figure("CPU start to exit, ms", "nurvo 80x24", "cpu_ms", msgboxes, 0.9, "{:.2f}")
    figure("Private_Dirty, kB (Summary / inputbox open)", "nurvo memory", "Private_Dirty",
           ["dialog inputbox"], 1.0, "{:.0f}")
    plain("  whiptail --inputbox Private_Dirty, kB", "whiptail inputbox", "Private_Dirty",
          "{:.0f}")
    for key in ("Pss", "VmHWM"):
        plain(f"{key}, kB", "nurvo memory", key, "{:.0f}")
        for peer in peers:
            plain(f"  {peer} --inputbox {key}, kB", f"{peer} inputbox", key, "{:.0f}")
    figure("exit after the last key, ms (record saved)", "nurvo 80x24", "exit_ms", msgboxes,
           2.0, "{:.2f}")

    print("\nThe window system (painting by damage):")
    figure("CPU per key 300x100 vs 80x24, us", "nurvo typing 300x100", "key_us",
           ["nurvo typing 80x24"], 1.2, "{:.1f}")
    figure("CPU per key 80x24 vs whiptail --inputbox, us", "nurvo typing 80x24", "key_us",
           ["whiptail inputbox"], 0.9, "{:.1f}")
    plain("  dialog --inputbox CPU per key, us", "dialog inputbox", "key_us", "{:.1f}")
    figure("bytes per typed key 80x24", "nurvo typing 80x24", "key_bytes",
           [f"{p} inputbox" for p in peers], 16, "{:.1f}", absolute=True)
    plain("  dialog --inputbox bytes per typed key", "dialog inputbox", "key_bytes", "{:.1f}")
    writes = median(column("nurvo menu", "menu_writes"))
    if writes is not None:
        verdicts.append(writes <= 2)
        print(f"  {'101 Down keys in one write: frames (writes)':44} "
              f"{shown(column('nurvo menu', 'menu_writes'), '{:.0f}'):>24}  "
              f"{'whiptail ' + shown(column('whiptail menu', 'menu_writes'), '{:.0f}'):>30}"
              f"  target <= 2 frames  {'met' if verdicts[-1] else 'MISSED'}")
    figure("101 Down keys in one write: bytes", "nurvo menu", "menu_bytes", ["whiptail menu"],
           2.0, "{:.0f}")
    plain("  dialog --menu bytes", "dialog menu", "menu_bytes", "{:.0f}")
    figure("paste of 5000 characters, CPU to idle, ms", "nurvo typing 80x24", "paste_ms",
           ["whiptail inputbox"], 0.1, "{:.2f}")
    plain("  dialog --inputbox paste, CPU to idle, ms", "dialog inputbox", "paste_ms", "{:.2f}")
    figure("paste of 5000 characters: reads and writes", "nurvo typing 80x24", "paste_calls",
           [f"{p} inputbox" for p in peers], 20, "{:.0f}", absolute=True)
    figure("Esc to the dialog gone, ms", "nurvo typing 80x24", "escape_ms",
           [f"{p} inputbox" for p in peers], 30, "{:.1f}", absolute=True)
    figure("resize to 300x100 with a dialog open, CPU ms", "nurvo resize", "resize_ms",
           ["floor 80x24"], 2.0, "{:.2f}")

    if arguments.micro:
        micro_ratio(arguments.micro, verdicts)

    print("\nReference runs:")
    for name in names:
        if name.startswith("nurvo"):
            continue
        keys = sorted({k for r in results[name] for k in r})
        print(f"  {name:22} " + "  ".join(f"{k} {shown(column(name, k), '{:.2f}')}" for k in keys))
    missed = verdicts.count(False)
    print(f"\n{len(verdicts) - missed} of {len(verdicts)} targets met"
          + ("" if not missed else f", {missed} missed"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

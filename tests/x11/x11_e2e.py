#!/usr/bin/env python3
"""End-to-end tests of xnurvo under Xvfb (1280 x 1024 x 24), without a window manager or with
openbox (--wm), driven by xdotool. Every window the program shows is compared, pixel for
pixel, with the picture the same program draws for the same state on the headless pixel
backend (headless_reference), so what a window reads (the summary's figures too) is proven
from the window itself; the windows' places are checked against the main window's (55, 350)
and the dialogs' centring.

    x11_e2e.py --xnurvo build-test/xnurvo --probe P --reference R --wm none|openbox --case NAME
"""

import os
import shutil
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from profile_record import EXAMPLE_RECORD, read_profile, record, write_profile  # noqa: E402
from script_cases import script_main  # noqa: E402
from terminal_harness import DEADLINE, Failure, Skip  # noqa: E402
from x11_harness import XProgram, XServer, difference, read_ppm  # noqa: E402

WIDTH, HEIGHT = 1280, 1024
TITLE = "Nurvo - (C) 2026 Nurvo Developers"
FIRST_START_RECORD = record(0, 0, 0, 0, 0, 0, 0, 2213, 2218)

# The steps of headless_reference and the keys of xdotool that make the same state.
KEYS = {"key:newline": "Return", "key:esc": "Escape", "key:tab": "Tab", "key:f1": "F1",
        "key:down": "Down", "key:up": "Up", "key:right": "Right", "key:left": "Left",
        "key:f10": "F10", "shiftkey:tab": "shift+Tab", "altkey:f7": "alt+F7",
        "altkey:f4": "alt+F4"}

options = None


def expect_equal(expected, seen, what):
    if expected != seen:
        raise Failure(f"{what}: expected {expected!r}, saw {seen!r}")


class Session:
    """xnurvo on an X server of its own, and the headless pictures of the states a case
    reaches, made by replaying its steps on the headless backend."""

    def __init__(self, folder, profile=None, scale=1, shm=True, monitor=None):
        self.folder = folder
        self.scale = scale
        # The desktop: the whole screen, or the primary monitor (x, y, width, height) of two.
        self.monitor = monitor or (0, 0, WIDTH, HEIGHT)
        self.steps = []
        self.shots = 0
        self.server = XServer(WIDTH, HEIGHT, window_manager=options.wm == "openbox",
                              extensions=() if shm else ("-extension", "MIT-SHM"))
        if monitor:
            x, y, w, h = monitor
            self.server.run(["xrandr", "--setmonitor", "*primary", f"{w}/200x{h}/150+{x}+{y}",
                             "none"], check=True)
        if scale != 1:  # the resolution desktops publish for HiDPI screens
            self.server.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                             "RESOURCE_MANAGER", f"Xft.dpi:\t{96 * scale}\n"], check=True)
        self.program = None
        self.reference_folder = os.path.join(folder, "reference")
        os.mkdir(self.reference_folder)
        self.profile = profile
        if profile is not None:
            write_profile(folder, profile)

    def start(self):
        self.program = XProgram(self.server, [options.xnurvo], self.folder)

    def step(self, *steps):
        """Steps of headless_reference, done here by xdotool."""
        for step in steps:
            self.steps.append(step)
            if step.startswith("alt:"):
                self.server.keys("alt+" + step[4:])
            elif step.startswith("ctrl:"):
                self.server.keys("ctrl+" + step[5:])
            elif step.startswith("type:"):
                self.server.type(step[5:])
            else:
                self.server.keys(KEYS[step])

    def reference(self):
        """The headless pictures of the state reached: [(title, x, y, w, h, ppm path)], X's
        coordinates, bottom to top."""
        self.shots += 1
        name = f"state{self.shots}"
        work = os.path.join(self.reference_folder, name)
        os.mkdir(work)
        if self.profile is not None:
            write_profile(work, self.profile)
        s = self.scale
        mx, my, mw, mh = self.monitor
        result = subprocess.run([options.reference, str(mw // s), str(mh // s), str(s), work,
                                 *self.steps, f"shot:{name}", "close"], cwd=work,
                                capture_output=True, text=True, timeout=DEADLINE)
        if result.returncode != 0:
            raise Failure(f"headless_reference failed: {result.stderr.strip()}")
        windows = []
        with open(os.path.join(work, name + ".txt")) as listing:
            for line in listing:
                index, x, y, w, h, title = (line.rstrip("\n").split(" ", 5) + [""])[:6]
                x, y, w, h = int(x), int(y), int(w), int(h)
                windows.append((title, mx + x * s, my + (mh // s - y - h) * s, w * s, h * s,
                                os.path.join(work, f"{name}-{index}.ppm")))
        return windows

    def expect_windows(self, what):
        """Every window of the reference state shown by xnurvo at the same place, with the
        same pixels; waits for the program to get there. Returns the X windows by title."""
        expected = self.reference()
        deadline = time.monotonic() + DEADLINE
        while True:
            problem, found = self.compare(expected)
            if problem is None:
                return found
            ended = self.program.process.poll() if self.program else None
            if ended is not None or time.monotonic() > deadline:
                if ended is not None:
                    problem += (f"; the program ended with status {ended}, standard error "
                                f"{self.program.stderr().strip()!r}")
                raise Failure(f"{what}: {problem}")
            time.sleep(0.1)

    def compare(self, expected):
        """None and the X windows by title when every expected window is shown where and as
        expected; else what differs. Only the part of a window no window above it covers is
        compared: X keeps no pixels of covered parts."""
        shown = self.server.windows()
        found = {}
        for index, (title, x, y, w, h, picture) in enumerate(expected):
            match = [win for win in shown if win[1] == title and win[2:] == (x, y, w, h)]
            if not match:
                return (f"no window {title!r} at {(x, y, w, h)}; shown: "
                        f"{[win[1:] for win in shown]}"), None
            shot = os.path.join(self.folder, f"shot-{match[0][0]}.ppm")
            subprocess.run([options.probe, "shot", str(match[0][0]), shot], env=self.server.env,
                           check=True, timeout=DEADLINE)
            covering = [(ax - x, ay - y, aw, ah) for _, ax, ay, aw, ah, _ in expected[index + 1:]]
            differing = difference(read_ppm(picture), read_ppm(shot), covering)
            if differing:
                kept = os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                    f"x11_e2e-{os.getpid()}-{os.path.basename(picture)}")
                shutil.copy(shot, kept)
                return (f"window {title!r}: {differing} pixels differ from the headless picture "
                        f"(the screenshot kept as {kept})"), None
            found[title] = match[0]
        if len(shown) != len(expected):
            return f"{len(shown)} windows shown, {len(expected)} expected: {shown}", None
        return None, found

    def close_window(self, window):
        subprocess.run([options.probe, "close", str(window[0])], env=self.server.env, check=True,
                       timeout=DEADLINE)

    def finish(self):
        if self.program:
            self.program.close()
        self.server.stop()


def centred(window, scale=1, monitor=(0, 0, WIDTH, HEIGHT)):
    """A dialog's place as CenterDialog computes it on the desktop (the monitor, in X's y), in
    logical pixels of scale x scale device pixels."""
    _, _, _, _, w, h = window
    mx, my, mw, mh = monitor
    width, height, w, h = mw // scale, mh // scale, w // scale, h // scale
    x, y = (width - w) // 2, (height - h) // 2
    return (mx + x * scale, my + (height - y - h) * scale, w * scale, h * scale)


def start_to_main_window(session):
    s = session.scale
    mx, my, mw, mh = session.monitor
    session.start()
    about = session.expect_windows("the About box first, centred, as drawn headless")
    expect_equal(centred(about["About Nurvo"], s, session.monitor), about["About Nurvo"][2:],
                 "the About box's place")
    session.step("key:newline")
    main = session.expect_windows("the main window after the About box")
    x, y, w, h = 55, mh // s - 350 - 75, 525, 75
    expect_equal((mx + x * s, my + y * s, w * s, h * s), main[TITLE][2:], "the main window's place")
    return main[TITLE]


def expect_exit(session, what, status=0):
    seen = session.program.wait_exit()
    if seen != status:
        raise Failure(f"{what}: expected {status}, saw {seen}; standard error: "
                      f"{session.program.stderr().strip()!r}")


def exit_program(session, status=0):
    session.step("alt:x")
    expect_exit(session, "exit status by E~xit", status)


def enter_wages(session, rate, hours):
    session.step("alt:e", "type:w")
    wage = session.expect_windows("Wage Entry")
    expect_equal(centred(wage["Wage Entry"]), wage["Wage Entry"][2:], "Wage Entry's place")
    session.step(f"type:{rate}", "key:tab", f"type:{hours}")
    session.expect_windows("Wage Entry with the typed rate and hours")
    session.step("key:newline")


# ------------------------------------------------------------------------------------------
# Cases
# ------------------------------------------------------------------------------------------

def case_about_then_main(session):
    start_to_main_window(session)
    exit_program(session)
    expect_equal(FIRST_START_RECORD, read_profile(session.folder), "NURVO.PFL")


def case_summary_figures(session):
    start_to_main_window(session)
    enter_wages(session, "30", "40")
    session.step("alt:d", "type:s")
    summary = session.expect_windows("the Earnings Summary of 30 an hour for 40 hours")
    expect_equal(centred(summary["Earnings Summary"]), summary["Earnings Summary"][2:],
                 "the Earnings Summary's place")
    session.step("key:esc")
    session.expect_windows("the main window after Esc")
    exit_program(session)
    expect_equal((30.0, 40.0), struct.unpack("<2d", read_profile(session.folder)[:16]),
                 "rate and hours saved")


def case_close_by_window_manager_saves(session):
    main = start_to_main_window(session)
    session.step("alt:d", "type:s")
    session.expect_windows("the Earnings Summary")
    session.step("key:newline")
    session.expect_windows("the main window after OK")
    session.close_window(main)
    expect_exit(session, "exit status after the window manager's close")
    expect_equal(EXAMPLE_RECORD, read_profile(session.folder), "NURVO.PFL")


def case_dialog_closed_by_window_manager(session):
    start_to_main_window(session)
    session.step("alt:e", "type:w")
    wage = session.expect_windows("Wage Entry")
    session.close_window(wage["Wage Entry"])  # as Esc: the dialog cancelled, the program goes on
    session.steps.append("key:esc")
    session.expect_windows("the main window after Wage Entry was closed")
    exit_program(session)
    expect_equal(FIRST_START_RECORD, read_profile(session.folder), "NURVO.PFL")


def case_saved_and_reloaded(session):
    start_to_main_window(session)
    enter_wages(session, "30", "40.5")
    session.expect_windows("the main window after OK")
    exit_program(session)
    saved = read_profile(session.folder)
    expect_equal((30.0, 40.5), struct.unpack("<2d", saved[:16]), "rate and hours saved")
    session.program.close()
    # The second run starts from the saved file and shows the saved texts.
    session.profile = saved
    session.steps = []
    start_to_main_window(session)
    session.step("alt:e", "type:w")
    session.expect_windows("Wage Entry with the reloaded 30.00 and 40.50")
    session.step("key:esc")
    session.expect_windows("the main window")
    exit_program(session)
    expect_equal(saved, read_profile(session.folder), "NURVO.PFL after the second run")


def case_help(session):
    start_to_main_window(session)
    session.step("key:f1")
    shown = session.expect_windows("the help window for the main window")
    # A notch of the wheel over the help window scrolls it three lines, as three Down keys do.
    help_window = shown["Nurvo Help Window"]
    session.server.run(["xdotool", "mousemove", str(help_window[2] + 200),
                        str(help_window[3] + 200), "click", "5"], check=True)
    session.steps += ["key:down"] * 3
    session.expect_windows("the help window a wheel notch down")
    session.step("key:esc")
    session.expect_windows("the main window after Esc closed help")
    exit_program(session)


def case_server_killed_mid_dialog(session):
    start_to_main_window(session)
    enter_wages(session, "30", "40")
    session.step("alt:e", "type:p")
    session.expect_windows("Personal Entry")
    session.server.kill()
    expect_exit(session, "exit status after the X server went away")
    expect_equal((30.0, 40.0), struct.unpack("<2d", read_profile(session.folder)[:16]),
                 "rate and hours saved when the display went away")


def case_sigterm_in_dialog(session):
    start_to_main_window(session)
    session.step("alt:e", "type:p")
    session.expect_windows("Personal Entry")
    session.program.signal(signal.SIGTERM)
    expect_exit(session, "exit status after SIGTERM")
    expect_equal(FIRST_START_RECORD, read_profile(session.folder), "NURVO.PFL")


def case_clipboard(session):
    # Ctrl+C puts the selected rate on the X CLIPBOARD, where another program reads it; Ctrl+V
    # takes it back into the hours field.
    start_to_main_window(session)
    session.step("alt:e", "type:w")
    session.expect_windows("Wage Entry")
    session.step("ctrl:c")
    pasted = session.server.wait(lambda: session.server.run([options.probe, "clipboard"]),
                                 "the CLIPBOARD to hold the copied rate")
    expect_equal("25.00", pasted, "the CLIPBOARD's text as another program pastes it")
    session.step("key:tab", "ctrl:v")
    session.expect_windows("Wage Entry with the rate pasted into the hours")
    session.step("key:newline")
    session.expect_windows("the main window after OK")
    exit_program(session)
    expect_equal((25.0, 25.0), struct.unpack("<2d", read_profile(session.folder)[:16]),
                 "rate and the pasted hours saved")


def case_hidpi(session):
    # At twice 96 dots per inch every logical pixel is 2 x 2 device pixels: the main window is
    # 1050 x 150 at (110, 348) of the 1280 x 1024 screen, the font drawn at twice its size.
    start_to_main_window(session)
    session.step("alt:d", "type:s")
    session.expect_windows("the Earnings Summary at twice the size")
    session.step("key:esc")
    session.expect_windows("the main window after Esc")
    exit_program(session)


def case_maximize_to_work_area(session):
    # Maximize fills the work area: the screen less the panels a desktop publishes in
    # _NET_WORKAREA (here a 40-pixel panel at the bottom; openbox publishes the whole screen).
    if options.wm == "none":
        session.server.run(["xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set",
                            "_NET_WORKAREA", f"0, 0, {WIDTH}, {HEIGHT - 40}"], check=True)
    work = (0, 0, WIDTH, HEIGHT - 40 if options.wm == "none" else HEIGHT)
    start_to_main_window(session)
    # The maximize button, the rightmost of the title bar, clicked; then the same button (now
    # restore) at the top right of the maximized window. (openbox keeps Alt+Space for itself.)
    def main_window():
        return [w[2:] for w in session.server.windows() if w[1] == TITLE]

    def click(x, y):
        session.server.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)

    click(55 + 525 - 12, HEIGHT - 350 - 75 + 12)
    session.server.wait(lambda: main_window() == [work], f"the main window maximized to {work}")
    click(work[2] - 12, 12)
    session.server.wait(lambda: main_window() == [(55, HEIGHT - 350 - 75, 525, 75)],
                        "the main window restored to its place")
    session.steps = ["key:newline"]  # the picture of the restored window, as after the start
    session.expect_windows("the restored main window as drawn headless")
    exit_program(session)


def wm_state(session, window):
    """The WM_STATE the window manager keeps on a window, as xprop reads it ("Normal", "Iconic"),
    or "" when it has none."""
    shown = session.server.run(["xprop", "-id", str(window[0]), "WM_STATE"])
    for line in shown.splitlines():
        if "window state:" in line:
            return line.split(":", 1)[1].strip()
    return ""


def case_minimize(session):
    # With openbox, Minimize (the frame's minimize button: openbox keeps Alt+Space for itself)
    # iconifies the real window, and openbox's restore (_NET_ACTIVE_WINDOW, as a task bar sends
    # it) brings the main window back at its place with the keyboard. Without a window manager
    # the system menu's Minimize shows the window system's own minimized window at the bottom
    # left, and Enter restores it.
    main = start_to_main_window(session)
    place = main[2:]
    if options.wm == "openbox":
        session.server.run(["xdotool", "mousemove", str(55 + 489), str(HEIGHT - 350 - 75 + 14),
                            "click", "1"], check=True)
        session.server.wait(lambda: wm_state(session, main) == "Iconic",
                            "WM_STATE IconicState after the minimize button")
        if [w for w in session.server.windows() if w[1] == TITLE]:
            raise Failure("the iconified main window is still shown")
        session.server.run(["xdotool", "windowactivate", str(main[0])], check=True)
        session.server.wait(lambda: wm_state(session, main) == "Normal",
                            "WM_STATE NormalState after openbox's restore")
    else:
        session.server.keys("alt+space")
        session.steps.append("alt: ")
        session.step("type:n")
        minimized = session.expect_windows("the window system's minimized main window")[TITLE]
        if minimized[3] + minimized[5] != HEIGHT or minimized[2] != 0:
            raise Failure(f"the minimized window is not at the bottom left: {minimized[2:]}")
        session.step("key:newline")
    restored = session.expect_windows("the main window restored at its place")[TITLE]
    expect_equal(place, restored[2:], "the restored main window's place")
    exit_program(session)  # Alt+X reaches the restored window
    expect_equal(FIRST_START_RECORD, read_profile(session.folder), "NURVO.PFL")


def case_window_manager_leaves_while_minimized(session):
    # openbox ends while the main window is iconified: the window is then the window system's
    # own minimized window at the lower left, with the keyboard, and Enter restores it.
    if options.wm == "none":
        raise Skip("a case for a window manager that goes away")
    main = start_to_main_window(session)
    session.server.run(["xdotool", "mousemove", str(55 + 489), str(HEIGHT - 350 - 75 + 14),
                        "click", "1"], check=True)
    session.server.wait(lambda: wm_state(session, main) == "Iconic", "the iconified main window")
    session.server.wm.terminate()
    session.server.wm.wait()
    session.steps += ["alt: ", "type:n"]  # the same minimized window, as the system menu makes it
    session.expect_windows("the minimized main window after openbox left")
    session.step("key:newline")
    session.expect_windows("the main window restored by Enter")
    exit_program(session)
    expect_equal(FIRST_START_RECORD, read_profile(session.folder), "NURVO.PFL")


def case_click_on_owner_keeps_the_dialog(session):
    # While Wage Entry is up the main window is disabled: a click on it leaves the dialog in
    # front with the keyboard (a window manager that raised and focused the owner is undone).
    start_to_main_window(session)
    session.step("alt:e", "type:w")
    session.expect_windows("Wage Entry")
    session.server.run(["xdotool", "mousemove", "70", str(HEIGHT - 350 - 20), "click", "1"],
                       check=True)
    session.server.wait(lambda: session.server.run(["xdotool", "getwindowfocus",
                                                    "getwindowname"]).strip() == "Wage Entry",
                        "the keyboard back in Wage Entry")
    session.expect_windows("Wage Entry in front, as before the click")
    session.step("type:30")  # typed into the dialog, which had the keyboard all along
    session.expect_windows("Wage Entry with the rate typed after the click")
    session.step("key:newline")
    session.expect_windows("the main window after OK")
    exit_program(session)
    expect_equal(30.0, struct.unpack("<d", read_profile(session.folder)[:8])[0], "the rate saved")


def case_keyboard(session):
    # F10 and the arrows in the action bar, Tab and Shift+Tab in a dialog, Alt+F7 and the arrows
    # moving the real window, and Alt+F4 closing the main window (openbox takes Alt+F4 itself
    # and closes the window through WM_DELETE_WINDOW: the same close).
    start_to_main_window(session)
    session.step("key:f10", "key:right", "key:down")
    session.expect_windows("the Display pull-down opened from the action bar")
    session.step("key:esc", "key:esc")
    session.step("alt:e", "type:w", "key:tab", "shiftkey:tab", "key:tab")
    session.expect_windows("Wage Entry after Tab, Shift+Tab and Tab")
    session.step("key:esc")
    session.step("altkey:f7", "key:right", "key:right", "key:up", "key:newline")
    moved = session.expect_windows("the main window moved with Alt+F7")[TITLE]
    if moved[2:4] == (55, HEIGHT - 350 - 75):
        raise Failure("Alt+F7 and the arrows left the main window where it was")
    session.step("altkey:f4")
    expect_exit(session, "exit status after Alt+F4")
    expect_equal(FIRST_START_RECORD, read_profile(session.folder), "NURVO.PFL")


def case_primary_monitor(session):
    # Of two monitors the primary one is the desktop, wherever it lies in the root window: here
    # the lower right quarter of the screen, 640 x 512. The About box and every dialog are
    # centred on it, the main window placed on it.
    start_to_main_window(session)
    session.step("alt:e", "type:w")
    wage = session.expect_windows("Wage Entry on the primary monitor")
    expect_equal(centred(wage["Wage Entry"], 1, session.monitor), wage["Wage Entry"][2:],
                 "Wage Entry's place on the primary monitor")
    session.step("key:esc")
    exit_program(session)


def case_popup_menu(session):
    # A double click of the right button in the main window opens the pop-up menu, a window
    # of its own that has the pointer and the keyboard; Esc closes it.
    start_to_main_window(session)
    session.server.run(["xdotool", "mousemove", "300", str(HEIGHT - 350 - 12), "click",
                        "--repeat", "2", "--delay", "80", "3"], check=True)
    popup = session.server.wait(lambda: [w for w in session.server.windows() if w[1] == ""],
                                "the pop-up menu")
    if len(popup) != 1 or popup[0][4] < 50:
        raise Failure(f"expected one pop-up menu window, saw {popup}")
    session.server.keys("Escape")
    session.server.wait(lambda: [w[1] for w in session.server.windows()] == [TITLE],
                        "the pop-up menu closed by Esc")
    exit_program(session)


def case_without_shared_memory(session):
    # A server without MIT-SHM (a remote display) gets the pixels by plain PutImage requests.
    start_to_main_window(session)
    session.step("alt:d", "type:s")
    session.expect_windows("the Earnings Summary drawn without shared memory")
    session.step("key:esc")
    exit_program(session)


def run_no_display(folder):
    """Without a display: one line on standard error and a non-zero status, nothing written."""
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    result = subprocess.run([options.xnurvo], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=DEADLINE)
    if result.returncode == 0:
        raise Failure("exit status 0 without a display")
    lines = result.stderr.splitlines()
    if len(lines) != 1 or "display" not in lines[0]:
        raise Failure(f"expected one line on standard error naming the display, saw {lines!r}")
    if os.path.exists(os.path.join(folder, "NURVO.PFL")):
        raise Failure("a profile was written by a run that never started")


def in_session(case):
    def run(_program, folder):
        session = Session(folder, scale=2 if case is case_hidpi else 1,
                          shm=case is not case_without_shared_memory,
                          monitor=(640, 512, 640, 512) if case is case_primary_monitor else None)
        try:
            case(session)
        finally:
            session.finish()
    return run


def cases(arguments=None):
    global options
    options = arguments
    for name in ("xnurvo", "probe", "reference"):
        if getattr(arguments, name, None):
            setattr(arguments, name, os.path.abspath(getattr(arguments, name)))
    table = {name[len("case_"):]: in_session(case) for name, case in globals().items()
             if name.startswith("case_")}
    table["no_display"] = lambda _program, folder: run_no_display(folder)
    return table


def add_arguments(parser):
    parser.add_argument("--xnurvo")
    parser.add_argument("--probe")
    parser.add_argument("--reference")
    parser.add_argument("--wm", choices=("none", "openbox"), default="none")


if __name__ == "__main__":
    sys.argv += ["--nurvo", "xnurvo"] if "--list" not in sys.argv else []
    sys.exit(script_main("end-to-end tests of xnurvo under Xvfb", cases, "x11_e2e", add_arguments))

#!/usr/bin/env python3
"""End-to-end tests of the built nurvo in a real terminal: tmux, 80 x 24 unless a case says
otherwise, driven by keys and read from the screen. Each case runs in a private temporary
directory (the program's current directory) with a tmux server of its own.

    nurvo_e2e.py --nurvo build/nurvo --case NAME
    nurvo_e2e.py --list
"""

import os
import shutil
import signal
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from profile_record import EXAMPLE_RECORD, read_profile, record  # noqa: E402
from script_cases import script_main  # noqa: E402
from terminal_harness import DEADLINE, Failure, ProgramPane  # noqa: E402

TITLE = "Nurvo - (C) 2026 Nurvo Developers"

# The profile record of a first start closed at once: seven zero values, then Married/Joint
# (2213) and Bi-Weekly (2218); a first start that opened the Earnings Summary saves the start
# texts converted to values, EXAMPLE_RECORD.
FIRST_START_RECORD = record(0, 0, 0, 0, 0, 0, 0, 2213, 2218)


def terminal(nurvo, workdir, columns=80, rows=24, run=1, cwd=None):
    """nurvo in a tmux pane of a server of its own, in workdir (or cwd where given: a folder
    that holds nothing of the test's own); run numbers the servers of one case."""
    return ProgramPane(nurvo, workdir, columns, rows, cwd=cwd, run=run)


def profile_bytes(workdir):
    if not os.path.exists(os.path.join(workdir, "NURVO.PFL")):
        raise Failure("NURVO.PFL was not written")
    return read_profile(workdir)


def expect_equal(expected, seen, what):
    if expected != seen:
        raise Failure(f"{what}: expected {expected!r}, saw {seen!r}")


def start_to_main_window(term):
    term.wait_for("About Nurvo", absent=TITLE, what="the About box before the main window")
    term.keys("Enter")
    return term.wait_for((TITLE, "Entry", "Display", "Exit", "F1=Help"), absent="About Nurvo",
                         what="the main window and its action bar after the About box")


def choose(term, menu_key, item, key):
    """Opens a menu of the action bar and picks one of its items by its mnemonic."""
    term.keys(menu_key)
    term.wait_for(item, what=f"the menu holding {item!r}")
    term.keys(key)


def exit_program(term):
    term.keys("M-x")
    expect_equal(0, term.wait_exit(), "exit status")
    term.expect_terminal_restored()


def close_by_escape(term, window):
    """Esc closes the window with this title text; the main window is seen again."""
    term.keys("Escape")
    term.wait_for(TITLE, absent=window, what=f"the main window after Esc closed {window}")


def enter_wages(term, rate, hours):
    choose(term, "M-e", "Wages...", "w")
    term.wait_for(("Wage Entry", "Rate", "Hours"))
    term.type(rate)  # the rate's text is selected on opening: typing replaces it
    term.keys("Tab")
    term.type(hours)
    term.keys("Enter")
    term.wait_for(TITLE, absent="Wage Entry", what="Wage Entry closed by OK")


# ------------------------------------------------------------------------------------------
# Cases
# ------------------------------------------------------------------------------------------

def case_about_first(term, workdir, nurvo):
    start_to_main_window(term)  # the About box, then the main window with its action bar
    exit_program(term)


def case_wage_entry_opens(term, workdir, nurvo):
    start_to_main_window(term)
    choose(term, "M-e", "Wages...", "w")
    term.wait_for(("Wage Entry", "Rate", "Hours", "25.00", "80.00"),
                  what="Wage Entry with its labels and the start values 25.00 and 80.00")
    close_by_escape(term, "Wage Entry")
    exit_program(term)


def case_summary_of_entry(term, workdir, nurvo):
    start_to_main_window(term)
    enter_wages(term, "30", "40")
    choose(term, "M-d", "Earnings Summary", "s")
    # 30 an hour for 40 hours bills 1200.00; the texts are shown as typed.
    term.wait_for(("Employer Balance", "1200.00", " 30 ", " 40 "),
                  what="the summary's billing 1200.00 of 30 an hour for 40 hours, the texts "
                       "' 30 ' and ' 40 ' as typed")
    close_by_escape(term, "Earnings Summary")
    exit_program(term)


def case_first_start_closed_at_once(term, workdir, nurvo):
    start_to_main_window(term)
    exit_program(term)
    expect_equal(FIRST_START_RECORD, profile_bytes(workdir), "NURVO.PFL")


def case_first_start_summary_close(term, workdir, nurvo):
    start_to_main_window(term)
    choose(term, "M-d", "Earnings Summary", "s")
    term.wait_for(("Employer Balance", "1235.32"), what="the summary's default check 1235.32")
    term.keys("Enter")
    term.wait_for(TITLE, absent="Earnings Summary")
    exit_program(term)
    expect_equal(EXAMPLE_RECORD, profile_bytes(workdir), "NURVO.PFL")


def case_second_start_shows_saved_texts(term, workdir, nurvo):
    start_to_main_window(term)
    enter_wages(term, "30", "40.5")
    exit_program(term)
    term.close()
    again = terminal(nurvo, workdir, run=2)
    try:
        start_to_main_window(again)
        choose(again, "M-e", "Wages...", "w")
        again.wait_for(("Wage Entry", "30.00", "40.50"),
                       what="Wage Entry at the second start with the saved 30.00 and 40.50")
        close_by_escape(again, "Wage Entry")
        exit_program(again)
    finally:
        again.close()


def case_help_in_wage_entry(term, workdir, nurvo):
    start_to_main_window(term)
    choose(term, "M-e", "Wages...", "w")
    term.wait_for(("Wage Entry", "Rate"))
    term.keys("F1")
    term.wait_for("Nurvo Help Window", what="the help window")
    term.wait_for("Here you enter what you are paid", what="the Wage Entry panel (2100)")
    term.keys("Escape")
    term.wait_for("Wage Entry", absent="Nurvo Help Window", what="Wage Entry again after Esc")
    close_by_escape(term, "Wage Entry")
    exit_program(term)


def run_help_unreachable(nurvo, workdir):
    # A copy of the program alone in a folder: no NURVO.HLP beside it or in the current one.
    bindir = os.path.join(workdir, "bin")
    os.mkdir(bindir)
    lone = os.path.join(bindir, "nurvo")
    shutil.copy2(nurvo, lone)
    term = terminal(lone, workdir)
    try:
        term.wait_for("Help NotAvailable", absent="About Nurvo",
                      what="\"Help NotAvailable\" before anything else")
        term.wait_for("Help Creation Error")
        term.keys("Enter")
        start_to_main_window(term)
        choose(term, "M-e", "Wages...", "w")
        term.wait_for(("Wage Entry", "Rate"))
        # The Esc is read after the F1: once it has closed Wage Entry, the F1 was taken, and a
        # help window it opened would have taken the Esc and left Wage Entry open.
        term.keys("F1", "Escape")
        term.wait_for(TITLE, absent="Wage Entry", never="Nurvo Help Window",
                      what="Wage Entry closed by the Esc after F1, no help window")
        exit_program(term)
    finally:
        term.close()


def case_sighup_saves(term, workdir, nurvo):
    start_to_main_window(term)
    enter_wages(term, "30", "40")
    os.kill(term.program_pid(), signal.SIGHUP)
    expect_equal(0, term.wait_exit(), "exit status after SIGHUP")
    term.expect_terminal_restored()
    saved = profile_bytes(workdir)
    expect_equal(52, len(saved), "size of NURVO.PFL")
    expect_equal((30.0, 40.0), struct.unpack("<2d", saved[:16]), "rate and hours saved")


def case_sigterm_in_dialog(term, workdir, nurvo):
    # A terminate while a dialog is open closes the main window as its Close would.
    start_to_main_window(term)
    choose(term, "M-e", "Personal", "p")
    term.wait_for(("Personal Entry", "Pay Cycle"))
    os.kill(term.program_pid(), signal.SIGTERM)
    expect_equal(0, term.wait_exit(), "exit status after SIGTERM")
    term.expect_terminal_restored()
    expect_equal(FIRST_START_RECORD, profile_bytes(workdir), "NURVO.PFL")


def case_large_terminal(term, workdir, nurvo):
    start_to_main_window(term)
    choose(term, "M-d", "Earnings Summary", "s")
    term.wait_for(("Earnings Summary", "Employer Balance", "1235.32"))
    close_by_escape(term, "Earnings Summary")
    exit_program(term)


def case_small_terminal(term, workdir, nurvo):
    # 40 x 12: the dialogs are larger than the screen and stick out on every side.
    # The action bar shows the main window whole; each dialog is known by a part still on the
    # screen.
    bar = "Entry  Display  Exit"
    term.wait_for("Ok", what="the About box's OK")
    term.keys("Enter")
    term.wait_for(bar, absent="Ok")
    term.keys("M-d", "s")
    term.wait_for(("1235.32", "Salary"), absent=bar, what="the Earnings Summary over the window")
    term.keys("Escape")
    term.wait_for(bar, absent="1235.32", what="the main window after Esc")
    term.keys("M-e", "p")
    term.wait_for(("Married/Joint", "Pay Cycle"), absent=bar,
                  what="the Personal Entry over the window")
    term.keys("Escape")
    term.wait_for(bar, absent="Pay Cycle", what="the main window after Esc")
    exit_program(term)



def rows_with(lines, text):
    """The rows of the lines that hold text, top to bottom."""
    return [i for i, line in enumerate(lines) if text in line]


def case_summary_layout(term, workdir, nurvo):
    # Seven characters fill the 35-unit rate and hours fields whole; the rows the template
    # spaces evenly are evenly spaced, and a group box keeps a blank column inside its lines.
    start_to_main_window(term)
    enter_wages(term, "12.3456", "86.6667")
    choose(term, "M-d", "Earnings Summary", "s")
    screen = term.wait_for(("Employer Balance", "12.3456", "86.6667"),
                           what="the rate 12.3456 and the hours 86.6667 whole in the summary")
    left = [line[:40] for line in screen.splitlines()]  # the Summary and Annual boxes
    right = [line[40:] for line in screen.splitlines()]  # Withholding, Monthly, Employer Balance
    billing, salary, check = (rows_with(left, "│ " + t) for t in ("Billing", "Salary", "Check"))
    if len(billing) != 2 or len(salary) != 2 or len(check) != 2:
        raise Failure(f"Billing, Salary and Check not twice each inside a box's line:\n{screen}")
    summary = rows_with(left, "│ Exemption")[:1] + [billing[0], salary[0], check[0]]
    annual = [billing[1], salary[1], check[1]] + rows_with(left, "│ Medical") + rows_with(left, "│ EmpFICA")
    withholding = [r for t in ("Federal", "State", "SocSec", "Medicare") for r in rows_with(right, "│ " + t)]
    for name, rows in (("Summary", summary), ("Annual", annual), ("Withholding", withholding)):
        if len(rows) < 4 or len({b - a for a, b in zip(rows, rows[1:])}) != 1:
            raise Failure(f"the {name} box's rows are not evenly spaced: rows {rows}\n{screen}")
    close_by_escape(term, "Earnings Summary")
    exit_program(term)


def case_refused_rate_then_typing(term, workdir, nurvo):
    # After a refused rate the field shows its last good text selected: typing replaces it.
    start_to_main_window(term)
    choose(term, "M-e", "Wages...", "w")
    term.wait_for(("Wage Entry", "25.00"))
    term.type("1000000")
    term.keys("Enter")
    term.wait_for("Rate entered is too Large")
    term.keys("Enter")
    term.wait_for(("Wage Entry", "25.00"), absent="Rate entered is too Large")
    term.type("30")
    term.keys("Enter")
    term.wait_for(TITLE, absent="Wage Entry", what="Wage Entry closed by OK with the rate 30")
    choose(term, "M-d", "Earnings Summary", "s")
    term.wait_for(("Employer Balance", " 30 ", "2400.00"), never="25.0030",
                  what="the rate 30 (not 25.0030) and its billing 2400.00")
    close_by_escape(term, "Earnings Summary")
    exit_program(term)


def case_paste_into_rate(term, workdir, nurvo):
    # A bracketed paste (tmux's paste-buffer -p) into the Rate field replaces its selected text
    # with what typing would take; its line end presses no button, so the dialog stays open.
    start_to_main_window(term)
    choose(term, "M-e", "Wages...", "w")
    term.wait_for(("Wage Entry", "25.00"))
    term.tmux("set-buffer", "-b", "e2e", "12.5\n")
    term.tmux("paste-buffer", "-p", "-d", "-b", "e2e", "-t", "0")
    term.wait_for(("Wage Entry", "12.5"), absent="25.00", what="the pasted rate in Wage Entry")
    term.wait_stable()
    if "Wage Entry" not in term.screen():
        raise Failure("expected Wage Entry to stay open after the paste; the screen:\n"
                      + term.screen())
    term.keys("Enter")
    term.wait_for(TITLE, absent="Wage Entry", what="Wage Entry closed by OK")
    choose(term, "M-d", "Earnings Summary", "s")
    term.wait_for(("Employer Balance", " 12.5 ", "1000.00"),
                  what="the pasted rate 12.5 and its billing 1000.00")
    close_by_escape(term, "Earnings Summary")
    exit_program(term)


def case_small_terminal_move(term, workdir, nurvo):
    # 40 x 15: the main window fits whole from the start; the Earnings Summary sticks out on
    # every side, and Alt+F7 with the arrows brings its title and left edge into view.
    term.wait_for("Ok", what="the About box's OK")
    term.keys("Enter")
    screen = term.wait_for("Entry  Display  Exit", absent="Ok")
    if "[▼][▲]┐" not in screen.splitlines()[0]:
        raise Failure(f"the main window's title row is cut:\n{screen}")
    term.keys("M-d", "s")
    term.wait_for("1235.32", what="the Earnings Summary")
    # The title bar starts above the screen: Down brings it, with the keys of Move, into view.
    term.keys("M-F7", *(["Down"] * 6))
    term.wait_for("Enter keeps, Esc cancels", what="the keys of Move in the title bar")
    term.keys(*(["Right"] * 16))
    term.keys("Enter")
    screen = term.wait_for(("Earnings", "Rate"), absent="move",
                           what="the summary's title and left edge in view after Alt+F7")
    if not screen.splitlines()[0].startswith("┌"):
        raise Failure(f"the summary's top left corner is not at the screen's:\n{screen}")
    term.keys("Escape")
    term.wait_for("Entry  Display  Exit", absent="Earnings", what="the main window after Esc")
    exit_program(term)


SIZES = {"large_terminal": (200, 60), "small_terminal": (40, 12), "small_terminal_move": (40, 15)}


def run_keys_under_every_term(nurvo, workdir):
    # F10 enters the action bar and Shift+Tab moves back, whatever TERM names: tmux sends its
    # keys in the xterm forms, which some of these descriptions do not name. F10, Enter opens
    # Entry, Enter chooses Wages...; 7 replaces the rate, Tab goes to Hours, Shift+Tab back to
    # Rate, 9 replaces it; Enter presses OK. The summary shows the rate 9.
    for run, term_name in enumerate(("xterm-256color", "xterm-mono", "vt100", "linux", "screen")):
        term = ProgramPane(nurvo, workdir, 80, 24, run=run + 1, environment={"TERM": term_name})
        try:
            start_to_main_window(term)
            term.keys("F10")
            term.keys("Enter")
            term.wait_for("Wages...", what=f"the Entry menu after F10 and Enter ({term_name})")
            term.keys("Enter")
            term.wait_for(("Wage Entry", "Rate"), what=f"Wage Entry ({term_name})")
            term.type("7")
            term.keys("Tab")
            term.keys("BTab")
            term.type("9")
            term.keys("Enter")
            term.wait_for(TITLE, absent="Wage Entry", what=f"Wage Entry closed by OK ({term_name})")
            choose(term, "M-d", "Earnings Summary", "s")
            # 9 x 80 hours; with Shift+Tab lost, 7 x 9 would be billed.
            term.wait_for(("Employer Balance", "720.00"),
                          what=f"the rate 9 typed after Shift+Tab went back ({term_name})")
            close_by_escape(term, "Earnings Summary")
            exit_program(term)
        finally:
            term.close()


def run_no_terminal(nurvo, workdir):
    """Started without a terminal: one line on standard error and a non-zero status."""
    result = subprocess.run([nurvo], cwd=workdir, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=DEADLINE)
    if result.returncode == 0:
        raise Failure("exit status 0 without a terminal")
    lines = result.stderr.splitlines()
    if len(lines) != 1 or "terminal" not in lines[0]:
        raise Failure(f"expected one line on standard error naming the terminal, saw {lines!r}")
    if os.path.exists(os.path.join(workdir, "NURVO.PFL")):
        raise Failure("a profile was written by a run that never started")


def in_terminal(case, columns=80, rows=24):
    """A case that starts with nurvo in a terminal of its own, columns x rows."""
    def run(nurvo, workdir):
        term = terminal(nurvo, workdir, columns, rows)
        try:
            case(term, workdir, nurvo)
        finally:
            term.close()
    return run


def cases():
    """Every case by name: the case_ functions in a terminal of the size SIZES gives them, and
    the two that start the program themselves."""
    table = {}
    for name, case in globals().items():
        if name.startswith("case_"):
            name = name[len("case_"):]
            table[name] = in_terminal(case, *SIZES.get(name, (80, 24)))
    table.update(help_unreachable=run_help_unreachable, no_terminal=run_no_terminal,
                 keys_under_every_term=run_keys_under_every_term)
    return table


if __name__ == "__main__":
    sys.exit(script_main("end-to-end tests of nurvo in a real terminal", cases(), "nurvo_e2e"))

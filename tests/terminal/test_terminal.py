#!/usr/bin/env python3
"""The terminal backend in a real terminal: term_probe runs in a private tmux server (80 x 24),
driven by keys, signals and resizes; its events file, the screen and the terminal's modes are
checked. Usage: test_terminal.py PROBE PM_HEADER [unittest arguments]."""

import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from script_cases import SKIPPED, private_folder  # noqa: E402
from terminal_harness import ProgramPane  # noqa: E402

PROBE = ""
VK = {}  # VK_* name -> value, read from pm/core/pm_core.h

# The modes the tests watch while the probe runs; restored, they are a fresh pane's (the
# harness's expect_terminal_restored checks those and a few more).
FLAGS = ("alternate=#{alternate_on} cursor=#{cursor_flag} mouse=#{mouse_any_flag} "
         "cursor-keys=#{keypad_cursor_flag} keypad=#{keypad_flag}")
RESTORED = "alternate=0 cursor=1 mouse=0 cursor-keys=0 keypad=0"
RUNNING = "alternate=1 cursor=1 mouse=1 cursor-keys=1 keypad=1"


class Probe(ProgramPane):
    """term_probe in the only pane of a tmux server of its own (terminal_harness.ProgramPane),
    in a private folder that the test removes when it ends, with job control, so that Ctrl+Z
    stops the probe alone and the harness brings it back. The probe writes its events to the
    file events there; arguments come after that file's name, the other options are
    ProgramPane's (environment, unset, stdin, stdout)."""

    def __init__(self, test, locale="C.UTF-8", arguments=(), size=(80, 24), environment=None,
                 job_control=True, **options):
        folder = test.enterContext(private_folder("nurvo-term"))
        self.events_path = os.path.join(folder, "events")
        super().__init__(PROBE, folder, size[0], size[1], arguments=[self.events_path, *arguments],
                         environment={"LC_ALL": locale, "LANG": locale, **(environment or {})},
                         locale="C.UTF-8", job_control=job_control, **options)
        test.addCleanup(self.close)

    def flags(self):
        return self.display(FLAGS)

    def events(self):
        """The event lines written so far; a line still being written is not one yet."""
        try:
            with open(self.events_path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        return text[:text.rfind("\n") + 1].splitlines()

    def wait(self, check, expected, seen):
        """Polls check() often: the round trip of a key is measured by it."""
        self.wait_until(check, expected, seen, interval=0.005)

    def wait_ready(self):
        """Waits for the whole first screen: the terminal shows it row by row as it arrives, so
        READY alone may come before the rows below it; the bottom right Z is written last."""
        def drawn():
            lines = self.screen().splitlines()
            return (len(self.events()) >= 1 and len(lines) >= 5 and "READY" in lines[4]
                    and lines[-1].endswith("Z"))
        self.wait(drawn, "the probe's screen (READY, and Z in the bottom right cell)",
                  self.screen)

    def pid(self):
        return int(self.events()[0].split()[1])

    def next_event(self, action, what):
        """Runs action and returns the first event line it caused."""
        count = len(self.events())
        action()
        self.wait(lambda: len(self.events()) > count, "an event for " + what,
                  lambda: "no new event; events: %s" % self.events()[-3:])
        return self.events()[count]

    def send(self, *keys):
        self.tmux("send-keys", "-t", "0", *keys)

    def wait_flags(self, expected, what):
        """tmux reads the pane's output in its own time: modes the probe sent just before it
        ended or stopped may not be parsed yet when the harness's files show that it did."""
        self.wait(lambda: self.flags() == expected, "%s: %s" % (what, expected), self.flags)


def key_line(vk=0, ch=0, shift=0, ctrl=0, alt=0):
    return "key vk=%d ch=%d shift=%d ctrl=%d alt=%d" % (vk, ch, shift, ctrl, alt)


class TerminalTest(unittest.TestCase):

    def test_glyphs_follow_the_locale(self):
        utf8 = ["┌───┐", "│AB │   ░▒▓ é ═║╔", "└───┘"]
        ascii = ["+---+", "|AB |   ### e -|+", "+---+"]
        for locale, rows in (("C.UTF-8", utf8), ("C", ascii), ("POSIX", ascii)):
            with self.subTest(locale=locale):
                pane = Probe(self, locale=locale)
                pane.wait_ready()
                lines = pane.screen().splitlines()
                self.assertEqual([line.rstrip() for line in lines[:3]], rows)
                # The bottom right cell is written too.
                self.assertEqual(lines[23], " " * 79 + "Z")
                if locale != "C.UTF-8":
                    self.assertTrue(all(ord(c) < 128 for c in pane.screen()),
                                    "only ASCII on a %s terminal: %r" % (locale, pane.screen()))

    def test_colours_and_their_monochrome_fallbacks(self):
        def sgr_parameters(text):
            return [set(p.split(";")) for p in re.findall(r"\x1b\[([0-9;]*)m", text)]
        colours = {str(n) for n in list(range(30, 38)) + list(range(40, 48))}
        for term, colour in (("tmux-256color", True), ("xterm-mono", False)):
            with self.subTest(term=term):
                pane = Probe(self, environment={"TERM": term})
                pane.wait_ready()
                screen = pane.tmux("capture-pane", "-p", "-e")
                used = set().union(*sgr_parameters(screen))
                ready = screen.splitlines()[4]
                if colour:
                    self.assertIn("44", used, "a blue desktop: %r" % screen)
                    # A cell under a shadow keeps its character and is drawn dimmed.
                    dim = screen.splitlines()[3]
                    self.assertIn("DIM", dim)
                    self.assertIn("2", set().union(*sgr_parameters(dim.split("DIM")[0])),
                                  "dim before DIM: %r" % dim)
                else:
                    self.assertFalse(used & colours, "no colours on %s: %r" % (term, screen))
                    # The highlighted menu item is shown in reverse video.
                    self.assertIn("7", set().union(*sgr_parameters(ready.split("READY")[0])),
                                  "reverse before READY: %r" % ready)

    def test_control_characters_in_cells_never_reach_the_terminal(self):
        # The cells hold ESC [ 2 J, CSI 2 J, BEL and DEL: sent as such they would clear the
        # screen; they must show as '?' with the rest of the screen intact.
        pane = Probe(self)
        pane.wait_ready()
        lines = pane.screen().splitlines()
        self.assertEqual(lines[5].rstrip(), "<?[2J|?2J|?|?>END")
        self.assertEqual(lines[0].rstrip(), "┌───┐")
        self.assertEqual(lines[4].rstrip(), "READY")

    def test_keys_arrive_as_events(self):
        cases = [
            (["F1"], key_line(VK["VK_F1"])),
            (["F10"], key_line(VK["VK_F10"])),
            (["BTab"], key_line(VK["VK_BACKTAB"], shift=1)),
            (["Up"], key_line(VK["VK_UP"])),
            (["Down"], key_line(VK["VK_DOWN"])),
            (["Left"], key_line(VK["VK_LEFT"])),
            (["Right"], key_line(VK["VK_RIGHT"])),
            (["S-Left"], key_line(VK["VK_LEFT"], shift=1)),
            (["S-Up"], key_line(VK["VK_UP"], shift=1)),
            (["C-Right"], key_line(VK["VK_RIGHT"], ctrl=1)),
            (["Home"], key_line(VK["VK_HOME"])),
            (["End"], key_line(VK["VK_END"])),
            (["PPage"], key_line(VK["VK_PAGEUP"])),
            (["NPage"], key_line(VK["VK_PAGEDOWN"])),
            (["IC"], key_line(VK["VK_INSERT"])),
            (["DC"], key_line(VK["VK_DELETE"])),
            (["Enter"], key_line(VK["VK_NEWLINE"])),
            (["Tab"], key_line(VK["VK_TAB"])),
            (["BSpace"], key_line(VK["VK_BACKSPACE"])),
            (["Space"], key_line(VK["VK_SPACE"], ch=32)),
            (["Escape"], key_line(VK["VK_ESC"])),
            (["M-x"], key_line(ch=ord("x"), alt=1)),
            (["M-e"], key_line(ch=ord("e"), alt=1)),
            (["M-F4"], key_line(VK["VK_F4"], alt=1)),
            (["M-Space"], key_line(VK["VK_SPACE"], ch=32, alt=1)),
            (["M-["], key_line(ch=ord("["), alt=1)),
            (["M-O"], key_line(ch=ord("O"), alt=1)),
            # A sequence the terminal's description does not name is dropped, not typed.
            (["-H", "1b", "5b", "39", "39", "3b", "35", "7e", "77"], key_line(ch=ord("w"))),
            (["-H", "1b", "4f", "5a", "77"], key_line(ch=ord("w"))),
            (["C-a"], key_line(ch=ord("a"), ctrl=1)),
            (["-l", "w"], key_line(ch=ord("w"))),
            (["-l", "é"], key_line(ch=0xE9)),
            (["-l", "€"], key_line(ch=0x20AC)),
            (["C-l"], "redraw"),
        ]
        pane = Probe(self)
        pane.wait_ready()
        for keys, expected in cases:
            with self.subTest(keys=keys):
                line = pane.next_event(lambda: pane.send(*keys), " ".join(keys))
                self.assertEqual(line, expected)

    def test_common_sequences_on_every_terminal_type(self):
        # Terminals often call themselves something else (xterm -tn vt100, a TERM inherited
        # over ssh): the ECMA-48 and xterm forms of cursor, editing and function keys and
        # back-tab work beside the description's own, on every TERM. tmux's own keys too.
        def raw(text):
            return ["-H"] + ["%02x" % ord(c) for c in text]
        cases = [
            (raw("\x1b[21~"), key_line(VK["VK_F10"])),
            (raw("\x1b[Z"), key_line(VK["VK_BACKTAB"], shift=1)),
            (["F10"], key_line(VK["VK_F10"])),
            (["BTab"], key_line(VK["VK_BACKTAB"], shift=1)),
            (raw("\x1bOP"), key_line(VK["VK_F1"])),
            (raw("\x1b[11~"), key_line(VK["VK_F1"])),
            (raw("\x1b[[A"), key_line(VK["VK_F1"])),
            (raw("\x1b[24~"), key_line(VK["VK_F12"])),
            (raw("\x1b[1;2P"), key_line(VK["VK_F1"], shift=1)),
            (raw("\x1b[A"), key_line(VK["VK_UP"])),
            (raw("\x1bOB"), key_line(VK["VK_DOWN"])),
            (raw("\x1b[1;5C"), key_line(VK["VK_RIGHT"], ctrl=1)),
            (raw("\x1b[H"), key_line(VK["VK_HOME"])),
            (raw("\x1b[4~"), key_line(VK["VK_END"])),
            (raw("\x1b[3~"), key_line(VK["VK_DELETE"])),
            (raw("\x1b[3;3~"), key_line(VK["VK_DELETE"], alt=1)),
            (raw("\x1b[6~"), key_line(VK["VK_PAGEDOWN"])),
            (raw("\x1bOM"), key_line(VK["VK_ENTER"])),
            (raw("\x1b\x1b[21~"), key_line(VK["VK_F10"], alt=1)),
            # Alt as Esc (what mode 1036 asks of xterm), and a letter with the eighth bit,
            # which in a UTF-8 locale is a typed letter and stays one.
            (raw("\x1be"), key_line(ch=ord("e"), alt=1)),
            (["-l", "é"], key_line(ch=0xE9)),
            # A sequence no form names is dropped whole.
            (raw("\x1b[99;9zw"), key_line(ch=ord("w"))),
        ]
        for term in ("xterm-256color", "xterm-mono", "vt100", "linux", "screen"):
            pane = Probe(self, environment={"TERM": term})
            pane.wait_ready()
            for keys, expected in cases:
                with self.subTest(term=term, keys=keys):
                    line = pane.next_event(lambda: pane.send(*keys), " ".join(keys))
                    self.assertEqual(line, expected)
            pane.send("q")
            self.assertEqual(pane.wait_exit(), 0)

    def test_bracketed_paste_arrives_whole(self):
        # tmux brackets a paste (paste-buffer -p) for a program that turned mode 2004 on; the
        # paste is one event with its text, however long, and keys after it are keys again.
        pane = Probe(self)
        pane.wait_ready()
        for text, shown in (("12.5", "12.5"), ("a\tb\nc", "a.b.c"), ("x" * 5000, "x" * 100)):
            with self.subTest(length=len(text)):
                pane.tmux("set-buffer", "-b", "probe", text)
                line = pane.next_event(
                    lambda: pane.tmux("paste-buffer", "-p", "-d", "-b", "probe", "-t", "0"),
                    "a paste")
                self.assertEqual(line, "paste %d %s" % (len(text), shown))
        self.assertEqual(pane.next_event(lambda: pane.send("w"), "w"), key_line(ch=ord("w")))
        # A paste whose end never comes is taken as it is once the terminal has been quiet a
        # second in it; keys are keys again.
        line = pane.next_event(lambda: pane.send("-H", "1b", "5b", "32", "30", "30", "7e", "61",
                                                 "62"), "a paste without its end")
        self.assertEqual(line, "paste 2 ab")
        self.assertEqual(pane.next_event(lambda: pane.send("w"), "w"), key_line(ch=ord("w")))

    def test_lone_escape_arrives_quickly(self):
        # Curses waits a whole second by default to tell Esc from Alt+key. The time from
        # send-keys to the event also holds starting tmux and being scheduled, which a loaded
        # machine stretches; so the Esc's quickest round is set against a plain key's quickest
        # round taken the same way: what is left is the wait for a following byte. A wait of a
        # second shows in every round, however quiet.
        pane = Probe(self)
        pane.wait_ready()

        def round_trip(key, expected):
            start = time.monotonic()
            line = pane.next_event(lambda: pane.send(key), key)
            self.assertEqual(line, expected)
            return (time.monotonic() - start) * 1000

        escapes, plain = [], []
        for _ in range(12):
            plain.append(round_trip("w", key_line(ch=ord("w"))))
            escapes.append(round_trip("Escape", key_line(VK["VK_ESC"])))
            if len(escapes) >= 3 and min(escapes) - min(plain) < 100:
                break
        self.assertLess(min(escapes) - min(plain), 100,
                        "Esc's extra delay in ms (quickest Esc %.1f less quickest plain key %.1f); "
                        "Esc rounds %s, plain rounds %s"
                        % (min(escapes), min(plain), ["%.1f" % d for d in escapes],
                           ["%.1f" % d for d in plain]))

    def test_mouse_buttons(self):
        # X10 reports: ESC [ M, 32 + button (0 left, 1 middle, 2 right, 3 release), 33 + x, 33 + y.
        def report(button, x, y):
            return ["-H", "1b", "5b", "4d"] + ["%02x" % (32 + button), "%02x" % (33 + x),
                                               "%02x" % (33 + y)]
        pane = Probe(self)
        pane.wait_ready()
        for button, expected in ((0, 1), (2, 2), (1, 3)):  # the right button is PM's button 2
            with self.subTest(button=button):
                down = pane.next_event(lambda: pane.send(*report(button, 4, 2)),
                                       "a press")
                self.assertEqual(down, "mouse down button=%d at=4,2" % expected)
                up = pane.next_event(lambda: pane.send(*report(3, 4, 2)),
                                     "a release")
                self.assertEqual(up, "mouse up button=%d at=4,2" % expected)
        # Reports that arrive together keep their order.
        count = len(pane.events())
        pane.send(*(report(0, 1, 1) + report(3, 1, 1)[1:] + report(2, 7, 3)[1:]
                                 + report(3, 7, 3)[1:]))
        pane.wait(lambda: len(pane.events()) >= count + 4, "four mouse events", pane.events)
        self.assertEqual(pane.events()[count:count + 4],
                         ["mouse down button=1 at=1,1", "mouse up button=1 at=1,1",
                          "mouse down button=2 at=7,3", "mouse up button=2 at=7,3"])

    def test_resize_delivers_the_new_size(self):
        pane = Probe(self)
        pane.wait_ready()
        for columns, rows in ((100, 30), (40, 12), (1, 1), (300, 100), (80, 24)):
            with self.subTest(size=(columns, rows)):
                line = pane.next_event(
                    lambda: pane.resize(columns, rows),
                    "a resize")
                self.assertEqual(line, "resize %dx%d" % (columns, rows))
                if columns * rows == 1:
                    continue  # its only cell is the last one, which curses leaves alone
                pane.wait(lambda: pane.screen().splitlines()[rows - 1:rows] ==
                          [" " * (columns - 1) + "Z"], "the screen redrawn at the new size",
                          pane.screen)

    def test_close_signals_end_the_program_normally(self):
        for signals in ([signal.SIGTERM], [signal.SIGHUP]):
            names = "+".join(s.name for s in signals)
            with self.subTest(signals=names):
                pane = Probe(self)
                pane.wait_ready()
                for sent in signals:
                    os.kill(pane.pid(), sent)
                self.assertEqual(pane.wait_exit(), 0)
                self.assertEqual(pane.events()[1:], ["close", "ended"])
                pane.expect_terminal_restored()

    def test_second_terminate_while_closing_is_absorbed(self):
        # The probe lingers after a close, as a program does while it saves: a second SIGTERM
        # then adds nothing (one Close however many) and must not end it. Sent back to back
        # instead, the second might land after the probe's shutdown has put the default
        # action back (right once it has given the terminal back): a race the scheduler decides.
        pane = Probe(self, arguments=["--linger"])
        pane.wait_ready()
        self.assertEqual(pane.next_event(lambda: os.kill(pane.pid(), signal.SIGTERM),
                                         "SIGTERM"), "close")
        os.kill(pane.pid(), signal.SIGTERM)
        # Pending before the q can be read, the signal is taken before it.
        self.assertEqual(pane.next_event(lambda: pane.send("q"), "q"),
                         key_line(ch=ord("q")))
        self.assertEqual(pane.wait_exit(), 0)
        self.assertEqual(pane.events()[1:], ["close", key_line(ch=ord("q")), "ended"])
        pane.expect_terminal_restored()

    def test_a_close_and_a_ctrl_c_in_one_wake_up_hand_the_close_on_first(self):
        # Stopped in its wait, the probe gets SIGTERM and SIGINT pending together; SIGCONT runs
        # both handlers (SIGTERM's first, nested last) before the interrupted poll returns. The
        # close must reach the program before the emergency exit, as Nurvo's save must.
        # Without job control, so that the shell running it does not take the stop for an end.
        pane = Probe(self, arguments=["--linger"], job_control=False)
        pane.wait_ready()
        pid = pane.pid()
        os.kill(pid, signal.SIGSTOP)
        deadline = time.monotonic() + 10
        while not self._stopped(pid):
            self.assertLess(time.monotonic(), deadline, "the probe did not stop")
            time.sleep(0.01)
        os.kill(pid, signal.SIGTERM)
        os.kill(pid, signal.SIGINT)
        os.kill(pid, signal.SIGCONT)
        self.assertEqual(pane.wait_exit(), 130)
        self.assertIn("close", pane.events())
        pane.expect_terminal_restored()

    @staticmethod
    def _stopped(pid):
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "T"

    def test_ctrl_c_closes_and_a_second_ends_at_once(self):
        pane = Probe(self, arguments=["--linger"])
        pane.wait_ready()
        self.assertEqual(pane.next_event(lambda: pane.send("C-c"), "Ctrl+C"),
                         "close")
        pane.send("C-c")
        self.assertEqual(pane.wait_exit(), 130)
        self.assertNotIn("ended", pane.events())
        pane.expect_terminal_restored()

    def test_crash_gives_the_terminal_back(self):
        pane = Probe(self)
        pane.wait_ready()
        pane.send("!")  # the probe aborts
        self.assertEqual(pane.wait_exit(), 128 + signal.SIGABRT)
        pane.expect_terminal_restored()

    def test_suspend_and_continue(self):
        pane = Probe(self)
        pane.wait_ready()
        pane.send("C-z")
        pane.wait_stopped()
        pane.expect_terminal_restored(stopped=True)
        line = pane.next_event(pane.resume, "fg")
        self.assertEqual(line, "redraw")
        pane.wait(lambda: "READY" in pane.screen(), "the screen back", pane.screen)
        pane.wait_flags(RUNNING, "every mode back after fg")
        pane.send("q")
        self.assertEqual(pane.wait_exit(), 0)
        # One Redraw for the stop and the continue together.
        self.assertEqual(pane.events()[1:], ["redraw", key_line(ch=ord("q")), "ended"])
        pane.expect_terminal_restored()

    def test_continue_after_a_stop_from_outside_sets_every_mode_again(self):
        # SIGSTOP from another shell; meanwhile the shell turns the mouse, cursor-key and
        # keypad modes off and its line modes on, as some shells do at their prompt; fg.
        pane = Probe(self, on_stop="stty sane; printf '\\033[?1000l\\033[?1l\\033>'")
        pane.wait_ready()
        pane.wait_flags(RUNNING, "terminal state while the probe runs")
        os.kill(pane.pid(), signal.SIGSTOP)
        pane.wait_stopped()
        pane.wait_flags("alternate=1 cursor=1 mouse=0 cursor-keys=0 keypad=0",
                        "the modes the shell set while the probe was stopped")
        self.assertEqual(pane.next_event(pane.resume, "fg"), "redraw")
        pane.wait_flags(RUNNING, "every mode back after fg")
        # And raw input again: one key is one event, without Enter.
        self.assertEqual(pane.next_event(lambda: pane.send("w"), "w"), key_line(ch=ord("w")))
        pane.send("q")
        self.assertEqual(pane.wait_exit(), 0)
        pane.expect_terminal_restored()

    def test_exit_restores_the_terminal(self):
        # q shuts the backend down; x calls exit() and leaves it to the exit handler.
        for key, status in (("q", 0), ("x", 3)):
            with self.subTest(key=key):
                pane = Probe(self)
                pane.wait_ready()
                # The modes may still be on their way behind the screen's last cell.
                pane.wait_flags(RUNNING, "terminal state while the probe runs")
                pane.send(key)
                self.assertEqual(pane.wait_exit(), status)
                pane.expect_terminal_restored()

    def test_title_is_filtered(self):
        pane = Probe(self)
        pane.wait_ready()
        pane.next_event(lambda: pane.send("t"), "t")
        # The probe's title holds ESC ] 0 ; ... BEL and a stray byte: only the printable rest.
        pane.wait(lambda: pane.display("#{pane_title}") == "Probe]0;evil Tétle",
                  "the filtered title", lambda: pane.display("#{pane_title}"))

    def test_refuses_without_a_usable_terminal(self):
        cases = [
            ({"stdin": os.devnull}, "standard input is not a terminal"),
            ({"stdout": "out"}, "standard output is not a terminal"),
            ({"unset": ["TERM"]}, "TERM is not set"),
            ({"environment": {"TERM": ""}}, "TERM is not set"),
            ({"environment": {"TERM": "nosuch-term"}},
             'the terminal "nosuch-term" (TERM) is not known to terminfo'),
            ({"environment": {"TERM": "dumb"}}, 'the terminal "dumb" (TERM) cannot move the cursor'),
            # A TERM holding an escape sequence is named without it.
            ({"environment": {"TERM": "\x1b[2Jx"}},
             'the terminal "[2Jx" (TERM) is not known to terminfo'),
        ]
        for options, reason in cases:
            with self.subTest(reason=reason):
                pane = Probe(self, **options)
                self.assertEqual(pane.wait_exit(), 1)
                self.assertEqual(pane.stderr(), "term_probe: %s\n" % reason)
                pane.expect_terminal_restored()
        # And with no terminal at all, as under CTest.
        result = subprocess.run([PROBE, os.devnull], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
        self.assertEqual((result.returncode, result.stderr),
                         (1, b"term_probe: standard input is not a terminal\n"))


def main():
    global PROBE
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROBE = os.path.abspath(sys.argv[1])
    with open(sys.argv[2]) as header:
        for name, value in re.findall(r"#define (VK_\w+) (0x[0-9A-Fa-f]+|\d+)", header.read()):
            VK[name] = int(value, 0)
    if shutil.which("tmux") is None:
        print("SKIPPED: tmux is not installed (make deps installs it)")
        sys.exit(SKIPPED)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


if __name__ == "__main__":
    main()

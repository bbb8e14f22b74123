"""terminal_harness.py: a program in a real terminal, for the end-to-end, fault, terminal and
bench scripts. TmuxServer is a tmux server of its own (its socket in a private folder) with
one pane running a command; ProgramPane runs a program there inside a shell that keeps the
pane after it ends and records its exit status, its standard error and the tty settings
before and after. Every wait polls with a deadline and fails naming what it expected and
what it saw. The pty side (a program in a pseudo-terminal of its own, its raw output
recorded) is pty_session.py beside this file. Python standard library only.
"""

import os
import re
import shutil
import subprocess
import time

# Seconds to wait for any one screen or event: generous, for a loaded machine and a sanitizer
# build; a check that passes waits only until what it expects is there.
DEADLINE = 30.0
# The terminal modes of a fresh pane, as display-message reports them with RESTORED_FORMAT.
RESTORED_FORMAT = ("#{alternate_on} #{cursor_flag} #{insert_flag} #{keypad_cursor_flag} "
                   "#{keypad_flag} #{mouse_any_flag} #{origin_flag} #{wrap_flag}")
RESTORED = ["0", "1", "0", "0", "0", "0", "0", "1"]


# What tmux's capture-pane -e writes around a cell's text (SGR and the like), and the DEC line
# drawing letters it marks with SO ... SI (the state carries from line to line).
CAPTURE_TOKEN = re.compile(r"\x1b\[[0-?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)"
                           r"|\x1b[()][0-~]|\x1b[ -/]*[0-~]|[\x0e\x0f]|.", re.S)
LINE_DRAWING = dict(zip("qxlkmjtuwvn", "─│┌┐└┘├┤┬┴┼"))


def shown_text(captured):
    """A capture-pane -e screen as a person sees it: the sequences dropped, cells drawn through
    DEC line drawing as their box glyphs, each line without its trailing blanks (as plain
    capture-pane gives it)."""
    lines, shifted = [], False
    for line in captured.split("\n"):
        text = []
        for token in CAPTURE_TOKEN.findall(line):
            if token in ("\x0e", "\x0f"):
                shifted = token == "\x0e"
            elif not token.startswith("\x1b"):
                text.append(LINE_DRAWING.get(token, token) if shifted else token)
        lines.append("".join(text).rstrip(" "))
    return "\n".join(lines)


class Failure(AssertionError):
    """A check failed; the text says what was expected and what was seen. An AssertionError,
    so that a unittest case that meets one counts as failed rather than in error."""


class Skip(Exception):
    """The case cannot run here (no tmux, say); the text says why."""


def shell_quote(text):
    return "'" + str(text).replace("'", "'\\''") + "'"


class TmuxServer:
    """A tmux server of its own on a socket in folder, with one pane running command (a list of
    words) in cwd (folder unless given), columns x rows. client_environment is added to the
    environment tmux itself runs in; pane_environment to the pane's (tmux new-session -e)."""

    def __init__(self, folder, command, columns=80, rows=24, cwd=None, socket="tmux.sock",
                 client_environment=None, pane_environment=None):
        if not shutil.which("tmux"):
            raise Skip("tmux is not installed")
        self.folder = folder
        # A server of its own for each run: a server just killed may still hold its socket.
        self.socket = os.path.join(folder, socket)
        self.environment = dict(os.environ, **(client_environment or {}))
        self.environment.pop("TMUX", None)
        extra = []
        for name, value in (pane_environment or {}).items():
            extra += ["-e", f"{name}={value}"]
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", str(columns), "-y", str(rows),
                  "-c", cwd or folder, *extra, *command)
        self.tmux("set-option", "-g", "remain-on-exit", "on")

    def tmux(self, *args, check=True):
        result = subprocess.run(["tmux", "-S", self.socket] + list(args), capture_output=True,
                                env=self.environment, timeout=DEADLINE)
        if check and result.returncode != 0:
            raise Failure(f"tmux {' '.join(args)}: "
                          f"{result.stderr.decode('utf-8', 'replace').strip()}")
        return result.stdout.decode("utf-8", "replace")

    def screen(self):
        # Lines drawn through DEC line drawing read as their letters in a plain capture.
        return shown_text(self.tmux("capture-pane", "-p", "-e", "-t", "0"))

    def display(self, format_text):
        """What display-message makes of a format (#{cursor_flag} and the like) for the pane."""
        return self.tmux("display-message", "-p", "-t", "0", format_text).strip()

    def keys(self, *keys):
        """Sends keys in order (tmux key names: "Enter", "M-x", "F1"). The program reads them in
        order however fast they come, with one exception: an Esc is told from Alt+key by the
        gap after it, so a key sent after an Esc must wait until the screen shows it was taken."""
        for key in keys:
            self.tmux("send-keys", "-t", "0", key)

    def type(self, text):
        self.tmux("send-keys", "-t", "0", "-l", text)

    def resize(self, columns, rows):
        self.tmux("resize-window", "-t", "0", "-x", str(columns), "-y", str(rows))

    def wait_for(self, text, absent=None, what=None, never=None, deadline=DEADLINE):
        """Waits until text (one text or several) is on the screen and absent, if given, is not;
        fails at once if never, if given, shows. The screen is polled until it is whole: the
        terminal shows a repaint as it arrives, one row after another."""
        wanted = (text,) if isinstance(text, str) else tuple(text)
        end = time.monotonic() + deadline
        screen = ""
        while time.monotonic() < end:
            screen = self.screen()
            if never is not None and never in screen:
                raise Failure(f"{never!r} on the screen:\n{screen}")
            if all(t in screen for t in wanted) and (absent is None or absent not in screen):
                return screen
            time.sleep(0.05)
        missing = [t for t in wanted if t not in screen]
        raise Failure(f"expected {what or ', '.join(map(repr, wanted))} on the screen"
                      + (f" without {absent!r}" if absent else "")
                      + (f" (missing {', '.join(map(repr, missing))})" if missing else "")
                      + f"; the screen was:\n{screen}")

    def wait_until(self, check, expected, seen=None, deadline=DEADLINE, interval=0.05):
        """Polls check() until it is true; fails naming what was expected and, when seen is
        given, what seen() shows at the end (the screen otherwise)."""
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            if check():
                return
            time.sleep(interval)
        if check():
            return
        raise Failure(f"expected {expected}; saw {seen() if seen else self.screen()}")

    def wait_stable(self, quiet=0.2, deadline=DEADLINE):
        """Waits until the screen stays the same for quiet seconds; returns it."""
        end = time.monotonic() + deadline
        last, since = self.screen(), time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.05)
            now = self.screen()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return now
        return last

    def pane_pid(self):
        return int(self.display("#{pane_pid}"))

    def program_pid(self):
        """The pid of the program the pane's shell runs: the shell's child."""
        shell = self.pane_pid()
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            try:
                with open(f"/proc/{shell}/task/{shell}/children") as f:
                    children = f.read().split()
            except FileNotFoundError:
                children = []
            if children:
                return int(children[0])
            time.sleep(0.05)
        raise Failure("expected the program running under the pane's shell, found no child")

    def close(self):
        self.tmux("kill-server", check=False)


class ProgramPane(TmuxServer):
    """program (with arguments) in a tmux pane, in cwd (folder unless given), with environment
    set and the names in unset removed; the harness's files (run.sh, status, stderr.txt,
    stty.before and stty.after) are kept in folder. locale, when given, is the locale of tmux
    itself; limits, when given, are shell commands (ulimit) run before the program, for it
    alone; stdin and stdout, when given, are files the program reads and writes instead of the
    terminal. With job_control the program runs in a process group of its own, as a shell at
    a prompt runs it: Ctrl+Z stops it alone (stty.stopped and stopped are written then, and
    resume() brings it back to the foreground) and Ctrl+C reaches it alone; so does a SIGSTOP
    from outside, and on_stop, when given, is a shell command run while it is stopped (as an
    interactive shell puts its own tty modes back: "stty sane")."""

    def __init__(self, program, folder, columns=80, rows=24, environment=None, unset=(),
                 cwd=None, run=1, locale=None, limits=None, arguments=(), stdin=None,
                 stdout=None, job_control=False, on_stop=None):
        self.status_path = os.path.join(folder, "status")
        for name in ("status", "stopped", "resume"):  # left by an earlier run in the folder
            if os.path.exists(os.path.join(folder, name)):
                os.remove(os.path.join(folder, name))
        files = {name: shell_quote(os.path.join(folder, name))
                 for name in ("status", "status.tmp", "stderr.txt", "stty.before", "stty.after",
                              "stty.stopped", "stopped", "resume")}
        script = os.path.join(folder, f"run{run}.sh")
        exports = "".join(f"export {k}={shell_quote(v)}\n" for k, v in (environment or {}).items())
        unsets = "".join(f"unset {name}\n" for name in unset)
        command = " ".join(shell_quote(word) for word in (program, *arguments))
        command += (f" < {shell_quote(stdin)}" if stdin else "") + (
            f" > {shell_quote(stdout)}" if stdout else "") + f" 2> {files['stderr.txt']}"
        # A stopped job (status 128 + SIGTSTP, or + SIGSTOP) waits until resume() and is
        # brought back by fg.
        stopped = ('while [ "$rc" = 148 ] || [ "$rc" = 147 ]; do\n'
                   f"  stty -g > {files['stty.stopped']}; {on_stop or ':'}; : > {files['stopped']}\n"
                   f"  while [ ! -e {files['resume']} ]; do sleep 0.02; done\n"
                   f"  rm -f {files['resume']}\n"
                   "  fg; rc=$?\n"
                   "done\n")
        with open(script, "w") as f:
            f.write("#!/bin/sh\n"
                    # The shell outlives a Ctrl+C that finds it in the foreground (before fg).
                    + ("set -m\ntrap : INT\n" if job_control else "") +
                    f"cd {shell_quote(cwd or folder)}\n"
                    f"stty -g > {files['stty.before']}\n"
                    f"{exports}{unsets}"
                    # Limits (ulimit) bind the program alone, in a subshell that becomes it.
                    + (f"( {limits}; exec {command} )\n" if limits else f"{command}\n") +
                    "rc=$?\n"
                    + (stopped if job_control else "") +
                    # The settings are taken before the status shows: a waiter that sees the
                    # status reads them at once.
                    f"stty -g > {files['stty.after']}\n"
                    f"echo $rc > {files['status.tmp']} && mv {files['status.tmp']} {files['status']}\n"
                    # The pane stays after the program ends, so the screen it leaves can be read.
                    "exec sleep 600\n")
        os.chmod(script, 0o755)
        super().__init__(folder, [script], columns, rows, cwd=cwd, socket=f"tmux{run}.sock",
                         client_environment={"LANG": locale, "LC_ALL": locale} if locale else None)

    def status(self, timeout=DEADLINE):
        """The program's exit status, or None when it still runs after timeout seconds."""
        end = time.monotonic() + timeout
        while True:
            if os.path.exists(self.status_path):
                with open(self.status_path) as f:
                    return int(f.read().strip())
            if time.monotonic() >= end:
                return None
            time.sleep(0.05)

    def wait_exit(self):
        status = self.status()
        if status is None:
            raise Failure("expected the program to end; it still runs. The screen:\n"
                          + self.screen())
        return status

    def expect_exit(self, expected=0):
        status = self.wait_exit()
        if expected is not None and status != expected:
            raise Failure(f"expected exit status {expected}, saw {status}; stderr: "
                          f"{self.stderr()!r}")
        return status

    def stderr(self):
        try:
            with open(os.path.join(self.folder, "stderr.txt"), errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def wait_stopped(self):
        """Waits until the program, run with job_control, has stopped (Ctrl+Z)."""
        path = os.path.join(self.folder, "stopped")
        self.wait_until(lambda: os.path.exists(path), "the program stopped")

    def resume(self):
        """Brings the stopped program back to the foreground, as fg at a prompt does."""
        open(os.path.join(self.folder, "resume"), "w").close()

    def expect_terminal_restored(self, stopped=False):
        """The terminal modes are a fresh pane's and the tty settings what they were: after the
        program ended, or, with stopped, while it is stopped."""
        # tmux parses the pane's last output in its own time, perhaps after the status shows.
        end = time.monotonic() + DEADLINE
        while True:
            flags = self.display(RESTORED_FORMAT).split()
            if flags == RESTORED or time.monotonic() >= end:
                break
            time.sleep(0.05)
        if flags != RESTORED:
            raise Failure("terminal not given back: expected alternate screen, cursor, insert, "
                          "keypad, mouse, origin and wrap modes as on a fresh pane "
                          f"({' '.join(RESTORED)}), saw {' '.join(flags)}")
        with open(os.path.join(self.folder, "stty.before")) as f:
            before = f.read()
        with open(os.path.join(self.folder, "stty.stopped" if stopped else "stty.after")) as f:
            after = f.read()
        if before != after:
            raise Failure(f"tty settings not given back: expected {before.strip()}, saw "
                          f"{after.strip()}")

"""pty_session.py: runs one program in a pseudo-terminal of its own and records what it writes.

A PtySession starts the program with posix_spawn as the leader of a new session that opens the
pty's slave as its controlling terminal, so it gets SIGWINCH on a resize and SIGHUP when the pty
goes away, exactly as under a terminal emulator; no Python code runs between the spawn and the
program (no pre-exec hook), so every program starts the same, cheap way. Every chunk of output is
kept with its arrival time, and the moment the process ends is caught through a pidfd; the waits
poll with deadlines and never sleep longer than needed. Python standard library only.
"""

import fcntl
import os
import re
import select
import signal
import struct
import shutil
import subprocess
import termios
import time


def set_window_size(fd, columns, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


# CSI (with private markers and intermediates), OSC (to BEL or ST), other two-byte escapes,
# and single-shift/charset designations: enough to peel a curses stream down to its text.
ESCAPE_SEQUENCE = re.compile(
    rb"\x1b\[[0-?]*[ -/]*[@-~]"
    rb"|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)"
    rb"|\x1b[()*+][0-~]"
    rb"|\x1b[ -/]*[0-~]"
)


def visible_text(data):
    """The stream with escape sequences and control bytes removed, decoded as UTF-8."""
    text = ESCAPE_SEQUENCE.sub(b"", bytes(data))
    text = bytes(b for b in text if b >= 0x20 or b in (0x0A,))
    return text.decode("utf-8", errors="replace")


class SpawnedProcess:
    """The spawned program, with the few calls of subprocess.Popen the harnesses use, a pidfd
    that becomes readable the moment it ends, and its resource usage once reaped."""

    def __init__(self, pid):
        self.pid = pid
        self.pidfd = os.pidfd_open(pid)
        self.returncode = None
        self.rusage = None
        self.exit_time = None  # when the pidfd said it ended (monotonic), if a wait saw it

    def _reap(self, flags):
        if self.returncode is not None:
            return self.returncode
        try:
            pid, status, usage = os.wait4(self.pid, flags)
        except ChildProcessError:
            return self.returncode
        if pid == 0:
            return None
        if self.exit_time is None:
            self.exit_time = time.monotonic()
        self.rusage = usage
        self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def poll(self):
        return self._reap(os.WNOHANG)

    def wait(self, timeout=None):
        if timeout is not None:
            ready, _, _ = select.select([self.pidfd], [], [], max(0.0, timeout))
            if not ready and self.poll() is None:
                raise subprocess.TimeoutExpired(str(self.pid), timeout)
        return self._reap(0)

    def send_signal(self, number):
        if self.returncode is None:
            os.kill(self.pid, number)

    def kill(self):
        self.send_signal(signal.SIGKILL)

    def cpu_seconds(self):
        """User and system time of the whole run, once it has ended."""
        if self.rusage is None:
            return None
        return self.rusage.ru_utime + self.rusage.ru_stime

    def release(self):
        if self.pidfd is not None:
            os.close(self.pidfd)
            self.pidfd = None


def standard_environment(home):
    """What a program in a PtySession sees unless told otherwise: an xterm-256color terminal,
    a UTF-8 locale, the caller's PATH and home as HOME, nothing else of the caller's, so that
    every run starts alike."""
    return {"TERM": "xterm-256color", "LANG": "C.UTF-8", "HOME": home,
            "PATH": os.environ.get("PATH", "/usr/bin:/bin")}


class PtySession:
    """argv in a pty of its own in cwd, columns x rows, with env (standard_environment with
    cwd as HOME unless given)."""

    def __init__(self, argv, cwd, env=None, columns=80, rows=24):
        self.argv = list(argv)
        self.cwd = cwd
        self.env = dict(env) if env is not None else standard_environment(cwd)
        self.columns = columns
        self.rows = rows
        self.chunks = []  # (arrival time, bytes)
        self.output = bytearray()
        self.process = None
        self.master = None
        self.start_time = None

    # -- life cycle -------------------------------------------------------------------------
    def start(self):
        master, slave = os.openpty()  # both close on exec
        set_window_size(slave, self.columns, self.rows)
        attributes = termios.tcgetattr(slave)
        attributes[3] |= termios.ECHO | termios.ICANON | termios.ISIG
        termios.tcsetattr(slave, termios.TCSANOW, attributes)
        # posix_spawn has no working folder of its own: the harness is single-threaded, so it
        # changes its own for the moment of the spawn. setsid comes before the file actions,
        # so the open of the slave makes it the new session's controlling terminal.
        path = (os.path.abspath(self.argv[0]) if os.sep in self.argv[0]
                else shutil.which(self.argv[0]))
        if path is None:
            raise FileNotFoundError(self.argv[0])
        actions = [(os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 0, 1),
                   (os.POSIX_SPAWN_DUP2, 0, 2)]
        here = os.getcwd()
        os.chdir(self.cwd)
        try:
            self.start_time = time.monotonic()
            pid = os.posix_spawn(path, self.argv, self.env, file_actions=actions, setsid=True,
                                 setsigdef=(signal.SIGPIPE, signal.SIGXFSZ))
        finally:
            os.chdir(here)
        self.process = SpawnedProcess(pid)
        os.close(slave)
        self.master = master
        os.set_blocking(master, False)
        return self

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.process is not None:
            self.process.release()
        if self.master is not None:
            os.close(self.master)
            self.master = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()

    # -- input ------------------------------------------------------------------------------
    def write(self, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        moment = time.monotonic()
        os.write(self.master, data)
        return moment

    def resize(self, columns, rows):
        self.columns, self.rows = columns, rows
        set_window_size(self.master, columns, rows)
        if self.process.poll() is None:
            # The kernel signals the foreground group of the pty; say it again to the leader in
            # case the program has not yet taken the terminal as its foreground.
            try:
                os.killpg(self.process.pid, signal.SIGWINCH)
            except ProcessLookupError:
                pass

    def hang_up(self):
        """Closes the terminal's side of the pty, as a terminal emulator that goes away does:
        the program gets SIGHUP, and its terminal gives end of file and errors from then on."""
        if self.master is not None:
            os.close(self.master)
            self.master = None

    def signal(self, number):
        self.process.send_signal(number)

    # -- output -----------------------------------------------------------------------------
    def _read_available(self, timeout):
        """Reads what arrives within timeout seconds; False when the pty is closed."""
        if self.master is None:
            return False
        ready, _, _ = select.select([self.master], [], [], max(0.0, timeout))
        if not ready:
            return True
        try:
            data = os.read(self.master, 65536)
        except BlockingIOError:
            return True
        except OSError:  # EIO: the slave side is closed
            return False
        if not data:
            return False
        self.chunks.append((time.monotonic(), data))
        self.output += data
        return True

    def pump(self, seconds):
        """Reads for the given time."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if not self._read_available(deadline - time.monotonic()):
                return

    def wait_for(self, predicate, timeout):
        """Reads until predicate(self) holds; True if it did before the deadline."""
        deadline = time.monotonic() + timeout
        while True:
            if predicate(self):
                return True
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return False
            if not self._read_available(min(remaining, 0.05)):
                return predicate(self)

    def wait_for_text(self, text, timeout, since=0):
        return self.wait_for(lambda s: text in visible_text(s.output[since:]), timeout)

    def wait_quiet(self, quiet, timeout, since_chunk=0):
        """Reads until at least one chunk past since_chunk has come and then nothing for quiet
        seconds. Returns the arrival time of the burst's last chunk, or None when the deadline
        passed first (or the pty closed before anything came)."""
        deadline = time.monotonic() + timeout
        while True:
            now = time.monotonic()
            if len(self.chunks) > since_chunk:
                last = self.chunks[-1][0]
                if now - last >= quiet:
                    return last
                wait = quiet - (now - last)
            else:
                wait = 0.05
            if now >= deadline:
                return None
            if not self._read_available(min(wait, deadline - now)):
                return self.chunks[-1][0] if len(self.chunks) > since_chunk else None

    def send(self, data, quiet=0.1, timeout=5.0):
        """Writes data and waits for the burst of output it causes to end (quiet seconds
        without output). Returns (time written, time of the burst's last byte or None when
        nothing came, bytes in the burst)."""
        before = len(self.chunks)
        sent = self.write(data)
        last = self.wait_quiet(quiet, timeout, before)
        return sent, last, self.bytes_since(before)

    def bytes_since(self, chunk_index):
        return sum(len(data) for _, data in self.chunks[chunk_index:])

    # -- the process ------------------------------------------------------------------------
    def vmhwm_kb(self):
        """Peak resident memory so far, from /proc/<pid>/status."""
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return None

    def cpu_ns(self):
        """CPU time the program has used so far, in nanoseconds (the scheduler's own count,
        far finer than the clock ticks of /proc/<pid>/stat)."""
        with open(f"/proc/{self.process.pid}/schedstat") as schedstat:
            return int(schedstat.read().split()[0])

    def io_counts(self):
        """(write calls, bytes written) so far, from /proc/<pid>/io."""
        counts = {}
        with open(f"/proc/{self.process.pid}/io") as io:
            for line in io:
                name, value = line.split(":")
                counts[name] = int(value)
        return counts["syscw"], counts["wchar"]

    def memory_kb(self):
        """Private_Dirty and Pss of /proc/<pid>/smaps_rollup and VmHWM of its status, in kB."""
        figures = {}
        with open(f"/proc/{self.process.pid}/smaps_rollup") as rollup:
            for line in rollup:
                parts = line.split()
                if parts and parts[0] in ("Private_Dirty:", "Pss:"):
                    figures[parts[0][:-1]] = int(parts[1])
        figures["VmHWM"] = self.vmhwm_kb()
        return figures

    def write_all(self, data):
        """Writes data however large, reading the output meanwhile so that neither side
        blocks; returns the moment the first byte went."""
        if isinstance(data, str):
            data = data.encode("utf-8")
        started = time.monotonic()
        view = memoryview(data)
        while view:
            _, writable, _ = select.select([], [self.master], [], 0.05)
            if writable:
                try:
                    view = view[os.write(self.master, view):]
                except BlockingIOError:
                    pass
            self._read_available(0)
        return started

    def wait_exit(self, timeout):
        """The exit status (negative: the signal), or None while it still runs at the deadline.
        Keeps reading so the program never blocks on a full pty; the moment the process ended
        is in process.exit_time."""
        deadline = time.monotonic() + timeout
        while True:
            status = self.process.poll()
            if status is not None:
                self.pump(0.02)
                return status
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            watched = [self.process.pidfd] + ([self.master] if self.master is not None else [])
            ready, _, _ = select.select(watched, [], [], min(remaining, 0.05))
            if self.process.pidfd in ready:
                self.process.exit_time = time.monotonic()
                return self.process.wait()
            if self.master in ready and not self._read_available(0):
                # The pty closed: the program is ending; its pidfd says when.
                try:
                    self.process.wait(max(0.0, deadline - time.monotonic()))
                except subprocess.TimeoutExpired:
                    return None
                return self.process.returncode

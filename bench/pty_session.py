"""pty_session.py: runs one program in a pseudo-terminal of its own and records what it writes.

A PtySession starts the program as the leader of a new session with the pty's slave as its
controlling terminal, so it gets SIGWINCH on a resize and SIGHUP when the pty goes away, exactly
as under a terminal emulator. Every chunk of output is kept with its arrival time; the waits
poll with deadlines and never sleep longer than needed. Python standard library only.
"""

import fcntl
import os
import re
import select
import signal
import struct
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


class PtySession:
    def __init__(self, argv, cwd, env, columns=80, rows=24):
        self.argv = list(argv)
        self.cwd = cwd
        self.env = dict(env)
        self.columns = columns
        self.rows = rows
        self.chunks = []  # (arrival time, bytes)
        self.output = bytearray()
        self.process = None
        self.master = None
        self.start_time = None

    # -- life cycle -------------------------------------------------------------------------
    def start(self):
        master, slave = os.openpty()
        set_window_size(slave, self.columns, self.rows)
        attributes = termios.tcgetattr(slave)
        attributes[3] |= termios.ECHO | termios.ICANON | termios.ISIG
        termios.tcsetattr(slave, termios.TCSANOW, attributes)
        self.start_time = time.monotonic()
        self.process = subprocess.Popen(
            self.argv,
            cwd=self.cwd,
            env=self.env,
            stdin=slave,
            stdout=slave,
            stderr=slave,
            start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0),
            close_fds=True,
        )
        os.close(slave)
        self.master = master
        os.set_blocking(master, False)
        return self

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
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

    def wait_exit(self, timeout):
        """The exit status (negative: the signal), or None while it still runs at the deadline.
        Keeps reading so the program never blocks on a full pty."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            status = self.process.poll()
            if status is not None:
                self.pump(0.02)
                return status
            if not self._read_available(0.02):
                try:
                    return self.process.wait(max(0.0, deadline - time.monotonic()))
                except subprocess.TimeoutExpired:
                    return None
        return self.process.poll()

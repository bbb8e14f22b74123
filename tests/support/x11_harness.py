"""x11_harness.py: programs under Xvfb for the X tests and make bench. XServer starts Xvfb
(24-bit, a display number Xvfb picks itself with -displayfd, so that runs side by side never
meet) and, when asked, the stacking window manager openbox; XProgram is a program on it in a
folder of its own. The windows are read with xwininfo and xdotool, typed at with xdotool,
photographed and closed with tests/x11/x11_probe. Python standard library only.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

from terminal_harness import DEADLINE, Failure, Skip

WINDOW_MANAGER = "openbox"  # Debian's openbox: a stacking window manager that reparents


def need(*programs):
    for program in programs:
        if shutil.which(program) is None:
            raise Skip(f"{program} is not installed (tools/deps.sh installs it)")


class XServer:
    """Xvfb at width x height x 24, with openbox when window_manager is true."""

    def __init__(self, width=1280, height=1024, dpi=None, window_manager=False, extensions=()):
        need("Xvfb", "xdotool", "xwininfo")
        read, write = os.pipe()
        command = ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                   "-nolisten", "tcp", "-noreset"]
        if dpi:
            command += ["-dpi", str(dpi)]
        command += list(extensions)  # ("-extension", "MIT-SHM") turns one off
        self.process = subprocess.Popen(command, pass_fds=(write,), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        deadline = time.monotonic() + DEADLINE
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.process.poll() is not None:
                os.close(read)
                raise Failure("Xvfb did not start")
            if select.select([read], [], [], 0.1)[0]:
                chunk = os.read(read, 16)
                if not chunk:
                    continue
                number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.width, self.height = width, height
        self.wm = None
        if window_manager:
            need(WINDOW_MANAGER)
            # openbox runs --startup's command once it manages the screen: its check window
            # comes earlier, and a window mapped in between is never managed.
            ready = os.path.join(tempfile.mkdtemp(prefix="x11_harness."), "ready")
            self.wm = subprocess.Popen([WINDOW_MANAGER, "--sm-disable", "--startup",
                                        f"touch {ready}"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.wait(lambda: os.path.exists(ready), "openbox to manage the screen")
            shutil.rmtree(os.path.dirname(ready), ignore_errors=True)

    def run(self, command, check=False):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True,
                                timeout=DEADLINE)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(command)} failed: {result.stderr.strip()}")
        return result.stdout

    def wait(self, condition, what, timeout=DEADLINE):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"waited {timeout:.0f} s for {what}")
            time.sleep(0.05)

    def keys(self, *names):
        """Keys as xdotool names them ("Return", "alt+e", "Tab"), to the window with the focus."""
        self.run(["xdotool", "key", "--delay", "30", *names], check=True)

    def type(self, text):
        self.run(["xdotool", "type", "--delay", "30", text], check=True)

    def windows(self, klass="xnurvo"):
        """The program's shown windows: (id, title, x, y, width, height), root coordinates."""
        found = []
        ids = self.run(["xdotool", "search", "--onlyvisible", "--classname", klass]).split()
        for wid in ids:
            info = self.run(["xwininfo", "-id", wid])
            values = dict(re.findall(r"^\s*([A-Za-z -]+):\s+(.*)$", info, re.MULTILINE))
            if values.get("Map State") != "IsViewable":
                continue
            title = re.search(r'xwininfo: Window id: \S+ (?:"(.*)"|\(has no name\))', info)
            found.append((int(wid), title.group(1) or "" if title else "",
                          int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                          int(values["Width"]), int(values["Height"])))
        return found

    def kill(self):
        """The X server goes away at once, as when it crashes."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def stop(self):
        if self.wm and self.wm.poll() is None:
            self.wm.terminate()
            self.wm.wait()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.kill()


class XProgram:
    """A program on the X server, in folder (its current directory), its standard error kept."""

    def __init__(self, server, command, folder, env=None):
        self.server = server
        self.errors = open(os.path.join(folder, ".stderr"), "w+")
        self.process = subprocess.Popen(command, cwd=folder, env=env or server.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self.errors)

    @property
    def pid(self):
        return self.process.pid

    def signal(self, number):
        self.process.send_signal(number)

    def wait_exit(self, timeout=DEADLINE):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout:.0f} s") from None

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read()

    def close(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        self.errors.close()


def read_ppm(path):
    """(width, height, RGB bytes) of a binary PPM."""
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, top, pixels = data.split(maxsplit=4)
    if magic != b"P6" or top != b"255":
        raise Failure(f"{path}: not an 8-bit binary PPM")
    return int(width), int(height), pixels


def difference(a, b, covered=()):
    """How many pixels of two pictures of one size differ (all of them when the sizes do),
    leaving out the rects (x, y, width, height) in covered."""
    (wa, ha, pa), (wb, hb, pb) = a, b
    if (wa, ha) != (wb, hb):
        return max(wa * ha, wb * hb)
    count = 0
    for y in range(ha):
        row = slice(3 * wa * y, 3 * wa * (y + 1))
        if pa[row] == pb[row]:
            continue
        hidden = [(cx, cx + cw) for cx, cy, cw, ch in covered if cy <= y < cy + ch]
        for x in range(wa):
            i = 3 * (wa * y + x)
            if pa[i:i + 3] != pb[i:i + 3] and not any(left <= x < right for left, right in hidden):
                count += 1
    return count

#!/usr/bin/env python3
"""x11_bench.py: xnurvo against xmessage, gxmessage, yad --form and zenity --forms under one Xvfb
(1280 x 1024 x 24, no window manager), seen from outside by x11_probe's damage watcher.

Every program is started the same way, in a folder of its own that is kept from round to round
(so NURVO.PFL holds the record saved once the warm-up round has run). Each round runs every
scenario once, in an order that rotates from round to round; the warm-up round is discarded and
medians [ranges] of the rest are printed, beside the peers, with the ratio and the target.

  drawn           spawn to the first moment the first window shows the picture it then keeps:
                  the last damage of 100 pixels or more before a quiet QUIET seconds (a text
                  caret's blink is smaller); xnurvo's About box, the peers' one window
  CPU start to exit  user + system time of the whole run (wait4): shown, drawn, closed (xnurvo:
                  the About box's Enter, then the main window closed by WM_DELETE_WINDOW)
  memory          Private_Dirty of /proc/PID/smaps plus every shared-memory mapping's Rss (X
                  image buffers), with the window drawn (xnurvo: the Earnings Summary open)
  key to redraw   an XTEST key press to the first damage of the window it was typed into,
                  the median of TYPED keys (xnurvo: Wage Entry's Rate field); peers with a field
"""

import argparse
import os
import select
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from script_cases import private_folder  # noqa: E402
from x11_harness import XServer  # noqa: E402

QUIET = 0.25        # a window is drawn once no large damage comes for this long
SMALL_DAMAGE = 100  # pixels: a caret's blink, not a picture
TYPED = 6
DEADLINE = 20.0

KEYSYM = {"Return": 0xff0d, "Escape": 0xff1b, "alt": 0xffe9, "d": ord("d"), "s": ord("s"), "e": ord("e"),
          "w": ord("w"), "7": ord("7"), "BackSpace": 0xff08}
ABOUT = ("Nurvo\nTake-home pay for hourly work\nVersion 1.0 - 21 December 2026\n"
         "(C) 2026 Nurvo Developers\nAll rights reserved.\nContact: nurvo@example.org")

PEERS = {
    "xmessage": ["xmessage", "-buttons", "Ok:0", "-title", "About Nurvo", ABOUT],
    "gxmessage": ["gxmessage", "-entry", "-title", "About Nurvo", ABOUT],
    "yad --form": ["yad", "--form", "--title=About Nurvo", f"--text={ABOUT}", "--field=Rate",
                   "--field=Hours"],
    "zenity --forms": ["zenity", "--forms", "--title=About Nurvo", f"--text={ABOUT}",
                       "--add-entry=Rate", "--add-entry=Hours"],
}
WITH_FIELD = ["gxmessage", "yad --form", "zenity --forms"]


class Watcher:
    """x11_probe watch: map and damage events as they come, keys typed through XTEST."""

    def __init__(self, probe, server):
        self.process = subprocess.Popen([probe, "watch"], env=server.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self.fd = self.process.stdout.fileno()
        self.partial = b""
        self.events = []
        while not self.events:
            if not self.poll(DEADLINE):
                sys.exit("x11_bench: the damage watcher did not start")
        self.events = []

    def poll(self, timeout):
        """Reads what the watcher has said (waiting up to timeout for it); true when it said
        anything. Read straight from the pipe: a buffered reader would keep lines from select."""
        if not select.select([self.fd], [], [], timeout)[0]:
            return False
        chunk = os.read(self.fd, 65536)
        if not chunk:
            return False
        self.partial += chunk
        *lines, self.partial = self.partial.split(b"\n")
        for line in lines:
            fields = line.decode().split()
            if fields[0] == "ready":
                self.events.append(("ready", 0, 0, 0))
            elif fields[0] in ("key", "pointed"):
                self.events.append(("key", 0, int(fields[1]), 0))
            elif fields[0] == "map":
                self.events.append(("map", int(fields[1], 0), int(fields[2]), int(fields[3])))
            elif fields[0] == "damage":
                self.events.append(("damage", int(fields[1], 0), int(fields[2]), int(fields[3])))
        return True

    def key(self, name, modifier=None):
        self.process.stdin.write(f"key {KEYSYM[name]} {KEYSYM[modifier] if modifier else 0}\n")
        self.process.stdin.flush()
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            self.poll(0.5)
            for kind, _, at, _ in reversed(self.events):
                if kind == "key":
                    self.events = [e for e in self.events if e[0] != "key"]
                    return at
        sys.exit("x11_bench: a key was not typed")

    def drawn(self, since, window=None):
        """(window, time in ns) of the first window mapped after since (or of window) when its
        damage has gone quiet; menus (override-redirect windows) are passed over."""
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            self.poll(0.05)
            if window is None:
                maps = [e for e in self.events if e[0] == "map" and e[2] >= since and not e[3]]
                if not maps:
                    continue
                window = maps[0][1]
            large = [e[2] for e in self.events
                     if e[0] == "damage" and e[1] == window and e[2] >= since and e[3] >= SMALL_DAMAGE]
            if large and time.monotonic_ns() - large[-1] >= QUIET * 1e9:
                return window, large[-1]
        sys.exit(f"x11_bench: no window was drawn (events since: "
                 f"{[e for e in self.events if e[2] >= since][:12]})")

    def first_damage(self, window, since):
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            for kind, w, at, _ in self.events:
                if kind == "damage" and w == window and at >= since:
                    return at
            self.poll(0.05)
        sys.exit("x11_bench: a key brought no redraw")

    def quiet(self, window, gap=0.15):
        """Waits until the window has had no damage for gap seconds (a toolkit's animation
        of the focus coming in has run its course)."""
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            self.poll(0.02)
            last = [e[2] for e in self.events if e[0] == "damage" and e[1] == window]
            if not last or time.monotonic_ns() - last[-1] >= gap * 1e9:
                return

    def forget(self):
        while self.poll(0):
            pass
        self.events = []


def shared_memory(pid):
    """Private_Dirty plus the Rss of shared-memory mappings (SysV, /dev/shm, memfd), in kB."""
    private = shared = 0
    name = ""
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            fields = line.split()
            if not fields[0].endswith(":"):
                name = fields[5] if len(fields) > 5 else ""
            elif fields[0] == "Private_Dirty:":
                private += int(fields[1])
            elif fields[0] == "Rss:" and (name.startswith("/SYSV") or name.startswith("/dev/shm")
                                          or name.startswith("/memfd:")):
                shared += int(fields[1])
    return private, shared


class Run:
    def __init__(self, command, folder, server, watcher):
        watcher.forget()
        self.watcher = watcher
        self.server = server
        self.spawned = time.monotonic_ns()
        self.process = subprocess.Popen(command, cwd=folder, env=server.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self, window, probe):
        subprocess.run([probe, "close", str(window)], env=self.server.env, check=True)

    def end(self):
        """user + system CPU of the whole run, in ms."""
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            pid, _, usage = os.wait4(self.process.pid, os.WNOHANG)
            if pid:
                self.process.returncode = 0
                return (usage.ru_utime + usage.ru_stime) * 1000
            time.sleep(0.005)
        self.process.kill()
        self.process.wait()
        return None


def nurvo_start(nurvo, folder, server, watcher, probe):
    run = Run([nurvo], folder, server, watcher)
    about, at = watcher.drawn(run.spawned)
    result = {"drawn": (at - run.spawned) / 1e6}
    since = time.monotonic_ns()
    watcher.key("Return")
    main, _ = watcher.drawn(since)
    run.close(main, probe)
    result["cpu"] = run.end()
    return result


def nurvo_memory(nurvo, folder, server, watcher, probe):
    run = Run([nurvo], folder, server, watcher)
    watcher.drawn(run.spawned)
    since = time.monotonic_ns()
    watcher.key("Return")
    main, _ = watcher.drawn(since)
    since = time.monotonic_ns()
    watcher.key("d", "alt")
    watcher.key("s")
    watcher.drawn(since)
    private, shared = shared_memory(run.process.pid)
    watcher.key("Return")
    run.close(main, probe)
    run.end()
    return {"memory": private + shared, "private": private, "shared": shared}


def nurvo_keys(nurvo, folder, server, watcher, probe):
    run = Run([nurvo], folder, server, watcher)
    watcher.drawn(run.spawned)
    since = time.monotonic_ns()
    watcher.key("Return")
    main, _ = watcher.drawn(since)
    since = time.monotonic_ns()
    watcher.key("e", "alt")
    watcher.key("w")
    wage, _ = watcher.drawn(since)
    result = {"key": typing(watcher, wage)}
    since = time.monotonic_ns()
    watcher.key("Escape")  # the field is empty now: Esc leaves the profile as it was
    watcher.drawn(since, main)
    run.close(main, probe)
    run.end()
    return result


def typing(watcher, window):
    watcher.process.stdin.write(f"point {window}\n")
    watcher.process.stdin.flush()
    times = []
    for i in range(TYPED):
        for name in ("7", "BackSpace"):
            watcher.quiet(window)
            at = watcher.key(name)
            times.append((watcher.first_damage(window, at) - at) / 1e6)
            time.sleep(0.05)
    return statistics.median(times)


def peer(command, with_field):
    def measure(folder, server, watcher, probe):
        run = Run(command, folder, server, watcher)
        window, at = watcher.drawn(run.spawned)
        result = {"drawn": (at - run.spawned) / 1e6}
        private, shared = shared_memory(run.process.pid)
        result.update(memory=private + shared, private=private, shared=shared)
        run.close(window, probe)
        result["cpu"] = run.end()
        if with_field:
            run = Run(command, folder, server, watcher)
            window, _ = watcher.drawn(run.spawned)
            result["key"] = typing(watcher, window)
            run.close(window, probe)
            run.end()
        return result
    return measure


def shown(values, unit="{:.2f}"):
    values = [v for v in values if v is not None]
    if not values:
        return "n/a"
    return f"{unit.format(statistics.median(values))} [{unit.format(min(values))}-{unit.format(max(values))}]"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("xnurvo")
    parser.add_argument("probe")
    arguments = parser.parse_args()
    xnurvo, probe = os.path.abspath(arguments.xnurvo), os.path.abspath(arguments.probe)
    # A program built a moment ago has its file's pages still dirty in the page cache, and a
    # process that maps them counts them as its own private dirty memory until they are
    # written back: the figures are taken with everything written.
    os.sync()
    env_quiet = {"NO_AT_BRIDGE": "1", "GDK_BACKEND": "x11"}
    os.environ.update(env_quiet)
    server = XServer(1280, 1024)
    watcher = Watcher(probe, server)
    scenarios = {
        "xnurvo start": lambda f: nurvo_start(xnurvo, f, server, watcher, probe),
        "xnurvo memory": lambda f: nurvo_memory(xnurvo, f, server, watcher, probe),
        "xnurvo keys": lambda f: nurvo_keys(xnurvo, f, server, watcher, probe),
    }
    for name, command in PEERS.items():
        if subprocess.run(["which", command[0]], capture_output=True).returncode == 0:
            measure = peer(command, name in WITH_FIELD)
            scenarios[name] = lambda f, measure=measure: measure(f, server, watcher, probe)
    results = {name: [] for name in scenarios}
    names = list(scenarios)
    try:
        with private_folder("x11_bench") as root:
            folders = {name: os.path.join(root, str(i)) for i, name in enumerate(names)}
            for folder in folders.values():
                os.mkdir(folder)
            for round_number in range(arguments.runs + 1):
                order = names[round_number % len(names):] + names[:round_number % len(names)]
                for name in order:
                    try:
                        result = scenarios[name](folders[name])
                    except SystemExit as failure:
                        sys.exit(f"{failure} ({name})")
                    if round_number:  # the warm-up round is left out
                        results[name].append(result)
    finally:
        watcher.process.stdin.close()
        watcher.process.wait()
        server.stop()

    def column(name, key):
        return [r.get(key) for r in results.get(name, []) if r.get(key) is not None]

    def best(key, peers):
        found = [(statistics.median(column(p, key)), p) for p in peers if column(p, key)]
        return min(found) if found else (None, None)

    print(f"\nxnurvo under Xvfb 1280x1024x24, no window manager: median [range] of "
          f"{arguments.runs} interleaved runs after a warm-up")
    verdicts = []

    def figure(title, ours_name, key, peer, factor, unit):
        ours = column(ours_name, key)
        theirs, peer_name = best(key, [peer] if isinstance(peer, str) else peer)
        if not ours or theirs is None:
            print(f"{title:<44} {shown(ours, unit)}  (no peer figure)")
            return
        ratio = statistics.median(ours) / theirs
        met = ratio <= factor
        verdicts.append(met)
        print(f"{title:<44} {shown(ours, unit):>26}   {peer_name}: {unit.format(theirs):>9}   "
              f"ratio {ratio:5.3f}  target <= {factor:g}  {'met' if met else 'MISSED'}")

    ms = "{:.1f}"
    figure("About box drawn from spawn, ms", "xnurvo start", "drawn", "xmessage", 0.5, ms)
    figure("About box drawn, vs best peer with a field", "xnurvo start", "drawn", WITH_FIELD, 0.15, ms)
    figure("memory, Summary open (private+shm), kB", "xnurvo memory", "memory", "xmessage", 2, "{:.0f}")
    figure("memory vs gxmessage, kB", "xnurvo memory", "memory", "gxmessage", 0.2, "{:.0f}")
    figure("a typed key to its redraw, ms", "xnurvo keys", "key", "gxmessage", 0.5, "{:.2f}")
    print(f"{'CPU start to exit, ms':<44} {shown(column('xnurvo start', 'cpu'), ms):>26}   "
          + "   ".join(f"{p}: {shown(column(p, 'cpu'), ms)}" for p in PEERS if column(p, "cpu")))
    print(f"{'  xnurvo memory: private dirty / shm, kB':<44} "
          f"{shown(column('xnurvo memory', 'private'), '{:.0f}')} / "
          f"{shown(column('xnurvo memory', 'shared'), '{:.0f}')}")
    for p in PEERS:
        for key, title in (("drawn", "drawn, ms"), ("memory", "memory, kB"), ("key", "key, ms")):
            if column(p, key):
                print(f"  {p} {title}: {shown(column(p, key), ms)}")
    missed = verdicts.count(False)
    print(f"\n{len(verdicts) - missed} of {len(verdicts)} targets met")
    return 0


if __name__ == "__main__":
    sys.exit(main())

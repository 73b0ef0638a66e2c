#!/usr/bin/env python3
"""Quorvel against a bare Qt tray program, each started in turn under Xvfb with trayer.

For each start: CPU time (user + system, every thread) and peak resident memory of the
process until its icon is embedded in the tray; for 0 and 1,000 launch entries. Then
both run side by side for 60 seconds idle and their CPU time over that span is taken.
Prints one table of medians and ratios Quorvel / bare.

Usage: whole_program.py QUORVEL_EXE BARE_EXE [--runs N] [--idle SECONDS]
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402  (the virtual display is started the same way as in the tests)


class Display:
    """Xvfb on a display it picks itself, with trayer as the tray host."""

    def __init__(self, work):
        self.xvfb, display = harness.start_xvfb(subprocess.DEVNULL, screen=(1280, 800))
        self.env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                        HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                        XDG_DATA_HOME=os.path.join(work, "data"))
        self.env.pop("WAYLAND_DISPLAY", None)
        self.trayer = subprocess.Popen(
            ["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200",
             "--heighttype", "pixel", "--height", "24"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.wait(lambda: self.panel() is not None, 10, "the tray host")

    def x(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True, timeout=20).stdout

    def panel(self):
        for line in self.x("xwininfo", "-root", "-tree").splitlines():
            if '"panel" "trayer"' in line:
                return line.split()[0]
        return None

    def icon_embedded(self, pid):
        """True once a window of that process has been taken into the tray panel."""
        lines = self.x("xwininfo", "-root", "-tree").splitlines()
        ours = {int(w) for w in self.x("xdotool", "search", "--pid", str(pid)).split()}
        panel_depth = None
        for line in lines:
            stripped = line.lstrip()
            if not stripped.startswith("0x"):
                continue
            depth = len(line) - len(stripped)
            if '"panel" "trayer"' in stripped:
                panel_depth = depth
            elif panel_depth is not None:
                if depth <= panel_depth:
                    panel_depth = None
                elif int(stripped.split()[0], 16) in ours:
                    return True
        return False

    @staticmethod
    def wait(condition, timeout, what):
        end = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > end:
                raise RuntimeError("timed out waiting for " + what)
            time.sleep(0.01)

    def close(self):
        for proc in (self.trayer, self.xvfb):
            proc.terminate()
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()


def settings_text(entries):
    """A settings file as the manage dialog's save writes it, plus a few reminder events."""
    lines = ["[TASKDIR]", "Nombre=%d" % entries]
    for i in range(entries):
        if i % 3 == 2:
            alias, path = "Tool %d" % i, "/opt/tools/tool-%d/bin/tool-%d.AppImage" % (i, i)
        else:
            alias, path = "Project %d" % i, "/home/user/Documents/projects/project-%d" % i
        lines += ["menu%d=%s" % (i, alias), "Path%d=%s" % (i, path)]
    lines += ["", "[Reminder]", "Time0=09:05", "Event0=Dentist", "Time1=17:30", "Event1=Call back", "nombre=2"]
    return "\n".join(lines) + "\n"


def prepare_quorvel(work, exe, entries):
    """A folder of its own holding a copy of the executable and, for a list, quorvel.ini."""
    folder = os.path.join(work, "quorvel-%d" % entries)
    os.makedirs(folder, exist_ok=True)
    copy = os.path.join(folder, "quorvel")
    shutil.copy2(exe, copy)
    if entries:
        with open(os.path.join(folder, "quorvel.ini"), "w") as f:
            f.write(settings_text(entries))
    return copy


def thread_cpu_ns(pid):
    """{thread id: CPU time in nanoseconds} of every live thread of the process."""
    times = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                times[task] = int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return times


def cpu_since(pid, before):
    """CPU time in ms that the threads alive now spent since `before` was taken. A thread
    that ended in between (Qt ends idle pool threads) is left out: it was idle."""
    now = thread_cpu_ns(pid)
    return sum(t - before.get(task, 0) for task, t in now.items()) / 1e6


def start(display, exe):
    """exe: a path, or a list of the path and its arguments."""
    argv = exe if isinstance(exe, list) else [exe]
    return subprocess.Popen(argv, cwd=os.path.dirname(argv[0]), env=display.env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def one_start(display, exe):
    """(CPU ms, peak RSS MiB) of one start until the icon is in the tray."""
    proc = start(display, exe)
    try:
        display.wait(lambda: display.icon_embedded(proc.pid), 20, "the icon of %s" % exe)
    finally:
        # Killed at once, the process does no more work; wait4 gives the exact CPU time
        # of all its threads and its peak resident memory.
        proc.send_signal(signal.SIGKILL)
        _, _, usage = os.wait4(proc.pid, 0)
        proc.returncode = -9
    return (usage.ru_utime + usage.ru_stime) * 1000.0, usage.ru_maxrss / 1024.0


def idle(display, exes, seconds):
    """CPU ms of each program over `seconds` of idling, all started together."""
    procs = [start(display, exe) for exe in exes]
    try:
        for proc, exe in zip(procs, exes):
            display.wait(lambda: display.icon_embedded(proc.pid), 20, "the icon of %s" % exe)
        time.sleep(3)  # past the splash and the first paint
        before = [thread_cpu_ns(p.pid) for p in procs]
        time.sleep(seconds)
        spent = [cpu_since(p.pid, b) for p, b in zip(procs, before)]
    finally:
        for proc in procs:
            proc.kill()
            proc.wait()
    return spent


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quorvel")
    parser.add_argument("bare")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--idle", type=float, default=60.0)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="quorvel-whole-")
    display = Display(work)
    rows = []
    try:
        bare_exe = os.path.abspath(args.bare)
        texts = []
        for entries in (0, 1000):
            exe = prepare_quorvel(work, os.path.abspath(args.quorvel), entries)
            ours, bare, text = [], [], []
            for _ in range(args.runs):  # in turn, so that all meet the same machine
                ours.append(one_start(display, exe))
                bare.append(one_start(display, bare_exe))
                text.append(one_start(display, [bare_exe, "--splash"]))
            for index, what in ((0, "start-up CPU time (ms)"), (1, "start-up peak RSS (MiB)")):
                q = statistics.median(r[index] for r in ours)
                b = statistics.median(r[index] for r in bare)
                t = statistics.median(r[index] for r in text)
                rows.append(("%s, %d entries" % (what, entries), q, b, 1.3))
                texts.append(("%s, %d entries" % (what, entries), q, t))
        exe = prepare_quorvel(work, os.path.abspath(args.quorvel), 1000)
        q, b = idle(display, [exe, os.path.abspath(args.bare)], args.idle)
        rows.append(("idle CPU time over %g s (ms), 1000 entries" % args.idle, q, b, None))
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)

    print("Whole program: medians of %d starts each, under Xvfb with trayer" % args.runs)
    print()
    print("| measure | Quorvel | bare Qt tray | Quorvel / bare | goal |")
    print("|---|---:|---:|---:|---|")
    for name, q, b, limit in rows:
        goal = "ratio <= %.1f" % limit if limit else "Quorvel < 20 ms"
        met = (q / b <= limit) if limit else (q < 20.0)
        print("| %s | %.1f | %.1f | %.2f | %s: %s |" % (name, q, b, q / b if b else float("nan"), goal,
                                                        "met" if met else "MISSED"))
    print()
    print("Against the bare program that first shows one line of text (--splash), as Quorvel's splash does")
    print()
    print("| measure | Quorvel | bare Qt tray with text | Quorvel / bare with text |")
    print("|---|---:|---:|---:|")
    for name, q, t in texts:
        print("| %s | %.1f | %.1f | %.2f |" % (name, q, t, q / t if t else float("nan")))
    return 0


if __name__ == "__main__":
    sys.exit(main())

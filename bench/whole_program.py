#!/usr/bin/env python3
"""Quorvel against a bare Qt tray program, each started in turn under Xvfb with trayer.

For each start: CPU time (user + system, every thread) and peak resident memory of the
process until its icon is embedded in the tray; for 0 and 1,000 launch entries. Then
both run side by side for 60 seconds idle and their CPU time over that span is taken.
Then big settings files (100,000 and 1,000,000 entries, 500,000 entries whose aliases
are 300 characters long, one alias of 50 MB): wall time until the icon is docked, from
the right click until the menu is painted, from choosing the manage dialog until it is
painted, and from "&Minimize" until the icon is back (save and rebuild); the bare
program's icon and menu are timed in the same run.
Prints tables of medians and ratios Quorvel / bare.

Usage: whole_program.py QUORVEL_EXE BARE_EXE [--runs N] [--idle SECONDS] [--big-runs N]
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
        # A stand-in for the desktop's opener, first on PATH: it writes down when it was
        # started and what it was given, so that a launch is timed until the opener runs.
        bin_folder = os.path.join(work, "bin")
        os.makedirs(bin_folder, exist_ok=True)
        self.opener_log = os.path.join(work, "opener.log")
        with open(os.path.join(bin_folder, "xdg-open"), "w") as f:
            f.write('#!/bin/bash\nprintf "%%s\\t%%s\\n" "$EPOCHREALTIME" "$*" >> "%s"\n' % self.opener_log)
        os.chmod(os.path.join(bin_folder, "xdg-open"), 0o755)
        self.env["PATH"] = bin_folder + os.pathsep + self.env.get("PATH", "")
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
        return self.icon_window(pid) is not None

    def icon_window(self, pid):
        """The id of the process's window taken into the tray panel, or None."""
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
                    return int(stripped.split()[0], 16)
        return None

    def viewable(self, pid):
        """The process's viewable windows."""
        shown = []
        for wid in self.x("xdotool", "search", "--onlyvisible", "--pid", str(pid)).split():
            if "IsViewable" in self.x("xwininfo", "-id", wid):
                shown.append(int(wid))
        return shown

    def painted(self, wid):
        """True once the window shows more than one colour."""
        out = self.x("import", "-window", str(wid), "-format", "%k", "info:").strip()
        return out.isdigit() and int(out) > 2

    def right_click_icon(self, pid):
        wid = self.icon_window(pid)
        geo = self.x("xdotool", "getwindowgeometry", str(wid))
        x, y = [int(v) for v in geo.split("Position: ")[1].split()[0].split(",")]
        self.x("xdotool", "mousemove", str(x + 4), str(y + 4), "click", "3")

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


def settings_text(entries, alias_length=0):
    """A settings file as the manage dialog's save writes it, plus a few reminder events;
    with alias_length, every alias is lengthened to that many characters."""
    lines = ["[TASKDIR]", "Nombre=%d" % entries]
    for i in range(entries):
        if i % 3 == 2:
            alias, path = "Tool %d" % i, "/opt/tools/tool-%d/bin/tool-%d.AppImage" % (i, i)
        else:
            alias, path = "Project %d" % i, "/home/user/Documents/projects/project-%d" % i
        if alias_length:
            alias = (alias + " of the long list " + "w" * alias_length)[:alias_length]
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


def big_alias_text(alias_bytes):
    """One entry whose alias is alias_bytes long, beside two short ones."""
    alias = ("Long alias " + "x" * alias_bytes)[:alias_bytes]
    return ("[TASKDIR]\nNombre=3\nmenu0=Home\nPath0=/home/user\nmenu1=%s\nPath1=/home/user/long\n"
            "menu2=Tools\nPath2=/opt/tools\n" % alias)


def timed(display, condition, timeout, what):
    """Seconds until condition holds (checked every 10 ms); None past the timeout."""
    begin = time.monotonic()
    try:
        display.wait(condition, timeout, what)
    except RuntimeError:
        return None
    return time.monotonic() - begin


def big_run(display, exe, manage, timeout):
    """{measure: seconds} of one start: icon docked, menu painted and, for Quorvel, the
    manage dialog painted and the save and rebuild until the icon is back."""
    times = {}
    proc = start(display, exe)
    try:
        times["icon"] = timed(display, lambda: display.icon_embedded(proc.pid), timeout, "the icon")
        if times["icon"] is None:
            return times
        time.sleep(1.0)  # past the splash
        before = set(display.viewable(proc.pid))
        display.right_click_icon(proc.pid)
        begin = time.monotonic()
        menus = []

        def menu_painted():
            menus[:] = [w for w in display.viewable(proc.pid) if w not in before]
            return bool(menus) and display.painted(menus[0])
        if timed(display, menu_painted, timeout, "the menu") is None:
            return times
        times["menu"] = time.monotonic() - begin
        if not manage:
            return times
        display.x("xdotool", "key", "m")
        begin = time.monotonic()
        dialogs = []

        def dialog_painted():
            dialogs[:] = [w for w in display.viewable(proc.pid)
                          if display.x("xdotool", "getwindowname", str(w)).strip() == "Quorvel 1.0 - Manage directories"]
            return bool(dialogs) and display.painted(dialogs[0])
        if timed(display, dialog_painted, timeout, "the manage dialog") is None:
            return times
        times["manage"] = time.monotonic() - begin
        display.x("xdotool", "key", "alt+m")
        begin = time.monotonic()
        if timed(display, lambda: dialogs[0] not in display.viewable(proc.pid) and display.icon_embedded(proc.pid), timeout,
                 "the icon back") is None:
            return times
        times["save"] = time.monotonic() - begin
    finally:
        proc.kill()
        proc.wait()
    return times


BIG_MEASURES = (("icon", "icon docked after the start"), ("menu", "right click until the menu is painted"),
                ("manage", "manage dialog opened and painted"), ("save", "save and rebuild until the icon is back"))


def big_files(display, work, quorvel, bare, runs, timeout):
    """Rows (case, measure, Quorvel median, bare median) in seconds; None when timed out."""
    cases = (("100,000 entries", lambda: settings_text(100000)),
             ("1,000,000 entries", lambda: settings_text(1000000)),
             ("500,000 aliases of 300 characters", lambda: settings_text(500000, 300)),
             ("one alias of 50 MB", lambda: big_alias_text(50 * 1000 * 1000)))
    rows = []
    for name, make in cases:
        text = make()
        folder = os.path.join(work, "big")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        exe = os.path.join(folder, "quorvel")
        shutil.copy2(quorvel, exe)
        ours, theirs = [], []
        for _ in range(runs):
            with open(os.path.join(folder, "quorvel.ini"), "w") as f:
                f.write(text)  # a save may have rewritten it
            ours.append(big_run(display, exe, True, timeout))
            theirs.append(big_run(display, bare, False, timeout))
        for key, what in BIG_MEASURES:
            def median(results):
                values = [r.get(key) for r in results]
                return None if any(v is None for v in values) else statistics.median(values)
            rows.append((name, what, median(ours), median(theirs) if key in ("icon", "menu") else None))
        del text
    return rows


def events_text(events):
    """A settings file of ten launch entries and that many reminder events."""
    lines = settings_text(10).split("\n[Reminder]")[0].splitlines()
    lines += ["", "[Reminder]"]
    for i in range(events):
        lines += ["Time%d=%02d:%02d" % (i, i % 24, i % 60), "Event%d=Event number %d of the long list" % (i, i)]
    lines.append("nombre=%d" % events)
    return "\n".join(lines) + "\n"


def status_kib(pid, field):
    """A VmHWM or VmRSS line of /proc/PID/status, in KiB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def floors(path):
    """(CPU ms of a program that reads the file, wall ms of writing its bytes anew with an
    fsync and a rename), the least any reader and any save can take."""
    reader = subprocess.Popen(["cat", path], stdout=subprocess.DEVNULL)
    _, _, usage = os.wait4(reader.pid, 0)
    reader.returncode = 0
    read_ms = (usage.ru_utime + usage.ru_stime) * 1000.0
    with open(path, "rb") as f:
        data = f.read()
    begin = time.monotonic()
    temporary = path + ".floor"
    with open(temporary, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.rename(temporary, path + ".floor-done")
    write_ms = (time.monotonic() - begin) * 1000.0
    os.remove(path + ".floor-done")
    return read_ms, write_ms


def new_window_painted(display, proc, before, title=None):
    """A condition: a window of the process not in `before` (with that title) is painted."""
    def condition():
        for w in display.viewable(proc.pid):
            if w in before:
                continue
            if title and display.x("xdotool", "getwindowname", str(w)).strip() != title:
                continue
            return display.painted(w)
        return False
    return condition


def docked_start(display, exe, timeout):
    """(CPU ms, peak RSS MiB) when the icon is docked, read from /proc: wait4's peak would
    count the memory of this script that the child held before its exec."""
    proc = start(display, exe)
    try:
        display.wait(lambda: display.icon_embedded(proc.pid), timeout, "the icon")
        return cpu_since(proc.pid, {}), status_kib(proc.pid, "VmHWM") / 1024.0
    finally:
        proc.kill()
        proc.wait()


def opened(display):
    """The opener's starts so far: (wall time, argument)."""
    try:
        with open(display.opener_log) as f:
            return [(float(t), arg) for t, arg in (line.split("\t", 1) for line in f.read().splitlines())]
    except FileNotFoundError:
        return []


def timed_launch(display, keys, expected, timeout):
    """ms from pressing the last of keys until the opener is started with `expected`;
    None when it is not, or opens something else."""
    display.x("xdotool", "key", *keys[:-1])
    time.sleep(0.3)  # the menu or the list settled before the timed key
    count = len(opened(display))
    begin = time.time()
    display.x("xdotool", "key", keys[-1])
    if timed(display, lambda: len(opened(display)) > count, timeout, "the opener") is None:
        return None
    started, argument = opened(display)[count]
    if argument != expected:
        print("launch opened %r instead of %r" % (argument, expected), file=sys.stderr)
        return None
    return (started - begin) * 1000.0


def launches(display, exe, proc, entries, timeout):
    """{measure: ms} of three launches from the open menu: its first entry, its last (End
    scrolls to it), and the last through the quick find (`quorvel --find`)."""
    out = {}
    path = "/home/user/Documents/projects/project-%d"  # as settings_text writes entries 0 and the last
    last = entries - 1
    out["launch_top"] = timed_launch(display, ["Down", "Return"], path % 0, timeout)
    before = set(display.viewable(proc.pid))
    display.right_click_icon(proc.pid)
    if timed(display, new_window_painted(display, proc, before), timeout, "the menu") is None:
        return out
    out["launch_last"] = timed_launch(display, ["End", "Return"], path % last, timeout)
    before = set(display.viewable(proc.pid))
    subprocess.run([exe, "--find"], env=display.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=timeout)
    if timed(display, new_window_painted(display, proc, before, "Quorvel 1.0 - Find"), timeout,
             "the quick find") is None:
        return out
    display.x("xdotool", "type", "--delay", "20", str(last))  # the last entry's number names it alone
    time.sleep(1.0)  # the filter runs off the event loop
    out["launch_find"] = timed_launch(display, ["Return"], path % last, timeout)
    return out


def sized_run(display, exe, kind, idle_seconds, timeout, entries=0):
    """{measure: value} of one start of Quorvel over a prepared file: start-up CPU (ms)
    and peak RSS (MiB) when the icon is docked, RSS after idling, then each window timed
    until painted and, for a launch list of that many entries, three launches (ms)."""
    out = {}
    proc = start(display, exe)
    try:
        display.wait(lambda: display.icon_embedded(proc.pid), timeout, "the icon")
        out["cpu"] = cpu_since(proc.pid, {})
        out["peak"] = status_kib(proc.pid, "VmHWM") / 1024.0
        time.sleep(1.0)  # past the splash
        if idle_seconds:
            time.sleep(idle_seconds)
            out["idle_rss"] = status_kib(proc.pid, "VmRSS") / 1024.0
        before = set(display.viewable(proc.pid))
        display.right_click_icon(proc.pid)
        begin = time.monotonic()
        if timed(display, new_window_painted(display, proc, before), timeout, "the menu") is None:
            return out
        out["menu"] = (time.monotonic() - begin) * 1000.0
        if kind == "entries":
            # Launches from the menu, then the manage dialog from a fresh pop-up.
            out.update(launches(display, exe, proc, entries, timeout))
            before = set(display.viewable(proc.pid))
            display.right_click_icon(proc.pid)
            if timed(display, new_window_painted(display, proc, before), timeout, "the menu") is None:
                return out
            display.x("xdotool", "key", "m")
            title = "Quorvel 1.0 - Manage directories"
            close_key = "alt+m"
        else:
            display.x("xdotool", "key", "Up", "Up", "Up", "Up", "Right", "r")
            title = "Quorvel's Reminder"
            close_key = "Escape"
        begin = time.monotonic()
        if timed(display, new_window_painted(display, proc, before, title), timeout, title) is None:
            return out
        out["window"] = (time.monotonic() - begin) * 1000.0
        shown = [w for w in display.viewable(proc.pid) if w not in before]
        display.x("xdotool", "key", close_key)
        begin = time.monotonic()
        if timed(display, lambda: not any(w in display.viewable(proc.pid) for w in shown)
                 and display.icon_embedded(proc.pid), timeout, "the icon back") is None:
            return out
        out["close"] = (time.monotonic() - begin) * 1000.0
    finally:
        proc.kill()
        proc.wait()
    return out


def sizes(display, work, quorvel, bare, runs, idle_seconds, timeout):
    """The table by list size: (case, file MiB, {measure: median}, floors)."""
    cases = [("%s entries" % format(n, ","), "entries", n, lambda n=n: settings_text(n)) for n in (1000, 100000, 1000000)]
    cases += [("%s events" % format(n, ","), "events", 10, lambda n=n: events_text(n)) for n in (1000, 100000, 300000)]
    rows = []
    bare_runs = []
    folder = os.path.join(work, "sized")
    for name, kind, entries, make in cases:
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        exe = os.path.join(folder, "quorvel")
        shutil.copy2(quorvel, exe)
        ini = os.path.join(folder, "quorvel.ini")
        text = make()
        results, floor = [], []
        for run in range(runs):
            with open(ini, "w") as f:
                f.write(text)  # a save may have rewritten it
            floor.append(floors(ini))
            results.append(sized_run(display, exe, kind, idle_seconds if run == 0 and kind == "entries" else 0,
                                     timeout, entries))
            bare_runs.append(docked_start(display, bare, timeout))
        size = os.path.getsize(ini) / 1048576.0
        medians = {}
        for key in ("cpu", "peak", "idle_rss", "menu", "window", "close", "launch_top", "launch_last", "launch_find"):
            values = [r[key] for r in results if r.get(key) is not None]
            medians[key] = statistics.median(values) if values else None
        rows.append((name, kind, size, medians, statistics.median(f[0] for f in floor),
                     statistics.median(f[1] for f in floor)))
        del text
    bare_cpu = statistics.median(r[0] for r in bare_runs)
    bare_peak = statistics.median(r[1] for r in bare_runs)
    return rows, bare_cpu, bare_peak


def print_sizes(rows, bare_cpu, bare_peak, runs, idle_seconds):
    def shown(value, digits=1):
        return "-" if value is None else "%.*f" % (digits, value)
    print("By list size: medians of %d starts each (RSS after idling: one start, %g s idle), under Xvfb "
          "with trayer; windows timed until painted; CPU of the threads alive when the icon docked"
          % (runs, idle_seconds))
    print()
    print("bare Qt tray program: start-up CPU %.1f ms, peak RSS %.1f MiB" % (bare_cpu, bare_peak))
    print()
    print("| list | file MiB | start-up CPU ms | read floor CPU ms | peak RSS MiB | RSS after idle MiB "
          "| first pop-up ms | window painted ms | close ms | write+fsync+rename ms |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for name, kind, size, m, read_ms, write_ms in rows:
        print("| %s | %.1f | %s | %.1f | %s | %s | %s | %s | %s | %.1f |" % (
            name, size, shown(m["cpu"]), read_ms, shown(m["peak"]), shown(m["idle_rss"]), shown(m["menu"]),
            shown(m["window"]), shown(m["close"]), write_ms))
    print()
    print("A launch, from the key that chooses the entry until the opener is started (ms)")
    print()
    print("| list | first entry, from the menu | last entry, from the menu | last entry, from --find |")
    print("|---|---:|---:|---:|")
    for name, kind, size, m, read_ms, write_ms in rows:
        if kind == "entries":
            print("| %s | %s | %s | %s |" % (name, shown(m["launch_top"]), shown(m["launch_last"]),
                                          shown(m["launch_find"])))
    print()
    by = {name: (size, m, read_ms, write_ms) for name, _, size, m, read_ms, write_ms in rows}

    def goal(text, ok):
        print("- %s: %s" % (text, "-" if ok is None else ("met" if ok else "MISSED")))

    def ratio(a, b):
        return None if a is None or b is None or not b else a / b
    small, large = by.get("1,000 entries"), by.get("1,000,000 entries")
    if small and large:
        r = ratio(large[1]["window"], small[1]["window"])
        goal("manage dialog at 1,000,000 entries / at 1,000: %s <= 4" % shown(r, 2), r is not None and r <= 4)
        r = ratio(large[1]["menu"], small[1]["menu"])
        goal("first pop-up at 1,000,000 entries / at 1,000: %s <= 2" % shown(r, 2), r is not None and r <= 2)
        if large[1]["peak"] is not None and small[1]["peak"] is not None:
            r = (large[1]["peak"] - small[1]["peak"]) / large[0]
            goal("peak RSS at 1,000,000 entries above the 1,000-entry figure: %.2f file sizes <= 1.5" % r, r <= 1.5)
        if large[1]["idle_rss"] is not None and small[1]["idle_rss"] is not None:
            r = (large[1]["idle_rss"] - small[1]["idle_rss"]) / large[0]
            goal("RSS after idling at 1,000,000 entries above the 1,000-entry figure: %.2f file sizes <= 1.2" % r,
                 r <= 1.2)
        if large[1]["cpu"] is not None:
            limit = 3 * bare_cpu + large[2]
            goal("start-up CPU at 1,000,000 entries: %.1f ms <= 3 x bare + read floor = %.1f ms"
                 % (large[1]["cpu"], limit), large[1]["cpu"] <= limit)
        r = ratio(large[1]["close"], large[3])
        goal("\"&Minimize\" at 1,000,000 entries / write+fsync+rename: %s <= 2" % shown(r, 2),
             r is not None and r <= 2)
    small, mid = by.get("1,000 events"), by.get("100,000 events")
    if small and mid:
        r = ratio(mid[1]["window"], small[1]["window"])
        goal("reminder list at 100,000 events / at 1,000: %s <= 4" % shown(r, 2), r is not None and r <= 4)
        goal("reminder list at 100,000 events: %s ms < 50" % shown(mid[1]["window"]),
             mid[1]["window"] is not None and mid[1]["window"] < 50)
    print()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quorvel")
    parser.add_argument("bare")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--idle", type=float, default=60.0)
    parser.add_argument("--big-runs", type=int, default=3)
    parser.add_argument("--big-timeout", type=float, default=60.0)
    parser.add_argument("--only-big", action="store_true", help="only the big settings files")
    parser.add_argument("--sized-runs", type=int, default=3, help="starts per list size (0: none)")
    parser.add_argument("--only-sized", action="store_true", help="only the table by list size")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="quorvel-whole-")
    display = Display(work)
    rows = []
    big = []
    texts = []
    sized = None
    if args.only_sized:
        args.only_big, args.big_runs = True, 0
    try:
        bare_exe = os.path.abspath(args.bare)
        for entries in (() if args.only_big else (0, 1000)):
            exe = prepare_quorvel(work, os.path.abspath(args.quorvel), entries)
            ours, bare, text = [], [], []
            for _ in range(args.runs):  # in turn, so that all meet the same machine
                ours.append(one_start(display, exe))
                bare.append(one_start(display, bare_exe))
                text.append(one_start(display, [bare_exe, "--splash"]))
            for index, what, limit in ((0, "start-up CPU time (ms)", 1.3), (1, "start-up peak RSS (MiB)", 1.25)):
                q = statistics.median(r[index] for r in ours)
                b = statistics.median(r[index] for r in bare)
                t = statistics.median(r[index] for r in text)
                rows.append(("%s, %d entries" % (what, entries), q, b, limit))
                texts.append(("%s, %d entries" % (what, entries), q, t))
        if not args.only_big:
            exe = prepare_quorvel(work, os.path.abspath(args.quorvel), 1000)
            q, b = idle(display, [exe, os.path.abspath(args.bare)], args.idle)
            rows.append(("idle CPU time over %g s (ms), 1000 entries" % args.idle, q, b, None))
        if args.sized_runs > 0:
            sized = sizes(display, work, os.path.abspath(args.quorvel), os.path.abspath(args.bare), args.sized_runs,
                          args.idle, args.big_timeout)
        if args.big_runs > 0:
            big = big_files(display, work, os.path.abspath(args.quorvel), bare_exe, args.big_runs, args.big_timeout)
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)

    if sized:
        print_sizes(*sized, args.sized_runs, args.idle)
    if big:
        limits = {"icon": 2.0, "menu": 1.0, "manage": 2.0, "save": 2.0}
        print("Big settings files: medians of %d starts each, wall time in seconds, under Xvfb with trayer"
              % args.big_runs)
        print()
        print("| settings file | measure | Quorvel | bare Qt tray | goal |")
        print("|---|---|---:|---:|---|")
        for name, what, q, b in big:
            key = [k for k, w in BIG_MEASURES if w == what][0]
            shown_q = "> %g" % args.big_timeout if q is None else "%.2f" % q
            shown_b = "-" if b is None else "%.2f" % b
            met = q is not None and q < limits[key]
            print("| %s | %s | %s | %s | < %g s: %s |" % (name, what, shown_q, shown_b, limits[key],
                                                          "met" if met else "MISSED"))
        print()
    if not rows:
        return 0
    print("Whole program: medians of %d starts each, under Xvfb with trayer" % args.runs)
    print()
    print("| measure | Quorvel | bare Qt tray | Quorvel / bare | goal |")
    print("|---|---:|---:|---:|---|")
    for name, q, b, limit in rows:
        goal = "ratio <= %g" % limit if limit else "Quorvel < 20 ms"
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

"""End-to-end harness: Quorvel on a virtual X display with a tray host.

Use it from a test file next to this one (register the file in CMakeLists.txt with
quorvel_add_e2e_test; CTest passes the executable in QUORVEL_EXE and an output folder
in QUORVEL_E2E_OUT):

    import harness

    with harness.Session("my_test") as s:
        s.start_display()                       # Xvfb on a free display, then trayer
        s.start_quorvel(ini_text)               # copy of the executable + quorvel.ini
        s.wait_for_tray_icon()
        s.popup_tray_menu()                     # right button on the icon
        s.screenshot("menu")                    # <out>/my_test/menu.png
        s.choose_menu_item(["Utils", "Start &Screen Saver"])
        s.wait_for(lambda: s.opened())          # calls of the recording xdg-open

A desktop beyond the bare display, each part on request:

        s.start_display(tray=False)
        s.start_window_manager()                # openbox, its stock configuration
        s.start_session_bus()                   # a D-Bus session for everything after it
        host = s.start_sni_host()               # sni_host.SniHost: a StatusNotifierItem tray
        s.frame_extents(wid)                    # (left, right, top, bottom) the manager drew
        s.motif_hints(wid)                      # _MOTIF_WM_HINTS: [flags, functions, decorations, ...]
        s.wm_state(wid)                         # "Normal", "Iconic" or None
        spy = s.spy(wid, "WM_STATE")            # spy.seen(): every value the property took since

Display numbers: Xvfb picks a free one itself, unless QUORVEL_DISPLAYS keeps the
sessions to a range ("QUORVEL_DISPLAYS=100-199", or one number): then each session
takes the first number of the range that no server holds, so that test runs side by
side (other clones, other users) can be given ranges apart. The Wayland sessions
(wayland_harness.py) run no X server; the compositor's socket lies in the session's
own runtime folder, so they need no range.

Menu steps for choose_menu_item: a caption with "&" is chosen by its access key,
"Utils" opens the Utils submenu (four items up from the bottom), an int n presses
Down n times and Return. Every process is started by the session and ended by pid
when the session closes. Window lookups: quorvel_windows(), mapped_windows(),
windows_named(), tray_icon(), window_name(), geometry(); keys() and click() drive
input; exit_from_menu() ends the run as a user does.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

RECORDING_OPENER = """#!/bin/sh
# Records one call: every argument followed by a NUL byte, one file per call.
f=$(mktemp "$QUORVEL_E2E_CALLS/call.XXXXXX")
printf '%s\\0' "$@" > "$f.tmp" && mv "$f.tmp" "$f"
"""

SCREEN = (1024, 768)


def display_numbers():
    """The X display numbers that QUORVEL_DISPLAYS allows ("100-199", or one number), or
    None when it is not set: then Xvfb picks a free number itself."""
    text = os.environ.get("QUORVEL_DISPLAYS", "").strip()
    if not text:
        return None
    low, dash, high = text.partition("-")
    try:
        numbers = range(int(low), int(high if dash else low) + 1)
    except ValueError:
        numbers = range(0)
    if not numbers or numbers.start < 0:
        raise RuntimeError("QUORVEL_DISPLAYS is N or N-M (N <= M), not %r" % text)
    return numbers


def start_xvfb(log, env=None, screen=SCREEN):
    """Starts Xvfb on a free display number, one of QUORVEL_DISPLAYS when that is set;
    returns the process and ":N"."""
    numbers = display_numbers()
    for number in numbers if numbers is not None else [None]:
        if number is not None and os.path.exists("/tmp/.X%d-lock" % number):
            continue  # another server's
        read_end, write_end = os.pipe()
        proc = subprocess.Popen(
            ["Xvfb"] + ([":%d" % number] if number is not None else [])
            + ["-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % screen, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=log, stderr=log, env=env)
        os.close(write_end)
        written = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not written.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                written += chunk
        if written.endswith(b"\n"):
            return proc, ":" + written.decode().strip()
        proc.wait()  # the number was taken meanwhile, or Xvfb could not start at all
    if numbers is None:
        raise RuntimeError("Xvfb did not start")
    raise RuntimeError("Xvfb started on none of the displays %d-%d (QUORVEL_DISPLAYS)"
                       % (numbers.start, numbers.stop - 1))


def read_text(path, newline=None):
    """A UTF-8 file's text; newline="" keeps its line ends as they are."""
    with open(path, encoding="utf-8", newline=newline) as f:
        return f.read()


def output_dir(test_name):
    base = os.environ.get("QUORVEL_E2E_OUT") or os.path.join(tempfile.gettempdir(), "quorvel-e2e")
    path = os.path.join(base, test_name)
    os.makedirs(path, exist_ok=True)
    return path


class Session:
    def __init__(self, name):
        self.name = name
        self.out = output_dir(name)
        self.work = tempfile.mkdtemp(prefix="quorvel-e2e-")
        self.calls = os.path.join(self.work, "calls")
        os.makedirs(self.calls)
        self.display = None
        self.procs = {}  # role -> Popen
        self.quorvel = None
        self.bus_address = None
        self.sni = None

    # -- lifetime -------------------------------------------------------------

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self.stop("quorvel")
        if self.sni:
            self.sni.stop()
            self.sni = None
        for role in ("trayer", "openbox", "dbus", "xvfb"):
            self.stop(role)
        shutil.rmtree(self.work, ignore_errors=True)

    def stop(self, role, timeout=3.0):
        proc = self.procs.pop(role, None)
        if proc is None or proc.poll() is not None:
            return
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()

    def _env(self, extra=None):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.work,
            "LANG": "C.UTF-8",
            "XDG_RUNTIME_DIR": self.work,
            "XDG_CONFIG_HOME": os.path.join(self.work, "config"),
            "XDG_DATA_HOME": os.path.join(self.work, "data"),
        }
        if self.display:
            env["DISPLAY"] = self.display
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra or {})
        return env

    # -- display and tray host -----------------------------------------------

    def start_display(self, tray=True):
        """Starts Xvfb on a free display (QUORVEL_DISPLAYS above), then (unless tray is False)
        trayer. A display that takes no client (another server on the machine took the number
        at the same moment) is given up and another one started."""
        for attempt in range(3):
            log = open(os.path.join(self.out, "xvfb.log"), "w")
            try:
                self.procs["xvfb"], self.display = start_xvfb(log, self._env(), SCREEN)
            except RuntimeError as e:
                raise RuntimeError("%s, see %s" % (e, log.name))
            finally:
                log.close()
            probe = subprocess.run(["xdpyinfo"], env=self._env(), capture_output=True, timeout=20)
            if probe.returncode == 0:
                break
            self.stop("xvfb")
            self.display = None
        else:
            raise RuntimeError("no display took a client, see " + log.name)
        if tray:
            self.start_tray()

    def start_tray(self):
        log = open(os.path.join(self.out, "trayer.log"), "w")
        self.procs["trayer"] = subprocess.Popen(
            ["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200",
             "--heighttype", "pixel", "--height", "24"],
            stdout=log, stderr=log, env=self._env())
        log.close()
        proc = self.procs["trayer"]
        self.wait_for(lambda: self.tray_panel() or proc.poll() is not None, timeout=30, what="the tray host")
        if proc.poll() is not None:
            raise RuntimeError("trayer ended with %s on %s" % (proc.returncode, self.display))

    def start_window_manager(self):
        """openbox with its stock configuration; returns once it manages the screen."""
        log = open(os.path.join(self.out, "openbox.log"), "w")
        self.procs["openbox"] = subprocess.Popen(["openbox", "--sm-disable"], stdout=log, stderr=log,
                                                 env=self._env())
        log.close()
        proc = self.procs["openbox"]
        self.wait_for(lambda: proc.poll() is not None or "window id" in
                      self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False),
                      timeout=30, what="the window manager")
        if proc.poll() is not None:
            raise RuntimeError("openbox ended with %s on %s" % (proc.returncode, self.display))

    def start_session_bus(self):
        """A private D-Bus session bus; every process started after it uses it."""
        log = open(os.path.join(self.out, "dbus.log"), "w")
        proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                                stdout=subprocess.PIPE, stderr=log, env=self._env(), text=True)
        log.close()
        self.procs["dbus"] = proc
        address = proc.stdout.readline().strip()
        proc.stdout.close()
        if not address:
            raise RuntimeError("dbus-daemon did not start, see " + log.name)
        self.bus_address = address

    def start_panel(self):
        """xfce4-panel along the top with its status tray alone (tests/e2e/xfce), which
        hosts StatusNotifierItems (through libdbusmenu) and X tray icons; then sni_host
        as a client of its watcher (self.sni). Needs the session bus."""
        import sni_host
        channel = os.path.join(self.work, "config", "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(channel, exist_ok=True)
        shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "xfce", "xfce4-panel.xml"), channel)
        log = open(os.path.join(self.out, "panel.log"), "w")
        self.procs["panel"] = subprocess.Popen(["xfce4-panel", "--disable-wm-check"], stdout=log, stderr=log,
                                               env=self._env())
        log.close()
        self.sni = sni_host.SniHost(self._env(), os.path.join(self.out, "sni-client.log"), client=True)
        proc = self.procs["panel"]
        self.wait_for(lambda: proc.poll() is not None or "org.kde.StatusNotifierWatcher" in self.x(
            "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus.ListNames", check=False), timeout=30, what="the panel's status tray")
        if proc.poll() is not None:
            raise RuntimeError("xfce4-panel ended with %s" % proc.returncode)

    def start_sni_host(self, with_host=True):
        """The StatusNotifierItem host of sni_host.py on the session bus (started first);
        with_host=False: the watcher alone, its host registered later (register_host())."""
        import sni_host
        self.sni = sni_host.SniHost(self._env(), os.path.join(self.out, "sni-host.log"), with_host=with_host)
        return self.sni

    # -- Quorvel ---------------------------------------------------------------

    def put_settings(self, data):
        """Writes the settings file (bytes) where start_quorvel will put the executable;
        returns its path."""
        os.makedirs(os.path.join(self.work, "app"), exist_ok=True)
        path = os.path.join(self.work, "app", "quorvel.ini")
        with open(path, "wb") as f:
            f.write(data)
        return path

    def answer_message(self, what, screenshot):
        """Waits for the program's one message box ("Quorvel 1.0"), keeps a screenshot of
        it and presses Return; returns the box's window."""
        box = self.wait_for(lambda: self.windows_named("Quorvel 1.0"), what=what)[0]
        time.sleep(0.3)
        self.screenshot(screenshot, box)
        self.keys("Return")
        return box

    def start_quorvel(self, ini_text=None, env=None, exe=None, in_place=False):
        """Copies the executable (QUORVEL_EXE) and quorvel.ini into a fresh folder, puts
        the recording xdg-open first on PATH and starts it. stderr goes to
        <out>/quorvel.stderr. in_place starts exe where it lies (an installed copy)."""
        exe = exe or os.environ["QUORVEL_EXE"]
        if in_place:
            self.app_dir = os.path.dirname(os.path.abspath(exe))
            self.exe = os.path.abspath(exe)
        else:
            self.app_dir = os.path.join(self.work, "app")
            os.makedirs(self.app_dir, exist_ok=True)
            self.exe = os.path.join(self.app_dir, "quorvel")
            shutil.copy2(exe, self.exe)
        if ini_text is not None:
            with open(os.path.join(self.app_dir, "quorvel.ini"), "w", encoding="utf-8") as f:
                f.write(ini_text)
        bin_dir = self.add_program("xdg-open", RECORDING_OPENER)
        full_env = self._env({"PATH": bin_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
                              "QUORVEL_E2E_CALLS": self.calls, "QT_QPA_PLATFORM": "xcb"})
        full_env.update(env or {})
        self.stderr_path = os.path.join(self.out, "quorvel.stderr")
        with open(self.stderr_path, "w") as log:
            self.quorvel = self.popen([self.exe], cwd=self.app_dir, env=full_env,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
        self.procs["quorvel"] = self.quorvel
        return self.quorvel

    def popen(self, argv, **kwargs):
        """Starts a program of the session (a session of another kind may start it as
        another user)."""
        return subprocess.Popen(argv, **kwargs)

    def add_program(self, name, script):
        """Puts a script under this name in the folder that Quorvel finds first on PATH;
        returns that folder."""
        bin_dir = os.path.join(self.work, "bin")
        os.makedirs(bin_dir, exist_ok=True)
        path = os.path.join(bin_dir, name)
        with open(path, "w") as f:
            f.write(script)
        os.chmod(path, 0o755)
        return bin_dir

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def opened(self):
        """The recorded calls of xdg-open, each a list of its arguments."""
        calls = []
        for name in sorted(os.listdir(self.calls), key=lambda n: os.path.getmtime(os.path.join(self.calls, n))):
            if name.endswith(".tmp") or "." not in name:
                continue
            with open(os.path.join(self.calls, name), "rb") as f:
                data = f.read()
            calls.append([a.decode("utf-8", "surrogateescape") for a in data.split(b"\0")[:-1]])
        return calls

    # -- windows ---------------------------------------------------------------

    def x(self, *args, check=True):
        """Runs an X client program; its output. A query that fails because a window went
        away while it walked the tree (a window closing on a loaded machine) is run again."""
        for attempt in range(10):
            result = subprocess.run(list(args), env=self._env(), capture_output=True, text=True, timeout=20)
            if result.returncode == 0 or not check:
                return result.stdout
            if not any(race in result.stderr for race in ("Bad Window", "Bad Drawable", "BadWindow", "BadDrawable")):
                break
            time.sleep(0.05 * (attempt + 1))
        raise RuntimeError("%s failed: %s" % (" ".join(args), result.stderr.strip()))

    def tree(self):
        """(window id, depth, name, class text, absolute x, y, width, height) of every window."""
        rows = []
        for attempt in range(5):
            # A window that goes while xwininfo walks the tree fails the walk: walk again.
            try:
                listing = self.x("xwininfo", "-root", "-tree")
                break
            except RuntimeError:
                if attempt == 4:
                    raise
                time.sleep(0.05)
        for line in listing.splitlines():
            stripped = line.lstrip()
            if not stripped.startswith("0x"):
                continue
            depth = (len(line) - len(stripped)) // 3
            wid, rest = stripped.split(" ", 1)
            name = ""
            if rest.startswith('"'):
                name = rest[1:rest.index('":')]
                rest = rest[rest.index('":') + 2:]
            cls = rest[rest.index("(") + 1:rest.index(")")] if "(" in rest else ""
            geo = rest.split()[-2:]
            w, h = geo[0].split("+")[0].split("x")
            ax, ay = [int(v) for v in geo[1].replace("+-", "+~").lstrip("+").replace("~", "-").split("+")]
            rows.append((int(wid, 16), depth, name, cls, ax, ay, int(w), int(h)))
        return rows

    def tray_panel(self):
        for wid, _, _, cls, *_ in self.tree():
            if '"panel" "trayer"' in cls:
                return wid
        return None

    def quorvel_windows(self):
        """Ids of every window Quorvel made (its windows carry its process id)."""
        out = self.x("xdotool", "search", "--pid", str(self.quorvel.pid), check=False)
        return [int(w) for w in out.split()]

    def mapped_windows(self, include_icon=False):
        """Quorvel's viewable windows, the tray icon left out unless asked for."""
        icon = self.tray_icon()
        mapped = []
        for wid in self.quorvel_windows():
            info = self.x("xwininfo", "-id", str(wid), check=False)
            if "IsViewable" in info and (include_icon or wid != icon):
                mapped.append(wid)
        return mapped

    def tray_icon(self):
        """The id of Quorvel's icon embedded in the tray, or None."""
        rows = self.tree()
        panel_depth = None
        ours = set(self.quorvel_windows()) if self.quorvel else set()
        for wid, depth, _, cls, *_ in rows:
            if '"panel" "trayer"' in cls:
                panel_depth = depth
                continue
            if panel_depth is not None:
                if depth <= panel_depth:
                    panel_depth = None
                elif wid in ours:
                    return wid
        return None

    def geometry(self, wid):
        for row in self.tree():
            if row[0] == wid:
                return row[4:8]
        return None

    def window_name(self, wid):
        return self.x("xdotool", "getwindowname", str(wid), check=False).rstrip("\n")

    def windows_named(self, name):
        """Quorvel's viewable windows with this name."""
        return [w for w in self.mapped_windows() if self.window_name(w) == name]

    def frame_extents(self, wid):
        out = self.x("xprop", "-id", str(wid), "_NET_FRAME_EXTENTS", check=False)
        if "=" not in out:
            return (0, 0, 0, 0)
        return tuple(int(v) for v in out.split("=", 1)[1].split(","))

    def motif_hints(self, wid):
        out = self.x("xprop", "-id", str(wid), "_MOTIF_WM_HINTS", check=False)
        if "=" not in out:
            return None
        return [int(v, 0) for v in out.split("=", 1)[1].split(",")]

    def wm_state(self, wid):
        out = self.x("xprop", "-id", str(wid), "WM_STATE", check=False)
        for state in ("Normal", "Iconic", "Withdrawn"):
            if "window state: " + state in out:
                return state
        return None

    def spy(self, wid, prop):
        """Records every value a window property takes from now on (xprop -spy)."""
        session = self

        class Spy:
            def __init__(self):
                self.path = os.path.join(session.work, "spy-%d-%s" % (wid, prop))
                self.log = open(self.path, "w")
                self.proc = subprocess.Popen(["stdbuf", "-oL", "xprop", "-spy", "-id", str(wid), prop],
                                             stdout=self.log, stderr=subprocess.DEVNULL, env=session._env())

            def seen(self):
                return read_text(self.path)

            def stop(self):
                self.proc.terminate()
                self.proc.wait()
                self.log.close()

        return Spy()

    def wait_for(self, condition, timeout=20.0, what="the condition"):
        end = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > end:
                raise AssertionError("timed out waiting for " + what)
            time.sleep(0.05)

    def wait_for_tray_icon(self, timeout=20.0):
        return self.wait_for(self.tray_icon, timeout, "Quorvel's tray icon")

    # -- input -------------------------------------------------------------------

    def click(self, x, y, button=1, repeat=1):
        self.x("xdotool", "mousemove", str(x), str(y))
        args = ["xdotool", "click"] + (["--repeat", str(repeat), "--delay", "80"] if repeat > 1 else []) + [str(button)]
        self.x(*args)

    def keys(self, *names):
        for name in names:
            self.x("xdotool", "key", name)
            time.sleep(0.1)

    def icon_centre(self):
        x, y, w, h = self.geometry(self.wait_for_tray_icon())
        return x + w // 2, y + h // 2

    def popup_tray_menu(self):
        """Presses the right button on the tray icon; returns the menu's window id."""
        before = set(self.mapped_windows())
        self.click(*self.icon_centre(), button=3)
        menus = self.wait_for(lambda: [w for w in self.mapped_windows() if w not in before], what="the tray menu")
        time.sleep(0.2)
        return menus[0]

    def choose_menu_item(self, path):
        for step in path:
            if isinstance(step, int):
                self.keys(*(["Down"] * step), "Return")
            elif step == "Utils":
                self.keys("Up", "Up", "Up", "Up", "Right")
            elif "&" in step:
                self.keys(step[step.index("&") + 1].lower())
            else:
                raise ValueError("no way to reach menu item %r by keyboard" % step)

    def exit_from_menu(self):
        """Chooses "&Exit" from the tray menu; returns Quorvel's exit status."""
        self.popup_tray_menu()
        self.choose_menu_item(["&Exit"])
        return self.quorvel.wait(10)

    def screenshot(self, name, wid=None, area=None):
        """A PNG of a window, or of the screen (area: x, y, width, height of it)."""
        path = os.path.join(self.out, name + ".png")
        crop = ["-crop", "%dx%d+%d+%d" % (area[2], area[3], area[0], area[1])] if area else []
        self.x("import", "-window", str(wid) if wid else "root", *crop, path)
        return path

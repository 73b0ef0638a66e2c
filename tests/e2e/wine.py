"""The Windows program under Wine on the end-to-end harness's display and tray host.

    import wine

    with wine.Session("my_test", prefix) as s:    # prefix: made by wine.make_prefix
        s.start_display()                         # Xvfb, trayer, then the prefix's wineserver
        s.start_quorvel(ini_text)                 # quorvel.exe and readme.txt in C:\\Quorvel App
        s.wait_for_tray_icon()                    # Wine's Explorer docks it in trayer

Wine docks the icon as a window of its Explorer inside the tray, so the icon is found
as the window under trayer's panel. Qt's windows carry the process id of quorvel.exe.
inspect() lists the visible Windows windows (tooltips with the tip they show, topmost
flags) and the foreground one through windowfacts.exe, which QUORVEL_WINDOWFACTS names.
"""

import os
import shutil
import subprocess
import time

import harness

APP_FOLDER = "Quorvel App"  # a blank in the program's own path too
TAHOMA = "/usr/share/wine/fonts/tahoma.ttf"  # from fonts-wine


def wine_env(prefix, display=None):
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.environ.get("HOME", "/root"),
        "LANG": "C.UTF-8",
        "WINEPREFIX": prefix,
        "WINEDEBUG": "-all",
        # No Mono and Gecko installers, no menu entries written into the home folder.
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
    }
    if display:
        env["DISPLAY"] = display
    return env


def make_prefix(prefix, log_path):
    """Creates the Wine prefix once (without a display, so that no window shows) and ends
    its server, so that the next start, with a display, gets an Explorer that docks
    tray icons into the X tray."""
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        os.makedirs(prefix, exist_ok=True)
        with open(log_path, "w") as log:
            subprocess.run(["wineboot", "-i"], env=wine_env(prefix), stdin=subprocess.DEVNULL, stdout=log,
                           stderr=log, timeout=240, check=True)
            subprocess.run(["wineserver", "-w"], env=wine_env(prefix), stdin=subprocess.DEVNULL, stdout=log,
                           stderr=log, timeout=120)
    # The usual dialog font; without it text falls back to a serif face. Its bold face
    # is left out: Wine draws it no better than the emboldened regular one.
    if os.path.exists(TAHOMA):
        shutil.copy2(TAHOMA, os.path.join(prefix, "drive_c", "windows", "Fonts"))


class Session(harness.Session):
    def __init__(self, name, prefix):
        super().__init__(name)
        self.prefix = prefix
        self.drive_c = os.path.join(prefix, "drive_c")

    def _env(self, extra=None):
        env = super()._env(extra)
        env.update(wine_env(self.prefix, self.display))
        env.update(extra or {})
        return env

    def close(self):
        self.stop("quorvel")
        if self.display:
            subprocess.run(["wineserver", "-k"], env=self._env(), stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        super().close()

    def start_display(self, tray=True):
        super().start_display(tray)
        # One server for the session: every Windows program of the test joins it.
        subprocess.run(["wineserver", "-k"], env=self._env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    # -- paths -------------------------------------------------------------------

    def unix_path(self, windows_path):
        """A path on drive C as the Linux side sees it."""
        assert windows_path[:3].upper() == "C:\\", windows_path
        return os.path.join(self.drive_c, *windows_path[3:].split("\\"))

    # -- the program -----------------------------------------------------------------

    def start_quorvel(self, ini_text=None, env=None, exe=None):
        """quorvel.exe and the readme beside it in C:\\Quorvel App, quorvel.ini written as
        given (its line ends included); started through wine. stderr goes to
        <out>/quorvel.stderr."""
        exe = exe or os.environ["QUORVEL_WIN_EXE"]
        self.app_dir = os.path.join(self.drive_c, APP_FOLDER)
        os.makedirs(self.app_dir, exist_ok=True)
        self.exe = os.path.join(self.app_dir, "quorvel.exe")
        shutil.copy2(exe, self.exe)
        shutil.copy2(os.path.join(os.path.dirname(exe), "readme.txt"), self.app_dir)
        ini = os.path.join(self.app_dir, "quorvel.ini")
        if ini_text is not None:
            with open(ini, "w", encoding="utf-8", newline="") as f:
                f.write(ini_text)
        self.stderr_path = os.path.join(self.out, "quorvel.stderr")
        with open(self.stderr_path, "w") as log:
            self.quorvel = subprocess.Popen(["wine", self.exe], cwd=self.app_dir, env=self._env(env),
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
        self.procs["quorvel"] = self.quorvel
        return self.quorvel

    def run_windows_program(self, *args, timeout=60):
        """Runs a Windows program to its end; returns its standard output."""
        result = subprocess.run(["wine"] + list(args), env=self._env(), stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=timeout)
        return result.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    def inspect(self, *args):
        return self.run_windows_program(os.environ["QUORVEL_WINDOWFACTS"], *args)

    def windows_windows(self):
        """(pid, topmost, class, text) of every visible top-level Windows window."""
        rows = []
        for line in self.inspect("windows").splitlines():
            pid, topmost, cls, text = line.split("\t", 3)
            rows.append((int(pid), topmost == "1", cls, text))
        return rows

    def foreground_window(self):
        """(pid, topmost, class, text) of the window that Windows gives the keys to, or None."""
        line = self.inspect("foreground").strip("\n")
        if not line:
            return None
        pid, topmost, cls, text = line.split("\t", 3)
        return int(pid), topmost == "1", cls, text

    def registry_value(self, key, name):
        out = self.run_windows_program("reg", "query", key, "/v", name)
        for line in out.splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3 and parts[0] == name:
                return parts[2].split(None, 1)[1] if parts[2].startswith("REG_") else parts[2]
        return None

    # -- windows ---------------------------------------------------------------------

    def children(self, wid):
        out = self.x("xwininfo", "-children", "-id", str(wid), check=False)
        return [int(line.split()[0], 16) for line in out.splitlines() if line.strip().startswith("0x")]

    def tray_icon(self):
        """The window Wine's Explorer docked in the tray for the icon (inside one of
        trayer's sockets), or None."""
        panel = self.tray_panel()
        for socket in self.children(panel) if panel else []:
            for icon in self.children(socket):
                return icon
        return None

    def x_windows_named(self, name):
        """Viewable X windows of any process with this name."""
        found = []
        for wid, _, wname, *_ in self.tree():
            if wname == name and "IsViewable" in self.x("xwininfo", "-id", str(wid), check=False):
                found.append(wid)
        return found

    def screenshot_area(self, name, x, y, w, h):
        """A part of the screen, cut out of a screenshot of the whole."""
        path = self.screenshot(name)
        self.x("convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", path)
        return path

    def press(self, x, y):
        """A click that Qt's buttons under Wine take: down, a short pause, up."""
        self.x("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.15)
        self.x("xdotool", "mousedown", "1")
        time.sleep(0.15)
        self.x("xdotool", "mouseup", "1")

"""End-to-end harness on a Wayland session: sway without a screen (headless backend,
pixman renderer, no input devices) on a D-Bus session of its own, waybar's tray as
the StatusNotifierItem host, grim for screenshots and wtype for keys. The pointer's
part, choosing from the tray menu, goes through the item's dbusmenu over D-Bus, as
the bar does when an item is clicked (sni_host.py as a client of the bar's watcher).

sway refuses to run as root, so when the tests run as root every program of the
session runs as the unprivileged user "nobody" (setpriv); the session's folder is
handed to that user. The session bus only lets its own user in, so queries of it run
as that user too.

    import wayland_harness

    with wayland_harness.WaylandSession("my_test") as s:
        s.start_compositor()                  # dbus-run-session + sway, a keyboard, s.sni
        s.start_bar()                         # waybar with its tray
        s.start_services()                    # desktop_services.py: notifications recorded
        s.start_quorvel(ini_text)             # Qt's Wayland plugin
        s.wait_for_item()                     # the item registered with the bar
        s.sni.properties()                    # sni_host.SniHost's view of it
        s.menu_labels()                       # [(label, [submenu labels]), ...]
        s.choose(["Utils", "Start _Screen Saver"])
        s.keys("alt+m"); s.type_text("abc")
        s.windows_named("Quorvel 1.0 Reminder")
        s.screenshot("name")                  # <out>/my_test/name.png
        s.start_pointer()                     # a virtual pointer (QUORVEL_E2E_VIRTUAL_POINTER)
        s.point(x, y); s.click(s.RIGHT)       # real pointer input, as the compositor takes it
        s.open_bar_menu("shot")               # a right click on the item in the bar: the
                                              # bar's own menu, found in the screenshot

Menu labels are those of the dbusmenu: an access key is marked with "_", not "&".
"""

import glob
import json
import os
import pwd
import shutil
import signal
import subprocess
import time

import harness
import sni_host

SCREEN = (1024, 768)
BAR_HEIGHT = 30
HERE = os.path.dirname(os.path.abspath(__file__))

SWAY_CONFIG = """output HEADLESS-1 resolution %dx%d
xwayland disable
""" % SCREEN

BAR_CONFIG = {
    "layer": "top",
    "position": "top",
    "height": BAR_HEIGHT,
    "modules-right": ["tray"],
    "tray": {"icon-size": 22, "spacing": 4},
}
BAR_STYLE = "* { font-family: sans-serif; font-size: 12px; } window#waybar { background: #202020; }\n"


def session_user():
    """(uid, gid) to run the session as, or None to run it as ourselves."""
    if os.geteuid() != 0:
        return None
    user = pwd.getpwnam("nobody")
    return user.pw_uid, user.pw_gid


class WaylandSession(harness.Session):
    def __init__(self, name):
        super().__init__(name)
        self.user = session_user()
        self.runtime = os.path.join(self.work, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.wayland_display = None
        self.sway_socket = None
        self.pointer = None
        self.record = os.path.join(self.work, "services.jsonl")
        self.services = os.path.join(self.work, "desktop_services.py")
        shutil.copy(os.path.join(HERE, "desktop_services.py"), self.services)

    # -- running as the session's user ---------------------------------------------

    def hand_over(self):
        """Gives the session's folder to its user (files written there by the test too)."""
        if self.user is None:
            return
        os.chown(self.work, *self.user)
        for top, dirs, files in os.walk(self.work):
            for name in dirs + files:
                os.lchown(os.path.join(top, name), *self.user)

    def as_user(self, argv):
        if self.user is None:
            return list(argv)
        uid, gid = self.user
        return ["setpriv", "--reuid=%d" % uid, "--regid=%d" % gid, "--clear-groups", "--"] + list(argv)

    def popen(self, argv, **kwargs):
        self.hand_over()
        kwargs.setdefault("start_new_session", True)  # the whole group ends with the session
        env = kwargs.get("env")
        if self.user is not None and env and "LD_PRELOAD" in env:
            # Preloaded only after the change of user: libfaketime's shared clock made
            # by root's setpriv would be closed to the session's user.
            env = dict(env)
            argv = ["env", "LD_PRELOAD=" + env.pop("LD_PRELOAD")] + list(argv)
            kwargs["env"] = env
        return subprocess.Popen(self.as_user(argv), **kwargs)

    def _env(self, extra=None):
        env = super()._env()
        env.pop("DISPLAY", None)
        # No accessibility bus: nothing here reads it, and it would outlive the session.
        env.update({"XDG_RUNTIME_DIR": self.runtime, "XDG_SESSION_TYPE": "wayland", "NO_AT_BRIDGE": "1",
                    "QT_ACCESSIBILITY": "0"})
        if self.wayland_display:
            env["WAYLAND_DISPLAY"] = self.wayland_display
        if self.sway_socket:
            env["SWAYSOCK"] = self.sway_socket
        env.update(extra or {})
        return env

    def spawn(self, role, argv, env=None):
        log = open(os.path.join(self.out, role + ".log"), "w")
        self.procs[role] = self.popen(argv, env=self._env(env), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        log.close()
        return self.procs[role]

    def run(self, *argv, check=True, timeout=20):
        """Runs a program of the session to its end; returns its standard output."""
        result = subprocess.run(self.as_user(argv), env=self._env(), capture_output=True, text=True,
                                timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(argv), result.stderr.strip()))
        return result.stdout

    # -- lifetime ------------------------------------------------------------------

    LEFT, RIGHT = 272, 273  # the kernel's button codes

    def close(self):
        if self.pointer:
            self.pointer.stdin.close()
            self.pointer = None
        self.stop("pointer")
        self.stop("quorvel")
        if self.sni:
            self.sni.stop()
            self.sni = None
        for role in ("other", "bar", "services", "keyboard", "compositor"):
            self.stop(role)
        shutil.rmtree(self.work, ignore_errors=True)

    def stop(self, role, timeout=3.0):
        proc = self.procs.pop(role, None)
        if proc is None:
            return
        # Each program leads a process group of its own (the compositor's holds the bus).
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(proc.pid, sig)
            except ProcessLookupError:
                pass
            try:
                proc.wait(timeout)
                break
            except subprocess.TimeoutExpired:
                continue

    # -- the session -----------------------------------------------------------------

    def start_compositor(self):
        """A D-Bus session and sway on it; waits for the compositor's sockets."""
        config = os.path.join(self.work, "sway.config")
        with open(config, "w") as f:
            f.write(SWAY_CONFIG)
        bus_file = os.path.join(self.work, "bus-address")
        proc = self.spawn("compositor", [
            "dbus-run-session", "--", "sh", "-c",
            'printf "%s\\n" "$DBUS_SESSION_BUS_ADDRESS" > "$0.tmp" && mv "$0.tmp" "$0" && exec sway -c "$1"',
            bus_file, config], env={"WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                                    "WLR_RENDERER": "pixman", "WLR_HEADLESS_OUTPUTS": "1"})

        def ready():
            if proc.poll() is not None:
                raise RuntimeError("the compositor ended, see " + os.path.join(self.out, "compositor.log"))
            displays = [p for p in glob.glob(os.path.join(self.runtime, "wayland-*")) if not p.endswith(".lock")]
            sockets = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
            return os.path.exists(bus_file) and displays and sockets and (displays[0], sockets[0])

        display, self.sway_socket = self.wait_for(ready, timeout=30, what="the compositor")
        self.wayland_display = os.path.basename(display)
        self.bus_address = harness.read_text(bus_file).strip()
        self.wait_for(lambda: self.run("swaymsg", "-t", "get_outputs", check=False).strip().startswith("["),
                      what="the compositor's answers")
        # A keyboard for the whole session. Without one the seat gains a keyboard only
        # while wtype runs, and a key pressed before the client has bound it is lost.
        self.spawn("keyboard", ["wtype", "-s", "86400000", "-k", "Shift_L"])
        self.wait_for(lambda: "keyboard" in self.run("swaymsg", "-t", "get_inputs"), what="the session keyboard")
        self.start_menu_reader()

    def start_bar(self):
        """waybar with its tray module; waits until its StatusNotifierWatcher is on the bus."""
        config = os.path.join(self.work, "waybar.json")
        style = os.path.join(self.work, "waybar.css")
        with open(config, "w") as f:
            json.dump(BAR_CONFIG, f)
        with open(style, "w") as f:
            f.write(BAR_STYLE)
        proc = self.spawn("bar", ["waybar", "-c", config, "-s", style])
        self.wait_for(lambda: proc.poll() is not None or "org.kde.StatusNotifierWatcher" in self.bus_names(),
                      timeout=30, what="the bar's tray")
        if proc.poll() is not None:
            raise RuntimeError("waybar ended with %s" % proc.returncode)

    def start_services(self, screen_saver=False):
        """A recording notification server (and screen saver service) on the session bus."""
        self.spawn("services", [sni_host.HOST_PYTHON, self.services, self.record]
                   + (["--screen-saver"] if screen_saver else []))
        self.wait_for(lambda: any(c["call"] == "ready" for c in self.service_calls()), what="the services")

    def service_calls(self):
        if not os.path.exists(self.record):
            return []
        return [json.loads(line) for line in harness.read_text(self.record).splitlines() if line.strip()]

    def start_quorvel(self, ini_text=None, env=None, exe=None):
        wayland = {"QT_QPA_PLATFORM": "wayland"}
        wayland.update(env or {})
        return super().start_quorvel(ini_text, env=wayland, exe=exe)

    # -- the session bus ----------------------------------------------------------

    def bus_names(self):
        return self.run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames", check=False)

    def start_menu_reader(self):
        """sni_host's client: the bar's items, their properties and menus (self.sni)."""
        script = os.path.join(self.work, "sni_host.py")
        shutil.copy(os.path.join(HERE, "sni_host.py"), script)
        self.hand_over()
        self.sni = sni_host.SniHost(self._env(), os.path.join(self.out, "sni-client.log"), client=True,
                                    script=script, wrap=self.as_user)

    def items(self):
        return self.sni.items()

    def wait_for_item(self, timeout=20.0):
        return self.sni.wait_for_item(timeout)

    def menu_labels(self):
        """The menu's top level as (label, [labels of its submenu]); a separator's label is empty."""
        return self.sni.labels()

    def choose(self, path):
        """Clicks the menu item at this path of labels, as the bar does."""
        self.sni.click(path)

    def exit_from_menu(self):
        self.choose(["_Exit"])
        return self.quorvel.wait(10)

    # -- windows and input --------------------------------------------------------

    def windows(self, everyone=False):
        """Quorvel's windows (everyone's if asked) as the compositor has them: name, app_id,
        rect, focused, visible, floating."""
        tree = json.loads(self.run("swaymsg", "-t", "get_tree", "-r"))
        found = []

        def walk(node, floating):
            if node.get("type") in ("con", "floating_con") and node.get("pid") and (
                    everyone or node["pid"] == self.quorvel.pid):
                found.append({"id": node["id"], "name": node.get("name"), "app_id": node.get("app_id"),
                              "rect": node["rect"],
                              "focused": node.get("focused"), "visible": node.get("visible"),
                              "floating": floating})
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)

        walk(tree, False)
        return found

    def windows_named(self, name, everyone=False):
        return [w for w in self.windows(everyone) if w["name"] == name]

    def wait_for_focus(self, name, timeout=20.0, everyone=False):
        return self.wait_for(lambda: [w for w in self.windows_named(name, everyone) if w["focused"]], timeout,
                             "the window %r to have the focus" % name)[0]

    def focus(self, name):
        """Gives a window the focus, as a click on it would."""
        self.run("swaymsg", '[title="^%s$"] focus' % name)  # a pattern: "." matches itself too

    def keys(self, *names):
        """Keys as "Return", "alt+m", "ctrl+a"; each pressed and released in turn."""
        for name in names:
            *mods, key = name.split("+")
            argv = ["wtype"]
            for m in mods:
                argv += ["-M", m]
            argv += ["-k", key]
            for m in mods:
                argv += ["-m", m]
            self.run(*argv)
            time.sleep(0.1)

    def start_pointer(self):
        """A virtual pointer of the compositor, held for the whole session."""
        program = os.path.join(self.work, "virtual-pointer")
        shutil.copy2(os.environ["QUORVEL_E2E_VIRTUAL_POINTER"], program)  # out of the user's reach otherwise
        self.pointer = self.popen([program, str(SCREEN[0]), str(SCREEN[1])], env=self._env(),
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.procs["pointer"] = self.pointer
        if self.pointer.stdout.readline().strip() != "ready":
            raise RuntimeError("the virtual pointer did not start")

    def _pointer(self, command):
        self.pointer.stdin.write(command + "\n")
        self.pointer.stdin.flush()
        if self.pointer.stdout.readline().strip() != "ok":
            raise RuntimeError("the virtual pointer refused %r" % command)

    def point(self, x, y):
        self._pointer("move %d %d" % (x, y))

    def click(self, button=LEFT):
        self._pointer("click %d" % button)

    def tray_icon_point(self):
        """The middle of the item's icon: the last of the bar's right end."""
        return SCREEN[0] - 15, BAR_HEIGHT // 2

    def open_bar_menu(self, shot):
        """Right-clicks the item in the bar; returns the bar's menu as menu_shots finds it."""
        import menu_shots
        self.point(*self.tray_icon_point())
        time.sleep(0.2)
        self.click(self.RIGHT)

        return self.wait_for_menu(shot, lambda menus: menus[0] if menus else None)

    def wait_for_menu(self, shot, pick):
        """The menu that pick finds in the screenshots, once two in a row agree."""
        import menu_shots
        return menu_shots.wait_for_menu(self, lambda: self.screenshot(shot), pick, "the menu in %s" % shot)

    def type_text(self, text):
        self.run("wtype", "-d", "20", text)

    def screenshot(self, name, rect=None):
        """The output (or a rectangle of it, a window's "rect") as <out>/name.png."""
        shot = os.path.join(self.runtime, name + ".png")
        argv = ["grim"]
        if rect:
            argv += ["-g", "%d,%d %dx%d" % (rect["x"], rect["y"], rect["width"], rect["height"])]
        self.run(*argv, shot)
        path = os.path.join(self.out, name + ".png")
        shutil.copy(shot, path)
        return path

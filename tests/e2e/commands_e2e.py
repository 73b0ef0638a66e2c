"""The command line's commands to the running copy (--menu, --manage, --reminders,
--add, --quit), with a copy running and without one, and the channel against clients
that misbehave: a huge message, one that never writes, another user."""

import glob
import os
import socket
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import wayland_harness  # noqa: E402

INI = "[taskdir]\nnombre=1\nmenu0=Home\npath0=/tmp\n"
MANAGE = "Quorvel 1.0 - Manage directories"


def request(*fields):
    payload = b"".join(f.encode() + b"\0" for f in fields)
    return struct.pack(">I", len(payload)) + payload


def command(s, *args, timeout=30):
    """Runs the copied executable with a command; (status, stdout, stderr)."""
    env = s._env({"QT_QPA_PLATFORM": "xcb"})
    result = subprocess.run([s.exe] + list(args), cwd=s.app_dir, env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=timeout)
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def channel(s):
    socks = glob.glob(os.path.join(s.work, "quorvel-*.sock"))
    assert len(socks) == 1, socks
    return socks[0]


class CommandsTest(unittest.TestCase):
    def test_each_command_against_a_running_copy(self):
        with harness.Session("commands") as s:
            folder = os.path.join(s.work, "Music")
            other = os.path.join(s.work, "Films")
            os.makedirs(folder)
            os.makedirs(other)
            s.start_display()
            s.start_window_manager()
            s.start_quorvel(INI)
            ini = os.path.join(s.app_dir, "quorvel.ini")
            s.wait_for_tray_icon()

            before = set(s.mapped_windows())
            self.assertEqual(command(s, "--menu"), (0, "", ""))
            menu = s.wait_for(lambda: [w for w in s.mapped_windows() if w not in before], what="the menu")[0]
            time.sleep(0.3)
            s.screenshot("menu-by-command", menu)
            s.keys("Down", "Return")  # its first launch item, as a click on it
            s.wait_for(lambda: s.opened() == [["/tmp"]], what="the launch from the commanded menu")

            self.assertEqual(command(s, "--manage"), (0, "", ""))
            dialog = s.wait_for(lambda: s.windows_named(MANAGE), what="the manage dialog")[0]
            s.wait_for(lambda: s.tray_icon() is None, what="the tray icon to go")
            # While it is open the others are refused, and a second --manage brings it up.
            self.assertEqual(command(s, "--manage"), (0, "", ""))
            for args, why in [(["--menu"], "The manage dialog is open.\n"),
                              (["--reminders"], "The manage dialog is open.\n"),
                              (["--add", folder, "--alias", "x"],
                               "The manage dialog is open. Close it, then add again.\n")]:
                self.assertEqual(command(s, *args), (1, "", why), args)
            s.keys("alt+m")
            s.wait_for(lambda: dialog not in s.mapped_windows(), what="the manage dialog to close")
            s.wait_for_tray_icon()

            self.assertEqual(command(s, "--reminders"), (0, "", ""))
            reminders = s.wait_for(lambda: s.windows_named("Quorvel's Reminder"), what="the reminder list")[0]
            s.keys("Escape")
            s.wait_for(lambda: reminders not in s.mapped_windows(), what="the reminder list to close")
            s.wait_for_tray_icon()

            # --add by the Add rules: a relative path taken from the caller's folder.
            status = subprocess.run([s.exe, "--add", "Music", "--alias", "Tunes"], cwd=s.work,
                                    env=s._env(), capture_output=True, text=True, timeout=30)
            self.assertEqual((status.returncode, status.stdout, status.stderr), (0, 'Added "Tunes".\n', ""))
            self.assertIn("Nombre=2\nmenu0=Home\nPath0=/tmp\nmenu1=Tunes\nPath1=%s\n" % folder,
                          harness.read_text(ini))
            self.assertEqual(command(s, "--add", folder + "/", "--alias", "Again"),
                             (1, "", "Directory is already listed !\n\r\n\rALIAS : Tunes\n"))
            for alias, why in [("", "You must specify an alias !"),
                               ("ERREUR", '"ERREUR" cannot be used as an alias !')]:
                self.assertEqual(command(s, "--add", other, "--alias", alias), (1, "", why + "\n"))
            self.assertEqual(command(s, "--add", os.path.join(s.work, "none"))[0], 1)
            self.assertIn("Tunes", harness.read_text(ini))
            self.assertNotIn("Films", harness.read_text(ini))

            # Without --alias the alias dialog asks; the command waits for it.
            asking = subprocess.Popen([s.exe, "--add", other], env=s._env(), stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, text=True)
            s.wait_for(lambda: s.windows_named("Directory alias"), what="the alias dialog")
            time.sleep(0.3)
            s.keys("ctrl+a", "BackSpace")
            s.x("xdotool", "type", "--delay", "20", "Cinema")
            s.keys("alt+a")
            out, err = asking.communicate(timeout=20)
            self.assertEqual((asking.returncode, out, err), (0, 'Added "Cinema".\n', ""))
            self.assertIn("Nombre=3\n", harness.read_text(ini))
            self.assertIn("menu2=Cinema\nPath2=%s\n" % other, harness.read_text(ini))
            s.popup_tray_menu()
            s.choose_menu_item([3])
            s.wait_for(lambda: s.opened()[-1:] == [[other]], what="the added item in the menu")

            # A plain second start keeps its message and status.
            second = subprocess.Popen([s.exe], cwd=s.app_dir, env=s._env(), stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            box = s.wait_for(lambda: s.x("xdotool", "search", "--onlyvisible", "--pid", str(second.pid),
                                         "--name", "^Quorvel 1.0$", check=False).split(),
                             what="the second start's message")[0]
            time.sleep(0.3)
            s.screenshot("already-running", int(box))
            s.keys("Return")
            self.assertEqual(second.wait(20), 1)

            self.assertEqual(command(s, "--quit"), (0, "", ""))
            self.assertEqual(s.quorvel.wait(10), 0)
            s.wait_for(lambda: s.tray_icon() is None, what="the icon to go")
            self.assertEqual(glob.glob(os.path.join(s.work, "quorvel-*.sock")), [])
            self.assertEqual(command(s, "--quit"), (3, "", "Quorvel is not running.\n"))

    def test_commands_without_a_running_copy_start_one(self):
        with harness.Session("commands_start") as s:
            s.start_display()
            s.start_window_manager()
            s.start_quorvel(INI)  # only to lay out the folder: it ends at once
            s.wait_for_tray_icon()
            self.assertEqual(command(s, "--quit"), (0, "", ""))
            s.quorvel.wait(10)
            for args, window in [(["--manage"], MANAGE), (["--reminders"], "Quorvel's Reminder")]:
                started = subprocess.Popen([s.exe] + args, cwd=s.app_dir, env=s._env(),
                                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
                s.procs["quorvel"] = s.quorvel = started
                s.wait_for(lambda: s.windows_named(window), what=window)
                # A second command reaches the copy that the first one started.
                self.assertEqual(command(s, "--quit"), (0, "", ""))
                self.assertEqual(started.wait(10), 0)

            started = subprocess.Popen([s.exe, "--menu"], cwd=s.app_dir, env=s._env(),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            s.procs["quorvel"] = s.quorvel = started
            s.wait_for_tray_icon()
            s.wait_for(lambda: any(s.geometry(w)[1] > 30 for w in s.mapped_windows()), what="the menu")
            s.keys("Escape")
            self.assertEqual(command(s, "--quit"), (0, "", ""))
            self.assertEqual(started.wait(10), 0)

    def test_quick_find_over_a_million_entries(self):
        with harness.Session("commands_find") as s:
            n = 1000000
            lines = ["[taskdir]", "nombre=%d" % n]
            for i in range(n):
                lines += ["menu%d=Folder %d" % (i, i), "path%d=/f/%d" % (i, i)]
            s.start_display()
            s.start_window_manager()
            s.start_quorvel("\n".join(lines) + "\n")
            s.wait_for_tray_icon(timeout=60)
            self.assertEqual(command(s, "--find"), (0, "", ""))
            find = s.wait_for(lambda: s.windows_named("Quorvel 1.0 - Find"), what="the quick find")[0]
            time.sleep(0.5)
            s.x("xdotool", "type", "--delay", "30", "777777 FOLDER")
            time.sleep(1.5)
            s.screenshot("quick-find", find)
            s.keys("Return")
            s.wait_for(lambda: s.opened() == [["/f/777777"]], what="the found entry to open")
            self.assertEqual(s.windows_named("Quorvel 1.0 - Find"), [])
            self.assertEqual(command(s, "--find"), (0, "", ""))
            s.wait_for(lambda: s.windows_named("Quorvel 1.0 - Find"), what="the quick find again")
            s.keys("Escape")
            s.wait_for(lambda: not s.windows_named("Quorvel 1.0 - Find"), what="the quick find to close")
            # Typed and chosen as soon as the window is there, before its list is ready:
            # the words find the entry, Down goes to the second match, Return opens it.
            self.assertEqual(command(s, "--find"), (0, "", ""))
            find = s.wait_for(lambda: s.windows_named("Quorvel 1.0 - Find"), what="the quick find a third time")[0]
            s.wait_for(lambda: s.x("xdotool", "getwindowfocus", check=False).strip() == str(find),
                       what="the quick find to hold the focus")
            s.x("xdotool", "type", "--delay", "0", "folder 99999")
            s.keys("Down", "Return")
            s.wait_for(lambda: s.opened() == [["/f/777777"], ["/f/199999"]], what="the second match to open")
            self.assertEqual(command(s, "--quit"), (0, "", ""))
            self.assertEqual(s.quorvel.wait(20), 0)

    def test_clients_that_misbehave_leave_the_channel_serving(self):
        with harness.Session("commands_hostile") as s:
            s.start_display()
            s.start_quorvel(INI)
            s.wait_for_tray_icon()
            path = channel(s)
            self.assertEqual(os.stat(path).st_mode & 0o077, 0, "the socket is the user's alone")

            # One that connects and never writes, and one that sends 100 MB.
            silent = socket.socket(socket.AF_UNIX)
            silent.connect(path)
            huge = socket.socket(socket.AF_UNIX)
            huge.connect(path)
            huge.settimeout(20)
            header = struct.pack(">I", 100 * 1024 * 1024)
            sent = 0
            with self.assertRaises((BrokenPipeError, ConnectionResetError)):
                huge.sendall(header)
                chunk = b"x" * (1 << 20)
                while sent < 100:
                    huge.sendall(chunk)
                    sent += 1
            self.assertLess(sent, 100, "the huge message is cut off")
            # Meanwhile the copy answers others at once.
            started = time.monotonic()
            self.assertEqual(command(s, "--reminders", timeout=10), (0, "", ""))
            self.assertLess(time.monotonic() - started, 5)
            s.wait_for(lambda: s.windows_named("Quorvel's Reminder"), what="the reminder list")
            s.keys("Escape")
            # The silent one is let go after its time.
            silent.settimeout(10)
            self.assertEqual(silent.recv(16), b"")
            silent.close()
            huge.close()

            # A message that is not the channel's: no answer, the connection closed.
            bad = socket.socket(socket.AF_UNIX)
            bad.connect(path)
            bad.settimeout(10)
            bad.sendall(b"\0\0\0\4menu")  # a field without its end
            self.assertEqual(bad.recv(16), b"")
            bad.close()

            # Another user, even with the socket file opened to everyone, is refused.
            os.chmod(s.work, 0o711)
            os.chmod(path, 0o777)
            pid = os.fork()
            if pid == 0:
                code = 2
                try:
                    os.setgid(65534)
                    os.setuid(65534)
                    other = socket.socket(socket.AF_UNIX)
                    other.connect(path)
                    other.settimeout(10)
                    try:
                        other.sendall(request("quit"))
                        code = 0 if other.recv(16) == b"" else 1
                    except (BrokenPipeError, ConnectionResetError):
                        code = 0
                finally:
                    os._exit(code)
            _, status = os.waitpid(pid, 0)
            self.assertEqual(os.waitstatus_to_exitcode(status), 0, "the other user got no answer")
            self.assertIsNone(s.quorvel.poll(), "and the run goes on")
            reply = socket.socket(socket.AF_UNIX)
            reply.connect(path)
            reply.sendall(request("quit"))
            reply.settimeout(10)
            self.assertEqual(reply.recv(64), struct.pack(">I", 4) + b"0\0\0\0")
            reply.close()
            self.assertEqual(s.quorvel.wait(10), 0)


HERE = os.path.dirname(os.path.abspath(__file__))
ENTRIES = os.path.join(HERE, "..", "..", "share", "applications")

# GLib's launch of a desktop entry's action, as a desktop's menu does it.
LAUNCH_ACTION = """import sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
Gio.DesktopAppInfo.new_from_filename(sys.argv[1]).launch_action(sys.argv[2], None)
"""


class DesktopEntryTest(unittest.TestCase):
    def test_the_entries_reach_the_running_copy(self):
        with harness.Session("commands_entries") as s:
            folder = os.path.join(s.work, "Music")
            script = os.path.join(s.work, "tool.sh")
            os.makedirs(folder)
            with open(script, "w") as f:
                f.write("#!/bin/sh\n")
            os.chmod(script, 0o755)
            s.start_display()
            s.start_window_manager()
            s.start_quorvel(INI)
            s.wait_for_tray_icon()
            data = os.path.join(s.work, "data")
            apps = os.path.join(data, "applications")
            os.makedirs(apps)
            for name in ["org.example.Quorvel.desktop", "org.example.Quorvel.Add.desktop"]:
                with open(os.path.join(ENTRIES, name)) as src, open(os.path.join(apps, name), "w") as dst:
                    dst.write(src.read())
            config = os.path.join(s.work, "config")
            os.makedirs(config, exist_ok=True)
            with open(os.path.join(config, "mimeapps.list"), "w") as f:
                f.write("[Default Applications]\ninode/directory=org.example.Quorvel.Add.desktop\n")
            # The desktop finds "quorvel" on PATH, as an installed copy.
            env = s._env({"PATH": s.app_dir + os.pathsep + os.environ.get("PATH", ""),
                          "XDG_DATA_DIRS": data + os.pathsep + "/usr/share"})
            ini = os.path.join(s.app_dir, "quorvel.ini")

            # "Open with" on a folder: gio open picks the entry as the folder's application.
            subprocess.run(["gio", "open", folder], env=env, check=True, timeout=30)
            s.wait_for(lambda: s.windows_named("Directory alias"), what="the alias dialog")
            time.sleep(0.3)
            s.keys("ctrl+a", "BackSpace")
            s.x("xdotool", "type", "--delay", "20", "Tunes")
            s.keys("alt+a")
            s.wait_for(lambda: "menu1=Tunes\nPath1=%s\n" % folder in harness.read_text(ini), what="the folder saved")

            # A program file through the entry itself.
            subprocess.run(["gio", "launch", os.path.join(apps, "org.example.Quorvel.Add.desktop"), script],
                           env=env, check=True, timeout=30)
            s.wait_for(lambda: s.windows_named("Directory alias"), what="the alias dialog")
            time.sleep(0.3)
            s.keys("alt+a")  # the path as its alias
            s.wait_for(lambda: "menu2=%s\nPath2=%s\n" % (script, script) in harness.read_text(ini),
                       what="the program saved")

            # The menu entry's actions.
            launcher = os.path.join(s.work, "launch_action.py")
            with open(launcher, "w") as f:
                f.write(LAUNCH_ACTION)
            main_entry = os.path.join(apps, "org.example.Quorvel.desktop")
            for action, window in [("Manage", MANAGE), ("Reminders", "Quorvel's Reminder")]:
                subprocess.run(["/usr/bin/python3", launcher, main_entry, action], env=env, check=True, timeout=30)
                s.wait_for(lambda: s.windows_named(window), what=window)
                s.keys("alt+m" if action == "Manage" else "Escape")
                s.wait_for(lambda: not s.windows_named(window), what=window + " to close")
                s.wait_for_tray_icon()
            subprocess.run(["/usr/bin/python3", launcher, main_entry, "Quit"], env=env, check=True, timeout=30)
            self.assertEqual(s.quorvel.wait(10), 0)


class WaylandCommandsTest(unittest.TestCase):
    def test_commands_on_a_wayland_session(self):
        with wayland_harness.WaylandSession("commands_wayland") as s:
            folder = os.path.join(s.work, "Music")
            os.makedirs(folder)
            s.start_compositor()
            s.start_bar()
            s.start_services()

            def command(*args):
                result = subprocess.run(s.as_user([s.exe] + list(args)), cwd=s.app_dir, env=s._env(),
                                        stdin=subprocess.DEVNULL, capture_output=True, timeout=30)
                return result.returncode, result.stdout.decode(), result.stderr.decode()

            s.start_quorvel(INI)
            s.wait_for_item()
            # The menu floats as a window of its own, its whole height in sight.
            self.assertEqual(command("--menu"), (0, "", ""))
            menu = s.wait_for_focus("Quorvel 1.0")
            self.assertTrue(menu["floating"])
            self.assertGreater(menu["rect"]["height"], 5 * 20)
            s.screenshot("menu-by-command", menu["rect"])
            s.keys("Down", "Return")
            s.wait_for(lambda: s.opened() == [["/tmp"]], what="the launch from the commanded menu")
            s.wait_for(lambda: not s.windows_named("Quorvel 1.0"), what="the menu to close")

            self.assertEqual(command("--manage"), (0, "", ""))
            s.wait_for_focus(MANAGE)
            self.assertEqual(command("--menu"), (1, "", "The manage dialog is open.\n"))
            s.keys("alt+m")
            s.wait_for(lambda: not s.windows_named(MANAGE), what="the manage dialog to close")
            s.wait_for_item()

            self.assertEqual(command("--add", folder, "--alias", "Tunes"), (0, 'Added "Tunes".\n', ""))
            s.wait_for(lambda: ("Tunes", []) in s.menu_labels(), what="the added item in the bar's menu")
            self.assertEqual(command("--reminders"), (0, "", ""))
            s.wait_for_focus("Quorvel's Reminder")
            s.keys("Escape")
            s.wait_for(lambda: not s.windows_named("Quorvel's Reminder"), what="the reminder list to close")

            self.assertEqual(command("--quit"), (0, "", ""))
            self.assertEqual(s.quorvel.wait(10), 0)
            self.assertEqual(command("--quit"), (3, "", "Quorvel is not running.\n"))

            # Without a running copy --manage starts one.
            s.quorvel = s.procs["quorvel"] = s.popen([s.exe, "--manage"], cwd=s.app_dir,
                                                     env=s._env({"QT_QPA_PLATFORM": "wayland"}),
                                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                                     stderr=subprocess.DEVNULL)
            s.wait_for_focus(MANAGE)
            self.assertEqual(command("--quit"), (0, "", ""))
            self.assertEqual(s.quorvel.wait(10), 0)


if __name__ == "__main__":
    unittest.main()

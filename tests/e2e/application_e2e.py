"""Quorvel as a desktop application: the command line, start at login from the tray
menu, and the menu pictures on a screen scaled by 2."""

import configparser
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

YELLOW, ORANGE, BLACK, WHITE = (255, 220, 0), (200, 150, 0), (0, 0, 0), (255, 255, 255)


def pixels(path):
    """(width, height, rows of (r, g, b)) of a picture file."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    w, h = int(fields[1]), int(fields[2])
    rows = [[tuple(data[at + 3 * (y * w + x):at + 3 * (y * w + x) + 3]) for x in range(w)] for y in range(h)]
    return w, h, rows


class DesktopTest(unittest.TestCase):
    def test_help_version_and_unknown_options_show_nothing_on_the_display(self):
        with harness.Session("command_line") as s:
            s.start_display()
            # Every window made on the display is told to this watcher.
            watch_path = os.path.join(s.out, "windows.log")
            with open(watch_path, "w") as watch_log:
                watcher = subprocess.Popen(["xev", "-root", "-event", "substructure"], stdout=watch_log,
                                           env=s._env())
            s.procs["xev"] = watcher
            s.wait_for(lambda: os.path.getsize(watch_path) > 0 or watcher.poll() is None, what="the watcher")
            time.sleep(0.5)
            exe = os.environ["QUORVEL_EXE"]
            env = s._env({"QT_QPA_PLATFORM": "xcb"})

            def run(*args):
                return subprocess.run([exe, *args], env=env, cwd=s.work, capture_output=True, text=True, timeout=20)

            for args in (["--version"], ["-platform", "xcb", "--version"]):  # Qt's own options are no error
                version = run(*args)
                self.assertEqual((version.returncode, version.stdout, version.stderr), (0, "Quorvel 1.0\n", ""))
            for option in ("--help", "-h"):
                shown = run(option)
                self.assertEqual(shown.returncode, 0)
                self.assertIn("-v, --version", shown.stdout)
                self.assertIn("-h, --help", shown.stdout)
            unknown = run("--tray-only")
            self.assertEqual((unknown.returncode, unknown.stdout), (1, ""))
            self.assertIn("Unknown option 'tray-only'", unknown.stderr)
            self.assertIn("Usage:", unknown.stderr)
            for argument in ("foo", "help", "-"):  # an argument that no option takes
                refused = run(argument)
                self.assertEqual((refused.returncode, refused.stdout), (1, ""))
                self.assertTrue(refused.stderr.startswith("Unexpected argument '%s'.\n\nUsage:" % argument),
                                refused.stderr)
            shown = run("--help-all")
            self.assertEqual(shown.returncode, 0)
            self.assertIn("--platform <name>", shown.stdout)
            time.sleep(0.5)
            self.assertNotIn("CreateNotify", harness.read_text(watch_path))

            # The watcher does see a normal start's windows.
            s.start_quorvel()
            s.wait_for_tray_icon()
            s.wait_for(lambda: "CreateNotify" in harness.read_text(watch_path), what="the watcher to see windows")
            s.stop("xev")
            self.assertEqual(s.exit_from_menu(), 0)

    def test_start_at_login_chosen_twice_from_the_tray_menu(self):
        with harness.Session("start_at_login") as s:
            s.start_display()
            s.start_quorvel()
            s.wait_for_tray_icon()
            entry = os.path.join(s.work, "config", "autostart", "org.example.Quorvel.desktop")
            self.assertFalse(os.path.exists(entry))

            s.popup_tray_menu()
            s.choose_menu_item(["Utils"])
            time.sleep(0.3)
            s.screenshot("utils-before")
            s.choose_menu_item(["Start at &login"])
            s.wait_for(lambda: os.path.exists(entry), what="the autostart entry")
            result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            parser = configparser.ConfigParser(interpolation=None)
            parser.optionxform = str
            parser.read(entry, encoding="utf-8")
            self.assertEqual(parser["Desktop Entry"]["Exec"], '"%s"' % s.exe)
            self.assertEqual(parser["Desktop Entry"]["Icon"], "org.example.Quorvel")

            s.popup_tray_menu()
            s.choose_menu_item(["Utils"])
            time.sleep(0.3)
            s.screenshot("utils-ticked")  # the tick shows the entry is there
            s.choose_menu_item(["Start at &login"])
            s.wait_for(lambda: not os.path.exists(entry), what="the autostart entry to go")
            self.assertEqual(s.mapped_windows(), [])
            self.assertEqual(s.exit_from_menu(), 0)

    def test_menu_pictures_are_sharp_on_a_screen_scaled_by_two(self):
        with harness.Session("scale_two") as s:
            s.start_display()
            s.start_quorvel("[taskdir]\r\nnombre=1\r\nmenu0=Home\r\npath0=%s\r\n" % s.work,
                            env={"QT_SCALE_FACTOR": "2"})
            s.wait_for_tray_icon()
            menu = s.popup_tray_menu()
            time.sleep(0.3)
            shot = s.screenshot("menu", menu)
            s.keys("Escape")
            w, h, rows = pixels(shot)
            # The folder picture of the first item: its yellow is 10 x 7 pixels of the
            # design, each drawn as a block of 2 x 2, with no smoothed colours around it.
            yellow = [(x, y) for y in range(h // 4) for x in range(w // 4) if rows[y][x] == YELLOW]
            self.assertTrue(yellow, "no folder picture at the top of the menu")
            left, top = min(x for x, _ in yellow), min(y for _, y in yellow)
            right, bottom = max(x for x, _ in yellow), max(y for _, y in yellow)
            self.assertEqual((right - left + 1, bottom - top + 1), (20, 14))
            for y in range(top - 2, bottom + 5):
                for x in range(left - 2, right + 3):
                    self.assertIn(rows[y][x], (YELLOW, ORANGE, BLACK, WHITE), (x - left, y - top))
            self.assertEqual(s.exit_from_menu(), 0)


if __name__ == "__main__":
    unittest.main()

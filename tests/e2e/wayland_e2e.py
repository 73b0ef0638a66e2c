"""Quorvel on a Wayland session (sway, waybar's tray): the item in the bar, its menu,
a launch, the manage dialog, a reminder over another program's window, the screen
saver, About and Exit; and a bar that starts after Quorvel.

The program runs on a fast clock (libfaketime, four times the real speed, from
10:00:40), so its first due check, 58 seconds after the start, falls in the minute
10:01 after about 15 real seconds.
"""

import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import menu_shots  # noqa: E402
import wayland_harness  # noqa: E402
from reminder_e2e import faketime_library  # noqa: E402

START = "2026-12-20 10:00:40"

# Records its call, then fails as xdg-screensaver does under sway.
FAILING_SAVER = """#!/bin/sh
printf '%s\\0' "$@" >> "$QUORVEL_E2E_SAVER_CALLS"
exit 4
"""

MENU = [("", []), ("Utils", ['_Clear "Documents" menu', "Start _Screen Saver", "Quorvel's Event _Reminder",
                  "Start at _login"]),
        ("_Manage Directories and Applications", []), ("_About Quorvel", []), ("", []), ("_Exit", [])]


def ini_text(odd):
    return ("[taskdir]\r\nnombre=2\r\nmenu0=&Odd folder\r\npath0=%s\r\nmenu1=Editor\r\npath1=/usr/bin/editor.exe\r\n"
            "[Reminder]\r\nTime0=10:01\r\nEvent0=Dentist\r\nnombre=1\r\n" % odd)


def colour_share(s, shot, colour):
    """The part of a screenshot drawn in this colour (20% fuzz)."""
    out = s.x("convert", shot, "-fuzz", "20%", "-fill", "white", "-opaque", colour, "-fill", "black",
              "+opaque", "white", "-format", "%[fx:mean]", "info:")
    return float(out)


def numbered_ini(count):
    lines = ["[taskdir]", "nombre=%d" % count]
    for i in range(count):
        lines += ["menu%d=Entry %04d" % (i, i), "path%d=/srv/%d" % (i, i)]
    return "\n".join(lines) + "\n"


class BarMenuTest(unittest.TestCase):
    """waybar's own menu (libdbusmenu-gtk) clicked with a pointer, Quorvel started
    before the bar as "exec quorvel" and a bar block do it."""

    def start(self, s, ini):
        if not os.environ.get("QUORVEL_E2E_VIRTUAL_POINTER"):
            self.skipTest("no virtual pointer was built")
        s.start_compositor()
        s.start_pointer()
        s.start_services()
        s.start_quorvel(ini)
        time.sleep(2)
        s.start_bar()
        s.wait_for_item()

    def click_row(self, s, menu, row):
        s.point((menu["x0"] + menu["x1"]) // 2, menu["rows"][row])
        time.sleep(0.2)
        s.click(s.LEFT)

    def test_clicks_in_the_bars_menu_launch_open_about_and_exit(self):
        ini = ("[taskdir]\nnombre=3\nmenu0=my_folder\npath0=/tmp/a\nmenu1=Tom && Jerry\npath1=/tmp/b\n"
               "menu2=&Odd\npath2=/tmp/c\n")
        with wayland_harness.WaylandSession("bar-menu") as s:
            self.start(s, ini)
            # The first pop-up holds the whole menu: three entries, Utils, Manage, About, Exit.
            menu = s.open_bar_menu("first-popup")
            self.assertEqual(len(menu["rows"]), 7, menu)
            self.assertEqual([label for label, _ in s.menu_labels()][:3], ["my__folder", "Tom & Jerry", "_Odd"])
            self.click_row(s, menu, 1)
            s.wait_for(lambda: s.opened() == [["/tmp/b"]], what="the opener")

            self.click_row(s, s.open_bar_menu("about-chosen"), 5)
            s.wait_for_focus("About ...")
            s.keys("alt+c")
            s.wait_for(lambda: not s.windows_named("About ..."), what="the About window to close")

            self.click_row(s, s.open_bar_menu("exit-chosen"), 6)
            self.assertEqual(s.quorvel.wait(10), 0)

    def test_the_last_of_a_long_list_is_reached_through_the_bars_submenus(self):
        for count, levels in ((35, 1), (1000, 2)):
            with self.subTest(count=count), wayland_harness.WaylandSession("bar-entries-%d" % count) as s:
                self.start(s, numbered_ini(count))
                menu = s.open_bar_menu("menu")
                items = s.sni.menu()["children"][:-6]  # above the fixed block
                self.assertEqual(len(menu["rows"]), len(items) + 4, menu)
                # Down the last block to its last row; the bar's item tells which row is a block.
                opened = menu_shots.choose_last_entry(s, menu, items, s.point, lambda: s.click(s.LEFT),
                                                      lambda name: s.screenshot(name))
                self.assertGreaterEqual(opened, levels)
                s.wait_for(lambda: s.opened(), what="the opener")
                self.assertEqual(s.opened(), [["/srv/%d" % (count - 1)]])


class WaylandTest(unittest.TestCase):
    def saver_calls(self, s):
        path = os.path.join(s.work, "saver-calls")
        return harness.read_text(path) if os.path.exists(path) else ""

    def start(self, s, ini, fast_clock=False, bar=True, screen_saver_service=False):
        env = {"QUORVEL_E2E_SAVER_CALLS": os.path.join(s.work, "saver-calls")}
        if fast_clock:
            library = faketime_library()
            if not library:
                self.skipTest("libfaketime is not installed")
            env.update({"LD_PRELOAD": library, "FAKETIME": "@%s x4" % START})
        s.add_program("xdg-screensaver", FAILING_SAVER)
        s.start_compositor()
        if bar:
            s.start_bar()
        s.start_services(screen_saver=screen_saver_service)
        s.start_quorvel(ini, env=env)

    def assert_icon_in_bar(self, s, name):
        time.sleep(0.5)
        bar = s.screenshot(name, {"x": wayland_harness.SCREEN[0] - 40, "y": 0, "width": 40,
                                  "height": wayland_harness.BAR_HEIGHT})
        self.assertGreater(colour_share(s, bar, "teal"), 0.05, "no icon drawn in the bar")

    def open_other_window(self, s):
        """Another program's window, tiled below Quorvel's floating ones; it takes the focus."""
        program = os.path.join(s.work, "other-window")
        shutil.copy2(os.environ["QUORVEL_E2E_OTHER_WINDOW"], program)  # the session's user may not reach the build
        s.spawn("other", [program], env={"QT_QPA_PLATFORM": "wayland"})
        s.wait_for_focus("Other window", everyone=True)

    def test_tray_menu_windows_and_reminder_on_wayland(self):
        with wayland_harness.WaylandSession("wayland") as s:
            odd = os.path.join(s.work, "dir with blanks; $(touch pwned) 'q'")
            os.makedirs(odd)
            pictures = os.path.join(s.work, "Pictures")
            os.makedirs(pictures)
            self.start(s, ini_text(odd), fast_clock=True)
            started = time.monotonic()
            ini = os.path.join(s.app_dir, "quorvel.ini")

            # The item in the bar: title, tooltip, icon; the menu in its order.
            s.wait_for_item()
            props = s.sni.properties()
            self.assertEqual(props["Title"], "Quorvel")
            self.assertEqual(props["ToolTip"]["title"], "Quorvel 1.0")
            self.assertTrue(props["IconPixmap"], "the item has no icon")
            self.assertEqual(s.menu_labels(), [("_Odd folder", []), ("Editor", [])] + MENU)
            self.assert_icon_in_bar(s, "bar")

            # A launch through the menu hands the exact path to the opener.
            s.choose(["_Odd folder"])
            s.wait_for(lambda: s.opened() == [[odd]], what="the opener")
            self.assertFalse(os.path.exists(os.path.join(s.app_dir, "pwned")))

            # About, left through its own button.
            s.choose(["_About Quorvel"])
            about = s.wait_for_focus("About ...")
            self.assertTrue(about["floating"])
            # The menu entry's id: what ties the window to the entry in a task bar.
            self.assertEqual(about["app_id"], "org.example.Quorvel")
            time.sleep(0.3)
            s.screenshot("about", about["rect"])
            s.keys("alt+c")
            s.wait_for(lambda: not s.windows_named("About ..."), what="the About window to close")

            # Another program has the focus when the reminder falls due at 10:01.
            self.assertLess(time.monotonic() - started, 12, "the steps took too long for the fast clock")
            self.open_other_window(s)
            popup = s.wait_for(lambda: [w for w in s.windows_named("Quorvel 1.0 Reminder") if w["visible"]],
                               timeout=40, what="the reminder pop-up")[0]
            s.wait_for(lambda: any(c.get("body") == "10:01 --> Dentist" for c in s.service_calls()),
                       what="the desktop notification")
            self.assertEqual([c["summary"] for c in s.service_calls() if c["call"] == "Notify"],
                             ["Quorvel 1.0 Reminder"])
            s.wait_for_focus("Quorvel 1.0 Reminder")
            # The user goes back to the other program: the pop-up stays in sight over it.
            s.focus("Other window")
            s.wait_for_focus("Other window", everyone=True)
            time.sleep(0.4)
            s.screenshot("reminder-over-other-window")
            popup = s.windows_named("Quorvel 1.0 Reminder")[0]
            self.assertTrue(popup["visible"] and popup["floating"])
            area = s.screenshot("reminder", popup["rect"])
            self.assertGreater(colour_share(s, area, "yellow"), 0.005, "the message is not in sight")
            self.assertGreater(colour_share(s, area, "teal"), 0.3, "the pop-up is not in sight")
            s.focus("Quorvel 1.0 Reminder")
            s.wait_for_focus("Quorvel 1.0 Reminder")
            s.keys("alt+o")
            s.wait_for(lambda: not s.windows_named("Quorvel 1.0 Reminder"), what="the pop-up to close")
            s.stop("other")

            # Add through the manage dialog, saved by "&Minimize"; the item is out of
            # the bar while the dialog is open.
            s.choose(["_Manage Directories and Applications"])
            s.wait_for_focus("Quorvel 1.0 - Manage directories")
            s.wait_for(lambda: not s.items(), what="the item to leave the bar")
            s.keys("alt+a")
            s.wait_for_focus("Choose a directory to add")
            s.type_text(pictures)
            time.sleep(0.3)
            s.keys("Return")
            alias = s.wait_for_focus("Directory alias")
            s.keys("ctrl+a", "BackSpace")
            s.type_text("My pictures")
            time.sleep(0.3)
            s.screenshot("alias-dialog", alias["rect"])
            s.keys("alt+a")
            dialog = s.wait_for_focus("Quorvel 1.0 - Manage directories")
            time.sleep(0.3)
            s.screenshot("manage-dialog", dialog["rect"])
            s.keys("alt+m")
            s.wait_for(lambda: not s.windows_named("Quorvel 1.0 - Manage directories"), what="the dialog to close")
            s.wait_for_item()
            saved = harness.read_text(ini, newline="")
            self.assertIn("Nombre=3\r\n", saved)
            self.assertIn("menu2=My pictures\r\nPath2=%s\r\n" % pictures, saved)
            self.assertEqual(s.menu_labels(), [("_Odd folder", []), ("Editor", []), ("My pictures", [])] + MENU)

            # A screen saver that cannot start is reported.
            s.choose(["Utils", "Start _Screen Saver"])
            box = s.wait_for_focus("Quorvel 1.0")
            self.assertEqual(self.saver_calls(s), "activate\0")
            time.sleep(0.3)
            s.screenshot("screen-saver-failed", box["rect"])
            s.keys("Return")
            s.wait_for(lambda: not s.windows_named("Quorvel 1.0"), what="the message to close")

            self.assertEqual(s.exit_from_menu(), 0)
            self.assertEqual(s.items(), [])

    def test_bar_started_after_quorvel_and_the_session_screen_saver(self):
        with wayland_harness.WaylandSession("wayland-late-bar") as s:
            self.start(s, "", bar=False, screen_saver_service=True)
            time.sleep(3)
            self.assertIsNone(s.quorvel.poll())
            s.start_bar()
            s.wait_for_item(timeout=10)
            self.assertEqual(s.menu_labels(), MENU)
            self.assert_icon_in_bar(s, "late-bar")

            # Where the session has a screen saver service, it is asked; the command is not run.
            s.choose(["Utils", "Start _Screen Saver"])
            s.wait_for(lambda: [c for c in s.service_calls() if c["call"] == "SetActive"], what="the screen saver")
            self.assertEqual([c for c in s.service_calls() if c["call"] == "SetActive"],
                             [{"call": "SetActive", "on": True}])
            time.sleep(0.5)
            self.assertEqual(self.saver_calls(s), "")
            self.assertEqual(s.windows(), [])

            self.assertEqual(s.exit_from_menu(), 0)


if __name__ == "__main__":
    unittest.main()

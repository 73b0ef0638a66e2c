"""The tray application as a user meets it: splash, tray icon, tray menu, launch, Exit."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

# A directory whose name a shell would take apart.
ODD_NAME = "dir with blanks; $(touch pwned) 'q' \"d\" & | *"


def launch_ini(odd_path):
    return ("[taskdir]\r\n"
            "nombre=3\r\n"
            "menu0=Home\r\n"
            "path0=/tmp\r\n"
            "menu1=&Odd folder\r\n"
            "path1=%s\r\n"
            "menu2=Editor\r\n"
            "path2=/usr/bin/editor.exe\r\n" % odd_path)


def long_list_ini(entries, long_alias):
    lines = ["[taskdir]", "nombre=%d" % entries]
    for i in range(entries):
        alias = long_alias if i == 1 else "Project %d" % i
        lines += ["menu%d=%s" % (i, alias), "path%d=/srv/projects/p%d" % (i, i)]
    return "\r\n".join(lines) + "\r\n"


class TrayTest(unittest.TestCase):
    def test_start_menu_launch_and_exit(self):
        with harness.Session("tray") as s:
            odd = os.path.join(s.work, ODD_NAME)
            os.makedirs(odd)
            s.start_display()
            s.start_quorvel(launch_ini(odd))

            # The splash shows for a moment, then the icon comes.
            splash = s.wait_for(lambda: [w for w in s.mapped_windows() if s.geometry(w)[2:] == (328, 136)],
                                what="the splash")
            s.screenshot("splash")
            s.wait_for_tray_icon()
            self.assertNotIn(splash[0], s.mapped_windows())

            # Until the menu pops up nothing of Quorvel is on the screen.
            end = time.monotonic() + 1.5
            while time.monotonic() < end:
                self.assertEqual(s.mapped_windows(), [])
                time.sleep(0.1)

            # The tooltip, read from the tooltip window that hovering brings up.
            x, y = s.icon_centre()
            s.x("xdotool", "mousemove", str(x), str(y))
            tips = s.wait_for(lambda: [w for w in s.mapped_windows() if s.window_name(w) == "Quorvel 1.0"],
                              what="the tooltip")
            s.screenshot("tooltip")
            s.x("xdotool", "mousemove", "300", "400")
            s.wait_for(lambda: tips[0] not in s.mapped_windows(), what="the tooltip to go")

            # A left double click opens nothing.
            s.click(x, y, button=1, repeat=2)
            time.sleep(0.8)
            self.assertEqual(s.mapped_windows(), [])

            # The right button pops the menu up at the pointer.
            menu = s.popup_tray_menu()
            mx, my, mw, mh = s.geometry(menu)
            self.assertEqual(my, y)
            self.assertTrue(mx == x or mx + mw == harness.SCREEN[0], (mx, mw, x))  # kept on the screen
            s.screenshot("tray-menu")
            s.screenshot("tray-menu-window", menu)

            s.choose_menu_item(["&Odd folder"])
            calls = s.wait_for(s.opened, what="the opener")
            time.sleep(0.5)
            self.assertEqual(s.opened(), [[odd]])
            self.assertFalse(os.path.exists(os.path.join(s.work, "pwned")))
            self.assertFalse(os.path.exists(os.path.join(s.app_dir, "pwned")))
            self.assertEqual(calls[0], [odd])

            # "&Exit" ends the run and takes the icon away.
            self.assertEqual(s.exit_from_menu(), 0)
            self.assertIsNone(s.tray_icon())

    def test_icon_appears_when_the_tray_host_starts_later(self):
        with harness.Session("late-tray") as s:
            s.start_display(tray=False)
            s.start_quorvel(launch_ini("/tmp"))
            time.sleep(3)
            self.assertIsNone(s.quorvel.poll())
            self.assertEqual(s.stderr().count("no system tray"), 1)
            s.start_tray()
            s.wait_for_tray_icon()
            menu = s.popup_tray_menu()
            s.screenshot("late-tray-menu", menu)
            s.choose_menu_item(["Utils"])
            time.sleep(0.3)
            s.screenshot("utils-submenu")
            s.keys("Escape")  # back to the top level
            s.choose_menu_item(["&Exit"])
            self.assertEqual(s.quorvel.wait(10), 0)

    def test_exit_from_the_menu_while_the_about_window_is_open(self):
        with harness.Session("exit-over-about") as s:
            s.start_display()
            s.start_quorvel(launch_ini("/tmp"))
            s.wait_for_tray_icon()
            s.popup_tray_menu()
            s.choose_menu_item(["&About Quorvel"])
            about = s.wait_for(s.mapped_windows, what="the About window")
            self.assertIsNotNone(s.tray_icon())  # the icon stays while About is open
            s.popup_tray_menu()
            s.screenshot("menu-over-about")
            s.choose_menu_item(["&Exit"])
            self.assertEqual(s.quorvel.wait(10), 0)
            self.assertIsNone(s.tray_icon())
            self.assertTrue(about)

    def test_a_long_list_scrolls_within_the_screen(self):
        entries = 1000
        with harness.Session("long-list") as s:
            s.start_display()
            s.start_quorvel(long_list_ini(entries, "Very long alias " + "x" * 5000))
            s.wait_for_tray_icon()
            menu = s.popup_tray_menu()
            _, my, mw, mh = s.geometry(menu)
            s.screenshot("long-list-menu")
            # One column within the screen: the long alias shortened, nothing beyond the edge.
            self.assertLessEqual(my + mh, harness.SCREEN[1])
            self.assertLess(mw, harness.SCREEN[0])
            self.assertLess(mw, 4 * 300)

            # The wheel scrolls three rows a notch: the top row is then entry 30.
            s.x("xdotool", "mousemove", str(s.geometry(menu)[0] + mw // 2), str(my + mh // 3))
            s.x("xdotool", "click", "--repeat", "10", "--delay", "40", "5")
            time.sleep(0.3)
            s.screenshot("long-list-wheel")
            s.x("xdotool", "mousemove", "10", str(harness.SCREEN[1] - 10))  # off the menu
            s.keys("Home", "End", "Return")
            s.wait_for(s.opened, what="the opener")
            self.assertEqual(s.opened(), [["/srv/projects/p%d" % (entries - 1)]])

            # Every entry and the fixed block by the keyboard: Down walks the whole list,
            # then Utils, Manage, About and Exit.
            s.popup_tray_menu()
            s.x("xdotool", "mousemove", "10", str(harness.SCREEN[1] - 10))  # resting on an arrow would scroll
            s.x("xdotool", "key", "--delay", "3", *(["Down"] * entries))
            time.sleep(0.5)
            s.screenshot("long-list-last-entry")
            s.keys("Down", "Down", "Down")
            s.screenshot("long-list-about")
            s.keys("Down", "Return")
            self.assertEqual(s.quorvel.wait(10), 0)
            self.assertIsNone(s.tray_icon())


if __name__ == "__main__":
    unittest.main()

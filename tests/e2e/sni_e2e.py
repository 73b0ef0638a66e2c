"""The tray menu through a StatusNotifierItem host on a D-Bus session (the tray of KDE
Plasma, GNOME's AppIndicator, waybar), with the host there before Quorvel or started
after it (with its watcher, or after a watcher that was there first), and an X tray
that hands the icon over when such a host comes."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import menu_shots  # noqa: E402

ODD_NAME = "dir with blanks; $(touch pwned) 'q' \"d\" & | *"

SEPARATOR = ("separator", "")
# The menu as dbusmenu gives it: (type, label) from the top, "_" marking access keys.
TOP_LEVEL = [("standard", "Home"), ("standard", "_Odd folder"), ("standard", "Editor"), SEPARATOR,
             ("standard", "Utils"), ("standard", "_Manage Directories and Applications"),
             ("standard", "_About Quorvel"), SEPARATOR, ("standard", "_Exit")]
UTILS = ['_Clear "Documents" menu', "Start _Screen Saver", "Quorvel's Event _Reminder", "Start at _login"]


def launch_ini(odd_path):
    return ("[taskdir]\nnombre=3\nmenu0=Home\npath0=/tmp\nmenu1=&Odd folder\npath1=%s\n"
            "menu2=Editor\npath2=/usr/bin/editor.exe\n" % odd_path)


def numbered_ini(count, folder):
    lines = ["[taskdir]", "nombre=%d" % count]
    for i in range(count):
        lines += ["menu%d=Entry %04d" % (i, i), "path%d=%s/%d" % (i, folder, i)]
    return "\n".join(lines) + "\n"


FIXED_BLOCK = [("separator", ""), ("standard", "Utils"), ("standard", "_Manage Directories and Applications"),
               ("standard", "_About Quorvel"), ("separator", ""), ("standard", "_Exit")]


def rows_and_blocks(host, node, trail=()):
    """Every launch row under node, top down, each block's rows fetched as the host
    does when it shows the block: [(label, id)]."""
    rows = []
    for child in node["children"]:
        if child["children-display"] != "submenu":
            rows.append((child["label"], child["id"]))
            continue
        path = list(trail) + [child["id"]]
        opened = host.open_submenu(child["id"])
        for step in path:
            opened = next(c for c in opened["children"] if c["id"] == step)
        if not opened["children"]:
            raise AssertionError("the block %r shows nothing" % child["label"])
        rows += rows_and_blocks(host, opened, path)
    return rows


def launch_part(tree):
    """The top level above the fixed block."""
    return tree["children"][:-len(FIXED_BLOCK)]


class StatusNotifierTest(unittest.TestCase):
    def check_item_and_menu(self, s, host, odd, shot):
        props = host.properties()
        self.assertEqual(props["ToolTip"]["title"], "Quorvel 1.0")
        self.assertEqual(props["Status"], "Active")
        self.assertTrue(props["IconPixmap"], "no icon picture")
        ppm = os.path.join(s.out, shot + ".ppm")
        host.save_icon(ppm)
        s.x("convert", ppm, "-scale", "400%", os.path.join(s.out, shot + ".png"))
        tree = host.menu()
        self.assertEqual([(c["type"], c["label"]) for c in tree["children"]], TOP_LEVEL)
        utils = tree["children"][4]
        self.assertEqual(utils["children-display"], "submenu")
        self.assertEqual([c["label"] for c in utils["children"]], UTILS)
        self.assertTrue(all(c["icon"] for c in tree["children"] if c["type"] != "separator"))

        host.click(["_Odd folder"])
        s.wait_for(lambda: s.opened(), what="the opener")
        time.sleep(0.5)
        self.assertEqual(s.opened(), [[odd]])
        self.assertFalse(os.path.exists(os.path.join(s.app_dir, "pwned")))

        # The item is gone while the manage dialog is open, and back after "&Minimize".
        host.click(["_Manage Directories and Applications"])
        dialog = s.wait_for(lambda: s.windows_named("Quorvel 1.0 - Manage directories"), what="the manage dialog")[0]
        s.wait_for(lambda: host.items() == [], what="the item to leave while the dialog is open")
        s.keys("alt+m")
        s.wait_for(lambda: dialog not in s.mapped_windows(), what="the manage dialog to close")
        host.wait_for_item()
        self.assertEqual([(c["type"], c["label"]) for c in host.menu()["children"]], TOP_LEVEL)

        host.click(["_Exit"])
        self.assertEqual(s.quorvel.wait(10), 0)
        s.wait_for(lambda: host.items() == [], what="the item to leave the host")

    def test_menu_through_the_host(self):
        # What comes 3 s after Quorvel's start: nothing (the host was there first), the
        # watcher with its host, or the host of a watcher that was there first.
        for name, late in (("host-first", None), ("host-3s-later", "watcher"), ("panel-3s-later", "host")):
            with self.subTest(name), harness.Session("sni-" + name) as s:
                odd = os.path.join(s.work, ODD_NAME)
                os.makedirs(odd)
                s.start_display(tray=False)
                s.start_session_bus()
                host = s.start_sni_host(with_host=late is None) if late != "watcher" else None
                s.start_quorvel(launch_ini(odd))
                if late:
                    time.sleep(3)
                    self.assertIsNone(s.quorvel.poll())
                    self.assertEqual(host.items() if host else [], [])
                    if late == "watcher":
                        host = s.start_sni_host()
                    else:
                        host.register_host()
                host.wait_for_item()
                self.check_item_and_menu(s, host, odd, "icon-" + name)

    def test_labels_toggles_and_clicks_as_libdbusmenu_hosts_take_them(self):
        # The host there before Quorvel (Qt would serve its own item) or coming later.
        ini = ("[taskdir]\nnombre=3\nmenu0=my_folder\npath0=/tmp/a\nmenu1=Tom && Jerry\npath1=/tmp/b\n"
               "menu2=&Odd_one\npath2=/tmp/c\n")
        for late in (False, True):
            with self.subTest(late=late), harness.Session("sni-labels-%s" % ("late" if late else "first")) as s:
                s.start_display(tray=False)
                s.start_session_bus()
                host = s.start_sni_host(with_host=not late)
                s.start_quorvel(ini)
                if late:
                    time.sleep(2)
                    host.register_host()
                host.wait_for_item()
                tree = host.menu()
                self.assertEqual([c["label"] for c in launch_part(tree)],
                                 ["my__folder", "Tom & Jerry", "_Odd__one"])
                utils = host.find(["Utils"])
                shown = next(c for c in host.open_submenu(utils["id"])["children"] if c["id"] == utils["id"])
                login = [c for c in shown["children"] if c["label"] == "Start at _login"]
                self.assertEqual([(c["toggle-type"], c["toggle-state"]) for c in login], [("checkmark", 0)])
                host.click(["Tom & Jerry"])
                s.wait_for(lambda: s.opened() == [["/tmp/b"]], what="the opener")
                host.click(["_Exit"])
                self.assertEqual(s.quorvel.wait(10), 0)
                self.assertNotIn("Skipped method", s.stderr())

    def test_every_entry_is_reached_through_blocks_of_submenus(self):
        for count in (35, 1000):
            with self.subTest(count=count), harness.Session("sni-entries-%d" % count) as s:
                s.start_display(tray=False)
                s.start_session_bus()
                host = s.start_sni_host()
                s.start_quorvel(numbered_ini(count, "/srv"))
                host.wait_for_item()
                tree = host.menu()
                self.assertEqual([(c["type"], c["label"]) for c in tree["children"][-len(FIXED_BLOCK):]],
                                 FIXED_BLOCK)
                top = launch_part(tree)
                # The first rows in their order, then at most two blocks for the rest.
                rows = [c for c in top if c["children-display"] != "submenu"]
                self.assertGreater(len(rows), 5)
                self.assertEqual([c["label"] for c in rows], ["Entry %04d" % i for i in range(len(rows))])
                self.assertLessEqual(len(top) - len(rows), 2)
                self.assertTrue(top[len(rows)]["label"].startswith("Entry %04d – " % len(rows)))
                self.assertTrue(top[-1]["label"].endswith(" – Entry %04d" % (count - 1)))
                found = rows_and_blocks(host, tree)[:count]
                self.assertEqual([label for label, _ in found], ["Entry %04d" % i for i in range(count)])
                host.event(found[-1][1])
                s.wait_for(lambda: s.opened(), what="the opener")
                self.assertEqual(s.opened(), [["/srv/%d" % (count - 1)]])
                host.click(["_Exit"])
                self.assertEqual(s.quorvel.wait(10), 0)

    def test_no_layout_reply_reaches_a_megabyte_at_a_million_entries(self):
        count = 1000000
        with harness.Session("sni-million") as s:
            s.start_display(tray=False)
            s.start_session_bus()
            host = s.start_sni_host()
            s.start_quorvel(numbered_ini(count, "/srv"))
            host.wait_for_item(timeout=120)
            for first in (True, False):
                walk = host.layout_sizes(first=first)
                self.assertGreater(len(walk["sizes"]), 3, walk["sizes"])  # blocks within blocks
                self.assertLess(max(size for _, size in walk["sizes"]), 1 << 20, walk["sizes"])
            # The last path ends at the last entry, which launches.
            self.assertEqual(walk["rows"][-1][0], "Entry %04d" % (count - 1))
            host.event(walk["rows"][-1][1])
            s.wait_for(lambda: s.opened() and s.opened()[0], timeout=60, what="the opener")
            self.assertEqual(s.opened(), [["/srv/%d" % (count - 1)]])
            host.click(["_Exit"])
            self.assertEqual(s.quorvel.wait(30), 0)

    def test_x_tray_hands_the_icon_to_a_host_that_starts_later_and_takes_it_back(self):
        with harness.Session("sni-after-x-tray") as s:
            s.start_display()
            s.start_session_bus()
            s.start_quorvel(launch_ini("/tmp"))
            s.wait_for_tray_icon()
            host = s.start_sni_host()
            host.wait_for_item()
            s.wait_for(lambda: s.tray_icon() is None, what="the icon to leave the X tray")
            host.stop()
            s.sni = None
            s.wait_for_tray_icon()
            self.assertEqual(s.exit_from_menu(), 0)


class PanelMenuTest(unittest.TestCase):
    """xfce4-panel's status tray on X11, its own menu (libdbusmenu-gtk) clicked with
    xdotool; the panel started after Quorvel (the item takes over from the X tray icon
    that never docked) or before it."""

    ICON = (15, 15)  # the tray is the panel's only plugin, at its left end

    def start(self, s, ini, panel_first=False):
        s.start_display(tray=False)
        s.start_window_manager()
        s.start_session_bus()
        if panel_first:
            s.start_panel()
        s.start_quorvel(ini)
        if not panel_first:
            time.sleep(2)
            s.start_panel()
        s.sni.wait_for_item()
        # The panel shows the icon a moment after the item has registered.
        s.wait_for(lambda: menu_shots.colour_share(s.screenshot("panel", area=(0, 0, 30, 30)), "teal") > 0.05,
                   what="the icon in the panel")
        time.sleep(0.3)

    def open_menu(self, s, shot):
        s.click(*self.ICON, button=3)
        return menu_shots.wait_for_menu(s, lambda: s.screenshot(shot), lambda found: next(
            (m for m in found if m["y0"] > 30), None), "the panel's menu")

    def click_row(self, s, menu, row):
        s.click((menu["x0"] + menu["x1"]) // 2, menu["rows"][row])

    def test_clicks_in_the_panels_menu_launch_open_about_and_exit(self):
        ini = ("[taskdir]\nnombre=3\nmenu0=my_folder\npath0=/tmp/a\nmenu1=Tom && Jerry\npath1=/tmp/b\n"
               "menu2=&Odd\npath2=/tmp/c\n")
        for panel_first in (False, True):
            with self.subTest(panel_first=panel_first), harness.Session(
                    "panel-menu-%s" % ("panel-first" if panel_first else "quorvel-first")) as s:
                self.start(s, ini, panel_first)
                # The first pop-up holds the whole menu: three entries, Utils, Manage, About, Exit.
                menu = self.open_menu(s, "first-popup")
                self.assertEqual(len(menu["rows"]), 7, menu)
                self.assertEqual([label for label, _ in s.sni.labels()][:3], ["my__folder", "Tom & Jerry", "_Odd"])
                self.click_row(s, menu, 1)
                s.wait_for(lambda: s.opened() == [["/tmp/b"]], what="the opener")

                self.click_row(s, self.open_menu(s, "about-chosen"), 5)
                about = s.wait_for(lambda: s.windows_named("About ..."), what="the About window")[0]
                time.sleep(0.3)
                s.screenshot("about", about)
                s.keys("alt+c")
                s.wait_for(lambda: not s.windows_named("About ..."), what="the About window to close")

                self.click_row(s, self.open_menu(s, "exit-chosen"), 6)
                self.assertEqual(s.quorvel.wait(10), 0)

    def test_the_last_of_a_long_list_is_reached_through_the_panels_submenus(self):
        for count, levels in ((35, 1), (1000, 2)):
            with self.subTest(count=count), harness.Session("panel-entries-%d" % count) as s:
                self.start(s, numbered_ini(count, "/srv"))
                menu = self.open_menu(s, "menu")
                items = s.sni.menu()["children"][:-len(FIXED_BLOCK)]
                self.assertEqual(len(menu["rows"]), len(items) + 4, menu)
                opened = menu_shots.choose_last_entry(
                    s, menu, items, lambda x, y: s.x("xdotool", "mousemove", str(x), str(y)),
                    lambda: s.x("xdotool", "click", "1"), lambda name: s.screenshot(name))
                self.assertGreaterEqual(opened, levels)
                s.wait_for(lambda: s.opened(), what="the opener")
                self.assertEqual(s.opened(), [["/srv/%d" % (count - 1)]])


if __name__ == "__main__":
    unittest.main()

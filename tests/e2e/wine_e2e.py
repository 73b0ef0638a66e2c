"""quorvel.exe under Wine on Xvfb with trayer: one run of the program, used as a user
would, step by step (the tests run in the order of their names and share the run).

The run starts with an event due in the minute of the first due check (58 seconds after
the start), so the reminder test finds its pop-up after the steps before it.
Screenshots land in <out>/wine; QUORVEL_WIN_EXE names quorvel.exe (readme.txt beside
it), QUORVEL_WINDOWFACTS the inspection tool, QUORVEL_WINE_PREFIX the prefix to use.
"""

import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import wine  # noqa: E402

WORK_FOLDER = "C:\\Work Folder"     # a launch item whose path holds a blank
PICKED = "C:\\windows\\system32"    # typed into the native folder picker
SAVER = "C:\\Savers\\standin.scr"   # the registered screen saver of the second saver test
RECENT_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"
FIRST_CHECK = 58                    # seconds from the start to the first due check
MAKE_LOCALES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "make-test-locales")
LAUNCH_SECTION = "[TASKDIR]\r\nNombre=1\r\nmenu0=&Work Folder\r\nPath0=%s\r\n" % WORK_FOLDER
# Kept as it is by every save. Not Ctrl+Alt with F1-F12: X keeps those presses for itself
# (they switch consoles), so no program would ever see them.
OPTIONS_SECTION = "[Options]\r\nHotkey=Ctrl+Alt+Space\r\nFindHotkey=Ctrl+Alt+F\r\n"
NOTEPAD = "Untitled - Notepad"


class WineTest(unittest.TestCase):
    s = None

    @classmethod
    def setUpClass(cls):
        prefix = os.environ["QUORVEL_WINE_PREFIX"]
        wine.make_prefix(prefix, os.path.join(harness.output_dir("wine"), "wineboot.log"))
        s = cls.s = wine.Session("wine", prefix)
        try:
            os.makedirs(s.unix_path(WORK_FOLDER), exist_ok=True)
            s.start_display()
            # The first check falls 1 to 5 seconds after the start plus 58: all in one minute.
            while time.localtime(time.time() + FIRST_CHECK + 6).tm_sec < 8:
                time.sleep(1)
            due = time.strftime("%H:%M", time.localtime(time.time() + FIRST_CHECK + 3))
            cls.ini = (LAUNCH_SECTION + "[Reminder]\r\nTime0=%s\r\nEvent0=Water the plants\r\nnombre=1\r\n" % due
                       + OPTIONS_SECTION)
            s.start_quorvel(cls.ini)
            s.wait_for_tray_icon(60)
        except BaseException:
            s.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.s.close()

    def quorvel_window(self, name, timeout=20):
        s = self.s
        return s.wait_for(lambda: s.windows_named(name), timeout, what='the window "%s"' % name)[0]

    def client_origin(self, wid, client):
        """Where a window's client area of that size starts on screen: Wine draws the
        frame itself, as wide at the left, right and bottom, the caption above."""
        x, y, w, h = self.s.geometry(wid)
        border = (w - client[0]) // 2
        return x + border, y + h - client[1] - border

    def popup_and_choose(self, path):
        self.s.popup_tray_menu()
        self.s.choose_menu_item(path)

    # -- the executable and its icon ---------------------------------------------------

    def test_01_resources_name_the_product_and_hold_every_icon_size(self):
        s = self.s
        version = dict(line.split("\t") for line in s.inspect("version", s.exe).splitlines())
        self.assertEqual(version, {"ProductName": "Quorvel", "ProductVersion": "1.0", "FileVersion": "1.0"})
        icons = [line.split("\t") for line in s.inspect("icons", s.exe).splitlines()]
        self.assertEqual(icons, [[side, "present"] for side in ("16", "24", "32", "48", "256")])
        # Run with the user's own rights: no elevation, no writes redirected elsewhere.
        manifest = s.inspect("manifest", s.exe)
        self.assertRegex(manifest, r'<requestedExecutionLevel level="asInvoker" uiAccess="false"/>')
        self.assertIn("<activeCodePage", manifest)

    def test_02_icon_docks_in_the_tray_with_its_tooltip(self):
        s = self.s
        x, y = s.icon_centre()
        s.x("xdotool", "mousemove", str(x - 2), str(y))
        s.x("xdotool", "mousemove", str(x), str(y))
        tips = s.wait_for(lambda: [w for w in s.windows_windows() if w[2] == "tooltips_class32" and w[3]],
                          what="the tooltip")
        self.assertEqual([t[3] for t in tips], ["Quorvel 1.0"])
        s.screenshot_area("tray-tooltip", harness.SCREEN[0] - 300, 0, 300, 60)
        s.x("xdotool", "mousemove", "500", "700")

    # -- the tray menu and the launch ------------------------------------------------------

    def test_03_menu_shows_the_launch_item_and_the_fixed_block(self):
        s = self.s
        menu = s.popup_tray_menu()
        s.screenshot("tray-menu", menu)
        s.keys("Up", "Up", "Up", "Up", "Right")
        time.sleep(0.5)
        s.screenshot_area("utils-menu", harness.SCREEN[0] - 520, 0, 520, 160)
        s.keys("Escape", "Escape")
        s.wait_for(lambda: menu not in s.mapped_windows(), what="the menu to close")

    def test_04_launch_item_with_a_blank_opens_explorer_on_that_folder(self):
        s = self.s
        self.popup_and_choose([1])
        explorer = s.wait_for(lambda: s.x_windows_named("Work Folder"), what="the Explorer window")[0]
        time.sleep(1)
        s.screenshot("explorer", explorer)
        s.inspect("close", "Work Folder")
        s.wait_for(lambda: not s.x_windows_named("Work Folder"), what="the Explorer window to close")

    # -- About and the readme --------------------------------------------------------------------

    def test_05_about_readme_opens_notepad(self):
        s = self.s
        self.popup_and_choose(["&About Quorvel"])
        about = self.quorvel_window("About ...")
        x, y, w, h = s.geometry(about)
        self.assertEqual((w, h), (281, 194))  # no frame
        time.sleep(0.5)
        s.screenshot("about", about)
        s.press(x + 24 + 48, y + 140 + 16)  # "Readme"
        notepad = s.wait_for(lambda: s.x_windows_named("readme.txt - Notepad"), what="Notepad")[0]
        time.sleep(1)
        s.screenshot("readme-in-notepad", notepad)
        self.assertIn(about, s.mapped_windows())
        s.inspect("close", "readme.txt - Notepad")
        s.wait_for(lambda: not s.x_windows_named("readme.txt - Notepad"), what="Notepad to close")
        # Under Wine without a window manager the first click after another program's
        # window has gone only brings the focus back: the button shows pressed, no more;
        # on a busy machine a click may also come before the window takes input again.
        for _ in range(4):
            s.press(x + 160 + 48, y + 140 + 16)  # "&Close"
            try:
                s.wait_for(lambda: about not in s.mapped_windows(), timeout=3)
                break
            except AssertionError:
                pass
        self.assertNotIn(about, s.mapped_windows(), "the About window closes")

    # -- the desktop utilities --------------------------------------------------------------------

    def test_06_screen_saver_without_one_registered_says_so(self):
        s = self.s
        system_ini = s.unix_path("C:\\windows\\system.ini")
        self.assertNotIn("scrnsave.exe", harness.read_text(system_ini))
        self.popup_and_choose(["Utils", "Start &Screen Saver"])
        box = self.quorvel_window("Quorvel 1.0")
        time.sleep(0.5)
        s.screenshot("no-screen-saver", box)
        x, y, w, h = s.geometry(box)
        s.press(x + w - 36, y + h - 22)  # "OK", at the lower right
        s.wait_for(lambda: box not in s.mapped_windows(), what="the message to close")

    def test_07_screen_saver_registered_in_system_ini_is_started_with_s(self):
        s = self.s
        saver = s.unix_path(SAVER)
        os.makedirs(os.path.dirname(saver), exist_ok=True)
        shutil.copy2(os.environ["QUORVEL_WINDOWFACTS"], saver)  # records its command line
        calls = saver + ".calls"
        if os.path.exists(calls):
            os.remove(calls)
        system_ini = s.unix_path("C:\\windows\\system.ini")
        original = harness.read_text(system_ini, newline="")
        try:
            with open(system_ini, "a", encoding="utf-8", newline="") as f:
                f.write("[boot]\r\nscrnsave.exe=%s\r\n" % SAVER)
            self.popup_and_choose(["Utils", "Start &Screen Saver"])
            s.wait_for(lambda: os.path.exists(calls), what="the screen saver to start")
            time.sleep(0.3)
            self.assertEqual(harness.read_text(calls), "%s /s\n" % SAVER)
            self.assertEqual(s.windows_named("Quorvel 1.0"), [])  # nothing is reported
        finally:
            with open(system_ini, "w", encoding="utf-8", newline="") as f:
                f.write(original)

    def test_08_clear_documents_empties_the_recent_folder_of_the_registry(self):
        s = self.s
        recent = s.unix_path(s.registry_value(RECENT_KEY, "Recent"))
        for name in ("letter.txt.lnk", "two words.lnk", "sub\\inner.lnk"):
            path = os.path.join(recent, *name.split("\\"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write("x")
        self.popup_and_choose(["Utils", '&Clear "Documents" menu'])
        s.wait_for(lambda: os.listdir(recent) == ["sub"], what="the Recent folder to empty")
        self.assertEqual(os.listdir(os.path.join(recent, "sub")), ["inner.lnk"])  # folders are left

    # -- the reminder ------------------------------------------------------------------------------

    def test_09_reminder_pops_up_on_top_when_due(self):
        s = self.s
        popup = self.quorvel_window("Quorvel 1.0 Reminder", timeout=FIRST_CHECK + 30)
        on_top = [w[1] for w in s.windows_windows() if w[3] == "Quorvel 1.0 Reminder"]
        self.assertEqual(on_top, [True])
        time.sleep(0.5)
        s.screenshot("reminder-popup", popup)
        x, y = self.client_origin(popup, (322, 257))
        s.press(x + 112 + 52, y + 207 + 22)  # "  &OK"
        s.wait_for(lambda: popup not in s.mapped_windows(), what="the pop-up to close")

    # -- the manage dialog and the native folder picker ----------------------------------------

    def test_10_add_through_the_folder_picker_saves_a_backslash_path(self):
        s = self.s
        ini = os.path.join(s.app_dir, "quorvel.ini")
        self.popup_and_choose([3])  # "&Manage Directories and Applications"
        dialog = self.quorvel_window("Quorvel 1.0 - Manage directories")
        self.assertEqual(s.geometry(dialog)[2:], (392 + 8, 216 + 24))
        time.sleep(0.5)
        s.screenshot("manage-dialog", dialog)
        dx, dy = self.client_origin(dialog, (392, 216))

        s.press(dx + 14 + 38, dy + 9 + 13)  # "  &Add       "
        picker = s.wait_for(lambda: s.windows_named("Select Folder"), what="the folder picker")[0]
        time.sleep(1)
        s.screenshot("folder-picker", picker)
        px, py, pw, ph = s.geometry(picker)
        s.press(px + pw // 2 + 50, py + ph - 42)  # the name field
        s.x("xdotool", "type", "--delay", "20", PICKED)
        time.sleep(0.3)
        s.keys("Return")

        alias = self.quorvel_window("Directory alias")
        time.sleep(0.5)
        s.screenshot("alias-dialog", alias)
        ax, ay = self.client_origin(alias, (353, 61))
        s.press(ax + 8 + 120, ay + 28 + 10)  # the alias field, which shows the path as stored
        s.keys("ctrl+a", "BackSpace")
        s.x("xdotool", "type", "--delay", "20", "System")
        time.sleep(0.3)
        s.press(ax + 272 + 36, ay + 27 + 12)  # "add"
        s.wait_for(lambda: alias not in s.mapped_windows(), what="the alias dialog to close")
        time.sleep(0.3)
        s.screenshot("manage-dialog-added", dialog)

        before = harness.read_text(ini, newline="")
        s.press(dx + 14 + 38, dy + 175 + 13)  # "&Minimize"
        s.wait_for(lambda: dialog not in s.mapped_windows(), what="the manage dialog to close")
        s.wait_for_tray_icon()
        saved = ("[TASKDIR]\r\nNombre=2\r\nmenu0=&Work Folder\r\nPath0=%s\r\nmenu1=System\r\nPath1=%s\r\n"
                 % (WORK_FOLDER, PICKED))
        self.assertEqual(harness.read_text(ini, newline=""), saved + before[len(LAUNCH_SECTION):])

        # The menu shows the new item: the second launch item opens that folder.
        self.popup_and_choose([2])
        s.wait_for(lambda: s.x_windows_named("system32"), what="Explorer on the new item")
        s.inspect("close", "system32")
        s.wait_for(lambda: not s.x_windows_named("system32"), what="the Explorer window to close")

    def test_10a_a_hotkey_another_copy_holds_is_reported(self):
        s = self.s
        # A copy in a folder of its own (so with a settings file of its own) asks for the
        # key that the running one registered.
        other = s.unix_path("C:\\Other Copy")
        os.makedirs(other, exist_ok=True)
        shutil.copy2(s.exe, other)
        with open(os.path.join(other, "quorvel.ini"), "w", newline="") as f:
            f.write(OPTIONS_SECTION)
        second = subprocess.Popen(["wine", os.path.join(other, "quorvel.exe")], cwd=other, env=s._env(),
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            # The splash bears the same name: the report is the other window of that name.
            box = s.wait_for(lambda: [w for w in s.x_windows_named("Quorvel 1.0")
                                      if (s.geometry(w) or (0, 0, 328, 136))[2:] != (328, 136)],
                             timeout=60, what="the report of the held key")[0]
            time.sleep(0.5)
            s.screenshot("hotkey-held", box)
            x, y, w, h = s.geometry(box)
            s.press(x + w - 50, y + h - 22)  # "OK"
            s.wait_for(lambda: box not in s.x_windows_named("Quorvel 1.0"), what="the report to close")
        finally:
            second.terminate()
            second.wait(30)
        self.assertIn(OPTIONS_SECTION, harness.read_text(os.path.join(s.app_dir, "quorvel.ini"), newline=""))

    def test_10b_the_keys_pop_the_menu_and_open_the_find_over_another_program(self):
        """Wine finds its hotkeys among the key events that come to its own windows: the keys
        are pressed as on Windows, while another program's window (Notepad's) is active."""
        s = self.s
        notepad = subprocess.Popen(["wine", "notepad"], env=s._env(), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            editor = s.wait_for(lambda: s.x_windows_named(NOTEPAD), 60, what="Notepad")[0]
            time.sleep(1)
            nx, ny, _, _ = s.geometry(editor)

            def press_over_notepad(keys, at):
                """The pointer at that place of Notepad's text, clicked, so that Notepad is
                the active window; then the keys."""
                s.press(nx + at[0], ny + at[1])
                s.wait_for(lambda: (s.foreground_window() or (0, False, "", ""))[3] == NOTEPAD,
                           what="Notepad to be the active window")
                s.keys(keys)

            def launched_work_folder():
                s.wait_for(lambda: s.x_windows_named("Work Folder"), what="Explorer on the entry")
                s.inspect("close", "Work Folder")
                s.wait_for(lambda: not s.x_windows_named("Work Folder"), what="the Explorer window to close")

            # The menu at the pointer, at two places: closed with Escape, then an entry chosen.
            for at, then in (((120, 100), "Escape"), ((420, 300), "w")):
                shown = set(s.mapped_windows())
                press_over_notepad("ctrl+alt+space", at)
                menu = s.wait_for(lambda: [w for w in s.mapped_windows() if w not in shown],
                                  what="the menu after its key")[0]
                mx, my, _, _ = s.geometry(menu)
                self.assertLess(abs(mx - nx - at[0]) + abs(my - ny - at[1]), 40, "the menu is not at the pointer")
                time.sleep(0.3)
                s.screenshot("menu-by-hotkey-%d" % at[0])
                s.keys(then)  # Escape, or "&Work Folder" by its access key
                s.wait_for(lambda: menu not in s.mapped_windows(), what="the menu to close")
            launched_work_folder()

            # FindHotkey= opens the quick find; the word typed finds the entry, Return opens it.
            press_over_notepad("ctrl+alt+f", (200, 200))
            find = self.quorvel_window("Quorvel 1.0 - Find")
            time.sleep(0.5)
            s.x("xdotool", "type", "--delay", "30", "work")
            time.sleep(1)
            s.screenshot("find-by-hotkey", find)
            s.keys("Return")
            launched_work_folder()
            s.wait_for(lambda: find not in s.mapped_windows(), what="the quick find to close")
        finally:
            s.inspect("close", NOTEPAD)
            try:
                notepad.wait(30)
                asked = False
            except subprocess.TimeoutExpired:
                asked = True
                notepad.kill()
                notepad.wait()
        # Closed at once, it holds no text: none of the keys went to it.
        self.assertFalse(asked, "Notepad asked about changes made to its text")

    # -- the end -----------------------------------------------------------------------------------

    def test_11_exit_removes_the_icon_and_ends_the_process(self):
        s = self.s
        self.assertEqual(s.exit_from_menu(), 0)
        s.wait_for(lambda: s.tray_icon() is None, what="the icon to leave the tray")

    # -- another language -----------------------------------------------------------------------------

    def test_12_a_german_desktop_gets_the_german_windows(self):
        """A run of its own, under LANG=de_DE.UTF-8 (compiled into a folder of the test's own):
        Wine gives the program a German user locale, and quorvel.exe finds its translation
        among its resources."""
        locales = os.path.join(harness.output_dir("wine-german"), "locales")
        subprocess.run([MAKE_LOCALES, locales, "de_DE"], check=True)
        with wine.Session("wine-german", os.environ["QUORVEL_WINE_PREFIX"]) as g:
            g.start_display()
            g.start_quorvel(LAUNCH_SECTION, env={"LANG": "de_DE.UTF-8", "LOCPATH": locales})
            g.wait_for_tray_icon(60)
            g.popup_tray_menu()
            g.choose_menu_item([3])  # "Ordner und Programme &verwalten"
            dialog = g.wait_for(lambda: g.windows_named("Quorvel 1.0 - Ordner verwalten"), 20,
                                what="the German manage dialog")[0]
            time.sleep(0.5)
            g.screenshot("manage-dialog-german", dialog)
            x, y, w, h = g.geometry(dialog)
            border = (w - 392) // 2
            g.press(x + border + 14 + 38, y + h - 216 - border + 175 + 13)  # "&Ablegen"
            g.wait_for(lambda: dialog not in g.mapped_windows(), what="the manage dialog to close")
            g.wait_for_tray_icon()
            g.popup_tray_menu()
            g.choose_menu_item(["&Beenden"])
            self.assertEqual(g.quorvel.wait(10), 0)

    # -- commands to the running copy ----------------------------------------------------------

    def test_13_commands_from_another_process_reach_the_running_copy(self):
        """A run of its own: a second quorvel.exe with a command hands it to the first over
        the named pipe, and ends with the first one's answer."""
        with wine.Session("wine-commands", os.environ["QUORVEL_WINE_PREFIX"]) as c:
            c.start_display()
            c.start_quorvel(LAUNCH_SECTION)
            c.wait_for_tray_icon(60)
            added = "C:\\Commands Folder"
            os.makedirs(c.unix_path(added), exist_ok=True)
            ini = os.path.join(c.app_dir, "quorvel.ini")

            def command(*args):
                # To files, never pipes: Wine's background processes keep what they inherit.
                out, err = os.path.join(c.out, "command.out"), os.path.join(c.out, "command.err")
                with open(out, "wb") as o, open(err, "wb") as e:
                    rc = subprocess.run(["wine", c.exe] + list(args), cwd=c.app_dir, env=c._env(),
                                        stdin=subprocess.DEVNULL, stdout=o, stderr=e, timeout=60).returncode
                return rc, harness.read_text(out) + harness.read_text(err)

            rc, said = command("--add", added, "--alias", "Commands")
            self.assertEqual(rc, 0, said)
            saved = harness.read_text(ini, newline="")
            self.assertIn("menu1=Commands\r\n", saved)
            self.assertIn("Path1=%s\r\n" % added, saved)
            self.assertIsNone(c.quorvel.poll())
            # The same path again is refused by the running copy, which says why.
            rc, said = command("--add", added, "--alias", "Again")
            self.assertEqual(rc, 1)
            self.assertIn("Directory is already listed !", said)

            rc, said = command("--quit")
            self.assertEqual(rc, 0, said)
            self.assertEqual(c.quorvel.wait(30), 0)
            rc, said = command("--quit")
            self.assertEqual(rc, 3)
            self.assertIn("Quorvel is not running.", said)


if __name__ == "__main__":
    unittest.main()

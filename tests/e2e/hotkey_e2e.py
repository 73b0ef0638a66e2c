"""The keys of [Options] Hotkey= and FindHotkey= under an X window manager (openbox)
with an X tray: pressed anywhere, the first pops the tray menu up at the pointer, the
second opens the quick find, and a launch from either opens the entry; a key that
another program holds is reported once."""

import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


def ini_text(folder):
    return ("[taskdir]\nnombre=1\nmenu0=&Tunes\npath0=%s\n"
            "[Options]\nHotkey=Ctrl+Alt+Space\nFindHotkey=Ctrl+Alt+F\n" % folder)


def visible_named(s, pid, name):
    """The viewable windows of that process with this name."""
    out = s.x("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^%s$" % name, check=False)
    return [int(w) for w in out.split()]


class HotkeyTest(unittest.TestCase):
    def test_hotkey_pops_the_menu_at_the_pointer(self):
        with harness.Session("hotkey") as s:
            music = os.path.join(s.work, "Music")
            os.makedirs(music)
            s.start_display()
            s.start_window_manager()
            s.start_quorvel(ini_text(music))
            s.wait_for_tray_icon()
            ini = os.path.join(s.app_dir, "quorvel.ini")
            before = harness.read_text(ini)

            for pointer in ((300, 200), (520, 380)):
                shown = set(s.mapped_windows())
                s.x("xdotool", "mousemove", str(pointer[0]), str(pointer[1]))
                s.keys("ctrl+alt+space")
                menu = s.wait_for(lambda: [w for w in s.mapped_windows() if w not in shown],
                                  what="the menu after the hotkey")[0]
                x, y, _, _ = s.geometry(menu)
                self.assertLess(abs(x - pointer[0]) + abs(y - pointer[1]), 40, "the menu is not at the pointer")
                time.sleep(0.3)
                s.screenshot("menu-by-hotkey-%d" % pointer[0])
                if pointer[0] == 300:
                    s.keys("Escape")
                    s.wait_for(lambda: menu not in s.mapped_windows(), what="the menu to close")
                else:
                    s.keys("t")  # "&Tunes"
            s.wait_for(lambda: s.opened() == [[music]], what="the launch through the hotkey's menu")

            # FindHotkey= opens the quick find; the words typed find the entry, Return opens it.
            s.keys("ctrl+alt+f")
            find = s.wait_for(lambda: s.windows_named("Quorvel 1.0 - Find"), what="the quick find by its key")[0]
            time.sleep(0.5)
            s.x("xdotool", "type", "--delay", "30", "tun")
            time.sleep(1)
            s.screenshot("find-by-hotkey", find)
            s.keys("Return")
            s.wait_for(lambda: s.opened() == [[music], [music]], what="the launch through the quick find")

            # Another copy with its own settings file asks for the same key: it is told
            # that another program holds it.
            other = os.path.join(s.work, "other")
            os.makedirs(other)
            with open(os.path.join(other, "quorvel.ini"), "w") as f:
                f.write(ini_text(music))
            shutil.copy2(s.exe, other)  # the settings file lies beside the executable
            second = s.popen([os.path.join(other, "quorvel")], cwd=other, env=s._env())
            try:
                # The splash and the tray icon have the same name: the report is the other one.
                def reports():
                    sizes = {w: (s.geometry(w) or (0, 0, 0, 0))[2:] for w in visible_named(s, second.pid, "Quorvel 1.0")}
                    return [w for w, (width, height) in sizes.items() if (width, height) != (328, 136) and width > 100]

                box = s.wait_for(reports, timeout=30, what="the report")[0]
                time.sleep(0.3)
                s.screenshot("hotkey-held", box)
                s.x("xdotool", "windowactivate", "--sync", str(box))
                s.keys("Return")
                s.wait_for(lambda: box not in visible_named(s, second.pid, "Quorvel 1.0"), what="the report to close")
            finally:
                second.terminate()
                second.wait(10)
            # The first copy still has the key; its file was not touched by any of it.
            shown = set(s.mapped_windows())
            s.keys("ctrl+alt+space")
            menu = s.wait_for(lambda: [w for w in s.mapped_windows() if w not in shown], what="the menu again")[0]
            s.keys("Escape")
            s.wait_for(lambda: menu not in s.mapped_windows(), what="the menu to close")
            self.assertEqual(harness.read_text(ini), before)
            self.assertEqual(s.exit_from_menu(), 0)


if __name__ == "__main__":
    unittest.main()

"""The folder picker of "&Add" on a Wayland session (sway) and under an X window
manager (openbox): the folder stored is the one typed in its name field, however the
path was confirmed."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import wayland_harness  # noqa: E402

INI = "[taskdir]\nnombre=1\nmenu0=Home\npath0=/tmp\n"

# How the typed path is confirmed: the keys after it.
CONFIRMATIONS = [
    ("Return", ["Return"]),
    ("Return after a pause", ["__pause", "Return"]),
    ("Choose", ["alt+c"]),
]


def stored_paths(ini):
    text = harness.read_text(ini)
    return [line.split("=", 1)[1] for line in text.splitlines() if line.lower().startswith("path")]


class PickerTest(unittest.TestCase):
    def add_typed(self, s, folder, keys, alias):
        """Add: the path typed into the picker, confirmed by keys, stored under alias."""
        s.keys("alt+a")
        s.wait_for_focus("Choose a directory to add")
        time.sleep(0.5)
        s.type_text(folder)
        time.sleep(0.3)
        for key in keys:
            if key == "__pause":
                time.sleep(1.5)
            else:
                s.keys(key)
        s.wait_for_focus("Directory alias")
        s.keys("ctrl+a", "BackSpace")
        s.type_text(alias)
        s.keys("alt+a")
        s.wait_for_focus("Quorvel 1.0 - Manage directories")

    def test_typed_folder_is_stored_on_wayland(self):
        with wayland_harness.WaylandSession("picker-wayland") as s:
            shown = []
            for name in ("Pictures", "Music", "Documents"):
                os.makedirs(os.path.join(s.work, name))
                shown.append(os.path.join(s.work, name))
            s.start_compositor()
            s.start_bar()
            s.start_services()
            s.start_quorvel(INI)
            ini = os.path.join(s.app_dir, "quorvel.ini")
            s.wait_for_item()
            s.choose(["_Manage Directories and Applications"])
            s.wait_for_focus("Quorvel 1.0 - Manage directories")
            for (how, keys), folder in zip(CONFIRMATIONS, shown):
                self.add_typed(s, folder, keys, "By " + how)
            s.keys("alt+m")
            s.wait_for(lambda: not s.windows_named("Quorvel 1.0 - Manage directories"), what="the dialog to close")
            self.assertEqual(stored_paths(ini), ["/tmp"] + shown)
            self.assertEqual(s.exit_from_menu(), 0)

    def test_typed_folder_is_stored_under_openbox_also_after_reopening(self):
        with harness.Session("picker-x11") as s:
            folders = []
            for name in ("Pictures", "Music", "Documents", "Videos"):
                os.makedirs(os.path.join(s.work, name))
                folders.append(os.path.join(s.work, name))
            s.start_display(tray=False)
            s.start_window_manager()
            s.start_tray()
            s.start_quorvel(INI)
            ini = os.path.join(s.app_dir, "quorvel.ini")
            for opening in range(2):
                s.wait_for_tray_icon()
                s.popup_tray_menu()
                s.choose_menu_item(["&Manage Directories and Applications"])
                dialog = s.wait_for(lambda: s.windows_named("Quorvel 1.0 - Manage directories"),
                                    what="the manage dialog")[0]
                for folder in folders[opening * 2:opening * 2 + 2]:
                    s.keys("alt+a")
                    picker = s.wait_for(lambda: s.windows_named("Choose a directory to add"),
                                        what="the folder picker")[0]
                    time.sleep(0.5)
                    s.x("xdotool", "type", "--delay", "20", folder)
                    time.sleep(0.3)
                    s.keys("Return")
                    alias = s.wait_for(lambda: s.windows_named("Directory alias"), what="the alias dialog")[0]
                    s.wait_for(lambda: picker not in s.mapped_windows(), what="the picker to close")
                    s.keys("ctrl+a", "BackSpace")
                    s.x("xdotool", "type", "--delay", "20", os.path.basename(folder))
                    s.keys("alt+a")
                    s.wait_for(lambda: alias not in s.mapped_windows(), what="the alias dialog to close")
                s.keys("alt+m")
                s.wait_for(lambda: dialog not in s.mapped_windows(), what="the manage dialog to close")
            self.assertEqual(stored_paths(ini), ["/tmp"] + folders)


if __name__ == "__main__":
    unittest.main()

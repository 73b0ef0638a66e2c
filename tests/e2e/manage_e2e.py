"""The manage dialog on a real display: a folder added through the folder picker,
given an alias and saved, is in the tray menu and the file, and still there after a restart;
with a folder in the settings file's place, Escape and "Close without saving" leave it."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

INI = "[taskdir]\nnombre=1\nmenu0=&Home\npath0=/tmp\n"


class ManageTest(unittest.TestCase):
    def test_add_a_folder_through_the_dialog_and_keep_it_after_a_restart(self):
        with harness.Session("manage") as s:
            pictures = os.path.join(s.work, "Pictures")
            os.makedirs(pictures)
            s.start_display()
            s.start_quorvel(INI)
            ini = os.path.join(s.app_dir, "quorvel.ini")
            s.wait_for_tray_icon()

            s.popup_tray_menu()
            s.choose_menu_item(["&Manage Directories and Applications"])
            dialog = s.wait_for(lambda: s.windows_named("Quorvel 1.0 - Manage directories"),
                                what="the manage dialog")[0]
            self.assertEqual(s.geometry(dialog)[2:], (392, 216))
            s.wait_for(lambda: s.tray_icon() is None, what="the tray icon to go")
            s.screenshot("manage-dialog", dialog)

            # Add: the folder picker takes the path typed into its name field.
            s.keys("alt+a")
            picker = s.wait_for(lambda: s.windows_named("Choose a directory to add"), what="the folder picker")[0]
            time.sleep(0.3)
            s.screenshot("folder-picker", picker)
            s.x("xdotool", "type", "--delay", "20", pictures)
            time.sleep(0.3)
            s.keys("Return")
            alias = s.wait_for(lambda: s.windows_named("Directory alias"), what="the alias dialog")[0]
            time.sleep(0.3)
            s.screenshot("alias-dialog", alias)
            s.keys("ctrl+a", "BackSpace")
            s.x("xdotool", "type", "--delay", "20", "My pictures")
            time.sleep(0.3)
            s.screenshot("alias-typed", alias)
            s.keys("alt+a")
            s.wait_for(lambda: alias not in s.mapped_windows(), what="the alias dialog to close")
            time.sleep(0.3)
            s.screenshot("manage-dialog-added", dialog)
            self.assertEqual(harness.read_text(ini), INI, "nothing is written before the save")

            s.keys("alt+m")
            s.wait_for(lambda: dialog not in s.mapped_windows(), what="the manage dialog to close")
            s.wait_for_tray_icon()
            self.assertEqual(harness.read_text(ini), "[TASKDIR]\nNombre=2\nmenu0=&Home\nPath0=/tmp\n"
                                        "menu1=My pictures\nPath1=%s\n" % pictures)

            menu = s.popup_tray_menu()
            s.screenshot("tray-menu-after-save", menu)
            s.choose_menu_item([2])  # the second launch item
            s.wait_for(lambda: s.opened() == [[pictures]], what="the new item to open its folder")

            # A new run builds its menu from the file.
            s.stop("quorvel")
            s.start_quorvel()
            s.wait_for_tray_icon()
            s.popup_tray_menu()
            s.choose_menu_item([2])  # the second launch item
            s.wait_for(lambda: s.opened() == [[pictures], [pictures]], what="the item after the restart")
            self.assertEqual(s.exit_from_menu(), 0)

    def test_a_dialog_that_cannot_save_is_left_without_saving(self):
        with harness.Session("manage-unsaved") as s:
            # A folder where the settings file should be: it can be neither read nor replaced.
            ini = os.path.join(s.work, "config", "quorvel", "quorvel.ini")
            os.makedirs(ini)
            s.start_display()
            s.start_quorvel()
            s.answer_message("the start-up report", "unreadable-report")
            s.wait_for_tray_icon()
            self.assertEqual(s.windows_named("Quorvel 1.0"), [], "the report came more than once")

            s.popup_tray_menu()
            s.choose_menu_item(["&Manage Directories and Applications"])
            dialog = s.wait_for(lambda: s.windows_named("Quorvel 1.0 - Manage directories"),
                                what="the manage dialog")[0]
            s.wait_for(lambda: s.tray_icon() is None, what="the tray icon to go")
            time.sleep(0.3)
            s.keys("Escape")
            box = s.wait_for(lambda: s.windows_named("Quorvel 1.0"), what="the box of the failed save")[0]
            time.sleep(0.3)
            s.screenshot("save-failed", box)
            s.keys("alt+c")  # "&Close without saving"
            s.wait_for(lambda: dialog not in s.mapped_windows() and box not in s.mapped_windows(),
                       what="the dialog to close without saving")
            s.wait_for_tray_icon()
            self.assertTrue(os.path.isdir(ini))
            self.assertEqual(s.exit_from_menu(), 0)


if __name__ == "__main__":
    unittest.main()

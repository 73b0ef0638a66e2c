"""The windows by keyboard alone (xdotool keys, no pointer event): in the manage dialog
an entry is added, renamed, moved by Alt+Up and by Tab + Space on the arrow, another
removed by Delete, and the list saved; the reminder list adds, edits and deletes by
keys; About's links and Readme open by Tab and by their key combinations. The windows
are opened through a StatusNotifierItem host (the tray's menu over D-Bus)."""

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

INI = "[taskdir]\nnombre=2\nmenu0=Home\npath0=/tmp\nmenu1=Tools\npath1=/opt/tools\n"


class KeyboardTest(unittest.TestCase):
    def active(self, s, wid):
        out = s.x("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False)
        return "0x" in out and int(out.split()[-1], 16) == wid

    def window(self, s, name):
        """The window of this name once the window manager has given it the keyboard."""
        wid = s.wait_for(lambda: s.windows_named(name), what="the window %r" % name)[0]
        s.wait_for(lambda: self.active(s, wid), what="the window %r to be active" % name)
        time.sleep(0.3)
        return wid

    def type(self, s, text):
        s.x("xdotool", "type", "--delay", "20", text)
        time.sleep(0.2)

    def test_manage_reminders_and_about_by_keys_only(self):
        with harness.Session("keyboard") as s:
            pictures = os.path.join(s.work, "Pictures")
            os.makedirs(pictures)
            s.start_display(tray=False)
            s.start_window_manager()
            s.start_session_bus()
            host = s.start_sni_host()
            s.start_quorvel(INI)
            ini = os.path.join(s.app_dir, "quorvel.ini")
            host.wait_for_item()

            host.click(["_Manage Directories and Applications"])
            dialog = self.window(s, "Quorvel 1.0 - Manage directories")
            # Add: the picker takes the typed path; in the alias dialog Tab reaches "&add"
            # and Space presses it.
            s.keys("alt+a")
            self.window(s, "Choose a directory to add")
            self.type(s, pictures)
            s.keys("Return")
            alias = self.window(s, "Directory alias")
            s.keys("ctrl+a")
            self.type(s, "My pictures")
            s.keys("Tab", "space")
            s.wait_for(lambda: alias not in s.mapped_windows(), what="the alias dialog to close")
            s.wait_for(lambda: self.active(s, dialog), what="the manage dialog back")
            # Rename the new last entry by F2, then move it up by Alt+Up and by the up
            # arrow reached with Tab.
            s.keys("End", "F2")
            self.window(s, "Directory alias")
            s.keys("ctrl+a")
            self.type(s, "Pics")
            s.keys("alt+s")
            s.wait_for(lambda: alias not in s.mapped_windows(), what="the alias dialog to close")
            s.wait_for(lambda: self.active(s, dialog), what="the manage dialog back")
            s.keys("End", "alt+Up", "Tab")
            time.sleep(0.3)
            s.screenshot("focus-on-move-up", dialog)
            s.keys("space", "shift+Tab")
            # Remove "Home", now the second entry, by Delete.
            s.keys("Down", "Delete")
            time.sleep(0.3)
            s.screenshot("before-save", dialog)
            self.assertEqual(harness.read_text(ini), INI, "nothing is written before the save")
            s.keys("alt+m")
            s.wait_for(lambda: dialog not in s.mapped_windows(), what="the manage dialog to close")
            self.assertEqual(harness.read_text(ini), "[TASKDIR]\nNombre=2\nmenu0=Pics\nPath0=%s\n"
                             "menu1=Tools\nPath1=/opt/tools\n" % pictures)

            # The reminder list: add a timed event (Tab to the time box, Space ticks it),
            # add a second, edit the second by Return, delete the first by Delete.
            host.wait_for_item()
            host.click(["Utils", "Quorvel's Event _Reminder"])
            reminders = self.window(s, "Quorvel's Reminder")
            s.keys("alt+a")
            editor = self.window(s, "Add an event")
            self.type(s, "Dentist")
            s.keys("Tab", "space", "alt+a")
            s.wait_for(lambda: editor not in s.mapped_windows(), what="the editor to close")
            s.wait_for(lambda: self.active(s, reminders), what="the reminder list back")
            s.keys("alt+a")
            self.window(s, "Add an event")
            self.type(s, "Call back")
            s.keys("Return")
            s.wait_for(lambda: editor not in s.mapped_windows(), what="the editor to close")
            s.wait_for(lambda: self.active(s, reminders), what="the reminder list back")
            s.keys("Down", "Return")
            self.window(s, "Edit an event")
            s.keys("End")
            self.type(s, " soon")
            s.keys("alt+s")
            s.wait_for(lambda: editor not in s.mapped_windows(), what="the editor to close")
            s.wait_for(lambda: self.active(s, reminders), what="the reminder list back")
            s.keys("Up", "Delete", "alt+c")
            s.wait_for(lambda: reminders not in s.mapped_windows(), what="the reminder list to close")
            self.assertRegex(harness.read_text(ini),
                             r"\[Reminder\]\nTime0=\"  :  \"\nEvent0=Call back soon\nnombre=1\n$")

            # About: Tab past "About Qt" to the mail link and Return; Alt+H and Alt+R;
            # "&Close" by Alt+C.
            host.wait_for_item()
            host.click(["_About Quorvel"])
            about = self.window(s, "About ...")
            s.keys("Tab", "Tab", "Return")
            s.wait_for(lambda: ["mailto:quorvel@example.org"] in s.opened(), what="the mail link")
            s.keys("alt+h")
            s.wait_for(lambda: ["https://example.org/quorvel"] in s.opened(), what="the home page")
            s.keys("alt+r")
            s.wait_for(lambda: any(re.search(r"readme\.txt$", c[-1]) for c in s.opened()), what="the readme")
            s.keys("alt+c")
            s.wait_for(lambda: about not in s.mapped_windows(), what="About to close")
            host.click(["_Exit"])
            self.assertEqual(s.quorvel.wait(10), 0)


if __name__ == "__main__":
    unittest.main()

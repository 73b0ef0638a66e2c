"""The real program where files, signals and a second start could cost the user data:
a settings file too large to hold, aliases that are no UTF-8, the end of the run by
SIGTERM or SIGHUP with the reminder list open, and a second start."""

import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402



def open_reminder_and_add(s, note):
    """Opens the reminder list from the tray menu and adds a note through the editor."""
    s.popup_tray_menu()
    s.choose_menu_item(["Utils", "Quorvel's Event &Reminder"])
    lst = s.wait_for(lambda: s.windows_named("Quorvel's Reminder"), what="the list window")[0]
    lx, ly, _, _ = s.geometry(lst)
    s.click(lx + 304 + 44, ly + 8 + 16)  # "    &Add  "
    editor = s.wait_for(lambda: s.windows_named("Add an event"), what="the event editor")[0]
    ex, ey, _, _ = s.geometry(editor)
    s.click(ex + 8 + 150, ey + 25 + 10)  # the note field
    s.x("xdotool", "type", "--delay", "30", note)
    s.keys("Return")
    s.wait_for(lambda: editor not in s.mapped_windows(), what="the editor to close")
    return lst


class SafetyTest(unittest.TestCase):
    def test_huge_sparse_file_is_refused_and_the_program_keeps_running(self):
        with harness.Session("safety-huge") as s:
            path = s.put_settings(b"[taskdir]\r\nnombre=1\r\nmenu0=Big\r\npath0=/big\r\n")
            os.truncate(path, 100 << 30)
            s.start_display()
            s.start_quorvel()
            s.answer_message("the error box", "too-large")
            s.wait_for_tray_icon()
            s.popup_tray_menu()
            s.choose_menu_item(["&About Quorvel"])  # the menu works: its fixed block opens windows
            about = s.wait_for(lambda: [w for w in s.mapped_windows() if s.geometry(w)[2:] == (281, 194)],
                               what="the About window")[0]
            x, y, _, _ = s.geometry(about)
            s.click(x + 160 + 48, y + 140 + 16)  # "&Close"
            s.wait_for(lambda: about not in s.mapped_windows(), what="the About window to close")
            self.assertEqual(s.exit_from_menu(), 0)
            self.assertEqual(os.path.getsize(path), 100 << 30)
            self.assertLess(os.stat(path).st_blocks, 64)

    def test_aliases_that_are_no_utf8_launch_their_own_paths(self):
        with harness.Session("safety-bytes") as s:
            documents = os.path.join(s.work, "documents")
            os.makedirs(documents)
            script = os.path.join(s.work, "run-me.sh")
            with open(script, "w") as f:
                f.write("#!/bin/sh\ntouch \"$0.ran\"\n")
            os.chmod(script, 0o755)
            s.put_settings(b"[taskdir]\r\nnombre=2\r\nmenu0=Donn\xe9es\r\npath0=" + documents.encode() +
                         b"\r\nmenu1=Donn\xef\xbf\xbdes\r\npath1=" + script.encode() + b"\r\n")
            s.start_display()
            s.start_quorvel()
            s.wait_for_tray_icon()
            s.popup_tray_menu()
            s.screenshot("latin1-menu")
            s.choose_menu_item([1])
            s.wait_for(s.opened, what="the opener")
            time.sleep(0.5)
            self.assertEqual(s.opened(), [[documents]])
            self.assertFalse(os.path.exists(script + ".ran"))
            self.assertEqual(s.exit_from_menu(), 0)

    def test_sigterm_and_sighup_save_the_open_reminder_list(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with harness.Session("safety-" + sig.name.lower()) as s:
                path = s.put_settings(b"[Reminder]\r\nTime0=08:00\r\nEvent0=Kept\r\nnombre=1\r\n")
                s.start_display()
                s.start_quorvel()
                s.wait_for_tray_icon()
                open_reminder_and_add(s, "Added before " + sig.name)
                s.quorvel.send_signal(sig)
                self.assertEqual(s.quorvel.wait(10), 0, sig.name)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), b"[Reminder]\r\nTime0=08:00\r\nEvent0=Kept\r\nTime1=\"  :  \"\r\n"
                                               b"Event1=Added before " + sig.name.encode() + b"\r\nnombre=2\r\n")

    def test_sigterm_with_the_manage_dialog_open_saves_as_minimize(self):
        with harness.Session("safety-manage") as s:
            path = s.put_settings(b"[taskdir]\r\nnombre=1\r\nmenu0=Docs\r\npath0=/srv/docs\r\n")
            s.start_display()
            s.start_quorvel()
            s.wait_for_tray_icon()
            s.popup_tray_menu()
            s.choose_menu_item(["&Manage Directories and Applications"])
            s.wait_for(lambda: s.windows_named("Quorvel 1.0 - Manage directories"), what="the manage dialog")
            s.quorvel.send_signal(signal.SIGTERM)
            self.assertEqual(s.quorvel.wait(10), 0)
            with open(path, "rb") as f:
                self.assertEqual(f.read(), b"[TASKDIR]\r\nNombre=1\r\nmenu0=Docs\r\nPath0=/srv/docs\r\n")

    def test_a_second_start_says_so_and_ends(self):
        with harness.Session("safety-second") as s:
            s.put_settings(b"[taskdir]\r\nnombre=0\r\n")
            with open(os.path.join(s.work, "app", ".quorvel.ini.k1lLed"), "w") as f:
                f.write("half a save")
            s.start_display()
            first = s.start_quorvel()
            icon = s.wait_for_tray_icon()
            self.assertFalse(os.path.exists(os.path.join(s.work, "app", ".quorvel.ini.k1lLed")))
            with open(os.path.join(s.out, "second.stderr"), "w") as log:
                second = subprocess.Popen([s.exe], cwd=s.app_dir, env=s._env({"QT_QPA_PLATFORM": "xcb"}),
                                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
            try:
                box = s.wait_for(lambda: [w for w in s.x("xdotool", "search", "--pid", str(second.pid),
                                                         check=False).split()
                                          if "IsViewable" in s.x("xwininfo", "-id", w, check=False)],
                                 what="the second copy's message")[0]
                self.assertEqual(s.window_name(box), "Quorvel 1.0")
                time.sleep(0.3)
                s.screenshot("already-running", box)
                s.x("xdotool", "windowactivate", "--sync", box, check=False)
                s.keys("Return")
                self.assertEqual(second.wait(10), 1)
            finally:
                if second.poll() is None:
                    second.kill()
                    second.wait()
            self.assertIsNone(first.poll())
            self.assertEqual(s.tray_icon(), icon)
            self.assertEqual(s.exit_from_menu(), 0)


if __name__ == "__main__":
    unittest.main()

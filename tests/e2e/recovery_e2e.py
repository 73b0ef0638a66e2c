"""Edits in an open window survive every end of the run: the X server going away (as
at a logout without a session manager), SIGINT, SIGQUIT and SIGKILL, with the manage
dialog or the reminder list open. The ends that are requests save; the others find the
recovery file beside the settings file at the next start, which restores it. A broken
pipe and the user signals end nothing."""

import os
import signal
import stat
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

MANAGE_INI = b"[taskdir]\r\nnombre=2\r\nmenu0=Docs\r\npath0=/srv/docs\r\nmenu1=Music\r\npath1=/srv/music\r\n"
REMINDER_INI = b"[Reminder]\r\nTime0=08:00\r\nEvent0=Kept\r\nnombre=1\r\n"
RESTORED = "Unsaved changes from the last run were restored."



def read(path):
    with open(path, "rb") as f:
        return f.read()


def open_manage(s):
    s.popup_tray_menu()
    s.choose_menu_item(["&Manage Directories and Applications"])
    return s.wait_for(lambda: s.windows_named("Quorvel 1.0 - Manage directories"), what="the manage dialog")[0]


def edit_manage(s):
    """Removes the first entry, "Docs"."""
    dialog = open_manage(s)
    x, y, _, _ = s.geometry(dialog)
    s.click(x + 93 + 40, y + 21 + 8)  # the first row of lb1
    time.sleep(0.2)
    s.keys("alt+r")


def leave_manage(s):
    s.keys("alt+m")


def open_reminder(s):
    s.popup_tray_menu()
    s.choose_menu_item(["Utils", "Quorvel's Event &Reminder"])
    return s.wait_for(lambda: s.windows_named("Quorvel's Reminder"), what="the list window")[0]


def edit_reminder(s):
    """Adds the note "Unsaved" without a time."""
    lst = open_reminder(s)
    lx, ly, _, _ = s.geometry(lst)
    s.click(lx + 304 + 44, ly + 8 + 16)  # "    &Add  "
    editor = s.wait_for(lambda: s.windows_named("Add an event"), what="the event editor")[0]
    ex, ey, _, _ = s.geometry(editor)
    s.click(ex + 8 + 150, ey + 25 + 10)  # the note field
    s.x("xdotool", "type", "--delay", "30", "Unsaved")
    s.keys("Return")
    s.wait_for(lambda: editor not in s.mapped_windows(), what="the editor to close")


def leave_reminder(s):
    s.keys("alt+c")


WINDOWS = {
    # name: (stored, edit, open again, leave, recovered section text, saved)
    "manage": (MANAGE_INI, edit_manage, open_manage, leave_manage,
               "[ManageDialog]\r\nrows=1\r\nalias0=Music\r\npath0=/srv/music\r\n",
               b"[TASKDIR]\r\nNombre=1\r\nmenu0=Music\r\nPath0=/srv/music\r\n"),
    "reminder": (REMINDER_INI, edit_reminder, open_reminder, leave_reminder,
                 "[ReminderList]\r\nrows=2\r\ntime0=08:00\r\nevent0=Kept\r\ntime1=\"  :  \"\r\n"
                 "event1=Unsaved\r\n",
                 b"[Reminder]\r\nTime0=08:00\r\nEvent0=Kept\r\nTime1=\"  :  \"\r\nEvent1=Unsaved\r\nnombre=2\r\n"),
}


def end_by_x_server(s):
    s.stop("xvfb")
    s.stop("trayer")


# way: (how the run is ended, whether it saves)
ENDS = {
    "x-server": (end_by_x_server, False),
    "sigint": (lambda s: s.quorvel.send_signal(signal.SIGINT), True),
    "sigquit": (lambda s: s.quorvel.send_signal(signal.SIGQUIT), True),
    "sigkill": (lambda s: s.quorvel.send_signal(signal.SIGKILL), False),
}


class RecoveryTest(unittest.TestCase):
    def test_edits_in_an_open_window_survive_every_end_of_the_run(self):
        for window, (stored, edit, reopen, leave, recovered, saved) in WINDOWS.items():
            for end, (finish, saves) in ENDS.items():
                with self.subTest(window=window, end=end), harness.Session("recovery-%s-%s" % (window, end)) as s:
                    ini = s.put_settings(stored)
                    recovery = ini + ".recovery"
                    s.start_display()
                    s.start_quorvel()
                    s.wait_for_tray_icon()
                    edit(s)
                    s.wait_for(lambda: os.path.exists(recovery) and recovered in harness.read_text(recovery, ""),
                               what="the edit in the recovery file")
                    self.assertEqual(stat.S_IMODE(os.stat(recovery).st_mode), 0o600)
                    self.assertEqual(read(ini), stored, "nothing saved before the end")

                    finish(s)
                    status = s.quorvel.wait(10)
                    if saves:
                        self.assertEqual(status, 0)
                        self.assertEqual(read(ini), saved)
                        self.assertFalse(os.path.exists(recovery))
                    else:
                        self.assertNotEqual(status, 0)
                        self.assertEqual(read(ini), stored)
                        self.assertIn(recovered, harness.read_text(recovery, ""))

                    if s.display is None or s.procs.get("xvfb") is None:
                        s.start_display()
                    s.start_quorvel()
                    s.wait_for_tray_icon()
                    reopen(s)
                    if not saves:
                        box = s.wait_for(lambda: s.windows_named("Quorvel 1.0"), what="the restored message")[0]
                        time.sleep(0.3)
                        s.screenshot("restored", box)
                        s.x("xdotool", "windowactivate", "--sync", str(box), check=False)
                        s.keys("Return")
                        s.wait_for(lambda: box not in s.mapped_windows(), what="the message to close")
                    time.sleep(0.3)
                    leave(s)
                    s.wait_for_tray_icon()
                    self.assertEqual(read(ini), saved)
                    self.assertFalse(os.path.exists(recovery))
                    self.assertEqual(s.exit_from_menu(), 0)

    def test_a_broken_pipe_and_the_user_signals_do_not_end_the_run(self):
        with harness.Session("recovery-harmless-signals") as s:
            s.put_settings(REMINDER_INI)
            s.start_display()
            s.start_quorvel()
            icon = s.wait_for_tray_icon()
            for sig in (signal.SIGPIPE, signal.SIGUSR1, signal.SIGUSR2):
                s.quorvel.send_signal(sig)
            time.sleep(0.5)
            self.assertIsNone(s.quorvel.poll())
            self.assertEqual(s.tray_icon(), icon)
            self.assertEqual(s.exit_from_menu(), 0)


if __name__ == "__main__":
    unittest.main()

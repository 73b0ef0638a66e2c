"""The notice of a missing tray: a desktop notification, or a message box where the
session has no notification server, said once when no tray host has come 10 s after
the start, and not at all when one comes."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import wayland_harness  # noqa: E402

INI = "[taskdir]\nnombre=1\nmenu0=Home\npath0=/tmp\n"
NOTICE = ("No system tray is there to show Quorvel's icon. Its menu comes up with the command "
          "\"quorvel --menu\" (bind it to a key in the desktop's keyboard settings); \"quorvel --manage\" "
          "opens the manage dialog. A tray (on GNOME, the AppIndicator extension) shows the icon as soon "
          "as it starts.")


def message_boxes(s):
    """Quorvel's windows titled "Quorvel 1.0" but for the hidden main window and the splash."""
    return [w for w in s.windows_named("Quorvel 1.0") if s.geometry(w)[2:] not in [(217, 213), (328, 136)]]


class TrayNoticeTest(unittest.TestCase):
    def test_a_notification_once_on_a_session_without_a_tray(self):
        with wayland_harness.WaylandSession("tray_notice_wayland") as s:
            s.start_compositor()
            s.start_services()  # a notification server, and no bar
            s.start_quorvel(INI)
            started = time.monotonic()
            notices = lambda: [c for c in s.service_calls() if c["call"] == "Notify"]  # noqa: E731
            s.wait_for(notices, timeout=20, what="the notice")
            self.assertGreater(time.monotonic() - started, 9)
            time.sleep(5)
            self.assertEqual([(c["summary"], c["body"]) for c in notices()], [("Quorvel 1.0", NOTICE)])
            self.assertEqual(s.windows(), [], "no window besides")
            # The way the notice tells.
            result = subprocess.run(s.as_user([s.exe, "--manage"]), cwd=s.app_dir, env=s._env(),
                                    capture_output=True, timeout=30)
            self.assertEqual(result.returncode, 0)
            s.wait_for_focus("Quorvel 1.0 - Manage directories")

    def test_a_message_box_once_without_a_notification_server(self):
        with harness.Session("tray_notice_box") as s:
            s.start_display(tray=False)
            s.start_window_manager()
            # No session bus, so no notification server (the system may have one to start).
            s.start_quorvel(INI)
            started = time.monotonic()
            box = s.wait_for(lambda: message_boxes(s), timeout=20, what="the notice")[0]
            self.assertGreater(time.monotonic() - started, 9)
            time.sleep(0.3)
            s.screenshot("notice", box)
            s.keys("Return")
            s.wait_for(lambda: not message_boxes(s), what="the box to close")
            time.sleep(5)
            self.assertEqual(message_boxes(s), [], "said once")
            # A tray that starts now still gets the icon.
            s.start_tray()
            s.wait_for_tray_icon()

    def test_nothing_when_a_tray_comes_in_time(self):
        with harness.Session("tray_notice_late_tray") as s:
            s.start_display(tray=False)
            s.start_window_manager()
            s.start_session_bus()
            s.start_quorvel(INI)
            time.sleep(4)
            s.start_tray()
            s.wait_for_tray_icon()
            time.sleep(10)
            self.assertEqual(message_boxes(s), [])
            self.assertIsNone(s.quorvel.poll())


if __name__ == "__main__":
    unittest.main()

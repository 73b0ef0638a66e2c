"""A reminder's desktop notification on a real notification server (dunst, on a sway
session): shown with the pop-up, withdrawn when the pop-up is confirmed, and withdrawn
by Exit or the session's end while a pop-up is up. The server keeps a notification until it is withdrawn.

The program runs on a fast clock (libfaketime, four times the real speed, from
10:00:40): the reminders of 10:01 and 10:02 fall due some 15 real seconds apart.
"""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wayland_harness  # noqa: E402
from reminder_e2e import faketime_library  # noqa: E402

INI = ("[taskdir]\nnombre=1\nmenu0=Home\npath0=/tmp\n"
       "[Reminder]\nTime0=10:01\nEvent0=Dentist\nTime1=10:02\nEvent1=Call back\nTime2=10:03\nEvent2=Lunch\n"
       "nombre=3\n")

# Nothing expires by itself: a notification that goes was withdrawn.
DUNST_CONFIG = """[global]
    follow = none
[urgency_low]
    timeout = 0
[urgency_normal]
    timeout = 0
[urgency_critical]
    timeout = 0
"""


class NotificationTest(unittest.TestCase):
    def count(self, s, which):
        return int(s.run("dunstctl", "count", which).strip())

    def wait_for_popup(self, s):
        return s.wait_for(lambda: [w for w in s.windows_named("Quorvel 1.0 Reminder") if w["visible"]],
                          timeout=40, what="the reminder pop-up")[0]

    def test_notification_goes_with_the_popup_and_at_exit(self):
        library = faketime_library()
        if not library:
            self.skipTest("libfaketime is not installed")
        with wayland_harness.WaylandSession("notification") as s:
            config = os.path.join(s.work, "dunstrc")
            with open(config, "w") as f:
                f.write(DUNST_CONFIG)
            s.start_compositor()
            s.start_bar()
            s.spawn("dunst", ["dunst", "-config", config])
            s.wait_for(lambda: "org.freedesktop.Notifications" in s.bus_names(), what="dunst on the bus")
            s.start_quorvel(INI, env={"LD_PRELOAD": library, "FAKETIME": "@2026-12-20 10:00:40 x4"})
            s.wait_for_item()

            self.wait_for_popup(s)
            s.wait_for(lambda: self.count(s, "displayed") == 1, what="the notification on the screen")
            time.sleep(0.5)
            s.screenshot("reminder-and-notification")
            s.focus("Quorvel 1.0 Reminder")
            s.wait_for_focus("Quorvel 1.0 Reminder")
            s.keys("alt+o")
            s.wait_for(lambda: not s.windows_named("Quorvel 1.0 Reminder"), what="the pop-up to close")
            s.wait_for(lambda: self.count(s, "displayed") == 0, timeout=5, what="the notification to go with OK")
            self.assertEqual(self.count(s, "history"), 1)  # closed, not lost before it was shown

            # The next one is up when the run ends.
            self.wait_for_popup(s)
            s.wait_for(lambda: self.count(s, "displayed") == 1, what="the second notification")
            self.assertEqual(s.exit_from_menu(), 0)
            s.wait_for(lambda: self.count(s, "displayed") == 0, timeout=5, what="the notification to go at Exit")

            # And when the session ends the run (a termination request) with a pop-up up.
            s.start_quorvel(None, env={"LD_PRELOAD": library, "FAKETIME": "@2026-12-20 10:02:40 x4"})
            self.wait_for_popup(s)
            s.wait_for(lambda: self.count(s, "displayed") == 1, what="the third notification")
            s.quorvel.send_signal(signal.SIGTERM)
            self.assertEqual(s.quorvel.wait(10), 0)
            s.wait_for(lambda: self.count(s, "displayed") == 0, timeout=5,
                       what="the notification to go at the session's end")


if __name__ == "__main__":
    unittest.main()

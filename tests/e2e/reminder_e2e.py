"""The event reminder on a real display and tray host: from the tray menu to the pop-up.

The program runs on a fast clock (libfaketime): in the first test twice the real speed,
starting at 10:00:00, so its first due check, 58 seconds after the start, falls in the
minute 10:00 after 29 real seconds; in the second, under a window manager, ten times
the real speed from 10:00:30, a tick every 5.8 real seconds.
"""

import datetime
import glob
import html
import json
import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

START = "2026-12-20 10:00:00"
STORED = "[Reminder]\r\nTime0=10:00\r\nEvent0=Stored before the start\r\nnombre=1\r\n"
# Three minutes in a row, the messages ever longer so that a screenshot tells them apart.
THREE_MINUTES = ("[Reminder]\nTime0=10:01\nEvent0=A\nTime1=10:02\nEvent1=Bbbbbbbb\n"
                 "Time2=10:03\nEvent2=Cccccccccccccccc\nnombre=3\n")
TICK = 5.8  # real seconds between two ticks at ten times the speed


def write_text(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def faketime_library():
    found = glob.glob("/usr/lib/*/faketime/libfaketime.so.1") + glob.glob("/usr/lib/faketime/libfaketime.so.1")
    return found[0] if found else None


class ReminderTest(unittest.TestCase):
    def start_notifications(self, s):
        """A session bus with the recording notification server; returns a function that
        gives the bodies notified so far."""
        s.start_session_bus()
        record = os.path.join(s.out, "notifications.jsonl")
        if os.path.exists(record):
            os.remove(record)  # of an earlier run
        log = open(os.path.join(s.out, "services.log"), "w")
        s.procs["services"] = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "desktop_services.py"), record],
            env=s._env(), stdout=log, stderr=log)
        log.close()

        def calls():
            if not os.path.exists(record):
                return []
            with open(record, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.strip()]
        s.wait_for(lambda: any(c["call"] == "ready" for c in calls()), what="the notification server")
        return lambda: [html.unescape(c["body"]) for c in calls() if c["call"] == "Notify"]

    def confirm_pop_ups(self, s, bodies, count, timeout):
        """Presses OK on pop-ups until `count` reminders were notified and no pop-up is left."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            shown = s.windows_named("Quorvel 1.0 Reminder")
            if shown:
                px, py, _, _ = s.geometry(shown[0])
                time.sleep(0.3)
                seen = len(bodies())
                s.click(px + 112 + 52, py + 207 + 22)  # "  &OK"
                s.wait_for(lambda: shown[0] not in s.mapped_windows() or len(bodies()) > seen,
                           what="the pop-up to close or show the next")
            elif len(bodies()) >= count:
                return
            time.sleep(0.2)
        self.fail("pop-ups left after %s s: %s" % (timeout, bodies()))

    def test_an_hour_stopped_brings_its_events_once_marked_late(self):
        library = faketime_library()
        if not library:
            self.skipTest("libfaketime is not installed")
        with harness.Session("reminder-stopped") as s:
            s.start_display()
            bodies = self.start_notifications(s)
            # Ten times the real speed from 10:00:00, through a file that is read again at
            # every reading of the clock: while the program is stopped, an hour is added.
            rc = os.path.join(s.work, "faketime.rc")
            offset = int(datetime.datetime(2026, 12, 20, 10, 0, 0).timestamp() - time.time())
            write_text(rc, "%+d x10\n" % offset)
            proc = s.start_quorvel("[Reminder]\nTime0=10:40\nEvent0=B\nTime1=10:20\nEvent1=A\n"
                                   "Time2=12:30\nEvent2=Not yet\nDays2=1-7\nnombre=3\n",
                                   env={"LD_PRELOAD": library, "FAKETIME_TIMESTAMP_FILE": rc,
                                        "FAKETIME_NO_CACHE": "1"})
            started = time.monotonic()
            s.wait_for_tray_icon()
            time.sleep(max(0.0, started + TICK + 1.5 - time.monotonic()))  # past the first tick
            os.kill(proc.pid, signal.SIGSTOP)
            write_text(rc, "%+d x10\n" % (offset + 3600))
            time.sleep(1)
            os.kill(proc.pid, signal.SIGCONT)
            self.confirm_pop_ups(s, bodies, 2, timeout=15)
            self.assertEqual(bodies(), ["10:20 (late) --> A", "10:40 (late) --> B"])
            self.assertEqual(s.exit_from_menu(), 0)
            ini = harness.read_text(os.path.join(s.app_dir, "quorvel.ini"))
            self.assertRegex(ini, r"\nRunEnded=2026-12-20T\d\d:\d\d:\d\dZ\n")

    def test_a_dated_event_falls_due_on_its_day_across_midnight(self):
        library = faketime_library()
        if not library:
            self.skipTest("libfaketime is not installed")
        with harness.Session("reminder-midnight") as s:
            s.start_display()
            bodies = self.start_notifications(s)
            stored = ("[Reminder]\nTime0=00:00\nEvent0=Wrong day\nDate0=2026-12-20\n"
                      "Time1=00:00\nEvent1=New day\nDate1=2026-12-21\n"
                      "Time2=23:59\nEvent2=Last minute\nDate2=2026-12-20\n"
                      "Time3=00:00\nEvent3=Weekdays\nDays3=1-5\nTime4=00:00\nEvent4=Sundays\nDays4=7\nnombre=5\n")
            # Ten times the real speed from 23:59:00 (a Sunday): ticks at 23:59:58 and 00:00:56.
            s.start_quorvel(stored, env={"LD_PRELOAD": library, "FAKETIME": "@2026-12-20 23:59:00 x10"})
            s.wait_for_tray_icon()
            self.confirm_pop_ups(s, bodies, 3, timeout=25)
            time.sleep(TICK + 1)
            self.assertEqual(s.windows_named("Quorvel 1.0 Reminder"), [])
            # A row after the first pop-up of a tick is compared with the minute it closed in:
            # the two of 00:00 come in either order.
            self.assertEqual(bodies()[0], "23:59 --> Last minute")
            self.assertCountEqual(bodies()[1:], ["00:00 --> New day", "00:00 --> Weekdays"])
            self.assertEqual(s.exit_from_menu(), 0)
            # The rules stay in the file as they were.
            ini = harness.read_text(os.path.join(s.app_dir, "quorvel.ini"))
            self.assertTrue(ini.startswith(stored), ini)

    def yellow_share(self, s, shot, area):
        """The part of an area of a screenshot drawn in the message's yellow."""
        w, h, x, y = area
        out = s.x("convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-fuzz", "20%",
                  "-fill", "white", "-opaque", "yellow", "-fill", "black", "+opaque", "white",
                  "-format", "%[fx:mean]", "info:")
        return float(out)

    def message_width(self, s, shot):
        """The width of the message's yellow text in a pop-up's screenshot."""
        return int(s.x("convert", shot, "-crop", "289x60+16+40", "+repage", "-fuzz", "20%", "-fill", "white",
                       "-opaque", "yellow", "-fill", "black", "+opaque", "white", "-trim", "-format", "%w", "info:"))

    def test_pop_up_held_open_across_two_ticks_under_a_window_manager(self):
        library = faketime_library()
        if not library:
            self.skipTest("libfaketime is not installed")
        with harness.Session("reminder-held-open") as s:
            s.start_display(tray=False)
            s.start_window_manager()
            s.start_tray()
            s.start_quorvel(THREE_MINUTES, env={"LD_PRELOAD": library, "FAKETIME": "@2026-12-20 10:00:30 x10"})
            started = time.monotonic()
            popups = lambda: s.windows_named("Quorvel 1.0 Reminder")  # noqa: E731

            first = s.wait_for(popups, timeout=4 * TICK, what="the 10:01 pop-up")[0]
            hints = s.motif_hints(first)
            self.assertEqual(hints[2], 2 | 8, hints)  # a border and a title, no button
            self.assertIn("_NET_WM_STATE_ABOVE", s.x("xprop", "-id", str(first), "_NET_WM_STATE"))
            time.sleep(0.3)
            shots = [s.screenshot("held-1", first)]
            # Held open until the ticks of 10:02 and 10:03 have passed (the third tick comes
            # 3 ticks after the start, at 10:03:24 and some).
            s.x("xdotool", "windowminimize", str(first))  # on the way: a minimise brings it back
            s.wait_for(lambda: s.wm_state(first) == "Normal" and first in s.mapped_windows(),
                       what="the pop-up back after a minimise")
            time.sleep(max(0.0, started + 3 * TICK + 2.5 - time.monotonic()))
            self.assertEqual(popups(), [first])
            self.assertLess(time.monotonic() - started, 4 * TICK - 1, "too slow for the fast clock")

            widths = [self.message_width(s, shots[0])]
            for number in (2, 3):
                px, py, _, _ = s.geometry(popups()[0])
                s.click(px + 112 + 52, py + 207 + 22)  # "  &OK"
                closed = time.monotonic()
                shot = os.path.join(s.out, "held-%d.png" % number)

                def next_message():
                    # The pop-up window is reused: a new showing is told by its message.
                    shown = popups()
                    if not shown or s.x("import", "-window", str(shown[0]), shot, check=False) is None:
                        return None
                    width = self.message_width(s, shot) if os.path.exists(shot) else widths[-1]
                    return shown[0] if width != widths[-1] else None

                popup = s.wait_for(next_message, timeout=TICK, what="pop-up %d" % number)
                # The next one follows at once, not at a later tick.
                self.assertLess(time.monotonic() - closed, TICK / 2, "pop-up %d waited for a tick" % number)
                time.sleep(0.4)
                shots.append(s.screenshot("held-%d" % number, popup))
                widths.append(self.message_width(s, shots[-1]))
            px, py, _, _ = s.geometry(popups()[0])
            s.click(px + 112 + 52, py + 207 + 22)
            s.wait_for(lambda: popups() == [], what="the last pop-up to close")
            # Past the next tick nothing more comes.
            time.sleep(TICK + 1)
            self.assertEqual(popups(), [])
            self.assertEqual(sorted(widths), widths, "shown out of list order: %s" % widths)
            self.assertEqual(len(set(widths)), 3, "a message shown twice: %s" % widths)
            self.assertEqual(s.exit_from_menu(), 0)

    def test_event_added_in_the_list_pops_up_in_its_minute(self):
        library = faketime_library()
        if not library:
            self.skipTest("libfaketime is not installed")
        with harness.Session("reminder") as s:
            s.start_display()
            s.start_quorvel(STORED, env={"LD_PRELOAD": library, "FAKETIME": "@%s x2" % START})
            started = time.monotonic()
            s.wait_for_tray_icon()

            s.popup_tray_menu()
            s.choose_menu_item(["Utils", "Quorvel's Event &Reminder"])
            lst = s.wait_for(lambda: s.windows_named("Quorvel's Reminder"), what="the list window")[0]
            s.wait_for(lambda: s.tray_icon() is None, what="the tray icon to go")
            lx, ly, lw, lh = s.geometry(lst)
            self.assertEqual((lw, lh), (398, 213))
            time.sleep(0.3)
            s.screenshot("list-window", lst)

            s.click(lx + 304 + 44, ly + 8 + 16)  # "    &Add  "
            editor = s.wait_for(lambda: s.windows_named("Add an event"), what="the event editor")[0]
            ex, ey, ew, eh = s.geometry(editor)
            self.assertEqual((ew, eh), (425, 142))  # the design's 87, then the date and weekday rows
            s.click(ex + 8 + 150, ey + 25 + 10)  # the note field
            s.x("xdotool", "type", "--delay", "30", "Dentist")
            s.click(ex + 26 + 30, ey + 57 + 6)  # "Remind me at : " ticks the box and fills 10:00
            s.click(ex + 8 + 150, ey + 25 + 10)
            time.sleep(0.3)
            s.screenshot("event-editor", editor)
            s.keys("Return")
            s.wait_for(lambda: editor not in s.mapped_windows(), what="the editor to close")
            time.sleep(0.3)
            s.screenshot("list-window-added", lst)

            s.click(lx + 304 + 44, ly + 168 + 16)  # "&Close"
            s.wait_for(lambda: lst not in s.mapped_windows(), what="the list window to close")
            s.wait_for_tray_icon()
            ini = harness.read_text(os.path.join(s.app_dir, "quorvel.ini"), newline="")
            self.assertEqual(ini, "[Reminder]\r\nTime0=10:00\r\nEvent0=Stored before the start\r\n"
                                  "Time1=10:00\r\nEvent1=Dentist\r\nnombre=2\r\n")
            # The check at 10:00:58 must still be ahead.
            self.assertLess(time.monotonic() - started, 25, "the steps took too long for the fast clock")

            # Both rows of the minute, in list order, one pop-up at a time.
            for number in (1, 2):
                popup = s.wait_for(lambda: s.windows_named("Quorvel 1.0 Reminder"), timeout=45,
                                   what="pop-up %d" % number)[0]
                px, py, pw, ph = s.geometry(popup)
                self.assertEqual((pw, ph), (322, 257))
                self.assertIn("_NET_WM_STATE_ABOVE", s.x("xprop", "-id", str(popup), "_NET_WM_STATE"))
                time.sleep(0.4)
                shot = s.screenshot("popup-%d" % number, popup)
                self.assertGreater(self.yellow_share(s, shot, (289, 60, 16, 40)), 0.01, "no message shown")
                self.assertEqual(len(s.windows_named("Quorvel 1.0 Reminder")), 1)
                s.click(px + 112 + 52, py + 207 + 22)  # "  &OK"
                s.wait_for(lambda: popup not in s.mapped_windows(), what="the pop-up to close")
            time.sleep(1.0)
            self.assertEqual(s.windows_named("Quorvel 1.0 Reminder"), [])

            self.assertEqual(s.exit_from_menu(), 0)

    def test_a_note_changed_in_place_after_the_start_is_in_the_list_and_its_save(self):
        """The events held since the start are shown only while the file is unchanged: a
        note that another program rewrote in place, with the same size and modification
        time, is in the list, and its close saves that note."""
        with harness.Session("reminder") as s:
            s.start_display()
            app_dir = os.path.join(s.work, "app")
            os.makedirs(app_dir, exist_ok=True)
            path = os.path.join(app_dir, "quorvel.ini")
            write_text(path, STORED)
            time.sleep(0.2)  # so that the start-up's read of it may be kept
            s.start_quorvel()
            s.wait_for_tray_icon()
            changed = STORED.replace("Stored before", "Changed after")
            self.assertEqual(len(changed), len(STORED))
            before = os.stat(path)
            with open(path, "r+b") as f:
                f.write(changed.encode())
            os.utime(path, ns=(before.st_atime_ns, before.st_mtime_ns))

            s.popup_tray_menu()
            s.choose_menu_item(["Utils", "Quorvel's Event &Reminder"])
            lst = s.wait_for(lambda: s.windows_named("Quorvel's Reminder"), what="the list window")[0]
            time.sleep(0.3)
            s.keys("Escape")
            s.wait_for(lambda: lst not in s.mapped_windows(), what="the list window to close")
            s.wait_for_tray_icon()
            self.assertEqual(harness.read_text(path, newline=""), changed)
            self.assertEqual(s.exit_from_menu(), 0)


if __name__ == "__main__":
    unittest.main()

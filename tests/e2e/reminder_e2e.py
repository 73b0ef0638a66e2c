"""The event reminder on a real display and tray host: from the tray menu to the pop-up.

The program runs on a fast clock (libfaketime): in the first test twice the real speed,
starting at 10:00:00, so its first due check, 58 seconds after the start, falls in the
minute 10:00 after 29 real seconds; in the second, under a window manager, ten times
the real speed from 10:00:30, a tick every 5.8 real seconds.
"""

import glob
import os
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


def faketime_library():
    found = glob.glob("/usr/lib/*/faketime/libfaketime.so.1") + glob.glob("/usr/lib/faketime/libfaketime.so.1")
    return found[0] if found else None


class ReminderTest(unittest.TestCase):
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
            self.assertEqual((ew, eh), (425, 87))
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


if __name__ == "__main__":
    unittest.main()

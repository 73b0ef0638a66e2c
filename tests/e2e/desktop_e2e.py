"""Quorvel's windows under a real window manager (openbox) with an X tray: what each
window asks the manager to draw, what a minimise does, and the keys and clicks that
only a real desktop shows wrong."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

INI = ("[taskdir]\nnombre=1\nmenu0=Home\npath0=/tmp\n"
       "[Reminder]\nTime0=09:05\nEvent0=Dentist\nTime1=\"  :  \"\nEvent1=Call back\nnombre=2\n")

# _MOTIF_WM_HINTS fields and bits
HINTS_FUNCTIONS, HINTS_DECORATIONS = 1, 2
FUNC_MINIMIZE, FUNC_MAXIMIZE, FUNC_CLOSE = 8, 16, 32
DECOR_BORDER, DECOR_TITLE = 2, 8


def frame_rect(s, wid):
    x, y, w, h = s.geometry(wid)
    left, right, top, bottom = s.frame_extents(wid)
    return x - left, y - top, w + left + right, h + top + bottom


class DesktopTest(unittest.TestCase):
    def assert_title_bar_only(self, s, wid, shot):
        """The window asks for a border and a title, no button and no window menu, and
        gets a title bar; the screenshot shows what the window manager drew."""
        hints = s.motif_hints(wid)
        self.assertIsNotNone(hints, shot)
        flags, functions, decorations = hints[:3]
        self.assertTrue(flags & HINTS_DECORATIONS, (shot, hints))
        self.assertEqual(decorations, DECOR_BORDER | DECOR_TITLE, (shot, hints))
        self.assertTrue(flags & HINTS_FUNCTIONS, (shot, hints))
        self.assertEqual(functions & (FUNC_MINIMIZE | FUNC_MAXIMIZE | FUNC_CLOSE), 0, (shot, hints))
        self.assertGreater(s.frame_extents(wid)[2], 0, shot + ": no title bar")
        time.sleep(0.3)
        s.screenshot(shot, area=frame_rect(s, wid))

    def assert_frameless(self, s, wid, shot):
        self.assertEqual(s.frame_extents(wid), (0, 0, 0, 0), shot)
        s.screenshot(shot, area=frame_rect(s, wid))

    def assert_minimise_comes_back(self, s, wid, what):
        """openbox draws a minimise button whatever the window asks for: pressing it, or
        a minimise request as a taskbar sends it, must not leave the window out of reach."""
        for how in ("button", "request"):
            spy = s.spy(wid, "WM_STATE")
            try:
                time.sleep(0.2)
                if how == "button":
                    fx, fy, fw, _ = frame_rect(s, wid)
                    s.click(fx + fw - 43, fy + 10)  # openbox's minimise, left of maximise and close
                else:
                    s.x("xdotool", "windowminimize", str(wid))
                # Iconic and back can come too fast for the spy to read the value in
                # between; two changes after the first reading tell it all the same.
                s.wait_for(lambda: "Iconic" in spy.seen() or spy.seen().count("window state:") >= 3, timeout=10,
                           what="%s minimised by %s" % (what, how))
                s.wait_for(lambda: s.wm_state(wid) == "Normal" and wid in s.mapped_windows(), timeout=10,
                           what="%s back after a minimise by %s" % (what, how))
            finally:
                spy.stop()

    def test_windows_under_openbox(self):
        with harness.Session("desktop") as s:
            music = os.path.join(s.work, "Music")
            os.makedirs(music)
            os.makedirs(music + "als")  # so that the typed path has a completion list
            s.start_display(tray=False)
            s.start_window_manager()
            s.start_tray()
            s.start_quorvel(INI)
            ini = os.path.join(s.app_dir, "quorvel.ini")

            splash = s.wait_for(lambda: [w for w in s.mapped_windows() if s.geometry(w)[2:] == (328, 136)],
                                what="the splash")[0]
            self.assert_frameless(s, splash, "splash")
            s.wait_for_tray_icon()

            # The manage dialog.
            s.popup_tray_menu()
            s.choose_menu_item(["&Manage Directories and Applications"])
            dialog = s.wait_for(lambda: s.windows_named("Quorvel 1.0 - Manage directories"),
                                what="the manage dialog")[0]
            s.wait_for(lambda: s.tray_icon() is None, what="the tray icon to go")
            self.assert_title_bar_only(s, dialog, "manage-dialog")
            self.assert_minimise_comes_back(s, dialog, "the manage dialog")

            # About over it: no frame at all, and Escape does not close it.
            s.keys("alt+b")
            about = s.wait_for(lambda: [w for w in s.mapped_windows() if s.geometry(w)[2:] == (281, 194)],
                               what="the About window")[0]
            self.assert_frameless(s, about, "about")
            s.keys("Escape")
            time.sleep(0.8)
            self.assertIn(about, s.mapped_windows(), "Escape closed the About window")
            ax, ay, _, _ = s.geometry(about)
            s.click(ax + 160 + 48, ay + 140 + 16)  # "&Close"
            s.wait_for(lambda: about not in s.mapped_windows(), what="the About window to close")

            # Add with a typed path and Return; the alias typed at once is the alias stored,
            # and the first click on the dialog's button is the one that counts.
            s.keys("alt+a")
            picker = s.wait_for(lambda: s.windows_named("Choose a directory to add"), what="the folder picker")[0]
            time.sleep(0.5)
            s.x("xdotool", "type", "--delay", "20", music)
            time.sleep(0.5)
            s.screenshot("picker-typed")
            s.keys("Return")
            alias = s.wait_for(lambda: s.windows_named("Directory alias"), what="the alias dialog")[0]
            s.wait_for(lambda: picker not in s.mapped_windows(), what="the folder picker to close")
            s.x("xdotool", "type", "--delay", "20", "Tunes")
            time.sleep(0.3)
            self.assert_title_bar_only(s, alias, "alias-dialog")
            s.screenshot("alias-typed")
            alx, aly, _, _ = s.geometry(alias)
            s.click(alx + 272 + 36, aly + 27 + 12)  # "&add"
            s.wait_for(lambda: alias not in s.mapped_windows(), timeout=5, what="the alias dialog to close at one click")
            s.keys("alt+m")
            s.wait_for(lambda: dialog not in s.mapped_windows(), what="the manage dialog to close")
            self.assertIn("menu1=Tunes\nPath1=%s\n" % music, harness.read_text(ini))
            s.wait_for_tray_icon()

            # The reminder list and the event editor.
            s.popup_tray_menu()
            s.choose_menu_item(["Utils", "Quorvel's Event &Reminder"])
            lst = s.wait_for(lambda: s.windows_named("Quorvel's Reminder"), what="the list window")[0]
            self.assert_title_bar_only(s, lst, "reminder-list")
            self.assert_minimise_comes_back(s, lst, "the reminder list")
            # A double click on the empty area below the last row edits the current (first) row.
            lx, ly, _, _ = s.geometry(lst)
            s.click(lx + 8 + 150, ly + 8 + 180, repeat=2)
            editor = s.wait_for(lambda: s.windows_named("Edit an event"), what="the event editor")[0]
            self.assert_title_bar_only(s, editor, "event-editor")
            self.assert_minimise_comes_back(s, editor, "the event editor")
            ex, ey, _, _ = s.geometry(editor)
            s.screenshot("event-editor-from-empty-area", editor)
            s.click(ex + 327 + 43, ey + 45 + 15)  # "  &Cancel"
            s.wait_for(lambda: editor not in s.mapped_windows(), what="the editor to close")
            s.click(lx + 304 + 44, ly + 168 + 16)  # "&Close"
            s.wait_for(lambda: lst not in s.mapped_windows(), what="the list window to close")
            s.wait_for_tray_icon()
            self.assertEqual(s.exit_from_menu(), 0)


if __name__ == "__main__":
    unittest.main()

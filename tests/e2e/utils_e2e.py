"""The Utils submenu and the About window on a real display and tray host."""

import os
import sys
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

RECORDING_SAVER = """#!/bin/sh
# Records one call: every argument followed by a NUL byte. Once the test asks for it,
# fails as it does on a desktop it does not know.
printf '%s\\0' "$@" >> "$QUORVEL_E2E_SAVER_CALLS"
[ ! -e "$QUORVEL_E2E_SAVER_CALLS.fail" ] || exit 4
"""

XBEL_WITH_BOOKMARKS = """<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/ann/letter.odt" added="2024-01-01T10:00:00Z"
            modified="2024-01-01T10:00:00Z" visited="2024-01-01T10:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="text/plain"/></metadata></info>
  </bookmark>
</xbel>
"""


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class UtilsTest(unittest.TestCase):
    def test_clear_documents_screen_saver_and_about(self):
        with harness.Session("utils") as s:
            data = os.path.join(s.work, "data")
            recent = os.path.join(data, "RecentDocuments")
            outside = os.path.join(s.work, "letter.odt")
            write(outside, "the document itself")
            for name in ("letter.odt.desktop", "two words.v2.desktop", ".hidden", "sub/inner.desktop"):
                write(os.path.join(recent, name), "x")
            os.symlink(outside, os.path.join(recent, "link.desktop"))
            xbel = os.path.join(data, "recently-used.xbel")
            write(xbel, XBEL_WITH_BOOKMARKS)

            s.add_program("xdg-screensaver", RECORDING_SAVER)
            saver_calls = os.path.join(s.work, "saver-calls")
            # An installed copy: the readme lies in ../share/quorvel beside the program's folder.
            readme = os.path.join(s.work, "share", "quorvel", "readme.txt")
            write(readme, "readme")

            s.start_display()
            s.start_quorvel("", env={"QUORVEL_E2E_SAVER_CALLS": saver_calls})
            s.wait_for_tray_icon()

            s.popup_tray_menu()
            s.choose_menu_item(["Utils", '&Clear "Documents" menu'])
            s.wait_for(lambda: sorted(os.listdir(recent)) == [".hidden", "sub"], what="the recent folder to empty")
            self.assertTrue(os.path.exists(os.path.join(recent, "sub", "inner.desktop")))
            self.assertEqual(harness.read_text(outside), "the document itself")
            s.wait_for(lambda: "letter" not in harness.read_text(xbel), what="the shared list to empty")
            root = ET.parse(xbel).getroot()
            self.assertEqual(root.tag, "xbel")
            self.assertEqual(root.get("version"), "1.0")
            self.assertEqual(list(root), [])
            self.assertEqual(s.mapped_windows(), [])  # nothing is reported

            s.popup_tray_menu()
            s.choose_menu_item(["Utils", "Start &Screen Saver"])
            s.wait_for(lambda: os.path.exists(saver_calls), what="the screen saver")
            time.sleep(0.3)
            with open(saver_calls, "rb") as f:
                self.assertEqual(f.read(), b"activate\0")
            self.assertEqual(s.mapped_windows(), [])  # a start that worked says nothing

            # One that fails is told in a plain message.
            open(saver_calls + ".fail", "w").close()
            s.popup_tray_menu()
            s.choose_menu_item(["Utils", "Start &Screen Saver"])
            box = s.wait_for(lambda: s.windows_named("Quorvel 1.0"), what="the message")[0]
            time.sleep(0.3)
            s.screenshot("screen-saver-failed", box)
            s.keys("Return")
            s.wait_for(lambda: box not in s.mapped_windows(), what="the message to close")
            with open(saver_calls, "rb") as f:
                self.assertEqual(f.read(), b"activate\0activate\0")

            # The About window: centred, left through its own buttons.
            s.popup_tray_menu()
            s.choose_menu_item(["&About Quorvel"])
            about = s.wait_for(lambda: [w for w in s.mapped_windows() if s.geometry(w)[2:] == (281, 194)],
                               what="the About window")[0]
            x, y, w, h = s.geometry(about)
            self.assertLessEqual(abs(x + w // 2 - harness.SCREEN[0] // 2), 2)
            self.assertLessEqual(abs(y + h // 2 - harness.SCREEN[1] // 2), 30)  # a tray panel may take its part
            time.sleep(0.3)
            s.screenshot("about", about)

            s.click(x + 24 + 48, y + 140 + 16)  # "Readme"
            s.wait_for(s.opened, what="the text viewer")
            self.assertEqual(s.opened(), [[os.path.join(s.app_dir, "../share/quorvel/readme.txt")]])
            self.assertIn(about, s.mapped_windows())

            s.click(x + 160 + 48, y + 140 + 16)  # "&Close"
            s.wait_for(lambda: about not in s.mapped_windows(), what="the About window to close")

            self.assertEqual(s.exit_from_menu(), 0)


if __name__ == "__main__":
    unittest.main()

"""Quorvel in the user's language: the same walk through the manage dialog, the alias
dialog and the reminder windows under LANG=fr_FR.UTF-8, de_DE.UTF-8 and C, by the
captions' own access keys, checking the windows' captions on the way.

The locales are compiled by tests/support/make-test-locales into a folder of the test's
own (LOCPATH): nothing of the system changes.
"""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

MAKE_LOCALES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "make-test-locales")

# What each language shows, and the access keys that its captions give.
LANGUAGES = {
    "C": {
        "manage item": "&Manage Directories and Applications",
        "manage": "Quorvel 1.0 - Manage directories", "add": "alt+a",
        "picker": "Choose a directory to add",
        "alias": "Directory alias", "alias button": "alt+a", "minimize": "alt+m",
        "reminder item": "Quorvel's Event &Reminder", "reminder": "Quorvel's Reminder", "add event": "alt+a",
        "editor": "Add an event", "cancel": "alt+c", "close": "alt+c", "exit": "&Exit",
    },
    "fr_FR.UTF-8": {
        "manage item": "&Gérer les dossiers et les applications",
        "manage": "Quorvel 1.0 - Gérer les dossiers", "add": "alt+a",
        "picker": "Choisissez un dossier à ajouter",
        "alias": "Alias du dossier", "alias button": "alt+a", "minimize": "alt+r",
        "reminder item": "&Rappels de Quorvel", "reminder": "Rappels de Quorvel", "add event": "alt+a",
        "editor": "Ajouter un événement", "cancel": "alt+n", "close": "alt+f", "exit": "&Quitter",
    },
    "de_DE.UTF-8": {
        "manage item": "Ordner und Programme &verwalten",
        "manage": "Quorvel 1.0 - Ordner verwalten", "add": "alt+n",
        "picker": "Hinzuzufügenden Ordner wählen",
        "alias": "Ordneralias", "alias button": "alt+h", "minimize": "alt+a",
        "reminder item": "Quorvels &Terminerinnerung", "reminder": "Quorvels Erinnerungen", "add event": "alt+h",
        "editor": "Ereignis hinzufügen", "cancel": "alt+a", "close": "alt+s", "exit": "&Beenden",
    },
}


class TranslationsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.locales = os.path.join(harness.output_dir("translations"), "locales")
        subprocess.run([MAKE_LOCALES, cls.locales, "fr_FR", "de_DE"], check=True)

    def walk(self, lang, texts):
        with harness.Session("translations-" + lang.split(".")[0]) as s:
            folder = os.path.join(s.work, "Bilder")
            os.makedirs(folder)
            s.start_display()
            s.start_quorvel("", env={"LANG": lang, "LOCPATH": self.locales})
            ini = os.path.join(s.app_dir, "quorvel.ini")
            s.wait_for_tray_icon()
            menu = s.popup_tray_menu()
            s.screenshot("tray-menu", menu)
            s.choose_menu_item([texts["manage item"]])
            dialog = s.wait_for(lambda: s.windows_named(texts["manage"]), what="the manage dialog")[0]
            time.sleep(0.3)
            s.screenshot("manage-dialog", dialog)

            s.keys(texts["add"])
            picker = s.wait_for(lambda: s.windows_named(texts["picker"]), what="the folder picker")[0]
            time.sleep(0.3)
            s.screenshot("folder-picker", picker)  # Qt's own texts, from its translation
            s.x("xdotool", "type", "--delay", "20", folder)
            time.sleep(0.3)
            s.keys("Return")
            alias = s.wait_for(lambda: s.windows_named(texts["alias"]), what="the alias dialog")[0]
            time.sleep(0.3)
            s.screenshot("alias-dialog", alias)
            s.keys(texts["alias button"])
            s.wait_for(lambda: alias not in s.mapped_windows(), what="the alias dialog to close")
            s.keys(texts["minimize"])
            s.wait_for(lambda: dialog not in s.mapped_windows(), what="the manage dialog to close")
            self.assertEqual(harness.read_text(ini), "[TASKDIR]\nNombre=1\nmenu0=%s\nPath0=%s\n" % (folder, folder))

            s.wait_for_tray_icon()
            s.popup_tray_menu()
            s.choose_menu_item(["Utils", texts["reminder item"]])
            reminder = s.wait_for(lambda: s.windows_named(texts["reminder"]), what="the reminder list")[0]
            time.sleep(0.3)
            s.screenshot("reminder-list", reminder)
            s.keys(texts["add event"])
            editor = s.wait_for(lambda: s.windows_named(texts["editor"]), what="the event editor")[0]
            time.sleep(0.3)
            s.screenshot("event-editor", editor)
            s.keys(texts["cancel"])
            s.wait_for(lambda: editor not in s.mapped_windows(), what="the event editor to close")
            s.keys(texts["close"])
            s.wait_for(lambda: reminder not in s.mapped_windows(), what="the reminder list to close")

            s.wait_for_tray_icon()
            s.popup_tray_menu()
            s.choose_menu_item([texts["exit"]])
            self.assertEqual(s.quorvel.wait(10), 0)

    def test_french(self):
        self.walk("fr_FR.UTF-8", LANGUAGES["fr_FR.UTF-8"])

    def test_german(self):
        self.walk("de_DE.UTF-8", LANGUAGES["de_DE.UTF-8"])

    def test_source_texts_under_c(self):
        self.walk("C", LANGUAGES["C"])


if __name__ == "__main__":
    unittest.main()

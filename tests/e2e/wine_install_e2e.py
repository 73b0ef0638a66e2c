"""The Windows packages under Wine: the zip's files, then the installer's whole cycle in a
fresh prefix of its own (the tests run in the order of their names and share it).

A silent install for the user alone, its Start-menu shortcut and uninstall entry, its
uninstaller; then an install under "Program Files" in a folder the user may not write,
whose program docks in the tray and keeps its settings in %APPDATA%, and its removal.
QUORVEL_WIN_ZIP and QUORVEL_WIN_SETUP name the packages, QUORVEL_VERSION their version,
QUORVEL_WIN_APP_BUILD the build tree of quorvel.exe (its link line names the libraries
the notices must name), QUORVEL_WINE_PREFIX the prefix, made afresh.
"""

import os
import re
import shutil
import subprocess
import sys
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import wine  # noqa: E402

ZIP_FILES = ["quorvel.exe", "readme.txt", "LICENSE", "THIRD-PARTY-NOTICES.txt"]
INSTALLED = sorted(ZIP_FILES + ["uninstall.exe"])
UNINSTALL_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorvel"
RUN_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"
PROGRAM_FILES = "C:\\Program Files\\Quorvel"
SETUP = "C:\\Setup\\quorvel-setup.exe"


def unwritable(path):
    """Makes a folder one that the running user cannot write (as root, whom no mode
    stops, by the immutable attribute); returns how to undo it, or None."""
    if os.geteuid() == 0:
        if subprocess.run(["chattr", "+i", path], capture_output=True).returncode != 0:
            return None
        undo = ["chattr", "-i", path]
    else:
        os.chmod(path, 0o555)
        undo = ["chmod", "755", path]
    try:
        open(os.path.join(path, ".probe"), "w").close()
    except OSError:
        return undo
    os.remove(os.path.join(path, ".probe"))
    subprocess.run(undo, check=True)
    return None


class WineInstallTest(unittest.TestCase):
    s = None
    undo = None
    ran_unwritable = False

    @classmethod
    def setUpClass(cls):
        prefix = os.environ["QUORVEL_WINE_PREFIX"]
        if os.path.exists(prefix):
            subprocess.run(["chattr", "-R", "-i", prefix], capture_output=True)
            shutil.rmtree(prefix)
        wine.make_prefix(prefix, os.path.join(harness.output_dir("wine-install"), "wineboot.log"))
        s = cls.s = wine.Session("wine-install", prefix)
        try:
            s.start_display()
            os.makedirs(os.path.dirname(s.unix_path(SETUP)), exist_ok=True)
            shutil.copy2(os.environ["QUORVEL_WIN_SETUP"], s.unix_path(SETUP))
            cls.app_data = cls.folder_variable("APPDATA")
            cls.user_install = cls.folder_variable("LOCALAPPDATA") + "\\Programs\\Quorvel"
            cls.start_menu = cls.app_data + "\\Microsoft\\Windows\\Start Menu\\Programs\\Quorvel.lnk"
        except BaseException:
            s.close()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.undo:
            subprocess.run(cls.undo)
        cls.s.close()

    @classmethod
    def folder_variable(cls, name):
        return cls.s.run_windows_program("cmd", "/c", "echo %" + name + "%").strip()

    def install(self, *options):
        # Through cmd: wine would quote "/D=C:\Program Files\..." as one argument, and
        # NSIS takes /D= only unquoted, last.
        self.s.run_windows_program("cmd", "/c", " ".join((SETUP, "/S") + options), timeout=120)

    def uninstall(self, folder):
        s = self.s
        s.run_windows_program(folder + "\\uninstall.exe", "/S")
        # It runs on from a copy of itself in %TEMP%: what it removes shows that it ended.
        s.wait_for(lambda: s.registry_value(UNINSTALL_KEY, "DisplayName") is None
                   and not os.path.exists(s.unix_path(folder + "\\uninstall.exe")),
                   timeout=60, what="the uninstaller to finish")

    def names_in(self, folder):
        return sorted(os.listdir(self.s.unix_path(folder)))

    def start_installed(self, folder):
        s = self.s
        with open(os.path.join(s.out, "quorvel.stderr"), "w") as log:
            s.quorvel = subprocess.Popen(["wine", s.unix_path(folder + "\\quorvel.exe")], env=s._env(),
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log)
        s.procs["quorvel"] = s.quorvel

    # -- the zip ---------------------------------------------------------------------------

    def test_1_zip_holds_exactly_the_files_and_the_notices_name_each_linked_library(self):
        with zipfile.ZipFile(os.environ["QUORVEL_WIN_ZIP"]) as z:
            self.assertEqual(z.namelist(), ZIP_FILES)
            texts = {name: z.read(name) for name in ZIP_FILES[1:]}
            exe = z.read("quorvel.exe")
        self.assertEqual(exe[:2], b"MZ")
        for name, data in texts.items():
            self.assertNotRegex(data, rb"(?<!\r)\n", name + " has CRLF line ends only")
        readme = texts["readme.txt"].decode("utf-8")
        self.assertIn("%APPDATA%\\Quorvel\\quorvel.ini", readme)
        self.assertNotIn("~/.config", readme)
        self.assertIn("MIT License", texts["LICENSE"].decode("utf-8"))

        notices = texts["THIRD-PARTY-NOTICES.txt"].decode("utf-8").replace("\r\n", "\n")
        sections = re.split(r"^=+\n(.*)\n=+\n", notices, flags=re.M)
        headings = dict(zip(sections[1::2], sections[2::2]))
        self.assertIn("GNU LESSER GENERAL PUBLIC LICENSE", headings["Qt 6 (Qt Core, Qt GUI, Qt Widgets, "
                                                                    "the Windows platform plugin)"])
        # Every library of Qt's own source that the exe is linked with, as the build says.
        with open(os.path.join(os.environ["QUORVEL_WIN_APP_BUILD"], "build.ninja")) as f:
            bundled = set(re.findall(r"libQt6Bundled(\w+)\.a", f.read()))
        self.assertEqual(bundled, {"Freetype", "Harfbuzz", "Libpng", "Pcre2", "ZLIB"})
        for library in bundled:
            named = [h for h in headings if h.lower().startswith(library.lower())]
            self.assertEqual(len(named), 1, library)
            body = headings[named[0]]
            self.assertRegex(body, r"Source: qt6-base \S+, src/3rdparty/", library)
            self.assertRegex(body, r"(?i)copyright|\(C\)", library + " has its licence text")

    # -- for the user alone ------------------------------------------------------------------

    def test_2_silent_install_for_the_user_with_shortcut_and_uninstall_entry(self):
        s = self.s
        self.install()
        self.assertEqual(self.names_in(self.user_install), INSTALLED)
        with open(s.unix_path(self.start_menu), "rb") as f:
            link = f.read()
        self.assertIn((self.user_install + "\\quorvel.exe").encode("utf-16-le"), link)
        self.assertEqual(s.registry_value(UNINSTALL_KEY, "DisplayName"), "Quorvel")
        self.assertEqual(s.registry_value(UNINSTALL_KEY, "DisplayVersion"), os.environ["QUORVEL_VERSION"])
        self.assertEqual(s.registry_value(UNINSTALL_KEY, "UninstallString"),
                         '"%s\\uninstall.exe"' % self.user_install)
        self.assertIsNone(s.registry_value(RUN_KEY, "Quorvel"), "start at login is off unless asked for")

    def test_3_uninstaller_removes_the_program_and_keeps_the_settings_beside_it(self):
        s = self.s
        settings = "[TASKDIR]\r\nNombre=0\r\n"
        with open(s.unix_path(self.user_install + "\\quorvel.ini"), "w", newline="") as f:
            f.write(settings)
        self.uninstall(self.user_install)
        self.assertEqual(self.names_in(self.user_install), ["quorvel.ini"])
        self.assertEqual(harness.read_text(s.unix_path(self.user_install + "\\quorvel.ini"), newline=""), settings)
        self.assertFalse(os.path.exists(s.unix_path(self.start_menu)))

    # -- under Program Files -------------------------------------------------------------------

    def test_4_under_program_files_it_docks_and_saves_in_application_data(self):
        s = self.s
        self.install("/StartAtLogin", "/D=" + PROGRAM_FILES)
        self.assertEqual(self.names_in(PROGRAM_FILES), INSTALLED)
        # The value that the program's own "Start at login" writes.
        self.assertEqual(s.registry_value(RUN_KEY, "Quorvel"), '"%s\\quorvel.exe"' % PROGRAM_FILES)
        type(self).undo = unwritable(s.unix_path(PROGRAM_FILES))
        if not self.undo:
            self.skipTest("no way here to make a folder that this user cannot write")

        self.start_installed(PROGRAM_FILES)
        s.wait_for_tray_icon(60)
        ini = s.unix_path(self.app_data + "\\Quorvel\\quorvel.ini")
        s.wait_for(lambda: os.path.exists(ini + ".lock"), what="the run's lock in %APPDATA%\\Quorvel")
        s.popup_tray_menu()
        s.choose_menu_item(["&Manage Directories and Applications"])
        try:
            dialog = s.wait_for(lambda: s.windows_named("Quorvel 1.0 - Manage directories"),
                                what="the manage dialog")[0]
        finally:
            s.screenshot("manage-dialog")
        time.sleep(0.5)
        x, y, w, h = s.geometry(dialog)
        border = (w - 392) // 2
        s.press(x + border + 14 + 38, y + h - 216 - border + 175 + 13)  # "&Minimize"
        s.wait_for(lambda: os.path.exists(ini), what="the settings saved in %APPDATA%\\Quorvel")
        s.wait_for_tray_icon()
        self.assertEqual(harness.read_text(ini, newline=""), "[TASKDIR]\r\nNombre=0\r\n")
        self.assertEqual(s.exit_from_menu(), 0)
        self.assertEqual(self.names_in(PROGRAM_FILES), INSTALLED)
        type(self).ran_unwritable = True

    def test_5_uninstaller_removes_the_program_and_its_start_and_keeps_the_settings(self):
        s = self.s
        if self.undo:
            subprocess.run(self.undo, check=True)
            type(self).undo = None
        self.uninstall(PROGRAM_FILES)
        self.assertFalse(os.path.exists(s.unix_path(PROGRAM_FILES)))
        self.assertIsNone(s.registry_value(RUN_KEY, "Quorvel"))
        self.assertIsNone(s.registry_value(UNINSTALL_KEY, "DisplayName"))
        if not self.ran_unwritable:
            self.skipTest("the program did not run from a folder that the user cannot write")
        self.assertEqual(sorted(os.listdir(s.unix_path(self.app_data + "\\Quorvel"))), ["quorvel.ini"])


if __name__ == "__main__":
    unittest.main()

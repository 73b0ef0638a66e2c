"""Installs the build into a staging folder (DESTDIR) and checks it as a packager would:
the layout, the desktop entry and the metainfo with the freedesktop validators, every
file they name, the icon at every size against its SVG, and the man page."""

import configparser
import os
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

BUILD = os.environ["QUORVEL_BUILD_DIR"]
SOURCE = os.environ["QUORVEL_SOURCE_DIR"]
APP_ID = "org.example.Quorvel"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]


def changelog_releases():
    """The releases CHANGELOG.md names, newest first: (version, date)."""
    with open(os.path.join(SOURCE, "CHANGELOG.md"), encoding="utf-8") as f:
        return re.findall(r"^## \[(\d[\d.]*)\] - (\d{4}-\d\d-\d\d)$", f.read(), re.M)


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"^project\(\w+ VERSION ([\d.]+)", f.read(), re.M).group(1)


def run(*args, env=None):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=120, env=env)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG"
    return struct.unpack(">II", head[16:24])


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stage = tempfile.mkdtemp(prefix="quorvel-install-")
        env = dict(os.environ, DESTDIR=cls.stage)
        result = run("cmake", "--install", BUILD, "--prefix", "/usr", env=env)
        if result.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
        cls.usr = os.path.join(cls.stage, "usr")
        cls.share = os.path.join(cls.usr, "share")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.stage, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.usr, *parts)

    def assertValid(self, *command):
        result = run(*command)
        self.assertEqual(result.returncode, 0, " ".join(command) + ":\n" + result.stdout + result.stderr)
        return result

    def blurred(self, image, name):
        out = os.path.join(self.stage, "blurred-%s.png" % name)
        self.assertValid("convert", image, "-blur", "0x1", out)
        return out

    def test_layout_puts_only_the_program_in_bin(self):
        self.assertEqual(os.listdir(self.path("bin")), ["quorvel"])
        self.assertTrue(os.access(self.path("bin", "quorvel"), os.X_OK))
        for rel in ["share/quorvel/readme.txt", "share/man/man1/quorvel.1",
                    "share/applications/%s.desktop" % APP_ID, "share/metainfo/%s.metainfo.xml" % APP_ID]:
            self.assertTrue(os.path.isfile(self.path(rel)), rel)
        # share/doc holds documentation alone: nothing the program reads lies there.
        self.assertEqual(sorted(os.listdir(self.path("share/doc/quorvel"))), ["CHANGELOG.md", "LICENSE"])
        result = self.assertValid(self.path("bin", "quorvel"), "--version")
        self.assertEqual(result.stdout, "Quorvel %s\n" % project_version())

    def test_version_is_the_projects_everywhere(self):
        version = project_version()
        releases = changelog_releases()
        self.assertEqual(releases[0][0], version)
        with open(self.path("share/man/man1/quorvel.1"), encoding="utf-8") as f:
            man = f.read()
        self.assertTrue(man.startswith('.TH QUORVEL 1 "December 2026" "Quorvel %s"' % version), man[:80])
        self.assertIn('Print "Quorvel %s" and exit.' % version, man)
        with open(self.path("share/quorvel/readme.txt"), encoding="utf-8") as f:
            self.assertEqual(f.readline(), "Quorvel %s\n" % version)
        with open(os.path.join(BUILD, "quorvel.rc"), encoding="utf-8") as f:
            rc = f.read()
        numbers = (version.split(".") + ["0"] * 4)[:4]
        self.assertIn("FILEVERSION %s\n" % ",".join(numbers), rc)
        self.assertIn("PRODUCTVERSION %s\n" % ",".join(numbers), rc)
        self.assertIn('VALUE "ProductVersion", "%s"' % version, rc)
        self.assertNotIn("@", rc)

    def test_desktop_entry_is_valid_and_names_files_that_exist(self):
        entry = self.path("share", "applications", APP_ID + ".desktop")
        self.assertValid("desktop-file-validate", entry)
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(entry, encoding="utf-8")
        desktop = parser["Desktop Entry"]
        self.assertTrue(os.access(self.path("bin", desktop["Exec"].split()[0]), os.X_OK))
        self.assertEqual(desktop["Icon"], APP_ID)
        self.assertTrue(os.path.isfile(self.path("share/icons/hicolor/scalable/apps", APP_ID + ".svg")))
        for side in ICON_SIZES:
            png = self.path("share/icons/hicolor/%dx%d/apps" % (side, side), APP_ID + ".png")
            self.assertEqual(png_size(png), (side, side), png)
        self.assertEqual(desktop["Categories"], "Utility;")
        self.assertEqual(desktop["StartupNotify"], "false")

    def test_desktop_entries_offer_the_commands(self):
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(self.path("share", "applications", APP_ID + ".desktop"), encoding="utf-8")
        self.assertEqual(parser["Desktop Entry"]["Actions"], "Manage;Reminders;Quit;")
        for action, option in [("Manage", "--manage"), ("Reminders", "--reminders"), ("Quit", "--quit")]:
            self.assertEqual(parser["Desktop Action " + action]["Exec"], "quorvel " + option)
        add = self.path("share", "applications", APP_ID + ".Add.desktop")
        self.assertValid("desktop-file-validate", add)
        parser = configparser.ConfigParser(interpolation=None)
        parser.optionxform = str
        parser.read(add, encoding="utf-8")
        entry = parser["Desktop Entry"]
        self.assertEqual((entry["Name"], entry["Exec"], entry["NoDisplay"], entry["MimeType"]),
                         ("Add to Quorvel", "quorvel --add %f", "true",
                          "inode/directory;application/x-executable;application/x-shellscript;"))

    def test_metainfo_is_valid_and_names_files_that_exist(self):
        metainfo = self.path("share", "metainfo", APP_ID + ".metainfo.xml")
        self.assertValid("appstreamcli", "validate", "--no-net", "--strict", metainfo)
        root = ET.parse(metainfo).getroot()
        self.assertEqual(root.findtext("id"), APP_ID)
        self.assertEqual(root.findtext("project_license"), "MIT")
        self.assertEqual(root.findtext("metadata_license"), "CC0-1.0")
        # The releases are the changelog's, newest first, with their dates.
        self.assertEqual([(r.get("version"), r.get("date")) for r in root.iter("release")], changelog_releases())
        launchable = root.find("launchable")
        self.assertTrue(os.path.isfile(self.path("share", "applications", launchable.text)))
        self.assertTrue(os.access(self.path("bin", root.findtext("provides/binary")), os.X_OK))
        # No address that serves nothing: a placeholder domain is no home page.
        with open(metainfo, encoding="utf-8") as f:
            self.assertNotRegex(f.read(), r"example\.(org|com|net)")

    def test_every_png_is_the_svg_drawn_at_its_size(self):
        svg = self.path("share/icons/hicolor/scalable/apps", APP_ID + ".svg")
        for side in ICON_SIZES:
            png = self.path("share/icons/hicolor/%dx%d/apps" % (side, side), APP_ID + ".png")
            drawn = os.path.join(self.stage, "svg-%d.png" % side)
            self.assertValid("rsvg-convert", "-w", str(side), "-h", str(side), "-o", drawn, svg)
            if side == 16:
                # There the program draws crisp outlines on whole pixels where the SVG is
                # smoothed: the two are compared a little blurred.
                png, drawn = self.blurred(png, "png"), self.blurred(drawn, "svg")
            result = run("compare", "-metric", "RMSE", png, drawn, "null:")
            error = float(result.stderr.split("(")[1].split(")")[0])
            self.assertLess(error, 0.1 if side == 16 else 0.03, "at %d" % side)

    def test_man_page_formats_without_warnings(self):
        result = self.assertValid("groff", "-man", "-ww", "-z", "-Tutf8", self.path("share/man/man1/quorvel.1"))
        self.assertEqual(result.stderr, "")

    def test_man_page_lists_the_commands_and_the_exit_statuses(self):
        text = run("groff", "-man", "-Tutf8", "-P-c", "-P-b", "-P-u",
                   self.path("share/man/man1/quorvel.1")).stdout
        section = text.split("COMMANDS", 1)[-1]
        for command in ["--menu", "--manage", "--reminders", "--add path", "--alias text", "--find", "--quit"]:
            self.assertIn("\n       " + command, section, command)
        statuses = text.split("EXIT STATUS", 1)[-1]
        for status in ["0", "1", "3", "4"]:
            self.assertRegex(statuses, "\n       %s  " % status)


if __name__ == "__main__":
    unittest.main()

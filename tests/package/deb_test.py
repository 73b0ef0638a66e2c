"""The Debian package as a packager and a user meet it (scripts/test-packages runs it on
the package that scripts/package made, named in QUORVEL_DEB): lintian, its control
fields, and the installed program's About -> Readme after dpkg -x."""

import configparser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402

DEB = os.environ["QUORVEL_DEB"]


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=300)


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="quorvel-deb-")
        result = run("dpkg", "-x", DEB, cls.root)
        if result.returncode != 0:
            raise AssertionError("dpkg -x: " + result.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def test_lintian_finds_no_error_or_warning(self):
        # No override: the package has none to give (lintian's informational tags,
        # such as the readme outside share/doc, which the program reads, are no fault).
        result = run("lintian", "--fail-on", "none", DEB)
        tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(tags, [], result.stdout + result.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.root, "usr/share/lintian/overrides")))

    def test_control_has_computed_depends_section_utils_and_no_scripts(self):
        fields = {}
        for name in ("Package", "Section", "Depends", "Version"):
            fields[name] = run("dpkg-deb", "-f", DEB, name).stdout.strip()
        self.assertEqual(fields["Package"], "quorvel")
        self.assertEqual(fields["Section"], "utils")
        depends = [d.split()[0] for d in fields["Depends"].split(", ")]
        for library in ("libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6dbus6"):
            self.assertIn(library, depends)
        control = tempfile.mkdtemp(prefix="quorvel-deb-control-")
        try:
            self.assertEqual(run("dpkg-deb", "-e", DEB, control).returncode, 0)
            self.assertEqual(sorted(os.listdir(control)), ["control", "md5sums"])
        finally:
            shutil.rmtree(control)

    def test_doc_folder_holds_what_debian_asks_for(self):
        doc = os.path.join(self.root, "usr/share/doc/quorvel")
        self.assertEqual(sorted(os.listdir(doc)), ["changelog.gz", "copyright"])
        version = run("dpkg-deb", "-f", DEB, "Version").stdout.strip()
        changelog = run("zcat", os.path.join(doc, "changelog.gz")).stdout
        self.assertTrue(changelog.startswith("quorvel (%s) unstable; urgency=medium\n" % version), changelog)
        items = [line for line in changelog.splitlines() if line.startswith("  ")]
        self.assertTrue(items)
        self.assertTrue(all(len(line) <= 80 for line in items), changelog)
        self.assertTrue(os.path.isfile(os.path.join(self.root, "usr/share/man/man1/quorvel.1.gz")))

    def test_installed_program_opens_its_readme(self):
        exe = os.path.join(self.root, "usr", "bin", "quorvel")
        readme = os.path.join(self.root, "usr", "share", "quorvel", "readme.txt")
        with harness.Session("deb_readme") as s:
            s.start_display()
            s.start_quorvel(exe=exe, in_place=True)
            s.wait_for_tray_icon()
            s.popup_tray_menu()
            s.choose_menu_item(["&About Quorvel"])
            about = s.wait_for(lambda: [w for w in s.mapped_windows() if s.geometry(w)[2:] == (281, 194)],
                               what="the About window")[0]
            x, y, _, _ = s.geometry(about)
            # The window names the installed menu entry's class, so that a task bar
            # ties it to the entry.
            entry = configparser.ConfigParser(interpolation=None)
            entry.optionxform = str
            entry.read(os.path.join(self.root, "usr/share/applications/org.example.Quorvel.desktop"))
            wm_class = re.findall(r'"([^"]*)"', s.x("xprop", "-id", str(about), "WM_CLASS"))
            self.assertEqual(wm_class, ["quorvel", entry["Desktop Entry"]["StartupWMClass"]])
            time.sleep(0.3)
            s.click(x + 24 + 48, y + 140 + 16)  # "Readme"
            s.wait_for(s.opened, what="the text viewer")
            (opened,) = s.opened()
            self.assertEqual(len(opened), 1)
            self.assertTrue(os.path.isfile(opened[0]), opened[0])
            self.assertTrue(os.path.samefile(opened[0], readme), opened[0])
            s.click(x + 160 + 48, y + 140 + 16)  # "&Close"
            s.wait_for(lambda: about not in s.mapped_windows(), what="the About window to close")


if __name__ == "__main__":
    unittest.main()

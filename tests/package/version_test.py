"""One version: a copy of the tree whose CMakeLists.txt gives another version (and
whose CHANGELOG.md has its release) is built once, with other install folders;
--version, the metainfo, the man page, the readme and the Windows version resource all
carry it, and the installed program knows the way to its readme. A version that the
changelog does not name stops the configure."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
JOBS = os.environ.get("QUORVEL_JOBS", str(os.cpu_count()))
VERSION = "2.3.4.5"


def run(*args, cwd=None):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=1200, cwd=cwd)


def copy_tree(dest, version, changelog_release=True):
    ignore = shutil.ignore_patterns(".git", "build*", "out")
    for name in ("CMakeLists.txt", "CHANGELOG.md", "LICENSE"):
        shutil.copy2(os.path.join(SOURCE, name), dest)
    for name in ("cmake", "src", "share"):
        shutil.copytree(os.path.join(SOURCE, name), os.path.join(dest, name), ignore=ignore)
    path = os.path.join(dest, "CMakeLists.txt")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text, count = re.subn(r"^project\((\w+) VERSION [\d.]+", r"project(\1 VERSION %s" % version, text, flags=re.M)
    assert count == 1, "no project() with a version in CMakeLists.txt"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    if changelog_release:
        path = os.path.join(dest, "CHANGELOG.md")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        text = text.replace("## [Unreleased]\n", "## [Unreleased]\n\n## [%s] - 2027-01-04\n\n### Fixed\n\n"
                            "- Something.\n" % version, 1)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def configure(tree, *options):
    return run("cmake", "-S", tree, "-B", os.path.join(tree, "build"), "-DCMAKE_BUILD_TYPE=Release",
               "-DQUORVEL_BUILD_TESTS=OFF", "-DQUORVEL_BUILD_BENCH=OFF", *options)


class OneVersion(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="quorvel-version-")
        self.addCleanup(shutil.rmtree, self.tree, ignore_errors=True)

    def test_another_version_reaches_everything_that_names_it(self):
        copy_tree(self.tree, VERSION)
        # Debian's folders for games, so that the install folders are others than the
        # defaults too.
        result = configure(self.tree, "-DCMAKE_INSTALL_BINDIR=games", "-DCMAKE_INSTALL_DATADIR=share/games")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        build = os.path.join(self.tree, "build")
        result = run("cmake", "--build", build, "--parallel", JOBS)
        self.assertEqual(result.returncode, 0, result.stdout[-4000:] + result.stderr)

        # The program finds its readme from its own folder, wherever the folders lie.
        stage = os.path.join(self.tree, "stage")
        result = run("cmake", "--install", build, "--prefix", stage)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertTrue(os.path.isfile(os.path.join(stage, "games", "quorvel")))
        self.assertTrue(os.path.isfile(os.path.join(stage, "share", "games", "quorvel", "readme.txt")))
        with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
            commands = json.load(f)
        (platform,) = [c["command"] for c in commands if c["file"].endswith("posix/PosixPlatform.cpp")]
        self.assertIn('QUORVEL_README_FROM_BINDIR=\\"../share/games/quorvel/\\"', platform)

        result = run(os.path.join(build, "quorvel"), "--version")
        self.assertEqual((result.returncode, result.stdout), (0, "Quorvel %s\n" % VERSION))

        root = ET.parse(os.path.join(build, "share", "org.example.Quorvel.metainfo.xml")).getroot()
        releases = [(r.get("version"), r.get("date")) for r in root.iter("release")]
        self.assertEqual(releases[0], (VERSION, "2027-01-04"))
        self.assertIn(("1.0", "2026-12-21"), releases)

        with open(os.path.join(build, "share", "quorvel.1"), encoding="utf-8") as f:
            man = f.read()
        self.assertIn('"Quorvel %s"' % VERSION, man.splitlines()[0])
        with open(os.path.join(build, "readme.txt"), encoding="utf-8") as f:
            self.assertEqual(f.readline(), "Quorvel %s\n" % VERSION)

        rc = os.path.join(build, "quorvel.rc")
        with open(rc, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("FILEVERSION 2,3,4,5\n", text)
        self.assertIn("PRODUCTVERSION 2,3,4,5\n", text)
        self.assertIn('VALUE "FileVersion", "%s"' % VERSION, text)
        self.assertIn('VALUE "ProductVersion", "%s"' % VERSION, text)
        windres = shutil.which("x86_64-w64-mingw32-windres")
        if windres:
            # What the Windows build compiles: the fixed part holds 2.3.4.5 as two words each.
            res = os.path.join(self.tree, "quorvel.res")
            result = run(windres, rc, "-O", "coff", "-o", res)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(res, "rb") as f:
                data = f.read()
            self.assertIn(bytes.fromhex("bd04effe" "00000100" "03000200" "05000400"), data)
            self.assertIn(VERSION.encode("utf-16-le"), data)

    def test_a_version_the_changelog_lacks_stops_the_configure(self):
        copy_tree(self.tree, VERSION, changelog_release=False)
        result = configure(self.tree)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("CHANGELOG.md's newest release is \"1.0\", the project's version %s" % VERSION,
                      result.stderr.replace("\n", " ").replace("  ", " "))


if __name__ == "__main__":
    unittest.main()

"""scripts/run with the system's tools stood in for: it asks only for the packages that
building and running need, builds the program alone (a new tree without the tests),
keeps a tree that is there as it is, and writes a sample launch list whose entries
all exist."""

import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.environ["QUORVEL_SOURCE_DIR"]
SCRIPTS = os.path.join(SOURCE, "scripts")

# Each stand-in records its arguments, one call a line; dpkg-query calls everything
# installed, and the build leaves a program that ends at once.
RECORDER = """#!/bin/sh
printf '%s\\n' "$*" >> "$CALLS/$(basename "$0")"
"""
STANDINS = {
    "dpkg-query": RECORDER + "printf 'install ok installed'\n",
    "apt-get": RECORDER + "exit 1\n",
    "sudo": RECORDER + "exit 1\n",
    "cmake": RECORDER + """case "$1" in
  --build) printf '#!/bin/sh\\nexit 0\\n' > "$QUORVEL_BUILD/quorvel"; chmod +x "$QUORVEL_BUILD/quorvel" ;;
  *) mkdir -p "$QUORVEL_BUILD"; echo readme > "$QUORVEL_BUILD/readme.txt"; : >> "$QUORVEL_BUILD/CMakeCache.txt" ;;
esac
""",
}


def package_list(name):
    with open(os.path.join(SCRIPTS, name), encoding="utf-8") as f:
        return [line.split()[0] for line in f if line.strip() and not line.lstrip().startswith("#")]


class RunScript(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="quorvel-run-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.bin = os.path.join(self.work, "bin")
        self.calls = os.path.join(self.work, "calls")
        self.build = os.path.join(self.work, "build")
        self.home = os.path.join(self.work, "home")
        for folder in (self.bin, self.calls, self.home):
            os.makedirs(folder)
        for name, script in STANDINS.items():
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write(script)
            os.chmod(path, 0o755)

    def run_script(self):
        env = {"PATH": self.bin + ":/usr/bin:/bin", "HOME": self.home, "CALLS": self.calls,
               "QUORVEL_BUILD": self.build, "DISPLAY": ":999"}
        result = subprocess.run([os.path.join(SCRIPTS, "run")], env=env, capture_output=True, text=True,
                                timeout=60, stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def calls_of(self, name):
        path = os.path.join(self.calls, name)
        if not os.path.exists(path):
            return []
        with open(path) as f:
            calls = f.read().splitlines()
        os.remove(path)
        return calls

    def test_new_tree_gets_the_program_alone_from_the_run_packages(self):
        self.run_script()
        asked = [call.split()[-1] for call in self.calls_of("dpkg-query")]
        self.assertEqual(asked, package_list("packages-run.txt"))
        self.assertEqual(self.calls_of("apt-get") + self.calls_of("sudo"), [])
        configure, build = self.calls_of("cmake")
        self.assertIn("-DQUORVEL_BUILD_TESTS=OFF", configure.split())
        self.assertIn("-DQUORVEL_BUILD_BENCH=OFF", configure.split())
        self.assertEqual(build.split()[-2:], ["--target", "quorvel"])

        # The sample launch list names what exists on this machine.
        with open(os.path.join(self.build, "quorvel.ini"), encoding="utf-8", newline="") as f:
            lines = f.read().split("\r\n")
        paths = [line.split("=", 1)[1] for line in lines if line.startswith("path")]
        self.assertEqual(len(paths), 3)
        for path in paths:
            self.assertTrue(os.path.exists(path), path)

        # A tree that is there keeps its options (a test build stays one).
        self.run_script()
        configure, build = self.calls_of("cmake")
        self.assertNotIn("OFF", configure)
        self.assertEqual(build.split()[-2:], ["--target", "quorvel"])

    def test_run_packages_are_all_listed_and_none_is_for_the_tests_only(self):
        everything = package_list("packages.txt")
        for name in ("packages-run.txt", "packages-run-headless.txt"):
            for package in package_list(name):
                self.assertIn(package, everything, name)
        run = package_list("packages-run.txt") + package_list("packages-run-headless.txt")
        for tool in ("sway", "waybar", "clang", "grim", "libgtest-dev", "libbenchmark-dev", "lintian"):
            self.assertNotIn(tool, run)
        for needed in ("xvfb", "trayer"):
            self.assertIn(needed, package_list("packages-run-headless.txt"))


if __name__ == "__main__":
    unittest.main()

"""scripts/deb-src-entries over apt folders made here: deb822 and one-line sources, with
and without the security suite, and what it must leave out. Also this machine's /etc/apt,
read and never changed."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.environ["QUORVEL_SOURCE_DIR"], "scripts", "deb-src-entries")
KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"

DEB822_WITH_SECURITY = """Types: deb
# a comment inside an entry
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: %s

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main contrib
Signed-By: %s
""" % (KEYRING, KEYRING)

FROM_DEB822_WITH_SECURITY = """Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: %s

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main contrib
Signed-By: %s
""" % (KEYRING, KEYRING)

# Field names in any case, an entry switched off, a key block in place of a keyring.
DEB822_WITHOUT_SECURITY = """types: deb
uris: http://mirror.example/debian
suites: trixie
components: main non-free-firmware
signed-by:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZ
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb
Enabled: no
URIs: http://off.example/debian
Suites: trixie
Components: main
"""

FROM_DEB822_WITHOUT_SECURITY = """Types: deb-src
URIs: http://mirror.example/debian
Suites: trixie
Components: main non-free-firmware
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZ
 -----END PGP PUBLIC KEY BLOCK-----
"""

ONE_LINE = """# deb http://commented.example/debian bookworm main
deb http://deb.debian.org/debian bookworm main contrib
deb [arch=amd64 signed-by=%s] http://security.debian.org/debian-security bookworm-security main # trailing
deb http://deb.debian.org/debian bookworm main contrib
""" % KEYRING

FROM_ONE_LINE = """Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main contrib

Types: deb-src
URIs: http://security.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: %s
""" % KEYRING

CASES = [
    # (what, {path under the apt folder: text}, expected output)
    ("deb822 with the security suite", {"sources.list.d/debian.sources": DEB822_WITH_SECURITY},
     FROM_DEB822_WITH_SECURITY),
    ("deb822 without it, a key block, an entry switched off",
     {"sources.list.d/debian.sources": DEB822_WITHOUT_SECURITY}, FROM_DEB822_WITHOUT_SECURITY),
    ("one-line sources.list, options, a duplicate", {"sources.list": ONE_LINE}, FROM_ONE_LINE),
    ("one-line in sources.list.d, then deb822", {"sources.list.d/a.list": ONE_LINE,
                                                   "sources.list.d/b.sources": DEB822_WITHOUT_SECURITY},
     FROM_ONE_LINE + "\n" + FROM_DEB822_WITHOUT_SECURITY),
    ("names apt does not read, and the file of its own",
     {"sources.list.d/debian.sources": DEB822_WITHOUT_SECURITY,
      "sources.list.d/old.list.save": ONE_LINE, "sources.list.d/x.sources.disabled": DEB822_WITH_SECURITY,
      "sources.list.d/quorvel-deb-src.sources": FROM_DEB822_WITH_SECURITY},
     FROM_DEB822_WITHOUT_SECURITY),
    ("deb-src entries there already (deb822)", {"sources.list.d/debian.sources": DEB822_WITH_SECURITY,
                                                "sources.list.d/src.sources": FROM_DEB822_WITHOUT_SECURITY},
     ""),
    ("deb-src entries there already (one-line)",
     {"sources.list": ONE_LINE + "deb-src http://deb.debian.org/debian bookworm main\n"}, ""),
    ("both types in one entry", {"sources.list.d/debian.sources": "Types: deb deb-src\nURIs: http://a.example/d\n"
                                                                  "Suites: s\nComponents: main\n"}, ""),
    ("no sources at all", {}, ""),
]


def run(apt_dir):
    return subprocess.run([sys.executable, SCRIPT, apt_dir], capture_output=True, text=True, timeout=30)


class DebSrcEntries(unittest.TestCase):
    def test_entries_follow_the_deb_entries(self):
        for what, files, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as apt:
                for name, text in files.items():
                    os.makedirs(os.path.dirname(os.path.join(apt, name)), exist_ok=True)
                    with open(os.path.join(apt, name), "w") as f:
                        f.write(text)
                result = run(apt)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertEqual(result.stdout, expected)

    def test_this_machines_sources_give_deb_src_entries_only(self):
        result = run("/etc/apt")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        for paragraph in filter(None, result.stdout.split("\n\n")):
            self.assertTrue(paragraph.startswith("Types: deb-src\nURIs: "), paragraph)
            self.assertIn("\nSuites: ", paragraph)

    def test_anything_but_one_folder_is_a_usage_error(self):
        for args in (["--help"], ["/etc/apt", "/etc/apt"]):
            result = subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True, timeout=30)
            self.assertEqual((result.returncode, result.stdout), (2, ""), args)
            self.assertIn("usage:", result.stderr)


if __name__ == "__main__":
    unittest.main()

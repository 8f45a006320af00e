"""scripts/setup.sh installs only the missing Debian packages, after apt-get update, and says
clearly that it needs root when it does; here dpkg-query, id and apt-get are stand-ins."""

import os
import subprocess
import tempfile
import unittest

import toolpath
from test_match import executable

SETUP = os.path.join(toolpath.REPOSITORY, "scripts", "setup.sh")


class SetupTest(unittest.TestCase):
    def run_setup(self, folder, missing, uid, *args):
        """Runs setup.sh with `missing` packages not installed, as user `uid`; (result, apt-get's calls)."""
        calls = os.path.join(folder, "apt-get.calls")
        executable(folder, "dpkg-query", 'case " %s " in *" $3 "*) exit 1;; esac\nprintf "install ok installed"'
                   % " ".join(missing))
        executable(folder, "id", "echo %d" % uid)
        executable(folder, "apt-get", 'echo "$DEBIAN_FRONTEND $*" >> %s' % calls)
        env = dict(os.environ, PATH=folder + ":/usr/bin:/bin")
        done = subprocess.run(["bash", SETUP] + list(args), capture_output=True, text=True, env=env, timeout=60)
        try:
            with open(calls) as f:
                said = f.read().splitlines()
        except OSError:
            said = []
        return done, said

    def test_installs_only_what_is_missing(self):
        cases = [
            # (name, missing, uid, options, status, apt-get's calls, words on standard error)
            ("nothing missing, not root", [], 1000, [], 0, [], None),
            ("nothing missing, root", [], 0, ["--tests"], 0, [], None),
            ("root installs the missing ones after an update", ["libboost-dev", "python3-numpy"], 0, [], 0,
             ["noninteractive update -qq", "noninteractive install -y -qq libboost-dev python3-numpy"], None),
            ("the tests' packages only with --tests", ["python3-optuna"], 0, [], 0, [], None),
            ("--tests installs them", ["python3-optuna"], 0, ["--tests"], 0,
             ["noninteractive update -qq", "noninteractive install -y -qq python3-optuna"], None),
            ("not root: names them and says it needs root", ["cmake", "python3-scipy"], 1000, [], 1, [],
             "these Debian packages are missing: cmake python3-scipy"),
        ]
        for name, missing, uid, options, status, calls, words in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                done, said = self.run_setup(folder, missing, uid, *options)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertEqual(said, calls)
                if words:
                    self.assertIn(words, done.stderr)
                    self.assertIn("needs root: run 'sudo bash scripts/setup.sh'", done.stderr)
                else:
                    self.assertEqual(done.stderr, "")

    def test_a_bad_option_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            done, said = self.run_setup(folder, ["cmake"], 0, "--play")
            self.assertEqual(done.returncode, 2)
            self.assertIn("usage: bash scripts/setup.sh [--tests]", done.stderr)
            self.assertEqual(said, [])


if __name__ == "__main__":
    unittest.main()

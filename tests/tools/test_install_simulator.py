"""scripts/install-simulator.sh: its argument handling and its dry run, on a stand-in source tree.

The real build is checked by tests/field/install_simulator_check.py when a source is named.
"""

import os
import subprocess
import tempfile
import unittest

import toolpath

SCRIPT = os.path.join(toolpath.REPOSITORY, "scripts", "install-simulator.sh")


def run(*args, env=None):
    return subprocess.run(["bash", SCRIPT, *args], capture_output=True, text=True, timeout=60, env=env)


class InstallSimulator(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.source = os.path.join(self.folder, "source")
        for part in ("spark", "rcssserver3d"):
            os.makedirs(os.path.join(self.source, part))
            with open(os.path.join(self.source, part, "CMakeLists.txt"), "w") as f:
                f.write("project(%s)\n" % part)
        self.work = os.path.join(self.folder, "work")

    def test_refused_arguments_name_what_is_wrong(self):
        not_a_source = os.path.join(self.folder, "empty")
        os.makedirs(not_a_source)
        cases = [
            ([], "no SOURCE given"),
            (["--frobnicate", self.source], "unknown option '--frobnicate'"),
            (["--prefix"], "option --prefix needs a value"),
            (["--prefix", "relative/dir", self.source], "--prefix needs an absolute path, not 'relative/dir'"),
            (["--jobs", "0", self.source], "--jobs needs a positive whole number, not '0'"),
            (["--jobs", "many", self.source], "--jobs needs a positive whole number, not 'many'"),
            ([os.path.join(self.folder, "missing")], "is neither a folder nor a git URL"),
            ([not_a_source], "has no spark/CMakeLists.txt"),
            ([self.source, self.source], "one SOURCE only"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertNotIn("==> 1.", result.stdout, "refused before any step")

    def test_help_describes_the_options(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        for option in ("--prefix", "--work", "--all-interfaces", "--no-packages", "--jobs", "--dry-run"):
            self.assertIn(option, result.stdout)

    def test_dry_run_prints_every_step_and_changes_nothing(self):
        result = run("--dry-run", "--no-packages", "--work", self.work, "--prefix", "/opt/sim", self.source)
        self.assertEqual(result.returncode, 0, result.stderr)
        out = result.stdout
        steps = [line for line in out.splitlines() if line.startswith("==> ")]
        self.assertEqual(len(steps), 7, out)
        self.assertIn("skipped (--no-packages)", out)
        self.assertIn("rsync -a --delete --exclude build/ --exclude .git/ %s/ %s/source/" % (self.source, self.work), out)
        self.assertIn("INADDR_LOOPBACK", out)
        self.assertIn("listens on 127.0.0.1 only", out)
        # The sample agent's folder is taken out of the server's build.
        self.assertIn("# sample agent left out: add_subdirectory(rcssagent3d)", out)
        self.assertIn("-DCMAKE_INSTALL_PREFIX=/opt/sim", out)
        self.assertIn("-DBUILD_CARBON=OFF", out)
        self.assertLess(out.index("build-spark"), out.index("build-rcssserver3d"), "the framework is built first")
        self.assertIn("/opt/sim/lib/simspark", out)
        self.assertIn("dry run: nothing was changed", out)
        self.assertFalse(os.path.exists(self.work), "a dry run creates no work folder")

    def test_all_interfaces_leaves_the_listening_address_alone(self):
        result = run("--dry-run", "--no-packages", "--all-interfaces", "--work", self.work, self.source)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("INADDR_LOOPBACK", result.stdout)
        self.assertIn("listens on every interface (--all-interfaces)", result.stdout)

    def test_a_git_url_is_cloned(self):
        result = run("--dry-run", "--no-packages", "--work", self.work, "https://example.org/simulator.git")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("git clone --depth 1 https://example.org/simulator.git %s/source" % self.work, result.stdout)


if __name__ == "__main__":
    unittest.main()

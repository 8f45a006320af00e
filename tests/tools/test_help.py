"""Every tool answers --help with its whole usage text on standard output and status 0."""

import os
import subprocess
import sys
import unittest

import toolpath

TOOLS = os.path.join(toolpath.REPOSITORY, "tools")
PYTHON_TOOLS = ("match", "goalie_drill", "tune_gait", "tune_kick", "measure_replay")


def driver(name):
    """A built trial driver: the path ctest gives in the environment, else build/NAME; None if not built."""
    path = os.environ.get("MORAVELKIN_" + name.upper()) or os.path.join(toolpath.REPOSITORY, "build", name)
    return path if os.access(path, os.X_OK) else None


def run(command):
    return subprocess.run(command, capture_output=True, text=True, timeout=60)


def description(help_text):
    """The paragraph after argparse's usage lines, as one line."""
    paragraphs = help_text.split("\n\n")
    return " ".join(paragraphs[1].split())


class PythonToolHelp(unittest.TestCase):
    def test_help_prints_usage_and_a_whole_description(self):
        for name in PYTHON_TOOLS:
            for flag in ("--help", "-h"):
                with self.subTest(tool=name, flag=flag):
                    result = run([sys.executable, os.path.join(TOOLS, name), flag])
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertTrue(result.stdout.startswith("usage: tools/" + name), result.stdout[:200])
                    # A description cut at a line break of its docstring ends in mid-sentence.
                    self.assertTrue(description(result.stdout).endswith("."), description(result.stdout))


class TrialDriverHelp(unittest.TestCase):
    CASES = [
        # (driver, arguments, status, text that must be on stdout, text that must be on stderr)
        ("walk_trial", ["--help"], 0, "usage: walk_trial", ""),
        ("walk_trial", ["-h"], 0, "--check-walk", ""),
        ("walk_trial", ["--port", "3200", "--help"], 0, "usage: walk_trial", ""),
        ("walk_trial", ["--port"], 1, "", "option --port needs a value"),
        ("walk_trial", ["--port", "x", "--help"], 1, "", "bad value 'x' for --port"),
        ("kick_trial", ["--help"], 0, "usage: kick_trial", ""),
        ("kick_trial", ["-h"], 0, "--check-kicks", ""),
        ("kick_trial", ["--quick", "--help"], 0, "usage: kick_trial", ""),
        ("kick_trial", ["--wait"], 1, "", "option --wait needs a value"),
    ]

    def test_help_and_option_faults(self):
        for name, arguments, status, out, err in self.CASES:
            path = driver(name)
            if path is None:
                self.skipTest("needs the built %s" % name)
            with self.subTest(driver=name, arguments=arguments):
                result = run([path] + arguments)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(out, result.stdout)
                self.assertIn(err, result.stderr)
                if status == 0:
                    self.assertNotIn("needs a value", result.stdout + result.stderr)
                    self.assertTrue(result.stdout.rstrip().endswith("print this text and exit"))


if __name__ == "__main__":
    unittest.main()

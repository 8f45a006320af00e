"""tools/match from the command line: rebuilding a report folder, and failing clearly."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

import toolpath
import test_report

MATCH = os.path.join(toolpath.REPOSITORY, "tools", "match")


def run(*args, env=None):
    return subprocess.run([sys.executable, MATCH] + list(args), capture_output=True, text=True, timeout=120,
                          env=env)


class MatchCommandTest(unittest.TestCase):
    def test_report_only_rebuilds_report_and_picture(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "truth.jsonl"), "w") as f:
                for frame in test_report.BuildTest().frames():
                    f.write(json.dumps(frame) + "\n")
            done = run("--report-only", folder)
            self.assertEqual(done.returncode, 0, done.stderr)
            for name in ("report.json", "report.md", "field.png"):
                self.assertGreater(os.path.getsize(os.path.join(folder, name)), 100, name)
            with open(os.path.join(folder, "field.png"), "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")

    def test_failures_give_a_message_and_a_status(self):
        with tempfile.TemporaryDirectory() as folder:
            env = dict(os.environ, PATH="/usr/bin:/bin")
            env.pop("MORAVELKIN_SIMULATOR", None)
            cases = [
                ("no simulator", ["--out", os.path.join(folder, "a"), "--quiet"], 1, "no simulator installed"),
                ("simulator named but missing", ["--out", os.path.join(folder, "b"), "--simulator", "/no/server"], 1,
                 "no simulator at '/no/server'"),
                ("bad player list", ["--players", "0-12"], 2, "must name numbers from 1 to 9"),
                ("report-only without truth", ["--report-only", folder], 2, "holds no truth.jsonl"),
            ]
            for name, args, status, message in cases:
                with self.subTest(name):
                    done = run(*args, env=env)
                    self.assertEqual(done.returncode, status, done.stderr)
                    self.assertIn(message, done.stderr)
            with open(os.path.join(folder, "a", "meta.json")) as f:
                self.assertIn("no simulator installed", " ".join(json.load(f)["problems"]))


if __name__ == "__main__":
    unittest.main()

"""tools/match from the command line: rebuilding a report folder, and failing clearly."""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import toolpath
import test_report

MATCH = os.path.join(toolpath.REPOSITORY, "tools", "match")


def run(*args, env=None):
    return subprocess.run([sys.executable, MATCH] + list(args), capture_output=True, text=True, timeout=120,
                          env=env)


def executable(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, 0o755)
    return path


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    with open("/proc/%d/stat" % pid) as f:
        return f.read().split()[2] != "Z"


class MatchRunTest(unittest.TestCase):
    """The whole run against a stand-in server: it plays, reports and stops what it started."""

    def run_match(self, folder, agent_body, duration="0.5"):
        server = executable(folder, "server", "exec %s %s \"$@\"" % (
            sys.executable, os.path.join(toolpath.TESTS, "fake_server.py")))
        agent = executable(folder, "agent", toolpath.STAND_IN_CHECK + "\n" + agent_body)
        out = os.path.join(folder, "report")
        done = run("--simulator", server, "--agent", agent, "--teams", "1", "--players", "9", "--duration", duration,
                   "--before-kickoff", "0.2", "--out", out, "--quiet")
        with open(os.path.join(out, "server.log")) as f:
            server_log = f.read()
        return done, out, server_log

    def test_plays_and_reports_then_stops_every_process(self):
        with tempfile.TemporaryDirectory() as folder:
            pid_file = os.path.join(folder, "agent.pid")
            done, out, _ = self.run_match(folder, "echo $$ > %s; echo \"$@\" >&2; exec sleep 60" % pid_file)
            self.assertEqual(done.returncode, 0, done.stderr)
            for name in ("report.json", "report.md", "field.png", "truth.jsonl", "meta.json"):
                self.assertTrue(os.path.exists(os.path.join(out, name)), name)
            with open(os.path.join(out, "report.json")) as f:
                built = json.load(f)
            self.assertGreaterEqual(built["game_time"], 0.5)
            self.assertEqual([(p["side"], p["unum"]) for p in built["players"]], [("L", 9)])
            with open(os.path.join(out, "agent_L9.log")) as f:
                self.assertIn("-number 9 -team Moravelkin", f.read())
            with open(pid_file) as f:
                self.assertFalse(alive(int(f.read())))

    def test_a_player_that_ends_stops_the_match_with_its_reason_and_no_report(self):
        with tempfile.TemporaryDirectory() as folder:
            done, out, _ = self.run_match(
                folder, "echo 'connected' >&2; echo 'walk.conf:3: step_height: 0.5 is outside 0 to 0.1' >&2; "
                        "echo >&2; exit 3", duration="30")
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn("player L9 exited with status 3: walk.conf:3: step_height: 0.5 is outside 0 to 0.1 (see %s)"
                          % os.path.join(out, "agent_L9.log"), done.stderr)
            self.assertIn("no report: the match never started", done.stderr)
            for name in ("report.md", "report.json", "field.png", "replay.html"):
                self.assertFalse(os.path.exists(os.path.join(out, name)), name)

    def test_ctrl_c_stops_every_process_and_keeps_the_report(self):
        with tempfile.TemporaryDirectory() as folder:
            server = executable(folder, "server", "exec %s %s \"$@\"" % (
                sys.executable, os.path.join(toolpath.TESTS, "fake_server.py")))
            pid_file = os.path.join(folder, "agent.pid")
            agent = executable(folder, "agent", toolpath.STAND_IN_CHECK + "\necho $$ > %s; exec sleep 60" % pid_file)
            out = os.path.join(folder, "report")
            match = subprocess.Popen([sys.executable, MATCH, "--simulator", server, "--agent", agent, "--teams", "1",
                                      "--players", "9", "--duration", "60", "--before-kickoff", "0.2", "--out", out,
                                      "--quiet"], stderr=subprocess.PIPE, text=True)
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and not os.path.exists(pid_file):
                time.sleep(0.1)
            time.sleep(1.0)
            match.send_signal(signal.SIGINT)
            _, stderr = match.communicate(timeout=60)
            self.assertEqual(match.returncode, 130, stderr)
            self.assertIn("interrupted", stderr)
            self.assertTrue(os.path.exists(os.path.join(out, "field.png")))
            with open(pid_file) as f:
                self.assertFalse(alive(int(f.read())))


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

"""Series of matches: the summary from recorded reports, resuming, stopping, and their refusals.
The matches run on the stand-in server (fake_server.py) with a stand-in agent."""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import toolpath  # noqa: F401
from test_match import MATCH, alive, executable, run
from simfield import summary

# Student's t for 95% with 3 degrees of freedom, from a printed table.
T_975_3 = 3.182446


def recorded_match(folder, score, complete=True, falls=(0, 0), real_time=0.97, sync=False, halves=None):
    """A report folder as a match leaves it: meta.json and, when played, report.json; `halves`:
    the score at each half's end."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "meta.json"), "w") as f:
        json.dump({"teams": ["Moravelkin (left)", "Them (right, /teams/them)"], "complete": complete,
                   "real_time": real_time, "sync": sync, "problems": [] if complete else ["interrupted"]}, f)
    players = [{"side": side, "unum": 1, "falls": n, "touches": 1, "distance": 2.5, "lying_share": 0.1}
               for side, n in zip("LR", falls)]
    with open(os.path.join(folder, "report.json"), "w") as f:
        record = {"score": list(score), "game_time": 60.0, "players": players}
        if halves is not None:
            record["halves"] = [{"half": n, "score": list(s)} for n, s in enumerate(halves, 1)]
        json.dump(record, f)


def stand_ins(folder, agent_pids=None):
    """Match options that play on the stand-in server with a stand-in agent (its pids to a file)."""
    server = executable(folder, "server", "exec %s %s \"$@\"" % (
        sys.executable, os.path.join(toolpath.TESTS, "fake_server.py")))
    body = "exec sleep 60" if agent_pids is None else "echo $$ >> %s; exec sleep 60" % agent_pids
    agent = executable(folder, "agent", toolpath.STAND_IN_CHECK + "\n" + body)
    return ["--simulator", server, "--agent", agent, "--teams", "1", "--players", "9", "--before-kickoff", "0.2"]


class SummaryTest(unittest.TestCase):
    def test_figures_from_the_reports(self):
        cases = [
            # (name, [(score, complete)], wins, draws, losses, goals, mean, 95% interval)
            ("mixed", [((2, 1), True), ((0, 1), True), ((3, 1), True), ((1, 1), True)], 2, 1, 1, (6, 4), 0.5,
             (0.5 - T_975_3 * (5 / 3) ** 0.5 / 2, 0.5 + T_975_3 * (5 / 3) ** 0.5 / 2)),
            ("the same each time", [((1, 0), True)] * 3, 3, 0, 0, (3, 0), 1.0, (1.0, 1.0)),
            ("one match: no interval", [((0, 2), True)], 0, 0, 1, (0, 2), -2.0, None),
            ("a match cut short is not counted", [((1, 0), True), ((5, 0), False), ((0, 0), True)], 1, 1, 0, (1, 0),
             0.5, "any"),
            ("none played", [((0, 0), False)], 0, 0, 0, (0, 0), None, None),
        ]
        for name, matches, wins, draws, losses, goals, mean, ci in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                entries = []
                for number, (score, complete) in enumerate(matches, 1):
                    recorded_match(os.path.join(folder, str(number)), score, complete)
                    entries.append(summary.read_entry(number, os.path.join(folder, str(number))))
                built = summary.build(entries, len(matches))
                self.assertEqual((built["wins"], built["draws"], built["losses"]), (wins, draws, losses))
                self.assertEqual((built["goals_for"], built["goals_against"]), goals)
                self.assertEqual(built["played"], sum(1 for _, c in matches if c))
                self.assertEqual(built["goal_difference"]["mean"], mean)
                if ci is None:
                    self.assertIsNone(built["goal_difference"]["ci95"])
                elif ci != "any":
                    for got, want in zip(built["goal_difference"]["ci95"], ci):
                        self.assertAlmostEqual(got, want, places=5)
                self.assertEqual([m["number"] for m in built["not_played"]],
                                 [n for n, (_, c) in enumerate(matches, 1) if not c])


    def test_goals_per_half(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                # (score, scores at the halves' ends, goals per half in the table)
                ((2, 1), [(1, 0), (2, 1)], "| 1 | 2 : 1 | 1 : 0, 1 : 1 | win |"),
                ((0, 3), [(0, 3), (0, 3)], "| 2 | 0 : 3 | 0 : 3, 0 : 0 | loss |"),
                ((1, 1), None, "| 3 | 1 : 1 | - | draw |"),
            ]
            entries = []
            for number, (score, halves, _) in enumerate(cases, 1):
                recorded_match(os.path.join(folder, str(number)), score, halves=halves)
                entries.append(summary.read_entry(number, os.path.join(folder, str(number))))
            built = summary.build(entries, len(cases))
            self.assertEqual([m["halves"] for m in built["matches"]], [[[1, 0], [1, 1]], [[0, 3], [0, 0]], []])
            self.assertEqual(built["halves_per_match"], [0, 2])
            text = summary.markdown(built)
            for _, _, row in cases:
                self.assertIn(row, text)
            self.assertIn("Halves per match: 0, 2", text)

    def test_matches_behind_real_time(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [(0.97, False), (0.6, False), (0.6, True), (None, False)]  # synchronous mode is not behind
            entries = []
            for number, (share, sync) in enumerate(cases, 1):
                recorded_match(os.path.join(folder, str(number)), (0, 0), real_time=share, sync=sync)
                entries.append(summary.read_entry(number, os.path.join(folder, str(number))))
            built = summary.build(entries, len(cases))
            self.assertEqual(built["behind_real_time"], [2])
            self.assertIn("fell behind real time in matches 2;", summary.markdown(built))


class SeriesRunTest(unittest.TestCase):
    def test_a_series_resumes_from_the_matches_it_has(self):
        with tempfile.TemporaryDirectory() as folder:
            options = stand_ins(folder) + ["--duration", "0.3"]
            root = os.path.join(folder, "series")
            recorded_match(os.path.join(root, "match-001"), (2, 0))
            recorded_match(os.path.join(root, "match-002"), (1, 1), complete=False)
            recorded_match(os.path.join(root, "match-003"), (0, 1))
            with open(os.path.join(root, "series.json"), "w") as f:
                json.dump({"repeat": 3, "match_options": options}, f)
            before = os.path.getmtime(os.path.join(root, "match-001", "report.json"))

            done = run(*options, "--repeat", "3", "--jobs", "2", "--out", root,
                       env=dict(os.environ, FAKE_SERVER_SCORE="3 0"))
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            self.assertIn("2 of 3 matches already played", done.stdout)
            self.assertNotIn("match 1: started", done.stdout)
            self.assertEqual(os.path.getmtime(os.path.join(root, "match-001", "report.json")), before)
            # The match cut short is kept aside, and played anew.
            with open(os.path.join(root, "stopped", "match-002.1", "meta.json")) as f:
                self.assertEqual(json.load(f)["problems"], ["interrupted"])
            with open(os.path.join(root, "summary.json")) as f:
                built = json.load(f)
            self.assertEqual([(m["number"], m["for"], m["against"]) for m in built["matches"]],
                             [(1, 2, 0), (2, 3, 0), (3, 0, 1)])
            self.assertEqual((built["wins"], built["losses"], built["goals_for"]), (2, 1, 5))
            self.assertIn("3 of 3 matches: 2 won, 0 drawn, 1 lost; goals 5 : 1", done.stdout)
            with open(os.path.join(root, "summary.md")) as f:
                self.assertIn("| 2 | 3 : 0 | 3 : 0 | win |", f.read())

            # Everything played: the same command plays nothing and gives the same summary.
            again = run(*options, "--repeat", "3", "--out", root)
            self.assertEqual(again.returncode, 0, again.stderr)
            self.assertNotIn("started", again.stdout)
            self.assertIn("goals 5 : 1", again.stdout)

    def test_a_stopped_series_stops_every_match_and_keeps_what_they_recorded(self):
        with tempfile.TemporaryDirectory() as folder:
            pids = os.path.join(folder, "agents.pid")
            root = os.path.join(folder, "series")
            series = subprocess.Popen([sys.executable, MATCH] + stand_ins(folder, pids) + [
                "--duration", "60", "--repeat", "3", "--jobs", "2", "--out", root],
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            try:
                deadline = time.monotonic() + 30
                truths = [os.path.join(root, "match-%03d" % n, "truth.jsonl") for n in (1, 2)]
                while time.monotonic() < deadline and not all(os.path.exists(t) and os.path.getsize(t) for t in truths):
                    time.sleep(0.2)
                time.sleep(0.5)
                series.send_signal(signal.SIGTERM)
                out, _ = series.communicate(timeout=60)
            finally:
                if series.poll() is None:
                    series.kill()
            self.assertEqual(series.returncode, 130, out)
            self.assertIn("run the same command again to resume", out)
            self.assertIn("0 of 3 matches", out)
            with open(pids) as f:
                started = [int(line) for line in f]
            self.assertEqual(len(started), 2)
            self.assertFalse([pid for pid in started if alive(pid)])
            for number in (1, 2):
                match = os.path.join(root, "match-%03d" % number)
                with open(os.path.join(match, "meta.json")) as f:
                    self.assertFalse(json.load(f)["complete"])
                self.assertTrue(os.path.exists(os.path.join(match, "report.md")))
            self.assertFalse(os.path.exists(os.path.join(root, "match-003")))

    def test_refusals(self):
        with tempfile.TemporaryDirectory() as folder:
            root = os.path.join(folder, "series")
            os.makedirs(root)
            with open(os.path.join(root, "series.json"), "w") as f:
                json.dump({"repeat": 2, "match_options": ["--duration", "60"]}, f)
            cases = [
                ("no matches", ["--repeat", "0"], 2, "--repeat and --jobs must be at least 1"),
                ("no jobs", ["--repeat", "2", "--jobs", "0"], 2, "--repeat and --jobs must be at least 1"),
                ("report-only", ["--repeat", "2", "--report-only", root], 2, "takes no --repeat"),
                ("one server's port", ["--repeat", "2", "--agent-port", "3100"], 2,
                 "--agent-port and --monitor-port name one server"),
                ("another series in the folder", ["--repeat", "2", "--duration", "30", "--out", root], 2,
                 "was played with the match options --duration 60, not --duration 30"),
                ("a database that cannot be reached",
                 ["--repeat", "2", "--storage", "postgresql://u:secret@127.0.0.1:1/db", "--out", root], 1,
                 "cannot open the database postgresql://u:***@127.0.0.1:1/db"),
            ]
            for name, args, status, message in cases:
                with self.subTest(name):
                    done = run(*args)
                    self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                    self.assertIn(message, done.stdout + done.stderr)
                    self.assertNotIn("secret", done.stdout + done.stderr)
            self.assertEqual(os.listdir(root), ["series.json"])


if __name__ == "__main__":
    unittest.main()

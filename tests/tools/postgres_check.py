#!/usr/bin/python3
"""Workers on a real PostgreSQL server: two workers share a series of stand-in matches, and two
processes share one gait-tuning study. Exit status 77 (skipped) with one line when PostgreSQL or
its Python driver is not installed."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

import toolpath
from test_series import stand_ins
import pgserver

SKIPPED = 77
MATCH = os.path.join(toolpath.REPOSITORY, "tools", "match")
SERVER = None

# One "machine" of the gait search: a few trials of the fake evaluator on the shared study.
TUNER_WORKER = """
import sys
sys.path[:0] = [%r, %r]
import test_tuner
from simfield import tuner
import os
os.makedirs(sys.argv[2])
study = tuner.open_study(sys.argv[1], "gait", [0.01] * 10, seed=int(sys.argv[3]))
tuner.run_study(study, lambda i: test_tuner.FakeEvaluator(), 1, 3, sys.argv[2], say=lambda line: None)
""" % (os.path.join(toolpath.REPOSITORY, "tools"), toolpath.TESTS)


class SharedSeriesTest(unittest.TestCase):
    def test_two_workers_play_each_match_once(self):
        with tempfile.TemporaryDirectory() as folder:
            options = stand_ins(folder) + ["--duration", "0.3", "--storage", SERVER.url, "--series", "evening",
                                           "--repeat", "6"]
            env = dict(os.environ, FAKE_SERVER_SCORE="2 1")
            outs = [os.path.join(folder, name) for name in ("machine1", "machine2")]
            workers = [subprocess.Popen([sys.executable, MATCH] + options + ["--out", out, "--worker", name],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
                       for out, name in zip(outs, ("machine1", "machine2"))]
            results = [w.communicate(timeout=240)[0] for w in workers]
            for worker, out in zip(workers, results):
                self.assertEqual(worker.returncode, 0, out)
            played = [sorted(n for n in os.listdir(out) if n.startswith("match-")) for out in outs]
            everything = played[0] + played[1]
            self.assertEqual(sorted(everything), ["match-%03d" % n for n in range(1, 7)], results)
            # The worker that ended last saw every match in the database.
            summaries = []
            for out in outs:
                with open(os.path.join(out, "summary.json")) as f:
                    summaries.append(json.load(f))
            full = max(summaries, key=lambda s: s["played"])
            self.assertEqual((full["played"], full["wins"], full["goals_for"], full["goals_against"]), (6, 6, 12, 6))
            self.assertEqual(sorted((m["number"], m["worker"]) for m in full["matches"]),
                             sorted((int(name[6:]), "machine%d" % (k + 1))
                                    for k, names in enumerate(played) for name in names))

            # Nothing left: a third worker plays nothing and sums up the whole series.
            again = subprocess.run([sys.executable, MATCH] + options + ["--out", os.path.join(folder, "machine3")],
                                   capture_output=True, text=True, timeout=120)
            self.assertEqual(again.returncode, 0, again.stdout + again.stderr)
            self.assertNotIn("started", again.stdout)
            self.assertIn("6 of 6 matches: 6 won, 0 drawn, 0 lost; goals 12 : 6", again.stdout)


class SharedStudyTest(unittest.TestCase):
    def test_two_processes_share_one_gait_study(self):
        from simfield import tuner
        from simfield.study import complete_trials

        with tempfile.TemporaryDirectory() as folder:
            outs = [os.path.join(folder, "m%d" % k) for k in (1, 2)]
            runs = [subprocess.Popen([sys.executable, "-c", TUNER_WORKER, SERVER.url, out, str(k)],
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                    for k, out in enumerate(outs)]
            for run in runs:
                out = run.communicate(timeout=240)[0]
                self.assertEqual(run.returncode, 0, out)
            study = tuner.open_study(SERVER.url, "gait", [0.01] * 10)
            self.assertEqual(len(complete_trials(study)), 6)
            self.assertEqual(sorted(t.number for t in study.trials), list(range(6)))
            # The starting gait was tried by whichever process came first (both, when they open the
            # new study at the same moment).
            self.assertIn(sum(1 for t in study.trials if tuner.coefficients_of(t.params) == [0.01] * 10), (1, 2))
            for out in outs:
                self.assertTrue(os.path.exists(os.path.join(out, "pso.in")))


def main():
    global SERVER
    try:
        SERVER = pgserver.PostgresServer()
    except pgserver.Unavailable as error:
        print("%s: PostgreSQL checks skipped" % error)
        return SKIPPED
    try:
        SERVER.start()
        result = unittest.main(exit=False, verbosity=2).result
    finally:
        SERVER.stop()
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())

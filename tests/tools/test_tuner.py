"""The gait tuner without a simulator: resuming a study, failed trials, bad storage, broken servers."""

import io
import os
import stat
import sys
import tempfile
import time
import unittest
from contextlib import redirect_stdout
from unittest import mock

import toolpath  # noqa: F401
from simfield import gait, gait_trial, tuner

try:
    import optuna  # noqa: F401
    import cmaes  # noqa: F401

    HAVE_OPTUNA = True
except ImportError:
    HAVE_OPTUNA = False

TARGET = [0.02, 0.01, 0.0, 0.03, 0.02, 0.01, 0.02, 0.0, 0.01, 0.02]


class FakeEvaluator:
    """Scores a gait by its distance from TARGET; fails the calls numbered in `failing`."""

    def __init__(self, failing=()):
        self.calls = 0
        self.failing = failing
        self.closed = False

    def evaluate(self, coefficients, repeats=1):
        self.calls += 1
        if self.calls in self.failing:
            raise gait_trial.TrialFailed("the simulator hangs")
        score = -sum((c - t) ** 2 for c, t in zip(coefficients, TARGET))
        return score, {"straight": {"speed": 0.3, "veer": 2.0, "fell": False}, "waypoints": None}

    def close(self):
        self.closed = True


@unittest.skipUnless(HAVE_OPTUNA, "python3-optuna and python3-cmaes are not installed")
class Study(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.storage = "sqlite:///" + os.path.join(self.folder.name, "study.db")
        self.x0 = [0.01] * 10

    def run_trials(self, evaluators, trials):
        study = tuner.open_study(self.storage, "gait", self.x0, seed=1)
        lines = []
        tuner.run_study(study, lambda i: evaluators[i], len(evaluators), trials, self.folder.name, say=lines.append)
        return study, lines

    def test_a_study_resumes_where_it_stopped_and_keeps_the_best(self):
        first = FakeEvaluator()
        study, _ = self.run_trials([first], 2)
        self.assertEqual(len(study.trials), 2)
        # The first trial is the starting gait itself.
        self.assertEqual(tuner.coefficients_of(study.trials[0].params), self.x0)
        self.assertTrue(first.closed)

        study, lines = self.run_trials([FakeEvaluator(), FakeEvaluator()], 2)
        self.assertEqual([t.number for t in study.trials], [0, 1, 2, 3])
        self.assertEqual(len(tuner.complete_trials(study)), 4)
        best = max(study.trials, key=lambda t: t.value)
        self.assertEqual(gait.read_tuning_file(os.path.join(self.folder.name, "pso.in")),
                         [float("%.6g" % v) for v in tuner.coefficients_of(best.params)])
        self.assertTrue(os.path.getsize(os.path.join(self.folder.name, "score.png")) > 0)
        self.assertRegex(lines[-1], r"^2 trials in .* trials per minute$")

    def test_a_failed_trial_is_recorded_and_the_search_goes_on(self):
        evaluator = FakeEvaluator(failing=(2,))
        study, lines = self.run_trials([evaluator], 3)
        states = [t.state.name for t in study.trials]
        self.assertEqual(states, ["COMPLETE", "FAIL", "COMPLETE"])
        self.assertIn("trial 1 failed: the simulator hangs", lines)


@unittest.skipUnless(HAVE_OPTUNA, "python3-optuna and python3-cmaes are not installed")
class CommandLine(unittest.TestCase):
    def test_an_unreachable_database_stops_before_any_simulator(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        cases = [
            ("sqlite:////no/such/folder/study.db", r"cannot open the study storage sqlite:////no/such/folder"),
            ("postgresql://tuner:secret@127.0.0.1:1/gait", r"cannot open the study storage postgresql://tuner:\*\*\*@"),
            ("nosuchdb://host/db", r"cannot open the study storage nosuchdb://host/db"),
        ]
        for url, message in cases:
            with self.subTest(url=url):
                out = io.StringIO()
                with mock.patch.object(gait_trial.GaitField, "__init__", side_effect=AssertionError("started")), \
                        mock.patch.object(tuner.simulator, "find_simulator",
                                          side_effect=AssertionError("looked for a simulator")), \
                        redirect_stdout(out):
                    status = tuner.main(["--storage", url, "--out", folder.name, "--trials", "1"])
                self.assertEqual(status, 1)
                self.assertRegex(out.getvalue(), message)
                self.assertNotIn("secret", out.getvalue())


# A stand-in server that listens on its ports and then either never sends a frame (hangs) or
# exits a moment after the monitor connects (dies).
FAKE_SERVER = """#!%s
import socket, sys, time
args = sys.argv[1:]
listeners = []
for name in ("--agent-port", "--server-port"):
    s = socket.socket()
    s.bind(("127.0.0.1", int(args[args.index(name) + 1])))
    s.listen(5)
    listeners.append(s)
monitor, _ = listeners[1].accept()
if "%s" == "dies":
    time.sleep(0.3)
    sys.exit(4)
time.sleep(600)
"""


class BrokenServers(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.driver = self.script("walk_trial", "#!/bin/sh\nexec sleep 600\n")

    def script(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        return path

    def test_the_trial_fails_and_the_server_is_stopped_and_replaced(self):
        for kind, message in (("hangs", "no ground truth for 1 s: it hangs"), ("dies", "exited with status 4")):
            with self.subTest(kind=kind), mock.patch.object(gait_trial, "STALL_LIMIT", 1.0):
                server = self.script("server_" + kind, FAKE_SERVER % (sys.executable, kind))
                field = gait_trial.GaitField(server, self.driver, os.path.join(self.folder.name, kind))
                self.addCleanup(field.close)
                stopped = []
                real_stop = gait_trial.simulator.Server.stop

                def stop(server):
                    stopped.append(server.process)
                    real_stop(server)

                started = time.monotonic()
                with mock.patch.object(gait_trial.simulator.Server, "stop", stop):
                    with self.assertRaisesRegex(gait_trial.TrialFailed, message):
                        field.evaluate([0.01] * 10)
                    self.assertLess(time.monotonic() - started, 15)
                    self.assertIsNone(field.server)
                    self.assertTrue(stopped and all(p.poll() is not None for p in stopped))
                    with self.assertRaises(gait_trial.TrialFailed):
                        field.evaluate([0.01] * 10)
                    self.assertEqual(field.servers_started, 2)
                    self.assertTrue(all(p.poll() is not None for p in stopped))


if __name__ == "__main__":
    unittest.main()

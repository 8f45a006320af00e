"""The gait tuner without a simulator: resuming a study, failed trials, bad storage, broken servers;
the walk search's candidates, the reader's refusals and the real-time verification."""

import io
import json
import os
import stat
import sys
import tempfile
import time
import unittest
from contextlib import redirect_stdout
from unittest import mock

import toolpath  # noqa: F401
from simfield import gait, gait_trial, tuner, verification, walk_courses, walkconf
from simfield.study import FAILURES_IN_A_ROW, REJECTED_SCORE, complete_trials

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
        self.assertEqual(len(complete_trials(study)), 4)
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


WALK_TEMPLATE = """# The start of the search.
step_duration 0.2
max_forward 0.6   # m/s
hip_height 0.18
arm_swing 150
"""
WALK_START = {"step_duration": 0.2, "max_forward": 0.6, "hip_height": 0.18, "arm_swing": 150.0}
WALK_NAMES = ["step_duration", "max_forward", "hip_height"]
WALK_TARGET = {"step_duration": 0.25, "max_forward": 0.5, "hip_height": 0.19}


class FakeWalkField:
    """Scores a walk.conf by its distance from WALK_TARGET; refuses, as the reader would, the
    candidates of the calls numbered in `refusing`."""

    def __init__(self, refusing=()):
        self.refusing = refusing
        self.calls = 0
        self.walked = []
        self.closed = False

    def evaluate(self, values, repeats=1):
        self.calls += 1
        if self.calls in self.refusing:
            raise gait_trial.CandidateRejected("max_forward: a step of %.3f m is longer than the leg reaches"
                                               % (values["max_forward"] * values["step_duration"]))
        self.walked.append(values)
        assert values["arm_swing"] == 150.0, "a setting outside the search moved"
        score = -sum(((values[n] - WALK_TARGET[n]) / (h - l)) ** 2 for n, (l, h) in
                     ((n, walkconf.SEARCH[n]) for n in WALK_NAMES))
        return score, {"sprint": {"speed": 0.5, "veer": 1.0, "fell": False}}

    def close(self):
        self.closed = True


@unittest.skipUnless(HAVE_OPTUNA, "python3-optuna and python3-cmaes are not installed")
class WalkStudy(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.storage = "sqlite:///" + os.path.join(self.folder.name, "study.db")

    def space(self, names=WALK_NAMES):
        return tuner.WalkSpace(WALK_START, names, WALK_TEMPLATE, walk_courses.select("sprint"))

    def test_refused_candidates_score_lowest_without_counting_as_failures(self):
        space = self.space()
        study = tuner.open_study(self.storage, "walk", None, seed=3, space=space)
        # More refusals in a row than failures that stop the search.
        refusing = range(2, 3 + FAILURES_IN_A_ROW)
        field = FakeWalkField(refusing)
        lines = []
        tuner.run_study(study, lambda i: field, 1, 12, self.folder.name, say=lines.append, space=space)
        trials = study.trials
        # The study's first trial is the start file itself.
        for name, value in space.candidate(trials[0].params).items():
            self.assertAlmostEqual(value, WALK_START[name], msg=name)
        self.assertEqual(len(trials), 12)
        self.assertTrue(all(t.state.name == "COMPLETE" for t in trials))
        rejected = [t for t in trials if "rejected" in t.user_attrs]
        walked = [t for t in trials if "rejected" not in t.user_attrs]
        self.assertEqual([t.number + 1 for t in rejected], list(refusing))
        self.assertEqual(len(walked), len(field.walked))
        self.assertTrue(all(t.value == REJECTED_SCORE for t in rejected))
        self.assertTrue(all(t.value > REJECTED_SCORE for t in walked))
        self.assertRegex(rejected[0].user_attrs["rejected"], "^max_forward: a step of")
        self.assertTrue(any(" rejected by the reader, not walked: max_forward" in line for line in lines))
        # The best walked trial, in the start file's layout, the other settings as they were.
        best = max(walked, key=lambda t: t.value)
        with open(os.path.join(self.folder.name, "search_best.conf")) as f:
            text = f.read()
        self.assertEqual(text, walkconf.render(space.candidate(best.params), WALK_TEMPLATE))
        self.assertIn("max_forward %s   # m/s" % walkconf.format_value(space.candidate(best.params)["max_forward"]),
                      text)

    def test_a_study_searches_one_set_of_settings(self):
        tuner.open_study(self.storage, "walk", None, space=self.space())
        tuner.open_study(self.storage, "walk", None, space=self.space())  # resumed alike
        with self.assertRaisesRegex(tuner.StorageError, "searches step_duration, max_forward, hip_height, "
                                                        "not max_forward; name another study"):
            tuner.open_study(self.storage, "walk", None, space=self.space(["max_forward"]))
        tuner.open_study(self.storage, "gait", [0.01] * 10)
        with self.assertRaisesRegex(tuner.StorageError, "the study gait searches the gait coefficients"):
            tuner.open_study(self.storage, "gait", None, space=self.space())


class Verification(unittest.TestCase):
    def test_the_best_mean_in_real_time_wins(self):
        def result(trial, search, scores):
            return {"trial": trial, "search_score": search, "scores": scores}

        cases = [
            ("the search's best holds", [result(1, 2.0, [1.9, 2.0]), result(2, 1.5, [1.4, 1.5])], 1),
            ("the search's best falls in real time", [result(1, 2.0, [2.0, -0.5, 2.0]), result(2, 1.5, [1.4, 1.5])], 2),
            ("walks that failed do not count", [result(1, 2.0, []), result(2, 1.5, [1.4])], 2),
            ("a tie goes to the better search score", [result(3, 1.0, [1.2]), result(4, 1.1, [1.2])], 4),
            ("nothing walked", [result(1, 2.0, []), result(2, 1.0, [])], None),
        ]
        for name, results, winner in cases:
            with self.subTest(name):
                chosen = verification.choose_verified(results)
                self.assertEqual(chosen and chosen["trial"], winner)

    @unittest.skipUnless(HAVE_OPTUNA, "python3-optuna and python3-cmaes are not installed")
    def test_the_winner_is_written_as_walk_conf(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        space = tuner.WalkSpace(WALK_START, WALK_NAMES, WALK_TEMPLATE)
        study = optuna.create_study(direction="maximize")
        distributions = {name: optuna.distributions.FloatDistribution(0.0, 1.0) for name in WALK_NAMES}
        # trial: (search score, shares, refused by the reader)
        trials = [(2.0, 0.9, False), (9.0, 0.1, True), (1.8, 0.5, False), (2.0, 0.9, False), (1.5, 0.2, False),
                  (0.3, 0.7, False)]
        for value, share, refused in trials:
            study.add_trial(optuna.trial.create_trial(
                params={name: share for name in WALK_NAMES}, distributions=distributions, value=value,
                user_attrs={"rejected": "too long"} if refused else {}))
        chosen = verification.best_candidates(study, 3)
        # Refused and repeated candidates are left out.
        self.assertEqual([(n, v) for n, v, _ in chosen], [(0, 2.0), (2, 1.8), (4, 1.5)])

        class RealTime:
            """Walks trial 0's settings badly in real time, trial 2's well; one walk fails."""

            def __init__(self):
                self.calls = 0

            def walk_once(self, values):
                self.calls += 1
                if self.calls == 2:
                    raise gait_trial.TrialFailed("the simulator hangs")
                good = abs(values["max_forward"] - walkconf.from_share("max_forward", 0.5)) < 1e-9
                return (1.7 if good else -0.4), {"sprint": {"speed": 0.4, "veer": 2.0, "fell": not good}}

        lines = []
        winner = verification.run_verification(study, space, RealTime(), 3, 2, folder.name, say=lines.append)
        self.assertEqual(winner["trial"], 2)
        with open(os.path.join(folder.name, "walk.conf")) as f:
            self.assertEqual(f.read(), walkconf.render(space.candidate(chosen[1][2]), WALK_TEMPLATE))
        with open(os.path.join(folder.name, "verify.json")) as f:
            record = json.load(f)
        self.assertEqual(record["winner"], 2)
        self.assertEqual([(r["trial"], r["scores"], r["failed"]) for r in record["results"]],
                         [(0, [-0.4], 1), (2, [1.7, 1.7], 0), (4, [-0.4, -0.4], 0)])
        self.assertIn("verification of trial 0, walk 2: failed: the simulator hangs", lines)

        empty = optuna.create_study(direction="maximize")
        other = tempfile.TemporaryDirectory()
        self.addCleanup(other.cleanup)
        self.assertIsNone(verification.run_verification(empty, space, RealTime(), 3, 2, other.name, say=lines.append))
        self.assertFalse(os.path.exists(os.path.join(other.name, "walk.conf")))


def executable(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


class RefusedCandidates(unittest.TestCase):
    """A walk.conf the reader refuses is never walked: no simulator starts for it."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.marker = os.path.join(self.folder.name, "simulator-started")
        self.simulator = executable(self.folder.name, "simulator", "#!/bin/sh\ntouch %s\nsleep 600\n" % self.marker)
        # A driver whose reader refuses any file with max_forward 0.9 in it.
        self.driver = executable(self.folder.name, "walk_trial", """#!/bin/sh
if [ "$1" = "--check-walk" ]; then
  if grep -q "^max_forward 0.9" "$2"; then
    echo "walk_trial: $2:3: max_forward: a step of 0.18 m at step_duration 0.2 is longer than the leg reaches" >&2
    exit 1
  fi
  exit 0
fi
exec sleep 600
""")

    def test_the_field_refuses_before_any_simulator_starts(self):
        field = gait_trial.WalkField(self.simulator, self.driver, os.path.join(self.folder.name, "worker0"),
                                     template=WALK_TEMPLATE)
        self.addCleanup(field.close)
        with self.assertRaisesRegex(gait_trial.CandidateRejected, r"candidate\.conf:3: max_forward: a step of 0.18"):
            field.evaluate(dict(WALK_START, max_forward=0.9))
        self.assertEqual(field.servers_started, 0)
        self.assertFalse(os.path.exists(self.marker))
        with open(os.path.join(self.folder.name, "worker0", "candidate.conf")) as f:
            self.assertEqual(f.read(), walkconf.render(dict(WALK_START, max_forward=0.9), WALK_TEMPLATE))

    def run_main(self, argv):
        out = io.StringIO()
        with mock.patch.object(tuner.simulator, "find_simulator", return_value=self.simulator), \
                mock.patch.object(gait_trial.GaitField, "_server", side_effect=AssertionError("started")), \
                redirect_stdout(out):
            # The start files here hold a few settings only: the agent's check is a stand-in that passes.
            agent = executable(self.folder.name, "Moravelkin", "#!/bin/sh\n%s\nexit 1\n" % toolpath.STAND_IN_CHECK)
            status = tuner.main(argv + ["--out", os.path.join(self.folder.name, "out"), "--walk-trial", self.driver,
                                        "--agent", agent])
        return status, out.getvalue()

    @unittest.skipUnless(HAVE_OPTUNA, "python3-optuna and python3-cmaes are not installed")
    def test_the_command_line_stops_at_a_faulty_start(self):
        refused = os.path.join(self.folder.name, "refused.conf")
        walkconf.write(refused, dict(WALK_START, max_forward=0.9), WALK_TEMPLATE)
        unreadable = os.path.join(self.folder.name, "unreadable.conf")
        with open(unreadable, "w") as f:
            f.write("max_forward fast\n")
        good = os.path.join(self.folder.name, "good.conf")
        walkconf.write(good, WALK_START, WALK_TEMPLATE)
        cases = [
            (["--walk-conf", refused], "--walk-conf: the agent's reader refuses it: .*max_forward: a step of 0.18"),
            (["--measure-walk", refused], "--measure-walk: the agent's reader refuses it: .*max_forward"),
            (["--walk-conf", unreadable], "--walk-conf: .*unreadable.conf:1: max_forward: 'fast' is not a number"),
            (["--measure-walk", os.path.join(self.folder.name, "none.conf")], "--measure-walk: .*No such file"),
            (["--walk-conf", good, "--walk-settings", "max_forward,jump"], "--walk-settings: cannot search jump"),
            (["--walk-conf", good, "--courses", "sprint,jump"], "--courses: unknown course jump"),
            (["--walk-conf", good, "--verify-runs", "0"], "--verify-runs at least 1"),
        ]
        for argv, message in cases:
            with self.subTest(argv=argv):
                status, said = self.run_main(argv)
                self.assertEqual(status, tuner.EXIT_USAGE, said)
                self.assertRegex(said, message)
                self.assertFalse(os.path.exists(self.marker))



@unittest.skipUnless(toolpath.agent_executable(), "needs the built agent (build/Moravelkin or MORAVELKIN_AGENT)")
class StartFilesCheckedByTheAgent(unittest.TestCase):
    """Every file a tuning run starts from goes through the agent's own reader before anything
    starts: no simulator is looked for, no study or output folder made."""

    def test_a_faulty_start_file_stops_the_run(self):
        with tempfile.TemporaryDirectory() as folder:
            config = os.path.join(toolpath.REPOSITORY, "config")
            pso = os.path.join(folder, "pso.in")
            with open(pso, "w") as f:
                f.write("0.01 0.01 0.01 0.01 0.01\n0.01 zero 0.01 0.01 0.01\n")
            walk = os.path.join(folder, "walk.conf")
            with open(os.path.join(config, "walk.conf")) as f:
                text = f.read()
            with open(walk, "w") as f:
                f.write(text.replace("\nstep_height ", "\nstep_heigth "))
            line = text[:text.index("\nstep_height ")].count("\n") + 2
            cases = [
                (["--start-from", pso], "--start-from: the agent's reader refuses it: %s:2: coefficient 7: "
                                        "'zero' is not a number" % pso),
                (["--measure", pso], "--measure: the agent's reader refuses it: %s:2: coefficient 7" % pso),
                (["--walk-conf", walk], "--walk-conf: the agent's reader refuses it: %s:%d: unknown setting "
                                        "'step_heigth'" % (walk, line)),
                (["--measure-walk", walk], "--measure-walk: the agent's reader refuses it: %s:%d:" % (walk, line)),
                (["--kick", "quick", "--quick-walk", walk], "--quick-walk: the agent's reader refuses it: %s:%d:"
                 % (walk, line)),
            ]
            for argv, message in cases:
                with self.subTest(argv=argv):
                    out = io.StringIO()
                    target = os.path.join(folder, "out")
                    with mock.patch.object(tuner.simulator, "find_simulator",
                                           side_effect=AssertionError("looked for a simulator")), \
                            redirect_stdout(out):
                        status = tuner.main(argv + ["--out", target, "--agent", toolpath.agent_executable()])
                    self.assertEqual(status, tuner.EXIT_USAGE, out.getvalue())
                    self.assertIn(message, out.getvalue())
                    self.assertFalse(os.path.exists(target))


if __name__ == "__main__":
    unittest.main()

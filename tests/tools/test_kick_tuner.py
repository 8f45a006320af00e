"""The kick tuner's command line (tools/tune_kick) without a simulator: the start files and the
options are checked before anything starts, and tools/tune_gait --kick still runs it."""

import io
import os
import stat
import tempfile
import unittest
from contextlib import redirect_stdout
from unittest import mock

import toolpath
from simfield import kick_tuner, simulator, tuner
from simfield.tuning import EXIT_USAGE

try:
    import optuna
    import cmaes  # noqa: F401

    HAVE_OPTUNA = True
except ImportError:
    HAVE_OPTUNA = False

KICKS_CONF = os.path.join(toolpath.REPOSITORY, "config", "kicks.conf")
POINTER = "tools/tune_gait: the kicks are tuned by tools/tune_kick now"
# A stand-in for the agent's config check (--check-config KIND=PATH): it refuses a file that says "refuse".
STAND_IN_AGENT = """#!/bin/sh
path="${2#*=}"
if grep -q refuse "$path"; then
  echo "$path:1: long.swing.kick_knee: -131 is outside -130 to 1" >&2
  exit 1
fi
exit 0
"""


class KickCommandLine(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.agent = self.file("Moravelkin", STAND_IN_AGENT)
        os.chmod(self.agent, os.stat(self.agent).st_mode | stat.S_IXUSR)
        self.refused = self.file("refused.conf", "refuse\n")
        self.out = os.path.join(self.folder.name, "out")

    def file(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def run_tool(self, main, argv, find_simulator=None):
        """(status, what it said): `main` run with a simulator look-up that fails the test unless
        `find_simulator` stands in for it."""
        out = io.StringIO()
        look_up = find_simulator or mock.Mock(side_effect=AssertionError("looked for a simulator"))
        with mock.patch.object(simulator, "find_simulator", look_up), redirect_stdout(out):
            status = main(argv + ["--out", self.out, "--agent", self.agent])
        return status, out.getvalue()

    def test_faulty_start_files_and_options_stop_before_anything_starts(self):
        cases = [
            (["--kicks-conf", self.refused], "tools/tune_kick: --kicks-conf: the agent's reader refuses it: %s:1: "
                                             "long.swing.kick_knee" % self.refused),
            (["--measure-kick", self.refused], "tools/tune_kick: --measure-kick: the agent's reader refuses it"),
            (["--kick", "quick", "--quick-walk", self.refused], "--quick-walk: the agent's reader refuses it"),
            (["--workers", "0"], "tools/tune_kick: --trials must be at least 0, --workers and --repeats at least 1"),
            (["--repeats", "0"], "--workers and --repeats at least 1"),
            (["--trials", "-1"], "--trials must be at least 0"),
            (["--verify", "-1"], "--verify must be at least 0"),
            (["--verify-runs", "0"], "--verify-runs at least 1"),
            (["--measure-kick", KICKS_CONF, "--kicks-count", "0"], "tools/tune_kick: --kicks-count must be at least 1"),
        ]
        for argv, message in cases:
            with self.subTest(argv=argv):
                status, said = self.run_tool(kick_tuner.main, argv)
                self.assertEqual(status, EXIT_USAGE, said)
                self.assertIn(message, said)
                self.assertNotIn(POINTER, said)
                self.assertFalse(os.path.exists(self.out))

    def test_the_gait_tuner_points_to_the_kick_tuner_and_runs_it(self):
        cases = [
            (["--kick", "long", "--workers", "0"], EXIT_USAGE, "tools/tune_kick: --trials must be at least 0"),
            (["--measure-kick", self.refused], EXIT_USAGE, "tools/tune_kick: --measure-kick: the agent's reader"),
            (["--kick", "quick", "--quick-walk", self.refused], EXIT_USAGE, "tools/tune_kick: --quick-walk: the "),
        ]
        for argv, status, message in cases:
            with self.subTest(argv=argv):
                got, said = self.run_tool(tuner.main, argv)
                self.assertEqual(got, status, said)
                lines = said.splitlines()
                self.assertTrue(lines[0].startswith(POINTER), said)
                self.assertEqual(sum(1 for line in lines if POINTER in line), 1, said)
                self.assertIn(message, said)
        # Without a kick option the gait tuner is itself and says nothing of the kick tuner.
        got, said = self.run_tool(tuner.main, ["--workers", "0"])
        self.assertEqual(got, EXIT_USAGE, said)
        self.assertIn("tools/tune_gait: --trials, --workers and --repeats must be at least 1", said)
        self.assertNotIn("tune_kick", said)

    def test_a_measurement_without_a_simulator_says_so(self):
        missing = mock.Mock(side_effect=simulator.NoSimulator("no rcssserver3d on the PATH"))
        for main in (kick_tuner.main, tuner.main):
            with self.subTest(tool=main.__module__):
                self.out = os.path.join(self.folder.name, main.__module__)
                status, said = self.run_tool(main, ["--measure-kick", KICKS_CONF], find_simulator=missing)
                self.assertEqual(status, 1, said)
                self.assertIn("tools/tune_kick: no rcssserver3d on the PATH", said)
                self.assertTrue(os.path.isdir(self.out))

    @unittest.skipUnless(HAVE_OPTUNA, "python3-optuna and python3-cmaes are not installed")
    def test_a_search_opens_the_study_of_its_kick_in_the_output_folder(self):
        missing = mock.Mock(side_effect=simulator.NoSimulator("no rcssserver3d on the PATH"))
        status, said = self.run_tool(kick_tuner.main, ["--kick", "short", "--trials", "1"], find_simulator=missing)
        self.assertEqual(status, 1, said)
        storage = "sqlite:///" + os.path.join(self.out, "study.db")
        studies = optuna.get_all_study_summaries(storage)
        self.assertEqual([s.study_name for s in studies], ["kick-short"])
        # The start point is queued as the first trial.
        self.assertEqual(studies[0].n_trials, 1)


if __name__ == "__main__":
    unittest.main()

"""The tools check every config folder with the agent's reader before they start anything, and
refuse bad numbers as bad options."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import toolpath
from test_match import MATCH, executable

from simfield import configcheck

DRILL = os.path.join(toolpath.REPOSITORY, "tools", "goalie_drill")
CONFIG = os.path.join(toolpath.REPOSITORY, "config")
AGENT = toolpath.agent_executable()


def broken_copy(root, name, edit):
    """A copy of the shipped config folder under `root` whose file `name` went through edit(lines);
    (folder, the fault line the agent's reader gives for it, with the edited line's number)."""
    folder = os.path.join(root, "config-" + name.replace(".", "-"))
    shutil.copytree(CONFIG, folder)
    path = os.path.join(folder, name)
    with open(path) as f:
        lines = f.read().splitlines()
    fault = edit(lines)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return folder, fault.replace("FILE", path)


def replace(prefix, text, fault):
    """An edit replacing the first line starting with `prefix`; its fault names that line."""
    def edit(lines):
        at = next(k for k, line in enumerate(lines) if line.startswith(prefix))
        lines[at] = text
        return fault.replace("LINE", str(at + 1))
    return edit


BROKEN = [
    ("walk.conf", replace("step_height", "step_heigth 0.03", "FILE:LINE: unknown setting 'step_heigth'")),
    ("kicks.conf", replace("long.swing.kick_knee", "long.swing.kick_knee -20 -30",
                           "FILE:LINE: long.swing.kick_knee: unexpected '-30' after the value")),
    ("team.conf", replace("spacing", "spacing two", "FILE:LINE: spacing: 'two' is not a number")),
    ("formation.conf", replace("*         -1.5", "*         -1.5   two    -5      1     -7     -3     -6     -1     -4",
                               "FILE:LINE: area y min of player 2: 'two' is not a number")),
    ("pso.in", replace("0.01", "0.01 0.01 O.O1", "FILE:LINE: coefficient 3: 'O.O1' is not a number")),
]


@unittest.skipUnless(AGENT, "needs the built agent (build/Moravelkin or MORAVELKIN_AGENT)")
class RefusedBeforeStartingTest(unittest.TestCase):
    """Each tool, given a broken folder, names the fault and starts neither a server nor a player:
    the stand-in server and the agent's wrapper write to a file when they run as such."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        root = self.folder.name
        self.started = os.path.join(root, "started")
        self.server = executable(root, "server", "echo server >> %s; exit 1" % self.started)
        # The real agent answers the check; run as a player, the wrapper only notes it.
        self.agent = executable(root, "Moravelkin", 'if [ "$1" = --check-config ]; then exec %s "$@"; fi\n'
                                                    "echo player >> %s; exit 1" % (AGENT, self.started))

    def run_tool(self, tool, *args):
        return subprocess.run([sys.executable, tool, "--simulator", self.server, "--agent", self.agent] + list(args),
                              capture_output=True, text=True, timeout=120, stdin=subprocess.DEVNULL)

    def assert_refused(self, done, fault, out=None):
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn(": %s\n" % fault, done.stderr)
        self.assertIn("nothing was started", done.stderr)
        self.assertFalse(os.path.exists(self.started), "a server or a player was started")
        if out:
            self.assertFalse(os.path.exists(out), "the report folder was made")

    def test_every_broken_file_in_every_folder_a_tool_takes(self):
        root = self.folder.name
        team = os.path.join(root, "Opponent")  # a team folder running our player, with one broken file
        for name, edit in BROKEN:
            folder, fault = broken_copy(root, name, edit)
            if os.path.exists(team):
                shutil.rmtree(team)
            shutil.copytree(folder, team)
            shutil.copy(self.agent, os.path.join(team, "Moravelkin"))
            for script in ("start.sh", "kill.sh"):
                executable(team, script, "echo player >> %s; exit 1" % self.started)
            out = os.path.join(root, "out-" + name)
            cases = [
                ("our left team", MATCH, ["--config-left", folder, "--duration", "5", "--out", out], fault),
                ("our right team", MATCH, ["--config-right", folder, "--out", out], fault),
                ("an opponent's team folder", MATCH, ["--opponent", team, "--out", out],
                 fault.replace(folder, team)),
                ("a series", MATCH, ["--config-left", folder, "--repeat", "2", "--out", out], fault),
                ("the goalkeeper drill", DRILL, ["--config", folder, "--out", out], fault),
            ]
            for case, tool, args, expected in cases:
                with self.subTest(file=name, case=case):
                    self.assert_refused(self.run_tool(tool, *args), expected, out)

    def test_an_opponent_folder_is_read_by_its_own_player(self):
        # An opponent folder of an older version of ours holds files our present reader would
        # refuse; its own player is the judge, and a player too old for the check is not asked.
        root = self.folder.name
        folder, _ = broken_copy(root, "kicks.conf", replace("long.swing.kick_knee", "long.swing.kick_knee -20 -30", ""))
        cases = [
            ("its player finds the files sound", "exit 0", 1, "stand-in server"),
            ("its player has no check", "echo 'usage: Moravelkin [-param_name param_value]'; exit 1", 1,
             "stand-in server"),
            ("its player finds a fault", "echo \"$2/kicks.conf:3: long.x: bad\" >&2; exit 1", 1,
             "nothing was started"),
        ]
        for case, check, status, expected in cases:
            with self.subTest(case):
                team = os.path.join(root, "Older")
                if os.path.exists(team):
                    shutil.rmtree(team)
                shutil.copytree(folder, team)
                executable(team, "Moravelkin", 'if [ "$1" = --check-config ]; then %s; fi\nexit 1' % check)
                for script in ("start.sh", "kill.sh"):
                    executable(team, script, "exit 1")
                if os.path.exists(self.started):
                    os.remove(self.started)
                done = self.run_tool(MATCH, "--opponent", team, "--out", os.path.join(root, "out-" + case[:8]))
                self.assertEqual(done.returncode, status, done.stderr)
                if expected == "stand-in server":
                    # Past the check: the tool went on to start the server (which fails here).
                    self.assertTrue(os.path.exists(self.started), done.stderr)
                    self.assertNotIn("nothing was started", done.stderr)
                else:
                    self.assertIn(expected, done.stderr)
                    self.assertIn("Older/kicks.conf:3: long.x: bad", done.stderr)
                    self.assertFalse(os.path.exists(self.started))

    def test_a_folder_that_is_not_there(self):
        missing = os.path.join(self.folder.name, "no-such-config")
        done = self.run_tool(MATCH, "--config-left", missing)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn("is missing from the config folder %s" % missing, done.stderr)
        self.assertFalse(os.path.exists(self.started))

    def test_the_shipped_folder_is_sound(self):
        self.assertEqual(configcheck.faults(AGENT, [CONFIG, "walk.conf=" + os.path.join(CONFIG, "walk.conf")]), [])


class BadNumbersTest(unittest.TestCase):
    """Negative durations, waits and distances are refused like any bad option: usage, status 2,
    nothing started."""

    def test_refused_as_options(self):
        with tempfile.TemporaryDirectory() as root:
            started = os.path.join(root, "started")
            server = executable(root, "server", "echo server >> %s; exit 1" % started)
            agent = executable(root, "agent", "echo agent >> %s; exit 1" % started)
            cases = [
                (MATCH, ["--duration", "-5"], "argument --duration: -5 must not be negative"),
                (MATCH, ["--duration", "nan"], "argument --duration: 'nan' is not a finite number"),
                (MATCH, ["--wait-registered", "0"], "argument --wait-registered: 0 must be greater than 0"),
                (MATCH, ["--before-kickoff", "-1"], "argument --before-kickoff: -1 must not be negative"),
                (MATCH, ["--monitor-step", "x"], "argument --monitor-step: 'x' is not a number"),
                (MATCH, ["--agent-port", "70000"], "argument --agent-port: 70000 is not a port from 1 to 65535"),
                (MATCH, ["--duration", "-5", "--repeat", "2"], "argument --duration: -5 must not be negative"),
                (DRILL, ["--settle", "-1"], "argument --settle: -1 must not be negative"),
                (DRILL, ["--watch", "0"], "argument --watch: 0 must be greater than 0"),
                (DRILL, ["--near", "-4"], "argument --near: -4 must be greater than 0"),
            ]
            for tool, args, message in cases:
                with self.subTest(" ".join(args)):
                    done = subprocess.run([sys.executable, tool, "--simulator", server, "--agent", agent,
                                           "--out", os.path.join(root, "out")] + args,
                                          capture_output=True, text=True, timeout=60)
                    self.assertEqual(done.returncode, 2, done.stderr)
                    self.assertIn("usage:", done.stderr)
                    self.assertIn(message, done.stderr)
                    self.assertFalse(os.path.exists(started))
                    self.assertFalse(os.path.exists(os.path.join(root, "out")))


class ReasonLineTest(unittest.TestCase):
    def test_the_last_line_that_says_something(self):
        with tempfile.TemporaryDirectory() as root:
            cases = [
                ("walk.conf:3: step_height: 'x' is not a number\n", "walk.conf:3: step_height: 'x' is not a number"),
                ("formation.conf:9: f1: missing\n  \n\n", "formation.conf:9: f1: missing"),
                ("first\nConnection failed with: 'Connection refused'\n", "Connection failed with: 'Connection refused'"),
                ("", None),
            ]
            for text, line in cases:
                with self.subTest(text):
                    path = os.path.join(root, "agent.log")
                    with open(path, "w") as f:
                        f.write(text)
                    self.assertEqual(configcheck.reason(path), line)
            self.assertIsNone(configcheck.reason(os.path.join(root, "none.log")))
            self.assertEqual(configcheck.ended("player L3", -11, os.path.join(root, "none.log")),
                             "player L3 was killed by signal 11: its log is empty (see %s)"
                             % os.path.join(root, "none.log"))


if __name__ == "__main__":
    unittest.main()

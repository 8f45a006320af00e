"""An opponent team folder that cannot play: a clear message, every process stopped, a failure
status, and the report folder kept. The stand-in server never shows right-side robots, so a team
that starts fine still never appears on the field."""

import json
import os
import tempfile
import unittest

import toolpath  # noqa: F401
from test_match import alive, executable, run
from test_series import stand_ins
from simfield import opponent


def team_folder(folder, start=None, kill="exit 0"):
    team = os.path.join(folder, "team")
    os.makedirs(team)
    if start is not None:
        executable(team, "start.sh", start)
    if kill is not None:
        executable(team, "kill.sh", kill)
    return team


class OpponentFailureTest(unittest.TestCase):
    def test_a_team_that_cannot_play_stops_the_match_clearly(self):
        cases = [
            # (name, start.sh, kill.sh, message, whether the server started)
            ("no start.sh", None, "exit 0", "has no start.sh", False),
            ("no kill.sh", "exit 0", None, "has no kill.sh", False),
            ("start.sh fails", "echo cannot reach $1:$2 >&2; exit 3", "exit 0",
             "the opponent's start.sh exited with status 3; see", True),
            # Its player stays, and its kill.sh stops nothing: the tool stops it by its pid.
            ("never registers", "sleep 300 & echo $! > {folder}/player.pid; exit 0", "exit 0",
             "put no robot on the field within 2 s of its start.sh", True),
        ]
        for name, start, kill, message, started in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                agent_pids = os.path.join(folder, "agents.pid")
                team = team_folder(folder, start and start.format(folder=folder), kill)
                out = os.path.join(folder, "report")
                done = run(*stand_ins(folder, agent_pids), "--opponent", team, "--duration", "1",
                           "--wait-registered", "2", "--quiet", "--out", out)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(message, done.stderr)
                with open(os.path.join(out, "meta.json")) as f:
                    meta = json.load(f)
                self.assertFalse(meta["complete"])
                self.assertIn(message, " ".join(meta["problems"]))
                self.assertEqual(os.path.exists(os.path.join(out, "server.log")), started)
                for pids in (agent_pids, os.path.join(folder, "player.pid")):
                    if os.path.exists(pids):
                        with open(pids) as f:
                            self.assertFalse([p for p in f.read().split() if alive(int(p))], pids)
                if name == "start.sh fails":
                    with open(os.path.join(out, "opponent_start.log")) as f:
                        self.assertIn("cannot reach 127.0.0.1:", f.read())
                if name == "never registers":
                    self.assertTrue(os.path.exists(os.path.join(folder, "player.pid")))
                    self.assertIn("left 1 processes running after kill.sh; stopped by pid", done.stderr)

    def test_team_names_the_server_takes(self):
        cases = [("/teams/Blue", (), "Blue"), ("/teams/my team (2)/", (), "myteam2"), ("/teams/()", (), "Opponent"),
                 ("/teams/Moravelkin", ("Moravelkin",), "MoravelkinR")]
        for folder, taken, name in cases:
            with self.subTest(folder):
                self.assertEqual(opponent.team_name(folder, taken), name)


if __name__ == "__main__":
    unittest.main()

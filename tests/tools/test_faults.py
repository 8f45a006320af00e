"""Killing and restarting players in a match: the option's values, the checks against the match,
and the takeover time read from the teammates' roles."""

import argparse
import os
import subprocess
import sys
import unittest

import toolpath  # noqa: F401  (puts tools/ on the path)
from simfield import faults

MATCH = os.path.join(toolpath.REPOSITORY, "tools", "match")


class KillOptionTest(unittest.TestCase):
    def test_values(self):
        good = [("L7@120", ("L", 7, 120.0)), ("R1@0", ("R", 1, 0.0)), ("L9@12.5", ("L", 9, 12.5)),
                (" L2@3 ", ("L", 2, 3.0)), ("Lball@60", ("L", faults.BALL_HOLDER, 60.0))]
        for text, (side, unum, at) in good:
            kill = faults.parse_kill(text)
            self.assertEqual((kill.side, kill.unum, kill.at), (side, unum, at), text)
        bad = {"L0@10": "number 1 to 9", "L10@10": "number 1 to 9", "X7@10": "side L or R", "L7": "L7@120",
               "L7@": "L7@120", "L7@-1": "0 or more", "L7@nan": "0 or more", "L7@inf": "0 or more",
               "L7@ten": "0 or more", "7@10": "L7@120", "": "L7@120"}
        for text, said in bad.items():
            with self.assertRaises(argparse.ArgumentTypeError, msg=text) as caught:
                faults.parse_kill(text)
            self.assertIn(said, str(caught.exception), text)

    def test_kills_are_checked_against_the_match(self):
        k = faults.parse_kill
        cases = [
            ([k("L7@10")], ["L"], [7], None, None),
            ([k("L7@10"), k("R7@10")], ["L", "R"], [7], None, None),
            ([k("R7@10")], ["L"], range(1, 10), None, "no player on side R"),
            ([k("L7@10")], ["L"], [9], None, "player 7 is not started"),
            ([k("L7@10"), k("L7@20")], ["L"], [7], None, "killed before"),
            # Back at 15 s: killed again at 20 s is fine, at 12 s it is not yet back.
            ([k("L7@10"), k("L7@20")], ["L"], [7], 5.0, None),
            ([k("L7@10"), k("L7@12")], ["L"], [7], 5.0, "back at 15"),
            ([k("Lball@10"), k("Lball@11")], ["L"], [7], None, None),
            ([k("Rball@10")], ["L"], [7], None, "no player on side R"),
        ]
        for kills, sides, players, restart, said in cases:
            problem = faults.check(kills, sides, list(players), restart)
            if said is None:
                self.assertIsNone(problem, kills)
            else:
                self.assertIn(said, problem or "", kills)

    def test_bad_values_are_refused_with_status_2_before_anything_starts(self):
        for argv, said in ((["--kill", "L7@soon"], "--kill"), (["--kill", "R7@10", "--teams", "1"], "side R"),
                           (["--kill", "L7@10", "--restart-after", "0"], "--restart-after"),
                           (["--kill", "L3@10", "--players", "9"], "player 3 is not started")):
            done = subprocess.run([sys.executable, MATCH, "--simulator", "/nonexistent"] + argv, capture_output=True,
                                  text=True, timeout=60)
            self.assertEqual(done.returncode, 2, (argv, done.stderr))
            self.assertIn(said, done.stderr, argv)
            self.assertNotIn("Traceback", done.stderr)


class TakeoverTest(unittest.TestCase):
    SURVIVORS = {
        "L2": [(10.0, "support"), (12.9, "goalie"), (13.0, "goalie")],
        "L7": [(10.0, "support"), (11.2, "ball"), (20.0, "support")],
        "L8": [(10.0, "ball"), (11.0, "support"), (11.5, "setpiece")],
    }

    def test_the_first_survivor_to_take_the_job(self):
        cases = [
            ("goalie", 10.0, (2.9, "L2")),
            # L8 had the ball role too when the ball player was killed: no gap.
            ("ball", 10.0, (0.0, "L8")),
            ("setpiece", 11.1, (0.1, "L7")),
            ("support", 10.0, (None, None)),
            (None, 10.0, (None, None)),
            ("goalie", 13.0, (0.0, "L2")),
            ("goalie", 20.0, (0.0, "L2")),
            ("goalie", 9.0, (3.9, "L2")),
        ]
        for role, at, expected in cases:
            self.assertEqual(faults.takeover(role, self.SURVIVORS, at), expected, (role, at))

    def test_time_placed_after_a_goal_is_not_time_in_play(self):
        modes = [(40.0, "PlayOn"), (41.8, "Goal_Left"), (44.8, "KickOff_Right"), (46.0, "PlayOn")]
        cases = [((40.0, 44.8), 3.0), ((42.0, 44.8), 2.8), ((40.0, 41.0), 0.0), ((43.0, 50.0), 1.8)]
        for (start, end), expected in cases:
            self.assertAlmostEqual(faults.placement_seconds(modes, start, end), expected, places=6,
                                   msg=(start, end))

    def test_the_last_whole_line_gives_the_role_now(self):
        import tempfile
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "belief_L7.log")
            cases = [("time playmode role\n", None), ("time playmode role\n1.00 PlayOn support\n", "support"),
                     ("time playmode role\n1.00 PlayOn support\n1.02 PlayOn ball\n", "ball"),
                     # A line still being written does not count.
                     ("time playmode role\n1.00 PlayOn ball\n1.02 PlayOn supp", "ball")]
            for text, role in cases:
                with open(path, "w") as f:
                    f.write(text)
                self.assertEqual(faults.last_role(path), role, text)
            self.assertIsNone(faults.last_role(os.path.join(folder, "none.log")))
            self.assertIsNone(faults.last_role(None))

    def test_role_at_a_time(self):
        rows = [(1.0, "support"), (2.0, "ball"), (3.0, "support")]
        self.assertIsNone(faults.role_at(rows, 0.5))
        self.assertEqual(faults.role_at(rows, 2.5), "ball")
        self.assertEqual(faults.role_at(rows, 9), "support")


if __name__ == "__main__":
    unittest.main()

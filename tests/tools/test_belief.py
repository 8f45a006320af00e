"""The agent's belief log against the ground truth."""

import math
import os
import re
import tempfile
import unittest

import toolpath  # noqa: F401
from simfield import belief


def truth(t, x, y, heading, pm="PlayOn"):
    return {"t": t, "pm": pm, "x": x, "y": y, "heading": heading, "up": 1.0}


def row(t, x, y, heading, pm="PlayOn"):
    return {"time": t, "playmode": pm, "x": x, "y": y, "heading": heading, "fallen": 0, "standing_up": 0}


class ErrorsTest(unittest.TestCase):
    def test_joins_by_game_time_in_the_own_frame(self):
        track = [truth(0.0, -3.0, 1.0, 10.0, pm="BeforeKickOff")] + [truth(0.04 * i, -3.0, 1.0, 10.0)
                                                                       for i in range(1, 6)]
        cases = [
            # (name, side, belief row, expected (position error, heading error) or None: not joined)
            ("left, exact", "L", row(0.08, -3.0, 1.0, 10.0), (0.0, 0.0)),
            ("left, off by 0.3 m and 20 degrees", "L", row(0.12, -3.3, 1.0, -10.0), (0.3, 20.0)),
            ("heading across +-180", "L", row(0.12, -3.0, 1.0, 10.0 - 360.0), (0.0, 0.0)),
            ("right team: the truth mirrored", "R", row(0.12, 3.0, -1.0, 190.0), (0.0, 0.0)),
            ("right team read unmirrored is far off", "R", row(0.12, -3.0, 1.0, 10.0), (6.325, 180.0)),
            ("nearest frame by time", "L", row(0.13, -3.0, 1.0, 10.0), (0.0, 0.0)),
            ("before kick-off: time stands still", "L", row(0.0, -3.0, 1.0, 10.0, pm="BeforeKickOff"), None),
            ("no frame close enough in time", "L", row(0.5, -3.0, 1.0, 10.0), None),
        ]
        for name, side, r, expected in cases:
            with self.subTest(name):
                joined = belief.errors([r], track, side)
                if expected is None:
                    self.assertEqual(joined, [])
                else:
                    self.assertEqual(len(joined), 1)
                    self.assertAlmostEqual(joined[0][1], expected[0], places=3)
                    self.assertAlmostEqual(joined[0][2], expected[1], places=3)

    def test_summary_overall_and_after_getups(self):
        # Errors 0.1 m / 5 degrees, except 2 m / 120 degrees in the 3 s after a get-up at t = 10.
        joined = [(t * 0.5, 2.0 if 10.0 <= t * 0.5 <= 13.0 else 0.1, 120.0 if 10.0 <= t * 0.5 <= 13.0 else 5.0)
                  for t in range(60)]
        s = belief.summary(joined, getup_ends=[10.0])
        self.assertEqual(s["overall"]["samples"], 60)
        self.assertAlmostEqual(s["overall"]["position_median"], 0.1)
        self.assertAlmostEqual(s["overall"]["heading_p90"], 120.0)
        self.assertEqual(s["after_getup"]["samples"], 7)
        self.assertAlmostEqual(s["after_getup"]["position_median"], 2.0)
        self.assertEqual(belief.summary([], [])["overall"],
                         {"samples": 0, "position_median": None, "position_p90": None, "heading_median": None,
                          "heading_p90": None})

    def test_percentile_interpolates(self):
        self.assertAlmostEqual(belief.percentile([1, 2, 3, 4], 50), 2.5)
        self.assertAlmostEqual(belief.percentile([5, 1, 3], 90), 4.6)
        self.assertEqual(belief.percentile([7], 90), 7)


STEP = 0.04


def walking_track(seconds, x, y, heading, up=lambda t: 1.0, pm="PlayOn"):
    """Truth samples every STEP of game time from 1 s on, the pose given as functions of it."""
    n = int(round(seconds / STEP))
    return [{"t": round(1.0 + i * STEP, 3), "pm": pm, "x": x(i * STEP), "y": y(i * STEP),
             "heading": heading(i * STEP), "up": up(i * STEP)} for i in range(n)]


def walk_rows(seconds, wanted, pm="PlayOn", step=0.02):
    """One belief line a cycle with the wanted velocity (or None: no engine)."""
    n = int(round(seconds / step))
    forward, left, turn = wanted if wanted else (None, None, None)
    return [{"time": round(1.0 + i * step, 2), "playmode": pm, "x": 0.0, "y": 0.0, "heading": 0.0,
             "fallen": 0, "standing_up": 0, "walk_forward": forward, "walk_left": left, "walk_turn": turn}
            for i in range(n)]


class WalkComparisonTest(unittest.TestCase):
    def test_wanted_against_the_torso_s_own_frame(self):
        def sway(t):
            return 0.02 * math.sin(2 * math.pi * t / 0.4)  # side to side once a step pair

        cases = [
            # (name, track, wanted, expected achieved (forward, left, turn), ratio)
            ("forwards facing +y, swaying", walking_track(6, x=sway, y=lambda t: 0.3 * t, heading=lambda t: 90.0),
             (0.5, 0.0, 0.0), (0.3, 0.0, 0.0), 0.6),
            ("the right team's robot facing -x",
             walking_track(6, x=lambda t: 3.0 - 0.4 * t, y=lambda t: 0.0, heading=lambda t: 180.0),
             (0.4, 0.0, 0.0), (0.4, 0.0, 0.0), 1.0),
            ("sideways to the right facing +x",
             walking_track(6, x=lambda t: 0.0, y=lambda t: -0.1 * t, heading=lambda t: 0.0),
             (0.0, -0.2, 0.0), (0.0, -0.1, 0.0), None),
            ("turning left through +-180",
             walking_track(6, x=lambda t: 0.0, y=lambda t: 0.0, heading=lambda t: (170 + 30 * t + 180) % 360 - 180),
             (0.0, 0.0, 45.0), (0.0, 0.0, 30.0), None),
        ]
        for name, track, wanted, achieved, ratio in cases:
            with self.subTest(name):
                w = belief.walk_comparison(walk_rows(6, wanted), track)
                self.assertGreater(w["cycles"], 250)
                self.assertEqual((w["wanted"]["forward"], w["wanted"]["left"], w["wanted"]["turn"]), wanted)
                self.assertAlmostEqual(w["achieved"]["forward"], achieved[0], delta=0.01)
                self.assertAlmostEqual(w["achieved"]["left"], achieved[1], delta=0.01)
                self.assertAlmostEqual(w["achieved"]["turn"], achieved[2], delta=0.5)
                self.assertEqual(w["forward_ratio"], ratio)

    def test_only_cycles_of_walking_joined_to_upright_truth_count(self):
        track = walking_track(6, x=lambda t: 0.25 * t, y=lambda t: 0.0, heading=lambda t: 0.0)
        standing = walk_rows(6, (0.0, 0.0, 0.0))
        self.assertIsNone(belief.walk_comparison(walk_rows(6, None), track))
        self.assertEqual(belief.walk_comparison(standing, track),
                         {"cycles": 0, "wanted": {"forward": None, "left": None, "turn": None},
                          "achieved": {"forward": None, "left": None, "turn": None}, "forward_ratio": None})
        # Walking for the middle 2 s only; the lines before kick-off are not joined.
        rows = standing[:100] + walk_rows(6, (0.5, 0.0, 0.0))[100:200] + standing[200:]
        frozen = walk_rows(6, (0.5, 0.0, 0.0), pm="BeforeKickOff")
        w = belief.walk_comparison(frozen + rows, track)
        self.assertEqual(w["cycles"], 100)
        self.assertAlmostEqual(w["forward_ratio"], 0.5, places=2)
        # A beam in the middle of the walk and a fall at its end leave their windows out.
        beamed = walking_track(6, x=lambda t: 0.25 * t + (3.0 if t >= 3.0 else 0.0), y=lambda t: 0.0,
                               heading=lambda t: 0.0, up=lambda t: 0.1 if t >= 5.0 else 1.0)
        clean = belief.walk_comparison(walk_rows(6, (0.5, 0.0, 0.0)), track)
        w = belief.walk_comparison(walk_rows(6, (0.5, 0.0, 0.0)), beamed)
        self.assertAlmostEqual(w["achieved"]["forward"], 0.25, places=3)
        # Left out: 0.4 s of cycles around the beam, and the last 1.2 s (lying within 0.2 s).
        self.assertAlmostEqual(clean["cycles"] - w["cycles"], (0.4 + 1.2) / 0.02, delta=4)


class ReadTest(unittest.TestCase):
    def test_columns_are_those_the_agent_writes(self):
        with open(os.path.join(toolpath.REPOSITORY, "src", "Agent", "BeliefLog.h")) as f:
            source = f.read()
        header = re.search(r"kHeader =((?:\s*\"[^\"]*\")+);", source)
        self.assertIsNotNone(header)
        self.assertEqual("".join(re.findall(r'"([^"]*)"', header.group(1))).split(), list(belief.COLUMNS))

    def test_walk_columns_new_and_old_logs(self):
        head = "1.24 PlayOn -2.310 0.052 -3.5 -0.500 0.010 1.20 0 0 3 0 2 1 1 0 0 0 0.190 -0.040"
        cases = [
            # (name, line, expected (walk_forward, walk_left, walk_turn), or None: skipped)
            ("walking", head + " 0.450 -0.100 12.5", (0.45, -0.1, 12.5)),
            ("standing", head + " 0.000 0.000 0.0", (0.0, 0.0, 0.0)),
            ("no engine", head + " - - -", (None, None, None)),
            ("written before the walk columns", head, (None, None, None)),
            ("one walk column short", head + " 0.450 -0.100", None),
            ("not a number", head + " fast 0 0", None),
        ]
        for name, line, expected in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "belief_L9.log")
                with open(path, "w") as f:
                    f.write(line + "\n")
                rows = belief.read(path)
                if expected is None:
                    self.assertEqual(rows, [])
                else:
                    self.assertEqual(len(rows), 1)
                    self.assertEqual(tuple(rows[0][c] for c in belief.WALK_COLUMNS), expected)
                    self.assertEqual(rows[0]["x"], -2.31)

    def test_reads_lines_and_skips_the_header_and_a_cut_line(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "belief_L9.log")
            with open(path, "w") as f:
                f.write(" ".join(belief.COLUMNS) + "\n")
                f.write("0.00 BeforeKickOff -2.500 0.000 0.0 0.000 0.000 0.00 0 0 0 0 0 0 0 0 0 0 2.500 0.000\n")
                f.write("1.24 PlayOn -2.310 0.052 -3.5 -0.500 0.010 1.20 1 1 3 0 2 1 1 0 0 0 0.190 -0.040\n")
                f.write("1.26 PlayOn -2.3")
            rows = belief.read(path)
        self.assertEqual([r["playmode"] for r in rows], ["BeforeKickOff", "PlayOn"])
        self.assertEqual((rows[1]["time"], rows[1]["x"], rows[1]["heading"], rows[1]["fallen"]), (1.24, -2.31, -3.5, 1))


if __name__ == "__main__":
    unittest.main()

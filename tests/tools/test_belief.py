"""The agent's belief log against the ground truth."""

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


class ReadTest(unittest.TestCase):
    def test_columns_are_those_the_agent_writes(self):
        with open(os.path.join(toolpath.REPOSITORY, "src", "Agent", "BeliefLog.h")) as f:
            source = f.read()
        header = re.search(r"kHeader =((?:\s*\"[^\"]*\")+);", source)
        self.assertIsNotNone(header)
        self.assertEqual("".join(re.findall(r'"([^"]*)"', header.group(1))).split(), list(belief.COLUMNS))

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

"""Course scores from ground truth recorded on the real simulator (tests/data/gait/), and the
tuning file the tuner writes for the agent.

The recordings, made in synchronous mode with tools/simfield/gait_trial.py (monitor step 0.08 s,
from a second before play on):
- straight.jsonl: the straight course with every coefficient 0.01 (slow, straight, upright);
- veer.jsonl: the straight course with a gait from an early search (0.0268 0.0150 0.0068 0.0380
  0.0125 / 0.0123 0.0138 0.0146 0.0185 0.0275): upright, but 22 degrees off its line;
- fall.jsonl: the straight course with every coefficient 0.03 (falls within 2 s);
- waypoints.jsonl: the waypoint course with another early gait (-0.0027 -0.0196 0.0215 0.0121
  0.0202 / 0.0065 0.0114 0.0067 0.0042 0.0059): two of the three points, upright.
"""

import math
import os
import tempfile
import unittest

import toolpath
from simfield import gait
from simfield.truth import load_truth

DATA = os.path.join(toolpath.REPOSITORY, "tests", "data", "gait")


def truth(name):
    return load_truth(os.path.join(DATA, name))


class StraightCourse(unittest.TestCase):
    def test_recorded_walks(self):
        # name: (fell, speed range m/s, veer range degrees)
        cases = {
            "straight.jsonl": (False, (0.1, 0.35), (0, 10)),
            "veer.jsonl": (False, (0.15, 0.5), (20, 90)),
            "fall.jsonl": (True, (-1, 1), (0, 180)),
        }
        results = {}
        for name, (fell, speed, veer) in cases.items():
            with self.subTest(name=name):
                r = gait.straight_walk(truth(name))
                results[name] = r
                self.assertEqual(r["fell"], fell)
                self.assertTrue(speed[0] <= r["speed"] <= speed[1], r)
                self.assertTrue(veer[0] <= r["veer"] <= veer[1], r)
                # The score is the distance per course second less the penalties, recomputed here.
                expected = r["forward"] / gait.STRAIGHT_SECONDS \
                    - gait.VEER_PENALTY * max(0.0, r["veer"] - gait.VEER_ALLOWED) - (gait.FALL_PENALTY if fell else 0)
                self.assertAlmostEqual(r["score"], expected, places=3)
        fall = results["fall.jsonl"]
        self.assertLess(fall["fall_time"], gait.STRAIGHT_SECONDS)
        self.assertAlmostEqual(fall["seconds"], fall["fall_time"], places=2)
        # A fall and a veer both score below the slow straight walk.
        self.assertLess(results["veer.jsonl"]["score"], results["straight.jsonl"]["score"])
        self.assertLess(fall["score"], results["veer.jsonl"]["score"])

    def test_time_before_play_on_and_after_the_course_is_left_out(self):
        frames = truth("straight.jsonl")
        whole = gait.straight_walk(frames)
        self.assertAlmostEqual(whole["seconds"], gait.STRAIGHT_SECONDS, delta=0.1)
        half = gait.straight_walk(frames, seconds=gait.STRAIGHT_SECONDS / 2)
        self.assertLess(half["forward"], whole["forward"])
        # A recording that begins while the previous course's robot still lies in play on.
        stale = [f for f in truth("fall.jsonl") if f["pm"] == "PlayOn"][-5:]
        self.assertEqual(gait.straight_walk(stale + frames), whole)
        without_play_on = [f for f in frames if f["pm"] != "PlayOn"]
        with self.assertRaisesRegex(ValueError, "no ground truth of robot L9 in play on"):
            gait.straight_walk(without_play_on)


class WaypointCourse(unittest.TestCase):
    def test_recorded_course(self):
        r = gait.waypoint_walk(truth("waypoints.jsonl"))
        self.assertFalse(r["fell"])
        self.assertGreaterEqual(r["reached"], 1)
        legs = [math.dist(a, b) for a, b in zip([gait.WAYPOINT_START[:2]] + gait.WAYPOINTS, gait.WAYPOINTS)]
        self.assertGreaterEqual(r["metres"], sum(legs[: r["reached"]]) - 1e-6)
        self.assertAlmostEqual(r["score"], r["metres"] / r["seconds"], places=3)

    def test_a_course_of_unreachable_points_scores_the_progress_towards_the_first(self):
        frames = truth("waypoints.jsonl")
        far = [(gait.WAYPOINT_START[0] + 20, gait.WAYPOINT_START[1])]
        r = gait.waypoint_walk(frames, waypoints=far)
        self.assertEqual(r["reached"], 0)
        self.assertEqual(r["seconds"], gait.WAYPOINT_SECONDS)
        self.assertGreater(r["metres"], 0.5)


class TuningFile(unittest.TestCase):
    def test_written_files_read_back_and_bad_ones_are_named(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        path = os.path.join(folder.name, "pso.in")
        values = [0.0125, -0.003, 0.02, 0.0, 0.01, 0.031, 0.0175, 0.005, 0.012, 0.02]
        gait.write_tuning_file(path, values)
        self.assertEqual(gait.read_tuning_file(path), values)
        with open(path) as f:
            self.assertEqual(len(f.read().splitlines()), 2)
        for text, message in (("0.01 0.02", "holds 2 finite numbers"), ("0.01 x", "could not convert"),
                              ("0.01 " * 9 + "nan", "holds 10 finite numbers")):
            with self.subTest(text=text):
                with open(path, "w") as f:
                    f.write(text)
                with self.assertRaisesRegex(ValueError, "pso.in.*" + message):
                    gait.read_tuning_file(path)
        with self.assertRaisesRegex(ValueError, "not 9"):
            gait.write_tuning_file(path, values[:9])


if __name__ == "__main__":
    unittest.main()


class DriverEvents(unittest.TestCase):
    """When the driver said an event, by its own clock: the course waits for the monitor's frames
    to reach that time (they lag behind the game on a loaded machine)."""

    def test_the_time_of_the_first_line_that_says_it(self):
        from simfield.gait_trial import said_seconds

        cases = [
            ("stop after 10 s\nstanding after 11.04 s\n", "standing after", 11.04),
            ("waypoint 1 after 3 s\ncourse done after 17.5 s\ncourse done after 20 s\n", "course done", 17.5),
            ("lined up after 7 s\n", "course done", None),
            ("course done\n", "course done", -1.0),
            ("course done after soon s\n", "course done", -1.0),
            ("", "standing after", None),
        ]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "walk_trial.log")
            for text, event, seconds in cases:
                with self.subTest(text=text, event=event):
                    with open(path, "w") as f:
                        f.write(text)
                    self.assertEqual(said_seconds(path, event), seconds)
            self.assertIsNone(said_seconds(os.path.join(folder, "missing.log"), "course done"))

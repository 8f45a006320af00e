"""The walk engine's course scores from made-up ground truth, and the walk.conf files the tuner
writes and has the agent's reader judge."""

import math
import os
import re
import stat
import tempfile
import unittest

import toolpath
from simfield import gait, walk_courses, walkconf
from simfield.walk_courses import FALL_PENALTY

STEP = 0.08


def frames_of(poses, ball=(0.0, 0.0, 0.042), balls=None):
    """A recording: a second before kick-off at the first pose, then one play-on frame per pose
    (x, y, heading, up) every STEP seconds; `balls` gives the ball per play-on frame."""
    def robot(x, y, heading, up):
        return {"side": "L", "unum": 9, "x": x, "y": y, "z": 0.35, "heading": heading, "up": up}

    out = [{"n": n, "t": 0.0, "pm": "BeforeKickOff", "ball": list(ball), "robots": [robot(*poses[0])]}
           for n in range(12)]
    for i, pose in enumerate(poses):
        out.append({"n": 12 + i, "t": round(1.0 + i * STEP, 3), "pm": "PlayOn",
                    "ball": list(balls[i] if balls else ball), "robots": [robot(*pose)]})
    return out


def path(seconds, x=lambda t: 0.0, y=lambda t: 0.0, heading=lambda t: 0.0, up=lambda t: 1.0):
    n = int(round(seconds / STEP)) + 1
    return [(x(i * STEP), y(i * STEP), heading(i * STEP), up(i * STEP)) for i in range(n)]


def fallen_after(seconds):
    return lambda t: 0.1 if t >= seconds else 1.0


class Sprint(unittest.TestCase):
    SECONDS = walk_courses.SPRINT_SECONDS

    def test_speed_veer_stop_and_falls(self):
        def straight(speed, angle=0.0):
            a = math.radians(angle)
            # Walks at `speed` until the stop, then stands where it got to.
            return dict(x=lambda t: -8 + speed * min(t, self.SECONDS) * math.cos(a),
                        y=lambda t: speed * min(t, self.SECONDS) * math.sin(a))

        stood = "stop after 10 s\nstanding after 10.8 s\n"
        cases = [
            # (name, path, driver's log, fell, expected score)
            ("fast and straight, standing 0.8 s after the stop", path(13, **straight(0.6)), stood, False, 0.6),
            ("veers 20 degrees", path(13, **straight(0.6, 20)), stood, False,
             0.6 * math.cos(math.radians(20)) - gait.VEER_PENALTY * 15),
            ("takes 2.5 s to stand", path(13, **straight(0.6)), "stop after 10 s\nstanding after 12.5 s\n", False,
             0.6 - walk_courses.STOP_PENALTY * 1.5),
            ("never stands", path(13, **straight(0.6)), "stop after 10 s\n", False,
             0.6 - walk_courses.STOP_PENALTY * (walk_courses.STOP_WINDOW - walk_courses.STOP_ALLOWED)),
            ("falls while stopping", path(11.2, up=fallen_after(11.0), **straight(0.6)), "stop after 10 s\n", True,
             0.6 - FALL_PENALTY - walk_courses.STOP_PENALTY * 2),
            ("falls while walking", path(4.0, up=fallen_after(4.0), **straight(0.5)), "", True,
             0.5 * 4.0 / self.SECONDS - FALL_PENALTY),
        ]
        for name, poses, log, fell, score in cases:
            with self.subTest(name):
                f = walk_courses.sprint_walk(frames_of(poses), log)
                self.assertEqual(f["fell"], fell)
                self.assertAlmostEqual(f["score"], score, places=3)
        walked = walk_courses.sprint_walk(frames_of(path(13, **straight(0.6))), stood)
        self.assertAlmostEqual(walked["speed"], 0.6, places=3)
        self.assertEqual(walked["stop_time"], 0.8)
        self.assertIn("0.600 m/s", walk_courses.describe("sprint", walked))

    def test_veer_is_measured_five_metres_out(self):
        # Straight for 5 m, then a turn of 45 degrees: the veer stays 0.
        def x(t):
            return -8 + 0.6 * min(t, 5 / 0.6) + 0.6 * max(0.0, min(t, 10) - 5 / 0.6) * math.cos(math.pi / 4)

        def y(t):
            return 0.6 * max(0.0, min(t, 10) - 5 / 0.6) * math.sin(math.pi / 4)

        f = walk_courses.sprint_walk(frames_of(path(13, x=x, y=y)), "stop after 10 s\nstanding after 10.5 s\n")
        self.assertLess(f["veer"], 1.0)


class Sideways(unittest.TestCase):
    def test_metres_in_the_asked_direction(self):
        cases = [
            # (name, heading, velocity (vx, vy), direction, expected speed)
            ("to the right facing the far goal", 0.0, (0.0, -0.2), 1, 0.2),
            ("to the left facing the far goal", 0.0, (0.0, 0.2), -1, 0.2),
            ("asked right, went left", 0.0, (0.0, 0.2), 1, -0.2),
            ("to the right facing the left touch line", 90.0, (0.2, 0.0), 1, 0.2),
        ]
        for name, heading, (vx, vy), direction, speed in cases:
            with self.subTest(name):
                poses = path(6, x=lambda t: -8 + vx * t, y=lambda t: vy * t, heading=lambda t: heading)
                f = walk_courses.sideways_walk(frames_of(poses), direction)
                self.assertAlmostEqual(f["speed"], speed, places=3)
                self.assertAlmostEqual(f["score"], speed, places=3)
                self.assertAlmostEqual(f["forward"], 0.0, places=3)
                self.assertFalse(f["fell"])
        poses = path(3.2, y=lambda t: -0.2 * t, up=fallen_after(3.2))
        fell = walk_courses.sideways_walk(frames_of(poses), 1)
        self.assertTrue(fell["fell"])
        self.assertAlmostEqual(fell["fall_time"], 3.2)
        self.assertAlmostEqual(fell["score"], 0.64 / walk_courses.SIDE_SECONDS - FALL_PENALTY, places=3)


class Turning(unittest.TestCase):
    def test_degrees_per_second_across_the_wrap(self):
        def heading(rate, start=150.0):
            return lambda t: (start + rate * t + 180.0) % 360.0 - 180.0

        cases = [
            # (name, heading, drift speed m/s, direction, expected rate, expected score)
            ("left, through +-180", heading(60), 0.0, 1, 60.0, 60 / walk_courses.TURN_SCALE),
            ("right asked, turned left", heading(60), 0.0, -1, -60.0, -60 / walk_courses.TURN_SCALE),
            ("left while wandering 0.9 m", heading(60), 0.15, 1, 60.0,
             60 / walk_courses.TURN_SCALE - walk_courses.DRIFT_PENALTY * (0.9 - walk_courses.DRIFT_ALLOWED)),
            ("faster than a step of the recording can show", heading(300), 0.0, 1, 300.0,
             300 / walk_courses.TURN_SCALE),
        ]
        for name, h, drift, direction, rate, score in cases:
            with self.subTest(name):
                poses = path(6, x=lambda t: -8 + drift * t, heading=h)
                f = walk_courses.turn_on_spot(frames_of(poses), direction)
                self.assertAlmostEqual(f["rate"], rate, delta=0.2)
                self.assertAlmostEqual(f["score"], score, places=3)


class BallCourse(unittest.TestCase):
    BALL = walk_courses.BALL

    def approach(self, seconds, reach=0.2, up=lambda t: 1.0, kick_at=None):
        """Walks from 2.6 m before the ball to `reach` short of it in 10 s; a kick sends the ball
        4 m forwards."""
        bx, by = self.BALL
        start = bx - 2.6
        poses = path(seconds, x=lambda t: start + min(t / 10, 1) * (2.6 - reach), y=lambda t: by, up=up)
        balls = [(bx + (4.0 if kick_at is not None and i * STEP >= kick_at else 0.0), by, 0.042)
                 for i in range(len(poses))]
        return frames_of(poses, balls=balls)

    def test_lining_up_time_is_the_score(self):
        log = "behind the ball after 8 s\nlined up after 13 s\nkicked after 16.5 s\ncourse done after 16.5 s\n"
        f = walk_courses.ball_walk(self.approach(18.5, kick_at=16.6), log)
        self.assertEqual((f["lined_up"], f["kicked"]), (13.0, 16.5))
        self.assertAlmostEqual(f["start_distance"], 2.6, places=3)
        self.assertAlmostEqual(f["score"], 2.6 / 13.0, places=3)
        self.assertAlmostEqual(f["ball_forward"], 4.0, places=3)
        self.assertAlmostEqual(f["closest"], 0.2, places=3)
        self.assertIn("lined up after 13.0 s, kicked after 16.5 s", walk_courses.describe("ball", f))

    def test_without_lining_up_the_progress_counts(self):
        cases = [
            # (name, frames, log, expected score, fell)
            ("comes within 0.6 m, never lines up", self.approach(40, reach=0.6), "", 2.0 / 40, False),
            ("lines up after the course's time", self.approach(40, reach=0.6), "lined up after 41 s\n", 2.0 / 40,
             False),
            ("falls on the way", self.approach(4.8, up=fallen_after(4.8)), "", 0.48 * 2.4 / 40 - FALL_PENALTY, True),
        ]
        for name, frames, log, score, fell in cases:
            with self.subTest(name):
                f = walk_courses.ball_walk(frames, log)
                self.assertIsNone(f["lined_up"])
                self.assertEqual(f["fell"], fell)
                self.assertAlmostEqual(f["score"], score, places=3)


class Courses(unittest.TestCase):
    def test_a_walk_is_the_sum_and_a_course_not_run_counts_as_a_fall(self):
        courses = walk_courses.select("sprint,turn,ball")
        self.assertEqual([c.name for c in courses], ["sprint", "turn", "ball"])
        figures = {"sprint": {"score": 0.5, "fell": False}, "turn": {"score": -0.7, "fell": True}, "ball": None}
        self.assertAlmostEqual(walk_courses.walk_score(figures, courses), 0.5 - 0.7 - FALL_PENALTY)

    def test_selection_by_name(self):
        self.assertEqual([c.name for c in walk_courses.select("ball,side")], ["side_right", "side_left", "ball"])
        self.assertEqual(len(walk_courses.select(",".join(walk_courses.GROUPS))), len(walk_courses.COURSES))
        for text in ("", "sprint,jump"):
            with self.subTest(text=text), self.assertRaisesRegex(ValueError, "the courses are sprint, side"):
                walk_courses.select(text)

    def test_the_driver_s_events(self):
        log = "waypoint 1 after 3.2 s\nlined up after 12.34 s\nlined up after 20 s\nfell after 1e1 s\n"
        self.assertEqual(walk_courses.said_time(log, "lined up"), 12.34)
        self.assertEqual(walk_courses.said_time(log, "fell"), 10.0)
        self.assertIsNone(walk_courses.said_time(log, "kicked"))
        self.assertIsNone(walk_courses.said_time(None, "kicked"))

    def test_a_course_without_the_robot_in_play_on_cannot_be_judged(self):
        before = [f for f in frames_of(path(2)) if f["pm"] != "PlayOn"]
        for course in walk_courses.COURSES.values():
            with self.subTest(course.name), self.assertRaises(ValueError):
                course.score(before, "")


TEMPLATE = """# A walk.
step_duration 0.22   # seconds
max_forward 0.7
# the leg
hip_height 0.185
joint_gain 90
"""


def reader_table():
    """{name: (min, max)} of the agent's reader, from its source."""
    with open(os.path.join(toolpath.REPOSITORY, "src", "Motion", "LegGeometry.h")) as f:
        constants = {}
        for name, expression in re.findall(r"constexpr double (\w+) = ([^;\[]+);", f.read()):
            constants[name] = eval(expression, {}, dict(constants))
    with open(os.path.join(toolpath.REPOSITORY, "src", "Motion", "WalkParameters.cpp")) as f:
        rows = re.findall(r'\{"(\w+)", &WalkParameters::\w+, ([^,]+), ([^,}]+)(, true)?\}', f.read())
    return {name: (eval(low, {}, constants), eval(high, {}, constants), bool(optional))
            for name, low, high, optional in rows}


def driver():
    """The trial driver of the build, or None."""
    path = os.environ.get("MORAVELKIN_WALK_TRIAL") or os.path.join(toolpath.REPOSITORY, "build", "walk_trial")
    return path if os.access(path, os.X_OK) else None


class WalkConf(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def file(self, text, name="walk.conf"):
        path = os.path.join(self.folder.name, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_a_candidate_keeps_the_start_file_s_layout(self):
        values = {"step_duration": 0.1834567891, "max_forward": 0.9, "hip_height": 0.185, "joint_gain": 120.0,
                  "arm_swing": 150.0}
        text = walkconf.render(values, TEMPLATE)
        self.assertEqual(text, "# A walk.\nstep_duration 0.183457   # seconds\nmax_forward 0.9\n# the leg\n"
                               "hip_height 0.185\njoint_gain 120\narm_swing 150\n")
        self.assertEqual(walkconf.read(self.file(text)), {name: float("%.6g" % v) for name, v in values.items()})

    def test_faulty_files_are_named_with_their_line(self):
        cases = [
            ("step_duration\n", ":1: expected 'name value'"),
            ("# ok\nmax_forward 0.7 0.8\n", ":2: expected 'name value'"),
            ("max_forward fast\n", ":1: max_forward: 'fast' is not a number"),
            ("max_forward 0.7\nmax_forward 0.8\n", ":2: max_forward is given twice"),
        ]
        for text, message in cases:
            with self.subTest(text=text), self.assertRaisesRegex(ValueError, re.escape("walk.conf" + message)):
                walkconf.read(self.file(text))

    def test_the_searched_settings(self):
        start = walkconf.read(self.file(TEMPLATE))
        self.assertEqual(walkconf.searched(start), ["step_duration", "hip_height", "max_forward", "joint_gain"])
        self.assertEqual(walkconf.searched(start, ["max_forward", "hip_height", "max_forward"]),
                         ["max_forward", "hip_height"])
        with self.assertRaisesRegex(ValueError, "cannot search arm_swing, turn_coupling"):
            walkconf.searched(start, ["arm_swing", "turn_coupling"])
        with self.assertRaisesRegex(ValueError, "the start file does not set torso_lean"):
            walkconf.searched(start, ["torso_lean"])
        low, high = walkconf.SEARCH["max_forward"]
        for value, share in ((low, 0.0), (high, 1.0), ((low + high) / 2, 0.5), (low - 1, 0.0), (high + 1, 1.0)):
            with self.subTest(value=value):
                self.assertAlmostEqual(walkconf.to_share("max_forward", value), share)
        self.assertAlmostEqual(walkconf.from_share("max_forward", 0.25), low + 0.25 * (high - low))

    def test_search_boxes_lie_within_the_reader_s_ranges(self):
        table = reader_table()
        self.assertIn("max_forward", table)
        shipped = walkconf.read(os.path.join(toolpath.REPOSITORY, "config", "walk.conf"))
        # The shipped file sets every setting the reader needs, and nothing it does not know.
        self.assertLessEqual({name for name, row in table.items() if not row[2]}, set(shipped))
        self.assertLessEqual(set(shipped), set(table))
        for name, (low, high) in walkconf.SEARCH.items():
            with self.subTest(name):
                self.assertIn(name, table)
                self.assertLess(low, high)
                self.assertGreaterEqual(low, table[name][0])
                self.assertLessEqual(high, table[name][1])

    def test_the_agent_s_reader_judges_a_candidate(self):
        walk_trial = driver()
        if walk_trial is None:
            self.skipTest("build/walk_trial is not built")
        shipped = walkconf.read(os.path.join(toolpath.REPOSITORY, "config", "walk.conf"))
        self.assertIsNone(walkconf.check(walk_trial, self.file(walkconf.render(shipped))))
        cases = [
            # (change, what the reader names)
            ({"max_forward": 1.0, "step_duration": 0.36, "hip_height": 0.205, "stride_scale": 1},
             "max_forward: a step of 0.36 m"),
            ({"max_forward": 1.0, "step_duration": 0.36, "hip_height": 0.205, "stride_scale": 1.5},
             "max_forward: a step of 0.54 m"),
            ({"joint_gain": 151}, "joint_gain: 151 is outside 1 to 150"),
        ]
        for change, message in cases:
            with self.subTest(change=change):
                problem = walkconf.check(walk_trial, self.file(walkconf.render(dict(shipped, **change))))
                self.assertRegex(problem, r"^/.*walk\.conf:\d+: " + re.escape(message))
        missing = walkconf.check(walk_trial, self.file("step_duration 0.2\n"))
        self.assertRegex(missing, "setting '.*' is missing")

    def test_a_reader_that_cannot_run_refuses(self):
        self.assertRegex(walkconf.check(os.path.join(self.folder.name, "none"), self.file(TEMPLATE)),
                         "the reader could not be run")
        silent = self.file("#!/bin/sh\nexit 3\n", "silent")
        os.chmod(silent, os.stat(silent).st_mode | stat.S_IXUSR)
        self.assertEqual(walkconf.check(silent, self.file(TEMPLATE)), "the reader refused it (status 3)")


if __name__ == "__main__":
    unittest.main()


class Spread(unittest.TestCase):
    def test_each_run_and_the_least_mean_largest_and_falls(self):
        courses = walk_courses.select("sprint,turn")
        runs = [
            {"sprint": {"speed": 0.9, "tracking": 0.95, "halt_time": 0.3, "stop_time": 0.9, "fell": False},
             "turn": {"rate": 120.0, "drift": 0.1, "fell": False}},
            {"sprint": {"speed": 1.1, "tracking": 0.97, "halt_time": None, "stop_time": None, "fell": True},
             "turn": None},
        ]
        lines = walk_courses.spread(runs, courses)
        self.assertEqual(lines[0], "sprint: 2 runs, 1 with a fall")
        self.assertEqual(lines[1], "  m/s: 0.900 1.100 (least 0.900, mean 1.000, largest 1.100, spread 0.200)")
        self.assertEqual(lines[3], "  s to rest after the stop: 0.30 - (least 0.30, mean 0.300, largest 0.30, spread 0.00)")
        # A course that no run walked is left out; one run of the turn is its spread.
        self.assertIn("turn: 1 runs, 0 with a fall", lines)
        self.assertIn("  degrees/s: 120.0 (least 120.0, mean 120.000, largest 120.0, spread 0.0)", lines)
        self.assertEqual(walk_courses.spread([], courses), [])


class Stretched(unittest.TestCase):
    def test_the_walks_last_as_long_as_asked_and_are_scored_over_it(self):
        courses = walk_courses.stretched(walk_courses.select("sprint,side,turn,ball"), 60)
        by_name = {c.name: c for c in courses}
        self.assertEqual(by_name["sprint"].args, ["--gain", "1", "--stop-after", "60"])
        self.assertEqual(by_name["sprint"].seconds, 60 + walk_courses.STOP_WINDOW)
        self.assertEqual(by_name["turn"].seconds, 60)
        self.assertIs(by_name["ball"], walk_courses.COURSES["ball"])
        # 0.2 m/s to the right for a minute: 0.2 m/s over the minute, not 12 m over 6 s.
        poses = path(60, y=lambda t: -0.2 * t)
        self.assertAlmostEqual(by_name["side_right"].score(frames_of(poses))["score"], 0.2, places=3)
        # The sprint's stop is looked for after the minute.
        sprint = by_name["sprint"].score(frames_of(path(63, x=lambda t: -8 + 0.5 * min(t, 60))),
                                         "stop after 60 s\nstanding after 60.5 s\n", {"max_forward": 0.5})
        self.assertAlmostEqual(sprint["speed"], 0.5, places=3)
        self.assertEqual(sprint["tracking"], 1.0)
        self.assertEqual(sprint["halt_time"], 0.0)

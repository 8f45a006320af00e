"""The figures of a ball left to nobody, from small synthetic ground truths and role rows."""

import unittest

import toolpath  # noqa: F401
from simfield import ballcare, teamplay, teamtables

STEP = 0.04


def truth(*parts):
    """Frames from parts (seconds, play mode, ball (x, y), {(side, unum): (x, y)}); the ball
    rolls from the part's ball to `to` when the part gives one."""
    frames = []
    for part in parts:
        seconds, pm, ball, robots = part[:4]
        to = part[4] if len(part) > 4 else ball
        count = int(round(seconds / STEP))
        for k in range(count):
            n = len(frames)
            share = k / count
            at = [ball[0] + (to[0] - ball[0]) * share, ball[1] + (to[1] - ball[1]) * share, 0.042]
            frames.append({"n": n, "t": round(n * STEP, 3), "pm": pm, "score": [0, 0], "ball": at,
                           "robots": [{"side": s, "unum": u, "x": p[0], "y": p[1], "z": 0.38, "heading": 0.0,
                                       "up": 1.0} for (s, u), p in sorted(robots.items())]})
    return frames


NEAR_LEFT = {("L", 2): (-1.0, 0.0), ("R", 2): (3.0, 0.0)}  # left nearest, 1 m from the ball at 0, 0
AT_BALL = {("L", 2): (-0.3, 0.0), ("R", 2): (3.0, 0.0)}


class FreeBallTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("free 2 s, left nearest", [(2.0, "PlayOn", (0, 0), NEAR_LEFT)], (2.0, 1), (0.0, 0)),
            ("a run of 1 s or less is a player arriving", [(1.0, "PlayOn", (0, 0), NEAR_LEFT)], (0.0, 0), (0.0, 0)),
            ("somebody within 0.6 m: not free", [(3.0, "PlayOn", (0, 0), AT_BALL)], (0.0, 0), (0.0, 0)),
            ("the right side nearest", [(2.0, "PlayOn", (2.0, 0), NEAR_LEFT)], (0.0, 0), (2.0, 1)),
            ("a rolling ball does not lie", [(2.0, "PlayOn", (0, 0), NEAR_LEFT, (1.2, 0))], (0.0, 0), (0.0, 0)),
            ("not in play on", [(3.0, "free_kick_left", (0, 0), NEAR_LEFT)], (0.0, 0), (0.0, 0)),
            ("two runs split by a touch",
             [(1.6, "PlayOn", (0, 0), NEAR_LEFT), (0.4, "PlayOn", (0, 0), AT_BALL), (1.2, "PlayOn", (0, 0), NEAR_LEFT)],
             (2.8, 2), (0.0, 0)),
            ("a set piece between ends the run",
             [(0.8, "PlayOn", (0, 0), NEAR_LEFT), (1.0, "KickIn_Left", (0, 0), NEAR_LEFT),
              (0.8, "PlayOn", (0, 0), NEAR_LEFT)], (0.0, 0), (0.0, 0)),
        ]
        for name, parts, left, right in cases:
            with self.subTest(name):
                got = ballcare.free_ball(truth(*parts), STEP)
                self.assertAlmostEqual(got["L"]["seconds"], left[0], delta=0.05)
                self.assertEqual(got["L"]["runs"], left[1])
                self.assertAlmostEqual(got["R"]["seconds"], right[0], delta=0.05)
                self.assertEqual(got["R"]["runs"], right[1])

    def test_share_and_longest(self):
        frames = truth((1.0, "PlayOn", (0, 0), AT_BALL), (3.0, "PlayOn", (0, 0), NEAR_LEFT))
        got = ballcare.free_ball(frames, STEP)["L"]
        self.assertAlmostEqual(got["share"], 0.75, delta=0.02)
        self.assertAlmostEqual(got["longest_s"], 3.0, delta=0.05)
        self.assertIsNone(ballcare.free_ball(truth((1.0, "BeforeKickOff", (0, 0), NEAR_LEFT)), STEP)["L"]["share"])


def rows(*spans):
    """Role rows every 0.02 s: spans of (from, to, role)."""
    out = []
    for start, end, role in spans:
        t = start
        while t < end - 1e-9:
            out.append((round(t, 2), role))
            t += 0.02
    return out


class NoBallRoleTest(unittest.TestCase):
    def test_cases(self):
        frames = truth((4.0, "PlayOn", (0, 0), NEAR_LEFT))
        cases = [
            ("one player always has it", {("L", 2): rows((0, 4, "ball"))}, (0.0, 0)),
            ("handed over between two", {("L", 2): rows((0, 2, "ball"), (2, 4, "support")),
                                         ("L", 3): rows((0, 2, "support"), (2, 4, "ball"))}, (0.0, 0)),
            ("a gap of a second", {("L", 2): rows((0, 1, "ball"), (1, 2, "support"), (2, 4, "ball")),
                                   ("L", 3): rows((0, 4, "support"))}, (1.0, 1)),
            ("the set piece's taker counts", {("L", 8): rows((0, 4, "setpiece"))}, (0.0, 0)),
            ("all supporting", {("L", 2): rows((0, 4, "support")), ("L", 3): rows((0, 4, "waiting"))}, (4.0, 1)),
            ("a player that stopped writing holds nothing", {("L", 2): rows((0, 1, "ball"))}, (2.5, 1)),
            ("the other side's logs do not count", {("R", 2): rows((0, 4, "ball")),
                                                    ("L", 2): rows((0, 4, "support"))}, (4.0, 1)),
        ]
        for name, role_rows, expected in cases:
            with self.subTest(name):
                got = ballcare.no_ball_role(frames, STEP, role_rows, "L")
                self.assertAlmostEqual(got["seconds"], expected[0], delta=0.05)
                self.assertEqual(got["runs"], expected[1])

    def test_not_known_without_logs(self):
        frames = truth((1.0, "PlayOn", (0, 0), NEAR_LEFT))
        self.assertIsNone(ballcare.no_ball_role(frames, STEP, {("L", 2): rows((0, 1, "ball"))}, "R"))
        self.assertIsNone(ballcare.no_ball_role(frames, STEP, {("R", 2): []}, "R"))

    def test_only_play_on_counts(self):
        frames = truth((1.0, "KickOff_Left", (0, 0), NEAR_LEFT), (2.0, "PlayOn", (0, 0), NEAR_LEFT))
        got = ballcare.no_ball_role(frames, STEP, {("L", 8): rows((0, 1, "setpiece"), (1, 3, "support"))}, "L")
        self.assertAlmostEqual(got["seconds"], 2.0, delta=0.05)
        self.assertAlmostEqual(got["share"], 1.0, delta=0.03)


class ReportTableTest(unittest.TestCase):
    def test_figures_in_the_team_play_section(self):
        frames = truth((2.0, "PlayOn", (0, 0), NEAR_LEFT))
        figures = teamplay.figures(frames, {"players": []}, STEP, {("L", 2): rows((0, 1, "ball"), (1, 2, "support"))})
        self.assertAlmostEqual(figures["L"]["ball_free"]["seconds"], 2.0, delta=0.05)
        self.assertAlmostEqual(figures["L"]["no_ball_role"]["seconds"], 1.0, delta=0.05)
        self.assertIsNone(figures["R"]["no_ball_role"])
        text = "\n".join(teamtables.markdown(figures))
        self.assertRegex(text, r"\| L \| 2\.0 s \(100\.0%; 1 runs over 1 s, longest 2\.0 s\) \| 1\.0 s \(5\d\.\d%")
        self.assertRegex(text, r"\| R \| 0\.0 s \(0\.0%; 0 runs over 1 s, longest 0\.0 s\) \| not known \|")


if __name__ == "__main__":
    unittest.main()

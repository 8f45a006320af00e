"""The goalkeeper drill's shots and its judgement, without a simulator."""

import contextlib
import io
import math
import os
import random
import tempfile
import unittest

import toolpath  # noqa: F401

from simfield import goalie_drill as drill


class KeeperConfigTest(unittest.TestCase):
    def test_the_keeper_plays_without_the_team_file(self):
        with tempfile.TemporaryDirectory() as root:
            config = os.path.join(root, "config")
            os.makedirs(os.path.join(config, "server"))
            for name in ("formation.conf", "team.conf", "walk.conf", os.path.join("server", "naosoccersim.rb")):
                with open(os.path.join(config, name), "w") as f:
                    f.write(name)
            out = os.path.join(root, "out")
            os.makedirs(out)
            for _ in range(2):  # a second drill into the same folder starts from a fresh copy
                copy = drill.keeper_config(config, out)
            self.assertEqual(sorted(os.listdir(copy)), ["formation.conf", "server", "walk.conf"])
            with open(os.path.join(copy, "server", "naosoccersim.rb")) as f:
                self.assertEqual(f.read(), os.path.join("server", "naosoccersim.rb"))
            self.assertTrue(os.path.exists(os.path.join(config, "team.conf")))


class ShotTest(unittest.TestCase):
    def test_drawn_shots_stay_in_their_ranges_and_aim_inside_the_posts(self):
        rng = random.Random(5)
        for _ in range(300):
            shot = drill.draw_shot(rng)
            self.assertTrue(4.0 <= shot.distance <= 8.0, shot.describe())
            self.assertLessEqual(abs(math.degrees(math.atan2(shot.y, shot.x - drill.GOAL_LINE_X))),
                                 drill.SHOT_ANGLE + 1e-9)
            self.assertAlmostEqual(math.hypot(shot.vx, shot.vy), shot.speed)
            self.assertTrue(6.0 <= shot.speed <= 8.0)
            # The velocity points at the aim, which lies inside the posts.
            self.assertLess(abs(shot.aim_y), drill.GOAL_HALF_WIDTH - drill.BALL_RADIUS)
            t = (drill.GOAL_LINE_X - shot.x) / shot.vx
            self.assertAlmostEqual(shot.y + shot.vy * t, shot.aim_y)

    def test_reaching_draws_only_shots_that_reach_the_goal(self):
        rng = random.Random(7)
        shots = [drill.draw_shot(rng, reaching=True) for _ in range(50)]
        self.assertTrue(all(s.reaches for s in shots))
        # From 4 to 8 m at 6 to 8 m/s most shots stop short on their own.
        everyday = [drill.draw_shot(random.Random(k)) for k in range(200)]
        self.assertGreater(sum(not s.reaches for s in everyday), 100)

    def test_reaching_is_refused_when_no_shot_can_reach(self):
        self.assertIsNone(drill.draw_shot(random.Random(1), near=12, far=14, reaching=True))

    def test_the_same_seed_draws_the_same_shots(self):
        a = [drill.draw_shot(random.Random(3)).describe() for _ in range(3)]
        b = [drill.draw_shot(random.Random(3)).describe() for _ in range(3)]
        self.assertEqual(a, b)


class RangesTest(unittest.TestCase):
    def ranges(self, *argv):
        return drill.shot_ranges(drill.parser().parse_args(list(argv)))

    def test_options_give_the_ranges(self):
        cases = [
            ("everyday", [], (4.0, 8.0, 6.0, 8.0, False)),
            ("reaching", ["--reaching"], (4.0, 8.0, 6.0, 8.0, True)),
            ("own ranges", ["--near", "3", "--fast", "9"], (3.0, 8.0, 6.0, 9.0, False)),
            ("close", ["--close"], (2.5, 4.0, 6.0, 9.0, True)),
            ("close and reaching", ["--close", "--reaching"], (2.5, 4.0, 6.0, 9.0, True)),
        ]
        for name, argv, expected in cases:
            self.assertEqual(self.ranges(*argv), expected, name)

    def test_clashing_options_are_refused_by_name(self):
        with self.assertRaisesRegex(ValueError, "--near, --fast"):
            self.ranges("--close", "--near", "3", "--fast", "7")
        with self.assertRaisesRegex(ValueError, "--near must not exceed --far"):
            self.ranges("--near", "9")

    def test_the_run_stops_on_a_clash_before_starting_anything(self):
        args = drill.parser().parse_args(["--close", "--slow", "7", "--agent", "/nonexistent"])
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            self.assertEqual(drill.run(args), (2, []))
        self.assertIn("leave out --slow", errors.getvalue())

    def test_close_shots_are_close_fast_and_would_all_go_in(self):
        near, far, slow, fast, reaching = self.ranges("--close")
        rng = random.Random(11)
        for _ in range(300):
            shot = drill.draw_shot(rng, near, far, slow, fast, reaching)
            self.assertTrue(2.5 <= shot.distance <= 4.0, shot.describe())
            self.assertTrue(6.0 <= shot.speed <= 9.0, shot.describe())
            self.assertTrue(shot.reaches_with_margin, shot.describe())
            self.assertLess(abs(shot.aim_y), drill.GOAL_HALF_WIDTH - drill.AIM_MARGIN + 1e-9)


def frame(ball, conceded=0):
    return {"ball": ball, "score": [0, conceded], "robots": []}


class JudgeTest(unittest.TestCase):
    def test_crossing_the_goal_line(self):
        line = drill.GOAL_LINE_X - drill.BALL_RADIUS
        cases = [
            ("between the posts", (-10.3, 0.5, 0.04), (-10.7, 0.6, 0.04), True),
            ("wide of a post", (-10.3, 1.3, 0.04), (-10.7, 1.4, 0.04), False),
            ("crossing inside, ending beside the post", (-10.4, 0.9, 0.04), (-10.8, 1.3, 0.04), True),
            ("not yet over the whole ball", (-10.3, 0, 0.04), (line + 0.01, 0, 0.04), False),
            ("already inside before", (-10.7, 0, 0.04), (-10.9, 0, 0.04), False),
            ("no ball", None, (-10.9, 0, 0.04), False),
        ]
        for name, previous, ball, expected in cases:
            self.assertEqual(drill.crossed_goal_line(previous, ball), expected, name)

    def test_judge(self):
        saved = [frame((-7, 0, 0.04)), frame((-9.8, 0, 0.04)), frame((-9.2, 0.3, 0.04))]
        self.assertEqual(drill.judge(saved, 0), "kept out")
        rolled_in = [frame((-10.2, 0, 0.04)), frame((-10.6, 0, 0.04))]
        self.assertEqual(drill.judge(rolled_in, 0), "goal")
        # The server counted it (the ball may be back on the centre spot by the next frame).
        counted = [frame((-10.2, 0, 0.04)), frame((0, 0, 0.04), conceded=1)]
        self.assertEqual(drill.judge(counted, 0), "goal")
        self.assertEqual(drill.judge(counted, 1), "kept out")

    def test_tally_counts_reaching_shots_apart(self):
        reaching = drill.Shot(-6.5, 0, 0, 8)
        short = drill.Shot(-2.5, 0, 0, 6)
        self.assertTrue(reaching.reaches)
        self.assertFalse(short.reaches)
        results = [(reaching, "kept out"), (reaching, "goal"), (short, "kept out")]
        self.assertEqual(drill.tally(results), (2, 3, 1, 2))


if __name__ == "__main__":
    unittest.main()

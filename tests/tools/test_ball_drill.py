"""The ball drill's figures from ground-truth frames, without a simulator."""

import unittest

import toolpath  # noqa: F401

from simfield import ball_drill as drill

BALL = (5.5, 0.0)


def frame(t, robot, ball, pm="PlayOn"):
    return {"t": t, "pm": pm, "ball": [ball[0], ball[1], 0.04],
            "robots": [{"side": "L", "unum": drill.STRIKER, "x": robot[0], "y": robot[1]}]}


def walk_and_dribble(speed=0.7, dribble_gap=0.3, start_x=-2.5):
    """A robot walking at `speed` up to the ball and on, the ball dribble_gap ahead once touched;
    play is on from t 0 with the ball on the centre spot until the trainer moves it at t 0.2."""
    frames = [frame(0.0, (start_x, 0), (0, 0)), frame(0.1, (start_x, 0), (0, 0))]
    t, x = 0.2, start_x
    while t < 40:
        touched = x >= BALL[0] - dribble_gap
        ball = (x + dribble_gap, 0) if touched else BALL
        frames.append(frame(round(t, 2), (x, 0), ball))
        t += 0.04
        x += speed * 0.04
    return frames


class MeasureTest(unittest.TestCase):
    def test_times_the_walk_the_touch_and_the_dribble(self):
        f = drill.measure(walk_and_dribble(), BALL)
        # 7.7 m to the touch at 0.7 m/s, from the frame with the ball at its place.
        self.assertAlmostEqual(f["first_touch"], 7.7 / 0.7, delta=0.1)
        self.assertAlmostEqual(f["near_to_moving"], 0.7 / 0.7, delta=0.1)
        self.assertAlmostEqual(f["dribble_speed"], 0.7, delta=0.02)
        self.assertAlmostEqual(f["dribble_time"], 5.0 / 0.7, delta=0.1)
        self.assertAlmostEqual(f["dribble_farthest"], 0.3, delta=0.01)

    def test_what_never_happened_is_none(self):
        # The robot stands still: no touch, no dribble; it never comes near.
        frames = [frame(t / 10, (-2.5, 0), BALL) for t in range(100)]
        f = drill.measure(frames, BALL)
        self.assertEqual(f, {"first_touch": None, "near_to_moving": None, "dribble_time": None,
                             "dribble_speed": None, "dribble_farthest": None})

    def test_the_ball_not_yet_placed_and_other_play_modes_are_not_counted(self):
        frames = [frame(0.0, (-2.5, 0), (0, 0)), frame(0.5, (-2.5, 0), BALL, pm="BeforeKickOff")]
        frames += walk_and_dribble()[2:]
        f = drill.measure(frames, BALL)
        self.assertAlmostEqual(f["first_touch"], 7.7 / 0.7, delta=0.1)

    def test_a_short_dribble_has_no_dribble_figures(self):
        f = drill.measure(walk_and_dribble(), BALL, dribble=100)
        self.assertIsNotNone(f["first_touch"])
        self.assertIsNone(f["dribble_speed"])

    def test_bad_options_are_refused(self):
        for argv in (["--runs", "0"], ["--duration", "-1"], ["--dribble", "0"]):
            self.assertEqual(drill.main(argv), 2, argv)
        with self.assertRaises(SystemExit):
            drill.parser().parse_args(["--robot", "1,2"])



class MoveOptionTest(unittest.TestCase):
    def test_the_pose_is_three_numbers(self):
        from simfield import match
        self.assertEqual(match.parser().parse_args(["--move=-2.5,4,-180"]).move, (-2.5, 4.0, -180.0))
        self.assertIsNone(match.parser().parse_args([]).move)
        for bad in ("1,2", "1,2,3,4", "a,b,c"):
            with self.assertRaises(SystemExit, msg=bad):
                match.parser().parse_args(["--move=" + bad])


if __name__ == "__main__":
    unittest.main()

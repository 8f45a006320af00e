"""Shots, shots on target, goals and danger time from small synthetic frame sequences."""

import unittest

import toolpath  # noqa: F401
from simfield import shots

STEP = 0.04


def frame(n, robots, ball, pm="PlayOn", score=(0, 0)):
    return {"n": n, "t": n * STEP, "pm": pm, "score": list(score), "ball": ball,
            "robots": [dict(side=s, unum=u, x=x, y=y, z=0.35, heading=0.0, up=1.0) for s, u, x, y in robots]}


def kick(at, velocity, side="L", others=(), still=5, moving=30):
    """The ball at rest at `at` with the kicker just behind it, then rolling at `velocity` m/s."""
    behind = -0.15 if side == "L" else 0.15
    robots = [(side, 9, at[0] + behind, at[1])] + list(others)
    frames = [frame(n, robots, [at[0], at[1], 0.04]) for n in range(still)]
    for k in range(1, moving + 1):
        x, y = at[0] + velocity[0] * k * STEP, at[1] + velocity[1] * k * STEP
        frames.append(frame(still - 1 + k, robots, [x, y, 0.04]))
    return frames


def aimed_at(at, y_on_line, side="L", speed=3.0):
    """The velocity from `at` that meets the goal line `side` attacks at height `y_on_line`."""
    goal_x = shots.attacked_goal_x(side)
    dx, dy = goal_x - at[0], y_on_line - at[1]
    norm = (dx * dx + dy * dy) ** 0.5
    return speed * dx / norm, speed * dy / norm


class ShotsTest(unittest.TestCase):
    def test_which_kicks_are_shots(self):
        cases = [
            # (name, ball at, velocity, kicking side, (shots, on target))
            ("from 3.5 m straight at the goal", (7.0, 0.0), (3.0, 0.0), "L", (1, 1)),
            ("at the goal mouth but beside the post", (7.0, 0.0), aimed_at((7.0, 0.0), 1.3), "L", (1, 0)),
            ("far wide of the post", (7.0, 0.0), aimed_at((7.0, 0.0), 2.5), "L", (0, 0)),
            ("from 9.5 m", (1.0, 0.0), (3.0, 0.0), "L", (0, 0)),
            ("away from the goal", (7.0, 0.0), (-3.0, 0.0), "L", (0, 0)),
            ("a slow nudge", (7.0, 0.0), (0.5, 0.0), "L", (0, 0)),
            ("the right team at the left goal", (-7.0, 0.5), (-3.0, 0.0), "R", (1, 1)),
            ("the right team at its own goal", (7.0, 0.0), (3.0, 0.0), "R", (0, 0)),
        ]
        for name, at, velocity, side, expected in cases:
            with self.subTest(name):
                got = shots.figures(kick(at, velocity, side), STEP)["sides"][side]
                self.assertEqual((got["shots"], got["on_target"]), expected)
                other = shots.figures(kick(at, velocity, side), STEP)["sides"]["R" if side == "L" else "L"]
                self.assertEqual(other["shots"], 0)

    def test_a_shot_cut_short_by_a_dead_ball_still_counts_when_it_moved_far_enough(self):
        frames = kick((9.0, 0.0), (3.0, 0.0), moving=8)
        frames += [frame(13 + k, [("L", 9, 8.85, 0.0)], [0.0, 0.0, 0.04], pm="Goal_Left", score=(1, 0))
                   for k in range(5)]
        got = shots.figures(frames, STEP)["sides"]["L"]
        self.assertEqual((got["shots"], got["on_target"], got["goals"]), (1, 1, 1))

    def test_goals_from_the_score(self):
        scores = [(0, 0), (0, 0), (1, 0), (1, 0), (1, 1), (2, 1), (2, 1)]
        frames = [frame(n, [], None, score=s) for n, s in enumerate(scores)]
        self.assertEqual(shots.goals(frames), {"L": 2, "R": 1})


class DangerTimeTest(unittest.TestCase):
    def frames(self, opponent, defenders, ball=None, pm="PlayOn", count=25):
        ball = ball or [opponent[0] - 0.2, opponent[1], 0.04]
        robots = [("R", 9) + tuple(opponent)] + [("L", 2 + k) + tuple(d) for k, d in enumerate(defenders)]
        return [frame(n, robots, ball, pm=pm) for n in range(count)]

    def test_danger_time_of_the_left_side(self):
        cases = [
            # (name, opponent at, defenders at, ball, play mode, seconds)
            ("unmarked 3.5 m from the goal", (-7.0, 0.0), [(-3.0, 2.0)], None, "PlayOn", 1.0),
            ("marked from 0.8 m", (-7.0, 0.0), [(-7.5, 0.6)], None, "PlayOn", 0.0),
            ("8.5 m from the goal", (-2.0, 0.0), [(3.0, 2.0)], None, "PlayOn", 0.0),
            ("the ball 1 m from it", (-7.0, 0.0), [(3.0, 2.0)], [-8.0, 0.0, 0.04], "PlayOn", 0.0),
            ("a defender nearest the ball", (-7.0, 0.0), [(-7.6, 2.0), (-7.35, -0.1)], [-7.3, 0.0, 0.04],
             "PlayOn", 0.0),
            ("before a kick-off", (-7.0, 0.0), [(3.0, 2.0)], None, "BeforeKickOff", 0.0),
        ]
        for name, opponent, defenders, ball, pm, expected in cases:
            with self.subTest(name):
                frames = self.frames(opponent, defenders, ball, pm)
                self.assertAlmostEqual(shots.danger_time(frames, STEP, "L"), expected, places=2)
                # The same scene is no danger for the side that holds the ball.
                self.assertEqual(shots.danger_time(frames, STEP, "R"), 0.0)

    def test_in_the_report_figures_per_side(self):
        frames = self.frames((-7.0, 0.0), [(-3.0, 2.0)])
        sides = shots.figures(frames, STEP)["sides"]
        self.assertAlmostEqual(sides["L"]["danger_time"], 1.0, places=2)
        self.assertEqual(sides["R"]["danger_time"], 0.0)
        lines = "\n".join(shots.markdown(shots.figures(frames, STEP)))
        self.assertIn("| L | 0 | 0 | 0 | 1.0 |", lines)


if __name__ == "__main__":
    unittest.main()

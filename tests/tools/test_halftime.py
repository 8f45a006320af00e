"""Halves: the options' plan, the half's length from the environment, and each half's kick-off,
score and still players from small synthetic frame sequences."""

import contextlib
import io
import unittest

import toolpath  # noqa: F401
from simfield import halftime, match

STEP = 0.04


class PlanTest(unittest.TestCase):
    def test_options_to_halves_and_first_half(self):
        cases = [
            # (name, --halves, --duration, half length, (halves, first half s) or the refusal's words)
            ("nothing given: a whole match", None, None, 300.0, (2, 300.0)),
            ("two halves of a shortened half", 2, None, 30.0, (2, 30.0)),
            ("one whole half", 1, None, 300.0, (1, 300.0)),
            ("--duration alone: one half cut short", None, 60.0, 300.0, (1, 60.0)),
            ("--duration 0: stop before kick-off", None, 0.0, 300.0, (1, 0.0)),
            ("--halves 1 and --duration", 1, 45.0, 300.0, (1, 45.0)),
            ("--duration as long as the half", None, 300.0, 300.0, (1, 300.0)),
            ("--halves 2 and --duration", 2, 60.0, 300.0, "--duration plays one half"),
            ("--duration beyond the half", None, 40.0, 30.0, "longer than the server's half of 30 s"),
        ]
        for name, halves, duration, length, expected in cases:
            with self.subTest(name):
                if isinstance(expected, str):
                    with self.assertRaises(halftime.HalfTimeError) as caught:
                        halftime.plan(halves, duration, length)
                    self.assertIn(expected, str(caught.exception))
                else:
                    self.assertEqual(halftime.plan(halves, duration, length), expected)

    def test_half_length_from_the_environment(self):
        self.assertEqual(halftime.half_length({}), 300.0)
        self.assertEqual(halftime.half_length({"MORAVELKIN_HALF_TIME": ""}), 300.0)
        self.assertEqual(halftime.half_length({"MORAVELKIN_HALF_TIME": " 30 "}), 30.0)
        for bad in ("thirty", "0", "-5", "nan", "inf"):
            with self.subTest(bad):
                with self.assertRaises(halftime.HalfTimeError) as caught:
                    halftime.half_length({"MORAVELKIN_HALF_TIME": bad})
                self.assertIn("MORAVELKIN_HALF_TIME=%s" % bad, str(caught.exception))

    def test_the_match_refuses_contradictory_options_before_starting_anything(self):
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            status = match.main(["--halves", "2", "--duration", "30", "--simulator", "/nonexistent/server"])
        self.assertEqual(status, 2)
        self.assertIn("tools/match: --duration plays one half", err.getvalue())


def frame(n, t, pm, half, score, robots):
    return {"n": n, "t": t, "pm": pm, "half": half, "score": list(score), "ball": [0.0, 0.0, 0.04],
            "robots": [dict(side=s, unum=u, x=x, y=0.0, z=0.35, heading=h, up=1.0) for s, u, x, h in robots]}


def half_frames(start_n, half, t0, kickoff_mode, score_at_end, walker_speed, turner_rate, count=100):
    """A kick-off, then play on: L9 walks along x at `walker_speed` m/s, R9 turns at `turner_rate`
    degrees/s, L1 stands still; the score changes to `score_at_end` in the half's last frame."""
    frames = [frame(start_n, t0, "BeforeKickOff", half, (0, 0) if half == 1 else score_at_end[0], [])]
    for k in range(count):
        n = start_n + 1 + k
        robots = [("L", 9, -1.0 + walker_speed * k * STEP, 0.0), ("R", 9, 1.0, 180.0 + turner_rate * k * STEP),
                  ("L", 1, -10.0, 0.0)]
        pm = kickoff_mode if k < 10 else "PlayOn"
        score = score_at_end[1] if k == count - 1 else score_at_end[0]
        frames.append(frame(n, t0 + k * STEP, pm, half, score, robots))
    return frames


class SummaryTest(unittest.TestCase):
    def test_each_half_kick_off_score_and_still_players(self):
        first = half_frames(0, 1, 0.0, "KickOff_Left", ((0, 0), (1, 0)), 0.5, 90.0)
        second = half_frames(len(first), 2, 4.0, "KickOff_Right", ((1, 0), (1, 2)), 0.0, 0.0)
        halves = halftime.summary(first + second, STEP)
        self.assertEqual([(h["half"], h["kickoff"], h["score"], h["still"]) for h in halves], [
            (1, "L", [1, 0], ["L1"]),
            (2, "R", [1, 2], ["L1", "L9", "R9"]),
        ])
        table = "\n".join(halftime.markdown(halves))
        self.assertIn("| 1 | L | 1 : 0 | 1 : 0 |", table)
        self.assertIn("| 2 | R | 0 : 2 | 1 : 2 |", table)
        self.assertEqual(halftime.score_text({"score": [1, 2], "halves": halves}), "score 1 : 2 (halves 1 : 0, 0 : 2)")

    def test_a_recording_without_halves_is_one_half(self):
        frames = half_frames(0, 1, 0.0, "KickOff_Left", ((0, 0), (0, 0)), 0.5, 0.0)
        for f in frames:
            del f["half"]
        halves = halftime.summary(frames, STEP)
        self.assertEqual([(h["half"], h["kickoff"]) for h in halves], [(1, "L")])

    def test_a_second_half_never_kicked_off_is_not_played(self):
        first = half_frames(0, 1, 0.0, "KickOff_Left", ((0, 0), (0, 0)), 0.5, 0.0)
        waiting = [frame(len(first) + k, 4.0, "BeforeKickOff", 2, (0, 0), [("L", 9, -1.0, 0.0)]) for k in range(20)]
        halves = halftime.summary(first + waiting, STEP)
        self.assertEqual([(h["half"], h["kickoff"], h["played"], h["still"]) for h in halves],
                         [(1, "L", True, ["L1", "R9"]), (2, None, False, [])])
        self.assertIn("(not played)", "\n".join(halftime.markdown(halves)))
        # The score counts the halves played only: one half's score, not "1 : 0, 0 : 0".
        self.assertEqual(halftime.score_text({"score": [1, 0], "halves": halves}), "score 1 : 0")


if __name__ == "__main__":
    unittest.main()

"""Team-play figures of the match report from small synthetic ground truths and belief logs."""

import json
import math
import os
import tempfile
import unittest

import toolpath  # noqa: F401
from simfield import belief, match, report, roles, teamplay
from simfield.touches import touch_events

STEP = 0.04


def truth(*parts):
    """Frames from parts (seconds, play mode, ball (x, y) or None, {(side, unum): (x, y[, up])});
    game time runs on through every part."""
    frames = []
    for seconds, pm, ball, robots in parts:
        for _ in range(int(round(seconds / STEP))):
            n = len(frames)
            frames.append({"n": n, "t": round(n * STEP, 3), "pm": pm, "score": [0, 0],
                           "ball": None if ball is None else [ball[0], ball[1], 0.042],
                           "robots": [{"side": side, "unum": unum, "x": p[0], "y": p[1],
                                       "z": 0.38 if len(p) < 3 or p[2] > 0.5 else 0.1, "heading": 0.0,
                                       "up": p[2] if len(p) > 2 else 1.0}
                                      for (side, unum), p in sorted(robots.items())]})
    return frames


def play(seconds, robots, ball=(0.0, 0.0), pm="PlayOn"):
    return (seconds, pm, ball, robots)


class CrowdingTest(unittest.TestCase):
    def test_teammates_near_the_ball_player(self):
        far = {("L", 9): (5.0, 5.0)}
        cases = [
            # (name, parts, expected (share with at most one teammate near, mean near) for L)
            ("alone at the ball", [play(1, {("L", 2): (0.1, 0), **far})], (1.0, 0.0)),
            ("one teammate within 1 m is allowed", [play(1, {("L", 2): (0.1, 0), ("L", 3): (0.9, 0), **far})],
             (1.0, 1.0)),
            ("two within 1 m: crowded", [play(1, {("L", 2): (0.1, 0), ("L", 3): (0.6, 0), ("L", 4): (0.1, -0.8)})],
             (0.0, 2.0)),
            ("half the time crowded",
             [play(1, {("L", 2): (0.1, 0), ("L", 3): (0.6, 0), ("L", 4): (0.1, -0.8)}),
              play(1, {("L", 2): (0.1, 0), ("L", 3): (3.0, 0), ("L", 4): (0.1, -3.0)})], (0.5, 1.0)),
            # L5 is crowded by three, but L3 is nearer the ball and has only L5 within 1 m.
            ("counted around the robot nearest the ball",
             [play(1, {("L", 3): (0.3, 0), ("L", 5): (-0.6, 0), ("L", 6): (-0.6, 0.5), ("L", 7): (-0.6, -0.5)})],
             (1.0, 1.0)),
            ("opponents close do not count",
             [play(1, {("L", 2): (0.1, 0), ("R", 3): (0.5, 0), ("R", 4): (0.0, 0.5)})], (1.0, 0.0)),
            ("only in play on",
             [play(1, {("L", 2): (0.1, 0), **far}),
              play(3, {("L", 2): (0.1, 0), ("L", 3): (0.6, 0), ("L", 4): (0.1, -0.8)}, pm="KickIn_Left")],
             (1.0, 0.0)),
            ("frames without the ball are left out",
             [play(1, {("L", 2): (0.1, 0), **far}),
              play(1, {("L", 2): (0.1, 0), ("L", 3): (0.6, 0), ("L", 4): (0.1, -0.8)}, ball=None)], (1.0, 0.0)),
        ]
        for name, parts, (share, mean) in cases:
            with self.subTest(name):
                got = teamplay.crowding(truth(*parts), "L")
                in_play = [p for p in parts if p[1] == "PlayOn" and p[2] is not None]
                self.assertEqual(got["frames"], sum(round(p[0] / STEP) for p in in_play))
                self.assertAlmostEqual(got["share_at_most_allowed"], share)
                self.assertAlmostEqual(got["mean_near"], mean)
                self.assertEqual(got["goal_met"], share >= teamplay.CROWD_GOAL)

    def test_none_without_play(self):
        self.assertIsNone(teamplay.crowding(truth(play(1, {("L", 2): (0, 0)}, pm="BeforeKickOff")), "L"))
        self.assertIsNone(teamplay.crowding(truth(play(1, {("L", 2): (0, 0)})), "R"))


class CollisionFallsTest(unittest.TestCase):
    def test_who_was_close_when_the_fall_started(self):
        stand, lie = (-3.0, 0.0), (-3.0, 0.0, 0.1)
        cases = [
            # (name, others while L3 stands, others as it falls, expected (teammate, opponent) falls)
            ("teammate within 0.5 m", {("L", 4): (-3.4, 0)}, {("L", 4): (-3.4, 0)}, (1, 0)),
            ("opponent within 0.5 m", {("R", 2): (-3.0, 0.3)}, {("R", 2): (-3.0, 0.3)}, (0, 1)),
            ("both", {("L", 4): (-3.4, 0), ("R", 2): (-3.0, 0.3)}, {("L", 4): (-3.4, 0), ("R", 2): (-3.0, 0.3)},
             (1, 1)),
            ("teammate at 0.6 m: a fall of its own", {("L", 4): (-3.6, 0)}, {("L", 4): (-3.6, 0)}, (0, 0)),
            ("teammate close before, gone when it falls", {("L", 4): (-3.2, 0)}, {("L", 4): (-5.0, 0)}, (0, 0)),
        ]
        for name, before, during, (mates, opponents) in cases:
            with self.subTest(name):
                frames = truth(play(1, {("L", 3): stand, ("L", 8): (4, 4), **before}),
                               play(2, {("L", 3): lie, ("L", 8): (4, 4), **during}))
                built = report.build(frames, step=STEP)
                got = teamplay.collision_falls(frames, STEP, {(p["side"], p["unum"]): p["fall_events"]
                                                               for p in built["players"]}, "L")
                self.assertEqual((got["falls"], got["teammate"], got["opponent"]), (1, mates, opponents))
                players = {p["unum"]: p for p in got["players"]}
                self.assertEqual((players[3]["teammate"], players[3]["opponent"]), (mates, opponents))
                self.assertEqual(players[8]["falls"], 0)
                self.assertEqual(len(got["events"]), 1 if mates or opponents else 0)
                if got["events"]:
                    self.assertEqual(got["events"][0]["unum"], 3)
                    self.assertAlmostEqual(got["events"][0]["t"], 1.0)

    def test_teammates_knocking_each_other_down_count_for_both(self):
        frames = truth(play(1, {("L", 3): (0, 0), ("L", 4): (0.3, 0)}),
                       play(2, {("L", 3): (0, 0, 0.1), ("L", 4): (0.3, 0, 0.2)}))
        figures = teamplay.figures(frames, report.build(frames, step=STEP), STEP)
        falls = figures["L"]["collision_falls"]
        self.assertEqual((falls["falls"], falls["teammate"]), (2, 2))
        self.assertEqual([(e["unum"], e["teammates"]) for e in falls["events"]], [(3, [4]), (4, [3])])
        self.assertNotIn("R", figures)


class SpreadTest(unittest.TestCase):
    def test_distances_between_outfield_robots(self):
        goalie = {("L", 1): (-10, 0)}
        cases = [
            # (name, parts, expected (nearest median, pair median)); None: no figure
            ("two robots 3 m apart", [play(1, {("L", 2): (0, 0), ("L", 3): (3, 0), **goalie})], (3.0, 3.0)),
            ("three in a row at 0, 2 and 6 m", [play(1, {("L", 2): (0, 0), ("L", 3): (2, 0), ("L", 4): (6, 0)})],
             (8 / 3, 4.0)),
            ("the goalkeeper next to one is left out",
             [play(1, {("L", 1): (0.5, 0), ("L", 2): (0, 0), ("L", 3): (3, 0)})], (3.0, 3.0)),
            ("opponents are left out", [play(1, {("L", 2): (0, 0), ("L", 3): (3, 0), ("R", 2): (1, 0)})], (3.0, 3.0)),
            ("median over frames", [play(1, {("L", 2): (0, 0), ("L", 3): (2, 0)}),
                                    play(2, {("L", 2): (0, 0), ("L", 3): (0, 4)})], (4.0, 4.0)),
            ("only in play on", [play(1, {("L", 2): (0, 0), ("L", 3): (3, 0)}),
                                 play(3, {("L", 2): (0, 0), ("L", 3): (0.5, 0)}, pm="KickIn_Right")], (3.0, 3.0)),
            ("one outfield robot only", [play(1, {("L", 2): (0, 0), **goalie})], None),
        ]
        for name, parts, expected in cases:
            with self.subTest(name):
                got = teamplay.spread(truth(*parts), "L")
                if expected is None:
                    self.assertIsNone(got)
                    continue
                self.assertAlmostEqual(got["nearest_median"], expected[0], places=3)
                self.assertAlmostEqual(got["pairwise_median"], expected[1], places=3)

    def test_series_is_short_and_follows_the_spread(self):
        frames = truth(play(100, {("L", 2): (0, 0), ("L", 3): (2, 0)}), play(100, {("L", 2): (0, 0), ("L", 3): (6, 0)}))
        series = teamplay.spread(frames, "L")["series"]
        self.assertLessEqual(len(series), teamplay.SERIES_POINTS + 1)
        self.assertGreater(len(series), teamplay.SERIES_POINTS / 2)
        self.assertEqual([p[0] for p in series], sorted(p[0] for p in series))
        self.assertEqual({(p[1], p[2]) for p in series if p[0] < 99}, {(2.0, 2.0)})
        self.assertEqual({(p[1], p[2]) for p in series if p[0] > 101}, {(6.0, 6.0)})


class SetPieceTest(unittest.TestCase):
    def test_our_robots_near_the_ball_at_their_set_pieces(self):
        ball = (5.0, 7.0)
        cases = [
            # (name, parts, expected [(mode, seconds, near ball s, in circle s, robots)] for L)
            ("their kick-in: the first second is free",
             [play(3, {("L", 2): (4.0, 6.0)}, ball, "KickIn_Right")], [("KickIn_Right", 3.0, 2.0, None, [2])]),
            ("kept the distance", [play(3, {("L", 2): (5.0, 4.9)}, ball, "corner_kick_right")],
             [("corner_kick_right", 3.0, 0.0, None, [])]),
            ("left within the first second",
             [play(0.8, {("L", 2): (5.0, 6.0)}, ball, "goal_kick_right"),
              play(2, {("L", 2): (5.0, 4.0)}, ball, "goal_kick_right")],
             [("goal_kick_right", 2.8, 0.0, None, [])]),
            ("robot-seconds add up over robots",
             [play(3, {("L", 2): (4.0, 6.0), ("L", 3): (6.0, 6.0), ("R", 4): (5.0, 6.8)}, ball, "free_kick_right")],
             [("free_kick_right", 3.0, 4.0, None, [2, 3])]),
            ("the centre circle counts at a kick-off only", [play(2, {("L", 2): (0.5, 0.0)}, ball, "free_kick_right")],
             [("free_kick_right", 2.0, 0.0, None, [])]),
            ("our own set piece is not counted", [play(3, {("L", 2): (5.0, 6.8)}, ball, "KickIn_Left")], []),
            ("two set pieces in a row, each with its first second",
             [play(2, {("L", 2): (4.0, 6.0)}, ball, "KickIn_Right"),
              play(2, {("L", 2): (4.0, 6.0)}, ball, "free_kick_right")],
             [("KickIn_Right", 2.0, 1.0, None, [2]), ("free_kick_right", 2.0, 1.0, None, [2])]),
            ("their kick-off: the centre circle too, without a ball",
             [play(3, {("L", 2): (-1.9, 0.0), ("L", 3): (-2.1, 0.0)}, None, "KickOff_Right")],
             [("KickOff_Right", 3.0, 0.0, 2.0, [2])]),
            ("their kick-off with the ball on the spot",
             [play(2, {("L", 2): (-1.5, 0.0), ("L", 3): (-3.0, 0.0)}, (0.0, 0.0), "KickOff_Right")],
             [("KickOff_Right", 2.0, 1.0, 1.0, [2])]),
        ]
        for name, parts, expected in cases:
            with self.subTest(name):
                got = teamplay.set_pieces(truth(*parts), STEP, "L")
                episodes = [(e["mode"], e["seconds"], e["near_ball_s"], e["in_circle_s"], e["robots"])
                            for e in got["episodes"]]
                self.assertEqual(episodes, expected)
                self.assertAlmostEqual(got["near_ball_s"], sum(e[2] for e in expected))
                self.assertAlmostEqual(got["in_circle_s"], sum(e[3] or 0 for e in expected))

    def test_play_mode_names(self):
        cases = [("KickIn_Left", ("KickIn", "L")), ("corner_kick_right", ("corner_kick", "R")),
                 ("goal_kick_left", ("goal_kick", "L")), ("free_kick_right", ("free_kick", "R")),
                 ("direct_free_kick_left", ("direct_free_kick", "L")), ("KickOff_Right", ("KickOff", "R")),
                 ("PlayOn", None), ("Goal_Left", None), ("BeforeKickOff", None), ("offside_left", None), ("", None)]
        for mode, expected in cases:
            with self.subTest(mode):
                self.assertEqual(teamplay.set_piece(mode), expected)

    def test_free_kicks_against_each_side(self):
        robots = {("L", 2): (0, 0), ("R", 2): (1, 0)}
        frames = truth(play(1, robots), play(1, robots, pm="free_kick_left"), play(1, robots),
                       play(0.6, robots, pm="free_kick_right"), play(0.4, robots, pm="direct_free_kick_right"),
                       play(1, robots, pm="KickIn_Right"), play(1, robots, pm="free_kick_left"))
        self.assertEqual(teamplay.free_kicks_against(frames, "R"),
                         [{"t": 1.0, "mode": "free_kick_left"}, {"t": 5.0, "mode": "free_kick_left"}])
        self.assertEqual(teamplay.free_kicks_against(frames, "L"),
                         [{"t": 3.0, "mode": "free_kick_right"}, {"t": 3.6, "mode": "direct_free_kick_right"}])


def roll(robots, start, end, speed=3.0):
    """Parts of one frame each: the ball rolling in a straight line from start to end."""
    frames = max(1, int(round(math.dist(start, end) / (speed * STEP))))
    return [play(STEP, robots, (start[0] + (end[0] - start[0]) * i / frames,
                                start[1] + (end[1] - start[1]) * i / frames)) for i in range(frames + 1)]


class BallPlayTest(unittest.TestCase):
    def figures(self, *parts):
        frames = truth(*parts)
        touches = touch_events(frames, STEP)
        return {side: teamplay.ball_play(touches, side) for side in ("L", "R")}

    def test_passes_lost_passes_and_long_kicks(self):
        kicker, ball = {("L", 2): (0.0, 0.0)}, (0.15, 0.0)

        def receive(receiver, at, then):
            robots = {**kicker, receiver: (at[0] + 0.2, at[1])}
            return [play(0.5, robots, ball)] + roll(robots, ball, at) + [play(0.5, robots, at)] \
                + roll(robots, at, then) + [play(1.0, robots, then)]

        none = {"passes": 0, "passes_lost": 0, "long_kicks": 0}
        cases = [
            ("to a teammate 3 m away", receive(("L", 3), (3.0, 0.0), (4.5, 0.0)),
             dict(none, passes=1), dict(none)),
            ("to an opponent", receive(("R", 3), (3.0, 1.0), (1.0, 1.0)),
             dict(none, passes_lost=1), dict(none)),
            ("a push of 1 m to a teammate", receive(("L", 3), (1.1, 0.0), (2.0, 0.0)),
             dict(none), dict(none)),
            ("a long kick that nobody reaches",
             [play(0.5, kicker, ball)] + roll(kicker, ball, (7.5, 0.0)) + [play(2.0, kicker, (7.5, 0.0))],
             dict(none, long_kicks=1), dict(none)),
            ("a goal between the kick and the teammate's touch",
             [play(0.5, {("L", 2): (0.0, 0.0), ("L", 3): (0.2, 3.0)}, ball)]
             + roll({("L", 2): (0.0, 0.0), ("L", 3): (0.2, 3.0)}, ball, (3.0, 0.0))
             + [play(1.0, {("L", 3): (0.2, 3.0)}, (3.0, 0.0), pm="Goal_Left"),
                play(0.5, {("L", 3): (0.2, 3.0)}, (0.0, 3.0), pm="KickOff_Right")]
             + roll({("L", 3): (0.2, 3.0)}, (0.0, 3.0), (1.0, 3.0)),
             dict(none), dict(none)),
        ]
        for name, parts, left, right in cases:
            with self.subTest(name):
                got = self.figures(*parts)
                for side, expected in (("L", left), ("R", right)):
                    self.assertEqual({k: got[side][k] for k in expected}, expected, side)

    def test_the_longest_ball_is_where_it_came_to_rest(self):
        kicker = {("L", 2): (0.0, 0.0)}
        got = self.figures(play(0.5, kicker, (0.15, 0.0)), *roll(kicker, (0.15, 0.0), (4.15, 3.0)),
                           play(2.0, kicker, (4.15, 3.0)))
        self.assertAlmostEqual(got["L"]["longest_m"], 5.0, delta=0.13)
        self.assertIsNone(got["R"]["longest_m"])


HEADER = " ".join(belief.COLUMNS) + "\n"


def belief_line(t, role, pm="PlayOn"):
    return "%.2f %s -2.0 0.3 10.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.100 0.000 0.0 %s\n" % (t, pm, role)


class RolesTest(unittest.TestCase):
    def write(self, folder, name, text):
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_reading_the_role_column(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                ("with the column", HEADER + belief_line(0, "none", "BeforeKickOff") + belief_line(0.02, "support")
                 + belief_line(0.04, "ball") + belief_line(0.06, "ball"),
                 [(0.02, "support"), (0.04, "ball"), (0.06, "ball")]),
                ("a last line cut short", HEADER + belief_line(0.02, "ball") + belief_line(0.04, "support")[:-3],
                 [(0.02, "ball")]),
                ("a line with a field missing", HEADER + belief_line(0.02, "ball") + "0.04 PlayOn -2.0 ball\n"
                 + belief_line(0.06, "keepaway"), [(0.02, "ball"), (0.06, "keepaway")]),
                ("without the column", " ".join(belief.WALK_ERA_COLUMNS) + "\n" + belief_line(0.02, "")[:-2] + "\n", None),
                ("without a header", belief_line(0.02, "ball"), None),
            ]
            for name, text, expected in cases:
                with self.subTest(name):
                    self.assertEqual(roles.read(self.write(folder, "belief_L2.log", text)), expected)

    def test_the_walk_columns_are_still_read_beside_the_role(self):
        with tempfile.TemporaryDirectory() as folder:
            no_engine = belief_line(0.04, "ball").replace("0.100 0.000 0.0", "- - -")
            rows = belief.read(self.write(folder, "belief_L2.log", HEADER + belief_line(0.02, "ball") + no_engine))
        self.assertEqual([(r["time"], r["walk_forward"], r["walk_turn"]) for r in rows],
                         [(0.02, 0.1, 0.0), (0.04, None, None)])

    def test_shares_changes_and_runs(self):
        rows = [(0.02 * i, role) for i, role in enumerate(["support"] * 5 + ["ball"] * 3 + ["support"] * 2
                                                          + ["dribble"] * 2)]
        got = roles.shares(rows)
        self.assertEqual(got, {"cycles": 12, "changes": 3,
                               "shares": {"ball": 0.25, "support": 0.583, "dribble": 0.167}})
        self.assertEqual(list(got["shares"]), ["ball", "support", "dribble"])
        runs = [(round(a, 2), round(b, 2), role) for a, b, role in roles.segments(rows)]
        self.assertEqual(runs, [(0.0, 0.1, "support"), (0.1, 0.16, "ball"), (0.16, 0.2, "support"),
                                (0.2, 0.22, "dribble")])


class ReportFolderTest(unittest.TestCase):
    def test_rebuild_writes_the_figures_and_roles_png(self):
        frames = truth(play(0.4, {("L", 1): (-10, 0), ("L", 2): (-1, 0), ("L", 3): (-3, 2), ("R", 2): (1, 0)},
                            pm="KickOff_Right"),
                       play(2, {("L", 1): (-10, 0), ("L", 2): (-0.2, 0), ("L", 3): (-0.6, 0.5), ("R", 2): (1, 0)}))
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "truth.jsonl"), "w") as f:
                f.writelines(json.dumps(frame) + "\n" for frame in frames)
            with open(os.path.join(folder, "belief_L2.log"), "w") as f:
                f.write(HEADER + "".join(belief_line(0.02 * i, "ball" if i > 20 else "support") for i in range(1, 60)))
            with open(os.path.join(folder, "belief_L3.log"), "w") as f:
                f.write(" ".join(belief.COLUMNS) + "\n" + belief_line(0.02, "")[:-2] + "\n")
            built = match.write_outputs(folder)
            with open(os.path.join(folder, "report.json")) as f:
                saved = json.load(f)["teamplay"]
            with open(os.path.join(folder, "report.md")) as f:
                text = f.read()
            with open(os.path.join(folder, "roles.png"), "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
            self.assertGreater(os.path.getsize(os.path.join(folder, "roles.png")), 1000)
        self.assertEqual(sorted(saved), ["L", "R"])
        self.assertEqual(saved["L"]["roles"], [{"unum": 2, "cycles": 59, "changes": 1,
                                                "shares": {"ball": 0.661, "support": 0.339}}])
        self.assertIsNone(saved["R"]["roles"])
        self.assertEqual(saved["L"]["crowding"]["mean_near"], 1.0)
        self.assertEqual(saved["L"]["spread"]["nearest_median"], built["teamplay"]["L"]["spread"]["nearest_median"])
        self.assertEqual(len(saved["L"]["their_set_pieces"]["episodes"]), 1)
        self.assertIn("## Team play", text)
        self.assertRegex(text, r"\| L \| 100% \| 1\.00 \| 0 / 0 of 0 \|")
        self.assertIn("| L2 | 59 | 0% | 66% | 34% |", text)

    def test_picture_without_roles_or_figures(self):
        from simfield import teamplot
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "roles.png")
            teamplot.draw({}, None, path)
            self.assertGreater(os.path.getsize(path), 1000)


if __name__ == "__main__":
    unittest.main()

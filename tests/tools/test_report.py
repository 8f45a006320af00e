"""The match report's figures from small ground-truth tracks."""

import json
import math
import os
import tempfile
import unittest

import toolpath  # noqa: F401
from simfield import belief, report, self_collisions, touches, truth

STEP = 0.04


def frame(n, robots, ball=None, pm="PlayOn", t=None, score=(0, 0)):
    return {"n": n, "t": n * STEP if t is None else t, "pm": pm, "score": list(score), "ball": ball,
            "robots": [dict(side=s, unum=u, x=x, y=y, z=0.35, heading=h, up=up) for s, u, x, y, h, up in robots]}


STANDING_Z = 0.38


def track_of(ups, xs=None, zs=None):
    xs = xs or [0.0] * len(ups)
    zs = zs or [STANDING_Z] * len(ups)
    return [{"s": i * STEP, "t": i * STEP, "pm": "PlayOn", "x": x, "y": 0.0, "z": z, "heading": 0.0, "up": up}
            for i, (up, x, z) in enumerate(zip(ups, xs, zs))]


def seconds(value, seconds_):
    return [value] * int(round(seconds_ / STEP))


class FallsTest(unittest.TestCase):
    def test_falls_and_getups(self):
        cases = [
            # (name, up values, expected [(start s, get-up s or None)])
            ("standing", seconds(1.0, 3), []),
            ("falls and gets up", seconds(1.0, 1) + seconds(0.1, 2) + seconds(0.95, 1.5), [(1.0, 2.0)]),
            ("still lying at the end", seconds(1.0, 1) + seconds(0.2, 3), [(1.0, None)]),
            ("rises too briefly, falls again: one fall",
             seconds(1.0, 1) + seconds(0.1, 1) + seconds(0.9, 0.6) + seconds(0.1, 1) + seconds(0.9, 2),
             [(1.0, 2.6)]),
            ("tilts between the thresholds: no fall", seconds(1.0, 1) + seconds(0.6, 2) + seconds(1.0, 1), []),
            ("two falls", (seconds(1.0, 1.6) + seconds(0.1, 1)) * 2 + seconds(1.0, 2), [(1.6, 1.0), (4.2, 1.0)]),
            ("appears lying, never upright: no fall", seconds(0.1, 2), []),
        ]
        for name, ups, expected in cases:
            with self.subTest(name):
                events = truth.falls(track_of(ups))
                got = [(round(e["s"], 2), e["getup"]) for e in events]
                self.assertEqual(got, [(s, g) for s, g in expected])

    def test_sitting_up_is_not_standing(self):
        # On its way up from the back the robot sits with its torso upright but 0.14 m high.
        sitting = (seconds(0.95, 1.6), seconds(0.14, 1.6))
        lying = (seconds(0.1, 1), seconds(0.1, 1))
        stood = (seconds(1.0, 2), seconds(STANDING_Z, 2))
        start = (seconds(1.0, 1), seconds(STANDING_Z, 1))
        cases = [
            ("sits up and stays sitting", [start, lying, sitting], [(1.0, None)]),
            ("sits up, falls back, then stands: one fall", [start, lying, sitting, lying, sitting, stood],
             [(1.0, 5.2)]),
        ]
        for name, parts, expected in cases:
            with self.subTest(name):
                ups = [u for part in parts for u in part[0]]
                zs = [z for part in parts for z in part[1]]
                events = truth.falls(track_of(ups, zs=zs))
                self.assertEqual([(round(e["s"], 2), e["getup"]) for e in events], expected)


class DistanceTest(unittest.TestCase):
    def test_distance_walked(self):
        n = 150  # 6 s
        walk = [i * 0.02 for i in range(n)]  # 0.5 m/s, 2.98 m in all
        sway = [0.02 * math.sin(i) for i in range(n)]
        beam = [0.0] * 50 + [4.0] * 50  # one jump of 4 m between two frames
        cases = [("walk", walk, 2.98), ("sway while standing", sway, 0.0), ("a beam is no walk", beam, 0.0),
                 ("walk with sway", [w + s for w, s in zip(walk, sway)], 2.98)]
        for name, xs, expected in cases:
            with self.subTest(name):
                self.assertAlmostEqual(truth.distance_walked(track_of([1.0] * len(xs), xs)), expected, delta=0.12)


class TouchesTest(unittest.TestCase):
    def test_ball_touches(self):
        def frames(ball_xs, robots):
            return [frame(i, robots, [bx, 0.0, 0.042]) for i, bx in enumerate(ball_xs)]

        rolling = [1.0 + 0.01 * i for i in range(20)]  # 0.25 m/s
        at_rest = [1.0] * 20
        near = ("L", 9, 0.85, 0.0, 0.0, 1.0)
        nearer = ("R", 4, 1.0, 0.1, 180.0, 1.0)
        far = ("L", 9, 0.0, 0.0, 0.0, 1.0)
        twice = rolling[:5] + [rolling[4]] * 25 + [rolling[4] + 0.01 * i for i in range(1, 6)]
        cases = [
            ("rolling by the player", frames(rolling, [near]), {("L", 9): 1}),
            ("at rest", frames(at_rest, [near]), {}),
            ("another robot is nearer", frames(rolling, [near, nearer]), {("R", 4): 1}),
            ("player too far", frames(rolling, [far]), {}),
            ("two pushes 1 s apart", frames(twice, [near]), {("L", 9): 2}),
            # A kick sends the ball 0.25 m in the first frame: out of reach when it is next seen.
            ("kicked away", frames([1.0] * 3 + [1.25 + 0.2 * i for i in range(10)], [near]), {("L", 9): 1}),
        ]
        for name, fs, expected in cases:
            with self.subTest(name):
                self.assertEqual(touches.ball_touches(fs, STEP), expected)


class BuildTest(unittest.TestCase):
    def frames(self):
        # Two robots placed before kick-off (game time 0), then play: L9 walks to the ball and
        # falls; R9 (mirrored place (2.5, 0)) stands.
        fs = []
        for n in range(50):
            lx = -5.0 if n < 10 else -2.44
            fs.append(frame(n, [("L", 9, lx, 0.0, 0.0, 1.0), ("R", 9, 2.56, 0.0, 180.0, 1.0)],
                            [0.0, 0.0, 0.042], pm="BeforeKickOff", t=0.0))
        for i in range(100):
            n = 50 + i
            up = 1.0 if i < 75 else 0.1
            fs.append(frame(n, [("L", 9, -2.44 + 0.02 * min(i, 60), 0.0, 0.0, up),
                                ("R", 9, 2.56, 0.0, 180.0, 1.0)],
                            [0.0, 0.0, 0.042], pm="KickOff_Left" if i < 5 else "PlayOn", t=i * STEP, score=(1, 0)))
        return fs

    def test_figures_per_player(self):
        places = {"L": {9: (-2.5, 0.0, 0.0)}, "R": {9: (-2.5, 0.0, 0.0)}}
        built = report.build(self.frames(), places=places, step=STEP)
        self.assertEqual(built["score"], [1, 0])
        players = {(p["side"], p["unum"]): p for p in built["players"]}
        left, right = players[("L", 9)], players[("R", 9)]
        self.assertAlmostEqual(left["time_to_place"], 10 * STEP)
        self.assertAlmostEqual(left["place_error"], 0.06, places=3)
        self.assertAlmostEqual(right["place_error"], 0.06, places=3)  # the right team's place, mirrored
        self.assertEqual(right["time_to_place"], 0.0)
        self.assertEqual((left["falls"], left["falls_before_kickoff"], left["getups"]), (1, 0, 0))
        self.assertAlmostEqual(left["lying_share"], 0.25)
        self.assertEqual(right["lying_share"], 0.0)
        self.assertAlmostEqual(left["closest_ball"], 1.24, places=2)
        self.assertAlmostEqual(left["distance"], 1.2, delta=0.11)
        self.assertEqual(right["distance"], 0.0)

    def test_rebuild_from_a_folder_with_a_cut_last_line(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "truth.jsonl"), "w") as f:
                for fr in self.frames():
                    f.write(json.dumps(fr) + "\n")
                f.write('{"n": 150, "t": 4.')  # the recorder stopped mid-line
            with open(os.path.join(folder, "belief_L9.log"), "w") as f:
                f.write(" ".join(belief.COLUMNS) + "\n")
                for i in range(1, 100):
                    f.write("%.2f PlayOn %.3f 0.3 10.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n" % (i * STEP, -2.44 + 0.02 * min(i, 60)))
            with open(os.path.join(folder, "meta.json"), "w") as f:
                json.dump({"monitor_step": STEP, "configs": {"L": "/nonexistent"}}, f)
            built = report.rebuild(folder)
            self.assertTrue(os.path.exists(os.path.join(folder, "report.md")))
            loc = built["players"][0]["localisation"]["overall"]
            self.assertEqual(loc["samples"], 99)
            self.assertAlmostEqual(loc["position_median"], 0.3, places=3)
            self.assertAlmostEqual(loc["heading_p90"], 10.0, places=3)
            self.assertTrue(any("no kick-off places for side L" in p for p in built["meta"]["problems"]))
            with open(os.path.join(folder, "report.md")) as f:
                self.assertIn("| L9 |", f.read())


class WalkTableTest(unittest.TestCase):
    def test_wanted_against_achieved_per_player(self):
        # L9 walks at 0.3 m/s asking its engine for 0.5; L2 has no engine; L4 has no belief log.
        fs = [frame(n, [("L", 9, -3.0 + 0.3 * max(0, n - 10) * STEP, 0.0, 0.0, 1.0), ("L", 2, -8.0, 0.0, 0.0, 1.0),
                        ("L", 4, -6.0, 2.0, 0.0, 1.0)],
                    pm="BeforeKickOff" if n < 10 else "PlayOn", t=max(0, n - 10) * STEP) for n in range(160)]
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "truth.jsonl"), "w") as f:
                f.writelines(json.dumps(fr) + "\n" for fr in fs)
            for unum, walk in ((9, "0.500 0.000 0.0"), (2, "- - -")):
                with open(os.path.join(folder, "belief_L%d.log" % unum), "w") as f:
                    f.write(" ".join(belief.COLUMNS) + "\n")
                    for i in range(1, 280):
                        f.write("%.2f PlayOn 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 %s\n" % (i * 0.02, walk))
            built = report.rebuild(folder)
            with open(os.path.join(folder, "report.md")) as f:
                text = f.read()
        players = {p["unum"]: p for p in built["players"]}
        walk = players[9]["walk"]
        self.assertGreater(walk["cycles"], 250)
        self.assertEqual(walk["wanted"], {"forward": 0.5, "left": 0.0, "turn": 0.0})
        self.assertAlmostEqual(walk["achieved"]["forward"], 0.3, places=3)
        self.assertAlmostEqual(walk["forward_ratio"], 0.6, places=2)
        self.assertEqual((players[2]["walk"], players[4]["walk"]), (None, None))
        self.assertIn("## Walk engine: wanted against achieved", text)
        rows = {line.split(" |")[0]: line for line in text.splitlines() if line.startswith("| L")}
        self.assertRegex(rows["| L9"], r"^\| L9 \| %d \| 0\.50 / 0\.00 / 0 \| 0\.30 / 0\.00 / 0 \| 0\.60 \|$"
                         % walk["cycles"])
        self.assertTrue(rows["| L2"].endswith("| - | - | - | - |"), rows["| L2"])


class SelfCollisionsTest(unittest.TestCase):
    LOG = [
        "(SoccerRuleAspect) some other line\n",
        # one touch of the left lower arm and thigh over three cycles, and one of the right ones
        "ANALYSECOLLISIONS: Collision GTime 13.8001 Team 1 Pl 9 llowerarm lthigh\n",
        "ANALYSECOLLISIONS: Collision GTime 13.8001 Team 1 Pl 9 rlowerarm rthigh\n",
        "ANALYSECOLLISIONS: Collision GTime 13.8201 Team 1 Pl 9 llowerarm lthigh\n",
        "ANALYSECOLLISIONS: Collision GTime 13.8401 Team 1 Pl 9 llowerarm lthigh\n",
        # the same pair again after a pause: a second touch
        "ANALYSECOLLISIONS: Collision GTime 20.0002 Team 1 Pl 9 llowerarm lthigh\n",
        "ANALYSECOLLISIONS: Collision GTime 31.5 Team 2 Pl 4 rfoot lfoot\n",
        "ANALYSECOLLISIONS: Collision GTime nan? Team 2 Pl 4 rfoot lfoot\n",
        "ANALYSECOLLISIONS: Collision GTime 40.0 Team 2 Pl\n",  # cut short
    ]

    def test_touches_per_robot(self):
        self.assertEqual(self_collisions.self_collisions(self.LOG), {("L", 9): 3, ("R", 4): 1})

    def test_in_the_report_only_with_a_server_log(self):
        frames = [frame(n, [("L", 9, 0.0, 0.0, 0.0, 1.0), ("L", 2, 1.0, 0.0, 0.0, 1.0)]) for n in range(5)]
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "truth.jsonl"), "w") as f:
                f.writelines(json.dumps(fr) + "\n" for fr in frames)
            built = report.rebuild(folder)
            self.assertEqual([p["self_collisions"] for p in built["players"]], [None, None])
            with open(os.path.join(folder, "server.log"), "w") as f:
                f.writelines(self.LOG)
            built = report.rebuild(folder)
            self.assertEqual([(p["unum"], p["self_collisions"]) for p in built["players"]], [(2, 0), (9, 3)])
            with open(os.path.join(folder, "report.md")) as f:
                text = f.read()
            self.assertIn("| self-collisions |", text)
            self.assertTrue(any(line.startswith("| L9 |") and line.endswith("| 3 |") for line in text.splitlines()))


if __name__ == "__main__":
    unittest.main()

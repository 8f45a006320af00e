"""The kick trials' figures from made-up ground truth, the kick search's boxes, and the kicks.conf
files the tuner writes and has the agent's reader judge."""

import math
import os
import tempfile
import unittest

import toolpath
from simfield import kick_trials, kickconf

STEP = 0.08
CONFIG = os.path.join(toolpath.REPOSITORY, "config", "kicks.conf")


def frames_of(robot_poses, balls):
    """A second before kick-off, then one play-on frame per (robot pose, ball) every STEP s."""
    def robot(x, y, heading, up):
        return {"side": "L", "unum": 9, "x": x, "y": y, "z": 0.35, "heading": heading, "up": up}

    out = [{"n": n, "t": 0.0, "pm": "BeforeKickOff", "ball": list(balls[0]), "robots": [robot(*robot_poses[0])]}
           for n in range(12)]
    for i, (pose, ball) in enumerate(zip(robot_poses, balls)):
        out.append({"n": 12 + i, "t": round(1.0 + i * STEP, 3), "pm": "PlayOn", "ball": list(ball),
                    "robots": [robot(*pose)]})
    return out


def kick_of(distance, direction_degrees, heading=0.0, start_move=20, frames=60, fall_at=None):
    """A standing robot at the origin facing `heading`, the ball 0.15 m ahead; from frame
    `start_move` the ball rolls `distance` m in `direction_degrees` over 10 frames."""
    h = math.radians(heading)
    b0 = (0.15 * math.cos(h), 0.15 * math.sin(h), 0.042)
    d = math.radians(direction_degrees)
    poses, balls = [], []
    for i in range(frames):
        share = min(1.0, max(0.0, (i - start_move) / 10.0))
        balls.append((b0[0] + share * distance * math.cos(d), b0[1] + share * distance * math.sin(d), 0.042))
        up = 0.1 if fall_at is not None and i >= fall_at else 1.0
        poses.append((0.0, 0.0, heading, up))
    return frames_of(poses, balls)


class KickFiguresTest(unittest.TestCase):
    def test_distance_direction_and_time_from_the_kick_start(self):
        # The driver starts kicking 0.8 s into play on; the ball moves from the 20th frame (1.6 s).
        cases = [(8.0, 0.0, 0.0), (5.0, 10.0, 0.0), (5.0, 100.0, 90.0), (3.0, -30.0, -45.0)]
        for distance, direction, heading in cases:
            with self.subTest(direction=direction, heading=heading):
                f = kick_trials.kick_figures(kick_of(distance, direction, heading), "kick start after 0.8 s\n")
                off = direction - heading
                self.assertAlmostEqual(f["distance"], distance * math.cos(math.radians(off)), places=2)
                self.assertAlmostEqual(f["off"], off, places=0)
                self.assertFalse(f["fell"])
                # Moved more than MOVED in the first frame of its roll, 1.68 s into play on.
                self.assertAlmostEqual(f["reach_to_move"], 0.88, places=2)
                # The ball covers a tenth of its way each 0.08 s frame, and stays on the ground.
                self.assertAlmostEqual(f["launch"], distance / 0.8, places=1)
                self.assertEqual(f["height"], 0.0)
                expected = f["distance"] - kick_trials.OFF_PENALTY * max(0.0, abs(off) - kick_trials.OFF_ALLOWED) \
                    - kick_trials.TIME_PENALTY * 0.88
                self.assertAlmostEqual(f["score"], expected, places=2)

    def test_a_fall_costs_the_fall_penalty(self):
        standing = kick_trials.kick_figures(kick_of(4.0, 0.0), "kick start after 0.8 s\n")
        fallen = kick_trials.kick_figures(kick_of(4.0, 0.0, fall_at=40), "kick start after 0.8 s\n")
        self.assertTrue(fallen["fell"])
        self.assertAlmostEqual(standing["score"] - fallen["score"], kick_trials.FALL_PENALTY, places=3)

    def test_no_kick_started_scores_below_any_kick(self):
        f = kick_trials.kick_figures(kick_of(4.0, 0.0), "")
        self.assertEqual(f["distance"], 0.0)
        self.assertLess(f["score"], 0.0)

    def test_the_quick_kick_counts_from_the_ball_in_reach(self):
        # The robot walks up to the ball: in reach (0.21 m ahead) at frame 8, the ball moves at 21.
        poses, balls = [], []
        for i in range(60):
            x = min(0.6 - 0.15, 0.05 * i)
            poses.append((x, 0.0, 0.0, 1.0))
            share = min(1.0, max(0.0, (i - 20) / 10.0))
            balls.append((0.6 + 3.0 * share, 0.0, 0.042))
        f = kick_trials.kick_figures(frames_of(poses, balls), "", quick=True)
        self.assertAlmostEqual(f["reach_to_move"], (21 - 8) * STEP, places=2)
        self.assertAlmostEqual(f["distance"], 3.0, places=2)


    def test_the_kick_from_the_walk_is_measured_towards_its_aim(self):
        # The robot walks along +x but faces 20 degrees to the left; the ball goes 4 m straight
        # at the aim (10, 0) from where it lay when it came within reach, or 10 degrees aside.
        for direction, along, off in [(0.0, 4.0, 0.0), (10.0, 4.0 * math.cos(math.radians(10)), 10.0)]:
            with self.subTest(direction=direction):
                poses, balls = [], []
                d = math.radians(direction)
                for i in range(60):
                    poses.append((min(0.45, 0.05 * i), 0.0, 20.0, 1.0))
                    share = min(1.0, max(0.0, (i - 20) / 10.0))
                    balls.append((0.6 + 4.0 * share * math.cos(d), 4.0 * share * math.sin(d), 0.042))
                f = kick_trials.kick_figures(frames_of(poses, balls), "", quick=True, aim=(10.0, 0.0))
                self.assertAlmostEqual(f["distance"], along, places=2)
                self.assertAlmostEqual(f["off"], off, places=0)
                # Along the robot's heading instead the same ball is 20 degrees off.
                g = kick_trials.kick_figures(frames_of(poses, balls), "", quick=True)
                self.assertAlmostEqual(g["off"], off - 20.0, places=0)


class KickConfTest(unittest.TestCase):
    def test_boxes_lie_within_the_joints_ranges(self):
        # The long kick is searched over the joints' whole ranges, the short one around its start.
        cases = [
            ("long.swing.kick_knee", -10.0, (-130, 1)),
            ("long.shift.stand_hip_roll", -15.0, (-25, 45)),
            ("long.draw.stand_hip_yaw", 0.0, (-90, 1)),
            ("long.swing.stand_arm_pitch", -90.0, (-120, 120)),
            ("long.swing.duration", 0.1, kickconf.DURATION_BOX),
            ("short.strike.kick_knee", -10.0, (-40.0, 1)),
            ("short.shift.stand_hip_roll", -15.0, (-25, 15.0)),
            ("short.strike.duration", 0.1, (0.05, 0.16000000000000003)),
        ]
        for name, start, wanted in cases:
            with self.subTest(name=name):
                self.assertEqual(kickconf.box(name, start), wanted)
        for name in ("long.ankle_pitch_gain", "short.ankle_pitch_gain"):
            low, high = kickconf.box(name, 0.01)
            self.assertAlmostEqual(low, 0.01 - kickconf.GAIN_HALF_WIDTH)
            self.assertAlmostEqual(high, 0.01 + kickconf.GAIN_HALF_WIDTH)
        for name in ("long.swing.kick_knee", "long.draw.duration", "short.draw.duration"):
            start = -10.0 if "knee" in name else 0.25
            for share in (0.0, 0.3, 1.0):
                value = kickconf.from_share(name, share, start)
                self.assertAlmostEqual(kickconf.to_share(name, value, start), share)

    def test_the_long_kicks_search_moves_every_phase_but_the_settling(self):
        names = kickconf.searched("long", kickconf.read(CONFIG))
        for posture in ("shift", "lift", "draw", "swing", "rise", "follow"):
            for setting in ("duration", "kick_hip_pitch", "kick_knee", "kick_ankle_pitch", "stand_hip_pitch",
                            "stand_knee", "stand_ankle_pitch"):
                self.assertIn("long.%s.%s" % (posture, setting), names)
        self.assertFalse([n for n in names if n.startswith("long.settle.")])
        self.assertEqual(len(names), len(set(names)))

    def test_every_searched_setting_is_in_the_shipped_file(self):
        values = kickconf.read(CONFIG)
        for kind in ("long", "short"):
            self.assertEqual(len(kickconf.searched(kind, values)), len(kickconf.SEARCH[kind]))

    @unittest.skipUnless(os.environ.get("MORAVELKIN_KICK_TRIAL"), "needs the kick driver (kick_trial)")
    def test_the_agents_reader_judges_written_candidates(self):
        driver = os.environ["MORAVELKIN_KICK_TRIAL"]
        values = kickconf.read(CONFIG)
        with open(CONFIG) as f:
            template = f.read()
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "kicks.conf")
            kickconf.write(path, values, template)
            self.assertIsNone(kickconf.check(driver, path))
            # Both ends of every box are still within their joints' ranges.
            for share in (0.0, 1.0):
                edge = dict(values)
                for kind in ("long", "short"):
                    for name in kickconf.searched(kind, values):
                        edge[name] = kickconf.from_share(name, share, values[name])
                kickconf.write(path, edge, template)
                self.assertIsNone(kickconf.check(driver, path), "share %g" % share)
            values["long.swing.kick_knee"] = -131
            kickconf.write(path, values, template)
            line = next(n for n, text in enumerate(template.splitlines(), 1)
                        if text.split() and text.split()[0] == "long.swing.kick_knee")
            self.assertEqual(kickconf.check(driver, path),
                             "%s:%d: long.swing.kick_knee: -131 is outside -130 to 1" % (path, line))


if __name__ == "__main__":
    unittest.main()

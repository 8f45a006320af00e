"""The monitor-stream reader: full scenes, updates, robots joining, game state."""

import unittest

import toolpath  # noqa: F401
from simfield import scene, sexpr

IDENTITY = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"
PLAY_MODES = "(play_modes BeforeKickOff KickOff_Left KickOff_Right PlayOn)"


def slt(x, y, z, heading=0.0):
    """A torso transform facing `heading` (0 or 90 degrees): x = right, y = forward, z = up."""
    if heading == 0.0:
        return "(SLT 0 -1 0 0 1 0 0 0 0 0 1 0 %g %g %g 1)" % (x, y, z)
    return "(SLT 1 0 0 0 0 1 0 0 0 0 1 0 %g %g %g 1)" % (x, y, z)


def lying(x, y):
    """On its back: forward points up, up points backwards (-x)."""
    return "(SLT 0 -1 0 0 0 0 1 0 -1 0 0 0 %g %g 0.1 1)" % (x, y)


def robot(torso, materials="matNum9 matLeft naowhite", full=True):
    if not full:
        return "(nd %s (nd (nd StaticMesh)))" % torso
    return ("(nd TRF %s (nd TRF (SLT %s) (nd StaticMesh (setVisible 1) (load models/naobody.obj) (sSc 1 1 1)"
            "(resetMaterials %s))))" % (torso, IDENTITY, materials))


def ball(x, y, full=True):
    if not full:
        return "(nd (SLT %s %g %g 0.042 1) (nd StaticMesh))" % (IDENTITY[:-8], x, y)
    return "(nd TRF (SLT %s %g %g 0.042 1) (nd StaticMesh (load models/soccerball.obj) (sSc 0.042 0.042 0.042)))" % (
        IDENTITY[:-8], x, y)


def field():
    return "(nd TRF (SLT %s) (nd StaticMesh (load models/naofield.obj)))" % IDENTITY


class SyntheticStreamTest(unittest.TestCase):
    def test_full_scene_updates_and_a_robot_joining(self):
        tracker = scene.SceneTracker()
        tracker.apply("((FieldLength 21)(time 0)%s(play_mode 0)(score_left 0)(score_right 0))(RSG 0 1)((nd Light "
                      "(setDiffuse 1 1 1 1))%s%s%s)" % (PLAY_MODES, field(), ball(0, 0),
                                                         robot(slt(-2.44, 0, 0.35), "matNum9 matLeft")))
        frame = tracker.frame()
        self.assertEqual((frame["t"], frame["pm"], frame["score"], frame["half"]), (0.0, "BeforeKickOff", [0, 0], 1))
        self.assertEqual(frame["ball"], [0.0, 0.0, 0.042])
        self.assertEqual([(r["side"], r["unum"], r["x"], r["heading"], r["up"]) for r in frame["robots"]],
                         [("L", 9, -2.44, 0.0, 1.0)])
        self.assertEqual(tracker.settings["FieldLength"], "21")

        # An update: only what changed carries a matrix; the light and the field stay bare.
        tracker.apply("((time 1.5)(play_mode 3))(RDS 0 1)((nd)(nd (nd StaticMesh))%s%s)"
                      % (ball(1.0, -0.5, full=False), robot(slt(-2.0, 0.3, 0.35, 90.0), full=False)))
        frame = tracker.frame()
        self.assertEqual((frame["t"], frame["pm"]), (1.5, "PlayOn"))
        self.assertEqual(frame["ball"][:2], [1.0, -0.5])
        r = frame["robots"][0]
        self.assertEqual((r["x"], r["y"], r["heading"]), (-2.0, 0.3, 90.0))

        tracker.apply("((time 1.54))(RDS 0 1)((nd)(nd (nd StaticMesh))(nd (nd StaticMesh))%s)"
                      % robot(lying(-2.1, 0.3), full=False))
        r = tracker.frame()["robots"][0]
        self.assertAlmostEqual(r["up"], 0.0)
        self.assertEqual(tracker.frame()["ball"][:2], [1.0, -0.5])  # unchanged, not sent

        # A robot joins: a new full scene; before it registered it has no number and is left out.
        tracker.apply("((time 1.58)(score_left 1))(RSG 0 1)((nd Light)%s%s%s%s)"
                      % (field(), ball(0, 0), robot(lying(-2.1, 0.3)), robot(slt(5, 5, 0.35), "naowhite")))
        frame = tracker.frame()
        self.assertEqual(frame["score"], [1, 0])
        # The half, sent when it changes, holds until the next change.
        tracker.apply("((time 1.6)(half 2))(RDS 0 1)((nd)(nd (nd StaticMesh))(nd (nd StaticMesh))%s%s)"
                      % (robot(lying(-2.1, 0.3), full=False), robot(slt(5, 5, 0.35), full=False)))
        tracker.apply("((time 1.61))(RDS 0 1)((nd)(nd (nd StaticMesh))(nd (nd StaticMesh))%s%s)"
                      % (robot(lying(-2.1, 0.3), full=False), robot(slt(5, 5, 0.35), full=False)))
        self.assertEqual(tracker.frame()["half"], 2)
        self.assertEqual([(r["side"], r["unum"]) for r in frame["robots"]], [("L", 9)])
        tracker.apply("((time 1.62))(RSG 0 1)((nd Light)%s%s%s%s)"
                      % (field(), ball(0, 0), robot(lying(-2.1, 0.3)), robot(slt(5, 5, 0.35), "matNum2 matRight")))
        self.assertEqual([(r["side"], r["unum"]) for r in tracker.frame()["robots"]], [("L", 9), ("R", 2)])

    def test_messages_that_do_not_fit(self):
        full = "((time 0))(RSG 0 1)(%s%s)" % (field(), ball(0, 0))
        cases = [
            ("an update before any full scene", None, "((time 1))(RDS 0 1)((nd)(nd))"),
            ("an update of another tree", full, "((time 1))(RDS 0 1)((nd)(nd)(nd))"),
            ("a child more", full, "((time 1))(RDS 0 1)((nd (nd) (nd))(nd))"),
            ("a matrix of 15 values", full, "((time 1))(RDS 0 1)((nd)(nd (SLT 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15)))"),
            ("a word in a matrix", full, "((time 1))(RDS 0 1)((nd)(nd (SLT 1 0 0 0 0 1 0 0 0 0 1 0 x 0 0 1)))"),
            ("a word as the time", full, "((time soon))(RDS 0 1)((nd)(nd))"),
        ]
        for name, first, bad in cases:
            with self.subTest(name):
                tracker = scene.SceneTracker()
                if first:
                    tracker.apply(first)
                with self.assertRaises(scene.SceneError):
                    tracker.apply(bad)
        for bad in ("((time 1)", "((time 1)))"):
            with self.assertRaises(sexpr.ParseError):
                scene.SceneTracker().apply(bad)

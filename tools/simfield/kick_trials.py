"""Kick trials on the real simulator: the trial driver (build/kick_trial) stands, the tool places
the ball in front of its right foot with the trainer command, the driver kicks, and the ground
truth from the monitor port judges the kick.

A kick's figures (kick_figures): how far the ball went in the wanted direction (the robot's
heading at the start), how far its direction was off, whether the robot fell, and the time from
the ball in reach to the ball moving. For the kicks from standing the ball is in reach when the
kick starts; for the quick short kick (from the walk) when the ground truth first shows it in
front of a foot. Score = distance along the aim - OFF_PENALTY per degree off beyond OFF_ALLOWED
- FALL_PENALTY for a fall - TIME_PENALTY per second from reach to moving.
"""

import math
import os

from . import kickconf, walk_courses
from .gait import course_frames
from .gait_trial import CandidateRejected, GaitField, TrialFailed

LYING_UP = 0.5
START = (-7.0, 0.0, 0.0)  # room for a long kick before the goal line
# A robot beamed to (x, y) stands with its torso this far ahead of the point.
STAND_AHEAD = 0.06
# Where the ball is placed for a kick from standing, from the torso: metres ahead and to the
# right, in turn (the box lining up ends in: 0.12 to 0.19 ahead, 0.03 to 0.07 beside).
SPOTS = [(0.15, 0.05), (0.13, 0.04), (0.17, 0.06), (0.15, 0.035), (0.14, 0.065)]
# The quick short kick starts this far behind the ball and walks into it.
QUICK_BALL_AHEAD = 0.6
# The kick from the walk starts this far behind the ball: it walks at it and kicks in its stride.
WALK_KICK_BALL_AHEAD = 1.0
# Where it aims: straight ahead of the start, along the field.
WALK_KICK_AIM = (10.5, 0.0)
WAIT = 1.0
SECONDS = 16.0
LINGER = 5.0  # game seconds after the kick (standing again) for the ball's roll and bounces
MOVED = 0.05  # metres: the ball has moved
LAUNCH_SECONDS = 0.4
BALL_REST_Z = 0.042
REACH_AHEAD = (0.10, 0.21)
REACH_BESIDE = 0.10
OFF_ALLOWED = 3.0
OFF_PENALTY = 0.1
FALL_PENALTY = 5.0
TIME_PENALTY = 1.0


def in_reach(robot, ball):
    """Whether the ball lies in front of a foot of the robot (ground truth)."""
    h = math.radians(robot["heading"])
    dx, dy = ball[0] - robot["x"], ball[1] - robot["y"]
    ahead = dx * math.cos(h) + dy * math.sin(h)
    left = -dx * math.sin(h) + dy * math.cos(h)
    return REACH_AHEAD[0] <= ahead <= REACH_AHEAD[1] and abs(left) <= REACH_BESIDE


def _launch(samples, moving):
    """The ball's top speed (m/s) over the first LAUNCH_SECONDS after it starts moving, and how
    high it rose off the ground (m): a kick's strength, before the field's friction tells."""
    if moving is None:
        return None, None
    start = samples.index(moving)
    window = [s for s in samples[max(0, start - 1):] if s[0] <= moving[0] + LAUNCH_SECONDS]
    speed = 0.0
    for (t0, _, f0), (t1, _, f1) in zip(window, window[1:]):
        if t1 > t0:
            speed = max(speed, math.dist(f0["ball"], f1["ball"]) / (t1 - t0))
    height = max(s[2]["ball"][2] for s in window) - BALL_REST_Z
    return round(speed, 2), round(max(0.0, height), 3)


def kick_figures(frames, log, quick=False, aim=None):
    """The figures of one kick from the trial's ground truth and the driver's log. The ball's way
    is measured along the robot's heading when the ball came within reach, or towards the field
    point `aim` from where the ball lay then."""
    samples = [s for s in course_frames(frames) if s[2].get("ball")]
    if not samples:
        raise ValueError("no ground truth in play on")
    started = walk_courses.said_time(log, "kick start")
    if quick:
        reach = next((s for s in samples if in_reach(s[1], s[2]["ball"])), None)
    else:
        reach = next((s for s in samples if started is not None and s[0] >= started), None)
    fell = next((s[0] for s in samples if s[1]["up"] < LYING_UP), None)
    figures = {"distance": 0.0, "off": None, "fell": fell is not None, "fell_at": fell,
               "reach_to_move": None, "kicked": walk_courses.said_time(log, "kick done")}
    if reach is None:
        figures["score"] = -FALL_PENALTY if fell is not None else -1.0
        return figures
    t_reach, robot, frame = reach
    ball0 = frame["ball"]
    if aim is None:
        heading = math.radians(robot["heading"])
    else:
        heading = math.atan2(aim[1] - ball0[1], aim[0] - ball0[0])
    moving = next((s for s in samples if s[0] >= t_reach
                   and math.hypot(s[2]["ball"][0] - ball0[0], s[2]["ball"][1] - ball0[1]) > MOVED), None)
    end = samples[-1][2]["ball"]
    dx, dy = end[0] - ball0[0], end[1] - ball0[1]
    along = dx * math.cos(heading) + dy * math.sin(heading)
    across = -dx * math.sin(heading) + dy * math.cos(heading)
    off = math.degrees(math.atan2(across, along)) if math.hypot(dx, dy) > MOVED else None
    launch, height = _launch(samples, moving)
    figures.update(distance=round(along, 3), off=None if off is None else round(off, 1),
                   launch=launch, height=height,
                   reach_to_move=None if moving is None else round(moving[0] - t_reach, 2),
                   ball_end=[round(end[0], 2), round(end[1], 2)])
    score = along - OFF_PENALTY * max(0.0, abs(off or 0.0) - OFF_ALLOWED)
    score -= TIME_PENALTY * (figures["reach_to_move"] if moving is not None else 3.0)
    if fell is not None:
        score -= FALL_PENALTY
    figures["score"] = round(score, 3)
    return figures


class KickField(GaitField):
    """A GaitField whose driver is kick_trial: a candidate is a kicks.conf's {name: value},
    written in the layout of `template`, and each evaluation kicks `kind` once per repeat."""

    def __init__(self, simulator_path, kick_trial, work_dir, kind="long", sync=False, template=None,
                 quick_walk=None, strength=1.0, length=None):
        super().__init__(simulator_path, kick_trial, work_dir, sync=sync)
        self.kind = kind
        self.strength = strength  # the long kick's (kick_trial --strength)
        self.length = length  # or the strength for this length from the file's table
        self.template = template
        self.quick_walk = quick_walk  # a walk.conf: kick short from the walk
        self.kicks = 0

    def walk_kick_once(self, walk_conf, walk_kick_conf):
        """The figures of one kick from the walk: the robot walks from START at a ball placed
        WALK_KICK_BALL_AHEAD ahead and a spot's offset aside (SPOTS in turn, to the right and to
        the left by turns, so that both feet kick), with the walk engine of `walk_conf` and the
        kick of `walk_kick_conf`, aiming at WALK_KICK_AIM."""
        spot = SPOTS[self.kicks % len(SPOTS)]
        right = self.kicks % 2 == 0
        self.kicks += 1
        beside = spot[1] if right else -spot[1]
        ball = (START[0] + STAND_AHEAD + WALK_KICK_BALL_AHEAD, START[1] - beside)

        def prepare(folder):
            return ["--walk", os.path.abspath(walk_conf), "--walk-kick", os.path.abspath(walk_kick_conf),
                    "--wait", "%g" % WAIT, "--aim", "%g,%g" % WALK_KICK_AIM]

        frames, said = self.run_driver(prepare, START, SECONDS, [], "kick done", LINGER, ball)
        try:
            figures = kick_figures(frames, said, quick=True, aim=WALK_KICK_AIM)
        except ValueError as error:
            raise TrialFailed("the kick cannot be judged: %s" % error)
        figures["spot"] = [WALK_KICK_BALL_AHEAD, beside]
        return figures

    def check(self, values):
        return self.check_settings(values, kickconf)

    def evaluate(self, values, repeats=1):
        """As GaitField.evaluate; every candidate kicks from the same spots (the first `repeats`
        of SPOTS), so that the spot does not decide between candidates."""
        self.check(values)
        self.kicks = 0
        return super().evaluate(values, repeats)

    def walk_once(self, values):
        figures = self.kick_once(values)
        return figures["score"], {"kick": figures}

    def kick_once(self, values):
        """The figures of one kick with the candidate."""
        spot = SPOTS[self.kicks % len(SPOTS)]
        self.kicks += 1
        torso = START[0] + STAND_AHEAD
        if self.quick_walk:
            ball = (torso + QUICK_BALL_AHEAD, START[1] - spot[1])
        else:
            ball = (torso + spot[0], START[1] - spot[1])

        def prepare(folder):
            path = os.path.join(folder, "kicks.conf")
            kickconf.write(path, values, self.template)
            options = ["--kicks", path, "--kick", self.kind, "--wait", "%g" % WAIT]
            if self.kind == "long" and self.length:
                options += ["--length", "%g" % self.length]
            elif self.kind == "long" and self.strength != 1.0:
                options += ["--strength", "%g" % self.strength]
            if self.quick_walk:
                options += ["--quick", "--walk", os.path.abspath(self.quick_walk)]
            return options

        frames, said = self.run_driver(prepare, START, SECONDS, [], "kick done", LINGER, ball)
        try:
            figures = kick_figures(frames, said, quick=bool(self.quick_walk))
        except ValueError as error:
            raise TrialFailed("the kick cannot be judged: %s" % error)
        figures["spot"] = [QUICK_BALL_AHEAD if self.quick_walk else spot[0], spot[1]]
        return figures


def summary(figures):
    k = figures.get("kick")
    if not k:
        return ""
    return "kick %.2f m off %s deg reach-to-move %s s launch %s m/s up %s m%s" % (
        k["distance"], "-" if k["off"] is None else "%.1f" % k["off"],
        "-" if k["reach_to_move"] is None else "%.2f" % k["reach_to_move"],
        "-" if k.get("launch") is None else "%.1f" % k["launch"],
        "-" if k.get("height") is None else "%.2f" % k["height"], " FELL" if k["fell"] else "")

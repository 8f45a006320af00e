"""The recorded ground truth (truth.jsonl): its frames, each robot's track, and the figures of one
track. The bottom of the match analysis: it imports none of the package's modules.

Definitions, chosen here:
- Clock: frame number x monitor step (simulation seconds since recording began), since game time
  stands still before kick-off. Game time ("t") is used to join the belief logs.
- Lying: the z component of the torso's up axis below LYING_UP. A fall starts when a standing
  robot goes below it. Standing: the up axis above UPRIGHT_UP and the torso at least
  STANDING_HEIGHT above the ground (a robot sitting up on the way to its feet holds its torso
  upright about 0.14 m high). The get-up ends when the robot stands again and stays so for
  UPRIGHT_HOLD seconds; it took from the fall's start to the moment it stood.
- Distance walked: the torso's path on the ground, counted in steps of DISTANCE_STEP (so the
  sway of standing adds nothing); jumps faster than TELEPORT_SPEED (beams, moves) are left out.
"""

import json
import math

LYING_UP = 0.5
UPRIGHT_UP = 0.8
STANDING_HEIGHT = 0.25
UPRIGHT_HOLD = 1.0
DISTANCE_STEP = 0.1
TELEPORT_SPEED = 5.0
# Play modes in which the ball is dead: a goal scored, before a kick-off, the game over.
DEAD_BALL_MODES = ("Goal", "BeforeKickOff", "GameOver")
DEFAULT_MONITOR_STEP = 0.04


def load_truth(path):
    """The frames of a truth.jsonl; a line cut short (the recorder stopped mid-write) is skipped."""
    frames = []
    with open(path) as lines:
        for line in lines:
            try:
                frames.append(json.loads(line))
            except ValueError:
                continue
    return frames


def tracks(frames, step):
    """{(side, unum): [sample]} with sample = dict(s, t, pm, x, y, z, heading, up)."""
    out = {}
    for n, frame in enumerate(frames):
        s = frame.get("n", n) * step
        for r in frame["robots"]:
            out.setdefault((r["side"], r["unum"]), []).append(
                {"s": s, "t": frame["t"], "pm": frame["pm"], "x": r["x"], "y": r["y"], "z": r["z"],
                 "heading": r["heading"], "up": r["up"]})
    return out


def standing(sample):
    return sample["up"] >= UPRIGHT_UP and sample["z"] >= STANDING_HEIGHT


def falls(track):
    """[dict(s, t, x, y, getup)] per fall; getup is the seconds it took, None if it never got up."""
    events = []
    upright = bool(track) and standing(track[0])
    current = None
    rising_since = None
    for sample in track:
        up = sample["up"]
        if current is None:
            if standing(sample):
                upright = True
            elif up < LYING_UP and upright:
                current = {"s": sample["s"], "t": sample["t"], "x": sample["x"], "y": sample["y"], "getup": None,
                           "getup_end_t": None}
                events.append(current)
                rising_since = None
            continue
        if standing(sample):
            if rising_since is None:
                rising_since = sample
            if sample["s"] - rising_since["s"] >= UPRIGHT_HOLD:
                current["getup"] = round(rising_since["s"] - current["s"], 2)
                current["getup_end_t"] = rising_since["t"]
                current = None
        else:
            rising_since = None
    return events


def distance_walked(track):
    total = 0.0
    anchor = None
    previous = None
    for sample in track:
        if previous is not None:
            dt = sample["s"] - previous["s"]
            jump = math.hypot(sample["x"] - previous["x"], sample["y"] - previous["y"])
            if dt <= 0 or jump > TELEPORT_SPEED * max(dt, 1e-6):
                anchor = sample
        if anchor is None:
            anchor = sample
        d = math.hypot(sample["x"] - anchor["x"], sample["y"] - anchor["y"])
        if d >= DISTANCE_STEP:
            total += d
            anchor = sample
        previous = sample
    return total

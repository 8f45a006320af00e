"""The agent's belief log (MORAVELKIN_BELIEF_LOG) and its comparison with the ground truth.

The log holds one line a cycle: game time, play mode, own x, y and heading (degrees, the
direction of the forward axis) in the team's own frame (own goal at x = -10.5 on either side),
the ball, decision and fall state, and the walk engine's wanted velocity (forwards and to the
left in m/s, turning left in degrees per second; zeros while the engine stands or idles, "-"
without an engine). Logs written before the walk columns existed are read as without an engine.

The walk's wanted velocity is compared with what the robot did: over the cycles in which the
engine walks (its wanted velocity not all zero), the torso's velocity in the robot's own frame
from the ground truth, differentiated over VELOCITY_WINDOW seconds of game time around the
joined frame (windows with a jump faster than truth.TELEPORT_SPEED, a robot lying as
truth.LYING_UP says, or less than half the window of frames are left out).
"""

import bisect
import math
import os

from .truth import LYING_UP, TELEPORT_SPEED

WALK_COLUMNS = ["walk_forward", "walk_left", "walk_turn"]
COLUMNS = ("time playmode x y heading ball_x ball_y ball_seen fallen standing_up dste goalie_state "
           "shoot_state walk_state line_up_state stand_up_back_state stand_up_front_state flip_state "
           "ball_ahead ball_left").split() + WALK_COLUMNS + ["role"]
# The columns of logs written before the role column, and before the walk columns, existed.
WALK_ERA_COLUMNS = COLUMNS[:-1]
OLD_COLUMNS = WALK_ERA_COLUMNS[: -len(WALK_COLUMNS)]
NO_ENGINE = "-"
# A belief line is joined to the truth frame nearest in game time, if it is this close.
JOIN_TOLERANCE = 0.03
# Errors "after a get-up" are those within this many seconds of game time after it ended.
AFTER_GETUP_WINDOW = 3.0
# Game time stands still before kick-off: those lines cannot be joined by time.
_FROZEN_MODES = ("BeforeKickOff", "")
# Game seconds over which the torso's velocity is differentiated (a step takes about 0.2 s).
VELOCITY_WINDOW = 0.4


def read(path):
    """The log's lines as dicts; a malformed line (such as a last one cut short) is skipped.
    walk_forward, walk_left and walk_turn are None without an engine."""
    rows = []
    with open(path, errors="replace") as log:
        for number, line in enumerate(log):
            fields = line.split()
            if number == 0 and fields and fields[0] == "time":
                continue
            # The role (the last column, see roles.py) is not read here.
            if len(fields) not in (len(COLUMNS), len(WALK_ERA_COLUMNS), len(OLD_COLUMNS)):
                continue
            try:
                row = {
                    "time": float(fields[0]),
                    "playmode": fields[1],
                    "x": float(fields[2]),
                    "y": float(fields[3]),
                    "heading": float(fields[4]),
                    "fallen": int(fields[8]),
                    "standing_up": int(fields[9]),
                }
                walk = fields[len(OLD_COLUMNS):len(WALK_ERA_COLUMNS)] or [NO_ENGINE] * len(WALK_COLUMNS)
                if all(w == NO_ENGINE for w in walk):
                    row.update((name, None) for name in WALK_COLUMNS)
                else:
                    row.update((name, float(w)) for name, w in zip(WALK_COLUMNS, walk))
            except ValueError:
                continue
            rows.append(row)
    return rows


def read_folder(folder):
    """{(side, unum): rows of read} of the folder's belief_L9.log and friends."""
    beliefs = {}
    for name in sorted(os.listdir(folder)):
        if name.startswith("belief_") and name.endswith(".log"):
            key = name[len("belief_"):-len(".log")]
            if key[:1] in ("L", "R") and key[1:].isdigit():
                beliefs[(key[0], int(key[1:]))] = read(os.path.join(folder, name))
    return beliefs


def angle_difference(a, b):
    """|a - b| in degrees, folded into 0..180."""
    d = (a - b) % 360.0
    return 360.0 - d if d > 180.0 else d


def own_frame(side, x, y, heading):
    """A field-frame pose (the left team's frame) in the frame of the team on `side`."""
    if side == "L":
        return x, y, heading
    return -x, -y, (heading + 180.0) % 360.0


def percentile(values, q):
    """The q-th percentile (0..100) with linear interpolation; None for no values."""
    if not values:
        return None
    ordered = sorted(values)
    position = (len(ordered) - 1) * q / 100.0
    low = int(math.floor(position))
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (position - low)


def _nearest(times, t):
    """The index of the time nearest to t in a sorted list (None for an empty one)."""
    i = bisect.bisect_left(times, t)
    best = None
    for j in (i - 1, i):
        if 0 <= j < len(times) and (best is None or abs(times[j] - t) < abs(times[best] - t)):
            best = j
    return best


def join(rows, track):
    """[(belief row, index into the samples, samples)]: each line joined to the truth sample
    nearest in game time, if within JOIN_TOLERANCE; lines and samples before kick-off are left
    out. `track` is the player's truth samples: dicts with t, pm, x, y, heading (field frame)."""
    samples = [s for s in track if s["pm"] not in _FROZEN_MODES]
    times = [s["t"] for s in samples]
    out = []
    for row in rows:
        if row["playmode"] in _FROZEN_MODES or not times:
            continue
        best = _nearest(times, row["time"])
        if abs(times[best] - row["time"]) > JOIN_TOLERANCE:
            continue
        out.append((row, best, samples))
    return out


def errors(rows, track, side):
    """[(game time, position error m, heading error deg)] for each belief line joined to a frame.

    `track` is the player's truth samples: dicts with t, pm, x, y, heading (field frame).
    """
    out = []
    for row, index, samples in join(rows, track):
        truth = samples[index]
        x, y, heading = own_frame(side, truth["x"], truth["y"], truth["heading"])
        out.append((row["time"], math.hypot(row["x"] - x, row["y"] - y), angle_difference(row["heading"], heading)))
    return out


def torso_velocity(samples, index, window=VELOCITY_WINDOW, times=None):
    """(forward m/s, left m/s, turn deg/s) of the torso in its own frame around samples[index],
    differentiated over `window` game seconds; None where it cannot be told. `times`: the
    samples' times, when the caller has them."""
    times = times if times is not None else [s["t"] for s in samples]
    centre = samples[index]
    first = _nearest(times, centre["t"] - window / 2)
    last = _nearest(times, centre["t"] + window / 2)
    a, b = samples[first], samples[last]
    dt = b["t"] - a["t"]
    if dt < window / 2 or centre["up"] < LYING_UP or a["up"] < LYING_UP or b["up"] < LYING_UP:
        return None
    for s, n in zip(samples[first:last], samples[first + 1:last + 1]):
        step = n["t"] - s["t"]
        if step <= 0 or math.hypot(n["x"] - s["x"], n["y"] - s["y"]) > TELEPORT_SPEED * step:
            return None
    vx, vy = (b["x"] - a["x"]) / dt, (b["y"] - a["y"]) / dt
    h = math.radians(centre["heading"])
    turn = ((b["heading"] - a["heading"] + 180.0) % 360.0 - 180.0) / dt
    return vx * math.cos(h) + vy * math.sin(h), -vx * math.sin(h) + vy * math.cos(h), turn


def walk_comparison(rows, track):
    """The walk engine's wanted velocity against the torso's over the cycles it walks: cycles,
    mean wanted and achieved forward/left/turn, and achieved over wanted forwards (None when the
    wanted forward speed is under 0.01 m/s). None when the log has no engine columns."""
    if not any(row.get("walk_forward") is not None for row in rows):
        return None
    wanted, achieved = [], []
    walking = [r for r in rows if r.get("walk_forward") is not None
               and any(r[name] != 0 for name in WALK_COLUMNS)]
    times = None
    for row, index, samples in join(walking, track):
        times = times if times is not None else [s["t"] for s in samples]
        velocity = torso_velocity(samples, index, times=times)
        if velocity is None:
            continue
        wanted.append([row[name] for name in WALK_COLUMNS])
        achieved.append(velocity)

    def means(values):
        if not values:
            return {"forward": None, "left": None, "turn": None}
        n = len(values)
        # + 0.0: no "-0" in the report.
        return {"forward": round(sum(v[0] for v in values) / n, 3) + 0.0,
                "left": round(sum(v[1] for v in values) / n, 3) + 0.0,
                "turn": round(sum(v[2] for v in values) / n, 1) + 0.0}

    mean_wanted, mean_achieved = means(wanted), means(achieved)
    ratio = None
    if wanted and abs(sum(v[0] for v in wanted) / len(wanted)) >= 0.01:
        ratio = round(sum(v[0] for v in achieved) / sum(v[0] for v in wanted), 2)
    return {"cycles": len(wanted), "wanted": mean_wanted, "achieved": mean_achieved, "forward_ratio": ratio}


def summary(joined, getup_ends=()):
    """Median and 90th percentile of position and heading error, overall and after get-ups."""

    def stats(items):
        return {
            "samples": len(items),
            "position_median": _round(percentile([e[1] for e in items], 50)),
            "position_p90": _round(percentile([e[1] for e in items], 90)),
            "heading_median": _round(percentile([e[2] for e in items], 50)),
            "heading_p90": _round(percentile([e[2] for e in items], 90)),
        }

    after = [e for e in joined if any(0.0 <= e[0] - end <= AFTER_GETUP_WINDOW for end in getup_ends)]
    return {"overall": stats(joined), "after_getup": stats(after)}


def _round(value):
    return None if value is None else round(value, 3)

"""The agent's belief log (MORAVELKIN_BELIEF_LOG) and its comparison with the ground truth.

The log holds one line a cycle: game time, play mode, own x, y and heading (degrees, the
direction of the forward axis) in the team's own frame (own goal at x = -10.5 on either side),
the ball, and decision and fall state.
"""

import bisect
import math

COLUMNS = ("time playmode x y heading ball_x ball_y ball_seen fallen standing_up dste goalie_state "
           "shoot_state walk_state line_up_state stand_up_back_state stand_up_front_state flip_state "
           "ball_ahead ball_left").split()
# A belief line is joined to the truth frame nearest in game time, if it is this close.
JOIN_TOLERANCE = 0.03
# Errors "after a get-up" are those within this many seconds of game time after it ended.
AFTER_GETUP_WINDOW = 3.0
# Game time stands still before kick-off: those lines cannot be joined by time.
_FROZEN_MODES = ("BeforeKickOff", "")


def read(path):
    """The log's lines as dicts; a malformed line (such as a last one cut short) is skipped."""
    rows = []
    with open(path, errors="replace") as log:
        for number, line in enumerate(log):
            fields = line.split()
            if number == 0 and fields and fields[0] == "time":
                continue
            if len(fields) != len(COLUMNS):
                continue
            try:
                rows.append({
                    "time": float(fields[0]),
                    "playmode": fields[1],
                    "x": float(fields[2]),
                    "y": float(fields[3]),
                    "heading": float(fields[4]),
                    "fallen": int(fields[8]),
                    "standing_up": int(fields[9]),
                })
            except ValueError:
                continue
    return rows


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


def errors(rows, track, side):
    """[(game time, position error m, heading error deg)] for each belief line joined to a frame.

    `track` is the player's truth samples: dicts with t, pm, x, y, heading (field frame).
    """
    samples = [s for s in track if s["pm"] not in _FROZEN_MODES]
    times = [s["t"] for s in samples]
    out = []
    for row in rows:
        if row["playmode"] in _FROZEN_MODES or not times:
            continue
        i = bisect.bisect_left(times, row["time"])
        best = None
        for j in (i - 1, i):
            if 0 <= j < len(times) and (best is None or abs(times[j] - row["time"]) < abs(times[best] - row["time"])):
                best = j
        if abs(times[best] - row["time"]) > JOIN_TOLERANCE:
            continue
        truth = samples[best]
        x, y, heading = own_frame(side, truth["x"], truth["y"], truth["heading"])
        out.append((row["time"], math.hypot(row["x"] - x, row["y"] - y), angle_difference(row["heading"], heading)))
    return out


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

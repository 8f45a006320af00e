"""Whether a side leaves the ball to nobody: two figures per team side, over play on.

Definitions, chosen here (over the frames in play mode PlayOn; a frame counts one monitor step):
- Ball lying free: no robot of either side has its torso, projected on the ground, within
  FREE_RADIUS of the ball's centre, and the ball moves slower than LYING_SPEED (from the frame
  before). A side's figure is the time the ball lay free with one of its robots the nearest,
  counted in runs of consecutive such frames (the same side nearest) lasting more than FREE_RUN
  seconds; shorter runs are the ball rolling past or a player arriving.
- No ball role: the frames in which no player of the side had the role "ball" (or "setpiece", as
  the play mode switches from a set piece) in its belief log at the frame's game time. A player's
  role at time t is that of its last log line at or before t; a line more than ROLE_STALE seconds
  old (the player stopped writing) gives none. A side without belief logs with the role column:
  not known (None).
Shares are of the play-on time.
"""

import bisect
import math

FREE_RADIUS = 0.6
LYING_SPEED = 0.3
FREE_RUN = 1.0
ROLE_STALE = 0.5
BALL_ROLES = ("ball", "setpiece")


def _play_on(frames):
    return [(i, frame) for i, frame in enumerate(frames) if frame.get("pm") == "PlayOn"]


def _clock(frame, index, step):
    return frame.get("n", index) * step


def play_on_seconds(frames, step):
    return len(_play_on(frames)) * step


def _runs(flags, step):
    """(seconds, number, longest seconds) of the runs of consecutive True longer than FREE_RUN;
    `flags`: [(clock, flag)] in frame order, a gap in the clock ends a run."""
    total, count, longest = 0.0, 0, 0.0
    start = previous = None

    def close():
        nonlocal total, count, longest
        if start is None:
            return
        length = previous - start + step
        if length > FREE_RUN + 1e-9:
            total += length
            count += 1
            longest = max(longest, length)

    for clock, flag in flags:
        if flag and start is not None and clock - previous > 1.5 * step:
            close()
            start = None
        if flag:
            if start is None:
                start = clock
            previous = clock
        else:
            close()
            start = None
    close()
    return total, count, longest


def _summary(seconds, count, longest, play_on):
    return {"seconds": round(seconds, 2), "runs": count, "longest_s": round(longest, 2),
            "share": round(seconds / play_on, 4) if play_on > 0 else None}


def free_ball(frames, step, sides=("L", "R")):
    """{side: {seconds, runs, longest_s, share}}: the ball lying free with that side nearest."""
    nearest_side = []  # (clock, side nearest to a free lying ball, or None)
    previous = None
    for index, frame in _play_on(frames):
        clock = _clock(frame, index, step)
        ball = frame.get("ball")
        side = None
        if ball is not None and frame.get("robots"):
            speed = 0.0
            if previous is not None and clock > previous[0]:
                speed = math.hypot(ball[0] - previous[1][0], ball[1] - previous[1][1]) / (clock - previous[0])
            nearest = min(frame["robots"], key=lambda r: math.hypot(r["x"] - ball[0], r["y"] - ball[1]))
            distance = math.hypot(nearest["x"] - ball[0], nearest["y"] - ball[1])
            if distance > FREE_RADIUS and speed < LYING_SPEED:
                side = nearest["side"]
        previous = None if ball is None else (clock, ball)
        nearest_side.append((clock, side))
    play_on = len(nearest_side) * step
    return {side: _summary(*_runs([(c, s == side) for c, s in nearest_side], step), play_on) for side in sides}


def _role_at(times, rows, t):
    k = bisect.bisect_right(times, t + 1e-6) - 1
    if k < 0 or t - times[k] > ROLE_STALE:
        return None
    return rows[k][1]


def no_ball_role(frames, step, role_rows, side):
    """{seconds, runs, longest_s, share} of the play on with no player of `side` in the ball
    role, runs of any length; None without role rows of that side. `role_rows`: {(side, unum):
    rows of roles.read}."""
    logs = [rows for (s, _), rows in sorted(role_rows.items()) if s == side and rows]
    if not logs:
        return None
    timelines = [([t for t, _ in rows], rows) for rows in logs]
    total, count, longest = 0.0, 0, 0.0
    run = 0.0
    last = None
    play_on = _play_on(frames)
    for index, frame in play_on:
        # A run ends where play on does, and where a frame holds the ball role.
        held = any(_role_at(times, rows, frame["t"]) in BALL_ROLES for times, rows in timelines)
        if run > 0 and (held or index != last + 1):
            count += 1
            longest = max(longest, run)
            run = 0.0
        if not held:
            total += step
            run += step
        last = index
    if run > 0:
        count += 1
        longest = max(longest, run)
    return _summary(total, count, longest, len(play_on) * step)

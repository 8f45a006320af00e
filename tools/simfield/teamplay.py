"""Team-play figures from the ground truth (truth.jsonl), per team side.

Definitions, chosen here (over the frames in play mode PlayOn unless said):
- Ball player: the team's robot nearest the ball on the ground. Crowding: how many of its
  teammates are within CROWD_RADIUS of it; the share of frames with at most CROWD_ALLOWED of them
  is to be CROWD_GOAL or more.
- Collision fall: a fall as truth.falls finds it (in any play mode) with a teammate
  (an opponent) within COLLISION_RADIUS of the fallen robot's torso in the frame where it starts.
- Spread: over the outfield robots (all but the goalkeeper, number GOALIE_UNUM, who keeps to his
  goal), each one's distance to the nearest other outfield robot, and the distance of every pair,
  averaged per frame. The median of those per-frame means, and their means over bins of game time.
- The other side's set pieces: a run of frames in a play mode that gives the other side a kick-in,
  corner kick, goal kick, free kick or kick-off. After its first SET_PIECE_GRACE seconds (the
  server's clock, frame number x monitor step), the robot-seconds our robots spent within
  FREE_KICK_DISTANCE (the server's free-kick distance) of the ball and, at a kick-off, within
  CENTRE_CIRCLE_RADIUS of the centre spot (the nine-a-side settings keep the server's 2 m).
- Free kicks against a side: each switch of the play mode to a free kick of the other side.
- Ball play (over touches as touches.touch_events finds them, in any play mode): a pass is a touch
  followed, in the same spell, by the next touch of a teammate of another number at least
  PASS_DISTANCE away; a pass lost, the same with the next touch an opponent's. A long kick is a
  touch after which the ball is next touched, or comes to rest, at least LONG_KICK_DISTANCE away.
"""

import bisect
import math

from . import ballcare, deps, roles
from .touches import touch_events

CROWD_RADIUS = 1.0
CROWD_ALLOWED = 1
CROWD_GOAL = 0.9
COLLISION_RADIUS = 0.5
GOALIE_UNUM = 1
FREE_KICK_DISTANCE = 2.0
CENTRE_CIRCLE_RADIUS = 2.0
SET_PIECE_GRACE = 1.0
# The spread's time series has at most this many points, each the mean over at least a second.
SERIES_POINTS = 60
SIDES = ("L", "R")
PASS_DISTANCE = 2.0
LONG_KICK_DISTANCE = 6.0
# Play-mode names without their side, as the server spells them.
SET_PIECES = {"KickIn": "kick-in", "corner_kick": "corner kick", "goal_kick": "goal kick",
              "free_kick": "free kick", "direct_free_kick": "free kick", "KickOff": "kick-off"}
FREE_KICKS = ("free_kick", "direct_free_kick")


def other(side):
    return "R" if side == "L" else "L"


def set_piece(mode):
    """(mode without its side, side taking it) of a set-piece play mode; None for any other."""
    head, _, tail = (mode or "").rpartition("_")
    side = {"left": "L", "right": "R"}.get(tail.lower())
    if side is None or head not in SET_PIECES:
        return None
    return head, side


def _clock(frames, step):
    return [frame.get("n", i) * step for i, frame in enumerate(frames)]


def _positions(frame, side, np):
    """(numbers, Nx2 array) of the side's robots in the frame."""
    robots = [r for r in frame["robots"] if r["side"] == side]
    return [r["unum"] for r in robots], np.array([[r["x"], r["y"]] for r in robots]).reshape(-1, 2)


def crowding(frames, side):
    """{frames, share_at_most_allowed, mean_near, goal_met} for the side's ball player; None without frames."""
    np = deps.numpy()
    near = []
    for frame in frames:
        ball = frame.get("ball")
        if frame["pm"] != "PlayOn" or ball is None:
            continue
        _, points = _positions(frame, side, np)
        if not len(points):
            continue
        player = points[np.argmin(np.hypot(*(points - ball[:2]).T))]
        near.append(int(np.sum(np.hypot(*(points - player).T) <= CROWD_RADIUS)) - 1)
    if not near:
        return None
    share = sum(1 for n in near if n <= CROWD_ALLOWED) / len(near)
    return {"frames": len(near), "share_at_most_allowed": round(share, 3),
            "mean_near": round(sum(near) / len(near), 3), "goal_met": share >= CROWD_GOAL}


def collision_falls(frames, step, fall_events, side):
    """Falls of the side's robots with teammates or opponents close: {falls, teammate, opponent,
    players: [{unum, falls, teammate, opponent}], events: [{unum, t, pm, teammates, opponents}]}.

    `fall_events`: {(side, unum): [fall dicts with s, the clock at the start]}, as truth.falls.
    """
    clock = _clock(frames, step)
    totals = {"falls": 0, "teammate": 0, "opponent": 0}
    players, events = [], []
    for (robot_side, unum), falls in sorted(fall_events.items()):
        if robot_side != side:
            continue
        counts = {"unum": unum, "falls": len(falls), "teammate": 0, "opponent": 0}
        for fall in falls:
            frame = _frame_at(frames, clock, fall["s"]) or {"robots": []}
            fallen = next((r for r in frame["robots"] if (r["side"], r["unum"]) == (side, unum)), None)
            if fallen is None:
                continue
            close = [r for r in frame["robots"] if r is not fallen
                     and math.hypot(r["x"] - fallen["x"], r["y"] - fallen["y"]) <= COLLISION_RADIUS]
            mates = sorted(r["unum"] for r in close if r["side"] == side)
            opponents = sorted(r["unum"] for r in close if r["side"] != side)
            counts["teammate"] += bool(mates)
            counts["opponent"] += bool(opponents)
            if close:
                events.append({"unum": unum, "t": frame["t"], "pm": frame["pm"], "teammates": mates,
                               "opponents": opponents})
        for key in totals:
            totals[key] += counts[key]
        players.append(counts)
    events.sort(key=lambda e: e["t"])
    return dict(totals, players=players, events=events)


def _frame_at(frames, clock, s):
    """The frame whose clock is nearest to s; None without frames."""
    i = bisect.bisect_left(clock, s)
    candidates = [j for j in (i - 1, i) if 0 <= j < len(clock)]
    return frames[min(candidates, key=lambda j: abs(clock[j] - s))] if candidates else None


def spread(frames, side):
    """{frames, nearest_median, pairwise_median, series: [[game time, nearest, pairwise]]} of the
    side's outfield robots; None when never two of them were on the field in play."""
    np = deps.numpy()
    times, nearest, pairwise = [], [], []
    for frame in frames:
        if frame["pm"] != "PlayOn":
            continue
        numbers, points = _positions(frame, side, np)
        points = points[[n != GOALIE_UNUM for n in numbers]] if numbers else points
        if len(points) < 2:
            continue
        distances = np.hypot(*(points[:, None, :] - points[None, :, :]).transpose(2, 0, 1))
        upper = distances[np.triu_indices(len(points), 1)]
        np.fill_diagonal(distances, np.inf)
        times.append(frame["t"])
        nearest.append(float(distances.min(axis=1).mean()))
        pairwise.append(float(upper.mean()))
    if not times:
        return None
    return {"frames": len(times), "nearest_median": round(float(np.median(nearest)), 3),
            "pairwise_median": round(float(np.median(pairwise)), 3),
            "series": _series(np.array(times), np.array(nearest), np.array(pairwise), np)}


def _series(times, nearest, pairwise, np):
    width = max(1.0, math.ceil((times[-1] - times[0]) / SERIES_POINTS))
    bins = np.floor((times - times[0]) / width).astype(int)
    out = []
    for b in np.unique(bins):
        chosen = bins == b
        out.append([round(float(times[chosen].mean()), 2), round(float(nearest[chosen].mean()), 3),
                    round(float(pairwise[chosen].mean()), 3)])
    return out


def set_pieces(frames, step, side):
    """The other side's set pieces as the side defends them: {near_ball_s, in_circle_s, episodes:
    [{mode, t, seconds, near_ball_s, in_circle_s (None but at kick-off), robots}]}, robot-seconds
    after the first SET_PIECE_GRACE seconds; robots: the numbers of those who came too close."""
    clock = _clock(frames, step)
    episodes = []
    current = None
    for frame, s in zip(frames, clock):
        piece = set_piece(frame["pm"])
        if piece is None or piece[1] == side:
            current = None
            continue
        if current is None or current["mode"] != frame["pm"]:
            current = {"mode": frame["pm"], "t": frame["t"], "start": s, "frames": 0, "near": 0, "circle": 0,
                       "robots": set(), "kickoff": piece[0] == "KickOff"}
            episodes.append(current)
        current["frames"] += 1
        if s - current["start"] < SET_PIECE_GRACE:
            continue
        ball = frame.get("ball")
        for r in frame["robots"]:
            if r["side"] != side:
                continue
            near = ball is not None and math.hypot(r["x"] - ball[0], r["y"] - ball[1]) <= FREE_KICK_DISTANCE
            inside = current["kickoff"] and math.hypot(r["x"], r["y"]) <= CENTRE_CIRCLE_RADIUS
            current["near"] += near
            current["circle"] += inside
            if near or inside:
                current["robots"].add(r["unum"])
    out = [{"mode": e["mode"], "t": e["t"], "seconds": round(e["frames"] * step, 2),
            "near_ball_s": round(e["near"] * step, 2),
            "in_circle_s": round(e["circle"] * step, 2) if e["kickoff"] else None,
            "robots": sorted(e["robots"])} for e in episodes]
    return {"near_ball_s": round(sum(e["near"] for e in episodes) * step, 2),
            "in_circle_s": round(sum(e["circle"] for e in episodes) * step, 2),
            "episodes": out}


def free_kicks_against(frames, side):
    """[{t, mode}]: each switch of the play mode to a free kick of the other side."""
    out = []
    previous = None
    for frame in frames:
        piece = set_piece(frame["pm"])
        if frame["pm"] != previous and piece is not None and piece[0] in FREE_KICKS and piece[1] == other(side):
            out.append({"t": frame["t"], "mode": frame["pm"]})
        previous = frame["pm"]
    return out


def ball_play(touches, side):
    """{passes, passes_lost, long_kicks, longest_m} of a side from touches.touch_events."""
    passes = lost = long_kicks = 0
    longest = None
    for touch, following in zip(touches, touches[1:] + [None]):
        if touch["side"] != side:
            continue
        travel = math.dist(touch["at"], touch["to"]) if touch.get("to") is not None else 0.0
        if travel >= LONG_KICK_DISTANCE:
            long_kicks += 1
        longest = travel if longest is None else max(longest, travel)
        if following is None or following["spell"] != touch["spell"] or travel < PASS_DISTANCE:
            continue
        if following["side"] == side and following["unum"] != touch["unum"]:
            passes += 1
        elif following["side"] != side:
            lost += 1
    return {"passes": passes, "passes_lost": lost, "long_kicks": long_kicks,
            "longest_m": None if longest is None else round(longest, 2)}


def figures(frames, report, step, role_rows=None):
    """{side: figures} for each side with robots on the field. `report`: the built report, whose
    players' fall_events are used; `role_rows`: {(side, unum): rows of roles.read}."""
    role_rows = role_rows or {}
    fall_events = {(p["side"], p["unum"]): p["fall_events"] for p in report.get("players", [])}
    present = {r["side"] for frame in frames for r in frame["robots"]}
    touches = touch_events(frames, step)
    free = ballcare.free_ball(frames, step)
    out = {}
    for side in SIDES:
        if side not in present:
            continue
        player_roles = [dict(unum=unum, **roles.shares(rows))
                        for (s, unum), rows in sorted(role_rows.items()) if s == side and rows]
        out[side] = {
            "crowding": crowding(frames, side),
            "collision_falls": collision_falls(frames, step, fall_events, side),
            "spread": spread(frames, side),
            "their_set_pieces": set_pieces(frames, step, side),
            "free_kicks_against": free_kicks_against(frames, side),
            "ball_play": ball_play(touches, side),
            "roles": player_roles or None,
            "ball_free": free[side],
            "no_ball_role": ballcare.no_ball_role(frames, step, role_rows, side),
        }
    return out

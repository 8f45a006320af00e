"""Shots, goals and the danger in front of each goal, per side, from the recorded ground truth.

Definitions, chosen here (the left team's frame: the left team attacks the goal at x = +10.5):
- Shot: a touch (touches.touch_events) by a player whose ball, at the touch, lay within SHOT_RANGE
  of the centre of the goal it attacks, and which in the SHOT_LOOK seconds after moved at
  SHOT_SPEED or more on average towards that goal line, on a line that meets the goal line within
  SHOT_MARGIN of a post or between the posts (towards the goal mouth).
- On target: a shot whose line meets the goal line between the posts.
- Goals: the side's score going up.
- Danger time of a defending side: the seconds in play during which the robot nearest the ball is
  an opponent holding it (its torso within HOLD_DISTANCE of the ball on the ground) within
  DANGER_RANGE of the centre of the defenders' goal, and none of the defenders stands within
  MARK_DISTANCE of that opponent.
"""

import math

from .touches import touch_events
from .truth import DEAD_BALL_MODES

FIELD_LENGTH = 21.0
GOAL_WIDTH = 2.1
SHOT_RANGE = 8.0
SHOT_LOOK = 0.3
SHOT_SPEED = 1.0
SHOT_MARGIN = 0.5
HOLD_DISTANCE = 0.5
DANGER_RANGE = 6.0
MARK_DISTANCE = 1.0
SIDES = ("L", "R")


def attacked_goal_x(side, field_length=FIELD_LENGTH):
    """The x of the goal line that `side` shoots at."""
    return field_length / 2 if side == "L" else -field_length / 2


def _in_play(frame):
    return frame.get("ball") is not None and not frame.get("pm", "").startswith(DEAD_BALL_MODES)


def _ball_after(frames, step, start, seconds):
    """The ball's ground position `seconds` after the frame index `start`, or at the last frame in
    play before then; None when play stops at once."""
    s0 = frames[start].get("n", start) * step
    found = None
    for n in range(start + 1, len(frames)):
        frame = frames[n]
        if not _in_play(frame):
            break
        found = frame["ball"]
        if frame.get("n", n) * step - s0 >= seconds:
            break
    return found


def shot_line(at, later, goal_x):
    """Where the ball's line from `at` through `later` meets the goal line x = goal_x, None when
    the ball does not move towards it."""
    dx, dy = later[0] - at[0], later[1] - at[1]
    if dx * (goal_x - at[0]) <= 0 or abs(dx) < 1e-9:
        return None
    return at[1] + dy * (goal_x - at[0]) / dx


def shots(frames, step, field_length=FIELD_LENGTH, goal_width=GOAL_WIDTH):
    """[{"s", "side", "unum", "at", "crosses", "on_target"}] per shot."""
    index_of = {}
    for n, frame in enumerate(frames):
        index_of.setdefault(round(frame.get("n", n) * step, 3), n)
    out = []
    for touch in touch_events(frames, step):
        goal_x = attacked_goal_x(touch["side"], field_length)
        at = touch["at"]
        if math.hypot(at[0] - goal_x, at[1]) > SHOT_RANGE:
            continue
        start = index_of.get(touch["s"])
        if start is None:
            continue
        # The touch is noted in the frame the ball first moved; its move began one frame before.
        later = _ball_after(frames, step, start, SHOT_LOOK - step)
        if later is None:
            continue
        if math.hypot(later[0] - at[0], later[1] - at[1]) < SHOT_SPEED * SHOT_LOOK:
            continue
        crosses = shot_line(at, later, goal_x)
        if crosses is None or abs(crosses) > goal_width / 2 + SHOT_MARGIN:
            continue
        out.append({"s": touch["s"], "side": touch["side"], "unum": touch["unum"], "at": at,
                    "crosses": round(crosses, 2), "on_target": abs(crosses) <= goal_width / 2})
    return out


def goals(frames):
    """{side: goals scored} from the score's rises."""
    counts = {"L": 0, "R": 0}
    previous = None
    for frame in frames:
        score = frame.get("score")
        if score is None:
            continue
        if previous is not None:
            counts["L"] += max(0, score[0] - previous[0])
            counts["R"] += max(0, score[1] - previous[1])
        previous = score
    return counts


def danger_time(frames, step, defending, field_length=FIELD_LENGTH):
    """Seconds in play with an unmarked opponent holding the ball near the `defending` side's goal."""
    goal_x = attacked_goal_x("R" if defending == "L" else "L", field_length)
    frames_in_danger = 0
    for frame in frames:
        if not _in_play(frame) or not frame["robots"]:
            continue
        bx, by = frame["ball"][0], frame["ball"][1]
        holder = min(frame["robots"], key=lambda r: math.hypot(r["x"] - bx, r["y"] - by))
        if holder["side"] == defending or math.hypot(holder["x"] - bx, holder["y"] - by) > HOLD_DISTANCE:
            continue
        if math.hypot(holder["x"] - goal_x, holder["y"]) > DANGER_RANGE:
            continue
        marked = any(r["side"] == defending and math.hypot(r["x"] - holder["x"], r["y"] - holder["y"]) <= MARK_DISTANCE
                     for r in frame["robots"])
        if not marked:
            frames_in_danger += 1
    return round(frames_in_danger * step, 2)


def figures(frames, step):
    """{side: {"shots", "on_target", "goals", "danger_time"}}, danger_time being the time the side
    was in danger as the defender; and "shot_list"."""
    found = shots(frames, step)
    scored = goals(frames)
    sides = {side: {"shots": sum(1 for s in found if s["side"] == side),
                    "on_target": sum(1 for s in found if s["side"] == side and s["on_target"]),
                    "goals": scored[side],
                    "danger_time": danger_time(frames, step, side)} for side in SIDES}
    return {"sides": sides, "shot_list": found}


def markdown(attack):
    if not attack:
        return []
    lines = ["", "## Shots and defence", "",
             "| side | shots | on target | goals | danger time at own goal s |", "|---|---|---|---|---|"]
    for side in SIDES:
        f = attack["sides"][side]
        lines.append("| %s | %d | %d | %d | %.1f |" % (side, f["shots"], f["on_target"], f["goals"], f["danger_time"]))
    lines += ["", "Shots and danger time: see tools/simfield/shots.py."]
    return lines

"""Ball touches from the recorded ground truth: who moved the ball, from where and to where.

Definitions, chosen here:
- Ball touch: the ball moving faster than TOUCH_SPEED while the player is the robot nearest to
  it and its torso, projected on the ground, is within TOUCH_DISTANCE of the ball's centre (where
  the ball was when the move began).
  Touching frames less than TOUCH_GAP apart make one touch.
"""

import math

from .truth import DEAD_BALL_MODES, TELEPORT_SPEED

TOUCH_SPEED = 0.1
TOUCH_DISTANCE = 0.3
TOUCH_GAP = 0.5


def touch_events(frames, step):
    """Every touch in order: {"s", "side", "unum", "at": (x, y) of the ball as it began to move,
    "to": where it was at the next touch of the same spell, else where it lay last in that spell,
    "spell"}. A spell ends where the ball is dead (a goal, before a kick-off) or jumps (the server
    or the trainer moving it): touches of different spells are not one passage of play."""
    events = []
    last_touch = {}
    previous = None
    spell = 0

    def end_spell():
        if events and events[-1]["spell"] == spell and events[-1]["to"] is None and previous is not None:
            events[-1]["to"] = (previous[1][0], previous[1][1])

    for n, frame in enumerate(frames):
        ball = frame.get("ball")
        s = frame.get("n", n) * step
        if ball is None or frame.get("pm", "").startswith(DEAD_BALL_MODES):
            if previous is not None:
                end_spell()
                spell += 1
            previous = None
            continue
        if previous is not None and s > previous[0]:
            dt = s - previous[0]
            speed = math.hypot(ball[0] - previous[1][0], ball[1] - previous[1][1]) / dt
            if speed >= TELEPORT_SPEED * 4:
                end_spell()
                spell += 1
            elif TOUCH_SPEED < speed and frame["robots"]:
                # Measured from where the ball was before this frame's move: a kicked ball is
                # already farther than TOUCH_DISTANCE from the kicker one frame later.
                origin = previous[1]
                nearest = min(frame["robots"], key=lambda r: math.hypot(r["x"] - origin[0], r["y"] - origin[1]))
                key = (nearest["side"], nearest["unum"])
                if math.hypot(nearest["x"] - origin[0], nearest["y"] - origin[1]) <= TOUCH_DISTANCE:
                    if key not in last_touch or s - last_touch[key] > TOUCH_GAP:
                        at = (origin[0], origin[1])
                        if events and events[-1]["spell"] == spell:
                            events[-1]["to"] = at
                        events.append({"s": round(s, 3), "side": key[0], "unum": key[1], "at": at, "to": None,
                                       "spell": spell})
                    last_touch[key] = s
        previous = (s, ball)
    end_spell()
    return events


def ball_touches(frames, step):
    """{(side, unum): number of touches}."""
    touches = {}
    for event in touch_events(frames, step):
        key = (event["side"], event["unum"])
        touches[key] = touches.get(key, 0) + 1
    return touches


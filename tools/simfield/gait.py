"""The gait's walking courses and their scores, judged from the server's ground truth.

Two courses, both started when the game goes to play on (game time counts the course's seconds):
- straight: from the start place, straight ahead along the start heading at the top forward
  gain (ramped up a step at a time), no steering;
- waypoints: the navigation visits points of a square course in turn, turning on the spot,
  ramping its speed and stopping at each one.

Scores are in metres per second of course time, so that the two courses weigh alike:
- straight: the distance covered along the start heading over the course's seconds, less
  VEER_PENALTY per degree of veer beyond VEER_ALLOWED and FALL_PENALTY for a fall. Veer: the
  angle between the start heading and the line from the start to where the robot first stood
  VEER_DISTANCE away (or to its last place, once it walked at least VEER_MIN_DISTANCE).
- waypoints: the course length done (legs reached, plus the progress on the leg under way) over
  the seconds it took (all of them, unless every point was reached), less FALL_PENALTY for a fall.
A fall: the torso's up axis below truth.LYING_UP; the course ends there.
"""

import math

from .truth import LYING_UP

STRAIGHT_START = (-8.0, 0.0, 0.0)  # x, y, heading in degrees: the own half, facing the far goal
STRAIGHT_SECONDS = 15.0
# The square course: 3 m out, a left turn, 2 m across, a left turn, 2.5 m back.
WAYPOINT_START = (-8.0, -3.0, 0.0)
WAYPOINTS = [(-5.0, -3.0), (-5.0, -1.0), (-7.5, -1.0)]
WAYPOINT_SECONDS = 40.0
# The robot's torso counts as at a point within this distance (the navigation stops at 0.4 m by
# its own estimate, which is off by some centimetres).
WAYPOINT_REACHED = 0.6

FALL_PENALTY = 1.0
VEER_PENALTY = 0.02
VEER_ALLOWED = 5.0
VEER_DISTANCE = 3.0
VEER_MIN_DISTANCE = 1.0


def course_track(frames, side="L", unum=9):
    """[(game time since play on, robot record)] of one robot while the game is in play on.

    A recording that starts on a server still in play on from the previous course shows that
    course's robot until the game goes back to before kick-off: only play on after that counts."""
    return [(t, robot) for t, robot, _ in course_frames(frames, side, unum)]


def course_frames(frames, side="L", unum=9):
    """As course_track, with each sample's whole frame: [(time, robot record, frame)]."""
    track = []
    t0 = None
    armed = not any(frame.get("pm") == "BeforeKickOff" for frame in frames)
    for frame in frames:
        if frame.get("pm") == "BeforeKickOff":
            armed = True
        if frame.get("pm") != "PlayOn" or not armed:
            continue
        for robot in frame["robots"]:
            if robot["side"] == side and robot["unum"] == unum:
                t0 = frame["t"] if t0 is None else t0
                track.append((frame["t"] - t0, robot, frame))
    return track


def _until_fall(track):
    """The track up to its first lying sample, and that sample's time (None: no fall)."""
    for i, (t, robot) in enumerate(track):
        if robot["up"] < LYING_UP:
            return track[: i + 1], t
    return track, None


def straight_walk(frames, seconds=STRAIGHT_SECONDS, side="L", unum=9, veer_distance=VEER_DISTANCE):
    """Figures of a straight course: forward and lateral metres, speed, veer, fall and score.
    The veer is measured at `veer_distance` from the start."""
    track, fall = _until_fall([s for s in course_track(frames, side, unum) if s[0] <= seconds + 1e-6])
    if not track:
        raise ValueError("no ground truth of robot %s%d in play on" % (side, unum))
    start = track[0][1]
    heading = math.radians(start["heading"])
    along = (math.cos(heading), math.sin(heading))

    def offset(robot):
        dx, dy = robot["x"] - start["x"], robot["y"] - start["y"]
        return dx * along[0] + dy * along[1], -dx * along[1] + dy * along[0]

    end_t, end = track[-1]
    forward, lateral = offset(end)
    veer_at = next((r for _, r in track if math.hypot(*offset(r)) >= veer_distance), None)
    if veer_at is None and math.hypot(forward, lateral) >= VEER_MIN_DISTANCE:
        veer_at = end
    veer = abs(math.degrees(math.atan2(offset(veer_at)[1], offset(veer_at)[0]))) if veer_at else 0.0
    score = forward / seconds - VEER_PENALTY * max(0.0, veer - VEER_ALLOWED)
    if fall is not None:
        score -= FALL_PENALTY
    return {
        "forward": round(forward, 3),
        "lateral": round(lateral, 3),
        "seconds": round(end_t, 2),
        "speed": round(forward / max(end_t, 1e-6), 3),
        "veer": round(veer, 1),
        "fell": fall is not None,
        "fall_time": None if fall is None else round(fall, 2),
        "score": round(score, 4),
    }


def waypoint_walk(frames, start=WAYPOINT_START, waypoints=WAYPOINTS, seconds=WAYPOINT_SECONDS, side="L", unum=9):
    """Figures of a waypoint course: points reached, metres done, time, fall and score."""
    track, fall = _until_fall([s for s in course_track(frames, side, unum) if s[0] <= seconds + 1e-6])
    if not track:
        raise ValueError("no ground truth of robot %s%d in play on" % (side, unum))
    corners = [start[:2]] + list(waypoints)
    legs = [math.dist(a, b) for a, b in zip(corners, corners[1:])]
    reached = 0
    done_at = None
    for t, robot in track:
        if reached < len(waypoints) and math.dist((robot["x"], robot["y"]), waypoints[reached]) <= WAYPOINT_REACHED:
            reached += 1
            if reached == len(waypoints):
                done_at = t
                break
    metres = sum(legs[:reached])
    if reached < len(waypoints):
        last = track[-1][1]
        left = math.dist((last["x"], last["y"]), waypoints[reached])
        metres += max(0.0, legs[reached] - left)
    took = done_at if done_at is not None else seconds
    score = metres / max(took, 1e-6)
    if fall is not None:
        score -= FALL_PENALTY
    return {
        "reached": reached,
        "metres": round(metres, 3),
        "seconds": round(took, 2),
        "fell": fall is not None,
        "fall_time": None if fall is None else round(fall, 2),
        "score": round(score, 4),
    }


def write_tuning_file(path, coefficients):
    """A tuning file the agent reads: ten numbers, five a line."""
    if len(coefficients) != 10:
        raise ValueError("a gait has 10 coefficients, not %d" % len(coefficients))
    text = "\n".join(" ".join("%.6g" % c for c in coefficients[i:i + 5]) for i in (0, 5)) + "\n"
    with open(path, "w") as out:
        out.write(text)


def read_tuning_file(path):
    """The ten coefficients of a tuning file; ValueError naming the file when it holds fewer."""
    with open(path) as f:
        words = f.read().split()
    try:
        values = [float(w) for w in words[:10]]
    except ValueError as error:
        raise ValueError("%s: %s" % (path, error))
    if len(values) < 10 or not all(math.isfinite(v) for v in values):
        raise ValueError("%s holds %d finite numbers; a gait needs 10" % (path, len(values)))
    return values

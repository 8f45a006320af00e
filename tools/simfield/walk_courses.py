"""The walk engine's courses and their scores, judged from the server's ground truth and the trial
driver's own report of its events (its standard error, "lined up after 12.3 s" and the like).

Each course starts when the game goes to play on; times are game seconds since then. A course
ends at its time, when the robot lies (the torso's up axis below truth.LYING_UP: a fall), or a
moment after the driver says it is done.

- sprint: straight ahead at gain 1 (the engine's max_forward) for SPRINT_SECONDS, then told to
  stand. Score: metres along the start heading per second, less gait.VEER_PENALTY per degree of
  veer beyond gait.VEER_ALLOWED (measured SPRINT_VEER_DISTANCE from the start), less
  STOP_PENALTY per second that standing still takes beyond STOP_ALLOWED (from the driver's "stop
  after" to its "standing after"; STOP_WINDOW when it never stands), HALT_PENALTY per second
  that the torso takes beyond HALT_ALLOWED to come to rest after the stop (the ground truth's
  halt time: from then on it stays within HALT_DISTANCE of where it ends), and FALL_PENALTY for a
  fall while walking or stopping. When the asked speed is known (the walk.conf's max_forward),
  the sprint's speed over it is its tracking, and TRACK_PENALTY per unit of tracking below
  TRACK_ALLOWED is subtracted: a walk must go at the speed it is asked.
- side_right, side_left: sideways at gain 1 for SIDE_SECONDS. Score: metres gone in the asked
  direction, across the start heading, per second, less FALL_PENALTY for a fall.
- turn: turning left on the spot at the top rate for TURN_SECONDS. Score: degrees turned per
  second over TURN_SCALE (so that 90 degrees a second counts as 0.5 m/s does), less
  DRIFT_PENALTY per metre the torso wandered beyond DRIFT_ALLOWED, and FALL_PENALTY for a fall.
- waypoints: the navigation's course with turns and stops, scored as gait.waypoint_walk.
- ball: the navigation walks to a point behind a ball lying at BALL, lines up and kicks, within
  BALL_SECONDS. Score: the start's distance from the ball per second until the driver says
  "lined up" (or, when it never does, the metres it came closer per second of the course), less
  FALL_PENALTY for a fall. The kick is reported, not scored.

A walk's score is the sum over its courses. After a fall the walk's remaining courses are not
run and score -FALL_PENALTY each.
"""

import math
import re

from . import gait
from .gait import FALL_PENALTY
from .truth import LYING_UP

SPRINT_START = (-8.0, 2.5, 0.0)  # beside the centre spot's ball, facing the far goal
SPRINT_SECONDS = 10.0
SPRINT_VEER_DISTANCE = 5.0
STOP_WINDOW = 3.0
STOP_ALLOWED = 1.0
STOP_PENALTY = 0.1
HALT_ALLOWED = 0.4
HALT_DISTANCE = 0.04
HALT_PENALTY = 0.5
TRACK_ALLOWED = 0.95
TRACK_PENALTY = 2.0
SIDE_START = (-8.0, 0.0, 0.0)
SIDE_SECONDS = 6.0
TURN_START = (-8.0, 0.0, 0.0)
TURN_SECONDS = 6.0
TURN_SCALE = 180.0
DRIFT_ALLOWED = 0.3
DRIFT_PENALTY = 0.5
BALL_START = (-8.0, -1.0, 0.0)
BALL = (-5.5, -0.6)
BALL_SECONDS = 40.0
# After the kick the course goes on this long, for the ball's roll.
BALL_LINGER = 2.0
# Where the ball lies in the other courses: the centre spot, out of their way.
NO_BALL = (0.0, 0.0)


class Course:
    """One course: where the robot starts, how long it may take, the driver's options, the text
    of the driver's that ends it (and how many game seconds later), and where the ball lies."""

    def __init__(self, name, start, seconds, args, until=None, linger=0.0, ball=NO_BALL, walk_seconds=None):
        self.name = name
        # The walking time the score is taken over (None: the course's usual one).
        self.walk_seconds = walk_seconds
        self.start = start
        self.seconds = seconds
        self.args = args
        self.until = until
        self.linger = linger
        self.ball = ball

    def score(self, frames, log="", values=None):
        """The course's figures (with "score" and "fell") from its frames and the driver's log;
        `values`, the walk.conf walked, tells the speed the sprint asks for."""
        timed = {} if self.walk_seconds is None else {"seconds": self.walk_seconds}
        if self.name == "sprint":
            return sprint_walk(frames, log, wanted=(values or {}).get("max_forward"), **timed)
        if self.name in ("side_right", "side_left"):
            return sideways_walk(frames, 1 if self.name == "side_right" else -1, **timed)
        if self.name == "turn":
            return turn_on_spot(frames, 1, **timed)
        if self.name == "waypoints":
            return gait.waypoint_walk(frames)
        if self.name == "ball":
            return ball_walk(frames, log)
        raise ValueError("no course %s" % self.name)


COURSES = {
    "sprint": Course("sprint", SPRINT_START, SPRINT_SECONDS + STOP_WINDOW,
                     ["--gain", "1", "--stop-after", "%g" % SPRINT_SECONDS], until="standing after", linger=1.0),
    "side_right": Course("side_right", SIDE_START, SIDE_SECONDS, ["--gain", "0", "--side", "1"]),
    "side_left": Course("side_left", SIDE_START, SIDE_SECONDS, ["--gain", "0", "--side", "-1"]),
    "turn": Course("turn", TURN_START, TURN_SECONDS, ["--gain", "0", "--turn", "10"]),
    "waypoints": Course("waypoints", gait.WAYPOINT_START, gait.WAYPOINT_SECONDS,
                        ["--waypoints", ";".join("%g,%g" % p for p in gait.WAYPOINTS)], until="course done"),
    "ball": Course("ball", BALL_START, BALL_SECONDS, ["--ball", "%g,%g" % BALL], until="course done",
                   linger=BALL_LINGER, ball=BALL),
}
# The names the tool takes, each for one or more courses.
GROUPS = {
    "sprint": ["sprint"],
    "side": ["side_right", "side_left"],
    "turn": ["turn"],
    "waypoints": ["waypoints"],
    "ball": ["ball"],
}


def select(text):
    """The courses named in a comma-separated list of GROUPS' names, in GROUPS' order."""
    names = [n.strip() for n in text.split(",") if n.strip()]
    unknown = [n for n in names if n not in GROUPS]
    if unknown or not names:
        raise ValueError("unknown course %s; the courses are %s"
                         % (", ".join(unknown) or "list ''", ", ".join(GROUPS)))
    return [COURSES[c] for group in GROUPS if group in names for c in GROUPS[group]]


STRETCHABLE = ("sprint", "side_right", "side_left", "turn")


def stretched(courses, seconds):
    """The courses with the sprint, sideways and turning walks lasting `seconds` each (the others
    as they are), for a long test of a walk: does it hold for a minute?"""
    out = []
    for course in courses:
        if course.name not in STRETCHABLE:
            out.append(course)
            continue
        if course.name == "sprint":
            args = ["--gain", "1", "--stop-after", "%g" % seconds]
            out.append(Course("sprint", course.start, seconds + STOP_WINDOW, args, until="standing after",
                              linger=course.linger, walk_seconds=seconds))
        else:
            out.append(Course(course.name, course.start, seconds, course.args, walk_seconds=seconds))
    return out


def said_time(log, event):
    """The seconds of the driver's first "<event> after N s" line, None when it never said so."""
    found = re.search(r"^%s after ([-+0-9.eE]+) s$" % re.escape(event), log or "", re.MULTILINE)
    return float(found.group(1)) if found else None


def _until_fall(samples):
    for i, sample in enumerate(samples):
        if sample[1]["up"] < LYING_UP:
            return samples[: i + 1], sample[0]
    return samples, None


def _frame_of(samples, name):
    if not samples:
        raise ValueError("no ground truth of the robot in play on (%s)" % name)
    return samples[0][1]


def _offsets(start):
    """A function giving a robot record's (forward, left) metres in the start's frame."""
    heading = math.radians(start["heading"])
    cos, sin = math.cos(heading), math.sin(heading)

    def offset(robot):
        dx, dy = robot["x"] - start["x"], robot["y"] - start["y"]
        return dx * cos + dy * sin, -dx * sin + dy * cos

    return offset


def _turn(a, b):
    """b - a in degrees, folded into -180..180."""
    return (b - a + 180.0) % 360.0 - 180.0


def _fall_figures(fall):
    return {"fell": fall is not None, "fall_time": None if fall is None else round(fall, 2)}


def halt_time(track, stop):
    """Seconds from `stop` until the torso came to rest: from then on it stays within
    HALT_DISTANCE of where the track ends. 0 when it never moved that far after the stop."""
    after = [(t, robot) for t, robot in track if t >= stop]
    if not after:
        return None
    end = after[-1][1]
    moving = [t for t, robot in after if math.hypot(robot["x"] - end["x"], robot["y"] - end["y"]) > HALT_DISTANCE]
    return round(max(moving) - stop, 2) if moving else 0.0


def sprint_walk(frames, log, seconds=SPRINT_SECONDS, window=STOP_WINDOW, wanted=None):
    """The straight figures over the sprint, how it tracks the `wanted` speed (m/s, None:
    unknown), and how the robot came to a stand and to rest after it."""
    figures = gait.straight_walk(frames, seconds, veer_distance=SPRINT_VEER_DISTANCE)
    score = figures["score"]
    tracking = None
    if wanted:
        tracking = round(figures["speed"] / wanted, 3)
        score -= TRACK_PENALTY * max(0.0, TRACK_ALLOWED - tracking)
    stop_time = halted = None
    fell_stopping = False
    if not figures["fell"]:
        stopping = [s for s in gait.course_track(frames) if seconds < s[0] <= seconds + window + 1e-6]
        _, fall = _until_fall(stopping)
        if fall is not None:
            fell_stopping = True
            figures.update(_fall_figures(fall))
            score -= FALL_PENALTY
        stop, stood = said_time(log, "stop"), said_time(log, "standing")
        if stop is not None and stood is not None:
            stop_time = round(stood - stop, 2)
        score -= STOP_PENALTY * max(0.0, (window if stop_time is None else stop_time) - STOP_ALLOWED)
        if fall is None:
            halted = halt_time([s for s in gait.course_track(frames) if s[0] <= seconds + window + 1e-6],
                               seconds if stop is None else stop)
            score -= HALT_PENALTY * max(0.0, (window if halted is None else halted) - HALT_ALLOWED)
    figures.update(stop_time=stop_time, halt_time=halted, tracking=tracking, fell_stopping=fell_stopping,
                   score=round(score, 4))
    return figures


def sideways_walk(frames, direction, seconds=SIDE_SECONDS):
    """Metres and speed in the asked direction (1 = right, -1 = left), the drift forwards and the
    turn on the way, fall and score."""
    samples, fall = _until_fall([s for s in gait.course_track(frames) if s[0] <= seconds + 1e-6])
    start = _frame_of(samples, "sideways")
    end_t, end = samples[-1]
    forward, left = _offsets(start)(end)
    sideways = -left if direction > 0 else left
    score = sideways / seconds - (FALL_PENALTY if fall is not None else 0.0)
    figures = {
        "direction": "right" if direction > 0 else "left",
        "sideways": round(sideways, 3),
        "speed": round(sideways / max(end_t, 1e-6), 3),
        "forward": round(forward, 3),
        "turned": round(_turn(start["heading"], end["heading"]), 1),
        "seconds": round(end_t, 2),
        "score": round(score, 4),
    }
    figures.update(_fall_figures(fall))
    return figures


def turn_on_spot(frames, direction, seconds=TURN_SECONDS):
    """Degrees turned in the asked direction (1 = left, -1 = right) and per second, how far the
    torso wandered from its start, fall and score."""
    samples, fall = _until_fall([s for s in gait.course_track(frames) if s[0] <= seconds + 1e-6])
    start = _frame_of(samples, "turn")
    turned = sum(_turn(a[1]["heading"], b[1]["heading"]) for a, b in zip(samples, samples[1:]))
    turned *= 1 if direction > 0 else -1
    end_t, end = samples[-1]
    drift = math.hypot(end["x"] - start["x"], end["y"] - start["y"])
    score = turned / seconds / TURN_SCALE - DRIFT_PENALTY * max(0.0, drift - DRIFT_ALLOWED)
    if fall is not None:
        score -= FALL_PENALTY
    figures = {
        "turned": round(turned, 1),
        "rate": round(turned / max(end_t, 1e-6), 1),
        "drift": round(drift, 3),
        "seconds": round(end_t, 2),
        "score": round(score, 4),
    }
    figures.update(_fall_figures(fall))
    return figures


def ball_walk(frames, log, ball=BALL, seconds=BALL_SECONDS):
    """When the driver lined up and kicked, how close it came, how far the ball went forwards
    (towards the opponent's goal) from where it was placed, fall and score."""
    samples, fall = _until_fall([(t, robot, frame) for t, robot, frame in gait.course_frames(frames)])
    start = _frame_of(samples, "ball")

    def distance(robot):
        return math.hypot(robot["x"] - ball[0], robot["y"] - ball[1])

    lined_up, kicked = said_time(log, "lined up"), said_time(log, "kicked")
    if lined_up is not None and lined_up > seconds:
        lined_up = None
    in_time = [s for s in samples if s[0] <= seconds + 1e-6] or samples[:1]
    first = distance(start)
    if lined_up is not None:
        score = first / max(lined_up, 1e-6)
    else:
        score = max(0.0, first - distance(in_time[-1][1])) / seconds
    if fall is not None:
        score -= FALL_PENALTY
    last_ball = next((frame["ball"] for _, _, frame in reversed(samples) if frame.get("ball")), None)
    figures = {
        "start_distance": round(first, 3),
        "closest": round(min(distance(s[1]) for s in in_time), 3),
        "lined_up": lined_up,
        "kicked": kicked,
        "ball_forward": None if last_ball is None else round(last_ball[0] - ball[0], 3),
        "score": round(score, 4),
    }
    figures.update(_fall_figures(fall))
    return figures


def walk_score(figures, courses):
    """The walk's score: the sum of its courses' scores, -FALL_PENALTY for a course not run."""
    total = 0.0
    for course in courses:
        result = figures.get(course.name)
        total += result["score"] if result else -FALL_PENALTY
    return round(total, 4)


def describe(name, f):
    """One line of a course's figures for a person."""
    if f is None:
        return "%s: not run (the walk fell before)" % name
    fall = ("fell after %.1f s" % f["fall_time"]) if f.get("fell") else "no fall"
    if name == "sprint":
        stop = "never stood within %.0f s" % STOP_WINDOW if f["stop_time"] is None else \
            "standing %.2f s after the stop" % f["stop_time"]
        if f.get("halt_time") is not None:
            stop += ", at rest %.2f s after it" % f["halt_time"]
        tracking = "" if f.get("tracking") is None else " (%.2f of the speed asked)" % f["tracking"]
        return ("sprint at gain 1 for %.0f s: %.3f m/s%s over %.2f m, veer over %.0f m %.1f degrees, %s; %s"
                % (f.get("seconds", SPRINT_SECONDS), f["speed"], tracking, f["forward"], SPRINT_VEER_DISTANCE, f["veer"], fall,
                   stop if not f["fell"] or f["fell_stopping"] else "no stop"))
    if name in ("side_right", "side_left"):
        return ("sideways to the %s: %.3f m/s (%.2f m in %.1f s, %.2f m forwards, turned %.0f degrees), %s"
                % (f["direction"], f["speed"], f["sideways"], f["seconds"], f["forward"], f["turned"], fall))
    if name == "turn":
        return ("turning left on the spot: %.1f degrees/s (%.0f degrees in %.1f s, %.2f m off the start), %s"
                % (f["rate"], f["turned"], f["seconds"], f["drift"], fall))
    if name == "waypoints":
        return ("waypoint course: %d of %d points in %.1f s, %.2f m done, %s"
                % (f["reached"], len(gait.WAYPOINTS), f["seconds"], f["metres"], fall))
    if name == "ball":
        lined = "never lined up" if f["lined_up"] is None else "lined up after %.1f s" % f["lined_up"]
        kicked = "no kick" if f["kicked"] is None else "kicked after %.1f s" % f["kicked"]
        moved = "" if f["ball_forward"] is None else ", the ball went %.2f m forwards" % f["ball_forward"]
        return ("ball %.1f m away: %s, %s%s, closest %.2f m, %s"
                % (f["start_distance"], lined, kicked, moved, f["closest"], fall))
    return "%s: score %.3f" % (name, f["score"])


# The figures of each course that a run's spread reports: (key, label, format).
SPREAD_FIGURES = {
    "sprint": [("speed", "m/s", "%.3f"), ("tracking", "of the speed asked", "%.2f"),
               ("halt_time", "s to rest after the stop", "%.2f"), ("stop_time", "s to standing", "%.2f")],
    "side_right": [("speed", "m/s", "%.3f")],
    "side_left": [("speed", "m/s", "%.3f")],
    "turn": [("rate", "degrees/s", "%.1f"), ("drift", "m off the start", "%.2f")],
    "waypoints": [("seconds", "s", "%.1f"), ("reached", "points", "%d")],
    "ball": [("lined_up", "s to line up", "%.1f")],
}


def spread(runs, courses):
    """Lines telling, for each course, each run's figures, their least, mean and largest, and the
    falls: `runs` is a list of {course name: figures}."""
    lines = []
    for course in courses:
        walked = [run[course.name] for run in runs if run.get(course.name)]
        if not walked:
            continue
        falls = sum(1 for f in walked if f.get("fell"))
        lines.append("%s: %d runs, %d with a fall" % (course.name, len(walked), falls))
        for key, label, form in SPREAD_FIGURES.get(course.name, []):
            values = [f.get(key) for f in walked]
            known = [v for v in values if v is not None]
            each = " ".join("-" if v is None else form % v for v in values)
            if not known:
                lines.append("  %s: %s" % (label, each))
                continue
            lines.append(("  %s: %s (least " + form + ", mean %.3f, largest " + form + ", spread " + form + ")")
                         % (label, each, min(known), sum(known) / len(known), max(known), max(known) - min(known)))
    return lines

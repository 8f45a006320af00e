"""A match of one or two halves: the half's length, what the options ask for, and each half's
kick-off, score and players from the recorded ground truth.

The server ends a half after its `RuleHalfTime` of game time, stops the clock in BeforeKickOff
and waits for the second kick-off, which belongs to the side that did not kick off the first half
(the teams keep their sides). It numbers the halves in the monitor's `half` predicate.
"""

import math
import os

from .truth import distance_walked, tracks

HALF_TIME_VARIABLE = "MORAVELKIN_HALF_TIME"
SERVER_HALF_TIME = 300.0
# A player whose torso walked less than this in a half and turned less than STILL_TURN stood still.
STILL_DISTANCE = 0.2
STILL_TURN = 20.0


class HalfTimeError(ValueError):
    pass


def half_length(environ=None):
    """Game seconds of a half: $MORAVELKIN_HALF_TIME (also read by the server's script) or 300."""
    environ = os.environ if environ is None else environ
    text = environ.get(HALF_TIME_VARIABLE, "").strip()
    if not text:
        return SERVER_HALF_TIME
    try:
        value = float(text)
    except ValueError:
        value = float("nan")
    if not math.isfinite(value) or value <= 0:
        raise HalfTimeError("%s=%s: the half's length must be a number of game seconds above 0"
                            % (HALF_TIME_VARIABLE, text))
    return value


def plan(halves, duration, length):
    """(halves, seconds of the first half) for the options --halves and --duration (None when not
    given) and the server's half of `length` s. --duration alone plays one half that long;
    neither plays two whole halves."""
    if duration is None:
        return (halves or 2), length
    if halves == 2:
        raise HalfTimeError("--duration plays one half cut short; two halves last the server's half of %g s each "
                            "(set %s to shorten them)" % (length, HALF_TIME_VARIABLE))
    if duration > length:
        raise HalfTimeError("--duration %g is longer than the server's half of %g s (%s sets it)"
                            % (duration, length, HALF_TIME_VARIABLE))
    return 1, duration


def other_side(side):
    return "Right" if side == "Left" else "Left"


def half_of(frame):
    return frame.get("half") or 1


def split(frames):
    """{half: its frames}, in order."""
    out = {}
    for frame in frames:
        out.setdefault(half_of(frame), []).append(frame)
    return out


def kickoff_side(frames):
    """"L" or "R" for the first kick-off among `frames`, None when there was none."""
    for frame in frames:
        if frame.get("pm") == "KickOff_Left":
            return "L"
        if frame.get("pm") == "KickOff_Right":
            return "R"
    return None


def _moved(track):
    """(distance walked, farthest turn in degrees from the first heading) over samples of one
    robot; the farthest turn, not a sum, so the sway of standing adds nothing."""
    first = track[0]["heading"]
    turned = max(abs((s["heading"] - first + 180.0) % 360.0 - 180.0) for s in track)
    return distance_walked(track), turned


def _in_play(frame):
    return frame.get("pm") not in ("BeforeKickOff", "GameOver", "")


def summary(frames, step):
    """[{half, kickoff, score, game_time, still}] per half recorded: the side that kicked off, the
    score at the half's end, its last game time and the robots ("L3") that stood still all through
    its play."""
    halves = []
    for half, part in sorted(split(frames).items()):
        playing = [f for f in part if _in_play(f)]
        still = []
        for (side, unum), track in sorted(tracks(playing, step).items()):
            distance, turned = _moved(track)
            if distance < STILL_DISTANCE and turned < STILL_TURN:
                still.append("%s%d" % (side, unum))
        halves.append({"half": half, "kickoff": kickoff_side(part), "score": part[-1].get("score", [0, 0]),
                       "start_time": part[0]["t"], "game_time": part[-1]["t"], "played": bool(playing),
                       "still": still})
    return halves


def markdown(halves):
    if not halves:
        return []
    lines = ["", "## Halves", "", "| half | kick-off | goals in the half | score at its end | game time at its end s | "
             "stood still all half |", "|---|---|---|---|---|---|"]
    for h, goals in zip(halves, goals_in(halves)):
        lines.append("| %d | %s | %d : %d | %d : %d | %.1f | %s |" % (
            h["half"], h["kickoff"] or "-", goals[0], goals[1], h["score"][0], h["score"][1], h["game_time"],
            (", ".join(h["still"]) or "nobody") if h["played"] else "(not played)"))
    return lines


def goals_in(halves):
    """[(left, right) goals scored in each half] from the halves' scores at their ends."""
    out = []
    before = [0, 0]
    for h in halves:
        out.append((h["score"][0] - before[0], h["score"][1] - before[1]))
        before = h["score"]
    return out


def played(halves):
    """The halves that saw play: a match of one half ends with the server already in the second
    half's placement, which the last frames record but nobody played."""
    return [h for h in halves if h.get("played", True)]


def score_text(report):
    """"score 1 : 2", with each half's goals when more than one half was played."""
    text = "score %d : %d" % (report["score"][0], report["score"][1])
    halves = played(report.get("halves") or [])
    if len(halves) > 1:
        text += " (halves %s)" % ", ".join("%d : %d" % goals for goals in goals_in(halves))
    return text


def starts(halves):
    """Game times at which the halves after the first began."""
    return [h["start_time"] for h in halves[1:] if h.get("start_time") is not None]

"""Match figures from a recorded ground truth (truth.jsonl) and the players' belief logs.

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
- Ball touch: the ball moving faster than TOUCH_SPEED while the player is the robot nearest to
  it and its torso, projected on the ground, is within TOUCH_DISTANCE of the ball's centre (where
  the ball was when the move began).
  Touching frames less than TOUCH_GAP apart make one touch.
- Kick-off place: the beam place of the team's formation.conf; a robot is there when its torso
  is within PLACE_TOLERANCE of it (it stands about 0.06 m ahead of the beam point).
- Self-collision: the server's log reports, every cycle, each pair of a robot's own body parts
  that touch, and freezes the joints of the limbs involved (a second by default). Reports of one
  pair less than SELF_COLLISION_GAP seconds of game time apart make one self-collision.
- Walk engine: over the cycles in which the belief log shows the engine walking, the mean wanted
  velocity (forwards, to the left, turning left) against the torso's mean velocity in the
  robot's own frame from the ground truth, and achieved over wanted forwards; see
  belief.walk_comparison. "-" for a player without an engine or without a belief log.
"""

import json
import math
import os
import re

from . import belief, colours, formation
from . import halftime, shots  # halves, shots and defence
from . import roles, teamplay, teamtables  # team play

LYING_UP = 0.5
UPRIGHT_UP = 0.8
STANDING_HEIGHT = 0.25
UPRIGHT_HOLD = 1.0
DISTANCE_STEP = 0.1
TELEPORT_SPEED = 5.0
TOUCH_SPEED = 0.1
TOUCH_DISTANCE = 0.3
TOUCH_GAP = 0.5
DEAD_BALL_MODES = ("Goal", "BeforeKickOff", "GameOver")
PLACE_TOLERANCE = 0.1
SELF_COLLISION_GAP = 0.1
_SELF_COLLISION = re.compile(r"Collision GTime (\S+) Team ([12]) Pl (\d+) (\S+) (\S+)")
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


def self_collisions(log_lines):
    """{(side, unum): number of self-collisions} from the server log's lines."""
    last = {}
    counts = {}
    for line in log_lines:
        found = _SELF_COLLISION.search(line)
        if not found:
            continue
        try:
            t = float(found.group(1))
        except ValueError:
            continue
        robot = ("L" if found.group(2) == "1" else "R", int(found.group(3)))
        pair = robot + (found.group(4), found.group(5))
        if pair not in last or t - last[pair] >= SELF_COLLISION_GAP:
            counts[robot] = counts.get(robot, 0) + 1
        last[pair] = t
    return counts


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


def _kickoff_index(frames):
    for i, frame in enumerate(frames):
        if frame["pm"] not in ("BeforeKickOff", ""):
            return i
    return None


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


def build(frames, beliefs=None, places=None, step=DEFAULT_MONITOR_STEP, meta=None, collisions=None):
    """The report as a dict.

    `beliefs`: {(side, unum): rows of belief.read}; `places`: {side: formation.beam_places};
    `collisions`: {(side, unum): self-collisions}, None when the server's log is not at hand.
    """
    beliefs = beliefs or {}
    places = places or {}
    by_robot = tracks(frames, step)
    kickoff = _kickoff_index(frames)
    kickoff_s = None if kickoff is None else frames[kickoff].get("n", kickoff) * step
    touches = ball_touches(frames[kickoff:] if kickoff is not None else [], step) if kickoff is not None else {}
    players = []
    for (side, unum), track in sorted(by_robot.items()):
        events = falls(track)
        in_play = [p for p in track if kickoff_s is not None and p["s"] >= kickoff_s]
        player = {
            "side": side,
            "unum": unum,
            "distance": round(distance_walked(track), 2),
            "falls": len(events),
            "falls_before_kickoff": sum(1 for e in events if kickoff_s is None or e["s"] < kickoff_s),
            "getups": sum(1 for e in events if e["getup"] is not None),
            "fall_events": [{k: (round(v, 3) if isinstance(v, float) else v) for k, v in e.items()} for e in events],
            "lying_share": round(sum(1 for p in in_play if p["up"] < LYING_UP) / len(in_play), 3) if in_play else None,
            "touches": touches.get((side, unum), 0),
            "closest_ball": _closest_ball(frames, kickoff, side, unum),
            "self_collisions": None if collisions is None else collisions.get((side, unum), 0),
        }
        player.update(_placement(track, places.get(side, {}).get(unum), side, kickoff_s))
        player["walk"] = None
        if (side, unum) in beliefs:
            joined = belief.errors(beliefs[(side, unum)], track, side)
            ends = [e["getup_end_t"] for e in events if e["getup_end_t"] is not None]
            player["localisation"] = belief.summary(joined, ends)
            player["walk"] = belief.walk_comparison(beliefs[(side, unum)], track)
        players.append(player)
    last = frames[-1] if frames else {"t": 0.0, "score": [0, 0], "ball": None}
    ball_start = frames[kickoff]["ball"] if kickoff is not None else None
    return {
        "meta": meta or {},
        "game_time": last["t"],
        "score": last.get("score", [0, 0]),
        "ball": {"at_kickoff": ball_start, "at_end": last.get("ball")},
        "players": players,
    }


def _closest_ball(frames, kickoff, side, unum):
    if kickoff is None:
        return None
    best = None
    for frame in frames[kickoff:]:
        ball = frame.get("ball")
        if ball is None:
            continue
        for r in frame["robots"]:
            if r["side"] == side and r["unum"] == unum:
                d = math.hypot(r["x"] - ball[0], r["y"] - ball[1])
                best = d if best is None else min(best, d)
    return None if best is None else round(best, 3)


def _placement(track, place, side, kickoff_s):
    """Time from appearing to standing on the kick-off place, and the distance at kick-off."""
    if place is None or not track:
        return {"time_to_place": None, "place_error": None}
    px, py = formation.to_field(side, place[0], place[1])
    reached = next((p["s"] - track[0]["s"] for p in track if math.hypot(p["x"] - px, p["y"] - py) <= PLACE_TOLERANCE),
                   None)
    before = [p for p in track if kickoff_s is None or p["s"] < kickoff_s]
    at_kickoff = before[-1] if before else None
    error = None if at_kickoff is None else math.hypot(at_kickoff["x"] - px, at_kickoff["y"] - py)
    return {"time_to_place": None if reached is None else round(reached, 2),
            "place_error": None if error is None else round(error, 3)}


def _cell(value, digits=2):
    if value is None:
        return "-"
    if isinstance(value, float):
        return "%.*f" % (digits, value)
    return str(value)


def markdown(report):
    lines = ["# Match report", ""]
    meta = report.get("meta", {})
    if meta.get("teams"):
        lines.append("Teams: %s" % " vs ".join(meta["teams"]))
        lines.append(colours.legend_line(colours.team_colours(meta)))
    lines.append("Game time: %.1f s; %s" % (report["game_time"], halftime.score_text(report)))
    if meta.get("problems"):
        lines.append("")
        lines.extend("Problem: %s" % p for p in meta["problems"])
    if meta.get("real_time_note"):
        lines += ["", "Note: %s." % meta["real_time_note"]]
    ball = report["ball"]
    if ball["at_kickoff"] and ball["at_end"]:
        lines.append("Ball: from (%.2f, %.2f) at kick-off to (%.2f, %.2f)" % (
            ball["at_kickoff"][0], ball["at_kickoff"][1], ball["at_end"][0], ball["at_end"][1]))
    lines += ["", "| player | distance m | falls | get-ups (s each) | lying | to place s | place error m | "
              "closest ball m | touches | pos err median / p90 m | heading err median / p90 deg | "
              "after get-up pos / heading | self-collisions |",
              "|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for p in report["players"]:
        loc = p.get("localisation") or {}
        overall = loc.get("overall", {})
        after = loc.get("after_getup", {})
        getups = ", ".join(_cell(e["getup"], 1) for e in p["fall_events"]) or "-"
        lines.append("| %s%d | %s | %d | %d (%s) | %s | %s | %s | %s | %d | %s / %s | %s / %s | %s / %s | %s |" % (
            p["side"], p["unum"], _cell(p["distance"]), p["falls"], p["getups"], getups,
            "-" if p["lying_share"] is None else "%.0f%%" % (100 * p["lying_share"]),
            _cell(p["time_to_place"]), _cell(p["place_error"]), _cell(p["closest_ball"]), p["touches"],
            _cell(overall.get("position_median")), _cell(overall.get("position_p90")),
            _cell(overall.get("heading_median"), 0), _cell(overall.get("heading_p90"), 0),
            _cell(after.get("position_median")), _cell(after.get("heading_median"), 0),
            _cell(p.get("self_collisions"))))
    if any(p.get("localisation") for p in report["players"]):
        lines += ["", "## Walk engine: wanted against achieved", "",
                  "| player | walking cycles | wanted forward / left m/s, turn deg/s | "
                  "achieved forward / left m/s, turn deg/s | achieved / wanted forward |",
                  "|---|---|---|---|---|"]
        for p in report["players"]:
            lines.append("| %s%d | %s |" % (p["side"], p["unum"], " | ".join(_walk_cells(p.get("walk")))))
    lines += teamtables.markdown(report.get("teamplay"))  # team play
    lines += halftime.markdown(report.get("halves"))
    lines += shots.markdown(report.get("attack"))
    lines += ["", "Definitions: see tools/simfield/report.py.", ""]
    return "\n".join(lines)


def _walk_cells(walk):
    if walk is None:
        return ["-"] * 4

    def velocity(v):
        return "%s / %s / %s" % (_cell(v["forward"]), _cell(v["left"]), _cell(v["turn"], 0))

    return [str(walk["cycles"]), velocity(walk["wanted"]), velocity(walk["achieved"]), _cell(walk["forward_ratio"])]


def read_beliefs(folder):
    """{(side, unum): rows of belief.read} of the folder's belief_L9.log and friends."""
    beliefs = {}
    for name in sorted(os.listdir(folder)):
        if name.startswith("belief_") and name.endswith(".log"):
            key = name[len("belief_"):-len(".log")]
            if key[:1] in ("L", "R") and key[1:].isdigit():
                beliefs[(key[0], int(key[1:]))] = belief.read(os.path.join(folder, name))
    return beliefs


def rebuild(folder):
    """Builds report.json and report.md of a report folder from its recorded files; the report."""
    meta_path = os.path.join(folder, "meta.json")
    meta = {}
    if os.path.exists(meta_path):
        with open(meta_path) as f:
            meta = json.load(f)
    frames = load_truth(os.path.join(folder, "truth.jsonl"))
    beliefs = read_beliefs(folder)
    places = {}
    for side, config in (meta.get("configs") or {}).items():
        try:
            places[side] = formation.beam_places(os.path.join(config, "formation.conf"))
        except (OSError, ValueError) as error:
            meta.setdefault("problems", []).append("no kick-off places for side %s: %s" % (side, error))
    collisions = None
    server_log = os.path.join(folder, "server.log")
    if os.path.exists(server_log):
        with open(server_log, errors="replace") as lines:
            collisions = self_collisions(lines)
    report = build(frames, beliefs, places, meta.get("monitor_step", DEFAULT_MONITOR_STEP), meta, collisions)
    # Team play
    report["teamplay"] = teamplay.figures(frames, report, meta.get("monitor_step", DEFAULT_MONITOR_STEP),
                                          roles.of_folder(folder))
    step = meta.get("monitor_step", DEFAULT_MONITOR_STEP)
    report["halves"] = halftime.summary(frames, step)
    report["attack"] = shots.figures(frames, step)
    with open(os.path.join(folder, "report.json"), "w") as f:
        json.dump(report, f, indent=1)
    with open(os.path.join(folder, "report.md"), "w") as f:
        f.write(markdown(report))
    return report

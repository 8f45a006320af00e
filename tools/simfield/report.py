"""The match report: composes the figures of a recorded match (report.json) and writes them as
a page (report.md). The figures are defined where they are found:
- falls, get-ups, distance walked and the clock: truth.py; ball touches: touches.py;
  self-collisions: self_collisions.py; localisation and the walk engine: belief.py;
  team play: teamplay.py; halves: halftime.py; shots and defence: shots.py.

Definitions, chosen here:
- Kick-off place: the beam place of the team's formation.conf; a robot is there when its torso
  is within PLACE_TOLERANCE of it (it stands about 0.06 m ahead of the beam point).
- Walk engine: over the cycles in which the belief log shows the engine walking, the mean wanted
  velocity (forwards, to the left, turning left) against the torso's mean velocity in the
  robot's own frame from the ground truth, and achieved over wanted forwards; see
  belief.walk_comparison. "-" for a player without an engine or without a belief log.
"""

import json
import math
import os

from . import belief, colours, formation
from . import halftime, shots  # halves, shots and defence
from . import roles, teamplay, teamtables  # team play
from .self_collisions import self_collisions
from .touches import ball_touches
from .truth import DEFAULT_MONITOR_STEP, LYING_UP, distance_walked, falls, load_truth, tracks

PLACE_TOLERANCE = 0.1


def _kickoff_index(frames):
    for i, frame in enumerate(frames):
        if frame["pm"] not in ("BeforeKickOff", ""):
            return i
    return None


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


def rebuild(folder):
    """Builds report.json and report.md of a report folder from its recorded files; the report."""
    meta_path = os.path.join(folder, "meta.json")
    meta = {}
    if os.path.exists(meta_path):
        with open(meta_path) as f:
            meta = json.load(f)
    frames = load_truth(os.path.join(folder, "truth.jsonl"))
    beliefs = belief.read_folder(folder)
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

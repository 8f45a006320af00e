#!/usr/bin/python3
"""Field checks: our agent on the real simulator, judged by the server's ground truth.

- registration: nine players register, are beamed within 0.1 m of their places and stay upright
  for 10 s before kick-off;
- walk: the striker, alone, walks to a ball 3 m ahead of its place, to the end of its approach,
  without falling (its speed is reported);
- drill: the ball 2 m in front of the striker, 60 s of play: the striker must reach the ball and
  play it at least 3 m towards the opponent's goal (or score, which ends the drill), falling at
  most once (the touches are reported);
- tune: a two-trial gait search (tools/tune_gait) completes both trials and writes a pso.in;
- engine: the shipped walk.conf's walk, alone and in real time: a sprint, sideways both ways,
  turning on the spot, and walking up to a ball, lining up and kicking; each without a fall and
  at ENGINE_* figures that every measured run beat with margin (the figures are printed);
- team: two minutes of our team against a copy of itself, both with the team play: around each
  side's ball player at most one teammate within 1 m for at least TEAM_CROWDING of play on;
- goalkeeper: tools/goalie_drill's shots that reach the goal at our goalkeeper alone; it must keep
  out at least GOALKEEPER_KEPT of GOALKEEPER_SHOTS, and of the close shots (--close) of
  GOALKEEPER_CLOSE_SEEDS, GOALKEEPER_CLOSE_SHOTS each, at least GOALKEEPER_CLOSE_KEPT in all;
- kick: the shipped kicks.conf's long kick, in real time, of a ball placed in front of the right
  foot of a standing robot, KICK_RUNS times: the ball must go KICK_DISTANCE or more on average
  in the robot's heading, each kick without a fall, within KICK_OFF degrees of the heading and
  moving within KICK_REACH_TO_MOVE seconds of the kick's start (the figures are printed).
- first_touch: tools/ball_drill's ball 8 m straight ahead of the lone striker at its place: the
  striker must touch it within FIRST_TOUCH game seconds (the time from coming within 1 m to the
  ball moving and the dribble's figures are printed).
- walk_kick: the shipped walkkick.conf's kick from the walk, in real time: the robot walks at a
  ball placed 1 m ahead and kicks it in its stride, WALK_KICK_RUNS times: the ball must go
  WALK_KICK_DISTANCE or more along the aim in WALK_KICK_FAR of them, within WALK_KICK_OFF degrees
  of it in WALK_KICK_AIMED, and no kick may cost a fall (each kick's figures are printed).
- halves: a whole match of two HALVES_TIME halves of our team against a copy of itself: the left
  team kicks off the first half and the right team the second, the report gives both halves'
  scores, and no player stands still through the second half.
- killed_player: our team alone; its goalkeeper is killed KILLED_AT s into play and started again
  KILLED_BACK_AFTER s later: a teammate must keep goal within KILLED_TAKEOVER s of play, and the
  restarted goalkeeper must play on (keep goal again, in at least KILLED_BACK_CYCLES cycles);
- proxy: the lone striker behind the proxy with PROXY_JITTER ms of jitter plays PROXY_TIME s on
  the ball: the proxy passes every server message to it, in order and within the jitter, the
  striker answers every message once (its own count) and falls at most PROXY_FALLS times.

Exit status 77 (skipped) with one line when no simulator is installed.
"""

import argparse
import json
import math
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "tools"))

from simfield import deps, gait, goalie_drill, match, simulator, truth, tuner, walk_courses, walkconf  # noqa: E402
from simfield import study as study_module  # noqa: E402

SKIPPED = 77
PLACE_LIMIT = 0.1
STRIKER = 9
STRIKER_PLACE = (-2.5, 0.0)  # config/formation.conf
WALK_TARGET = (STRIKER_PLACE[0] + 3.0, 0.0)
# Measured here in real time: 4.0 to 4.1 s (3 runs) to within ARRIVAL_DISTANCE; twice that leaves
# room for a loaded machine.
WALK_TIME = 8.0
# The striker has arrived when its torso is this close to the ball: its approach ends 0.49 m short
# by its own estimate, which errs by about 0.15 m here. Lining up a kick from there is the drill's.
ARRIVAL_DISTANCE = 0.7
DRILL_BALL = (STRIKER_PLACE[0] + 2.0, 0.0)
DRILL_TIME = 60.0
# The drill asserts that the striker reaches the ball, its torso this close to the ball's centre
# (its approach ends 0.49 m short by its own estimate; measured here: 0.16 to 0.19 m once lined
# up), and that it plays the ball at least DRILL_PROGRESS towards the opponent's goal with at most
# DRILL_FALLS falls. Measured here in real time: +4.8 to +9.7 m in 10 runs of 10, no fall in 9 of
# them and one in the other.
DRILL_REACH = 0.6
DRILL_PROGRESS = 3.0
DRILL_FALLS = 1
# The walk engine's courses with the shipped walk.conf. Measured here in real time (5 runs): sprint
# 0.731 to 0.732 m/s over 10 s from standing, 0.91 to 0.92 of the speed asked; the torso at rest
# 0 to 0.08 s after the stop and the driver standing (the other skills' standing posture held too)
# 0.98 to 1.04 s after it; sideways 0.379 to 0.382 m/s; turning 119 to 134 degrees a second; lined
# up on a ball 2.5 m away within 6.4 to 6.7 s. The checks leave room for a loaded machine.
ENGINE_SPRINT = 0.65
ENGINE_TRACKING = 0.85
ENGINE_HALT = 0.5
ENGINE_SIDEWAYS = 0.32
ENGINE_TURN = 100.0
ENGINE_STOP = 1.4
ENGINE_LINE_UP = 10.0
# The team check's 2-minute self-play match. The goal is 90% of play on; measured here in real time:
# 100% (both sides, 60 and 120 s matches). The check leaves room for a loaded machine.
TEAM_TIME = 120.0
TEAM_CROWDING = 0.8
# The goalkeeper drill: shots that reach the goal (--reaching), a fixed seed. The tally of one
# series spreads between runs (the keeper's timing against each shot varies): this seed's first
# 20 shots were kept 13 and 10 times by the keeper (23 of 40), and 5 times by a broken one that
# walked out to each shot's waiting ball. Twenty shots asking for 8 pass a keeper saving 57% of
# them about 96 times in a hundred runs and one saving 25% about 10 times (ten asking for 3
# passed that one about every other run).
GOALKEEPER_SHOTS = 20
GOALKEEPER_KEPT = 8
GOALKEEPER_SEED = 11
# Close shots (--close: 2.5 to 4 m at 6 to 9 m/s, each one that would go in untouched), seeds 1 to
# 3, ten each, measured on a machine at load 7 to 29: the keeper kept out 4, 3, 4 (11 of 30), and
# builds on the way to it 11 to 14 of 30; the keeper before its block, its reading of a kick from
# two sightings and its quicker search 2, 2, 3. The tally spreads by 2 to 3 a series between runs.
# Thirty asking for 9 pass a keeper saving 37% about 84 times in a hundred and 45% about 97 times,
# and one saving 23% about 24 times: a floor below today's level, not a fine measure.
GOALKEEPER_CLOSE_SEEDS = (1, 2, 3)
GOALKEEPER_CLOSE_SHOTS = 10
GOALKEEPER_CLOSE_KEPT = 9
# The long kick of the shipped kicks.conf: ten kicks in real time from the trials' five spots went
# 6.17 to 7.20 m (mean 6.70), at most 5.1 degrees off the heading, the ball moving 0.80 to 0.88 s
# after the kick's start; the check leaves room for a loaded machine.
KICK_RUNS = 3
KICK_DISTANCE = 5.5
KICK_OFF = 12.0
KICK_REACH_TO_MOVE = 1.5
# The kick from the walk of the shipped walkkick.conf. Measured here in real time, two runs of ten
# side by side: 2.53 to 2.88 m along the aim, at most 1.9 degrees off it, no fall. The check
# leaves room for a loaded machine.
WALK_KICK_RUNS = 10
WALK_KICK_DISTANCE = 2.0
WALK_KICK_FAR = 8
WALK_KICK_OFF = 15.0
WALK_KICK_AIMED = 8

# The ball 8 m ahead of the striker's place. Measured here in real time, 5 runs of tools/ball_drill:
# 12.0 to 12.4 s to the first touch (1.4 to 1.6 s of it from within 1 m); the check leaves room
# for a loaded machine.
FIRST_TOUCH_BALL = (STRIKER_PLACE[0] + 8.0, 0.0)
FIRST_TOUCH = 16.0
FIRST_TOUCH_TIME = 40.0
# The halves check's match: two halves this long (game seconds), set in the server's script.
HALVES_TIME = 30.0


class CheckFailed(AssertionError):
    pass


def require(condition, message):
    if not condition:
        raise CheckFailed(message)


def play(options, name, extra):
    out = os.path.join(options.out_root, name)
    argv = ["--out", out, "--quiet", "--agent", options.agent, "--teams", "1"] + extra
    if options.sync:
        argv.append("--sync")
    if options.simulator:
        argv += ["--simulator", options.simulator]
    status, folder = match.run(match.parser().parse_args(argv))
    require(status == 0 and folder, "%s: the match tool failed (status %d); see %s" % (name, status, out))
    with open(os.path.join(folder, "report.json")) as f:
        built = json.load(f)
    return built, truth.load_truth(os.path.join(folder, "truth.jsonl"))


def registration(options):
    built, frames = play(options, "registration", ["--players", "1-9", "--duration", "0", "--before-kickoff", "10"])
    players = built["players"]
    require(sorted(p["unum"] for p in players) == list(range(1, 10)),
            "registered: %s" % sorted(p["unum"] for p in players))
    worst = max(players, key=lambda p: p["place_error"] if p["place_error"] is not None else math.inf)
    print("registration: 9 players; worst placement %s%d %.3f m; falls %d"
          % (worst["side"], worst["unum"], worst["place_error"], sum(p["falls"] for p in players)))
    for p in players:
        require(p["place_error"] is not None and p["place_error"] <= PLACE_LIMIT,
                "player %d stands %.3f m from its place" % (p["unum"], p["place_error"] or math.inf))
        require(p["falls"] == 0, "player %d fell before kick-off" % p["unum"])
    # Upright through the 10 s after the last player appeared.
    last_seen = max(next(f["n"] for f in frames if any(r["unum"] == u for r in f["robots"])) for u in range(1, 10))
    step = built["meta"]["monitor_step"]
    require((frames[-1]["n"] - last_seen) * step >= 9.5, "watched only %.1f s before kick-off"
            % ((frames[-1]["n"] - last_seen) * step))


def striker_track(frames):
    return [(f["t"], r, f["ball"]) for f in frames if f["pm"] == "PlayOn"
            for r in f["robots"] if r["side"] == "L" and r["unum"] == STRIKER]


def walk(options):
    built, frames = play(options, "walk", ["--players", str(STRIKER), "--start", "playon",
                                           "--ball=%g,%g" % WALK_TARGET, "--duration", str(WALK_TIME)])
    track = striker_track(frames)
    require(track, "no ground truth of the striker in play")
    t0, start, _ = track[0]
    arrival = next(((t, r) for t, r, _ in track
                    if math.hypot(r["x"] - WALK_TARGET[0], r["y"] - WALK_TARGET[1]) <= ARRIVAL_DISTANCE), None)
    striker = built["players"][0]
    falls_on_the_way = [e for e in striker["fall_events"] if arrival is None or e["t"] <= arrival[0]]
    if arrival:
        walked = math.hypot(arrival[1]["x"] - start["x"], arrival[1]["y"] - start["y"])
        print("walk: the striker came within %.1f m of the ball 3 m ahead in %.1f s: %.2f m/s; falls on the way %d"
              % (ARRIVAL_DISTANCE, arrival[0] - t0, walked / max(arrival[0] - t0, 1e-6), len(falls_on_the_way)))
    else:
        closest = min(math.hypot(r["x"] - WALK_TARGET[0], r["y"] - WALK_TARGET[1]) for _, r, _ in track)
        print("walk: the striker did not reach the ball in %.0f s; closest %.2f m" % (WALK_TIME, closest))
    require(arrival is not None, "the striker did not come within %.1f m of the ball 3 m ahead within %.0f s"
            % (ARRIVAL_DISTANCE, WALK_TIME))
    require(not falls_on_the_way, "the striker fell on its way to the ball")


def drill(options):
    built, frames = play(options, "drill", ["--players", str(STRIKER), "--start", "playon",
                                            "--ball=%g,%g" % DRILL_BALL, "--duration", str(DRILL_TIME)])
    track = striker_track(frames)
    # A goal ends play on before the time is up: the best outcome of the drill.
    goal = next((f for f in frames if f["score"][0] > 0), None)
    require(track and (goal or track[-1][0] >= DRILL_TIME - 0.5), "the drill did not run its %.0f s" % DRILL_TIME)
    balls = [b for _, _, b in track if b]
    require(balls, "no ground truth of the ball in play")
    striker = built["players"][0]
    if goal:
        print("drill: the striker scored after %.1f s; striker: falls %d, get-ups %d, touches %d, walked %.1f m"
              % (goal["t"] - track[0][0], striker["falls"], striker["getups"], striker["touches"],
                 striker["distance"]))
        require(striker["falls"] <= DRILL_FALLS, "the striker fell %d times, more than %d"
                % (striker["falls"], DRILL_FALLS))
        return
    # Measured from where the ball was put: play is on for a moment before it is moved there.
    progress = balls[-1][0] - DRILL_BALL[0]
    print("drill: in %.0f s the ball moved %+.2f m towards the opponent's goal (%.2f m in all); striker: "
          "falls %d, get-ups %d, touches %d, closest %.2f m, walked %.1f m"
          % (DRILL_TIME, progress, math.hypot(balls[-1][0] - DRILL_BALL[0], balls[-1][1] - DRILL_BALL[1]),
             striker["falls"], striker["getups"], striker["touches"], striker["closest_ball"] or math.nan,
             striker["distance"]))
    closest = striker["closest_ball"]
    require(closest is not None and closest <= DRILL_REACH, "the striker came no closer than %.2f m to the ball"
            % (closest if closest is not None else math.inf))
    require(progress >= DRILL_PROGRESS, "the ball moved %+.2f m towards the opponent's goal, under %+.1f m"
            % (progress, DRILL_PROGRESS))
    require(striker["falls"] <= DRILL_FALLS, "the striker fell %d times, more than %d"
            % (striker["falls"], DRILL_FALLS))


def tune(options):
    out = os.path.join(options.out_root, "tune")
    # Synchronous, as the tuner is meant to run: the trials do not wait for the wall clock.
    argv = ["--out", out, "--trials", "2", "--repeats", "1", "--seed", "1", "--sync",
            "--walk-trial", os.path.join(os.path.dirname(options.agent), "walk_trial")]
    if options.simulator:
        argv += ["--simulator", options.simulator]
    status = tuner.main(argv)
    require(status == 0, "tools/tune_gait exited with status %d; see %s" % (status, out))
    study = tuner.open_study("sqlite:///" + os.path.join(out, "study.db"), tuner.STUDY, [0.0] * 10)
    done = study_module.complete_trials(study)
    require(len(done) == 2, "%d of 2 trials completed" % len(done))
    # The first trial walks the gait the search starts from, config/pso.in.
    require(all("straight" in t.user_attrs for t in done), "a trial without the straight course's figures")
    gait.read_tuning_file(os.path.join(out, "pso.in"))


def engine(options):
    from simfield.gait_trial import WalkField

    config = os.path.join(simulator.REPOSITORY, "config", "walk.conf")
    with open(config) as f:
        template = f.read()
    courses = [walk_courses.COURSES[name] for name in ("sprint", "side_right", "side_left", "turn", "ball")]
    field = WalkField(simulator.find_simulator(options.simulator),
                      os.path.join(os.path.dirname(os.path.abspath(options.agent)), "walk_trial"),
                      os.path.join(options.out_root, "engine"), sync=False, courses=courses, template=template)
    values = walkconf.read(config)
    figures = {}
    try:
        for course in courses:
            figures[course.name] = field.walk_course(values, course)
            print("engine: %s" % walk_courses.describe(course.name, figures[course.name]))
    finally:
        field.close()
    for name, f in figures.items():
        require(not f["fell"], "the robot fell on the %s course" % name)
    sprint = figures["sprint"]
    require(sprint["speed"] >= ENGINE_SPRINT, "sprint at %.3f m/s, under %.2f" % (sprint["speed"], ENGINE_SPRINT))
    require(sprint["tracking"] is not None and sprint["tracking"] >= ENGINE_TRACKING,
            "the sprint went %s of the speed asked, under %.2f" % (sprint["tracking"], ENGINE_TRACKING))
    require(sprint["halt_time"] is not None and sprint["halt_time"] <= ENGINE_HALT,
            "at rest %s s after the stop, later than %.1f s" % (sprint["halt_time"], ENGINE_HALT))
    require(sprint["stop_time"] is not None and sprint["stop_time"] <= ENGINE_STOP,
            "standing %s s after the stop, later than %.1f s" % (sprint["stop_time"], ENGINE_STOP))
    for name in ("side_right", "side_left"):
        require(figures[name]["speed"] >= ENGINE_SIDEWAYS, "%s at %.3f m/s, under %.2f"
                % (name, figures[name]["speed"], ENGINE_SIDEWAYS))
    require(figures["turn"]["rate"] >= ENGINE_TURN, "turning at %.1f degrees/s, under %.0f"
            % (figures["turn"]["rate"], ENGINE_TURN))
    lined = figures["ball"]["lined_up"]
    require(lined is not None and lined <= ENGINE_LINE_UP, "lined up on the ball after %s s, later than %.0f s"
            % (lined, ENGINE_LINE_UP))



def team(options):
    out = os.path.join(options.out_root, "team")
    argv = ["--out", out, "--quiet", "--agent", options.agent, "--teams", "2", "--duration", str(TEAM_TIME)]
    if options.sync:
        argv.append("--sync")
    if options.simulator:
        argv += ["--simulator", options.simulator]
    status, folder = match.run(match.parser().parse_args(argv))
    require(status == 0 and folder, "team: the match tool failed (status %d); see %s" % (status, out))
    with open(os.path.join(folder, "report.json")) as f:
        built = json.load(f)
    figures = built.get("teamplay") or {}
    for side in ("L", "R"):
        crowding = (figures.get(side) or {}).get("crowding") or {}
        share = crowding.get("share_at_most_allowed")
        falls = (figures.get(side) or {}).get("collision_falls") or {}
        print("team: side %s: ball player with at most one teammate within 1 m in %s of play on (%s frames); "
              "falls %s, %s of them with a teammate within 0.5 m; free kicks against: %d"
              % (side, "-" if share is None else "%.0f%%" % (100 * share), crowding.get("frames"),
                 falls.get("falls"), falls.get("teammate"),
                 len((figures.get(side) or {}).get("free_kicks_against") or [])))
        require(share is not None and crowding.get("frames"), "side %s: no play-on frames with a ball player" % side)
        require(share >= TEAM_CROWDING, "side %s: at most one teammate near the ball player in only %.0f%% of play on"
                % (side, 100 * share))


def goalkeeper_series(options, name, extra):
    """Runs one goalkeeper drill series; returns its shots kept out."""
    argv = extra + ["--agent", options.agent, "--out", os.path.join(options.out_root, name)]
    if options.simulator:
        argv += ["--simulator", options.simulator]
    shots = int(extra[extra.index("--shots") + 1])
    status, results = goalie_drill.run(goalie_drill.parser().parse_args(argv))
    require(status == 0 and len(results) == shots, "the goalkeeper drill %s failed (status %d)" % (name, status))
    return goalie_drill.tally(results)[0]


def goalkeeper(options):
    kept = goalkeeper_series(options, "goalkeeper",
                             ["--shots", str(GOALKEEPER_SHOTS), "--reaching", "--seed", str(GOALKEEPER_SEED)])
    print("goalkeeper: kept out %d of %d shots that reach the goal" % (kept, GOALKEEPER_SHOTS))
    close = [goalkeeper_series(options, "goalkeeper-close-%d" % seed,
                               ["--shots", str(GOALKEEPER_CLOSE_SHOTS), "--close", "--seed", str(seed)])
             for seed in GOALKEEPER_CLOSE_SEEDS]
    print("goalkeeper: kept out %s of %d close shots each (%d of %d)"
          % (", ".join(str(k) for k in close), GOALKEEPER_CLOSE_SHOTS, sum(close),
             GOALKEEPER_CLOSE_SHOTS * len(close)))
    require(kept >= GOALKEEPER_KEPT, "kept out %d of %d shots, fewer than %d" % (kept, GOALKEEPER_SHOTS, GOALKEEPER_KEPT))
    require(sum(close) >= GOALKEEPER_CLOSE_KEPT, "kept out %d of %d close shots, fewer than %d"
            % (sum(close), GOALKEEPER_CLOSE_SHOTS * len(close), GOALKEEPER_CLOSE_KEPT))


def kick(options):
    from simfield import kick_trials, kickconf

    config = os.path.join(simulator.REPOSITORY, "config", "kicks.conf")
    with open(config) as f:
        template = f.read()
    field = kick_trials.KickField(simulator.find_simulator(options.simulator),
                                  os.path.join(os.path.dirname(os.path.abspath(options.agent)), "kick_trial"),
                                  os.path.join(options.out_root, "kick"), kind="long", template=template)
    values = kickconf.read(config)
    kicks = []
    try:
        for _ in range(KICK_RUNS):
            kicks.append(field.kick_once(values))
            print("kick: %s" % kick_trials.summary({"kick": kicks[-1]}))
    finally:
        field.close()
    mean = sum(k["distance"] for k in kicks) / len(kicks)
    print("kick: %d long kicks, %.2f m on average" % (len(kicks), mean))
    faults = kick_faults(kicks)
    require(not faults, "; ".join(faults))


def kick_faults(kicks):
    """What is wrong with the long kicks' figures: a fall, a direction or a start too far off, or too
    short a distance on average; empty when nothing is."""
    faults = []
    for n, k in enumerate(kicks, 1):
        if k["fell"]:
            faults.append("the robot fell in kick %d" % n)
        if k["off"] is None or abs(k["off"]) > KICK_OFF:
            faults.append("kick %d went %s degrees off the heading, more than %g"
                          % (n, "-" if k["off"] is None else "%.1f" % k["off"], KICK_OFF))
        if k["reach_to_move"] is None or k["reach_to_move"] > KICK_REACH_TO_MOVE:
            faults.append("the ball of kick %d was not moving %g s after the kick started" % (n, KICK_REACH_TO_MOVE))
    mean = sum(k["distance"] for k in kicks) / len(kicks) if kicks else 0.0
    if mean < KICK_DISTANCE:
        faults.append("the long kick went %.2f m on average, under %.1f m" % (mean, KICK_DISTANCE))
    return faults


def first_touch(options):
    from simfield import ball_drill

    figures, folder = ball_drill.one_run(options.agent, FIRST_TOUCH_BALL, FIRST_TOUCH_TIME,
                                         os.path.join(options.out_root, "first_touch"), options.simulator)
    require(figures is not None, "first_touch: the match tool failed; see %s" % folder)
    print("first_touch: %s" % ball_drill.describe(figures))
    touch = figures["first_touch"]
    require(touch is not None, "the striker never touched the ball 8 m ahead in %.0f s" % FIRST_TOUCH_TIME)
    require(touch <= FIRST_TOUCH, "the first touch came after %.1f s, later than %.0f s" % (touch, FIRST_TOUCH))


def walk_kick(options):
    from simfield import kick_trials

    build = os.path.dirname(os.path.abspath(options.agent))
    field = kick_trials.KickField(simulator.find_simulator(options.simulator), os.path.join(build, "kick_trial"),
                                  os.path.join(options.out_root, "walk_kick"))
    kicks = []
    try:
        for _ in range(WALK_KICK_RUNS):
            kicks.append(field.walk_kick_once(os.path.join(simulator.REPOSITORY, "config", "walk.conf"),
                                              os.path.join(simulator.REPOSITORY, "config", "walkkick.conf")))
            k = kicks[-1]
            print("walk_kick: %s (ball %+.3f m aside; kick done at %s s, fell at %s s)"
                  % (kick_trials.summary({"kick": k}), k["spot"][1], k["kicked"], k["fell_at"]))
    finally:
        field.close()
    far = sum(k["distance"] >= WALK_KICK_DISTANCE for k in kicks)
    aimed = sum(k["off"] is not None and abs(k["off"]) <= WALK_KICK_OFF for k in kicks)
    distances = [k["distance"] for k in kicks]
    print("walk_kick: %d kicks from the walk, %.2f to %.2f m along the aim (%.2f on average); %d of them %.1f m or "
          "more, %d within %.0f degrees of the aim"
          % (len(kicks), min(distances), max(distances), sum(distances) / len(distances), far, WALK_KICK_DISTANCE,
             aimed, WALK_KICK_OFF))
    require(not any(k["fell"] for k in kicks), "the robot fell in a kick from the walk")
    require(far >= WALK_KICK_FAR, "only %d of %d kicks from the walk went %.1f m or more"
            % (far, len(kicks), WALK_KICK_DISTANCE))
    require(aimed >= WALK_KICK_AIMED, "only %d of %d kicks from the walk went within %.0f degrees of the aim"
            % (aimed, len(kicks), WALK_KICK_OFF))


def halves(options):
    from simfield import halftime

    out = os.path.join(options.out_root, "halves")
    argv = ["--out", out, "--quiet", "--agent", options.agent, "--teams", "2", "--halves", "2"]
    if options.sync:
        argv.append("--sync")
    if options.simulator:
        argv += ["--simulator", options.simulator]
    previous = os.environ.get(halftime.HALF_TIME_VARIABLE)
    os.environ[halftime.HALF_TIME_VARIABLE] = "%g" % HALVES_TIME
    try:
        status, folder = match.run(match.parser().parse_args(argv))
    finally:
        if previous is None:
            os.environ.pop(halftime.HALF_TIME_VARIABLE)
        else:
            os.environ[halftime.HALF_TIME_VARIABLE] = previous
    require(status == 0 and folder, "halves: the match tool failed (status %d); see %s" % (status, out))
    with open(os.path.join(folder, "report.json")) as f:
        built = json.load(f)
    with open(os.path.join(folder, "report.md")) as f:
        text = f.read()
    played = built.get("halves") or []
    for h in played:
        print("halves: half %d kicked off by %s, score %d : %d at %.1f s; stood still: %s"
              % (h["half"], h["kickoff"], h["score"][0], h["score"][1], h["game_time"],
                 ", ".join(h["still"]) or "nobody"))
    require([h["half"] for h in played] == [1, 2], "halves recorded: %s" % [h["half"] for h in played])
    require([h["kickoff"] for h in played] == ["L", "R"], "kick-offs: %s" % [h["kickoff"] for h in played])
    require(built["game_time"] >= 2 * HALVES_TIME - 0.1, "the match ended at %.1f s" % built["game_time"])
    require(halftime.score_text(built) in text, "report.md gives no score per half")
    require(not played[1]["still"], "stood still through the second half: %s" % ", ".join(played[1]["still"]))


# Measured here: the last defender kept goal 2.28 to 2.56 s after the goalkeeper's death (4 runs);
# the team forgets a teammate after its teammate_timeout of 2.5 s.
KILLED_AT = 15.0
KILLED_BACK_AFTER = 10.0
KILLED_TIME = 40.0
KILLED_TAKEOVER = 3.0
KILLED_BACK_CYCLES = 500


def killed_player(options):
    from simfield import faults

    built, _ = play(options, "killed_player", ["--duration", str(KILLED_TIME), "--kill", "L1@%g" % KILLED_AT,
                                               "--restart-after", str(KILLED_BACK_AFTER)])
    with open(os.path.join(options.out_root, "killed_player", "faults.json")) as f:
        events = json.load(f)
    kill = next((e for e in events if e["event"] == "kill"), None)
    back = next((e for e in events if e["event"] == "restart"), None)
    require(kill and kill.get("done"), "the goalkeeper was not killed: %s" % events)
    print("killed_player: L1 killed at %.1f s as %s; taken over by %s after %s s (%s s of play); restarted at %s s: "
          "%s cycles, roles %s" % (kill["at"], kill["role"], kill.get("taken_by"), kill.get("takeover_seconds"),
                                   kill.get("takeover_in_play_seconds"), back and back["at"],
                                   back and back["cycles"], back and back["roles"]))
    require(kill["role"] == "goalie", "L1 was %s when killed, not the goalkeeper" % kill["role"])
    require(kill.get("takeover_in_play_seconds") is not None, "nobody kept goal after the goalkeeper died")
    require(kill["takeover_in_play_seconds"] <= KILLED_TAKEOVER, "the goal was taken over only after %.2f s"
            % kill["takeover_in_play_seconds"])
    require(back and back["cycles"] >= KILLED_BACK_CYCLES and "goalie" in back["roles"],
            "the restarted goalkeeper did not play on: %s" % back)
    require(not faults_problems(built), "problems: %s" % faults_problems(built))


def faults_problems(built):
    return [p for p in (built.get("meta") or {}).get("problems") or [] if p != "interrupted"]


# Measured here: the lone striker fell twice in 60 s with 100 ms of jitter (1 run); in matches the
# players behind such a proxy fell about 4 times a minute, 8 times as often as those without. The
# limit guards against worse while the walk does not yet ride out late messages.
PROXY_JITTER = 100
PROXY_TIME = 60.0
PROXY_FALLS = 6
PROXY_SLACK_MS = 30


def proxied(options):
    from simfield import tally

    built, _ = play(options, "proxy", ["--players", str(STRIKER), "--duration", str(PROXY_TIME), "--start", "playon",
                                       "--ball=%g,%g" % DRILL_BALL, "--proxy", "L%d:jitter=%dms" % (STRIKER, PROXY_JITTER)])
    folder = os.path.join(options.out_root, "proxy")
    with open(os.path.join(folder, "proxy_L%d.json" % STRIKER)) as f:
        stats = json.load(f)
    count = tally.of_folder(folder).get("L%d" % STRIKER)
    striker = next(p for p in built["players"] if p["side"] == "L" and p["unum"] == STRIKER)
    print("proxy: %d server messages passed, %d answers; delays %s ms; the striker's count %s; falls %d, touches %d"
          % (stats["server_messages"], stats["player_messages"], stats.get("delay_ms"), count, striker["falls"],
             striker["touches"]))
    require(stats["connections"] == 1, "the striker connected %d times" % stats["connections"])
    require(stats["server_messages"] > 1500, "only %d server messages passed" % stats["server_messages"])
    # Its registration and scene commands come before the first message; the last answers may
    # still have been on the way when the match stopped.
    require(abs(stats["player_messages"] - stats["server_messages"]) <= 5,
            "%d answers to %d messages" % (stats["player_messages"], stats["server_messages"]))
    require(stats["delay_ms"]["max"] <= PROXY_JITTER + PROXY_SLACK_MS, "a message held %.0f ms" % stats["delay_ms"]["max"])
    require(count and count["messages"] == count["answers"] and not count["failed"], "the striker's count: %s" % count)
    require(striker["falls"] <= PROXY_FALLS, "the striker fell %d times" % striker["falls"])


class Check:
    def __init__(self, name, run, timeout):
        self.name = name
        self.run = run
        # Seconds ctest allows it: about four times what it takes alone on a quiet machine, for a
        # 2-core machine where the server runs slower than real time.
        self.timeout = timeout


# One line a check: Check("NAME", FUNCTION, TIMEOUT_SECONDS). CMakeLists.txt reads these lines and
# makes a ctest entry field_NAME of each (label field, run alone, with that timeout).
CHECKS = [
    Check("registration", registration, 150),
    Check("walk", walk, 240),
    Check("drill", drill, 300),
    Check("tune", tune, 300),
    Check("engine", engine, 300),
    Check("team", team, 900),
    Check("goalkeeper", goalkeeper, 1800),
    Check("kick", kick, 300),
    Check("first_touch", first_touch, 240),
    Check("walk_kick", walk_kick, 900),
    Check("halves", halves, 360),
    Check("killed_player", killed_player, 300),
    Check("proxy", proxied, 300),
]


def main():
    p = argparse.ArgumentParser(description=" ".join(__doc__.split("\n\n")[0].split()))
    p.add_argument("--agent", default=os.path.join(simulator.REPOSITORY, "build", "Moravelkin"))
    p.add_argument("--simulator", help="the server binary (default: $MORAVELKIN_SIMULATOR, else on the PATH)")
    p.add_argument("--out", default=os.path.join(simulator.REPOSITORY, "build", "field-reports"),
                   help="where each check's report folder goes, as OUT/NAME (default build/field-reports); "
                        "a check's folder from an earlier run is replaced")
    p.add_argument("--only", action="append", default=[], metavar="NAME",
                   help="run this check only (repeatable); the names: %s" % ", ".join(c.name for c in CHECKS))
    p.add_argument("--sync", action="store_true", help="run the server in synchronous mode (not in real time)")
    p.add_argument("checks", nargs="*", help="names of the checks to run, as --only (default: all)")
    options = p.parse_args()
    wanted = options.only + options.checks
    unknown = [name for name in wanted if name not in [c.name for c in CHECKS]]
    if unknown:
        p.error("no check named %s; the checks: %s" % (", ".join(unknown), ", ".join(c.name for c in CHECKS)))
    try:
        simulator.find_simulator(options.simulator)
    except simulator.NoSimulator as error:
        print("%s: field checks skipped" % error)
        return SKIPPED
    try:
        deps.check()
    except deps.MissingPackage as error:
        print("field checks: %s" % error)
        return 1
    options.out_root = os.path.abspath(options.out)
    failed = []
    for check in CHECKS:
        if wanted and check.name not in wanted:
            continue
        folder = os.path.join(options.out_root, check.name)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(options.out_root, exist_ok=True)
        try:
            check.run(options)
        except CheckFailed as error:
            print("FAILED %s: %s" % (check.name, error))
            failed.append(check.name)
        print("%s: reports in %s" % (check.name, folder if os.path.isdir(folder) else "- (none written)"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

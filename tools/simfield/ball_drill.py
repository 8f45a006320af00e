"""The ball drill: a lone striker and a ball the trainer puts somewhere, timed from the server's
ground truth in game time.

Each run is one match of tools/match (one player, moved to a pose if asked, play on from the
start, the ball moved to the given place). From its frames:
- first touch: game seconds from the ball lying at its place to the ball moving (farther than
  MOVED from its place);
- near to moving: from the striker's torso first coming within NEAR of the ball to that move;
- dribble: once the ball moves, the game seconds until it is DRIBBLE metres from its place, the
  ball's speed over them, and the farthest the striker's torso was from the ball meanwhile (None
  when the ball never got that far within the run).
"""

import argparse
import math
import os
import statistics
import sys
import tempfile

from . import match, truth

STRIKER = 9
STRIKER_PLACE = (-2.5, 0.0)  # config/formation.conf
MOVED = 0.05
NEAR = 1.0
AT_PLACE = 0.1
DEFAULT_DRIBBLE = 5.0


def measure(frames, ball, unum=STRIKER, dribble=DEFAULT_DRIBBLE):
    """The figures of one run from its frames (see the module's text); None for each one that
    did not happen."""
    out = {"first_touch": None, "near_to_moving": None, "dribble_time": None, "dribble_speed": None,
           "dribble_farthest": None}
    start = near = moved = None
    farthest = 0.0
    for f in frames:
        b = f.get("ball")
        if f.get("pm") != "PlayOn" or not b:
            continue
        robot = next((r for r in f["robots"] if r["side"] == "L" and r["unum"] == unum), None)
        from_place = math.hypot(b[0] - ball[0], b[1] - ball[1])
        if start is None:
            if from_place <= AT_PLACE:
                start = f["t"]
            else:
                continue
        gap = math.hypot(robot["x"] - b[0], robot["y"] - b[1]) if robot else None
        if near is None and gap is not None and gap <= NEAR:
            near = f["t"]
        if moved is None:
            if from_place > MOVED:
                moved = f["t"]
                out["first_touch"] = moved - start
                if near is not None:
                    out["near_to_moving"] = moved - near
            continue
        if gap is not None:
            farthest = max(farthest, gap)
        if from_place >= dribble:
            out["dribble_time"] = f["t"] - moved
            out["dribble_speed"] = from_place / max(f["t"] - moved, 1e-6)
            out["dribble_farthest"] = farthest
            break
    return out


def one_run(agent, ball, duration, out, simulator=None, dribble=DEFAULT_DRIBBLE, robot=None):
    """Plays one run; returns (figures, report folder) or (None, folder) when the match failed."""
    argv = ["--out", out, "--quiet", "--agent", agent, "--teams", "1", "--players", str(STRIKER),
            "--start", "playon", "--ball=%g,%g" % ball, "--duration", "%g" % duration]
    if robot:
        argv.append("--move=%g,%g,%g" % robot)
    if simulator:
        argv += ["--simulator", simulator]
    status, folder = match.run(match.parser().parse_args(argv))
    if status != 0 or not folder:
        return None, folder
    frames = truth.load_truth(os.path.join(folder, "truth.jsonl"))
    return measure(frames, ball, dribble=dribble), folder


def describe(figures):
    def cell(value, unit):
        return "-" if value is None else "%.2f%s" % (value, unit)

    return ("first touch %s, near to moving %s, dribble %s at %s (ball at most %s from the robot)"
            % (cell(figures["first_touch"], " s"), cell(figures["near_to_moving"], " s"),
               cell(figures["dribble_time"], " s"), cell(figures["dribble_speed"], " m/s"),
               cell(figures["dribble_farthest"], " m")))


def spread(values):
    values = [v for v in values if v is not None]
    if not values:
        return "no run"
    return "median %.2f, min %.2f, max %.2f (%d runs)" % (statistics.median(values), min(values), max(values),
                                                         len(values))


def parser():
    p = argparse.ArgumentParser(description="Times a lone striker's play of a ball the trainer puts down.")
    p.add_argument("--ball", type=match.parse_point, default=(STRIKER_PLACE[0] + 8.0, 0.0),
                   help="where the ball goes (default 8 m ahead of the striker's place)")
    p.add_argument("--robot", type=match.parse_pose, metavar="X,Y,YAW",
                   help="move the striker there before play starts (default: it stays at its place)")
    p.add_argument("--runs", type=int, default=1)
    p.add_argument("--duration", type=float, default=40.0, help="game seconds per run (default 40)")
    p.add_argument("--dribble", type=float, default=DEFAULT_DRIBBLE, help="metres of dribble to time (default 5)")
    p.add_argument("--agent", default=os.path.join(match.REPOSITORY, "build", "Moravelkin"))
    p.add_argument("--simulator")
    p.add_argument("--out", help="folder for the runs' report folders (default: a temporary one)")
    return p


def main(argv=None):
    args = parser().parse_args(argv)
    if args.runs < 1 or args.duration <= 0 or args.dribble <= 0:
        sys.stderr.write("tools/ball_drill: --runs, --duration and --dribble must be positive\n")
        return 2
    root = args.out or tempfile.mkdtemp(prefix="ball-drill-")
    runs = []
    for n in range(args.runs):
        figures, folder = one_run(args.agent, args.ball, args.duration, os.path.join(root, "run%d" % n),
                                  args.simulator, args.dribble, args.robot)
        if figures is None:
            sys.stderr.write("tools/ball_drill: run %d failed; see %s\n" % (n, folder))
            return 1
        runs.append(figures)
        print("run %d: %s" % (n, describe(figures)), flush=True)
    for key in ("first_touch", "near_to_moving", "dribble_speed", "dribble_farthest"):
        print("%s: %s" % (key, spread([r[key] for r in runs])))
    return 0

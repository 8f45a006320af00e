"""The goalkeeper drill: shots at our goalkeeper on the real simulator, judged by ground truth.

One server with the nine-a-side settings, our player 1 alone on the left (its config folder
without the team file: alone, the team play would send it to the ball), play on. For each shot
the goalkeeper goes back to its place (once it stands, if it fell: play stops for a kick-off and
it beams itself there, as in a match), the ball is laid at the
shot's spot for a few seconds (the goalkeeper takes its position as it would against a striker
lining up), then the trainer gives it the shot's velocity, aimed at a point inside the goal
mouth. The shot is a goal when the score changes or the ball's centre crosses the goal line
between the posts; otherwise it was kept out.

The simulator's ball slows down fast (its speed falls by BALL_DRAG per second: 6 m/s rolls about
4 m, 8 m/s about 5.4 m), so many shots from 4 to 8 m stop short of the goal on their own. Each
shot is marked "reaches" when the untouched ball would have crossed the goal line, and the tally
counts those apart; --reaching draws only such shots.
"""

import argparse
import math
import os
import random
import shutil
import signal
import sys
import tempfile
import time

from . import configcheck, monitor, simulator
from .options import non_negative, positive
from .simulator import FieldError

REPOSITORY = simulator.REPOSITORY
GOAL_LINE_X = -10.5
GOAL_HALF_WIDTH = 1.05
BALL_RADIUS = 0.042
# The ball's speed decays as exp(-BALL_DRAG * t) on the ground (measured: 6 m/s rolls 4.05 m,
# 8 m/s 5.4 m).
BALL_DRAG = 1.48
# Aim points stay this far inside the posts, so that an untouched ball does go in.
AIM_MARGIN = 0.1
# Shots come from within this angle of the field's long axis, seen from the goal centre.
SHOT_ANGLE = 45.0
# A reaching shot still rolls at least this far past the goal line when untouched.
REACH_MARGIN = 0.3
# Where the goalkeeper stands between shots: it beams itself to its place before the kick-off, and
# is moved here when that is farther than HOME_RADIUS; it takes its position while the ball lies.
HOME = (-10.0, 0.0)
HOME_RADIUS = 1.0
UNUM = 1
# Alone on the field the goalkeeper is its team's last resort for the ball and would walk out to
# every shot's ball as it lies waiting; with teammates it keeps goal. The drill is about keeping
# goal, so the keeper plays without the team file.
TEAM_FILE = "team.conf"
# The trainer's move turns a robot by this yaw to face the opponent's goal (yaw 0 faces +y).
MOVE_FACING_FIELD = -90.0
TEAM = "Moravelkin"
MONITOR_STEP = 0.04
REGISTRATION_TIMEOUT = 30.0
STALL_LIMIT = 20.0
# Wall seconds a fallen goalkeeper may take to stand up before it is moved anyway.
GET_UP_LIMIT = 20.0
# The goalkeeper stands once its torso is upright, this high, for this many wall seconds.
STANDING_Z = 0.3
STANDING_FOR = 1.0
# Standing still: the torso moves less than this while it stands for STANDING_FOR.
STILL_DISTANCE = 0.03
# Wall seconds for the beam before the kick-off and for standing still after a move.
BEAM_LIMIT = 5.0
# Close shots (--close): from this near to this far, this slow to this fast, all reaching the goal.
CLOSE_SHOTS = {"near": 2.5, "far": 4.0, "slow": 6.0, "fast": 9.0}
# The everyday shots.
EVERYDAY_SHOTS = {"near": 4.0, "far": 8.0, "slow": 6.0, "fast": 8.0}
# Play stops at half time (300 s of game time); the drill stops before that.
HALF_TIME = 295.0


class Shot:
    """One shot: where the ball starts, where it is aimed and how fast it goes."""

    def __init__(self, x, y, aim_y, speed):
        self.x, self.y, self.aim_y, self.speed = x, y, aim_y, speed
        dx, dy = GOAL_LINE_X - x, aim_y - y
        length = math.hypot(dx, dy)
        self.vx, self.vy = speed * dx / length, speed * dy / length
        self.path = length  # to the goal line

    @property
    def distance(self):
        """From the goal centre."""
        return math.hypot(self.x - GOAL_LINE_X, self.y)

    @property
    def reaches(self):
        """Whether the untouched ball would roll over the goal line."""
        return self.speed / BALL_DRAG >= self.path

    @property
    def reaches_with_margin(self):
        return self.speed / BALL_DRAG >= self.path + REACH_MARGIN

    def describe(self):
        return "from (%5.2f, %5.2f) %.1f m out at %.1f m/s aimed at y %+.2f%s" % (
            self.x, self.y, self.distance, self.speed, self.aim_y, "" if self.reaches else " (stops short)")


def draw_shot(rng, near=4.0, far=8.0, slow=6.0, fast=8.0, reaching=False):
    """A random shot: `near` to `far` m from the goal centre within SHOT_ANGLE of the long axis,
    `slow` to `fast` m/s, aimed within the posts. With `reaching`, only shots that reach the goal
    line (drawn again until one does; None when the ranges allow none)."""
    if reaching and fast / BALL_DRAG < near - GOAL_HALF_WIDTH + REACH_MARGIN:
        return None
    while True:
        distance = rng.uniform(near, far)
        angle = math.radians(rng.uniform(-SHOT_ANGLE, SHOT_ANGLE))
        aim = rng.uniform(-(GOAL_HALF_WIDTH - AIM_MARGIN), GOAL_HALF_WIDTH - AIM_MARGIN)
        shot = Shot(GOAL_LINE_X + distance * math.cos(angle), distance * math.sin(angle), aim,
                    rng.uniform(slow, fast))
        if not reaching or shot.reaches_with_margin:
            return shot


def crossed_goal_line(previous, ball):
    """Whether the whole ball went over the goal line between the posts from `previous` to `ball`
    (two successive ground-truth positions)."""
    line = GOAL_LINE_X - BALL_RADIUS
    if previous is None or ball is None or not previous[0] >= line > ball[0]:
        return False
    share = (previous[0] - line) / (previous[0] - ball[0])
    return abs(previous[1] + share * (ball[1] - previous[1])) < GOAL_HALF_WIDTH


def judge(frames, conceded_before):
    """'goal' or 'kept out' from the frames of one shot (dicts with "ball" and "score")."""
    previous = None
    for frame in frames:
        if frame["score"][1] > conceded_before or crossed_goal_line(previous, frame["ball"]):
            return "goal"
        previous = frame["ball"]
    return "kept out"


def closest_approach(frames):
    """The goalkeeper's torso's least distance to the ball over the frames (None without both)."""
    best = None
    for frame in frames:
        keeper = _keeper(frame)
        if keeper and frame["ball"]:
            d = math.hypot(keeper["x"] - frame["ball"][0], keeper["y"] - frame["ball"][1])
            best = d if best is None else min(best, d)
    return best


def tally(results):
    """(kept out, shots, kept out of the reaching shots, reaching shots)."""
    kept = sum(1 for shot, outcome in results if outcome == "kept out")
    reaching = [(shot, outcome) for shot, outcome in results if shot.reaches]
    return kept, len(results), sum(1 for _, outcome in reaching if outcome == "kept out"), len(reaching)


def _keeper(frame):
    return next((r for r in frame["robots"] if r["side"] == "L" and r["unum"] == UNUM), None)


def parser():
    p = argparse.ArgumentParser(
        prog="tools/goalie_drill",
        description="Shoots at our goalkeeper (player 1, alone) on the real simulator and counts the shots "
                    "it keeps out, judged by the server's ground truth.")
    p.add_argument("--shots", type=int, default=10, help="number of shots (default 10)")
    p.add_argument("--seed", type=int, help="seed of the random shots (default: random)")
    p.add_argument("--reaching", action="store_true",
                   help="only shots whose untouched ball would cross the goal line")
    p.add_argument("--close", action="store_true",
                   help="close shots: from %(near)g to %(far)g m at %(slow)g to %(fast)g m/s, each one that would "
                        "go in untouched (implies --reaching; not with --near, --far, --slow or --fast)"
                        % CLOSE_SHOTS)
    p.add_argument("--near", type=positive, help="least distance of a shot from the goal (m, default %g)"
                   % EVERYDAY_SHOTS["near"])
    p.add_argument("--far", type=positive, help="greatest distance of a shot from the goal (m, default %g)"
                   % EVERYDAY_SHOTS["far"])
    p.add_argument("--slow", type=positive, help="least shot speed (m/s, default %g)" % EVERYDAY_SHOTS["slow"])
    p.add_argument("--fast", type=positive, help="greatest shot speed (m/s, default %g)" % EVERYDAY_SHOTS["fast"])
    p.add_argument("--settle", type=non_negative, default=3.0,
                   help="game seconds the ball lies at the shot's spot before the shot (default 3)")
    p.add_argument("--watch", type=positive, default=5.0, help="game seconds each shot is watched (default 5)")
    p.add_argument("--agent", default=os.path.join(REPOSITORY, "build", "Moravelkin"),
                   help="the agent executable (default build/Moravelkin)")
    p.add_argument("--config", default=os.path.join(REPOSITORY, "config"),
                   help="the player's config folder (default config/)")
    p.add_argument("--simulator", help="the server binary (default: $MORAVELKIN_SIMULATOR, else rcssserver3d "
                                       "on the PATH)")
    p.add_argument("--out", help="folder for the server's and the player's logs (default: a new temporary one)")
    return p


def shot_ranges(args):
    """The shots' ranges from the options: (near, far, slow, fast, reaching); raises ValueError
    naming the clash when --close is given with a range of its own."""
    given = [name for name in EVERYDAY_SHOTS if getattr(args, name) is not None]
    if args.close and given:
        raise ValueError("--close sets the shots' ranges itself; leave out %s"
                         % ", ".join("--" + name for name in given))
    base = CLOSE_SHOTS if args.close else EVERYDAY_SHOTS
    near, far, slow, fast = (getattr(args, name) if getattr(args, name) is not None else base[name]
                             for name in ("near", "far", "slow", "fast"))
    if near > far or slow > fast:
        raise ValueError("--near must not exceed --far, nor --slow --fast")
    return near, far, slow, fast, args.reaching or args.close


class _Stopped(Exception):
    pass


def _on_sigterm(signum, frame):
    raise _Stopped("stopped by signal %d" % signum)


def keeper_config(config, folder):
    """A copy of the config folder `config` in `folder` without the team file; its path."""
    target = os.path.join(folder, "keeper-config")
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(config, target, ignore=lambda _, names: [n for n in names if n == TEAM_FILE])
    return target


class Drill:
    """One server and our goalkeeper; `close()` stops both."""

    def __init__(self, args):
        self.args = args
        self.out = args.out or tempfile.mkdtemp(prefix="goalie-drill-")
        os.makedirs(self.out, exist_ok=True)
        self.field = None
        self.client = None
        self.recorder = None

    def start(self):
        args = self.args
        path = simulator.find_simulator(args.simulator)
        simulator.check_agent(args.agent, args.config)
        server = simulator.Server(path, os.path.join(self.out, "server.log"), monitor_step=MONITOR_STEP)
        self.field = simulator.Field(server)
        server.start()
        self.client = monitor.MonitorClient(server.monitor_port)
        self.recorder = monitor.TruthRecorder(self.client, os.path.join(self.out, "truth.jsonl")).start()
        config = keeper_config(os.path.abspath(args.config), self.out)
        self.field.add_agents([simulator.Agent(args.agent, config, "L", UNUM, TEAM,
                                               server.agent_port, self.out,
                                               belief_log=os.path.join(self.out, "belief_L%d.log" % UNUM))])
        self._wait(REGISTRATION_TIMEOUT, lambda: self._frame_keeper() is not None, "the goalkeeper did not register")
        # Game time stands still before the kick-off: wall time for the beam.
        time.sleep(1.0)
        self.client.play_mode("PlayOn")

    def _frame_keeper(self):
        frame = self.recorder.latest()
        return _keeper(frame) if frame else None

    def _check(self):
        dead = self.field.dead_agents()
        if dead:
            raise FieldError(configcheck.ended("the goalkeeper", dead[0].process.returncode, dead[0].log_path))
        if not self.field.server.alive:
            raise FieldError("the simulator exited; see %s" % self.field.server.log_path)
        if self.recorder.error:
            raise FieldError(self.recorder.error)
        last = self.recorder.last_frame_wall
        if last is not None and time.monotonic() - last > STALL_LIMIT:
            raise FieldError("the simulator sent no ground truth for %.0f s: it hangs" % STALL_LIMIT)

    def _wait(self, seconds, condition, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._check()
            if condition():
                return
            time.sleep(0.05)
        raise FieldError("%s within %.0f s" % (what, seconds))

    def _wait_game(self, seconds, record=None):
        """Waits `seconds` of game time; appends each new frame to `record` (a list) if given."""
        start = self.recorder.latest()["t"]
        last_n = None
        wall = time.monotonic()
        while True:
            self._check()
            frame = self.recorder.latest()
            if record is not None and frame["n"] != last_n:
                record.append(frame)
                last_n = frame["n"]
            if frame["t"] - start >= seconds:
                return frame
            if record is not None and record and self._settled(record):
                return frame
            if time.monotonic() - wall > seconds * 4 + STALL_LIMIT:
                raise FieldError("game time does not advance: the simulator hangs")
            time.sleep(0.01)

    @staticmethod
    def _settled(record):
        """A shot is over once it went in or the ball has lain still for 0.5 s."""
        last = record[-1]
        if last["score"][1] > record[0]["score"][1]:
            return True
        earlier = [f for f in record if last["t"] - f["t"] >= 0.5]
        if not earlier or not last["ball"] or not earlier[-1]["ball"]:
            return False
        return math.hypot(last["ball"][0] - earlier[-1]["ball"][0], last["ball"][1] - earlier[-1]["ball"][1]) < 0.02

    def _wait_standing(self, limit, still=False):
        """Waits until the goalkeeper has stood upright (and, if `still`, without moving) for
        STANDING_FOR wall seconds; returns whether it did within `limit` wall seconds."""
        deadline = time.monotonic() + limit
        since = None
        place = None
        while time.monotonic() < deadline:
            self._check()
            keeper = self._frame_keeper()
            standing = keeper is not None and keeper["up"] > 0.9 and keeper["z"] > STANDING_Z
            moved = (still and standing and place is not None
                     and math.hypot(keeper["x"] - place[0], keeper["y"] - place[1]) > STILL_DISTANCE)
            if not standing or moved:
                since = None
            elif since is None:
                since = time.monotonic()
                place = (keeper["x"], keeper["y"])
            elif time.monotonic() - since >= STANDING_FOR:
                return True
            time.sleep(0.05)
        return False

    def _stand_at_home(self):
        """Once the goalkeeper stands (after getting up, if it fell), puts it on its place."""
        # Upright for a moment is not enough: halfway through a get-up the torso passes upright
        # while the robot still kneels, and one moved then falls again just before the shot.
        self._wait_standing(GET_UP_LIMIT)
        # The trainer's move zeroes every body's velocity and sets the torso level: a robot
        # moved in mid-step falls within a second. Before the kick-off the player stands and
        # beams itself to its place, as in a match, and is moved only once it stands still.
        self.client.play_mode("BeforeKickOff")
        stands = self._wait_standing(BEAM_LIMIT, still=True)
        keeper = self._frame_keeper()
        if stands and math.hypot(keeper["x"] - HOME[0], keeper["y"] - HOME[1]) > HOME_RADIUS:
            self.client.move_robot(UNUM, "L", HOME[0], HOME[1], MOVE_FACING_FIELD)
            self._wait_standing(BEAM_LIMIT, still=True)
        self.client.place_ball(0.0, 0.0)
        self.client.play_mode("PlayOn")
        self._wait_game(1.0)
        # Before the kick-off a robot that fell stays down; it gets up once play is on.
        if not stands:
            self._wait_standing(GET_UP_LIMIT)

    def shoot(self, shot):
        """Returns "goal" or "kept out" and the goalkeeper's closest approach to the ball."""
        if self.recorder.latest()["t"] > HALF_TIME - self.args.settle - self.args.watch - 3:
            raise FieldError("half time is near: run fewer shots at once")
        self._stand_at_home()
        if self.args.settle > 0:
            self.client.place_ball(shot.x, shot.y)
            self._wait_game(self.args.settle)
        if self.recorder.latest()["pm"] != "PlayOn":
            self.client.play_mode("PlayOn")
        conceded = self.recorder.latest()["score"][1]
        self.client.place_ball(shot.x, shot.y, shot.vx, shot.vy)
        record = []
        self._wait_game(self.args.watch, record)
        # Frames from before the trainer's command still show the ball lying at the spot.
        return judge(record, conceded), closest_approach(record)

    def close(self):
        if self.recorder:
            self.recorder.stop()
        if self.field:
            self.field.close()


def run(args, out=sys.stdout):
    """Runs the drill; returns (exit status, list of (shot, outcome))."""
    if args.shots < 1:
        sys.stderr.write("tools/goalie_drill: --shots must be at least 1\n")
        return 2, []
    try:
        near, far, slow, fast, reaching = shot_ranges(args)
    except ValueError as error:
        sys.stderr.write("tools/goalie_drill: %s\n" % error)
        return 2, []
    seed = args.seed if args.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    shots = []
    for _ in range(args.shots):
        shot = draw_shot(rng, near, far, slow, fast, reaching)
        if shot is None:
            sys.stderr.write("tools/goalie_drill: no shot from %.1f m at %.1f m/s or less reaches the goal\n"
                             % (near, fast))
            return 2, []
        shots.append(shot)
    try:
        simulator.check_agent(args.agent, args.config)
        configcheck.check(args.agent, [args.config])
    except FieldError as error:
        configcheck.report("tools/goalie_drill", error, sys.stderr.write)
        return 1, []
    out.write("seed %d\n" % seed)
    drill = Drill(args)
    results = []
    status = 0
    previous = signal.signal(signal.SIGTERM, _on_sigterm)
    try:
        drill.start()
        for number, shot in enumerate(shots, 1):
            outcome, closest = drill.shoot(shot)
            results.append((shot, outcome))
            out.write("shot %2d: %s: %s (goalkeeper came within %s of the ball)\n"
                      % (number, shot.describe(), outcome.upper() if outcome == "goal" else outcome,
                         "%.2f m" % closest if closest is not None else "?"))
            out.flush()
    except FieldError as error:
        sys.stderr.write("tools/goalie_drill: %s; logs in %s\n" % (error, drill.out))
        status = 1
    except (KeyboardInterrupt, _Stopped):
        sys.stderr.write("tools/goalie_drill: interrupted\n")
        status = 130
    finally:
        try:
            drill.close()
        finally:
            signal.signal(signal.SIGTERM, previous)
    if results:
        kept, count, kept_reaching, reaching = tally(results)
        out.write("kept out %d of %d shots; of the %d that would have gone in untouched, kept out %d\n"
                  % (kept, count, reaching, kept_reaching))
    return status, results


def main(argv=None):
    status, _ = run(parser().parse_args(argv))
    return status

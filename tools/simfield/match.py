"""The match runner: a simulator, one or two teams of our agent, ground truth, a report folder."""

import argparse
import json
import os
import signal
import sys
import time

from . import belief, configcheck, deps, faults as faults_module, halftime, hogs as hogs_module, monitor
from . import opponent as opponent_module, proxy as proxy_module, report as report_module, simulator, truth
from .options import non_negative, port, positive
from . import realtime
from .simulator import FieldError

REPOSITORY = simulator.REPOSITORY
# Game time that does not advance for this long (wall seconds) in play means a hung server.
STALL_LIMIT = 20.0
REGISTRATION_TIMEOUT = 30.0
# Wall seconds a player moved by --move gets to stand still and see the landmarks from there.
MOVE_SETTLE = 2.0
# Long enough for a robot that topples after its half-time beam to get up at its place.
HALF_TIME_BREAK = 10.0
OUR_TEAM = "Moravelkin"


def parse_players(text):
    """"1-9", "9" or "1,5,9" -> sorted list of player numbers 1 to 9."""
    numbers = set()
    try:
        for part in text.split(","):
            if "-" in part:
                low, high = (int(v) for v in part.split("-", 1))
                numbers.update(range(low, high + 1))
            elif part.strip():
                numbers.add(int(part))
    except ValueError:
        raise argparse.ArgumentTypeError("players: '%s' is not a list such as 1-9 or 1,5,9" % text)
    if not numbers or min(numbers) < 1 or max(numbers) > 9:
        raise argparse.ArgumentTypeError("players: '%s' must name numbers from 1 to 9" % text)
    return sorted(numbers)


def parse_point(text):
    try:
        x, y = (float(v) for v in text.split(","))
    except ValueError:
        raise argparse.ArgumentTypeError("'%s' is not a point X,Y" % text)
    return x, y


def parse_pose(text):
    try:
        x, y, yaw = (float(v) for v in text.split(","))
    except ValueError:
        raise argparse.ArgumentTypeError("'%s' is not a pose X,Y,YAW" % text)
    return x, y, yaw


def parser():
    # No abbreviations: the series passes the options it does not know on to each match.
    p = argparse.ArgumentParser(
        prog="tools/match", allow_abbrev=False,
        description="Plays a match of two halves (or one half) of our team against itself, alone or against a team "
                    "folder on the real simulator and writes a report folder: report.json, report.md (each half's "
                    "kick-off and score, shots and danger time per side), field.png, roles.png, replay.html, the "
                    "recorded ground truth (truth.jsonl) and every player's belief log; or a series of such "
                    "matches.")
    p.add_argument("--halves", type=int, choices=(1, 2),
                   help="halves to play (default 2, a whole match): the left team kicks off the first, the right "
                        "team the second, as the server's rules say. A half lasts the server's half time: 300 s of "
                        "game time, or $%s seconds (the nine-a-side script reads it too, e.g. 30 for a quick "
                        "check)" % halftime.HALF_TIME_VARIABLE)
    p.add_argument("--duration", type=non_negative,
                   help="play one half, cut short after this many game seconds from kick-off (0: stop before "
                        "kick-off); with --halves 2 it is refused, and it may not exceed the server's half")
    p.add_argument("--teams", type=int, choices=(1, 2), default=2,
                   help="1: our team on the left alone; 2: our team on both sides (default)")
    p.add_argument("--opponent", metavar="DIR",
                   help="play against the team folder DIR on the right (DIR/start.sh HOST PORT TEAM starts it, "
                        "DIR/kill.sh stops it)")
    p.add_argument("--opponent-name", help="the opponent's team name (default: from the folder's name)")
    p.add_argument("--opponent-players", type=int, default=9, choices=range(1, 12), metavar="N",
                   help="robots the opponent puts on the field (default 9)")
    p.add_argument("--wait-registered", type=positive, default=REGISTRATION_TIMEOUT, metavar="SECONDS",
                   help="how long the players may take to appear on the field (default %.0f)" % REGISTRATION_TIMEOUT)
    p.add_argument("--players", type=parse_players, default=list(range(1, 10)),
                   help="player numbers of each team, such as 1-9 (default), 9 or 1,9")
    p.add_argument("--agent", default=os.path.join(REPOSITORY, "build", "Moravelkin"),
                   help="the agent executable (default build/Moravelkin)")
    p.add_argument("--config-left", default=os.path.join(REPOSITORY, "config"),
                   help="config folder of the left team (formation.conf, pso.in; default config/)")
    p.add_argument("--config-right", help="config folder of the right team (default: the left team's)")
    p.add_argument("--simulator", help="the server binary (default: $MORAVELKIN_SIMULATOR, else rcssserver3d "
                                       "on the PATH)")
    p.add_argument("--out", help="report folder (default reports/match-<date>-<time>)")
    p.add_argument("--beam-noise", action="store_true", help="keep the server's random beam error (off by default)")
    p.add_argument("--sync", action="store_true",
                   help="synchronous mode: the server steps when every player has answered, not in real time")
    p.add_argument("--monitor-step", type=positive, default=0.04, help="seconds between ground-truth frames")
    p.add_argument("--before-kickoff", type=non_negative, default=3.0,
                   help="seconds to wait after every player has registered before the kick-off (default 3)")
    p.add_argument("--half-time-break", type=non_negative, default=HALF_TIME_BREAK, metavar="SECONDS",
                   help="seconds from the first half's end to the second kick-off, for the players to take their "
                        "places and get up (default %.0f)" % HALF_TIME_BREAK)
    p.add_argument("--start", choices=("kickoff", "playon"), default="kickoff",
                   help="kick off for the left team (default) or go straight to play on")
    p.add_argument("--ball", type=parse_point, help="put the ball at X,Y when play starts (left team's frame)")
    p.add_argument("--move", type=parse_pose, metavar="X,Y,YAW",
                   help="before play starts, move the left team's first player there (heading YAW degrees)")
    p.add_argument("--agent-port", type=port, help="agent port (default: a free one)")
    p.add_argument("--monitor-port", type=port, help="monitor port (default: a free one)")
    p.add_argument("--report-only", metavar="DIR", help="rebuild report and field.png of DIR from its files")
    p.add_argument("--quiet", action="store_true", help="no progress line")
    p.add_argument("--kill", type=faults_module.parse_kill, action="append", default=[], metavar="SIDE NUMBER@SECONDS",
                   help="kill that player of our team (SIGKILL, as a crash) at that game time, e.g. L7@120; "
                        "repeatable; faults.json says how soon the team took over its job")
    p.add_argument("--hog", type=int, default=0, choices=range(0, 65), metavar="N",
                   help="run N busy loops for the whole match, to starve the machine (confine both with taskset, "
                        "e.g. taskset -c 10-13 tools/match --hog 4)")
    p.add_argument("--proxy", type=proxy_module.parse_setting, action="append", default=[],
                   metavar="SIDE NUMBER:SETTINGS",
                   help="put a proxy between the server and that player of ours that holds each server message "
                        "delay ms plus up to jitter ms at random, in order, bunch at a time, e.g. L9:jitter=100ms or "
                        "L9:delay=20ms,jitter=50ms,bunch=3; its counts and delays go to proxy_L9.json")
    p.add_argument("--restart-after", type=positive, metavar="SECONDS",
                   help="start each killed player again, same side and number, this many game seconds later")
    add_series_options(p)
    return p


def add_series_options(p):
    g = p.add_argument_group("series", "several matches, each on its own server; the other options apply to each")
    g.add_argument("--repeat", type=int, metavar="N",
                   help="play N matches into --out (default reports/series-<date>-<time>): match-001/ and so on "
                        "and summary.md; the same command resumes a stopped series")
    g.add_argument("--jobs", type=int, default=1, metavar="J",
                   help="matches played at once (default 1; on two cores 2 is the useful most)")
    g.add_argument("--storage", metavar="URL",
                   help="a database shared by workers on several machines, e.g. postgresql://user:password@host/db: "
                        "each worker plays the next unplayed match of the series")
    g.add_argument("--series", metavar="NAME", default="series", help="the series' name in --storage (default series)")
    g.add_argument("--worker", metavar="NAME", help="this worker's name in --storage (default host-pid)")
    return p


def _series_parser():
    """The series' own options, to be taken out of the command line; the rest goes to each match."""
    p = argparse.ArgumentParser(add_help=False, allow_abbrev=False)
    p.add_argument("--out")
    add_series_options(p)
    return p


def series_main(args, argv):
    from . import series, workers

    if args.report_only:
        sys.stderr.write("tools/match: --report-only rebuilds one report; it takes no --repeat or --storage\n")
        return 2
    if (args.repeat or 0) < 1 or args.jobs < 1:
        sys.stderr.write("tools/match: --repeat and --jobs must be at least 1\n")
        return 2
    if args.agent_port or args.monitor_port:
        sys.stderr.write("tools/match: --agent-port and --monitor-port name one server; in a series each match "
                         "gets free ports\n")
        return 2
    try:
        deps.check()
        deps.scipy()
    except deps.MissingPackage as error:
        sys.stderr.write("tools/match: %s\n" % error)
        return 2
    status = check_config(args)
    if status:
        return status
    _, match_argv = _series_parser().parse_known_args(argv)
    default = args.series if args.storage else time.strftime("series-%Y%m%d-%H%M%S")
    root = os.path.abspath(args.out or os.path.join(REPOSITORY, "reports", default))
    say = lambda text: print(text, flush=True)  # noqa: E731
    if args.storage:
        return workers.run_worker(args.storage, args.series, args.repeat, args.jobs, match_argv, root,
                                  worker=args.worker, say=say)
    return series.run_local(root, args.repeat, args.jobs, match_argv, say=say)


def config_targets(args):
    """The config folders our present player will run in: left, and right when our team plays
    both sides (an --opponent's folder is read by its own player: configcheck.check_team_folder)."""
    folders = [args.config_left]
    if not args.opponent and args.teams == 2 and args.config_right:
        folders.append(args.config_right)
    return list(dict.fromkeys(os.path.abspath(folder) for folder in folders))


def check_config(args):
    """0 when the agent is built and its reader finds every config folder sound; otherwise 1,
    after writing each fault, before any server or player has started."""
    try:
        simulator.check_agent(args.agent, args.config_left)
        if not args.opponent and args.teams == 2 and args.config_right:
            simulator.check_agent(args.agent, args.config_right)
        configcheck.check(args.agent, config_targets(args))
        if args.opponent and configcheck.team_folder_of_ours(args.opponent):
            configcheck.check_team_folder(args.opponent)
    except FieldError as error:
        configcheck.report("tools/match", error, sys.stderr.write)
        return 1
    return 0


class _Stopped(Exception):
    pass


def _on_sigterm(signum, frame):
    raise _Stopped("stopped by signal %d" % signum)


class Progress:
    def __init__(self, quiet):
        self.quiet = quiet
        self.tty = sys.stderr.isatty()
        self._last = 0.0

    def show(self, text):
        if self.quiet:
            return
        if self.tty:
            sys.stderr.write("\r" + text + "   ")
            sys.stderr.flush()
        elif time.monotonic() - self._last >= 10.0:
            sys.stderr.write(text + "\n")
            self._last = time.monotonic()

    def done(self):
        if self.tty and not self.quiet:
            sys.stderr.write("\n")


def write_outputs(folder):
    """report.json, report.md, field.png, roles.png and replay.html from the folder's recorded files."""
    from . import plot, replay
    from . import roles, teamplot  # team play

    built = report_module.rebuild(folder)
    frames = truth.load_truth(os.path.join(folder, "truth.jsonl"))
    plot.draw(frames, built, os.path.join(folder, "field.png"))
    teamplot.draw(roles.of_folder(folder), built.get("teamplay"), os.path.join(folder, "roles.png"),  # team play
                  built["meta"], halves=built.get("halves"))
    step = built["meta"].get("monitor_step", truth.DEFAULT_MONITOR_STEP)
    replay.write(folder, frames, belief.read_folder(folder), step,
                 " vs ".join(built["meta"].get("teams") or []) or os.path.basename(os.path.abspath(folder)),
                 built["meta"])
    return built


class Match:
    """One run: call `play()`; every process started is stopped when it returns or raises."""

    def __init__(self, args):
        self.args = args
        self.problems = []
        self.out = args.out or os.path.join(REPOSITORY, "reports", time.strftime("match-%Y%m%d-%H%M%S"))
        self.configs = {"L": os.path.abspath(args.config_left)}
        self.opponent = None
        self.opponent_name = None
        if args.opponent:
            self.opponent_name = args.opponent_name or opponent_module.team_name(args.opponent, (OUR_TEAM,))
            # Its formation.conf, where it has one, gives its kick-off places in the report.
            if os.path.isfile(os.path.join(args.opponent, "formation.conf")):
                self.configs["R"] = os.path.abspath(args.opponent)
        elif args.teams == 2:
            self.configs["R"] = os.path.abspath(args.config_right or args.config_left)
        self.complete = False
        self.kicked_off = False  # whether play began: a match that never did gets no report
        self.real_time = None
        self.server_cpu = None  # the server's share of one core while the game clock ran
        self.real_time_note = None
        self._timing = []  # (game seconds, wall seconds, server CPU share or None) per half played
        self.field = None
        self.recorder = None
        self.progress = Progress(args.quiet)
        self.faults = None
        self.hogs = None
        self.proxies = []

    def teams(self):
        if self.opponent_name:
            return ["Moravelkin (left)", "%s (right, %s)" % (self.opponent_name, os.path.abspath(self.args.opponent))]
        return ["Moravelkin (left)"] + (["Moravelkin (right)"] if self.args.teams == 2 else [])

    def meta(self):
        return {
            "teams": self.teams(),
            "opponent": os.path.abspath(self.args.opponent) if self.args.opponent else None,
            "configs": self.configs,
            "players": self.args.players,
            "duration": self.args.duration,
            "halves": self.args.halves,
            "half_length": self.args.half_length,
            "half_time_break": self.args.half_time_break,
            "monitor_step": self.args.monitor_step,
            "sync": self.args.sync,
            "hog": self.args.hog,
            "kill": [repr(k) for k in self.args.kill],
            "beam_noise": self.args.beam_noise,
            "start": self.args.start,
            "ball": self.args.ball,
            "problems": self.problems,
            "real_time": self.real_time,
            "server_cpu": self.server_cpu,
            "real_time_note": self.real_time_note,
            # Whether the match was played to its end: a series replays one that was not.
            "complete": self.complete,
        }

    def _write_meta(self):
        with open(os.path.join(self.out, "meta.json"), "w") as f:
            json.dump(self.meta(), f, indent=1)

    def _check(self):
        """Raises FieldError when a process died or the ground truth stopped."""
        dead = [a for a in self.field.dead_agents() if not (self.faults and self.faults.is_killed(a))]
        if dead:
            a = dead[0]
            raise FieldError(configcheck.ended("player " + a.name, a.process.returncode, a.log_path))
        if not self.field.server.alive:
            raise FieldError("the simulator exited with status %s; see %s"
                             % (self.field.server.process.returncode, self.field.server.log_path))
        if self.recorder.error:
            raise FieldError(self.recorder.error)
        last = self.recorder.last_frame_wall
        if last is not None and time.monotonic() - last > STALL_LIMIT:
            raise FieldError("the simulator sent no ground truth for %.0f s: it hangs" % STALL_LIMIT)

    def _wait(self, seconds, condition=None, what=""):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._check()
            if condition and condition():
                return True
            time.sleep(0.1)
        if condition:
            raise FieldError("%s within %.0f s" % (what, seconds))
        return True

    def play(self):
        args = self.args
        os.makedirs(self.out, exist_ok=True)
        self._write_meta()
        path = simulator.find_simulator(args.simulator)
        if args.hog:
            self.hogs = hogs_module.Hogs(args.hog).start()
        simulator.check_agent(args.agent, self.configs["L"])
        if args.opponent:
            self.opponent = opponent_module.OpponentTeam(args.opponent, self.out)
        elif "R" in self.configs:
            simulator.check_agent(args.agent, self.configs["R"])
        server = simulator.Server(path, os.path.join(self.out, "server.log"), beam_noise=args.beam_noise,
                                  sync=args.sync, monitor_step=args.monitor_step,
                                  agent_port=args.agent_port, monitor_port=args.monitor_port)
        self.field = simulator.Field(server)
        server.start()
        if simulator.listens_on_every_interface(server.agent_port):
            self.problems.append("the simulator listens on every interface, not on loopback only")
            sys.stderr.write("warning: %s\n" % self.problems[-1])
        client = monitor.MonitorClient(server.monitor_port)
        self.recorder = monitor.TruthRecorder(client, os.path.join(self.out, "truth.jsonl")).start()
        agents = []
        for side, config in self.configs.items():
            if side == "R" and self.opponent:
                continue
            team = OUR_TEAM if side == "L" else OUR_TEAM + "R"
            for unum in args.players:
                agents.append(simulator.Agent(
                    args.agent, config, side, unum, team, self._port_for(side, unum), self.out, sync=args.sync,
                    belief_log=os.path.join(self.out, "belief_%s%d.log" % (side, unum))))
        self.progress.show("starting %d players" % len(agents))
        self.field.add_agents(agents, on_start=lambda a: self._check())
        if args.kill:
            self.faults = faults_module.Faults(args.kill, args.restart_after, self.field, self._restarted_agent)
        if self.opponent:
            self.progress.show("starting the opponent %s" % self.opponent_name)
            self.opponent.start(server.agent_port, self.opponent_name)
        expected = {(a.side, a.unum) for a in agents}

        def registered():
            frame = self.recorder.latest()
            return frame is not None and expected <= {(r["side"], r["unum"]) for r in frame["robots"]}

        self._wait(args.wait_registered, registered, "not every player registered")
        if self.opponent:
            self._wait_for_opponent()
        self.progress.show("all players registered")
        self._wait(args.before_kickoff)
        if args.duration <= 0:
            self.complete = True
            return
        if args.move:
            client.move_robot(args.players[0], "L", *args.move)
            time.sleep(MOVE_SETTLE)  # standing again and seen the landmarks from there
        if args.start == "kickoff":
            client.kick_off("Left")
        else:
            client.play_mode("PlayOn")
        self.kicked_off = True
        if args.ball:
            time.sleep(0.2)  # after the server has set up the kick-off, which puts the ball on the centre spot
            client.place_ball(*args.ball)
        self._play(args.duration)
        if args.halves == 2:
            self._second_half(client)
        self.complete = True
        self._judge_real_time()

    def _port_for(self, side, unum):
        """The server's agent port, or that of a proxy started for the player by --proxy."""
        for proxied_side, proxied_unum, settings in self.args.proxy:
            if (proxied_side, proxied_unum) == (side, unum):
                self.proxies.append(proxy_module.Launched(settings, self.field.server.agent_port, self.out,
                                                          "%s%d" % (side, unum)))
                return self.proxies[-1].port
        return self.field.server.agent_port

    def _restarted_agent(self, side, unum, suffix):
        """A new player for a killed one, with its own logs: agent_L7.restart.log and belief_L7.restart.log."""
        team = OUR_TEAM if side == "L" else OUR_TEAM + "R"
        name = "%s%d.%s" % (side, unum, suffix)
        agent = simulator.Agent(self.args.agent, self.configs[side], side, unum, team, self.field.server.agent_port,
                                self.out, sync=self.args.sync, belief_log=os.path.join(self.out, "belief_%s.log" % name))
        agent.log_path = os.path.join(self.out, "agent_%s.log" % name)
        return agent

    def _second_half(self, client):
        """Waits for the server's half time, lets the players take their places and kicks off for the
        side that did not kick off the first half; plays until the server ends the match."""
        length = self.args.half_length

        def half_time():
            frame = self.recorder.latest()
            return frame is not None and (frame.get("half") == 2 or (
                frame["pm"] == "BeforeKickOff" and frame["t"] >= length - 0.05))

        self._wait(STALL_LIMIT, half_time, "the server did not stop the first half at %g s" % length)
        self.progress.show("half time")
        self._wait(self.args.half_time_break)
        # The left team kicked off (or play began without a kick-off): the right team kicks off now.
        client.kick_off(halftime.other_side("Left"))
        self._play(2 * length)
    def _wait_for_opponent(self):
        """Waits until the opponent's robots stand on the right side; a team that puts fewer there
        than expected plays on with a problem noted, one that puts none there fails the match."""
        wanted = self.args.opponent_players

        def right_side():
            frame = self.recorder.latest()
            return sum(1 for r in frame["robots"] if r["side"] == "R") if frame else 0

        try:
            self._wait(self.args.wait_registered, lambda: right_side() >= wanted, "")
        except FieldError:
            found = right_side()
            if not found:
                raise FieldError("the opponent %s put no robot on the field within %.0f s of its start.sh; see "
                                 "%s and its players' logs" % (self.opponent_name, self.args.wait_registered,
                                                              os.path.join(self.out, "opponent_start.log")))
            self.problems.append("the opponent put %d robots on the field, not %d" % (found, wanted))

    def _play(self, duration):
        """Plays until game time reaches `duration` or the server ends the match."""
        game_time = 0.0
        advanced = time.monotonic()
        start = None
        cpu = realtime.CpuClock(self.field.server.process.pid, time.monotonic)
        while True:
            self._check()
            frame = self.recorder.latest()
            if frame is not None:
                if self.faults and frame["pm"] != "BeforeKickOff":
                    self.faults.tick(frame["t"])
                if frame["t"] > game_time:
                    game_time = frame["t"]
                    advanced = time.monotonic()
                    if start is None:
                        start = (advanced, game_time)
                        cpu.start()
                self.progress.show("game time %5.1f / %.1f s" % (game_time, duration))
                if game_time >= duration or frame["pm"] == "GameOver":
                    break
            if time.monotonic() - advanced > STALL_LIMIT:
                raise FieldError("game time stood at %.1f s for %.0f s: the simulator hangs" % (game_time, STALL_LIMIT))
            time.sleep(0.1)
        if start is not None and advanced > start[0]:
            self._timing.append((game_time - start[1], advanced - start[0], cpu.share()))

    def _judge_real_time(self):
        """The real-time share and the server's CPU share over the halves played."""
        if not self._timing:
            return
        latest = self.recorder.latest()
        robots = len(latest["robots"]) if latest else 0
        game_seconds = sum(t[0] for t in self._timing)
        wall_seconds = sum(t[1] for t in self._timing)
        shares = [(t[2], t[1]) for t in self._timing if t[2] is not None]
        server_cpu = sum(c * w for c, w in shares) / sum(w for _, w in shares) if shares else None
        self.real_time = round(game_seconds / wall_seconds, 3)
        self.server_cpu = None if server_cpu is None else round(server_cpu, 3)
        self.real_time_note = realtime.note(self.real_time, self.server_cpu, robots, self.args.sync)
        if self.real_time_note:
            sys.stderr.write("tools/match: note: %s (%.1f s of game time took %.1f s)\n"
                             % (self.real_time_note, game_seconds, wall_seconds))

    def close(self):
        if self.recorder:
            self.recorder.stop()
        try:
            if self.opponent:
                self.problems.extend(self.opponent.stop())
        finally:
            if self.field:
                self.field.close()
            for launched in self.proxies:
                launched.stop()
            if self.hogs:
                self.hogs.stop()
            self.progress.done()


def run(args):
    """Plays as the options say; returns (exit status, report folder or None)."""
    if not resolve_halves(args):
        return 2, None
    try:
        deps.check()
    except deps.MissingPackage as error:
        sys.stderr.write("tools/match: %s\n" % error)
        return 2, None
    if args.report_only:
        if not os.path.isfile(os.path.join(args.report_only, "truth.jsonl")):
            sys.stderr.write("tools/match: %s holds no truth.jsonl\n" % args.report_only)
            return 2, None
        write_outputs(args.report_only)
        print("report: %s" % os.path.join(args.report_only, "report.md"))
        return 0, args.report_only
    sides = ["L"] + (["R"] if args.teams == 2 and not args.opponent else [])
    unknown = [p for p in args.proxy if p[0] not in sides or p[1] not in args.players]
    if unknown:
        sys.stderr.write("tools/match: --proxy %s%d: no such player of ours in this match\n" % unknown[0][:2])
        return 2, None
    problem = faults_module.check(args.kill, ["L"] + (["R"] if args.teams == 2 and not args.opponent else []),
                                  args.players, args.restart_after)
    if problem:
        sys.stderr.write("tools/match: %s\n" % problem)
        return 2, None
    status = check_config(args)
    if status:
        return status, None
    match = Match(args)
    status = 0
    previous = signal.signal(signal.SIGTERM, _on_sigterm)
    try:
        match.play()
    except FieldError as error:
        match.problems.append(str(error))
        status = 1
    except (KeyboardInterrupt, _Stopped) as error:
        match.problems.append("interrupted" if isinstance(error, KeyboardInterrupt) else str(error))
        status = 130
    except OSError as error:
        match.problems.append("tools/match: %s" % error)
        status = 1
    finally:
        try:
            match.close()
        finally:
            signal.signal(signal.SIGTERM, previous)
    for problem in match.problems:
        sys.stderr.write("tools/match: %s\n" % problem)
    if not os.path.isdir(match.out):
        return status or 1, None
    match._write_meta()
    if not (match.kicked_off or match.complete):
        sys.stderr.write("tools/match: no report: the match never started (logs in %s)\n" % match.out)
    elif os.path.exists(os.path.join(match.out, "truth.jsonl")):
        write_outputs(match.out)
        print("report: %s" % os.path.join(match.out, "report.md"))
    if match.faults:
        for line in faults_module.write(match.out, match.faults.events):
            print(line)
    if match.kicked_off:
        from . import tally

        print(tally.summary(tally.of_folder(match.out)))
    return status, match.out


def resolve_halves(args):
    """Sets args.halves, args.duration (the first half's game seconds) and args.half_length from
    the options and the server's half; False after writing why they contradict each other.
    Options already resolved are left as they are."""
    if getattr(args, "half_length", None) is not None:
        return True
    try:
        args.half_length = halftime.half_length()
        args.halves, args.duration = halftime.plan(args.halves, args.duration, args.half_length)
    except halftime.HalfTimeError as error:
        sys.stderr.write("tools/match: %s\n" % error)
        return False
    return True


def main(argv=None):
    argv = sys.argv[1:] if argv is None else list(argv)
    args = parser().parse_args(argv)
    if not resolve_halves(args):
        return 2
    if args.repeat is not None or args.storage:
        return series_main(args, argv)
    status, _ = run(args)
    return status

"""Players that die in a match, and come back: `tools/match --kill L7@120 --restart-after 20`.

At the named game time the player's process is killed outright (SIGKILL, as a crash would end
it); the server then takes its robot off the field. With --restart-after S a new process with
the same side and number starts S game seconds later; its standard error goes to
agent_L7.restart.log and its belief log to belief_L7.restart.log (the report reads the first
life's). faults.json records each kill and restart and, from the teammates' belief logs, how long
the team took to take over the killed player's job: the goal when it kept goal, the ball when it
had the ball role.
"""

import argparse
import math
import os
import re
import signal

from . import roles as roles_module

# The roles that are a job the team must take over when their player dies.
BALL_ROLES = ("ball", "setpiece")
# After a goal the players are placed for the kick-off and decide no roles: time in these modes
# is no time the job lay idle in play.
PLACEMENT_MODES = ("Goal_Left", "Goal_Right")
_KILL = re.compile(r"^([LR])([1-9]|ball)@(.+)$")
# --kill Lball@60: whichever player of the side has the ball role then.
BALL_HOLDER = 0


class Kill:
    def __init__(self, side, unum, at):
        self.side, self.unum, self.at = side, unum, at

    @property
    def name(self):
        return "%s%s" % (self.side, self.unum or "ball")

    def __eq__(self, other):
        return (self.side, self.unum, self.at) == (other.side, other.unum, other.at)

    def __repr__(self):
        return "%s@%g" % (self.name, self.at)


def parse_kill(text):
    """"L7@120" -> Kill('L', 7, 120.0): side L or R, number 1 to 9 (or "ball": the player with the
    ball role then, number BALL_HOLDER), game time in seconds."""
    found = _KILL.match(text.strip())
    if not found:
        raise argparse.ArgumentTypeError(
            "kill: '%s' is not SIDE NUMBER @ GAME SECONDS such as L7@120 (side L or R, number 1 to 9 or ball)"
            % text)
    try:
        at = float(found.group(3))
    except ValueError:
        at = float("nan")
    if not math.isfinite(at) or at < 0:
        raise argparse.ArgumentTypeError("kill: '%s': the game time must be a number of seconds, 0 or more" % text)
    number = found.group(2)
    return Kill(found.group(1), BALL_HOLDER if number == "ball" else int(number), at)


def check(kills, sides, players, restart_after):
    """None when every kill names a player of ours in the match, at most once at a time; else why not.
    `sides`: the sides our team plays ("L", maybe "R"); `players`: the numbers started."""
    lives = {}
    for kill in sorted(kills, key=lambda k: k.at):
        if kill.side not in sides:
            return "--kill %r: our team plays no player on side %s in this match" % (kill, kill.side)
        if kill.unum == BALL_HOLDER:
            continue  # who that is shows only in the match
        if kill.unum not in players:
            return "--kill %r: player %d is not started (--players)" % (kill, kill.unum)
        back = lives.get(kill.name)
        if back is not None and (restart_after is None or kill.at < back):
            return ("--kill %r: %s is not on the field then (killed before%s)"
                    % (kill, kill.name, "" if restart_after is None else ", back at %g s" % back))
        lives[kill.name] = kill.at + restart_after if restart_after is not None else math.inf
    return None


class Faults:
    """Carries out the kills and restarts as game time passes; `tick(t)` once a loop."""

    def __init__(self, kills, restart_after, field, make_agent):
        self.pending = sorted(kills, key=lambda k: k.at)
        self.restart_after = restart_after
        self.field = field
        self.make_agent = make_agent  # (side, unum, suffix) -> a simulator.Agent not yet started
        self.killed = []  # the agents killed, whose end is no fault
        self.restarts = []  # (game time due, side, unum)
        self.events = []

    def tick(self, game_time):
        while self.pending and game_time >= self.pending[0].at:
            kill = self.pending.pop(0)
            running = [a for a in self.field.agents if a.side == kill.side and a not in self.killed
                       and a.process.poll() is None]
            unum = kill.unum or next((a.unum for a in running if last_role(a.belief_log) in BALL_ROLES), None)
            agent = next((a for a in running if a.unum == unum), None)
            if agent is None:
                self.events.append({"event": "kill", "player": kill.name, "at": game_time, "done": False})
                continue
            agent.process.send_signal(signal.SIGKILL)
            agent.process.wait(5.0)
            self.killed.append(agent)
            self.events.append({"event": "kill", "player": agent.name, "at": round(game_time, 2), "done": True,
                                "pid": agent.process.pid})
            if self.restart_after is not None:
                self.restarts.append((kill.at + self.restart_after, kill.side, agent.unum))
        for due in [r for r in self.restarts if game_time >= r[0]]:
            self.restarts.remove(due)
            _, side, unum = due
            lives = sum(1 for e in self.events if e["event"] == "restart" and e["player"] == "%s%d" % (side, unum))
            agent = self.make_agent(side, unum, "restart" if not lives else "restart%d" % (lives + 1))
            self.field.agents.append(agent.start())
            self.events.append({"event": "restart", "player": agent.name, "at": round(game_time, 2),
                                "pid": agent.process.pid, "belief_log": os.path.basename(agent.belief_log or "")})

    def is_killed(self, agent):
        return agent in self.killed


def last_role(path):
    """The role in the last whole line of a belief log, or None."""
    try:
        with open(path, "rb") as log:
            log.seek(0, os.SEEK_END)
            log.seek(max(0, log.tell() - 1024))
            lines = log.read().decode(errors="replace").split("\n")
    except (OSError, TypeError):
        return None
    whole = [line for line in lines[:-1] if line.strip() and not line.startswith("time ")]
    return whole[-1].split()[-1] if whole else None


def role_at(rows, t):
    """The role of the last row at or before game time t, or None."""
    role = None
    for at, r in rows:
        if at > t:
            break
        role = r
    return role


def takeover(killed_role, survivors, killed_at, horizon=30.0):
    """Seconds of game time from the kill until a survivor took the killed player's job (its
    belief log shows the goalie role for a goalkeeper, a ball role for one that had the ball;
    0 when one had it already), with who; (None, None) when its role was no such job or nobody took it within `horizon`.
    `survivors`: {name: [(game time, role)]}."""
    if killed_role == "goalie":
        wanted = ("goalie",)
    elif killed_role in BALL_ROLES:
        wanted = BALL_ROLES
    else:
        return None, None
    best = (None, None)
    for name, rows in survivors.items():
        # One that already had the job (two at the ball for a moment) leaves no gap.
        if role_at(rows, killed_at) in wanted:
            return 0.0, name
        for at, role in rows:
            if killed_at < at <= killed_at + horizon and role in wanted:
                if best[0] is None or at - killed_at < best[0]:
                    best = (round(at - killed_at, 2), name)
                break
    return best


def placement_seconds(rows, start, end):
    """Game seconds between start and end that the log's [(game time, play mode)] spent in a
    placement mode after a goal."""
    total = 0.0
    for (t, mode), following in zip(rows, rows[1:]):
        if mode in PLACEMENT_MODES:
            total += max(0.0, min(following[0], end) - max(t, start))
    return round(total, 2)


def _modes(path):
    try:
        with open(path, errors="replace") as log:
            header = log.readline().split()
            it, im = header.index("time"), header.index("playmode")
            return [(float(f[it]), f[im]) for f in (line.split() for line in log) if len(f) == len(header)]
    except (OSError, ValueError):
        return []


def analyse(folder, events):
    """Each kill with the killed player's role then and the team's takeover; each restart with
    what the restarted player did, from the folder's belief logs."""
    logs = roles_module.of_folder(folder)
    out = []
    for event in events:
        entry = dict(event)
        if event["event"] == "kill" and event.get("done"):
            side, unum = event["player"][0], int(event["player"][1:])
            own = logs.get((side, unum), [])
            entry["role"] = role_at(own, event["at"])
            survivors = {"%s%d" % key: rows for key, rows in logs.items() if key[0] == side and key != (side, unum)}
            entry["takeover_seconds"], entry["taken_by"] = takeover(entry["role"], survivors, event["at"])
            if entry["taken_by"]:
                modes = _modes(os.path.join(folder, "belief_%s.log" % entry["taken_by"]))
                stopped = placement_seconds(modes, event["at"], event["at"] + entry["takeover_seconds"])
                entry["takeover_in_play_seconds"] = round(entry["takeover_seconds"] - stopped, 2)
        elif event["event"] == "restart":
            path = os.path.join(folder, event.get("belief_log") or "")
            rows = roles_module.read(path) if os.path.isfile(path) else None
            entry.update(restarted_play(rows or [], path))
        out.append(entry)
    return out


def write(folder, events):
    """faults.json of the folder; one line per kill and restart for the terminal."""
    import json

    entries = analyse(folder, events)
    with open(os.path.join(folder, "faults.json"), "w") as f:
        json.dump(entries, f, indent=1)
    lines = []
    for e in entries:
        if e["event"] == "kill" and not e.get("done"):
            lines.append("kill %s at %.1f s: %s" % (e["player"], e["at"], "nobody had the ball role then"
                                                     if e["player"].endswith("ball") else "it was not running"))
        elif e["event"] == "kill":
            taken = ("taken over by %s after %.2f s (%.2f s of it in play)"
                     % (e["taken_by"], e["takeover_seconds"], e["takeover_in_play_seconds"])
                     if e["takeover_seconds"] is not None else "nobody took its job over" if e["role"] in
                     ("goalie",) + BALL_ROLES else "no job to take over")
            lines.append("killed %s at %.1f s (role %s): %s" % (e["player"], e["at"], e["role"], taken))
        else:
            lines.append("restarted %s at %.1f s: %d cycles in play, roles %s, moved %.1f m"
                         % (e["player"], e["at"], e["cycles"], ",".join(e["roles"]) or "-", e["moved_m"]))
    return lines


def restarted_play(rows, path):
    """What a restarted player did: lines in play, the roles it took and how far it walked (its
    own belief of its place)."""
    moved = 0.0
    places = _places(path)
    if places:
        x0, y0 = places[0]
        moved = max(math.hypot(x - x0, y - y0) for x, y in places)
    return {"cycles": len(rows), "roles": sorted({r for _, r in rows}), "moved_m": round(moved, 2)}


def _places(path):
    try:
        with open(path, errors="replace") as log:
            header = log.readline().split()
            ix, iy, imode = header.index("x"), header.index("y"), header.index("playmode")
            places = []
            for line in log:
                fields = line.split()
                if len(fields) == len(header) and fields[imode] not in ("BeforeKickOff", ""):
                    places.append((float(fields[ix]), float(fields[iy])))
            return places
    except (OSError, ValueError):
        return []

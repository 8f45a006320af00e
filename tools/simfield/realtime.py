"""Why a server meant to run in real time ran slower: its own CPU use tells the simulator's physics
being the limit (it had a whole core and needed more) from a machine too busy to give it one."""

import os

# A game clock slower than this share of the wall clock is behind real time.
REAL_TIME_SHARE = 0.9
# The server steps its physics on one thread: at this share of a core it has all it can use.
SATURATED = 0.9
# Below this share of a core while the game clock lags, other work took the server's core.
STARVED = 0.7

_TICKS = os.sysconf("SC_CLK_TCK")


def _stat_fields(pid):
    """The fields of /proc/PID/stat after the command name (which may hold spaces), or None."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            text = f.read()
    except OSError:
        return None
    return text[text.rfind(")") + 2:].split()


def session_cpu_seconds(session):
    """User and system CPU seconds of every live process in the session `session` (a server the
    tools start leads a session of its own, so a wrapper script's simulator counts too); None when
    the session has no process left."""
    total = 0
    found = False
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        fields = _stat_fields(int(name))
        # After the name: state, ppid, pgrp, session, ..., utime (12th), stime (13th).
        if fields is None or len(fields) < 13 or fields[3] != str(session):
            continue
        total += int(fields[11]) + int(fields[12])
        found = True
    return total / _TICKS if found else None


class CpuClock:
    """The server's CPU share of one core between start() and share()."""

    def __init__(self, session, wall_clock):
        self.session = session
        self.wall_clock = wall_clock
        self._start = None

    def start(self):
        self._start = (self.wall_clock(), session_cpu_seconds(self.session))

    def share(self):
        if self._start is None or self._start[1] is None:
            return None
        now, cpu = self.wall_clock(), session_cpu_seconds(self.session)
        if cpu is None or now <= self._start[0]:
            return None
        return (cpu - self._start[1]) / (now - self._start[0])


def note(game_share, server_cpu, robots, sync=False):
    """What to tell about a match whose game clock ran at `game_share` of the wall clock while the
    server used `server_cpu` of one core (None: unknown); None when it kept real time."""
    if sync or game_share is None or game_share >= REAL_TIME_SHARE:
        return None
    ran = "game time ran at %.0f%% of real time" % (100 * game_share)
    if server_cpu is None:
        return "%s (the simulator's CPU use could not be read); all figures are in game time" % ran
    used = "%.0f%% of a core" % (100 * server_cpu)
    if server_cpu >= SATURATED:
        return ("%s: the simulator needs more than one core's time for %d robots (it used %s); all figures "
                "are in game time" % (ran, robots, used))
    if server_cpu < STARVED:
        return ("%s while the simulator got only %s: the machine is overloaded (fewer --jobs?); all figures "
                "are in game time" % (ran, used))
    return ("%s with the simulator at %s: both its physics and other work on the machine held it back; all "
            "figures are in game time" % (ran, used))

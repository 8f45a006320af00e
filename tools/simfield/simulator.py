"""Starting and stopping the simulator server and our agents, by process id only.

The server is found on the PATH as ``rcssserver3d``, or named by the environment variable
MORAVELKIN_SIMULATOR (or the caller's option). Each server gets free loopback ports, a private
HOME (the server copies its scripts into ``$HOME/.simspark`` on its first run, and an old copy
there would override ours) and the project's nine-a-side settings.
"""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER_SCRIPT = os.path.join(REPOSITORY, "config", "server", "nine_a_side.rb")
SIMULATOR_VARIABLE = "MORAVELKIN_SIMULATOR"
SERVER_NAME = "rcssserver3d"
# Players that connect at the same moment can hang the server; 0.1 s apart was always safe.
PLAYER_SPACING = 0.3


class FieldError(RuntimeError):
    """A failure with a message meant for the user."""


class NoSimulator(FieldError):
    pass


def find_simulator(explicit=None):
    """The server's path: the option, else MORAVELKIN_SIMULATOR, else rcssserver3d on the PATH."""
    named = explicit or os.environ.get(SIMULATOR_VARIABLE)
    if named:
        path = shutil.which(named) if os.sep not in named else named
        if not path or not os.path.isfile(path) or not os.access(path, os.X_OK):
            origin = "--simulator" if explicit else SIMULATOR_VARIABLE
            raise NoSimulator("no simulator at '%s' (named by %s)" % (named, origin))
        return os.path.abspath(path)
    path = shutil.which(SERVER_NAME)
    if not path:
        raise NoSimulator(
            "no simulator installed (%s not on the PATH and %s not set): install it with "
            "scripts/install-simulator.sh SOURCE (README.md says where the source is), then put it on the PATH or set %s "
            "to its path" % (SERVER_NAME, SIMULATOR_VARIABLE, SIMULATOR_VARIABLE)
        )
    return path


def port_is_free(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            return False
    return True


def free_ports(count):
    """`count` distinct ports that nothing listens on at the moment."""
    sockets = []
    try:
        for _ in range(count):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.bind(("127.0.0.1", 0))
            sockets.append(s)
        return [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()


def _listening_sockets():
    """{port: [local address in hex]} of the listening TCP sockets, or None if unknown."""
    try:
        with open("/proc/net/tcp") as table:
            rows = table.read().splitlines()[1:]
    except OSError:
        return None
    out = {}
    for row in rows:
        fields = row.split()
        if len(fields) > 3 and fields[3] == "0A":
            address, _, port = fields[1].partition(":")
            out.setdefault(int(port, 16), []).append(address)
    return out


def _listens(port):
    """Whether something listens on the port; read from the kernel's table where it can be, since
    a connection to the agent port would look like a robot to the server."""
    table = _listening_sockets()
    if table is not None:
        return port in table
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


def listens_on_every_interface(port):
    """True when a socket listens on 0.0.0.0:port (False if unknown)."""
    return "00000000" in ((_listening_sockets() or {}).get(port) or [])


def log_tail(path, lines=5):
    """The last lines of a log, each on a line of its own led by "  | ", for a message."""
    try:
        with open(path, errors="replace") as log:
            tail = log.read().splitlines()[-lines:]
    except OSError:
        return ""
    return "".join("\n  | " + line for line in tail)


def stop_process(process, first_signal=signal.SIGINT, wait=5.0):
    """Stops one process we started: `first_signal`, then SIGKILL after `wait` seconds."""
    if process is None or process.poll() is not None:
        return
    try:
        process.send_signal(first_signal)
        process.wait(wait)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(5.0)
    except ProcessLookupError:
        pass


class Server:
    """One simulator server on free loopback ports, with the nine-a-side settings."""

    def __init__(self, simulator, log_path, beam_noise=False, sync=False, monitor_step=None,
                 agent_port=None, monitor_port=None):
        self.simulator = simulator
        self.log_path = log_path
        self.env = dict(os.environ)
        self.env["MORAVELKIN_BEAM_NOISE"] = "on" if beam_noise else "off"
        self.env["MORAVELKIN_SYNC"] = "1" if sync else "0"
        if monitor_step:
            self.env["MORAVELKIN_MONITOR_STEP"] = str(monitor_step)
        self.sync = sync
        self.agent_port = agent_port
        self.monitor_port = monitor_port
        self.process = None
        self._home = None
        self._log = None

    def start(self, timeout=30.0):
        for name, port in (("agent", self.agent_port), ("monitor", self.monitor_port)):
            if port is not None and not port_is_free(port):
                raise FieldError("the %s port %d is taken" % (name, port))
        if self.agent_port is None or self.monitor_port is None:
            ports = free_ports(2)
            self.agent_port = self.agent_port or ports[0]
            self.monitor_port = self.monitor_port or ports[1]
        self._home = tempfile.mkdtemp(prefix="simfield-home-")
        self.env["HOME"] = self._home
        self._log = open(self.log_path, "w")
        command = [self.simulator, "--script-path", SERVER_SCRIPT,
                   "--agent-port", str(self.agent_port), "--server-port", str(self.monitor_port)]
        try:
            self.process = subprocess.Popen(command, env=self.env, cwd=self._home, stdin=subprocess.DEVNULL,
                                            stdout=self._log, stderr=subprocess.STDOUT,
                                            start_new_session=True)
        except OSError as error:
            raise FieldError("cannot start the simulator %s: %s" % (self.simulator, error))
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise FieldError("the simulator exited at start with status %d; see %s%s"
                                 % (self.process.returncode, self.log_path, self._log_tail()))
            if _listens(self.agent_port) and _listens(self.monitor_port):
                return self
            time.sleep(0.2)
        raise FieldError("the simulator did not open its ports within %.0f s; see %s%s"
                         % (timeout, self.log_path, self._log_tail()))

    def _log_tail(self):
        return log_tail(self.log_path)

    @property
    def alive(self):
        return self.process is not None and self.process.poll() is None

    def stop(self):
        # SIGINT stops the server; SIGTERM does not, and one hung in its physics ignores both.
        stop_process(self.process, signal.SIGINT, wait=5.0)
        if self._log:
            self._log.close()
            self._log = None
        if self._home:
            shutil.rmtree(self._home, ignore_errors=True)
            self._home = None


class Agent:
    """One of our players, run in its team's config folder."""

    def __init__(self, executable, config, side, unum, team, port, log_dir, sync=False, belief_log=None):
        # It runs in its config folder, where a path relative to ours would name neither its
        # executable nor its belief log.
        self.executable = os.path.abspath(executable)
        self.config = config
        self.side = side
        self.unum = unum
        self.team = team
        self.port = port
        self.log_path = os.path.join(log_dir, "agent_%s%d.log" % (side, unum))
        self.belief_log = os.path.abspath(belief_log) if belief_log else None
        self.sync = sync
        self.process = None
        self._log = None

    def start(self):
        env = dict(os.environ)
        env["MORAVELKIN_SYNC"] = "1" if self.sync else "0"
        if self.belief_log:
            env["MORAVELKIN_BELIEF_LOG"] = self.belief_log
        else:
            env.pop("MORAVELKIN_BELIEF_LOG", None)
        self._log = open(self.log_path, "w")
        command = [self.executable, "-host", "127.0.0.1", "-port", str(self.port),
                   "-number", str(self.unum), "-team", self.team]
        # Standard output is one "Walk Speed" line a cycle while walking: not kept.
        try:
            self.process = subprocess.Popen(command, env=env, cwd=self.config, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=self._log,
                                            start_new_session=True)
        except OSError as error:
            self._log.close()
            raise FieldError("cannot start the agent %s: %s" % (self.executable, error))
        return self

    @property
    def name(self):
        return "%s%d" % (self.side, self.unum)

    def stop(self):
        stop_process(self.process, signal.SIGTERM, wait=3.0)
        if self._log:
            self._log.close()
            self._log = None


def check_agent(executable, config):
    """Complains clearly about a missing agent build or config folder."""
    if not os.path.isfile(executable) or not os.access(executable, os.X_OK):
        raise FieldError("no agent at %s; build it first (cmake -S . -B build && cmake --build build --target "
                         "Moravelkin)" % executable)
    for name in ("formation.conf", "pso.in"):
        if not os.path.isfile(os.path.join(config, name)):
            raise FieldError("%s is missing from the config folder %s" % (name, config))


class Field:
    """One server and any number of our agents; `close()` stops every process it started."""

    def __init__(self, server):
        self.server = server
        self.agents = []

    def add_agents(self, agents, spacing=PLAYER_SPACING, on_start=None):
        for i, agent in enumerate(agents):
            if i:
                time.sleep(spacing)
            if not self.server.alive:
                raise FieldError("the simulator exited while the players were connecting")
            self.agents.append(agent.start())
            if on_start:
                on_start(agent)

    def dead_agents(self):
        return [a for a in self.agents if a.process.poll() is not None]

    def close(self):
        for agent in self.agents:
            agent.stop()
        if self.server:
            self.server.stop()

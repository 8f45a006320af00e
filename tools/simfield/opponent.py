"""An opponent from a team folder in the league's convention: DIR/start.sh HOST PORT [TEAM] starts
its players in the background and returns, DIR/kill.sh stops them.

The folder is copied for each match, since such scripts keep their state (pid files, logs) in
the folder: two matches at once from one folder would trip over each other. start.sh runs in a
session of its own, so its players (which do not leave it unless they call setsid) can be found
and stopped by process id after kill.sh, whatever kill.sh did.
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from .simulator import FieldError, log_tail, stop_process

START_TIMEOUT = 60.0
KILL_TIMEOUT = 20.0
_BAD_NAME = re.compile(r"[^A-Za-z0-9_.-]")


def team_name(folder, taken=()):
    """A team name from the folder's name: letters, digits and _.- only (the server's names must
    hold no parenthesis, quote or space), different from the names in `taken`."""
    name = _BAD_NAME.sub("", os.path.basename(os.path.normpath(folder)))[:16] or "Opponent"
    while name in taken:
        name = name[:15] + "R"
    return name


def check_folder(folder):
    """FieldError naming what is missing from a team folder."""
    if not os.path.isdir(folder):
        raise FieldError("the opponent %s is not a folder" % folder)
    for script in ("start.sh", "kill.sh"):
        path = os.path.join(folder, script)
        if not os.path.isfile(path):
            raise FieldError("the opponent folder %s has no %s (a team folder holds start.sh HOST PORT [TEAM] and "
                             "kill.sh)" % (folder, script))
        if not os.access(path, os.X_OK):
            raise FieldError("%s is not executable (chmod +x it)" % path)


def session_members(sid):
    """Process ids of the processes in session `sid`, from /proc."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # The command name may hold spaces and parentheses: the fields follow the last ')'.
        fields = stat[stat.rfind(")") + 2:].split()
        if len(fields) > 3 and fields[0] not in ("Z", "X") and int(fields[3]) == sid:
            members.append(int(entry))
    return members


def _signal_all(pids, signum):
    for pid in pids:
        try:
            os.kill(pid, signum)
        except ProcessLookupError:
            pass


class OpponentTeam:
    """A copy of a team folder, started against a server and stopped by its kill.sh and by pid."""

    def __init__(self, folder, log_dir):
        check_folder(folder)
        self.source = os.path.abspath(folder)
        self.log_dir = log_dir
        self.copy = None
        self.sid = None
        self._start_process = None

    def start(self, port, name, host="127.0.0.1", timeout=START_TIMEOUT):
        self.copy = tempfile.mkdtemp(prefix="opponent-")
        team = os.path.join(self.copy, "team")
        try:
            shutil.copytree(self.source, team, symlinks=True)
        except (OSError, shutil.Error) as error:
            raise FieldError("cannot copy the opponent folder %s: %s" % (self.source, error))
        log_path = os.path.join(self.log_dir, "opponent_start.log")
        with open(log_path, "w") as log:
            try:
                self._start_process = subprocess.Popen(
                    ["./start.sh", host, str(port), name], cwd=team, stdin=subprocess.DEVNULL, stdout=log,
                    stderr=subprocess.STDOUT, start_new_session=True)
            except OSError as error:
                raise FieldError("cannot run %s/start.sh: %s" % (self.source, error))
        self.sid = self._start_process.pid
        try:
            status = self._start_process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise FieldError("the opponent's start.sh did not return within %.0f s; see %s" % (timeout, log_path))
        if status != 0:
            raise FieldError("the opponent's start.sh exited with status %d; see %s%s"
                             % (status, log_path, log_tail(log_path)))
        return self

    def stop(self):
        """kill.sh, then SIGTERM and SIGKILL by pid for whatever is left of start.sh's session."""
        if self.copy is None:
            return []
        team = os.path.join(self.copy, "team")
        problems = []
        if self._start_process is not None and self._start_process.poll() is None:
            stop_process(self._start_process, signal.SIGTERM, wait=3.0)
        with open(os.path.join(self.log_dir, "opponent_kill.log"), "w") as log:
            try:
                killer = subprocess.Popen(["./kill.sh"], cwd=team, stdin=subprocess.DEVNULL, stdout=log,
                                          stderr=subprocess.STDOUT, start_new_session=True)
                try:
                    if killer.wait(KILL_TIMEOUT) != 0:
                        problems.append("the opponent's kill.sh exited with status %d" % killer.returncode)
                except subprocess.TimeoutExpired:
                    problems.append("the opponent's kill.sh did not return within %.0f s" % KILL_TIMEOUT)
                    stop_process(killer, signal.SIGKILL)
            except OSError as error:
                problems.append("cannot run the opponent's kill.sh: %s" % error)
        if self.sid is not None:
            left = session_members(self.sid)
            if left:
                problems.append("the opponent left %d processes running after kill.sh; stopped by pid" % len(left))
                _signal_all(left, signal.SIGTERM)
                deadline = time.monotonic() + 5.0
                while left and time.monotonic() < deadline:
                    time.sleep(0.1)
                    left = session_members(self.sid)
                _signal_all(left, signal.SIGKILL)
        self._keep_logs(team)
        shutil.rmtree(self.copy, ignore_errors=True)
        self.copy = None
        return problems

    def _keep_logs(self, team):
        """The copy's log folder (our team folder's convention) goes into the report folder."""
        logs = os.path.join(team, "log")
        if os.path.isdir(logs):
            shutil.copytree(logs, os.path.join(self.log_dir, "opponent_log"), dirs_exist_ok=True)


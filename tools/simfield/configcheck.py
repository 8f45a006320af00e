"""Before anything starts: every config folder the players will run in is read by the agent's own
reader (`Moravelkin --check-config`), so that a faulty file stops the tool with the file, the line
and the setting, and no server or player is started. After a player ended: the line in its log
that says why.
"""

import os
import subprocess

from .simulator import FieldError

# The check reads a few small files; one that takes longer is not the check answering.
CHECK_TIMEOUT = 30.0
AGENT_NAME = "Moravelkin"


class NoConfigCheck(FieldError):
    """The agent is an older build that has no config check."""


class ConfigFaults(FieldError):
    """The agent's reader found faults: `faults` holds its lines, "FILE:LINE: setting: why"."""

    def __init__(self, faults):
        self.faults = list(faults)
        super().__init__("\n".join(self.faults))


def team_folder_of_ours(folder):
    """Whether a team folder runs our player (it holds the Moravelkin executable), so that our
    reader can judge its config files."""
    return os.path.isfile(os.path.join(folder, AGENT_NAME))


def faults(agent, targets):
    """The fault lines of the agent's reader for `targets` (folders, or KIND=FILE such as
    walk.conf=PATH); [] when all are sound. FieldError when the check cannot be run."""
    command = [os.path.abspath(agent), "--check-config"] + list(targets)
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=CHECK_TIMEOUT, universal_newlines=True, errors="replace")
    except subprocess.TimeoutExpired:
        raise FieldError("the config check (%s --check-config) did not answer within %.0f s"
                         % (agent, CHECK_TIMEOUT))
    except OSError as error:
        raise FieldError("cannot run the agent %s for the config check: %s" % (agent, error))
    if "usage: Moravelkin" in done.stdout:
        raise NoConfigCheck("the agent %s has no config check (--check-config): it is an older build; rebuild it "
                         "(cmake --build build --target Moravelkin)" % agent)
    lines = [line for line in done.stderr.splitlines() if line.strip()]
    if done.returncode == 0:
        return []
    if done.returncode == 1 and lines:
        return lines
    raise FieldError("the config check (%s --check-config) ended with status %s%s"
                     % (agent, done.returncode, (": " + lines[-1]) if lines else ""))


def check(agent, targets):
    """ConfigFaults unless every target is sound."""
    found = faults(agent, targets)
    if found:
        raise ConfigFaults(found)


def check_team_folder(folder):
    """ConfigFaults unless a team folder of ours is sound as its own player reads it: the folder
    may hold an older version of our team, whose files our present reader would judge by newer
    rules. A player too old to have the check is not asked."""
    try:
        check(os.path.join(folder, AGENT_NAME), [folder])
    except NoConfigCheck:
        pass


def report(tool, error, write):
    """Writes a failed check: each fault on a line of its own, led by the tool's name."""
    lines = error.faults if isinstance(error, ConfigFaults) else [str(error)]
    for line in lines:
        write("%s: %s\n" % (tool, line))
    if isinstance(error, ConfigFaults):
        write("%s: nothing was started: mend the config files above\n" % tool)


def reason(log_path):
    """The line of a player's log that says why it ended: its last line that is not blank (the
    player writes its own error line last). None for an empty or missing log."""
    try:
        with open(log_path, errors="replace") as log:
            lines = [line.strip() for line in log.read().splitlines() if line.strip()]
    except OSError:
        return None
    return lines[-1] if lines else None


def ended(name, returncode, log_path):
    """One line for a player that ended: how, its reason line, and the log to read."""
    how = ("was killed by signal %d" % -returncode) if returncode is not None and returncode < 0 \
        else "exited with status %s" % returncode
    said = reason(log_path)
    return "%s %s: %s (see %s)" % (name, how, said if said else "its log is empty", log_path)


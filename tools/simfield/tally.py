"""The players' own count of the server's messages and their answers.

Every 1500 messages a player writes "messages N answers M behind B failed F" to standard error
(agent_L9.log): N messages read, M answers sent, B messages read while the next one had already
arrived (the player was behind the server and worked off the queue), F answers whose write failed.
A player in step answers each message once: M = N at every line.
"""

import os
import re

_LINE = re.compile(r"^messages (\d+) answers (\d+) behind (\d+) failed (\d+)$")


def last_count(path):
    """{messages, answers, behind, failed} of the log's last count line, or None."""
    found = None
    try:
        with open(path, errors="replace") as log:
            for line in log:
                match = _LINE.match(line.strip())
                if match:
                    found = match
    except OSError:
        return None
    if not found:
        return None
    return dict(zip(("messages", "answers", "behind", "failed"), (int(v) for v in found.groups())))


def of_folder(folder):
    """{player name: last count} of the folder's agent_*.log files that have one."""
    out = {}
    for name in sorted(os.listdir(folder)):
        if name.startswith("agent_") and name.endswith(".log"):
            count = last_count(os.path.join(folder, name))
            if count:
                out[name[len("agent_"):-len(".log")]] = count
    return out


def summary(counts):
    """One line: players counted, messages, answers, behind and failed in all."""
    if not counts:
        return "answers: no player has counted yet (a count every 1500 messages)"
    total = {k: sum(c[k] for c in counts.values()) for k in ("messages", "answers", "behind", "failed")}
    unequal = sorted(name for name, c in counts.items() if c["messages"] != c["answers"])
    return ("answers: %d players counted %d messages, %d answers (%s), %d read behind the server, %d failed writes"
            % (len(counts), total["messages"], total["answers"],
               "one per message" if not unequal else "NOT one per message: " + ", ".join(unequal),
               total["behind"], total["failed"]))

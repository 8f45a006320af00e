"""The role column of the players' belief logs: what each player chose to do, cycle by cycle.

The role is the log's column named "role" (the last one, in logs that have it): goalie, ball (the
one player going to the ball), support, setpiece (taking a set piece), keepaway (keeping the
distance at the other side's set piece), waiting (took a set piece and leaves the ball to
others for a while) or none (team play off). A log without the column gives
no role figures. Lines before kick-off are left out, since game time stands still then.
"""

import os

ROLES = ("goalie", "ball", "support", "setpiece", "keepaway", "waiting", "none")
_FROZEN_MODES = ("BeforeKickOff", "")


def read(path):
    """[(game time, role)] of the log's lines after kick-off; None when it has no role column.

    A line without its newline (the player stopped mid-write) or with another number of fields
    than the header is skipped: a cut line could end in part of a role's name.
    """
    rows = []
    with open(path, errors="replace") as log:
        header = log.readline().split()
        if "role" not in header or "time" not in header or "playmode" not in header:
            return None
        at_time, at_mode, at_role = header.index("time"), header.index("playmode"), header.index("role")
        for line in log:
            fields = line.split()
            if not line.endswith("\n") or len(fields) != len(header):
                continue
            if fields[at_mode] in _FROZEN_MODES:
                continue
            try:
                rows.append((float(fields[at_time]), fields[at_role]))
            except ValueError:
                continue
    return rows


def belief_logs(folder):
    """{(side, unum): path} of the folder's belief_L9.log and friends."""
    logs = {}
    for name in sorted(os.listdir(folder)):
        key = name[len("belief_"):-len(".log")]
        if name.startswith("belief_") and name.endswith(".log") and key[:1] in ("L", "R") and key[1:].isdigit():
            logs[(key[0], int(key[1:]))] = os.path.join(folder, name)
    return logs


def of_folder(folder):
    """{(side, unum): rows of read} for the belief logs that have the role column."""
    out = {}
    for robot, path in belief_logs(folder).items():
        rows = read(path)
        if rows is not None:
            out[robot] = rows
    return out


def shares(rows):
    """{cycles, shares: {role: share of the cycles}, changes: how often the role switched}.

    Roles other than ROLES are counted under their own name, so that a new one shows up."""
    counts = {}
    for _, role in rows:
        counts[role] = counts.get(role, 0) + 1
    changes = sum(1 for a, b in zip(rows, rows[1:]) if a[1] != b[1])
    total = len(rows)
    ordered = [r for r in ROLES if r in counts] + sorted(r for r in counts if r not in ROLES)
    return {"cycles": total, "shares": {r: round(counts[r] / total, 3) for r in ordered}, "changes": changes}


def segments(rows):
    """[(from game time, to game time, role)]: runs of one role; a run lasts until the next line."""
    out = []
    for (t, role), following in zip(rows, rows[1:] + [None]):
        end = following[0] if following is not None else t
        if out and out[-1][2] == role and out[-1][1] == t:
            out[-1] = (out[-1][0], end, role)
        else:
            out.append((t, end, role))
    return out

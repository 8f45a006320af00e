"""Self-collisions from the server's log.

Definitions, chosen here:
- Self-collision: the server's log reports, every cycle, each pair of a robot's own body parts
  that touch, and freezes the joints of the limbs involved (a second by default). Reports of one
  pair less than SELF_COLLISION_GAP seconds of game time apart make one self-collision.
"""

import re

SELF_COLLISION_GAP = 0.1
_SELF_COLLISION = re.compile(r"Collision GTime (\S+) Team ([12]) Pl (\d+) (\S+) (\S+)")


def self_collisions(log_lines):
    """{(side, unum): number of self-collisions} from the server log's lines."""
    last = {}
    counts = {}
    for line in log_lines:
        found = _SELF_COLLISION.search(line)
        if not found:
            continue
        try:
            t = float(found.group(1))
        except ValueError:
            continue
        robot = ("L" if found.group(2) == "1" else "R", int(found.group(3)))
        pair = robot + (found.group(4), found.group(5))
        if pair not in last or t - last[pair] >= SELF_COLLISION_GAP:
            counts[robot] = counts.get(robot, 0) + 1
        last[pair] = t
    return counts


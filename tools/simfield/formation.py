"""Kick-off places from a team's formation.conf (the first three groups of its f1 record)."""

import re


def beam_places(path):
    """{unum: (x, y, rotation)} in the team's own frame; raises ValueError naming the problem."""
    record = None
    current = None
    with open(path) as conf:
        for line in conf:
            if line.startswith("$"):
                break
            if line.startswith("#"):
                continue
            if line.startswith("f"):
                current = [] if line.startswith("f1") else None
                if current is not None:
                    record = current
                continue
            if current is not None:
                current.extend(t for t in re.split(r"[\s*]+", line) if t)
    if record is None:
        raise ValueError("%s: no f1 record" % path)
    if len(record) < 27:
        raise ValueError("%s: the f1 record holds %d numbers, fewer than the 27 of the beam groups" % (path, len(record)))
    try:
        numbers = [float(t) for t in record[:27]]
    except ValueError as error:
        raise ValueError("%s: %s" % (path, error))
    return {unum: (numbers[unum - 1], numbers[9 + unum - 1], numbers[18 + unum - 1]) for unum in range(1, 10)}


def to_field(side, x, y):
    """A point of a team's own frame in the field frame (the left team's)."""
    return (x, y) if side == "L" else (-x, -y)

"""The walk engine's settings file (walk.conf) as the tuner handles it.

A walk.conf holds one "name value" line per setting ("#" starts a comment). The tuner moves a
subset of the settings (SEARCH, each within a search box inside the ranges the agent's reader
accepts, src/Motion/WalkParameters.cpp) and keeps the others at the start file's values. A
candidate is written in the start file's layout, comments and all, with the new values. Whether
a candidate is sound is for the agent's own reader to say (the trial driver's --check-walk): it
also refuses a step longer than the leg reaches, which no box can express.

The study holds each searched setting as its share of the search box (0 = low end, 1 = high
end), so that one step size of the search suits settings measured in metres and in degrees.
"""

import os
import re
import subprocess

# The searched settings and their search boxes: what sets the walk's speed and its balance.
SEARCH = {
    "step_duration": (0.12, 0.30),
    "step_height": (0.005, 0.045),
    "swing_smoothing": (0.0, 1.0),
    "hip_height": (0.16, 0.205),
    "foot_spread": (-0.01, 0.03),
    "torso_lean": (0.0, 20.0),
    "com_offset": (-0.03, 0.04),
    "pendulum_height": (0.15, 0.40),
    "sway_gain": (0.3, 2.0),
    "max_forward": (0.5, 1.4),
    "max_sideways": (0.2, 0.6),
    "max_turn": (80.0, 240.0),
    "acceleration": (0.5, 4.0),
    "deceleration": (2.0, 12.0),
    "stride_scale": (0.8, 1.6),
    "ankle_pitch_gain": (-0.1, 0.1),
    "ankle_roll_gain": (-0.1, 0.1),
    "hip_roll_gain": (-0.1, 0.1),
    "step_pitch_gain": (-0.01, 0.01),
    "step_roll_gain": (-0.01, 0.01),
    "joint_gain": (40.0, 150.0),
    "joint_lead": (0.0, 2.0),
    # Optional settings, searched when the start file sets them.
    "speed_lean": (-8.0, 8.0),
    "step_pitch_rate_gain": (-0.0004, 0.0004),
    "step_roll_rate_gain": (-0.0004, 0.0004),
    "stance_rise": (0.0, 0.6),
}

_LINE = re.compile(r"^(\s*)(\S+)(\s+)(\S+)(.*)$")


def _content(line):
    """The line without its comment."""
    return line.split("#", 1)[0]


def read(path):
    """{name: value} of a walk.conf in file order; ValueError naming the file and line for a line
    that is not "name number" or a setting given twice. The ranges are the agent reader's."""
    values = {}
    with open(path) as f:
        for number, line in enumerate(f, 1):
            words = _content(line).split()
            if not words:
                continue
            where = "%s:%d" % (path, number)
            if len(words) != 2:
                raise ValueError("%s: expected 'name value', found '%s'" % (where, " ".join(words)))
            name, text = words
            try:
                value = float(text)
            except ValueError:
                raise ValueError("%s: %s: '%s' is not a number" % (where, name, text))
            if name in values:
                raise ValueError("%s: %s is given twice" % (where, name))
            values[name] = value
    return values


def format_value(value):
    return "%.6g" % value


def render(values, template=None):
    """The text of a walk.conf holding `values`: the template's lines with their values replaced
    (comments and layout kept), then any setting the template lacks."""
    lines = []
    left = dict(values)
    for line in (template or "").splitlines():
        content = _content(line)
        match = _LINE.match(content)
        if match and match.group(2) in left:
            comment = line[len(content):]
            value = format_value(left.pop(match.group(2)))
            line = match.group(1) + match.group(2) + match.group(3) + value + match.group(5) + comment
        lines.append(line)
    lines.extend("%s %s" % (name, format_value(value)) for name, value in left.items())
    return "\n".join(lines) + "\n"


def write(path, values, template=None):
    with open(path, "w") as out:
        out.write(render(values, template))


def searched(start, names=None):
    """The searched settings that the start file holds, in SEARCH's order (or the named ones);
    ValueError for a name that cannot be searched."""
    if names is None:
        return [name for name in SEARCH if name in start]
    unknown = [name for name in names if name not in SEARCH]
    if unknown:
        raise ValueError("cannot search %s; the searchable settings are %s"
                         % (", ".join(unknown), ", ".join(SEARCH)))
    missing = [name for name in names if name not in start]
    if missing:
        raise ValueError("the start file does not set %s" % ", ".join(missing))
    return list(dict.fromkeys(names))


def to_share(name, value):
    """A setting's value as its share of the search box, held to 0..1."""
    low, high = SEARCH[name]
    return min(1.0, max(0.0, (value - low) / (high - low)))


def from_share(name, share):
    low, high = SEARCH[name]
    return low + share * (high - low)


def check(driver, path, timeout=30.0, option="--check-walk", tool="walk_trial"):
    """None when the agent's reader takes the file (the driver's `option`), else its message (one
    line)."""
    try:
        done = subprocess.run([driver, option, os.path.abspath(path)], stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=timeout)
    except (OSError, subprocess.TimeoutExpired) as error:
        return "the reader could not be run (%s): %s" % (driver, error)
    if done.returncode == 0:
        return None
    said = done.stderr.decode(errors="replace").strip().splitlines()
    message = said[0] if said else "the reader refused it (status %d)" % done.returncode
    prefix = tool + ": "
    return message[len(prefix):] if message.startswith(prefix) else message

"""One colour per team, the same in the replay page, field.png, roles.png and the report.

The left team is blue and the right one red, unless a team's name starts with a colour's name:
then it is drawn in that colour (a team called Red on the left is red), and the other team takes
the first colour of PREFERENCE left over.
"""

import re

# Strong enough to read on the grass and against the white lines and ball.
NAMED = {
    "blue": "#1f77b4", "red": "#d62728", "orange": "#ff7f0e", "purple": "#9467bd", "yellow": "#e6c200",
    "black": "#111111", "pink": "#e377c2", "cyan": "#17becf", "brown": "#8c564b", "grey": "#7f7f7f",
    "gray": "#7f7f7f", "green": "#98df8a", "white": "#f0f0f0",
}
PREFERENCE = ("blue", "red", "orange", "purple", "cyan", "black")
DEFAULT = {"L": "blue", "R": "red"}
SIDE_WORDS = {"L": "left", "R": "right"}


def team_names(meta):
    """{side: team name} from a match's meta.json (its "teams" lines such as "Blue (right, DIR)")."""
    names = {}
    for label in (meta or {}).get("teams") or []:
        found = re.match(r"\s*(.*?)\s*\((left|right)\b", label)
        if found:
            names["L" if found.group(2) == "left" else "R"] = found.group(1)
    return names


def _named_colour(name):
    lowered = (name or "").lower()
    return next((word for word in sorted(NAMED, key=len, reverse=True) if lowered.startswith(word)), None)


def team_colours(meta):
    """{side: {"name": team name or None, "word": colour's name, "colour": "#rrggbb"}} for L and R."""
    names = team_names(meta)
    words = {side: _named_colour(names.get(side)) for side in "LR"}
    if words["L"] and words["R"] == words["L"]:
        words["R"] = None  # the same colour twice: the left team keeps it
    for side in "LR":
        if words[side] is None:
            taken = {w for w in words.values() if w}
            words[side] = DEFAULT[side] if DEFAULT[side] not in taken else next(
                w for w in PREFERENCE if w not in taken)
    return {side: {"name": names.get(side), "word": words[side], "colour": NAMED[words[side]]} for side in "LR"}


def legend_line(colours):
    """The report's line naming each team's colour."""
    return "Colours: " + ", ".join("%s (%s) %s" % (c["name"], SIDE_WORDS[side], c["word"])
                                   for side, c in sorted(colours.items()) if c["name"])

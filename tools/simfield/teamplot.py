"""roles.png: each player's role over game time, one row a player, and the teams' spread below."""

from . import colours as colours_module, deps, halftime, roles

ROLE_COLOURS = {"goalie": "tab:purple", "ball": "tab:red", "support": "tab:blue", "setpiece": "tab:orange",
                "keepaway": "tab:green", "waiting": "tab:brown", "none": "lightgrey"}
OTHER_ROLE_COLOUR = "black"


def draw(role_rows, figures, path, meta=None, halves=None):
    """`role_rows`: {(side, unum): rows of roles.read}; `figures`: teamplay.figures; `meta`: the
    match's, for its teams' colours; `halves`: halftime.summary, to mark the second half."""
    teams = colours_module.team_colours(meta)
    matplotlib = deps.matplotlib()
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.patches import Patch

    players = sorted(robot for robot, rows in role_rows.items() if rows)
    figure, (timeline, spread) = plt.subplots(2, 1, sharex=True, figsize=(12, 3 + 0.3 * max(len(players), 4)),
                                              gridspec_kw={"height_ratios": [max(len(players), 4), 4]})
    seen = set()
    for row, robot in enumerate(players):
        by_role = {}
        for start, end, role in roles.segments(role_rows[robot]):
            by_role.setdefault(role, []).append((start, end - start))
        for role, spans in by_role.items():
            timeline.broken_barh(spans, (row - 0.4, 0.8), facecolors=ROLE_COLOURS.get(role, OTHER_ROLE_COLOUR))
            seen.add(role)
    timeline.set_yticks(range(len(players)))
    timeline.set_yticklabels(["%s%d" % robot for robot in players])
    timeline.invert_yaxis()
    if players:
        timeline.legend(handles=[Patch(color=ROLE_COLOURS.get(r, OTHER_ROLE_COLOUR), label=r)
                                 for r in list(roles.ROLES) + sorted(seen - set(roles.ROLES)) if r in seen],
                        loc="upper left", bbox_to_anchor=(1.0, 1.0), fontsize=8)
    else:
        timeline.text(0.5, 0.5, "no belief log has the role column", transform=timeline.transAxes, ha="center")
    title = "Roles from the belief logs"
    halves = halves or []
    for start in halftime.starts(halves):
        for axes in (timeline, spread):
            axes.axvline(start, color="black", linestyle=":", linewidth=1)
        timeline.text(start, -0.6, " second half", fontsize=8, va="bottom")
    if len(halves) > 1:
        title += "; " + ", ".join("half %d %d : %d" % (h["half"], g[0], g[1])
                                  for h, g in zip(halves, halftime.goals_in(halves)))
    timeline.set_title(title)

    for side, f in sorted((figures or {}).items()):
        series = (f.get("spread") or {}).get("series") or []
        if series:
            t, nearest, pairwise = zip(*series)
            team = teams.get(side) or {"colour": "grey", "name": None}
            label = team["name"] or side
            spread.plot(t, pairwise, color=team["colour"], label="%s: outfield pair distance" % label)
            spread.plot(t, nearest, color=team["colour"], linestyle="--", label="%s: nearest outfield teammate" % label)
    if spread.lines:
        spread.legend(loc="upper left", bbox_to_anchor=(1.0, 1.0), fontsize=8)
    spread.set_ylabel("spread (m)")
    spread.set_xlabel("game time (s)")
    figure.tight_layout()
    figure.savefig(path, dpi=100)
    plt.close(figure)

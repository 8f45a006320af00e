"""field.png: the field to scale, the ball's and every player's path, falls marked."""

from . import colours as colours_module, deps, halftime

FIELD_LENGTH = 21.0
FIELD_WIDTH = 14.0
GOAL_WIDTH = 2.1
GOAL_DEPTH = 0.6
TELEPORT_JUMP = 0.5


def draw(frames, report, path, field_length=FIELD_LENGTH, field_width=FIELD_WIDTH, goal_width=GOAL_WIDTH):
    matplotlib = deps.matplotlib()
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.patches import Rectangle

    half_l, half_w = field_length / 2, field_width / 2
    teams = colours_module.team_colours(report.get("meta"))
    team_colours = {side: team["colour"] for side, team in teams.items()}
    figure, axes = plt.subplots(figsize=(12, 12 * (field_width + 2) / (field_length + 3)))
    axes.set_facecolor("#3c8d3c")
    axes.add_patch(Rectangle((-half_l, -half_w), field_length, field_width, fill=False, edgecolor="white", lw=2))
    axes.plot([0, 0], [-half_w, half_w], color="white", lw=1.5)
    axes.add_patch(plt.Circle((0, 0), 1.5, fill=False, edgecolor="white", lw=1.5))
    for x, colour in ((-half_l - GOAL_DEPTH, team_colours["L"]), (half_l, team_colours["R"])):
        axes.add_patch(Rectangle((x, -goal_width / 2), GOAL_DEPTH, goal_width, facecolor=colour, edgecolor="white",
                                 lw=1.5, alpha=0.8))

    paths = {}
    ball = []
    for frame in frames:
        if frame.get("ball"):
            ball.append(frame["ball"][:2])
        for r in frame["robots"]:
            points = paths.setdefault((r["side"], r["unum"]), [])
            # A beam or a move is a jump, not a walk: the line breaks there.
            if points and abs(points[-1][0] - r["x"]) + abs(points[-1][1] - r["y"]) > TELEPORT_JUMP:
                points.append((float("nan"), float("nan")))
            points.append((r["x"], r["y"]))
    for (side, unum), points in sorted(paths.items()):
        colour = team_colours.get(side, "grey")
        xs, ys = zip(*points)
        axes.plot(xs, ys, color=colour, lw=1.2, alpha=0.9)
        axes.plot(xs[-1], ys[-1], "o", color=colour, markersize=9, markeredgecolor="white")
        axes.annotate(str(unum), (xs[-1], ys[-1]), color="white", fontsize=7, ha="center", va="center",
                      fontweight="bold")
    fall_label = "fall"
    for player in report["players"]:
        for event in player["fall_events"]:
            axes.plot(event["x"], event["y"], "x", color="yellow", markersize=9, mew=2.5, label=fall_label,
                      zorder=5)
            fall_label = None
    if ball:
        xs, ys = zip(*ball)
        axes.plot(xs, ys, color="black", lw=2, label="ball")
        axes.plot(xs[0], ys[0], "o", color="white", markeredgecolor="black", markersize=7, label="ball at start")
        axes.plot(xs[-1], ys[-1], "o", color="black", markersize=7, label="ball at end")
    for side, word in colours_module.SIDE_WORDS.items():
        name = teams[side]["name"]
        axes.plot([], [], color=team_colours[side], label="%s (%s)" % (name, word) if name else "%s team" % word)
    axes.legend(loc="upper left", bbox_to_anchor=(1.0, 1.0), fontsize=8)
    axes.set_xlim(-half_l - 1.2, half_l + 1.2)
    axes.set_ylim(-half_w - 0.8, half_w + 0.8)
    axes.set_aspect("equal")
    axes.set_xlabel("x (m), left team's frame")
    axes.set_ylabel("y (m)")
    axes.set_title("Game time %.1f s, %s" % (report["game_time"], halftime.score_text(report)))
    figure.tight_layout()
    figure.savefig(path, dpi=100)
    plt.close(figure)

"""The team-play section of report.md, from the figures of teamplay.figures."""

from . import ballcare, roles, teamplay


def _value(value, digits=2, unit=""):
    if value is None:
        return "-"
    return "%.*f%s" % (digits, value, unit)


def _percent(value):
    return "-" if value is None else "%.0f%%" % (100 * value)


def markdown(figures):
    """The section's lines; none without figures."""
    if not figures:
        return []
    lines = ["", "## Team play", "",
             "| side | ball player with at most %d teammate within %.0f m (goal %s) | mean teammates within %.0f m | "
             "falls with a teammate / an opponent within %.1f m | nearest outfield teammate median m | "
             "outfield pair distance median m | robot-s within %.0f m of the ball at their set pieces | "
             "robot-s in the centre circle at their kick-off | free kicks against (game time s) |" % (
                 teamplay.CROWD_ALLOWED, teamplay.CROWD_RADIUS, _percent(teamplay.CROWD_GOAL),
                 teamplay.CROWD_RADIUS, teamplay.COLLISION_RADIUS, teamplay.FREE_KICK_DISTANCE),
             "|---|---|---|---|---|---|---|---|---|"]
    for side, f in sorted(figures.items()):
        crowd = f["crowding"] or {}
        spread = f["spread"] or {}
        falls = f["collision_falls"]
        against = ", ".join("%.1f" % k["t"] for k in f["free_kicks_against"]) or "none"
        lines.append("| %s | %s | %s | %d / %d of %d | %s | %s | %s | %s | %s |" % (
            side, _percent(crowd.get("share_at_most_allowed")), _value(crowd.get("mean_near")),
            falls["teammate"], falls["opponent"], falls["falls"], _value(spread.get("nearest_median")),
            _value(spread.get("pairwise_median")), _value(f["their_set_pieces"]["near_ball_s"]),
            _value(f["their_set_pieces"]["in_circle_s"]), against))
    lines += _ball_care_lines(figures)
    lines += _ball_play_lines(figures)
    lines += _collision_lines(figures) + _set_piece_lines(figures) + _role_lines(figures)
    return lines + ["", "Definitions of the team-play figures: see tools/simfield/teamplay.py."]


def _care(figure, runs_over=None):
    if figure is None:
        return "not known"
    if figure["share"] is None:
        return "-"
    runs = "%d runs over %.0f s" % (figure["runs"], runs_over) if runs_over is not None else "%d runs" % figure["runs"]
    return "%.1f s (%.1f%%; %s, longest %.1f s)" % (figure["seconds"], 100 * figure["share"], runs,
                                                    figure["longest_s"])


def _ball_care_lines(figures):
    rows = [(side, f) for side, f in sorted(figures.items()) if "ball_free" in f]
    if not rows:
        return []
    lines = ["", "| side | ball lying free, this side's robot nearest, nobody within %.1f m | "
                 "no player with the ball role (belief logs) |" % ballcare.FREE_RADIUS, "|---|---|---|"]
    for side, f in rows:
        lines.append("| %s | %s | %s |" % (side, _care(f["ball_free"], ballcare.FREE_RUN), _care(f["no_ball_role"])))
    return lines


def _ball_play_lines(figures):
    rows = [(side, f["ball_play"]) for side, f in sorted(figures.items()) if f.get("ball_play")]
    if not rows:
        return []
    lines = ["", "| side | passes (at least %.0f m to a teammate) | passes lost to an opponent | "
                 "long kicks (at least %.0f m) | longest m |" % (teamplay.PASS_DISTANCE, teamplay.LONG_KICK_DISTANCE),
             "|---|---|---|---|---|"]
    for side, b in rows:
        lines.append("| %s | %d | %d | %d | %s |" % (side, b["passes"], b["passes_lost"], b["long_kicks"],
                                                  _value(b["longest_m"])))
    return lines


def _collision_lines(figures):
    events = ["%s%d at %.1f s (%s)" % (side, e["unum"], e["t"], _who(e))
              for side, f in sorted(figures.items()) for e in f["collision_falls"]["events"]]
    return ["", "Falls with another robot close: " + "; ".join(events)] if events else []


def _who(event):
    parts = []
    if event["teammates"]:
        parts.append("teammate " + " ".join(map(str, event["teammates"])))
    if event["opponents"]:
        parts.append("opponent " + " ".join(map(str, event["opponents"])))
    return ", ".join(parts)


def _set_piece_lines(figures):
    rows = [(side, e) for side, f in sorted(figures.items()) for e in f["their_set_pieces"]["episodes"]]
    if not rows:
        return []
    lines = ["", "| defending | their set piece | game time s | lasted s | robot-s near the ball | "
             "robot-s in the circle | too close |", "|---|---|---|---|---|---|---|"]
    for side, e in rows:
        lines.append("| %s | %s | %.1f | %.1f | %.2f | %s | %s |" % (
            side, e["mode"], e["t"], e["seconds"], e["near_ball_s"], _value(e["in_circle_s"]),
            " ".join(map(str, e["robots"])) or "-"))
    return lines


def _role_lines(figures):
    players = [(side, p) for side, f in sorted(figures.items()) for p in (f["roles"] or [])]
    if not players:
        return ["", "Roles: no belief log has the role column."]
    names = list(roles.ROLES) + sorted({r for _, p in players for r in p["shares"] if r not in roles.ROLES})
    lines = ["", "| player | cycles | %s | role changes |" % " | ".join(names),
             "|---|---|%s---|" % ("---|" * len(names))]
    for side, p in players:
        lines.append("| %s%d | %d | %s | %d |" % (side, p["unum"], p["cycles"], " | ".join(
            _percent(p["shares"].get(name, 0.0)) for name in names), p["changes"]))
    return lines

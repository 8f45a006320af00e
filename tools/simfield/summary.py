"""A series' summary from its matches' reports: wins, draws and losses, goals, and the mean goal
difference with its 95% confidence interval (Student's t, since a series is a few matches).

Our team plays on the left: goals for are the left score, goals against the right one. A match
counts once its report is complete (played to its end); the others are listed, not counted.
"""

import json
import math
import os

from . import halftime
from .realtime import REAL_TIME_SHARE

CONFIDENCE = 0.95


def t_quantile(p, degrees):
    from scipy import stats

    return float(stats.t.ppf(p, degrees))


def interval(values, confidence=CONFIDENCE):
    """(mean, low, high) of the mean of `values`; low and high are None below two values."""
    n = len(values)
    if n == 0:
        return None, None, None
    mean = sum(values) / n
    if n < 2:
        return mean, None, None
    sd = math.sqrt(sum((v - mean) ** 2 for v in values) / (n - 1))
    half = t_quantile(0.5 + confidence / 2, n - 1) * sd / math.sqrt(n)
    return mean, mean - half, mean + half


def read_entry(number, folder):
    """One match's entry from its report folder; `report` is None until the match is complete."""
    entry = {"number": number, "folder": folder, "report": None, "meta": {}}
    try:
        with open(os.path.join(folder, "meta.json")) as f:
            entry["meta"] = json.load(f)
        if entry["meta"].get("complete"):
            with open(os.path.join(folder, "report.json")) as f:
                entry["report"] = json.load(f)
    except (OSError, ValueError):
        pass
    return entry


def is_complete(folder):
    return read_entry(0, folder)["report"] is not None


def behind_real_time(meta):
    """Whether a match's server, meant to run in real time, ran slower (synchronous mode is not
    meant to)."""
    share = meta.get("real_time")
    return share is not None and not meta.get("sync") and share < REAL_TIME_SHARE


def _team_figures(report, side):
    players = [p for p in report.get("players", []) if p["side"] == side]
    lying = [p["lying_share"] for p in players if p.get("lying_share") is not None]
    return {"falls": sum(p["falls"] for p in players), "touches": sum(p["touches"] for p in players),
            "distance": round(sum(p["distance"] for p in players), 1),
            "lying": round(sum(lying) / len(lying), 3) if lying else None}


def build(entries, planned):
    """The summary as a dict from match entries (see read_entry) of a series of `planned` matches."""
    played = []
    missing = []
    for entry in sorted(entries, key=lambda e: e["number"]):
        report = entry.get("report")
        if report is None:
            missing.append({"number": entry["number"], "problems": entry.get("meta", {}).get("problems", [])})
            continue
        ours, theirs = report["score"]
        played.append({
            "number": entry["number"], "folder": entry.get("folder"), "worker": entry.get("worker"),
            "for": ours, "against": theirs,
            "result": "win" if ours > theirs else "loss" if ours < theirs else "draw",
            "game_time": report["game_time"], "real_time": entry.get("meta", {}).get("real_time"),
            # Goals (ours, theirs) in each half; a report from before halves were recorded has none.
            "halves": [list(goals) for goals in halftime.goals_in(halftime.played(report.get("halves") or []))],
            "us": _team_figures(report, "L"), "them": _team_figures(report, "R"),
            "problems": entry.get("meta", {}).get("problems", []),
            "meta": {k: entry.get("meta", {}).get(k) for k in ("real_time", "sync", "server_cpu", "real_time_note")},
        })
    differences = [m["for"] - m["against"] for m in played]
    mean, low, high = interval(differences)
    meta = next((e["meta"] for e in entries if e.get("meta")), {})
    return {
        "teams": meta.get("teams"),
        "planned": planned,
        "played": len(played),
        "wins": sum(1 for m in played if m["result"] == "win"),
        "draws": sum(1 for m in played if m["result"] == "draw"),
        "losses": sum(1 for m in played if m["result"] == "loss"),
        "goals_for": sum(m["for"] for m in played),
        "goals_against": sum(m["against"] for m in played),
        "goal_difference": {"mean": mean, "ci95": [low, high] if low is not None else None},
        "behind_real_time": [m["number"] for m in played if behind_real_time(m["meta"])],
        "halves_per_match": sorted({len(m["halves"]) for m in played}),
        "matches": played,
        "not_played": missing,
    }


def _number(value, digits=2):
    return "-" if value is None else "%.*f" % (digits, value)


def headline(summary):
    gd = summary["goal_difference"]
    ci = gd["ci95"]
    return ("%d of %d matches: %d won, %d drawn, %d lost; goals %d : %d; mean goal difference %s, 95%% CI %s"
            % (summary["played"], summary["planned"], summary["wins"], summary["draws"], summary["losses"],
               summary["goals_for"], summary["goals_against"], _number(gd["mean"]),
               "[%s, %s]" % (_number(ci[0]), _number(ci[1])) if ci else "- (fewer than two matches)"))


def markdown(summary):
    lines = ["# Series summary", ""]
    if summary.get("teams"):
        lines += ["Teams: %s (our team on the left)" % " vs ".join(summary["teams"]), ""]
    lines += [headline(summary), ""]
    if summary.get("halves_per_match"):
        lines += ["Halves per match: %s" % ", ".join(str(n) for n in summary["halves_per_match"]), ""]
    if summary["behind_real_time"]:
        lines += ["The simulator fell behind real time in matches %s; all figures are in game time."
                  % ", ".join(str(n) for n in summary["behind_real_time"]), ""]
        lines += ["- match %d: %s" % (m["number"], m["meta"]["real_time_note"])
                  for m in summary["matches"] if m["number"] in summary["behind_real_time"]
                  and m["meta"].get("real_time_note")]
        lines += [""] if lines[-1] else []
    lines += ["| match | score | goals per half | result | real time | our falls | their falls | our touches | "
              "their touches | report |", "|---|---|---|---|---|---|---|---|---|---|"]
    for m in summary["matches"]:
        name = os.path.basename(m["folder"]) if m["folder"] else ""
        where = "[%s](%s/report.md)" % (name, name) if name else ""
        if m.get("worker"):
            where = ("%s, " % where if where else "") + "played by %s" % m["worker"]
        lines.append("| %d | %d : %d | %s | %s | %s | %d | %d | %d | %d | %s |" % (
            m["number"], m["for"], m["against"], ", ".join("%d : %d" % tuple(g) for g in m.get("halves") or []) or "-",
            m["result"],
            "-" if m["real_time"] is None else "%.0f%%" % (100 * m["real_time"]),
            m["us"]["falls"], m["them"]["falls"], m["us"]["touches"], m["them"]["touches"], where))
    if summary["not_played"]:
        lines += ["", "Not counted (not played to the end): %s"
                  % ", ".join(str(m["number"]) for m in summary["not_played"])]
    lines.append("")
    return "\n".join(lines)


def write(summary, folder):
    with open(os.path.join(folder, "summary.json"), "w") as f:
        json.dump(summary, f, indent=1)
    with open(os.path.join(folder, "summary.md"), "w") as f:
        f.write(markdown(summary))

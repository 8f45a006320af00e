"""Verification: a search's best candidates tried again in real time, the best of them kept.

A search may run in synchronous mode, and a candidate that only holds when the server waits for
it is no use in a match: the best VERIFY_CANDIDATES distinct candidates are tried VERIFY_RUNS
times each in real time and the one with the best mean score is written.
"""

import json
import os

from .gait_trial import TrialFailed
from .study import walked_trials

VERIFY_CANDIDATES = 3
VERIFY_RUNS = 3


def best_candidates(study, k):
    """The k best walked trials with distinct settings: [(trial number, score, params)]."""
    chosen = []
    seen = set()
    for trial in sorted(walked_trials(study), key=lambda t: (-t.value, t.number)):
        key = tuple(sorted((name, round(value, 9)) for name, value in trial.params.items()))
        if key in seen:
            continue
        seen.add(key)
        chosen.append((trial.number, trial.value, trial.params))
        if len(chosen) == k:
            break
    return chosen


def verify(candidates, walk, runs, say=print):
    """Walks each candidate `runs` times with `walk(params)` -> (score, figures); a run that fails
    (TrialFailed: a simulator fault) is counted, not scored. Returns one result per candidate:
    dict(trial, search_score, scores, failed, figures of the worst run)."""
    results = []
    for number, search_score, params in candidates:
        result = {"trial": number, "search_score": search_score, "params": params, "scores": [], "failed": 0,
                  "worst": None}
        for run in range(runs):
            try:
                score, figures = walk(params)
            except TrialFailed as error:
                result["failed"] += 1
                say("verification of trial %d, walk %d: failed: %s" % (number, run + 1, error))
                continue
            if result["worst"] is None or score < min(result["scores"]):
                result["worst"] = figures
            result["scores"].append(score)
            say("verification of trial %d, walk %d: score %.3f" % (number, run + 1, score))
        results.append(result)
    return results


def choose_verified(results):
    """The result with the best mean verified score (ties: the better search score); None when no
    candidate was walked even once."""
    walked = [r for r in results if r["scores"]]
    if not walked:
        return None
    return max(walked, key=lambda r: (sum(r["scores"]) / len(r["scores"]), r["search_score"]))


def run_verification(study, space, field, k, runs, out, say=print):
    """Verifies the study's k best candidates on `field` (a real-time WalkField) and writes the
    winner as OUT/walk.conf and every result as OUT/verify.json; returns the winner or None."""
    candidates = best_candidates(study, k)
    if not candidates:
        say("no walked trial to verify")
        return None
    say("verifying the %d best trials in real time, %d walks each: %s"
        % (len(candidates), runs, ", ".join("%d (%.3f)" % (n, v) for n, v, _ in candidates)))
    results = verify(candidates, lambda params: field.walk_once(space.candidate(params)), runs, say)
    winner = choose_verified(results)
    with open(os.path.join(out, "verify.json"), "w") as f:
        json.dump({"runs": runs, "results": [dict(r, mean=_mean(r["scores"]),
                                                   settings=space.candidate(r["params"])) for r in results],
                   "winner": None if winner is None else winner["trial"]}, f, indent=1)
    for r in results:
        say("trial %d: search score %.3f, real time %s%s" % (
            r["trial"], r["search_score"],
            " ".join("%.3f" % v for v in r["scores"]) or "-",
            " (%d walks failed)" % r["failed"] if r["failed"] else ""))
    if winner is None:
        say("no candidate could be walked in real time")
        return None
    space.write(winner["params"], os.path.join(out, getattr(space, "verified_file", "walk.conf")))
    say("verified best: trial %d, mean real-time score %.3f %s"
        % (winner["trial"], _mean(winner["scores"]), space.summary(winner["worst"] or {})))
    return winner


def _mean(values):
    return round(sum(values) / len(values), 4) if values else None


"""The gait tuner: a CMA-ES search scored on the real simulator, of either the ten gait
coefficients (pso.in) or the walk engine's settings (walk.conf).

The study lives in the optimisation library's own storage, named by a database URL: SQLite for
one machine, PostgreSQL or MySQL for workers on many machines, each running its own simulators.
Stopping and starting again with the same storage and study name resumes the search.

A walk search scores its trials on the walk courses (walk_courses.py), in synchronous mode if
asked; a walk that only holds when the server waits for it is no use in a match, so at the end
the best candidates are walked again in real time (verification) and the best of those becomes
OUT/walk.conf. A candidate that the agent's reader refuses is never walked: it scores
REJECTED_SCORE.
"""

import argparse
import json
import math
import os
import queue
import signal
import threading
import time

from . import configcheck, gait, simulator, storage as storage_module, walk_courses, walkconf
from .storage import StorageError, hide_password  # noqa: F401  (the tuner's callers use them from here)

REPOSITORY = simulator.REPOSITORY
COEFFICIENTS = ["c%d" % i for i in range(10)]
# The search box of each coefficient; all 0.03 already falls within seconds.
LOW, HIGH = -0.02, 0.06
SIGMA0 = 0.01
STUDY = "gait"
EXIT_USAGE = 2

# The walk search: the study's first step size as a share of each setting's search box, and the
# score of a candidate the reader refuses (below any walk's: the search ranks its trials).
WALK_STUDY = "walk"
WALK_SIGMA0 = 0.15
REJECTED_SCORE = -20.0
VERIFY_CANDIDATES = 3
VERIFY_RUNS = 3


# This many failed trials in a row mean something other than a bad gait is wrong.
FAILURES_IN_A_ROW = 5


class GivingUp(RuntimeError):
    pass


class GaitSpace:
    """The ten coefficients of pso.in, searched as they are."""

    names = COEFFICIENTS
    sigma0 = SIGMA0
    best_file = "pso.in"

    def start_params(self, x0):
        return dict(zip(COEFFICIENTS, x0))

    def suggest(self, trial):
        return [trial.suggest_float(name, LOW, HIGH) for name in COEFFICIENTS]

    def candidate(self, params):
        return coefficients_of(params)

    def write(self, params, path):
        gait.write_tuning_file(path, self.candidate(params))

    def summary(self, figures):
        return _summary(figures)

    def check_study(self, study):
        pass


class WalkSpace:
    """The searched settings of a walk.conf (walkconf.SEARCH), each held by the study as its share
    of the search box; the other settings keep the start file's values."""

    sigma0 = WALK_SIGMA0
    best_file = "search_best.conf"

    def __init__(self, start, names=None, template=None, courses=None, sigma0=None):
        self.start = dict(start)
        if sigma0 is not None:
            self.sigma0 = sigma0
        self.names = walkconf.searched(start, names)
        self.template = template
        self.courses = list(courses or walk_courses.COURSES.values())

    def start_params(self, x0=None):
        return {name: walkconf.to_share(name, self.start[name]) for name in self.names}

    def suggest(self, trial):
        return self.candidate({name: trial.suggest_float(name, 0.0, 1.0) for name in self.names})

    def candidate(self, params):
        values = dict(self.start)
        for name in self.names:
            values[name] = walkconf.from_share(name, params[name])
        return values

    def write(self, params, path):
        walkconf.write(path, self.candidate(params), self.template)

    def summary(self, figures):
        return _walk_summary(figures, self.courses)

    def check_study(self, study):
        """A walk study searches one set of settings: StorageError when the stored study's differ."""
        stored = study.user_attrs.get("walk_settings")
        if stored is None and not study.trials:
            study.set_user_attr("walk_settings", self.names)
        elif stored != self.names:
            raise StorageError("the study %s searches %s, not %s; name another study (--study)"
                               % (study.study_name, ", ".join(stored) if stored else "the gait coefficients",
                                  ", ".join(self.names)))


GAIT = GaitSpace()


CREATION_ATTEMPTS = 3


def _optuna():
    try:
        import optuna
        import cmaes  # noqa: F401  (the CMA-ES sampler needs it)
    except ImportError as error:
        raise StorageError("the Python module %s is missing: install python3-optuna and python3-cmaes "
                           "(apt-get install python3-optuna python3-cmaes) and run the tool with /usr/bin/python3"
                           % error.name)
    optuna.logging.set_verbosity(optuna.logging.ERROR)  # failed trials: our own line
    return optuna


def open_study(storage, name, x0, seed=None, space=GAIT):
    """The study (created if new, its first trial the starting point); StorageError if unreachable
    or, for a walk study, searching other settings."""
    optuna = _optuna()
    for attempt in range(CREATION_ATTEMPTS):
        try:
            rdb = optuna.storages.RDBStorage(storage)
            break
        except Exception as error:  # the database drivers raise their own kinds
            # Machines that open a new shared database at the same moment race to create its
            # tables: the losers find them made on the next attempt.
            if attempt + 1 < CREATION_ATTEMPTS and storage_module.created_meanwhile(error):
                time.sleep(0.5)
                continue
            raise storage_module.describe(storage, error, "study storage")
    start = space.start_params(x0)
    sampler = optuna.samplers.CmaEsSampler(x0=start, sigma0=space.sigma0, seed=seed, n_startup_trials=0)
    study = optuna.create_study(storage=rdb, study_name=name, direction="maximize", sampler=sampler,
                                load_if_exists=True)
    space.check_study(study)
    if not study.trials:
        study.enqueue_trial(start)
    return study


def coefficients_of(params):
    return [params[name] for name in COEFFICIENTS]


def complete_trials(study):
    optuna = _optuna()
    return [t for t in study.trials if t.state == optuna.trial.TrialState.COMPLETE]


def walked_trials(study):
    """The complete trials that were walked (not refused by the reader)."""
    return [t for t in complete_trials(study) if "rejected" not in t.user_attrs]


def write_best(study, out, space=GAIT):
    """The best candidate so far as OUT/<space.best_file>; returns the best trial, None when none
    was walked."""
    done = walked_trials(study)
    if not done:
        return None
    best = max(done, key=lambda t: t.value)
    space.write(best.params, os.path.join(out, space.best_file))
    return best


def plot(study, path):
    """Score against evaluations: every walked trial's score and the best so far."""
    from . import deps

    matplotlib = deps.matplotlib()
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    done = sorted(walked_trials(study), key=lambda t: t.number)
    figure, axes = plt.subplots(figsize=(8, 4.5))
    if done:
        numbers = [t.number for t in done]
        values = [t.value for t in done]
        best = [max(values[: i + 1]) for i in range(len(values))]
        axes.plot(numbers, values, "o", ms=3, color="tab:blue", label="trial")
        axes.step(numbers, best, where="post", color="tab:red", label="best so far")
        axes.legend(loc="lower right")
    axes.set_xlabel("evaluation")
    axes.set_ylabel("score (m/s, penalties subtracted)")
    axes.set_title("gait search: %d evaluations" % len(done))
    axes.grid(alpha=0.3)
    figure.tight_layout()
    figure.savefig(path, dpi=100)
    plt.close(figure)


def run_study(study, evaluate_factory, workers, trials, out, timeout=None, say=print, repeats=1, space=GAIT):
    """Runs `trials` more trials on `workers` evaluators at once; each evaluator (made by
    `evaluate_factory(index)`) has .evaluate(candidate, repeats) -> (score, figures) and .close().
    A trial whose evaluator raises TrialFailed is recorded as failed and the search goes on; one
    that raises CandidateRejected scores REJECTED_SCORE without counting as a failure."""
    from .gait_trial import CandidateRejected, TrialFailed

    pool = queue.Queue()
    evaluators = [evaluate_factory(i) for i in range(workers)]
    for evaluator in evaluators:
        pool.put(evaluator)
    lock = threading.Lock()
    ran = [0]
    failures = [0, None]  # failed trials in a row, the last failure
    study_stopped = [False]

    def objective(trial):
        candidate = space.suggest(trial)
        evaluator = pool.get()
        with lock:
            ran[0] += 1
        try:
            score, figures = evaluator.evaluate(candidate, repeats)
        except CandidateRejected as error:
            trial.set_user_attr("rejected", str(error))
            with lock:
                say("trial %d rejected by the reader, not walked: %s" % (trial.number, error))
            return REJECTED_SCORE
        except TrialFailed as error:
            say("trial %d failed: %s" % (trial.number, error))
            with lock:
                failures[0] += 1
                failures[1] = error
                if failures[0] >= FAILURES_IN_A_ROW:
                    study_stopped[0] = True
                    trial.study.stop()
            raise
        finally:
            pool.put(evaluator)
        with lock:
            failures[0] = 0
        for name, values in figures.items():
            if values:
                trial.set_user_attr(name, values)
        with lock:
            say("trial %d: score %.3f %s" % (trial.number, score, space.summary(figures)))
        return score

    def keep_best(study, trial):
        with lock:
            write_best(study, out, space)

    started = time.monotonic()
    optuna = _optuna()
    # Queued trials (the starting point) run one at a time: parallel threads can both take the
    # same queued trial from an SQLite storage, and the second then fails to report it.
    queued = len(study.get_trials(deepcopy=False, states=(optuna.trial.TrialState.WAITING,)))
    try:
        if queued and trials:
            study.optimize(objective, n_trials=min(queued, trials), n_jobs=1, timeout=timeout,
                           catch=(TrialFailed,), callbacks=[keep_best], gc_after_trial=False)
        if trials > queued and not study_stopped[0]:
            study.optimize(objective, n_trials=trials - queued, n_jobs=workers, timeout=timeout,
                           catch=(TrialFailed,), callbacks=[keep_best], gc_after_trial=False)
    finally:
        for evaluator in evaluators:
            evaluator.close()
        minutes = (time.monotonic() - started) / 60
        best = write_best(study, out, space)
        plot(study, os.path.join(out, "score.png"))
        if best is not None:
            say("best: trial %d, score %.3f %s" % (best.number, best.value, space.summary(best.user_attrs)))
        say("%d trials in %.1f min: %.2f trials per minute"
            % (ran[0], minutes, ran[0] / minutes if minutes > 0 else math.nan))
    if failures[0] >= FAILURES_IN_A_ROW:
        raise GivingUp("%d trials in a row failed; the last: %s" % (failures[0], failures[1]))
    return best


def _summary(figures):
    s = figures.get("straight")
    w = figures.get("waypoints")
    parts = []
    if s:
        parts.append("straight %.2f m/s veer %.0f deg%s" % (s["speed"], s["veer"], " FELL" if s["fell"] else ""))
    if w:
        parts.append("waypoints %d in %.0f s%s" % (w["reached"], w["seconds"], " FELL" if w["fell"] else ""))
    if len(figures.get("scores") or []) > 1:
        parts.append("walks " + " ".join("%.2f" % v for v in figures["scores"]))
    if parts:
        parts[0] = ("worst: " if len(figures.get("scores") or []) > 1 else "") + parts[0]
    return "(" + "; ".join(parts) + ")" if parts else ""


def _walk_summary(figures, courses):
    parts = []
    for course in courses:
        f = figures.get(course.name)
        if not f:
            continue
        if course.name == "sprint":
            text = "sprint %.2f m/s veer %.0f deg" % (f["speed"], f["veer"])
        elif course.name in ("side_right", "side_left"):
            text = "%s %.2f m/s" % (course.name.replace("_", " "), f["speed"])
        elif course.name == "turn":
            text = "turn %.0f deg/s" % f["rate"]
        elif course.name == "waypoints":
            text = "waypoints %d in %.0f s" % (f["reached"], f["seconds"])
        elif course.name == "ball":
            text = "ball " + ("lined up in %.0f s" % f["lined_up"] if f["lined_up"] is not None else "not lined up")
        else:
            text = "%s %.2f" % (course.name, f["score"])
        parts.append(text + (" FELL" if f.get("fell") else ""))
    if len(figures.get("scores") or []) > 1:
        parts.append("walks " + " ".join("%.2f" % v for v in figures["scores"]))
        if parts:
            parts[0] = "worst: " + parts[0]
    return "(" + "; ".join(parts) + ")" if parts else ""


# --- Verification: the best candidates again, in real time ---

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
    from .gait_trial import TrialFailed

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


def parser():
    p = argparse.ArgumentParser(
        prog="tools/tune_gait",
        description="Searches the gait on the real simulator with CMA-ES: the ten coefficients of pso.in (walking "
                    "straight ahead at the top gain and a course with turns and stops; the best as OUT/pso.in), "
                    "or with --walk the walk engine's settings of walk.conf (a sprint, sideways, turning, the "
                    "course with turns and stops, walking up to a ball; the best verified in real time as "
                    "OUT/walk.conf). Writes the score against evaluations as OUT/score.png. Run it again with "
                    "the same storage and study to resume; run it on several machines with one shared database "
                    "to search together.")
    p.add_argument("--storage", help="study database URL (default sqlite:///OUT/study.db); e.g. "
                                     "postgresql://user:password@host/db or mysql+pymysql://user:password@host/db")
    p.add_argument("--study", help="study name (default %s, with --walk %s)" % (STUDY, WALK_STUDY))
    p.add_argument("--trials", type=int, default=50, help="trials to run in this process (default 50; with --walk "
                                                          "0 verifies the study's best without searching)")
    p.add_argument("--minutes", type=float, help="stop starting trials after this many minutes")
    p.add_argument("--workers", type=int, default=1,
                   help="trials at once, each on its own simulator (default 1)")
    p.add_argument("--sync", action="store_true", help="synchronous mode: the simulator steps as soon as the "
                                                       "robot has answered, not in real time")
    p.add_argument("--start-from", default=os.path.join(REPOSITORY, "config", "pso.in"),
                   help="the gait the search starts from (default config/pso.in)")
    p.add_argument("--out", help="folder of the results, score.png and the simulators' logs (default "
                                 "reports/gait, with --walk reports/walk)")
    p.add_argument("--simulator", help="the server binary (default: $MORAVELKIN_SIMULATOR, else rcssserver3d "
                                       "on the PATH)")
    p.add_argument("--agent", default=os.path.join(REPOSITORY, "build", "Moravelkin"),
                   help="the agent whose reader checks every file the run starts from, before anything starts "
                        "(default build/Moravelkin)")
    p.add_argument("--walk-trial", default=os.path.join(REPOSITORY, "build", "walk_trial"),
                   help="the trial driver (default build/walk_trial)")
    p.add_argument("--repeats", type=int, default=2,
                   help="walks per trial, their mean score counts (default 2: one walk does not always repeat "
                        "itself on the simulator)")
    p.add_argument("--seed", type=int, help="seed of the search")
    p.add_argument("--measure", metavar="PSO_IN", help="no search: walk the gait of this file straight ahead "
                                                       "for 60 s and round the waypoint course, and print its figures")
    walk = p.add_argument_group("the walk engine")
    walk.add_argument("--walk", action="store_true", help="search the walk engine's settings instead of pso.in")
    walk.add_argument("--walk-conf", metavar="FILE",
                      help="the walk.conf the search starts from (default config/walk.conf; implies --walk)")
    walk.add_argument("--walk-settings", metavar="NAMES",
                      help="comma-separated settings to search (default every one of %s that the start file "
                           "sets)" % ", ".join(walkconf.SEARCH))
    walk.add_argument("--sigma", type=float, metavar="SHARE",
                      help="the search's first step size as a share of each setting's search box (default %g, the "
                           "kick searches' their own: see kick_tuner.py); "
                           "a resumed study keeps the step size it has reached" % WALK_SIGMA0)
    walk.add_argument("--courses", default=",".join(walk_courses.GROUPS),
                      help="the courses of a walk (default %s)" % ",".join(walk_courses.GROUPS))
    walk.add_argument("--verify", type=int, default=VERIFY_CANDIDATES, metavar="K",
                      help="at the end, walk the K best candidates again in real time and write the best as "
                           "OUT/walk.conf (default %d; 0: no verification)" % VERIFY_CANDIDATES)
    walk.add_argument("--verify-runs", type=int, default=VERIFY_RUNS, metavar="N",
                      help="real-time walks per verified candidate (default %d)" % VERIFY_RUNS)
    walk.add_argument("--measure-runs", type=int, default=1, metavar="N",
                      help="with --measure-walk: walk the courses N times (on --workers servers at once) and "
                           "print each run's figures and their spread (default 1)")
    walk.add_argument("--course-seconds", type=float, metavar="S",
                      help="with --measure-walk: the sprint, sideways and turning walks last S seconds each "
                           "(a long test: does the walk hold for a minute?)")
    walk.add_argument("--measure-walk", metavar="WALK_CONF",
                      help="no search: walk every course once in real time with this walk.conf and print "
                           "its figures")
    kick = p.add_argument_group("the kicks (kicks.conf)")
    kick.add_argument("--kick", choices=["long", "short", "quick"],
                      help="search this kick's settings of kicks.conf: kicks of a ball placed in front of the "
                           "standing robot's foot (quick: the short kick from the walk, walking into the ball); "
                           "the best verified in real time as OUT/kicks.conf (study kick-KIND, OUT reports/kick-KIND)")
    kick.add_argument("--kicks-conf", metavar="FILE", default=os.path.join(REPOSITORY, "config", "kicks.conf"),
                      help="the kicks.conf the search starts from (default config/kicks.conf)")
    kick.add_argument("--kick-trial", default=os.path.join(REPOSITORY, "build", "kick_trial"),
                      help="the kick driver (default build/kick_trial)")
    kick.add_argument("--quick-walk", metavar="WALK_CONF", default=os.path.join(REPOSITORY, "config", "walk.conf"),
                      help="the walk of the quick short kick (default config/walk.conf)")
    kick.add_argument("--measure-kick", metavar="KICKS_CONF",
                      help="no search: kick --kicks-count times in real time with this kicks.conf (the kind of "
                           "--kick, default long) and print every kick's figures and their spread")
    kick.add_argument("--kicks-count", type=int, default=10, metavar="N", help="kicks of --measure-kick (default 10)")
    kick.add_argument("--kick-strength", type=float, default=1.0, metavar="S",
                      help="the long kick's strength in --measure-kick, 0.1 to 1 (default 1): its strike played "
                           "slower, for the table of how far it goes (long.reach_*)")
    kick.add_argument("--kick-length", type=float, metavar="M",
                      help="the long kick's strength in --measure-kick for a ball sent M metres, from the table "
                           "of the file (long.reach_*), as the ball play chooses it for a pass")
    kick.add_argument("--sync-measure", action="store_true",
                      help="--measure-kick in synchronous mode (quicker; the figures are not real time's)")
    return p


MEASURE_SECONDS = 60.0


def measure(field, coefficients, say):
    """Prints the figures of one gait: a long straight walk and the waypoint course."""
    straight = gait.straight_walk(field.run_course(coefficients, "straight", MEASURE_SECONDS), MEASURE_SECONDS)
    fall = "fell after %.1f s" % straight["fall_time"] if straight["fell"] else "no fall"
    say("straight at gain 1.0 for %.0f s: %.3f m/s over %.2f m, %s, veer over the first 3 m %.1f degrees, "
        "%.2f m to the side at the end" % (MEASURE_SECONDS, straight["speed"], straight["forward"], fall,
                                           straight["veer"], straight["lateral"]))
    waypoints = gait.waypoint_walk(field.run_course(coefficients, "waypoints"))
    say("waypoint course: %d of %d points in %.1f s, %.2f m done%s"
        % (waypoints["reached"], len(gait.WAYPOINTS), waypoints["seconds"], waypoints["metres"],
           ", fell after %.1f s" % waypoints["fall_time"] if waypoints["fell"] else ", no fall"))


def measure_walk(field, values, say):
    """Walks every course of the field once with a walk.conf's values and prints their figures;
    returns {course: figures}."""
    figures = {}
    for course in field.courses:
        figures[course.name] = field.walk_course(values, course)
        say(walk_courses.describe(course.name, figures[course.name]))
    falls = sum(1 for f in figures.values() if f["fell"])
    say("falls: %d in %d courses; score %.3f" % (falls, len(figures), walk_courses.walk_score(figures, field.courses)))
    return figures


def _simulator_and_driver(args, say):
    """(simulator path, trial driver path), or None after saying what is missing."""
    try:
        path = simulator.find_simulator(args.simulator)
    except simulator.NoSimulator as error:
        say("tools/tune_gait: %s" % error)
        return None
    if not os.access(args.walk_trial, os.X_OK):
        say("tools/tune_gait: no trial driver at %s; build it first (cmake --build build --target walk_trial)"
            % args.walk_trial)
        return None
    return path, os.path.abspath(args.walk_trial)


def _measure(args, say):
    from .gait_trial import GaitField, TrialFailed

    try:
        coefficients = gait.read_tuning_file(args.measure)
    except (OSError, ValueError) as error:
        say("tools/tune_gait: --measure: %s" % error)
        return EXIT_USAGE
    found = _simulator_and_driver(args, say)
    if not found:
        return 1
    field = GaitField(found[0], found[1], os.path.join(args.out, "measure"), sync=args.sync)
    try:
        measure(field, coefficients, say)
    except TrialFailed as error:
        say("tools/tune_gait: %s" % error)
        return 1
    finally:
        field.close()
    return 0


def _read_walk(path, option, say):
    """(values, text) of a walk.conf, or None after saying why not."""
    try:
        values = walkconf.read(path)
        with open(path) as f:
            return values, f.read()
    except (OSError, ValueError) as error:
        say("tools/tune_gait: %s: %s" % (option, error))
        return None


def _measure_walk(args, courses, say):
    from .gait_trial import CandidateRejected, TrialFailed, WalkField

    read = _read_walk(args.measure_walk, "--measure-walk", say)
    if not read:
        return EXIT_USAGE
    found = _simulator_and_driver(args, say)
    if not found:
        return 1
    # Real time whatever --sync says: that is how a match walks.
    fields = [WalkField(found[0], found[1], os.path.join(args.out, "measure%d" % i), sync=False, courses=courses,
                        template=read[1]) for i in range(min(args.workers, args.measure_runs))]
    runs = []
    failed = []
    lock = threading.Lock()

    def walk_runs(field, numbers):
        for number in numbers:
            try:
                figures = {course.name: field.walk_course(read[0], course) for course in field.courses}
            except TrialFailed as error:
                with lock:
                    failed.append(number)
                    say("run %d failed: %s" % (number, error))
                continue
            with lock:
                runs.append(figures)
                for course in field.courses:
                    say("run %d: %s" % (number, walk_courses.describe(course.name, figures[course.name])))

    try:
        fields[0].check(read[0])
        if args.measure_runs == 1:
            measure_walk(fields[0], read[0], say)
            return 0
        numbers = list(range(1, args.measure_runs + 1))
        threads = [threading.Thread(target=walk_runs, args=(field, numbers[i::len(fields)]), daemon=True)
                   for i, field in enumerate(fields)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    except CandidateRejected as error:
        say("tools/tune_gait: --measure-walk: the agent's reader refuses it: %s" % error)
        return EXIT_USAGE
    except TrialFailed as error:
        say("tools/tune_gait: %s" % error)
        return 1
    finally:
        for field in fields:
            field.close()
    for line in walk_courses.spread(runs, courses):
        say(line)
    if failed:
        say("%d of %d runs failed (simulator faults, not scored)" % (len(failed), args.measure_runs))
    return 0 if runs else 1


def _on_sigterm(signum, frame):
    raise KeyboardInterrupt  # stops like Ctrl-C: every simulator stopped, the best gait written


def _storage(args):
    return args.storage or "sqlite:///" + os.path.abspath(os.path.join(args.out, "study.db"))


def _search_walk(args, courses, say):
    from .gait_trial import CandidateRejected, WalkField

    read = _read_walk(args.walk_conf, "--walk-conf", say)
    if not read:
        return EXIT_USAGE
    start, template = read
    try:
        names = args.walk_settings.split(",") if args.walk_settings else None
        space = WalkSpace(start, names, template, courses, args.sigma)
    except ValueError as error:
        say("tools/tune_gait: --walk-settings: %s" % error)
        return EXIT_USAGE
    storage = _storage(args)
    try:
        study = open_study(storage, args.study, None, args.seed, space)
    except StorageError as error:
        say("tools/tune_gait: %s" % error)
        return 1
    found = _simulator_and_driver(args, say)
    if not found:
        return 1
    path, walk_trial = found
    # The start file must pass the agent's reader, or every candidate near it is refused as well.
    checker = WalkField(path, walk_trial, os.path.join(args.out, "check"), template=template)
    try:
        checker.check(start)
    except CandidateRejected as error:
        say("tools/tune_gait: --walk-conf: the agent's reader refuses it: %s" % error)
        return EXIT_USAGE

    os.nice(5)  # other work shares the machine: the simulators and drivers inherit a lower priority

    def field(index):
        return WalkField(path, walk_trial, os.path.join(args.out, "worker%d" % index), sync=args.sync,
                         courses=courses, template=template)

    say("study %s in %s: %d trials so far; searching %s"
        % (args.study, hide_password(storage), len(study.trials), ", ".join(space.names)))

    def search():
        if args.trials:
            run_study(study, field, args.workers, args.trials, args.out,
                      timeout=args.minutes * 60 if args.minutes else None, say=say, repeats=args.repeats,
                      space=space)
        if not args.verify:
            say("best walk of the search (not verified): %s" % os.path.join(args.out, space.best_file))
            return 0
        verifier = WalkField(path, walk_trial, os.path.join(args.out, "verify"), sync=False, courses=courses,
                             template=template)
        try:
            winner = run_verification(study, space, verifier, args.verify, args.verify_runs, args.out, say)
        finally:
            verifier.close()
        if winner is None:
            return 1
        say("best verified walk: %s" % os.path.join(args.out, "walk.conf"))
        return 0

    return _stoppable(say, search)


def _stoppable(say, work):
    """The exit status of work(), which SIGTERM stops as Ctrl-C does; a stopped search resumes with
    the same command."""
    previous = signal.signal(signal.SIGTERM, _on_sigterm)
    try:
        return work()
    except KeyboardInterrupt:
        say("stopped; run the same command again to resume")
        return 130
    except GivingUp as error:
        say("tools/tune_gait: %s" % error)
        return 1
    finally:
        signal.signal(signal.SIGTERM, previous)


def start_files(args):
    """[(option, kind, path)]: the config files this run starts from, as the options name them."""
    if args.kick or args.measure_kick:
        files = [("--measure-kick", "kicks.conf", args.measure_kick) if args.measure_kick
                 else ("--kicks-conf", "kicks.conf", args.kicks_conf)]
        if (args.kick or "long") == "quick":
            files.append(("--quick-walk", "walk.conf", args.quick_walk))
        return files
    if args.measure_walk:
        return [("--measure-walk", "walk.conf", args.measure_walk)]
    if args.walk or args.walk_conf:
        return [("--walk-conf", "walk.conf", args.walk_conf or os.path.join(REPOSITORY, "config", "walk.conf"))]
    files = [("--start-from", "pso.in", args.start_from)]
    if args.measure:
        files.append(("--measure", "pso.in", args.measure))
    return files


def check_start_files(args, say):
    """0, or the exit status after saying which file the agent's reader refuses and why. A file
    that is not there is left to the reading that follows, which says so."""
    files = [f for f in start_files(args) if f[2] and os.path.isfile(f[2])]
    if not files:
        return 0
    if not os.access(args.agent, os.X_OK):
        say("tools/tune_gait: no agent at %s to check the start files; build it first (cmake --build build "
            "--target Moravelkin) or name it with --agent" % args.agent)
        return 1
    for option, kind, path in files:
        try:
            found = configcheck.faults(args.agent, ["%s=%s" % (kind, path)])
        except simulator.FieldError as error:
            say("tools/tune_gait: %s" % error)
            return 1
        if found:
            say("tools/tune_gait: %s: the agent's reader refuses it: %s" % (option, "; ".join(found)))
            return EXIT_USAGE
    return 0


def main(argv=None):
    args = parser().parse_args(argv)
    say = lambda text: print(text, flush=True)  # noqa: E731
    status = check_start_files(args, say)
    if status:
        return status
    if args.sigma is not None and not 0 < args.sigma <= 1:
        say("tools/tune_gait: --sigma must be above 0 and at most 1")
        return EXIT_USAGE
    if not 0.1 <= args.kick_strength <= 1:
        say("tools/tune_gait: --kick-strength must be 0.1 to 1")
        return EXIT_USAGE
    if args.kick_length is not None and not args.kick_length > 0:
        say("tools/tune_gait: --kick-length must be above 0")
        return EXIT_USAGE
    if args.kick or args.measure_kick:
        from . import kick_tuner

        args.kick = args.kick or "long"
        args.out = os.path.abspath(args.out or os.path.join(REPOSITORY, "reports", "kick-" + args.kick))
        args.study = args.study or "kick-" + args.kick
        os.makedirs(args.out, exist_ok=True)
        if args.measure_kick:
            return kick_tuner.measure_kick(args, say)
        return kick_tuner.search_kick(args, say)
    walk_mode = bool(args.walk or args.walk_conf)
    least_trials = 0 if walk_mode else 1
    if args.trials < least_trials or args.workers < 1 or args.repeats < 1:
        say("tools/tune_gait: --trials%s, --workers and --repeats must be at least 1"
            % (" (with --walk, at least 0)" if walk_mode else ""))
        return EXIT_USAGE
    if args.course_seconds is not None and not args.course_seconds > 0:
        say("tools/tune_gait: --course-seconds must be above 0")
        return EXIT_USAGE
    if args.measure_runs < 1:
        say("tools/tune_gait: --measure-runs must be at least 1")
        return EXIT_USAGE
    if args.verify < 0 or args.verify_runs < 1:
        say("tools/tune_gait: --verify must be at least 0 and --verify-runs at least 1")
        return EXIT_USAGE
    try:
        courses = walk_courses.select(args.courses)
    except ValueError as error:
        say("tools/tune_gait: --courses: %s" % error)
        return EXIT_USAGE
    if args.course_seconds is not None:
        courses = walk_courses.stretched(courses, args.course_seconds)
    walk_output = walk_mode or args.measure_walk
    args.out = os.path.abspath(args.out or os.path.join(REPOSITORY, "reports", "walk" if walk_output else "gait"))
    args.study = args.study or (WALK_STUDY if walk_mode else STUDY)
    if args.measure_walk:
        os.makedirs(args.out, exist_ok=True)
        return _measure_walk(args, courses, say)
    if walk_mode:
        args.walk_conf = args.walk_conf or os.path.join(REPOSITORY, "config", "walk.conf")
        os.makedirs(args.out, exist_ok=True)
        return _search_walk(args, courses, say)
    try:
        x0 = gait.read_tuning_file(args.start_from)
    except (OSError, ValueError) as error:
        say("tools/tune_gait: --start-from: %s" % error)
        return EXIT_USAGE
    os.makedirs(args.out, exist_ok=True)
    if args.measure:
        return _measure(args, say)
    storage = _storage(args)
    try:
        study = open_study(storage, args.study, [min(max(v, LOW), HIGH) for v in x0], args.seed)
    except StorageError as error:
        say("tools/tune_gait: %s" % error)
        return 1
    found = _simulator_and_driver(args, say)
    if not found:
        return 1
    path, walk_trial = found
    from .gait_trial import GaitField

    # Other work shares the machine: the simulators and drivers inherit a lower priority.
    os.nice(5)

    def field(index):
        return GaitField(path, walk_trial, os.path.join(args.out, "worker%d" % index),
                         sync=args.sync)

    say("study %s in %s: %d trials so far" % (args.study, hide_password(storage), len(study.trials)))

    def search():
        run_study(study, field, args.workers, args.trials, args.out,
                  timeout=args.minutes * 60 if args.minutes else None, say=say, repeats=args.repeats)
        say("best gait: %s" % os.path.join(args.out, "pso.in"))
        return 0

    return _stoppable(say, search)

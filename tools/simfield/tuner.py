"""The gait tuner: a CMA-ES search of the ten gait coefficients, scored on the real simulator.

The study lives in the optimisation library's own storage, named by a database URL: SQLite for
one machine, PostgreSQL or MySQL for workers on many machines, each running its own simulators.
Stopping and starting again with the same storage and study name resumes the search.
"""

import argparse
import math
import os
import queue
import re
import signal
import threading
import time

from . import gait, simulator

REPOSITORY = simulator.REPOSITORY
COEFFICIENTS = ["c%d" % i for i in range(10)]
# The search box of each coefficient; all 0.03 already falls within seconds.
LOW, HIGH = -0.02, 0.06
SIGMA0 = 0.01
STUDY = "gait"
EXIT_USAGE = 2


# This many failed trials in a row mean something other than a bad gait is wrong.
FAILURES_IN_A_ROW = 5


class StorageError(RuntimeError):
    pass


class GivingUp(RuntimeError):
    pass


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


def hide_password(url):
    return re.sub(r"(://[^:/@]*:)[^@]*@", r"\1***@", url)


def open_study(storage, name, x0, seed=None):
    """The study (created if new, its first trial the starting gait); StorageError if unreachable."""
    optuna = _optuna()
    try:
        rdb = optuna.storages.RDBStorage(storage)
    except Exception as error:  # the database drivers raise their own kinds
        first = str(error).strip().splitlines()[0] if str(error).strip() else type(error).__name__
        hint = ""
        if isinstance(error, ImportError):
            hint = " (PostgreSQL needs python3-psycopg2, MySQL python3-pymysql)"
        raise StorageError("cannot open the study storage %s: %s%s" % (hide_password(storage), first, hint))
    sampler = optuna.samplers.CmaEsSampler(x0=dict(zip(COEFFICIENTS, x0)), sigma0=SIGMA0, seed=seed,
                                           n_startup_trials=0)
    study = optuna.create_study(storage=rdb, study_name=name, direction="maximize", sampler=sampler,
                                load_if_exists=True)
    if not study.trials:
        study.enqueue_trial(dict(zip(COEFFICIENTS, x0)))
    return study


def coefficients_of(params):
    return [params[name] for name in COEFFICIENTS]


def complete_trials(study):
    optuna = _optuna()
    return [t for t in study.trials if t.state == optuna.trial.TrialState.COMPLETE]


def write_best(study, out):
    """The best gait so far as out/pso.in; returns the best trial, None when none completed."""
    done = complete_trials(study)
    if not done:
        return None
    best = max(done, key=lambda t: t.value)
    gait.write_tuning_file(os.path.join(out, "pso.in"), coefficients_of(best.params))
    return best


def plot(study, path):
    """Score against evaluations: every trial's score and the best so far."""
    from . import deps

    matplotlib = deps.matplotlib()
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    done = sorted(complete_trials(study), key=lambda t: t.number)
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


def run_study(study, evaluate_factory, workers, trials, out, timeout=None, say=print, repeats=1):
    """Runs `trials` more trials on `workers` evaluators at once; each evaluator (made by
    `evaluate_factory(index)`) has .evaluate(coefficients, repeats) -> (score, figures) and .close().
    A trial whose evaluator raises TrialFailed is recorded as failed and the search goes on."""
    from .gait_trial import TrialFailed

    pool = queue.Queue()
    evaluators = [evaluate_factory(i) for i in range(workers)]
    for evaluator in evaluators:
        pool.put(evaluator)
    lock = threading.Lock()
    ran = [0]
    failures = [0, None]  # failed trials in a row, the last failure
    study_stopped = [False]

    def objective(trial):
        coefficients = [trial.suggest_float(name, LOW, HIGH) for name in COEFFICIENTS]
        evaluator = pool.get()
        with lock:
            ran[0] += 1
        try:
            score, figures = evaluator.evaluate(coefficients, repeats)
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
            say("trial %d: score %.3f %s" % (trial.number, score, _summary(figures)))
        return score

    def keep_best(study, trial):
        with lock:
            write_best(study, out)

    started = time.monotonic()
    optuna = _optuna()
    # Queued trials (the starting gait) run one at a time: parallel threads can both take the same
    # queued trial from an SQLite storage, and the second then fails to report it.
    queued = len(study.get_trials(deepcopy=False, states=(optuna.trial.TrialState.WAITING,)))
    try:
        if queued:
            study.optimize(objective, n_trials=min(queued, trials), n_jobs=1, timeout=timeout,
                           catch=(TrialFailed,), callbacks=[keep_best], gc_after_trial=False)
        if trials > queued and not study_stopped[0]:
            study.optimize(objective, n_trials=trials - queued, n_jobs=workers, timeout=timeout,
                           catch=(TrialFailed,), callbacks=[keep_best], gc_after_trial=False)
    finally:
        for evaluator in evaluators:
            evaluator.close()
        minutes = (time.monotonic() - started) / 60
        best = write_best(study, out)
        plot(study, os.path.join(out, "score.png"))
        if best is not None:
            say("best: trial %d, score %.3f %s" % (best.number, best.value, _summary(best.user_attrs)))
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


def parser():
    p = argparse.ArgumentParser(
        prog="tools/tune_gait",
        description="Searches the gait's ten coefficients (pso.in) on the real simulator with CMA-ES: walking "
                    "straight ahead at the top gain and a course with turns and stops. Writes the best gait as "
                    "OUT/pso.in and the score against evaluations as OUT/score.png. Run it again with the same "
                    "storage and study to resume; run it on several machines with one shared database to "
                    "search together.")
    p.add_argument("--storage", help="study database URL (default sqlite:///OUT/study.db); e.g. "
                                     "postgresql://user:password@host/db or mysql+pymysql://user:password@host/db")
    p.add_argument("--study", default=STUDY, help="study name (default %s)" % STUDY)
    p.add_argument("--trials", type=int, default=50, help="trials to run in this process (default 50)")
    p.add_argument("--minutes", type=float, help="stop starting trials after this many minutes")
    p.add_argument("--workers", type=int, default=1,
                   help="trials at once, each on its own simulator (default 1)")
    p.add_argument("--sync", action="store_true", help="synchronous mode: the simulator steps as soon as the "
                                                       "robot has answered, not in real time")
    p.add_argument("--start-from", default=os.path.join(REPOSITORY, "config", "pso.in"),
                   help="the gait the search starts from (default config/pso.in)")
    p.add_argument("--out", default=os.path.join(REPOSITORY, "reports", "gait"),
                   help="folder of pso.in, score.png and the simulators' logs (default reports/gait)")
    p.add_argument("--simulator", help="the server binary (default: $MORAVELKIN_SIMULATOR, else rcssserver3d "
                                       "on the PATH)")
    p.add_argument("--walk-trial", default=os.path.join(REPOSITORY, "build", "walk_trial"),
                   help="the trial driver (default build/walk_trial)")
    p.add_argument("--repeats", type=int, default=2,
                   help="walks per trial, their mean score counts (default 2: one walk does not always repeat "
                        "itself on the simulator)")
    p.add_argument("--seed", type=int, help="seed of the search")
    p.add_argument("--measure", metavar="PSO_IN", help="no search: walk the gait of this file straight ahead "
                                                       "for 60 s and round the waypoint course, and print its figures")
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


def _on_sigterm(signum, frame):
    raise KeyboardInterrupt  # stops like Ctrl-C: every simulator stopped, the best gait written


def main(argv=None):
    args = parser().parse_args(argv)
    say = lambda text: print(text, flush=True)  # noqa: E731
    if args.trials < 1 or args.workers < 1 or args.repeats < 1:
        say("tools/tune_gait: --trials, --workers and --repeats must be at least 1")
        return EXIT_USAGE
    try:
        x0 = gait.read_tuning_file(args.start_from)
    except (OSError, ValueError) as error:
        say("tools/tune_gait: --start-from: %s" % error)
        return EXIT_USAGE
    args.out = os.path.abspath(args.out)
    os.makedirs(args.out, exist_ok=True)
    if args.measure:
        return _measure(args, say)
    storage = args.storage or "sqlite:///" + os.path.abspath(os.path.join(args.out, "study.db"))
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
    previous = signal.signal(signal.SIGTERM, _on_sigterm)
    try:
        run_study(study, field, args.workers, args.trials, args.out,
                  timeout=args.minutes * 60 if args.minutes else None, say=say, repeats=args.repeats)
    except KeyboardInterrupt:
        say("stopped; run the same command again to resume")
        return 130
    except GivingUp as error:
        say("tools/tune_gait: %s" % error)
        return 1
    finally:
        signal.signal(signal.SIGTERM, previous)
    say("best gait: %s" % os.path.join(args.out, "pso.in"))
    return 0

"""A CMA-ES search's study and its trials, shared by the tuners (tuner.py, kick_tuner.py).

The study lives in the optimisation library's own storage, named by a database URL: SQLite for
one machine, PostgreSQL or MySQL for workers on many machines, each running its own simulators.
Stopping and starting again with the same storage and study name resumes the search.

What is searched is a space: an object with names, sigma0, best_file, start_params(x0),
suggest(trial) -> candidate, candidate(params), write(params, path), summary(figures) and
check_study(study) (tuner.GaitSpace, tuner.WalkSpace, kick_tuner.KickSpace).
"""

import math
import os
import queue
import threading
import time

from . import deps, storage as storage_module
from .gait_trial import CandidateRejected, TrialFailed
from .storage import StorageError

CREATION_ATTEMPTS = 3
# This many failed trials in a row mean something other than a bad candidate is wrong.
FAILURES_IN_A_ROW = 5
# The score of a candidate the reader refuses (below any walk's: the search ranks its trials).
REJECTED_SCORE = -20.0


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


def open_study(storage, name, x0, seed=None, *, space):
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


def complete_trials(study):
    optuna = _optuna()
    return [t for t in study.trials if t.state == optuna.trial.TrialState.COMPLETE]


def walked_trials(study):
    """The complete trials that were walked (not refused by the reader)."""
    return [t for t in complete_trials(study) if "rejected" not in t.user_attrs]


def write_best(study, out, space):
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


def run_study(study, evaluate_factory, workers, trials, out, timeout=None, say=print, repeats=1, *, space):
    """Runs `trials` more trials on `workers` evaluators at once; each evaluator (made by
    `evaluate_factory(index)`) has .evaluate(candidate, repeats) -> (score, figures) and .close().
    A trial whose evaluator raises TrialFailed is recorded as failed and the search goes on; one
    that raises CandidateRejected scores REJECTED_SCORE without counting as a failure."""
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


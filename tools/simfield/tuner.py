"""The gait tuner (tools/tune_gait): a CMA-ES search scored on the real simulator, of either the
ten gait coefficients (pso.in) or the walk engine's settings (walk.conf). The study and its
trials: study.py; the real-time verification: verification.py; the kicks: kick_tuner.py
(tools/tune_kick).

A walk search scores its trials on the walk courses (walk_courses.py), in synchronous mode if
asked; a walk that only holds when the server waits for it is no use in a match, so at the end
the best candidates are walked again in real time (verification) and the best of those becomes
OUT/walk.conf. A candidate that the agent's reader refuses is never walked: it scores
study.REJECTED_SCORE.
"""

import argparse
import os
import threading

from . import gait, kick_tuner, simulator, study as study_module, tuning, walk_courses, walkconf
from .gait_trial import CandidateRejected, GaitField, TrialFailed, WalkField
from .storage import StorageError, hide_password
from .tuning import EXIT_USAGE, REPOSITORY
from .verification import VERIFY_CANDIDATES, VERIFY_RUNS, run_verification

PROGRAM = "tools/tune_gait"
COEFFICIENTS = ["c%d" % i for i in range(10)]
# The search box of each coefficient; all 0.03 already falls within seconds.
LOW, HIGH = -0.02, 0.06
SIGMA0 = 0.01
STUDY = "gait"

# The walk search: the study's first step size as a share of each setting's search box.
WALK_STUDY = "walk"
WALK_SIGMA0 = 0.15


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


def open_study(storage, name, x0, seed=None, space=GAIT):
    """study.open_study of the gait's coefficients, unless `space` names another search."""
    return study_module.open_study(storage, name, x0, seed, space=space)


def run_study(*args, space=GAIT, **kwargs):
    """study.run_study of the gait's coefficients, unless `space` names another search."""
    return study_module.run_study(*args, space=space, **kwargs)


def coefficients_of(params):
    return [params[name] for name in COEFFICIENTS]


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


def parser():
    p = argparse.ArgumentParser(
        prog="tools/tune_gait",
        description="Searches the gait on the real simulator with CMA-ES: the ten coefficients of pso.in (walking "
                    "straight ahead at the top gain and a course with turns and stops; the best as OUT/pso.in), "
                    "or with --walk the walk engine's settings of walk.conf (a sprint, sideways, turning, the "
                    "course with turns and stops, walking up to a ball; the best verified in real time as "
                    "OUT/walk.conf). Writes the score against evaluations as OUT/score.png. Run it again with "
                    "the same storage and study to resume; run it on several machines with one shared database "
                    "to search together. The kicks are searched by tools/tune_kick.")
    tuning.add_run_options(p)
    p.add_argument("--study", help="study name (default %s, with --walk %s)" % (STUDY, WALK_STUDY))
    p.add_argument("--trials", type=int, default=50, help="trials to run in this process (default 50; with --walk "
                                                          "0 verifies the study's best without searching)")
    p.add_argument("--start-from", default=os.path.join(REPOSITORY, "config", "pso.in"),
                   help="the gait the search starts from (default config/pso.in)")
    p.add_argument("--out", help="folder of the results, score.png and the simulators' logs (default "
                                 "reports/gait, with --walk reports/walk)")
    p.add_argument("--walk-trial", default=os.path.join(REPOSITORY, "build", "walk_trial"),
                   help="the trial driver (default build/walk_trial)")
    p.add_argument("--repeats", type=int, default=2,
                   help="walks per trial, their mean score counts (default 2: one walk does not always repeat "
                        "itself on the simulator)")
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
                      help="the search's first step size as a share of each setting's search box (default %g); "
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
    kick_tuner.add_kick_options(p.add_argument_group(
        "the kicks (moved to tools/tune_kick, which --kick or --measure-kick here runs)"))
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


def _search_walk(args, courses, say):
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
    storage = tuning.storage_url(args)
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

    return tuning.stoppable(say, search, PROGRAM)


def start_files(args):
    """[(option, kind, path)]: the config files this run starts from, as the options name them."""
    if args.measure_walk:
        return [("--measure-walk", "walk.conf", args.measure_walk)]
    if args.walk or args.walk_conf:
        return [("--walk-conf", "walk.conf", args.walk_conf or os.path.join(REPOSITORY, "config", "walk.conf"))]
    files = [("--start-from", "pso.in", args.start_from)]
    if args.measure:
        files.append(("--measure", "pso.in", args.measure))
    return files


def main(argv=None):
    args = parser().parse_args(argv)
    say = lambda text: print(text, flush=True)  # noqa: E731
    if args.kick or args.measure_kick:
        # Kept for the scripts that tune kicks this way.
        say("%s: the kicks are tuned by tools/tune_kick now (the same options); running it" % PROGRAM)
        return kick_tuner.run(args, say)
    status = tuning.check_start_files(start_files(args), args.agent, say, PROGRAM)
    if status:
        return status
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
    if args.sigma is not None and not 0 < args.sigma <= 1:
        say("tools/tune_gait: --sigma must be above 0 and at most 1")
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
    storage = tuning.storage_url(args)
    try:
        study = open_study(storage, args.study, [min(max(v, LOW), HIGH) for v in x0], args.seed)
    except StorageError as error:
        say("tools/tune_gait: %s" % error)
        return 1
    found = _simulator_and_driver(args, say)
    if not found:
        return 1
    path, walk_trial = found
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

    return tuning.stoppable(say, search, PROGRAM)

"""The kick tuner (tools/tune_kick): CMA-ES over one kick's settings of kicks.conf, scored by
kicks on the real simulator (kick_trials.py), with the study storage, workers and real-time
verification the gait tuner uses too (study.py, verification.py); and --measure-kick, which
kicks N times in real time and prints every kick's figures and their spread.
"""

import argparse
import math
import os

from . import kick_trials, kickconf, simulator, study as study_module, tuning
from .storage import StorageError, hide_password
from .tuning import EXIT_USAGE, REPOSITORY
from .verification import VERIFY_CANDIDATES, VERIFY_RUNS, run_verification

PROGRAM = "tools/tune_kick"
KINDS = ("long", "short", "quick")

KICK_SIGMA0 = 0.08
# A whole-motion search's boxes are the joints' whole ranges: the same step is a smaller share.
WHOLE_MOTION_SIGMA0 = 0.03


class KickSpace:
    """The searched settings of one kick (kickconf.SEARCH), each held by the study as its share
    of its box around the start file's value; the other settings keep the start file's values."""

    best_file = "search_best.conf"
    verified_file = "kicks.conf"

    def __init__(self, kind, start, template=None):
        self.kind = kind
        self.sigma0 = WHOLE_MOTION_SIGMA0 if kind in kickconf.WHOLE_MOTION else KICK_SIGMA0
        self.start = dict(start)
        self.names = kickconf.searched(kind, start)
        self.template = template

    def start_params(self, x0=None):
        return {n: kickconf.to_share(n, self.start[n], self.start[n]) for n in self.names}

    def suggest(self, trial):
        return self.candidate({n: trial.suggest_float(n, 0.0, 1.0) for n in self.names})

    def candidate(self, params):
        values = dict(self.start)
        for n in self.names:
            values[n] = kickconf.from_share(n, params[n], self.start[n])
        return values

    def write(self, params, path):
        kickconf.write(path, self.candidate(params), self.template)

    def summary(self, figures):
        return kick_trials.summary(figures)

    def check_study(self, study):
        stored = study.user_attrs.get("kick_settings")
        wanted = {"names": self.names, "start": [self.start[n] for n in self.names]}
        if stored is None and not study.trials:
            study.set_user_attr("kick_settings", wanted)
        elif stored != wanted:
            raise StorageError("the study %s searches other settings or starts elsewhere; name another "
                                     "study (--study)" % study.study_name)


def _read(path, option, say):
    try:
        values = kickconf.read(path)
        with open(path) as f:
            return values, f.read()
    except (OSError, ValueError) as error:
        say("tools/tune_kick: %s: %s" % (option, error))
        return None


def _driver(args, say):
    try:
        path = simulator.find_simulator(args.simulator)
    except simulator.NoSimulator as error:
        say("tools/tune_kick: %s" % error)
        return None
    if not os.access(args.kick_trial, os.X_OK):
        say("tools/tune_kick: no kick driver at %s; build it first (cmake --build build --target kick_trial)"
            % args.kick_trial)
        return None
    return path, os.path.abspath(args.kick_trial)


def _field(args, found, folder, template, sync):
    kind = "short" if args.kick == "quick" else args.kick
    quick_walk = args.quick_walk if args.kick == "quick" else None
    return kick_trials.KickField(found[0], found[1], os.path.join(args.out, folder), kind=kind, sync=sync,
                                 template=template, quick_walk=quick_walk)


def spread(kicks):
    """Mean, standard deviation and extremes of the kicks' distances and directions."""
    distances = [k["distance"] for k in kicks]
    offs = [k["off"] for k in kicks if k["off"] is not None]
    times = [k["reach_to_move"] for k in kicks if k["reach_to_move"] is not None]

    def stats(values):
        if not values:
            return None
        mean = sum(values) / len(values)
        sd = math.sqrt(sum((v - mean) ** 2 for v in values) / len(values))
        return {"mean": round(mean, 3), "sd": round(sd, 3), "min": min(values), "max": max(values)}

    return {"kicks": len(kicks), "distance": stats(distances), "off": stats(offs), "reach_to_move": stats(times),
            "falls": sum(1 for k in kicks if k["fell"])}


def measure_kick(args, say):
    """Kicks --kicks-count times in real time with the kicks.conf of --measure-kick."""
    read = _read(args.measure_kick, "--measure-kick", say)
    if not read:
        return EXIT_USAGE
    found = _driver(args, say)
    if not found:
        return 1
    field = _field(args, found, "measure", read[1], sync=False)
    kicks = []
    try:
        field.check(read[0])
        for n in range(args.kicks_count):
            figures = field.kick_once(read[0])
            kicks.append(figures)
            say("kick %d (ball %.2f ahead, %.3f right): %s" % (n + 1, figures["spot"][0], figures["spot"][1],
                                                             kick_trials.summary({"kick": figures})))
    except kick_trials.CandidateRejected as error:
        say("tools/tune_kick: --measure-kick: the agent's reader refuses it: %s" % error)
        return EXIT_USAGE
    except kick_trials.TrialFailed as error:
        say("tools/tune_kick: %s" % error)
        return 1
    finally:
        field.close()
    s = spread(kicks)
    d, o, t = s["distance"], s["off"], s["reach_to_move"]
    say("%d kicks: distance mean %.2f m (sd %.2f, %.2f to %.2f); direction off mean %s; reach to moving %s; "
        "falls %d" % (s["kicks"], d["mean"], d["sd"], d["min"], d["max"],
                     "-" if o is None else "%.1f deg (sd %.1f, %.1f to %.1f)" % (o["mean"], o["sd"], o["min"], o["max"]),
                     "-" if t is None else "%.2f s (%.2f to %.2f)" % (t["mean"], t["min"], t["max"]), s["falls"]))
    within = sum(1 for k in kicks if k["off"] is not None and abs(k["off"]) <= 10)
    say("within 10 degrees of the aim: %d of %d" % (within, len(kicks)))
    return 0


def search_kick(args, say):
    read = _read(args.kicks_conf, "--kicks-conf", say)
    if not read:
        return EXIT_USAGE
    start, template = read
    kind = "short" if args.kick == "quick" else args.kick
    space = KickSpace(kind, start, template)
    storage = tuning.storage_url(args)
    try:
        study = study_module.open_study(storage, args.study, None, args.seed, space=space)
    except StorageError as error:
        say("tools/tune_kick: %s" % error)
        return 1
    found = _driver(args, say)
    if not found:
        return 1
    try:
        _field(args, found, "check", template, False).check(start)
    except kick_trials.CandidateRejected as error:
        say("tools/tune_kick: --kicks-conf: the agent's reader refuses it: %s" % error)
        return EXIT_USAGE
    os.nice(5)  # other work shares the machine

    def field(index):
        return _field(args, found, "worker%d" % index, template, args.sync)

    say("study %s in %s: %d trials so far; searching %s"
        % (args.study, hide_password(storage), len(study.trials), ", ".join(space.names)))

    def search():
        if args.trials:
            study_module.run_study(study, field, args.workers, args.trials, args.out,
                                   timeout=args.minutes * 60 if args.minutes else None, say=say,
                                   repeats=args.repeats, space=space)
        if not args.verify:
            return 0
        verifier = _field(args, found, "verify", template, False)
        try:
            winner = run_verification(study, space, verifier, args.verify, args.verify_runs, args.out, say)
        finally:
            verifier.close()
        if winner is None:
            return 1
        say("best verified kicks: %s" % os.path.join(args.out, space.verified_file))
        return 0

    return tuning.stoppable(say, search, PROGRAM)


def start_files(args):
    """[(option, kind, path)]: the config files this run starts from, as the options name them."""
    files = [("--measure-kick", "kicks.conf", args.measure_kick) if args.measure_kick
             else ("--kicks-conf", "kicks.conf", args.kicks_conf)]
    if args.kick == "quick":
        files.append(("--quick-walk", "walk.conf", args.quick_walk))
    return files


def option_fault(args):
    """What is wrong with the numbers the options give, None when nothing is."""
    if args.trials < 0 or args.workers < 1 or args.repeats < 1:
        return "--trials must be at least 0, --workers and --repeats at least 1"
    if args.verify < 0 or args.verify_runs < 1:
        return "--verify must be at least 0 and --verify-runs at least 1"
    if args.kicks_count < 1:
        return "--kicks-count must be at least 1"
    return None


def run(args, say):
    """The exit status of the kick search or measurement that `args` ask for (parsed by this
    tool's parser or, for the scripts that still call it so, by the gait tuner's)."""
    args.kick = args.kick or "long"
    status = tuning.check_start_files(start_files(args), args.agent, say, PROGRAM)
    if status:
        return status
    fault = option_fault(args)
    if fault:
        say("%s: %s" % (PROGRAM, fault))
        return EXIT_USAGE
    args.out = os.path.abspath(args.out or os.path.join(REPOSITORY, "reports", "kick-" + args.kick))
    args.study = args.study or "kick-" + args.kick
    os.makedirs(args.out, exist_ok=True)
    if args.measure_kick:
        return measure_kick(args, say)
    return search_kick(args, say)


def add_kick_options(group):
    """The options that choose the kick and its files (tools/tune_gait still reads them)."""
    group.add_argument("--kick", choices=KINDS,
                       help="search this kick's settings of kicks.conf (default long): kicks of a ball placed in "
                            "front of the standing robot's foot (quick: the short kick from the walk, walking "
                            "into the ball); the best verified in real time as OUT/kicks.conf (study kick-KIND, "
                            "OUT reports/kick-KIND)")
    group.add_argument("--kicks-conf", metavar="FILE", default=os.path.join(REPOSITORY, "config", "kicks.conf"),
                       help="the kicks.conf the search starts from (default config/kicks.conf)")
    group.add_argument("--kick-trial", default=os.path.join(REPOSITORY, "build", "kick_trial"),
                       help="the kick driver (default build/kick_trial)")
    group.add_argument("--quick-walk", metavar="WALK_CONF", default=os.path.join(REPOSITORY, "config", "walk.conf"),
                       help="the walk of the quick short kick (default config/walk.conf)")
    group.add_argument("--measure-kick", metavar="KICKS_CONF",
                       help="no search: kick --kicks-count times in real time with this kicks.conf (the kind of "
                            "--kick, default long) and print every kick's figures and their spread")
    group.add_argument("--kicks-count", type=int, default=10, metavar="N",
                       help="kicks of --measure-kick (default 10)")


def parser():
    p = argparse.ArgumentParser(
        prog=PROGRAM,
        description="Searches one kick's settings of kicks.conf on the real simulator with CMA-ES, scoring each "
                    "candidate by kicks of a ball in front of the robot (distance, direction, time to the ball "
                    "moving, falls); at the end the best candidates kick again in real time and the best of "
                    "those is written as OUT/kicks.conf, the score against evaluations as OUT/score.png. With "
                    "--measure-kick, kicks a kicks.conf N times in real time and prints the spread instead. Run "
                    "it again with the same storage and study to resume.")
    add_kick_options(p.add_argument_group("the kick"))
    tuning.add_run_options(p)
    p.add_argument("--study", help="study name (default kick-KIND)")
    p.add_argument("--trials", type=int, default=50,
                   help="trials to run in this process (default 50; 0 verifies the study's best without searching)")
    p.add_argument("--out", help="folder of the results, score.png and the simulators' logs (default "
                                 "reports/kick-KIND)")
    p.add_argument("--repeats", type=int, default=2,
                   help="kicks per trial, each from its own spot (the same spots for every candidate); their "
                        "mean score counts (default 2)")
    p.add_argument("--verify", type=int, default=VERIFY_CANDIDATES, metavar="K",
                   help="at the end, kick with the K best candidates again in real time and write the best as "
                        "OUT/kicks.conf (default %d; 0: no verification)" % VERIFY_CANDIDATES)
    p.add_argument("--verify-runs", type=int, default=VERIFY_RUNS, metavar="N",
                   help="real-time kicks per verified candidate (default %d)" % VERIFY_RUNS)
    return p


def main(argv=None):
    args = parser().parse_args(argv)
    say = lambda text: print(text, flush=True)  # noqa: E731
    return run(args, say)

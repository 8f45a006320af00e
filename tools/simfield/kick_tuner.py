"""The kick search of tools/tune_gait (--kick): CMA-ES over one kick's settings of kicks.conf,
scored by kicks on the real simulator (kick_trials.py), with the gait tuner's study storage,
workers and real-time verification; and --measure-kick, which kicks N times in real time and
prints every kick's figures and their spread.
"""

import math
import os

from . import kick_trials, kickconf, simulator, tuner

KICK_SIGMA0 = 0.08
# A whole-motion search's boxes are the joints' whole ranges: the same step is a smaller share.
WHOLE_MOTION_SIGMA0 = 0.03


class KickSpace:
    """The searched settings of one kick (kickconf.SEARCH), each held by the study as its share
    of its box around the start file's value; the other settings keep the start file's values."""

    best_file = "search_best.conf"
    verified_file = "kicks.conf"

    def __init__(self, kind, start, template=None, sigma0=None):
        self.kind = kind
        self.sigma0 = WHOLE_MOTION_SIGMA0 if kind in kickconf.WHOLE_MOTION else KICK_SIGMA0
        if sigma0 is not None:
            self.sigma0 = sigma0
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
            raise tuner.StorageError("the study %s searches other settings or starts elsewhere; name another "
                                     "study (--study)" % study.study_name)


def _read(path, option, say):
    try:
        values = kickconf.read(path)
        with open(path) as f:
            return values, f.read()
    except (OSError, ValueError) as error:
        say("tools/tune_gait: %s: %s" % (option, error))
        return None


def _driver(args, say):
    try:
        path = simulator.find_simulator(args.simulator)
    except simulator.NoSimulator as error:
        say("tools/tune_gait: %s" % error)
        return None
    if not os.access(args.kick_trial, os.X_OK):
        say("tools/tune_gait: no kick driver at %s; build it first (cmake --build build --target kick_trial)"
            % args.kick_trial)
        return None
    return path, os.path.abspath(args.kick_trial)


def _field(args, found, folder, template, sync, strength=1.0, length=None):
    kind = "short" if args.kick == "quick" else args.kick
    quick_walk = args.quick_walk if args.kick == "quick" else None
    return kick_trials.KickField(found[0], found[1], os.path.join(args.out, folder), kind=kind, sync=sync,
                                 template=template, quick_walk=quick_walk, strength=strength,
                                 length=length)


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
        return tuner.EXIT_USAGE
    found = _driver(args, say)
    if not found:
        return 1
    field = _field(args, found, "measure", read[1], sync=args.sync_measure, strength=args.kick_strength,
                   length=args.kick_length)
    kicks = []
    try:
        field.check(read[0])
        for n in range(args.kicks_count):
            figures = field.kick_once(read[0])
            kicks.append(figures)
            say("kick %d (ball %.2f ahead, %.3f right): %s" % (n + 1, figures["spot"][0], figures["spot"][1],
                                                             kick_trials.summary({"kick": figures})))
    except kick_trials.CandidateRejected as error:
        say("tools/tune_gait: --measure-kick: the agent's reader refuses it: %s" % error)
        return tuner.EXIT_USAGE
    except kick_trials.TrialFailed as error:
        say("tools/tune_gait: %s" % error)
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
        return tuner.EXIT_USAGE
    start, template = read
    kind = "short" if args.kick == "quick" else args.kick
    space = KickSpace(kind, start, template, args.sigma)
    storage = tuner._storage(args)
    try:
        study = tuner.open_study(storage, args.study, None, args.seed, space)
    except tuner.StorageError as error:
        say("tools/tune_gait: %s" % error)
        return 1
    found = _driver(args, say)
    if not found:
        return 1
    try:
        _field(args, found, "check", template, False).check(start)
    except kick_trials.CandidateRejected as error:
        say("tools/tune_gait: --kicks-conf: the agent's reader refuses it: %s" % error)
        return tuner.EXIT_USAGE
    os.nice(5)  # other work shares the machine

    def field(index):
        return _field(args, found, "worker%d" % index, template, args.sync)

    say("study %s in %s: %d trials so far; searching %s"
        % (args.study, tuner.hide_password(storage), len(study.trials), ", ".join(space.names)))

    def search():
        if args.trials:
            tuner.run_study(study, field, args.workers, args.trials, args.out,
                            timeout=args.minutes * 60 if args.minutes else None, say=say, repeats=args.repeats,
                            space=space)
        if not args.verify:
            return 0
        verifier = _field(args, found, "verify", template, False)
        try:
            winner = tuner.run_verification(study, space, verifier, args.verify, args.verify_runs, args.out, say)
        finally:
            verifier.close()
        if winner is None:
            return 1
        say("best verified kicks: %s" % os.path.join(args.out, space.verified_file))
        return 0

    return tuner._stoppable(say, search)

"""What the tuners' command lines share (tools/tune_gait, tools/tune_kick): the options of every
search, the study's storage, the start files checked by the agent's reader, and stopping."""

import os
import signal

from . import configcheck, simulator
from .study import GivingUp

REPOSITORY = simulator.REPOSITORY
EXIT_USAGE = 2


def add_run_options(p):
    """The options that every tuner reads alike: where the study lives and how the trials run."""
    p.add_argument("--storage", help="study database URL (default sqlite:///OUT/study.db); e.g. "
                                     "postgresql://user:password@host/db or mysql+pymysql://user:password@host/db")
    p.add_argument("--minutes", type=float, help="stop starting trials after this many minutes")
    p.add_argument("--workers", type=int, default=1,
                   help="trials at once, each on its own simulator (default 1)")
    p.add_argument("--sync", action="store_true", help="synchronous mode: the simulator steps as soon as the "
                                                       "robot has answered, not in real time")
    p.add_argument("--simulator", help="the server binary (default: $MORAVELKIN_SIMULATOR, else rcssserver3d "
                                       "on the PATH)")
    p.add_argument("--agent", default=os.path.join(REPOSITORY, "build", "Moravelkin"),
                   help="the agent whose reader checks every file the run starts from, before anything starts "
                        "(default build/Moravelkin)")
    p.add_argument("--seed", type=int, help="seed of the search")


def storage_url(args):
    """--storage, else an SQLite database in the output folder."""
    return args.storage or "sqlite:///" + os.path.abspath(os.path.join(args.out, "study.db"))


def check_start_files(files, agent, say, program):
    """0, or the exit status after saying which file the agent's reader refuses and why.
    `files`: [(option, kind, path)]. A file that is not there is left to the reading that
    follows, which says so."""
    files = [f for f in files if f[2] and os.path.isfile(f[2])]
    if not files:
        return 0
    if not os.access(agent, os.X_OK):
        say("%s: no agent at %s to check the start files; build it first (cmake --build build "
            "--target Moravelkin) or name it with --agent" % (program, agent))
        return 1
    for option, kind, path in files:
        try:
            found = configcheck.faults(agent, ["%s=%s" % (kind, path)])
        except simulator.FieldError as error:
            say("%s: %s" % (program, error))
            return 1
        if found:
            say("%s: %s: the agent's reader refuses it: %s" % (program, option, "; ".join(found)))
            return EXIT_USAGE
    return 0


def _on_sigterm(signum, frame):
    raise KeyboardInterrupt  # stops like Ctrl-C: every simulator stopped, the best candidate written


def stoppable(say, work, program):
    """The exit status of work(), which SIGTERM stops as Ctrl-C does; a stopped search resumes with
    the same command."""
    previous = signal.signal(signal.SIGTERM, _on_sigterm)
    try:
        return work()
    except KeyboardInterrupt:
        say("stopped; run the same command again to resume")
        return 130
    except GivingUp as error:
        say("%s: %s" % (program, error))
        return 1
    finally:
        signal.signal(signal.SIGTERM, previous)

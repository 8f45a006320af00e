"""A series of matches, several at once: each match is a tools/match process of its own (its own
server on free loopback ports, its own report folder), started in a session of its own and
stopped by its process id.

Played here, the series lives in its folder: match-001/ and so on, series.json (the options) and
the summary. A match whose report is complete is never played again, so the same command resumes
a stopped series; the folder of a match that was cut short moves to stopped/ (nothing recorded is
lost) and the match is played anew.
"""

import json
import os
import signal
import subprocess
import sys
import time

from . import summary as summary_module
from .simulator import REPOSITORY, log_tail

MATCH = os.path.join(REPOSITORY, "tools", "match")
# Two at once is the useful most on two cores; more is allowed, with the warning the matches give.
POLL = 0.2


class Stopped(Exception):
    pass


def _on_sigterm(signum, frame):
    raise Stopped("stopped by signal %d" % signum)


def match_folder(root, number):
    return os.path.join(root, "match-%03d" % number)


class MatchProcess:
    """One tools/match run, writing its report into `folder` and its output to folder/match.log."""

    def __init__(self, number, folder, match_argv):
        self.number = number
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.log_path = os.path.join(folder, "match.log")
        self._log = open(self.log_path, "w")
        command = [sys.executable, MATCH] + list(match_argv) + ["--out", folder, "--quiet"]
        self.started = time.monotonic()
        try:
            self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self._log,
                                            stderr=subprocess.STDOUT, start_new_session=True)
        except OSError:
            self._log.close()
            raise

    def poll(self):
        status = self.process.poll()
        if status is not None and not self._log.closed:
            self._log.close()
        return status

    def stop(self, wait=60.0):
        """SIGTERM by pid: the match stops its own processes and writes what it recorded."""
        if self.process.poll() is None:
            try:
                self.process.send_signal(signal.SIGTERM)
                self.process.wait(wait)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10.0)
            except ProcessLookupError:
                pass
        self.poll()

    def outcome(self):
        """(complete, one line for the user)."""
        entry = summary_module.read_entry(self.number, self.folder)
        seconds = time.monotonic() - self.started
        if entry["report"] is not None:
            score = entry["report"]["score"]
            line = "match %d: %d : %d in %.0f s" % (self.number, score[0], score[1], seconds)
            if summary_module.behind_real_time(entry["meta"]):
                line += " (%s)" % (entry["meta"].get("real_time_note")
                                   or "the simulator ran at %.0f%% of real time" % (100 * entry["meta"]["real_time"]))
            return True, line
        why = (log_tail(self.log_path, 2) or " (no output)").replace("\n  | ", " ").strip()
        return False, "match %d failed with status %s after %.0f s: %s; see %s" % (
            self.number, self.process.returncode, seconds, why, self.log_path)


def play_pool(next_match, jobs, match_argv, on_done, say, on_poll=None):
    """Plays matches `jobs` at a time: next_match() gives (number, folder) or None when there are no
    more; on_done(number, folder, complete, stopped) is told of each. Ctrl-C and SIGTERM stop the matches
    running (by pid; each keeps what it recorded) and raise Stopped."""
    running = []
    previous = signal.signal(signal.SIGTERM, _on_sigterm)
    exhausted = False
    try:
        while True:
            while not exhausted and len(running) < jobs:
                claimed = next_match()
                if claimed is None:
                    exhausted = True
                    break
                running.append(MatchProcess(claimed[0], claimed[1], match_argv))
                say("match %d: started (%s)" % (claimed[0], claimed[1]))
            for match in [m for m in running if m.poll() is not None]:
                running.remove(match)
                complete, line = match.outcome()
                say(line)
                on_done(match.number, match.folder, complete, False)
            if exhausted and not running:
                return
            if on_poll:
                on_poll([m.number for m in running])
            time.sleep(POLL)
    except KeyboardInterrupt:
        raise Stopped("interrupted")
    finally:
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        try:
            for match in running:
                match.stop()
            for match in running:
                try:
                    on_done(match.number, match.folder, match.outcome()[0], True)
                except Exception as error:  # the others must still be recorded
                    say("match %d: %s" % (match.number, error))
        finally:
            signal.signal(signal.SIGTERM, previous)


def _settle_options(root, repeat, match_argv):
    """Records the series' options in series.json; a series resumed with other match options would
    mix two series: ValueError."""
    path = os.path.join(root, "series.json")
    if os.path.exists(path):
        with open(path) as f:
            known = json.load(f)
        if known.get("match_options") != list(match_argv):
            raise ValueError("the series in %s was played with the match options %s, not %s; give another --out"
                             % (root, " ".join(known.get("match_options") or []) or "(none)",
                                " ".join(match_argv) or "(none)"))
    with open(path, "w") as f:
        json.dump({"repeat": repeat, "match_options": list(match_argv)}, f, indent=1)


def set_aside(folder):
    """Moves a match folder that was cut short to stopped/ beside it; its new name."""
    root, name = os.path.split(folder)
    os.makedirs(os.path.join(root, "stopped"), exist_ok=True)
    k = 1
    while os.path.exists(os.path.join(root, "stopped", "%s.%d" % (name, k))):
        k += 1
    target = os.path.join(root, "stopped", "%s.%d" % (name, k))
    os.rename(folder, target)
    return target


def summarise(root, repeat):
    entries = [summary_module.read_entry(n, match_folder(root, n)) for n in range(1, repeat + 1)]
    built = summary_module.build([e for e in entries if os.path.isdir(e["folder"])], repeat)
    summary_module.write(built, root)
    return built


def run_local(root, repeat, jobs, match_argv, say=print):
    """Plays the series in `root`; the exit status: 0 when every match is complete."""
    os.makedirs(root, exist_ok=True)
    try:
        _settle_options(root, repeat, match_argv)
    except ValueError as error:
        say("tools/match: %s" % error)
        return 2
    todo = []
    for number in range(1, repeat + 1):
        folder = match_folder(root, number)
        if summary_module.is_complete(folder):
            continue
        if os.path.exists(folder):
            say("match %d was cut short; its folder is now %s" % (number, set_aside(folder)))
        todo.append(number)
    if len(todo) < repeat:
        say("resuming the series in %s: %d of %d matches already played" % (root, repeat - len(todo), repeat))
    queue = list(todo)
    failed = []

    def next_match():
        return (queue[0], match_folder(root, queue.pop(0))) if queue else None

    def done(number, folder, complete, stopped):
        if not complete:
            failed.append(number)

    started = time.monotonic()
    status = 0
    try:
        play_pool(next_match, jobs, match_argv, done, say)
    except Stopped as error:
        say("tools/match: series %s; run the same command again to resume" % error)
        status = 130
    built = summarise(root, repeat)
    say("%s (%.0f s)" % (summary_module.headline(built), time.monotonic() - started))
    say("summary: %s" % os.path.join(root, "summary.md"))
    if status == 0 and failed:
        status = 1
    return status

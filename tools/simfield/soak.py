"""The soak: one long run of tools/match with every process it starts sampled for memory and open
files, to show that neither grows over a long game.

Every SAMPLE_EVERY seconds each process below the match (the server and every player) is read
from /proc: resident memory (VmRSS) and the count of open files (/proc/PID/fd). The samples go to
samples.csv; summary.json and summary.md judge each process: its memory stays within 5% of its
value after the first minute, its open files stay constant, and none of the processes is left
running once the match has ended.
"""

import argparse
import csv
import json
import os
import signal
import subprocess
import sys
import time

from .options import positive

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SAMPLE_EVERY = 30.0
# The memory a process settles to once it has loaded everything and played a while.
SETTLED_AFTER = 60.0
MEMORY_TOLERANCE = 0.05


def _stat_field(pid, index, proc):
    """Field `index` (0: the state) after the command name of /proc/PID/stat, or None when gone."""
    try:
        with open(os.path.join(proc, str(pid), "stat")) as f:
            # The command name in brackets may hold spaces: the fields after its last ")" are fixed.
            return int(f.read().rsplit(")", 1)[1].split()[index])
    except (OSError, IndexError, ValueError):
        return None


def parent_of(pid, proc="/proc"):
    """The parent's pid of `pid`, or None when it is gone."""
    return _stat_field(pid, 1, proc)


def start_time(pid, proc="/proc"):
    """The process's start time in clock ticks after boot: with the pid it names one process."""
    return _stat_field(pid, 19, proc)


def descendants(root, proc="/proc"):
    """Every pid below `root` in the process tree."""
    children = {}
    for name in os.listdir(proc):
        if name.isdigit():
            parent = parent_of(int(name), proc)
            if parent is not None:
                children.setdefault(parent, []).append(int(name))
    found, todo = [], [root]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return sorted(found)


def label(pid, proc="/proc"):
    """"server", "L7" (a player's side from its team name and its number), or None for anything else
    (the tool's own helpers)."""
    try:
        with open(os.path.join(proc, str(pid), "cmdline"), "rb") as f:
            words = [w.decode(errors="replace") for w in f.read().split(b"\0") if w]
    except OSError:
        return None
    if not words:
        return None
    program = os.path.basename(words[0])
    if program.startswith("rcssserver3d"):
        return "server"
    if "-number" in words and "-team" in words:
        try:
            number = int(words[words.index("-number") + 1])
            team = words[words.index("-team") + 1]
        except (IndexError, ValueError):
            return None
        return "%s%d" % ("R" if team.endswith("R") else "L", number)
    return None


def read_sample(pid, proc="/proc"):
    """(resident memory in kB, open files) of a live process, or None when it is gone."""
    try:
        with open(os.path.join(proc, str(pid), "status")) as f:
            rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
        files = len(os.listdir(os.path.join(proc, str(pid), "fd")))
    except (OSError, StopIteration, ValueError, IndexError):
        return None
    return rss, files


def judge(samples, settled_after=SETTLED_AFTER, tolerance=MEMORY_TOLERANCE):
    """Per process name, from samples [(seconds since start, name, pid, rss kB, open files)]:
    the memory after the first minute (the first sample at or after `settled_after`), its largest
    departure from that (a share), the open files' range, the restarts (pids seen) and whether it
    held flat."""
    by_name = {}
    for t, name, pid, rss, files in sorted(samples):
        by_name.setdefault(name, []).append((t, pid, rss, files))
    verdicts = {}
    for name, rows in sorted(by_name.items()):
        settled = [r for r in rows if r[0] >= settled_after]
        base = settled[0][2] if settled else None
        drift = max(abs(r[2] - base) / base for r in settled) if base else None
        files = [r[3] for r in settled] or [r[3] for r in rows]
        verdicts[name] = {
            "samples": len(rows),
            "rss_settled_kb": base,
            "rss_last_kb": rows[-1][2],
            "rss_max_drift": None if drift is None else round(drift, 4),
            "files_min": min(files),
            "files_max": max(files),
            "pids": len({r[1] for r in rows}),
            "flat": drift is not None and drift <= tolerance and min(files) == max(files),
        }
    return verdicts


def summary_lines(verdicts, left_running, status, minutes):
    lines = ["# Soak", "",
             "%.1f minutes of wall time, tools/match exited with status %s; %s" % (
                 minutes, status, "nothing left running" if not left_running else
                 "LEFT RUNNING: " + ", ".join("%s (pid %d)" % (n, p) for n, p in left_running)),
             "", "| process | samples | RSS after 1 min (kB) | last (kB) | largest drift | open files | flat |",
             "|---|---|---|---|---|---|---|"]
    for name, v in verdicts.items():
        drift = "-" if v["rss_max_drift"] is None else "%.1f%%" % (100 * v["rss_max_drift"])
        files = str(v["files_min"]) if v["files_min"] == v["files_max"] else "%d-%d" % (v["files_min"], v["files_max"])
        lines.append("| %s | %d | %s | %d | %s | %s | %s |" % (name, v["samples"], v["rss_settled_kb"] or "-",
                                                              v["rss_last_kb"], drift, files,
                                                              "yes" if v["flat"] else "NO"))
    return lines


def parser():
    p = argparse.ArgumentParser(
        prog="tools/soak", allow_abbrev=False,
        description="Runs tools/match with the given options (after --) and samples every process it starts "
                    "(the server and each player) for resident memory and open files; writes samples.csv, "
                    "summary.json and summary.md into --out, next to the match's report (match/), for example "
                    "with MORAVELKIN_HALF_TIME=1800 and -- --halves 1 for a half of 30 minutes.")
    p.add_argument("--out", required=True, help="folder for the samples, the summary and the match's report")
    p.add_argument("--every", type=positive, default=SAMPLE_EVERY, metavar="SECONDS",
                   help="seconds between samples (default %.0f)" % SAMPLE_EVERY)
    p.add_argument("match_args", nargs=argparse.REMAINDER, help="-- then tools/match's options")
    return p


def main(argv=None):
    args = parser().parse_args(argv)
    match_args = args.match_args[1:] if args.match_args[:1] == ["--"] else args.match_args
    if "--out" in match_args or "--repeat" in match_args:
        sys.stderr.write("tools/soak: the match's report goes to OUT/match and a soak is one match: leave "
                         "--out and --repeat to tools/soak\n")
        return 2
    os.makedirs(args.out, exist_ok=True)
    command = [sys.executable, os.path.join(REPOSITORY, "tools", "match"), "--quiet",
               "--out", os.path.join(args.out, "match")] + match_args
    begin = time.monotonic()
    match = subprocess.Popen(command)
    samples, seen = [], {}
    previous = signal.signal(signal.SIGTERM, lambda *_: match.send_signal(signal.SIGINT))
    try:
        with open(os.path.join(args.out, "samples.csv"), "w", newline="") as out:
            writer = csv.writer(out)
            writer.writerow(["seconds", "process", "pid", "rss_kb", "open_files"])
            next_sample = begin
            while match.poll() is None:
                if time.monotonic() >= next_sample:
                    t = round(time.monotonic() - begin, 1)
                    for pid in descendants(match.pid):
                        name = label(pid)
                        sample = read_sample(pid) if name else None
                        if sample:
                            seen[(name, pid)] = start_time(pid)
                            samples.append((t, name, pid) + sample)
                            writer.writerow([t, name, pid, sample[0], sample[1]])
                    out.flush()
                    next_sample += args.every
                time.sleep(0.5)
    except KeyboardInterrupt:
        match.send_signal(signal.SIGINT)
        match.wait()
    finally:
        signal.signal(signal.SIGTERM, previous)
    time.sleep(1.0)  # the match has stopped its processes by the time it exits; give the kernel a moment
    left = sorted((name, pid) for (name, pid), started in seen.items()
                  if started is not None and start_time(pid) == started)
    verdicts = judge(samples)
    minutes = (time.monotonic() - begin) / 60.0
    with open(os.path.join(args.out, "summary.json"), "w") as f:
        json.dump({"match_status": match.returncode, "minutes": round(minutes, 2), "left_running": left,
                   "processes": verdicts}, f, indent=1)
    lines = summary_lines(verdicts, left, match.returncode, minutes)
    with open(os.path.join(args.out, "summary.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    flat = verdicts and all(v["flat"] for v in verdicts.values())
    return 0 if match.returncode == 0 and flat and not left else 1

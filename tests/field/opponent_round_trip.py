#!/usr/bin/python3
"""Field check: a match against a team folder, with our own installed team folder as the opponent.

The build is installed into a temporary folder (cmake --install, as a team is shipped) and played
against with tools/match --opponent: the match must end with status 0, its report must hold all
nine robots of each side with their ground-truth figures, replay.html must be written, and no
player of the opponent may still run afterwards.

Exit status 77 (skipped) with one line when no simulator is installed.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

TOOLS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "tools")
sys.path.insert(0, TOOLS)

from simfield import simulator  # noqa: E402

SKIPPED = 77
DURATION = 10.0
FIGURES = ("distance", "falls", "touches", "lying_share")


def opponent_players_running(copy_prefix):
    """Process ids of players run from an opponent copy (their executable lies under copy_prefix)."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink("/proc/%s/exe" % entry).startswith(copy_prefix):
                    found.append(int(entry))
            except OSError:
                continue
    return found


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", required=True, help="the build folder to install the team from")
    p.add_argument("--simulator")
    options = p.parse_args()
    try:
        simulator.find_simulator(options.simulator)
    except simulator.NoSimulator as error:
        print("%s: opponent round trip skipped" % error)
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="opponent-check-") as folder:
        team = os.path.join(folder, "Blue")
        subprocess.run(["cmake", "--install", options.build, "--prefix", team], check=True, stdout=subprocess.DEVNULL)
        out = os.path.join(folder, "report")
        command = [sys.executable, os.path.join(TOOLS, "match"), "--opponent", team, "--duration", str(DURATION),
                   "--agent", os.path.join(options.build, "Moravelkin"), "--out", out, "--quiet"]
        if options.simulator:
            command += ["--simulator", options.simulator]
        # The match copies the team under its own temporary folder, so that players left behind
        # are told apart from those of other matches running on the machine.
        private_tmp = os.path.join(folder, "tmp")
        os.mkdir(private_tmp)
        done = subprocess.run(command, capture_output=True, text=True, timeout=300,
                              env=dict(os.environ, TMPDIR=private_tmp))
        failures = []
        if done.returncode != 0:
            failures.append("tools/match exited with status %d: %s" % (done.returncode, done.stderr.strip()))
        with open(os.path.join(out, "report.json")) as f:
            report = json.load(f)
        for side in "LR":
            players = sorted(p["unum"] for p in report["players"] if p["side"] == side)
            if players != list(range(1, 10)):
                failures.append("side %s: players %s in the report, not 1 to 9" % (side, players))
        incomplete = [p for p in report["players"] if any(p.get(k) is None for k in FIGURES)]
        if incomplete:
            failures.append("%d players lack a figure of %s" % (len(incomplete), ", ".join(FIGURES)))
        if report["game_time"] < DURATION or len(report["score"]) != 2:
            failures.append("game time %.1f s, score %s" % (report["game_time"], report["score"]))
        if "Blue (right" not in " ".join(report["meta"]["teams"]):
            failures.append("teams %s" % report["meta"]["teams"])
        if not os.path.getsize(os.path.join(out, "replay.html")):
            failures.append("no replay.html")
        left = opponent_players_running(os.path.join(private_tmp, "opponent-"))
        if left:
            failures.append("opponent players still running: %s" % left)
        right = [p for p in report["players"] if p["side"] == "R"]
        print("opponent round trip: score %d : %d; the opponent walked %.1f m, fell %d times, touched the ball %d times"
              % (report["score"][0], report["score"][1], sum(p["distance"] for p in right),
                 sum(p["falls"] for p in right), sum(p["touches"] for p in right)))
        for failure in failures:
            print("FAILED: %s" % failure)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

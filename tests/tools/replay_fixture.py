"""A small recorded match for the replay's tests: 6 s at 0.04 s a frame, written as tools/match
writes it (truth.jsonl, its last line cut off mid-write, and a belief log for L1).

L1 walks from (-5, 0) to (-2, 0) facing along +x; R9 faces -x at (3, 2), falls at frame 50, stands
from frame 100 and walks to (4, 2) by frame 140; the ball rolls from the centre to (3, 0); the
left team scores at frame 120. Frames 0 to 9 are before the kick-off."""

import json
import os

import toolpath  # noqa: F401
from simfield import belief

STEP = 0.04
FRAMES = 150
KICKOFF = 10
FALL, GETUP = 50, 100
GOAL = 120
BELIEF_OFFSET = 0.5  # L1 believes itself this far to the left (+y) of where it is


def l1(n):
    return -5.0 + 3.0 * n / (FRAMES - 1), 0.0


def r9(n):
    return (3.0 + max(0, min(n, 140) - GETUP) / 40.0, 2.0)


def game_time(n):
    return round(max(0, n - KICKOFF) * STEP, 3)


def frame(n):
    up = 0.1 if FALL <= n < GETUP else 1.0
    robots = [dict(side="L", unum=1, x=l1(n)[0], y=l1(n)[1], z=0.38, heading=0.0, up=1.0),
              dict(side="R", unum=9, x=r9(n)[0], y=r9(n)[1], z=0.38 if up > 0.5 else 0.1, heading=180.0, up=up)]
    return {"n": n, "t": game_time(n), "pm": "BeforeKickOff" if n < KICKOFF else "PlayOn",
            "score": [1 if n >= GOAL else 0, 0], "ball": [3.0 * n / (FRAMES - 1), 0.0, 0.042], "robots": robots}


def write(folder, teams=None, empty_frames=0, left_only=False):
    """`teams`: meta.json's team lines, such as ["Moravelkin (left)", "Blue (right, DIR)"];
    `empty_frames`: frames without a robot before the first (numbered below 0), as the recorder
    writes them before the players connect; `left_only`: R9 left out (a team playing alone)."""
    if teams:
        with open(os.path.join(folder, "meta.json"), "w") as f:
            json.dump({"teams": teams, "monitor_step": STEP}, f)
    with open(os.path.join(folder, "truth.jsonl"), "w") as f:
        for n in range(-empty_frames, 0):
            f.write(json.dumps({"n": n, "t": 0.0, "pm": "BeforeKickOff", "score": [0, 0],
                                "ball": [0.0, 0.0, 0.042], "robots": []}) + "\n")
        for n in range(FRAMES):
            recorded = frame(n)
            if left_only:
                recorded["robots"] = [r for r in recorded["robots"] if r["side"] == "L"]
            f.write(json.dumps(recorded) + "\n")
        f.write(json.dumps(frame(FRAMES))[:40])  # the recorder stopped in the middle of a line
    with open(os.path.join(folder, "belief_L1.log"), "w") as f:
        f.write(" ".join(belief.COLUMNS) + "\n")
        for n in range(FRAMES):
            x, y = l1(n)
            mode = "BeforeKickOff" if n < KICKOFF else "PlayOn"
            f.write("%.3f %s %.3f %.3f 0.0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0.000 0.000 0.0\n"
                    % (game_time(n), mode, x, y + BELIEF_OFFSET))

"""replay.html: one self-contained page that plays a recorded match back (replay_page.html is the
page; this fills in the data).

The recording goes in compactly: every quantity is an integer channel over the frames (positions
in centimetres, headings in degrees, the up axis in hundredths), stored as differences from one
frame to the next (16-bit, wrapping: a missing value is MISSING and survives the round trip),
gzip-compressed and base64-encoded; the page inflates it with the browser's DecompressionStream.
Channels, robot by robot: x, y, heading, up; then the ball's x and y; then, for a player with a
belief log, its belief's x, y and heading in the field frame (shown as a ghost).

The recording starts at the first frame with a robot in it (the recorder starts before the players
connect), and the page opens on the last frame before play begins, where the robots stand on their
kick-off places. Each team is drawn in its colour of colours.py, as in field.png and the report.
"""

import base64
import bisect
import gzip
import html
import json
import os

from . import belief, colours, deps, truth

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "replay_page.html")
MISSING = -32768
ROBOT_CHANNELS = 4
GHOST_CHANNELS = 3


def _pack(channels, dtype):
    """Base64 of the gzip-compressed frame-to-frame differences of each channel (rows)."""
    np = deps.numpy()
    values = np.asarray(channels, dtype=np.int64)
    if values.size == 0:
        return ""
    differences = np.diff(values, axis=1, prepend=0).astype(dtype)  # wraps, as the page's sums do
    return base64.b64encode(gzip.compress(differences.tobytes(), 9, mtime=0)).decode("ascii")


def _ghosts(rows, frames, side):
    """[x, y, heading] channels of a player's belief joined to each frame by game time (missing
    before kick-off, where game time stands still, and where no line is near)."""
    rows = [r for r in rows if r["playmode"] not in ("BeforeKickOff", "")]
    times = [r["time"] for r in rows]
    out = [[MISSING] * len(frames) for _ in range(GHOST_CHANNELS)]
    for i, frame in enumerate(frames):
        if frame["pm"] in ("BeforeKickOff", "") or not times:
            continue
        j = bisect.bisect_left(times, frame["t"])
        j = min((k for k in (j - 1, j) if 0 <= k < len(times)), key=lambda k: abs(times[k] - frame["t"]))
        if abs(times[j] - frame["t"]) > belief.JOIN_TOLERANCE:
            continue
        # The turn that takes the field's frame to the team's also takes the team's back.
        x, y, heading = belief.own_frame(side, rows[j]["x"], rows[j]["y"], rows[j]["heading"])
        out[0][i], out[1][i], out[2][i] = round(100 * x), round(100 * y), round(heading)
    return out


def _changes(frames, value):
    """[[frame index, value]] where value(frame) changes."""
    out = []
    for i, frame in enumerate(frames):
        v = value(frame)
        if not out or out[-1][1] != v:
            out.append([i, v])
    return out


def _opening_frame(frames):
    """The frame the page opens on: the last before play begins, where every robot stands on its
    kick-off place; without a kick-off, the first with the most robots."""
    begins = next((i for i, f in enumerate(frames) if f.get("pm") not in ("BeforeKickOff", "")), None)
    if begins is not None:
        return max(0, begins - 1)
    most = max((len(f["robots"]) for f in frames), default=0)
    return next((i for i, f in enumerate(frames) if len(f["robots"]) == most), 0)


def data(frames, step, beliefs=None, meta=None):
    """The page's data as a dict (see the module's note)."""
    beliefs = beliefs or {}
    # The recorder starts before the players connect: an empty field is nothing to show.
    first = next((i for i, f in enumerate(frames) if f["robots"]), 0)
    frames = frames[first:]
    robots = sorted({(r["side"], r["unum"]) for f in frames for r in f["robots"]})
    index = {key: k for k, key in enumerate(robots)}
    n = len(frames)
    channels = [[MISSING] * n for _ in range(ROBOT_CHANNELS * len(robots) + 2)]
    for i, frame in enumerate(frames):
        for r in frame["robots"]:
            base = ROBOT_CHANNELS * index[(r["side"], r["unum"])]
            channels[base][i] = round(100 * r["x"])
            channels[base + 1][i] = round(100 * r["y"])
            channels[base + 2][i] = round(r["heading"])
            channels[base + 3][i] = round(100 * r["up"])
        if frame.get("ball"):
            channels[-2][i], channels[-1][i] = round(100 * frame["ball"][0]), round(100 * frame["ball"][1])
    ghosts = [key for key in robots if beliefs.get(key)]
    for key in ghosts:
        channels += _ghosts(beliefs[key], frames, key[0])
    clock = [[frame.get("n", i) for i, frame in enumerate(frames)], [round(1000 * f["t"]) for f in frames]]
    seconds = [frame.get("n", i) * step for i, frame in enumerate(frames)]
    falls = []
    for key, track in truth.tracks(frames, step).items():
        for event in truth.falls(track):
            start = bisect.bisect_left(seconds, event["s"] - 1e-6)
            end = None
            if event["getup"] is not None:
                end = bisect.bisect_left(seconds, event["s"] + event["getup"] - 1e-6)
            falls.append([start, index[key], round(100 * event["x"]), round(100 * event["y"]), end])
    falls.sort()
    return {
        "frames": n,
        "step": step,
        "robots": [[side, unum] for side, unum in robots],
        "ghosts": [index[key] for key in ghosts],
        "channels": _pack(channels, "<i2"),
        "clock": _pack(clock, "<i4"),
        "score": _changes(frames, lambda f: f.get("score", [0, 0])),
        "modes": _changes(frames, lambda f: f.get("pm", "")),
        "halves": _changes(frames, lambda f: f.get("half", 1)),
        "falls": falls,
        "opening": _opening_frame(frames),
        "teams": {side: {"name": team["name"] or "%s team" % colours.SIDE_WORDS[side], "colour": team["colour"]}
                  for side, team in colours.team_colours(meta).items()},
    }


def page(payload, title):
    with open(PAGE) as f:
        template = f.read()
    # "</" must not close the page's script element early.
    text = json.dumps(payload, separators=(",", ":")).replace("</", "<\\/")
    return template.replace("/*REPLAY_DATA*/null", text).replace("<!--TITLE-->", html.escape(title))


def write(folder, frames, beliefs, step, title, meta=None):
    path = os.path.join(folder, "replay.html")
    with open(path, "w") as f:
        f.write(page(data(frames, step, beliefs, meta), title))
    return path

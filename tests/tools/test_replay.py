"""replay.html's data without a browser: what the page decodes is the recording, to the centimetre."""

import base64
import gzip
import json
import os
import re
import tempfile
import unittest

import numpy

import toolpath  # noqa: F401
import replay_fixture
from test_match import run
from simfield import colours, replay


def page_data(path):
    with open(path) as f:
        text = f.read()
    return json.loads(re.search(r"const DATA = (.*);\n", text).group(1).replace("<\\/", "</"))


def decode(text, dtype, rows):
    """As the page does it: inflate, then sum each row's differences, wrapping."""
    values = numpy.frombuffer(gzip.decompress(base64.b64decode(text)), dtype=dtype)
    return numpy.cumsum(values.reshape(rows, -1), axis=1, dtype=dtype)


class ReplayDataTest(unittest.TestCase):
    def test_the_page_holds_the_recording(self):
        with tempfile.TemporaryDirectory() as folder:
            replay_fixture.write(folder)
            done = run("--report-only", folder)
            self.assertEqual(done.returncode, 0, done.stderr)
            data = page_data(os.path.join(folder, "replay.html"))
        n = replay_fixture.FRAMES
        self.assertEqual((data["frames"], data["robots"], data["ghosts"]), (n, [["L", 1], ["R", 9]], [0]))
        channels = decode(data["channels"], "<i2", 2 * replay.ROBOT_CHANNELS + 2 + replay.GHOST_CHANNELS)
        for frame in (0, 60, n - 1):
            x, y = replay_fixture.l1(frame)
            self.assertEqual(list(channels[0:4, frame]), [round(100 * x), round(100 * y), 0, 100])
            self.assertEqual(channels[7, frame], 10 if replay_fixture.FALL <= frame < replay_fixture.GETUP else 100)
            self.assertEqual(channels[8, frame], round(300 * frame / (n - 1)))
            # The belief is missing before the kick-off, where game time stands still.
            ghost = [replay.MISSING] * 2 if frame < replay_fixture.KICKOFF else [
                round(100 * x), round(100 * (y + replay_fixture.BELIEF_OFFSET))]
            self.assertEqual(list(channels[10:12, frame]), ghost)
        clock = decode(data["clock"], "<i4", 2)
        self.assertEqual(list(clock[0]), list(range(n)))
        self.assertEqual(clock[1, -1], round(1000 * replay_fixture.game_time(n - 1)))
        self.assertEqual(data["score"], [[0, [0, 0]], [replay_fixture.GOAL, [1, 0]]])
        self.assertEqual(data["falls"], [[replay_fixture.FALL, 1, 300, 200, replay_fixture.GETUP]])

    def test_no_empty_first_frame_it_opens_at_the_kick_off_in_the_teams_colours(self):
        with tempfile.TemporaryDirectory() as folder:
            replay_fixture.write(folder, teams=["Moravelkin (left)", "Blue (right, /teams/Blue)"], empty_frames=25)
            done = run("--report-only", folder)
            self.assertEqual(done.returncode, 0, done.stderr)
            data = page_data(os.path.join(folder, "replay.html"))
            with open(os.path.join(folder, "report.md")) as f:
                report = f.read()
        # The frames before any robot appeared are left out; the page opens on the last frame
        # before play began, where every robot stands on its kick-off place.
        self.assertEqual(data["frames"], replay_fixture.FRAMES)
        self.assertEqual(data["opening"], replay_fixture.KICKOFF - 1)
        self.assertEqual(data["falls"], [[replay_fixture.FALL, 1, 300, 200, replay_fixture.GETUP]])
        self.assertEqual(data["teams"], {"L": {"name": "Moravelkin", "colour": colours.NAMED["red"]},
                                         "R": {"name": "Blue", "colour": colours.NAMED["blue"]}})
        self.assertIn("Colours: Moravelkin (left) red, Blue (right) blue", report)

    def test_the_opening_frame_without_a_kick_off(self):
        robot = {"side": "L", "unum": 1, "x": 0, "y": 0, "z": 0.38, "heading": 0, "up": 1}
        cases = [
            # (play modes and robot counts of the frames, the frame the page opens on)
            ([("BeforeKickOff", 1), ("BeforeKickOff", 2), ("KickOff_Left", 2)], 1),
            ([("PlayOn", 2), ("PlayOn", 2)], 0),
            ([("BeforeKickOff", 1), ("BeforeKickOff", 2), ("BeforeKickOff", 1)], 1),
        ]
        for modes, opening in cases:
            with self.subTest(modes=modes):
                frames = [{"n": i, "t": 0.0, "pm": pm, "ball": None, "robots": [dict(robot, unum=u + 1) for u in range(k)]}
                          for i, (pm, k) in enumerate(modes)]
                self.assertEqual(replay.data(frames, 0.04)["opening"], opening)

    def test_the_half_of_each_frame_for_the_bar(self):
        frames = [replay_fixture.frame(n) for n in range(10)]
        for n, f in enumerate(frames):
            f["half"] = 1 if n < 6 else 2
        self.assertEqual(replay.data(frames, 0.04)["halves"], [[0, 1], [6, 2]])
        # A recording from before the halves were recorded is all one half.
        for f in frames:
            del f["half"]
        self.assertEqual(replay.data(frames, 0.04)["halves"], [[0, 1]])

    def test_values_past_the_sixteen_bits_of_a_difference(self):
        # A robot that appears (from MISSING) far up the field: differences wrap, sums unwrap them.
        values = [[replay.MISSING, 30000, -30000, replay.MISSING, 5]]
        decoded = decode(replay._pack(values, "<i2"), "<i2", 1)
        self.assertEqual(list(decoded[0]), values[0])

    def test_a_recording_without_frames_still_gives_a_page(self):
        with tempfile.TemporaryDirectory() as folder:
            open(os.path.join(folder, "truth.jsonl"), "w").close()
            done = run("--report-only", folder)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(page_data(os.path.join(folder, "replay.html"))["frames"], 0)


if __name__ == "__main__":
    unittest.main()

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
from simfield import replay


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

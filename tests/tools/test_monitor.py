"""The monitor client over a loopback socket: framing, the recorder, asking for a full scene."""

import json
import os
import socket
import struct
import tempfile
import threading
import time
import unittest

import toolpath  # noqa: F401
from simfield import monitor

FULL = ("((time 0)(play_modes BeforeKickOff PlayOn)(play_mode 0))(RSG 0 1)((nd TRF (SLT 1 0 0 0 0 1 0 0 0 0 1 0 "
        "0 0 0.042 1) (nd StaticMesh (load models/soccerball.obj))))")


def update(t, x):
    return "((time %g)(play_mode 1))(RDS 0 1)((nd (SLT 1 0 0 0 0 1 0 0 0 0 1 0 %g 0 0.042 1) (nd StaticMesh)))" % (t, x)


def frame(text):
    data = text.encode()
    return struct.pack(">I", len(data)) + data


class FakeMonitorPort:
    """Accepts one monitor, sends it `messages`, records what it sends back, then closes."""

    def __init__(self, messages, linger=0.5):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.port = self.listener.getsockname()[1]
        self.received = b""
        self.messages = messages
        self.linger = linger
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        conn, _ = self.listener.accept()
        conn.settimeout(0.1)
        for message in self.messages:
            conn.sendall(message)
            time.sleep(0.01)
        deadline = time.monotonic() + self.linger
        while time.monotonic() < deadline:
            try:
                chunk = conn.recv(4096)
                if not chunk:
                    break
                self.received += chunk
            except socket.timeout:
                pass
        conn.close()
        self.listener.close()


class RecorderTest(unittest.TestCase):
    def record(self, messages):
        server = FakeMonitorPort(messages)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "truth.jsonl")
            recorder = monitor.TruthRecorder(monitor.MonitorClient(server.port), path).start()
            server.thread.join(5)
            deadline = time.monotonic() + 5
            while recorder.alive and time.monotonic() < deadline:
                time.sleep(0.02)
            recorder.stop()
            with open(path) as f:
                frames = [json.loads(line) for line in f]
        return frames, recorder, server.received

    def test_frames_split_across_reads_are_recorded_in_order(self):
        stream = frame(FULL) + frame(update(0.02, 1.0)) + frame(update(0.04, 2.0))
        # Cut the stream in odd places, inside the length prefix too.
        pieces = [stream[:2], stream[2:50], stream[50:len(stream) - 3], stream[len(stream) - 3:]]
        frames, recorder, received = self.record(pieces)
        self.assertEqual([(f["n"], f["t"], f["pm"], f["ball"][0]) for f in frames],
                         [(0, 0.0, "BeforeKickOff", 0.0), (1, 0.02, "PlayOn", 1.0), (2, 0.04, "PlayOn", 2.0)])
        self.assertEqual(recorder.error, "the server closed its monitor port")
        self.assertEqual(received, b"")

    def test_a_message_that_does_not_fit_asks_once_for_a_full_scene(self):
        bad = "((time 0.04))(RDS 0 1)((nd)(nd))"
        frames, _, received = self.record([frame(FULL), frame(bad), frame(bad), frame(FULL), frame(update(0.1, 3.0))])
        self.assertEqual(received, frame("(reqfullstate)"))
        self.assertEqual([f["n"] for f in frames], [0, 3, 4])
        self.assertEqual(frames[-1]["ball"][0], 3.0)

    def test_an_oversized_length_ends_the_stream_with_a_reason(self):
        _, recorder, _ = self.record([frame(FULL), struct.pack(">I", 1 << 30)])
        self.assertIn("monitor message of", recorder.error)

    def test_trainer_commands_are_framed(self):
        server = FakeMonitorPort([])
        client = monitor.MonitorClient(server.port)
        client.kick_off("Left")
        client.place_ball(-0.5, 0.25)
        client.move_robot(9, "R", 1.0, 2.0, 90)
        time.sleep(0.1)
        client.close()
        server.thread.join(5)
        self.assertEqual(server.received,
                         frame("(kickOff Left)") + frame("(ball (pos -0.500 0.250 0.042) (vel 0.000 0.000 0))")
                         + frame("(agent (unum 9) (team Right) (move 1.000 2.000 0.35 90.0))"))


if __name__ == "__main__":
    unittest.main()

"""The delaying proxy between the server and one player, against a fake server: each message
late by its settings, the order and framing kept, the player's messages passed on, all counted."""

import argparse
import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import toolpath
from simfield import proxy

PROXY = os.path.join(toolpath.REPOSITORY, "tools", "simfield", "proxy.py")
MESSAGES = 60
PERIOD = 0.02  # the server's cycle


def frame(text):
    data = text.encode()
    return struct.pack(">I", len(data)) + data


def read_frame(sock):
    header = proxy.read_exactly(sock, 4)
    return None if header is None else proxy.read_exactly(sock, struct.unpack(">I", header)[0]).decode()


class FakeServer:
    """Listens; to the one connection sends MESSAGES frames a cycle apart, each naming its number,
    and keeps what the player sends."""

    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.sent_at = {}
        self.received = []
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        conn, _ = self.listener.accept()
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        reader = threading.Thread(target=self.read, args=(conn,), daemon=True)
        reader.start()
        # One long message among them: the framing must hold whatever the length.
        for k in range(MESSAGES):
            self.sent_at[k] = time.monotonic()
            conn.sendall(frame("(time (now %d))%s" % (k, "x" * (20000 if k == 7 else 0))))
            time.sleep(PERIOD)
        reader.join(10.0)
        conn.close()
        self.listener.close()

    def read(self, conn):
        while True:
            header = proxy.read_exactly(conn, 4)
            if header is None:
                return
            self.received.append(proxy.read_exactly(conn, struct.unpack(">I", header)[0]).decode())


class ProxyRun:
    def __init__(self, folder, *options):
        self.server = FakeServer()
        self.stats = os.path.join(folder, "stats.json")
        port_file = os.path.join(folder, "port")
        self.process = subprocess.Popen([sys.executable, PROXY, "--listen-port", "0", "--server-port",
                                         str(self.server.port), "--stats", self.stats, "--port-file", port_file,
                                         "--seed", "7"] + list(options))
        deadline = time.monotonic() + 10
        while not os.path.exists(port_file) and time.monotonic() < deadline:
            time.sleep(0.05)
        with open(port_file) as f:
            self.port = int(f.read())

    def play(self):
        """Connects as the player, answers every message at once; [(number, arrival - sent)]."""
        arrivals = []
        with socket.create_connection(("127.0.0.1", self.port)) as player:
            for _ in range(MESSAGES):
                text = read_frame(player)
                now = time.monotonic()
                number = int(text.split()[2].split(")")[0])
                arrivals.append((number, now - self.server.sent_at[number], now, len(text)))
                player.sendall(frame("(answer %d)" % number))
        # Once the player has gone the proxy closes the server's side, and the server stops.
        self.server.thread.join(10.0)
        return arrivals

    def close(self):
        self.process.send_signal(2)
        self.process.wait(10)
        with open(self.stats) as f:
            return json.load(f)


class ProxyTest(unittest.TestCase):
    def run_proxy(self, *options):
        with tempfile.TemporaryDirectory() as folder:
            run = ProxyRun(folder, *options)
            try:
                arrivals = run.play()
            finally:
                stats = run.close()
            return arrivals, stats, run.server.received

    def check_common(self, arrivals, stats, received):
        self.assertEqual([a[0] for a in arrivals], list(range(MESSAGES)), "order kept")
        self.assertEqual(arrivals[7][3], len("(time (now 7))") + 20000, "a long message whole")
        self.assertEqual(received, ["(answer %d)" % k for k in range(MESSAGES)])
        self.assertEqual(stats["server_messages"], MESSAGES)
        self.assertEqual(stats["player_messages"], MESSAGES)
        self.assertEqual(stats["connections"], 1)

    def test_delay_and_jitter_within_their_settings(self):
        cases = [((), 0, 0), (("--delay", "40"), 40, 0), (("--jitter", "100"), 0, 100),
                 (("--delay", "30", "--jitter", "60"), 30, 60)]
        slack = 0.03  # scheduling on a busy machine
        for options, delay, jitter in cases:
            with self.subTest(options=options):
                arrivals, stats, received = self.run_proxy(*options)
                self.check_common(arrivals, stats, received)
                late = [a[1] for a in arrivals]
                # Never earlier than the delay; later than delay + jitter only by a message held
                # behind an earlier one that drew a longer wait, which keeps the order.
                self.assertGreaterEqual(min(late), delay / 1000.0 - 0.002, options)
                self.assertLessEqual(max(late), (delay + jitter) / 1000.0 + slack, options)
                self.assertGreaterEqual(stats["delay_ms"]["min"], delay - 2)
                self.assertLessEqual(stats["delay_ms"]["max"], delay + jitter + 1000 * slack)
                if jitter:
                    # The jitter is really there: the delays spread over a good part of it.
                    self.assertGreater(max(late) - min(late), 0.4 * jitter / 1000.0, options)
                    self.assertGreater(stats["delay_ms"]["mean"], delay + 0.2 * jitter)
                else:
                    self.assertLess(max(late) - min(late), slack, options)

    def test_bunched_messages_arrive_together(self):
        arrivals, stats, received = self.run_proxy("--bunch", "3")
        self.check_common(arrivals, stats, received)
        times = [a[2] for a in arrivals]
        for start in range(0, MESSAGES, 3):
            group = times[start:start + 3]
            self.assertLess(group[-1] - group[0], 0.01, "bunch from message %d" % start)
            if start:
                self.assertGreater(group[0] - times[start - 1], 2 * PERIOD - 0.015, "gap before %d" % start)


class SettingTest(unittest.TestCase):
    def test_values(self):
        good = {"L9:jitter=100ms": ("L", 9, {"delay": 0.0, "jitter": 100.0, "bunch": 1}),
                "R2:delay=20,jitter=50ms,bunch=3": ("R", 2, {"delay": 20.0, "jitter": 50.0, "bunch": 3}),
                "L1:": ("L", 1, {"delay": 0.0, "jitter": 0.0, "bunch": 1})}
        for text, expected in good.items():
            self.assertEqual(proxy.parse_setting(text), expected, text)
        bad = {"L9": "SIDE NUMBER", "L0:jitter=1": "SIDE NUMBER", "L9:speed=3": "unknown setting",
               "L9:jitter=-5": "0 to 5000", "L9:jitter=abc": "0 to 5000", "L9:delay=9000": "0 to 5000",
               "L9:bunch=0": "whole number", "L9:bunch=1.5": "whole number", "L9:jitter=nan": "0 to 5000"}
        for text, said in bad.items():
            with self.assertRaises(argparse.ArgumentTypeError, msg=text) as caught:
                proxy.parse_setting(text)
            self.assertIn(said, str(caught.exception), text)


if __name__ == "__main__":
    unittest.main()

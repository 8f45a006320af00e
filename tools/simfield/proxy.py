"""A loopback proxy between the server and one player that makes the server's messages late,
jittered and bunched, keeping the length-prefixed framing intact.

Each server message is held `delay` plus a random share of `jitter` (uniform, in milliseconds)
after it arrived, and never sent before the one ahead of it: the order stays. With `bunch` N the
messages go out N at a time, when the last of them is due. The player's messages pass straight
through. Counts of the frames both ways and the delays given go to a JSON file (--stats), every
second and at the end (SIGTERM or SIGINT).

    python3 tools/simfield/proxy.py --listen-port P --server-port S --jitter 100 --stats proxy.json

tools/match starts one with `--proxy L9:jitter=100ms` (see parse_setting).
"""

import argparse
import heapq
import json
import os
import random
import re
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

HEADER = 4
_SETTING = re.compile(r"^([LR])([1-9]):(.*)$")
_KEYS = ("delay", "jitter", "bunch")


def parse_setting(text):
    """"L9:jitter=100ms,delay=20ms,bunch=3" -> ("L", 9, {"delay": 20.0, "jitter": 100.0, "bunch": 3}).
    Times in ms (the unit may be written), bunch a whole number of messages from 1."""
    found = _SETTING.match(text.strip())
    if not found:
        raise argparse.ArgumentTypeError("proxy: '%s' is not SIDE NUMBER:SETTINGS such as L9:jitter=100ms" % text)
    settings = {"delay": 0.0, "jitter": 0.0, "bunch": 1}
    for part in filter(None, found.group(3).split(",")):
        key, _, value = part.partition("=")
        key = key.strip()
        if key not in _KEYS:
            raise argparse.ArgumentTypeError("proxy: '%s': unknown setting '%s' (delay, jitter, bunch)" % (text, key))
        try:
            if key == "bunch":
                number = int(value)
                if number < 1:
                    raise ValueError
            else:
                number = float(value.strip()[:-2] if value.strip().endswith("ms") else value)
                if not (0 <= number <= 5000):
                    raise ValueError
        except ValueError:
            raise argparse.ArgumentTypeError("proxy: '%s': %s must be %s" % (
                text, key, "a whole number from 1" if key == "bunch" else "0 to 5000 ms"))
        settings[key] = number
    return found.group(1), int(found.group(2)), settings


class Stats:
    def __init__(self, path, settings):
        self.path = path
        self.settings = settings
        self.lock = threading.Lock()
        self.to_player = 0
        self.to_server = 0
        self.delays = []  # ms each server message was held (arrival to its write to the player)
        self.connections = 0

    def as_dict(self):
        with self.lock:
            d = sorted(self.delays)
            out = {"settings": self.settings, "connections": self.connections, "server_messages": self.to_player,
                   "player_messages": self.to_server}
            if d:
                out["delay_ms"] = {"min": round(d[0], 2), "mean": round(sum(d) / len(d), 2),
                                   "median": round(d[len(d) // 2], 2), "max": round(d[-1], 2)}
            return out

    def write(self):
        if not self.path:
            return
        temporary = self.path + ".tmp"
        with open(temporary, "w") as f:
            json.dump(self.as_dict(), f, indent=1)
        os.replace(temporary, self.path)


def read_exactly(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def read_frame(sock):
    header = read_exactly(sock, HEADER)
    if header is None:
        return None
    payload = read_exactly(sock, struct.unpack(">I", header)[0])
    return None if payload is None else header + payload


def forward_player(player, server, stats):
    """The player's frames, straight to the server."""
    try:
        while True:
            frame = read_frame(player)
            if frame is None:
                break
            server.sendall(frame)
            with stats.lock:
                stats.to_server += 1
    except OSError:
        pass
    for s in (server, player):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


class Delayer:
    """Holds the server's frames and writes each to the player when it is due."""

    def __init__(self, player, settings, stats, rng):
        self.player = player
        self.delay = settings["delay"] / 1000.0
        self.jitter = settings["jitter"] / 1000.0
        self.bunch = settings["bunch"]
        self.stats = stats
        self.rng = rng
        self.queue = []  # (due, sequence, arrived, frame)
        self.held = []  # frames of an unfinished bunch: (arrived, frame)
        self.last_due = 0.0
        self.sequence = 0
        self.cv = threading.Condition()
        self.closed = False

    def arrive(self, frame, now):
        with self.cv:
            self.held.append((now, frame))
            if len(self.held) < self.bunch:
                return
            due = max(now + self.delay + self.rng.uniform(0, self.jitter), self.last_due)
            self.last_due = due
            for arrived, held in self.held:
                heapq.heappush(self.queue, (due, self.sequence, arrived, held))
                self.sequence += 1
            self.held = []
            self.cv.notify()

    def close(self):
        with self.cv:
            self.closed = True
            self.cv.notify()

    def run(self):
        while True:
            with self.cv:
                while not self.queue and not self.closed:
                    self.cv.wait()
                if not self.queue:
                    return
                due = self.queue[0][0]
                wait = due - time.monotonic()
                if wait > 0:
                    self.cv.wait(wait)
                    continue
                _, _, arrived, frame = heapq.heappop(self.queue)
            try:
                self.player.sendall(frame)
            except OSError:
                return
            with self.stats.lock:
                self.stats.to_player += 1
                self.stats.delays.append((time.monotonic() - arrived) * 1000.0)


def serve_one(player, server_port, settings, stats, rng):
    server = socket.create_connection(("127.0.0.1", server_port))
    server.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    player.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    delayer = Delayer(player, settings, stats, rng)
    writer = threading.Thread(target=delayer.run, daemon=True)
    writer.start()
    upstream = threading.Thread(target=forward_player, args=(player, server, stats), daemon=True)
    upstream.start()
    try:
        while True:
            frame = read_frame(server)
            if frame is None:
                break
            delayer.arrive(frame, time.monotonic())
    except OSError:
        pass
    delayer.close()
    writer.join(10.0)
    for s in (player, server):
        try:
            s.close()
        except OSError:
            pass


class Launched:
    """A proxy process for one player of a match, stopped by process id."""

    def __init__(self, settings, server_port, folder, name):
        self.stats = os.path.join(folder, "proxy_%s.json" % name)
        self.log_path = os.path.join(folder, "proxy_%s.log" % name)
        port_file = os.path.join(folder, "proxy_%s.port" % name)
        self._log = open(self.log_path, "w")
        self.process = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "--listen-port", "0", "--server-port", str(server_port),
             "--delay", str(settings["delay"]), "--jitter", str(settings["jitter"]), "--bunch", str(settings["bunch"]),
             "--stats", self.stats, "--port-file", port_file],
            stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT, start_new_session=True)
        deadline = time.monotonic() + 10.0
        while not os.path.exists(port_file):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise OSError("the proxy for %s did not start; see %s" % (name, self.log_path))
            time.sleep(0.05)
        with open(port_file) as f:
            self.port = int(f.read())
        os.remove(port_file)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
            try:
                self.process.wait(5.0)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5.0)
        self._log.close()


def main(argv=None):
    p = argparse.ArgumentParser(prog="proxy.py", description=__doc__.split("\n\n")[0])
    p.add_argument("--listen-port", type=int, required=True, help="the port the player connects to (0: a free one, "
                                                                   "written to --port-file)")
    p.add_argument("--server-port", type=int, required=True, help="the server's agent port")
    p.add_argument("--delay", type=float, default=0.0, help="ms every server message is held at least")
    p.add_argument("--jitter", type=float, default=0.0, help="up to this many ms more, at random")
    p.add_argument("--bunch", type=int, default=1, help="send the server's messages this many at a time")
    p.add_argument("--seed", type=int, help="random seed (default: from the clock)")
    p.add_argument("--stats", help="JSON file of the counts and delays")
    p.add_argument("--port-file", help="file the listening port is written to once it listens")
    args = p.parse_args(argv)
    if args.delay < 0 or args.jitter < 0 or args.bunch < 1:
        p.error("--delay and --jitter must not be negative, --bunch at least 1")
    settings = {"delay": args.delay, "jitter": args.jitter, "bunch": args.bunch}
    stats = Stats(args.stats, settings)
    rng = random.Random(args.seed)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.listen_port))
    listener.listen(4)
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write(str(listener.getsockname()[1]))
        os.replace(args.port_file + ".tmp", args.port_file)
    stop = threading.Event()

    def on_signal(signum, frame):
        stop.set()
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)

    def keep_writing():
        while not stop.wait(1.0):
            stats.write()

    threading.Thread(target=keep_writing, daemon=True).start()
    try:
        while True:
            player, _ = listener.accept()
            with stats.lock:
                stats.connections += 1
            threading.Thread(target=serve_one, args=(player, args.server_port, settings, stats, rng),
                             daemon=True).start()
    except KeyboardInterrupt:
        pass
    finally:
        stop.set()
        stats.write()
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The simulator's monitor port: a framed client, trainer commands and a ground-truth recorder.

Framing is as for agents: a 4-byte big-endian length, then the text. The same connection takes
trainer commands such as ``(kickOff Left)`` or ``(ball (pos X Y Z) (vel 0 0 0))``.
"""

import json
import socket
import struct
import threading
import time

from . import scene as scene_module
from . import sexpr

# A ball at rest on the ground has its centre this high.
BALL_REST_Z = 0.042
_MAX_MESSAGE = 16 * 1024 * 1024


class MonitorError(RuntimeError):
    pass


class MonitorClient:
    """One connection to the monitor port."""

    def __init__(self, port, host="127.0.0.1", timeout=10.0):
        self._sock = socket.create_connection((host, port), timeout=timeout)
        self._sock.settimeout(timeout)
        self._send_lock = threading.Lock()

    def close(self):
        try:
            self._sock.close()
        except OSError:
            pass

    def _read_exactly(self, n):
        chunks = []
        while n > 0:
            try:
                chunk = self._sock.recv(min(n, 1 << 20))
            except socket.timeout:
                raise MonitorError("the server sent nothing on its monitor port for %.0f s" % self._sock.gettimeout())
            except OSError as error:
                raise MonitorError("monitor connection: %s" % error)
            if not chunk:
                raise MonitorError("the server closed its monitor port")
            chunks.append(chunk)
            n -= len(chunk)
        return b"".join(chunks)

    def read_message(self):
        (length,) = struct.unpack(">I", self._read_exactly(4))
        if length > _MAX_MESSAGE:
            raise MonitorError("monitor message of %d bytes" % length)
        return self._read_exactly(length).decode("ascii", errors="replace")

    def send(self, command):
        data = command.encode("ascii")
        with self._send_lock:
            try:
                self._sock.sendall(struct.pack(">I", len(data)) + data)
            except OSError as error:
                raise MonitorError("monitor connection: %s" % error)

    # Trainer commands.
    def kick_off(self, side="Left"):
        self.send("(kickOff %s)" % side)

    def play_mode(self, name):
        self.send("(playMode %s)" % name)

    def place_ball(self, x, y, vx=0.0, vy=0.0):
        self.send("(ball (pos %.3f %.3f %.3f) (vel %.3f %.3f 0))" % (x, y, BALL_REST_Z, vx, vy))

    def move_robot(self, unum, side, x, y, yaw_degrees):
        team = "Left" if side == "L" else "Right"
        self.send("(agent (unum %d) (team %s) (move %.3f %.3f 0.35 %.1f))" % (unum, team, x, y, yaw_degrees))

    def request_full_state(self):
        self.send("(reqfullstate)")

    def frames(self, tracker=None):
        """Yields the tracker after each message; asks for a full scene when one does not fit."""
        tracker = tracker or scene_module.SceneTracker()
        asked = False
        while True:
            text = self.read_message()
            try:
                tracker.apply(text)
                asked = False
            except (scene_module.SceneError, sexpr.ParseError):
                # Ask once; the updates that arrive before the full scene keep failing.
                if not asked:
                    self.request_full_state()
                asked = True
                continue
            if tracker.has_scene:
                yield tracker


class TruthRecorder:
    """Reads the monitor stream in a thread and writes one JSON line per frame.

    Besides the file, the latest frame is kept for the caller (`latest()`); `error` holds why the
    stream ended early, if it did.
    """

    def __init__(self, client, path=None):
        self.client = client
        self._path = path
        self._lock = threading.Lock()
        self._latest = None
        self._stop = threading.Event()
        self.error = None
        self.frame_count = 0
        self.last_frame_wall = None
        self._thread = threading.Thread(target=self._run, name="truth", daemon=True)

    def start(self):
        self._thread.start()
        return self

    def latest(self):
        with self._lock:
            return self._latest

    def _run(self):
        out = open(self._path, "w") if self._path else None
        start = time.monotonic()
        try:
            for tracker in self.client.frames():
                frame = tracker.frame()
                frame["wall"] = round(time.monotonic() - start, 3)
                if out:
                    out.write(json.dumps(frame, separators=(",", ":")) + "\n")
                with self._lock:
                    self._latest = frame
                    self.frame_count += 1
                    self.last_frame_wall = time.monotonic()
                if self._stop.is_set():
                    break
        except MonitorError as error:
            if not self._stop.is_set():
                self.error = str(error)
        except Exception as error:  # a fault in the reader must not pass silently
            self.error = "monitor reader: %r" % error
        finally:
            if out:
                out.close()

    def stop(self, timeout=5.0):
        self._stop.set()
        self.client.close()
        self._thread.join(timeout)

    @property
    def alive(self):
        return self._thread.is_alive()

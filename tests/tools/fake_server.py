"""A stand-in for the simulator server in the match tool's tests.

It listens on the ports given as --agent-port and --server-port (loopback), holds agent
connections without a word, and sends monitor frames every 0.02 s: a scene with the ball and a
registered left player 9; game time starts to run at "(kickOff Left)". SIGINT ends it.
FAKE_SERVER_SCORE="2 1" makes the score 2 : 1 from the kick-off on.
"""

import os

import socket
import struct
import sys
import threading
import time

IDENTITY_ROTATION = "0 -1 0 0 1 0 0 0 0 0 1 0"


def frame(text):
    data = text.encode()
    return struct.pack(">I", len(data)) + data


def scene(x, full):
    if full:
        return ("(RSG 0 1)((nd TRF (SLT 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0.042 1) (nd StaticMesh (load "
                "models/soccerball.obj)))(nd TRF (SLT %s %g 0 0.35 1) (nd TRF (SLT 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1) "
                "(nd StaticMesh (load models/naobody.obj) (resetMaterials matNum9 matLeft)))))" % (IDENTITY_ROTATION, x))
    return "(RDS 0 1)((nd (nd StaticMesh))(nd (SLT %s %g 0 0.35 1) (nd (nd StaticMesh))))" % (IDENTITY_ROTATION, x)


def monitor(conn):
    kicked_off = threading.Event()

    def read_commands():
        data = b""
        while True:
            chunk = conn.recv(4096)
            if not chunk:
                return
            data += chunk
            if b"(kickOff Left)" in data:
                kicked_off.set()

    threading.Thread(target=read_commands, daemon=True).start()
    game_time = 0.0
    first = True
    goals = os.environ.get("FAKE_SERVER_SCORE", "0 0").split()
    while True:
        if kicked_off.is_set():
            game_time += 0.02
        mode = 3 if kicked_off.is_set() else 0
        score = "(score_left %s)(score_right %s)" % tuple(goals) if kicked_off.is_set() else ""
        text = "((time %.2f)(play_modes BeforeKickOff KickOff_Left KickOff_Right PlayOn)(play_mode %d)%s)%s" % (
            game_time, mode, score, scene(-2.44 + game_time * 0.1, first))
        conn.sendall(frame(text))
        first = False
        time.sleep(0.02)


def main():
    args = sys.argv[1:]
    listeners = {}
    for name in ("--agent-port", "--server-port"):
        s = socket.socket()
        s.bind(("127.0.0.1", int(args[args.index(name) + 1])))
        s.listen(20)
        listeners[name] = s
    held = []

    def hold_agents():
        while True:
            held.append(listeners["--agent-port"].accept()[0])

    threading.Thread(target=hold_agents, daemon=True).start()
    conn, _ = listeners["--server-port"].accept()
    try:
        monitor(conn)
    except (KeyboardInterrupt, OSError):
        pass


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass

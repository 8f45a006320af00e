"""Busy loops that starve the machine: `tools/match --hog N` runs N of them for the whole match.

Each is a process of its own spinning on one core; they inherit the match's CPU affinity, so
`taskset -c 10-13 tools/match --hog 4` loads exactly the four cores the match runs on. They are
stopped by process id when the match ends.
"""

import signal
import subprocess
import sys

SPIN = "while True:\n    pass\n"


class Hogs:
    def __init__(self, count):
        self.count = count
        self.processes = []

    def start(self):
        for _ in range(self.count):
            self.processes.append(subprocess.Popen([sys.executable, "-c", SPIN], stdin=subprocess.DEVNULL,
                                                   start_new_session=True))
        return self

    def stop(self):
        for process in self.processes:
            if process.poll() is None:
                process.send_signal(signal.SIGKILL)
            process.wait(5.0)
        self.processes = []

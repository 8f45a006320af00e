"""The note on a match that fell behind real time blames the simulator's physics when the server had
a whole core, and the machine only when the server was starved of one."""

import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

import toolpath  # noqa: F401
from test_series import recorded_match

from simfield import realtime, summary


class NoteTest(unittest.TestCase):
    CASES = [
        # (game time share, server CPU share of a core, sync, words the note holds, words it must not)
        (0.97, 1.0, False, None, None),
        (0.90, 0.5, False, None, None),
        (0.60, 0.3, True, None, None),  # synchronous mode is not meant to keep real time
        (0.74, 0.98, False, ["74% of real time", "more than one core's time for 18 robots",
                             "all figures are in game time"], "overloaded"),
        (0.74, 0.90, False, ["more than one core's time"], "overloaded"),
        (0.74, 1.4, False, ["more than one core's time"], "overloaded"),  # a wrapper's threads add up
        (0.51, 0.45, False, ["51% of real time", "only 45% of a core", "the machine is overloaded"], "physics"),
        (0.60, 0.69, False, ["the machine is overloaded"], "more than one core"),
        (0.80, 0.80, False, ["80% of a core", "both its physics and other work"], "overloaded"),
        (0.80, None, False, ["could not be read", "all figures are in game time"], "overloaded"),
    ]

    def test_the_cause_follows_the_servers_cpu_share(self):
        for share, cpu, sync, words, absent in self.CASES:
            with self.subTest(share=share, cpu=cpu, sync=sync):
                text = realtime.note(share, cpu, 18, sync)
                if words is None:
                    self.assertIsNone(text)
                    continue
                for word in words:
                    self.assertIn(word, text)
                self.assertNotIn(absent, text)

    def test_a_series_summary_gives_each_slow_matchs_note(self):
        with tempfile.TemporaryDirectory() as root:
            entries = []
            for number, (share, cpu) in enumerate(((0.97, 0.8), (0.74, 0.99), (0.55, 0.4)), 1):
                folder = os.path.join(root, str(number))
                recorded_match(folder, (0, 0), real_time=share)
                with open(os.path.join(folder, "meta.json")) as f:
                    meta = json.load(f)
                meta.update(server_cpu=cpu, real_time_note=realtime.note(share, cpu, 18))
                with open(os.path.join(folder, "meta.json"), "w") as f:
                    json.dump(meta, f)
                entries.append(summary.read_entry(number, folder))
            text = summary.markdown(summary.build(entries, 3))
        self.assertIn("fell behind real time in matches 2, 3;", text)
        self.assertIn("- match 2: game time ran at 74% of real time: the simulator needs more", text)
        self.assertIn("- match 3: game time ran at 55% of real time while the simulator got only 40%", text)
        self.assertNotIn("- match 1:", text)


class CpuClockTest(unittest.TestCase):
    def test_a_busy_process_counts_about_a_core_and_an_idle_one_none(self):
        for program, low, high in (("while True: pass", 0.5, 1.2), ("import time; time.sleep(30)", 0.0, 0.1)):
            with self.subTest(program=program):
                process = subprocess.Popen([sys.executable, "-c", program], start_new_session=True)
                try:
                    clock = realtime.CpuClock(process.pid, time.monotonic)
                    time.sleep(0.2)
                    clock.start()
                    time.sleep(1.0)
                    share = clock.share()
                finally:
                    process.kill()
                    process.wait()
                self.assertIsNotNone(share)
                self.assertGreaterEqual(share, low)
                self.assertLessEqual(share, high)

    def test_a_session_without_processes_has_no_share(self):
        process = subprocess.Popen([sys.executable, "-c", "pass"], start_new_session=True)
        process.wait()
        self.assertIsNone(realtime.session_cpu_seconds(process.pid))
        clock = realtime.CpuClock(process.pid, time.monotonic)
        clock.start()
        self.assertIsNone(clock.share())
        self.assertIsNotNone(realtime.session_cpu_seconds(os.getsid(0)))


if __name__ == "__main__":
    unittest.main()

"""The soak's sampling and judgement: processes found below the match in a fake /proc, and
memory and open files judged flat or not."""

import os
import tempfile
import unittest

import toolpath  # noqa: F401
from simfield import soak


def fake_process(proc, pid, parent, command, rss_kb=1000, files=5):
    folder = os.path.join(proc, str(pid))
    os.makedirs(os.path.join(folder, "fd"))
    # The command name may hold spaces and brackets: the fields after its last ")" count.
    fields = ["S", str(parent)] + ["0"] * 17 + [str(1000 + pid)]
    with open(os.path.join(folder, "stat"), "w") as f:
        f.write("%d (a (b) c) %s\n" % (pid, " ".join(fields)))
    with open(os.path.join(folder, "cmdline"), "wb") as f:
        f.write(b"\0".join(w.encode() for w in command) + b"\0")
    with open(os.path.join(folder, "status"), "w") as f:
        f.write("Name:\tx\nVmPeak:\t9 kB\nVmRSS:\t%d kB\n" % rss_kb)
    for k in range(files):
        open(os.path.join(folder, "fd", str(k)), "w").close()


class SoakTest(unittest.TestCase):
    def test_the_processes_below_the_match_and_their_names(self):
        with tempfile.TemporaryDirectory() as proc:
            fake_process(proc, 10, 1, ["python3", "tools/match"])
            fake_process(proc, 11, 10, ["/usr/local/bin/rcssserver3d", "--agent-port", "4000"], rss_kb=90000, files=30)
            fake_process(proc, 12, 10, ["/x/build/Moravelkin", "-host", "127.0.0.1", "-number", "7", "-team",
                                        "Moravelkin"], rss_kb=4800, files=6)
            fake_process(proc, 13, 10, ["/x/build/Moravelkin", "-number", "2", "-team", "MoravelkinR"])
            fake_process(proc, 14, 13, ["sh", "-c", "helper"])
            fake_process(proc, 20, 1, ["/x/build/Moravelkin", "-number", "3", "-team", "Other"])  # not ours
            os.makedirs(os.path.join(proc, "self"))
            self.assertEqual(soak.descendants(10, proc), [11, 12, 13, 14])
            self.assertEqual([soak.label(p, proc) for p in (11, 12, 13, 14)], ["server", "L7", "R2", None])
            self.assertEqual(soak.read_sample(12, proc), (4800, 6))
            self.assertEqual(soak.start_time(12, proc), 1012)
            self.assertIsNone(soak.read_sample(99, proc))
            self.assertIsNone(soak.label(99, proc))
            self.assertIsNone(soak.parent_of(99, proc))

    def test_flat_or_not(self):
        def samples(name, rss, files, pid=5, every=30):
            return [(k * every, name, pid, r, f) for k, (r, f) in enumerate(zip(rss, files))]

        cases = [
            # Growth in the first minute does not count; within 5% after it is flat.
            ("settles", samples("L7", [3000, 4500, 4800, 4900, 5000, 4850], [5, 6, 6, 6, 6, 6]), True, 4800),
            ("grows", samples("L7", [4000, 4500, 4800, 5000, 5100, 5200], [6] * 6), False, 4800),
            ("shrinks a lot", samples("L7", [4800, 4800, 4800, 4500, 4400, 4400], [6] * 6), False, 4800),
            ("a file more", samples("L7", [4800] * 6, [6, 6, 6, 6, 7, 7]), False, 4800),
            ("no sample after a minute", samples("L7", [4800, 4800], [6, 6]), False, None),
        ]
        for what, rows, flat, settled in cases:
            verdict = soak.judge(rows)["L7"]
            self.assertEqual(verdict["flat"], flat, what)
            self.assertEqual(verdict["rss_settled_kb"], settled, what)
        restarted = samples("L7", [4800] * 3, [6] * 3, pid=5) + [(90, "L7", 6, 4800, 6), (120, "L7", 6, 4800, 6)]
        self.assertEqual(soak.judge(restarted)["L7"]["pids"], 2)

    def test_the_summary_names_what_was_left_running(self):
        verdicts = soak.judge([(0, "server", 1, 9000, 20), (60, "server", 1, 9100, 20), (90, "server", 1, 9100, 20)])
        lines = soak.summary_lines(verdicts, [("L7", 1234)], 0, 31.5)
        self.assertIn("LEFT RUNNING: L7 (pid 1234)", lines[2])
        self.assertIn("| server | 3 | 9100 | 9100 | 0.0% | 20 | yes |", lines)
        self.assertIn("nothing left running", soak.summary_lines(verdicts, [], 0, 31.5)[2])

    def test_options_the_soak_keeps_to_itself_are_refused(self):
        for extra in (["--out", "x"], ["--repeat", "2"]):
            with tempfile.TemporaryDirectory() as folder:
                self.assertEqual(soak.main(["--out", folder, "--"] + extra), 2)


if __name__ == "__main__":
    unittest.main()

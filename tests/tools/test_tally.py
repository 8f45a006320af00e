"""The players' count lines of messages and answers, as tools/match sums them."""

import os
import tempfile
import unittest

import toolpath  # noqa: F401
from simfield import tally


class TallyTest(unittest.TestCase):
    def test_the_last_count_line_of_each_log(self):
        with tempfile.TemporaryDirectory() as folder:
            logs = {
                "agent_L7.log": "some warning\nmessages 1500 answers 1500 behind 3 failed 0\n"
                                "messages 3000 answers 3000 behind 9 failed 0\nanother line\n",
                "agent_L9.log": "messages 1500 answers 1499 behind 0 failed 1\n",
                "agent_R2.log": "no count yet\nmessages 15 answers x\n",
                "server.log": "messages 1 answers 1 behind 0 failed 0\n",
            }
            for name, text in logs.items():
                with open(os.path.join(folder, name), "w") as f:
                    f.write(text)
            counts = tally.of_folder(folder)
            self.assertEqual(counts, {"L7": {"messages": 3000, "answers": 3000, "behind": 9, "failed": 0},
                                      "L9": {"messages": 1500, "answers": 1499, "behind": 0, "failed": 1}})
            line = tally.summary(counts)
            self.assertIn("2 players counted 4500 messages, 4499 answers", line)
            self.assertIn("NOT one per message: L9", line)
            del counts["L9"]
            self.assertIn("(one per message), 9 read behind", tally.summary(counts))
            self.assertIn("no player has counted", tally.summary({}))


if __name__ == "__main__":
    unittest.main()

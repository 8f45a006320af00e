"""The shared series' claims on an SQLite database: each match goes to one worker, a stopped
worker's match is open again, a failed one is retried up to its attempts, a dead worker's claim
is taken over once stale, and a series with other options is refused."""

import os
import tempfile
import unittest
from unittest import mock

import toolpath  # noqa: F401
from simfield import workers

OPTIONS = ["--duration", "60"]


class ClaimTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.url = "sqlite:///" + os.path.join(self.folder.name, "series.db")

    def worker(self, name, planned=3, options=OPTIONS):
        store = workers.SeriesStore(self.url, "s", name)
        self.addCleanup(store.close)
        store.open(planned, options)
        return store

    def states(self, store):
        return [(e["number"], e["state"], e["worker"]) for e in store.entries()[1]]

    def test_claims_give_backs_and_results(self):
        a, b = self.worker("a"), self.worker("b")
        self.assertEqual([a.claim(), b.claim(), a.claim()], [1, 2, 3])
        self.assertIsNone(b.claim())
        a.finish(1, {"report": {"score": [2, 1]}, "meta": {"complete": True}})
        b.give_back(2, failed=False)  # stopped: open again, the attempt not counted
        a.give_back(3, failed=True)  # failed: open again for another attempt
        self.assertEqual(self.states(a), [(1, "done", "a"), (2, "open", "b"), (3, "open", "a")])
        # Someone else's match is not finished or given back by this worker.
        self.assertEqual(b.claim(), 2)
        a.finish(2, {"report": {"score": [0, 0]}, "meta": {}})
        self.assertEqual(self.states(a)[1], (2, "playing", "b"))
        planned, entries = a.entries()
        self.assertEqual((planned, entries[0]["report"]["score"]), (3, [2, 1]))

    def test_a_match_that_keeps_failing_is_given_up(self):
        a = self.worker("a", planned=1)
        for _ in range(workers.ATTEMPTS):
            self.assertEqual(a.claim(), 1)
            a.give_back(1, failed=True)
        self.assertEqual(self.states(a), [(1, "failed", "a")])
        self.assertIsNone(a.claim())

    def test_a_dead_workers_claim_is_taken_over_once_stale(self):
        a, b = self.worker("a", planned=1), self.worker("b", planned=1)
        self.assertEqual(a.claim(), 1)
        self.assertIsNone(b.claim())
        later = workers.time.time() + workers.STALE_CLAIM + 1
        with mock.patch.object(workers.time, "time", return_value=later):
            self.assertEqual(b.claim(), 1)
        self.assertEqual(self.states(b), [(1, "playing", "b")])

    def test_a_series_with_other_options_is_refused(self):
        self.worker("a")
        for planned, options in ((4, OPTIONS), (3, ["--duration", "30"])):
            with self.subTest(planned=planned, options=options):
                with self.assertRaisesRegex(ValueError, "the series s holds 3 matches with the options --duration 60"):
                    self.worker("b", planned, options)


if __name__ == "__main__":
    unittest.main()

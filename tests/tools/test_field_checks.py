"""The field checks' driver: every check of its list is a ctest entry of its own, a name not in the
list is refused, and without a simulator each entry is skipped with one line."""

import json
import os
import subprocess
import sys
import tempfile
import types
import unittest

import toolpath

SCRIPT = os.path.join(toolpath.REPOSITORY, "tests", "field", "field_checks.py")


def load_module():
    """The driver's code as a module of its own, without running its main()."""
    module = types.ModuleType("field_checks")
    module.__file__ = SCRIPT
    with open(SCRIPT) as f:
        exec(compile(f.read(), SCRIPT, "exec"), module.__dict__)
    return module


def load_checks():
    return load_module().CHECKS


def run(*arguments, simulator="/nonexistent/rcssserver3d"):
    env = dict(os.environ, MORAVELKIN_SIMULATOR=simulator)
    return subprocess.run([sys.executable, SCRIPT] + list(arguments), capture_output=True, text=True, env=env,
                          timeout=60)


class FieldChecksTest(unittest.TestCase):
    def test_each_check_is_a_ctest_entry_with_its_own_timeout(self):
        build = os.environ.get("MORAVELKIN_BUILD")
        if not build or not os.path.isfile(os.path.join(build, "CTestTestfile.cmake")):
            self.skipTest("needs a configured build (MORAVELKIN_BUILD, set by ctest)")
        listed = subprocess.run(["ctest", "--test-dir", build, "-N", "-L", "field", "--show-only=json-v1"],
                                capture_output=True, text=True, timeout=60, check=True)
        entries = {t["name"]: {p["name"]: p["value"] for p in t.get("properties", [])}
                   for t in json.loads(listed.stdout)["tests"]}
        checks = load_checks()
        self.assertTrue(checks)
        for check in checks:
            with self.subTest(check=check.name):
                entry = entries.get("field_" + check.name)
                self.assertIsNotNone(entry, "no ctest entry field_%s" % check.name)
                self.assertEqual(entry["TIMEOUT"], check.timeout)
                self.assertEqual(entry["LABELS"], ["field"])
                self.assertTrue(entry["RUN_SERIAL"])

    def test_names_and_the_skip(self):
        names = [c.name for c in load_checks()]
        self.assertEqual(len(names), len(set(names)), "a check name twice")
        with tempfile.TemporaryDirectory() as out:
            cases = [
                # (arguments, status, text on stdout or stderr)
                (["--only", "nosuchcheck"], 2, "no check named nosuchcheck; the checks: " + ", ".join(names)),
                (["--only", names[0], "--out", out], 77, "field checks skipped"),
                (["--out", out], 77, "field checks skipped"),
            ]
            for arguments, status, text in cases:
                with self.subTest(arguments=arguments):
                    result = run(*arguments)
                    self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                    self.assertIn(text, result.stdout + result.stderr)
                    if status == 77:
                        self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)
                        self.assertEqual(os.listdir(out), [])


class KickFaultsTest(unittest.TestCase):
    """The kick check's verdict on made-up figures, around each of its bounds."""

    def test_each_bound_is_judged(self):
        m = load_module()
        good = {"distance": m.KICK_DISTANCE + 1.0, "off": 2.0, "fell": False, "reach_to_move": 0.9}

        def kicks(**change):
            return [dict(good), dict(good, **change), dict(good)]

        cases = [
            ("good kicks", kicks(), []),
            ("off just within", kicks(off=-m.KICK_OFF), []),
            ("a fall", kicks(fell=True), ["the robot fell in kick 2"]),
            ("off too far", kicks(off=m.KICK_OFF + 0.5), ["kick 2 went %.1f degrees off" % (m.KICK_OFF + 0.5)]),
            ("ball never moved", kicks(off=None, reach_to_move=None), ["kick 2 went - degrees off",
                                                                        "the ball of kick 2 was not moving"]),
            ("slow start", kicks(reach_to_move=m.KICK_REACH_TO_MOVE + 0.1), ["the ball of kick 2 was not moving"]),
            ("short on average", kicks(distance=m.KICK_DISTANCE - 3.5), ["on average, under"]),
            ("no kicks", [], ["0.00 m on average"]),
        ]
        for name, figures, wanted in cases:
            with self.subTest(name):
                faults = m.kick_faults(figures)
                self.assertEqual(len(faults), len(wanted), faults)
                for fault, text in zip(faults, wanted):
                    self.assertIn(text, fault)


if __name__ == "__main__":
    unittest.main()

"""Finding, starting and stopping the server, with stand-in programs for the failures."""

import os
import socket
import stat
import sys
import tempfile
import unittest
from unittest import mock

import toolpath  # noqa: F401
from simfield import simulator


class FakeServers(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def script(self, name, body):
        path = os.path.join(self.folder.name, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + body + "\n")
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        return path

    def test_finding_the_simulator(self):
        fake = self.script("rcssserver3d", "exit 0")
        with mock.patch.dict(os.environ, {"PATH": self.folder.name}, clear=False):
            os.environ.pop(simulator.SIMULATOR_VARIABLE, None)
            self.assertEqual(simulator.find_simulator(), fake)
        with mock.patch.dict(os.environ, {"PATH": "/nonexistent"}):
            os.environ.pop(simulator.SIMULATOR_VARIABLE, None)
            with self.assertRaisesRegex(simulator.NoSimulator, "no simulator installed .rcssserver3d not on the PATH"):
                simulator.find_simulator()
            with mock.patch.dict(os.environ, {simulator.SIMULATOR_VARIABLE: fake}):
                self.assertEqual(simulator.find_simulator(), fake)
            with mock.patch.dict(os.environ, {simulator.SIMULATOR_VARIABLE: "/no/such/server"}):
                with self.assertRaisesRegex(simulator.NoSimulator, "/no/such/server.*MORAVELKIN_SIMULATOR"):
                    simulator.find_simulator()
            with self.assertRaisesRegex(simulator.NoSimulator, "named by --simulator"):
                simulator.find_simulator("/no/such/server")

    def test_a_server_that_exits_at_start(self):
        server = simulator.Server(self.script("dies", "echo 'cannot load the scene'; exit 3"),
                                  os.path.join(self.folder.name, "server.log"))
        with self.assertRaisesRegex(simulator.FieldError, "exited at start with status 3(.|\n)*cannot load the scene"):
            server.start()
        server.stop()

    def test_a_server_that_hangs_at_start_is_killed(self):
        server = simulator.Server(self.script("hangs", "trap '' INT; sleep 60"),
                                  os.path.join(self.folder.name, "server.log"))
        with self.assertRaisesRegex(simulator.FieldError, "did not open its ports within 1 s"):
            server.start(timeout=1.0)
        process = server.process
        server.stop()  # SIGINT is ignored: it takes SIGKILL
        self.assertIsNotNone(process.poll())

    def test_a_server_that_opens_its_ports_starts_and_stops_on_sigint(self):
        body = ('exec %s -c "import socket, sys, time\n'
                'args = sys.argv[1:]\n'
                'socks = []\n'
                'for name in (\'--agent-port\', \'--server-port\'):\n'
                '    s = socket.socket(); s.bind((\'127.0.0.1\', int(args[args.index(name) + 1]))); s.listen(1)\n'
                '    socks.append(s)\n'
                'time.sleep(60)" "$@"' % sys.executable)
        server = simulator.Server(self.script("listens", body), os.path.join(self.folder.name, "server.log"))
        server.start(timeout=20.0)
        self.assertTrue(server.alive)
        self.assertFalse(simulator.listens_on_every_interface(server.agent_port))
        self.assertFalse(simulator.port_is_free(server.monitor_port))
        process = server.process
        server.stop()
        self.assertIsNotNone(process.poll())
        self.assertNotEqual(process.returncode, -9)  # SIGINT was enough

    def test_listening_on_every_interface_is_seen(self):
        with socket.socket() as everywhere, socket.socket() as loopback:
            everywhere.bind(("0.0.0.0", 0))
            everywhere.listen(1)
            loopback.bind(("127.0.0.1", 0))
            loopback.listen(1)
            self.assertTrue(simulator.listens_on_every_interface(everywhere.getsockname()[1]))
            self.assertFalse(simulator.listens_on_every_interface(loopback.getsockname()[1]))

    def test_a_port_that_is_taken(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen(1)
            port = taken.getsockname()[1]
            server = simulator.Server(self.script("unused", "exit 0"), os.path.join(self.folder.name, "server.log"),
                                      monitor_port=port)
            with self.assertRaisesRegex(simulator.FieldError, "the monitor port %d is taken" % port):
                server.start()
            self.assertIsNone(server.process)

    def test_a_missing_agent_or_config(self):
        agent = self.script("Moravelkin", "exit 0")
        with self.assertRaisesRegex(simulator.FieldError, "no agent at /no/agent; build it first"):
            simulator.check_agent("/no/agent", self.folder.name)
        with self.assertRaisesRegex(simulator.FieldError, "formation.conf is missing from the config folder"):
            simulator.check_agent(agent, self.folder.name)

    def test_an_agent_named_by_a_relative_path_starts_in_its_config_folder(self):
        # The stand-in writes where it ran and where it was told to log its belief; it runs in
        # the config folder, not in ours, so both paths must be absolute.
        self.script("Moravelkin", 'pwd > "$HOME_MARK"; echo "$MORAVELKIN_BELIEF_LOG" >> "$HOME_MARK"')
        config = os.path.join(self.folder.name, "config")
        os.mkdir(config)
        mark = os.path.join(self.folder.name, "ran_in")
        cwd = os.getcwd()
        self.addCleanup(os.chdir, cwd)
        os.chdir(self.folder.name)
        with mock.patch.dict(os.environ, {"HOME_MARK": mark}):
            agent = simulator.Agent("Moravelkin", config, "L", 9, "T", 1, self.folder.name,
                                    belief_log=os.path.join("out", "belief_L9.log"))
            agent.start()
            agent.process.wait(timeout=10)
        agent.stop()
        self.assertEqual(agent.executable, os.path.join(self.folder.name, "Moravelkin"))
        with open(mark) as f:
            ran_in, belief_log = f.read().split()
        self.assertEqual(ran_in, os.path.realpath(config))
        self.assertEqual(belief_log, os.path.join(os.getcwd(), "out", "belief_L9.log"))


if __name__ == "__main__":
    unittest.main()

"""A throw-away PostgreSQL server for tests: Debian's postgresql package, a cluster made with
initdb in a temporary folder, listening on a free loopback port and a private socket folder, and
stopped by pg_ctl (which signals the server's own process id) when done. Root cannot run the
server: as root the cluster belongs to the postgres user and its commands run through runuser."""

import glob
import os
import shutil
import socket
import subprocess
import tempfile


class Unavailable(RuntimeError):
    pass


def _bin_folder():
    for folder in sorted(glob.glob("/usr/lib/postgresql/*/bin"), reverse=True):
        if os.path.exists(os.path.join(folder, "initdb")):
            return folder
    initdb = shutil.which("initdb")
    if initdb:
        return os.path.dirname(os.path.realpath(initdb))
    raise Unavailable("PostgreSQL is not installed (apt-get install postgresql)")


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class PostgresServer:
    def __init__(self):
        self.bin = _bin_folder()
        try:
            import psycopg2  # noqa: F401
        except ImportError:
            raise Unavailable("the Python module psycopg2 is missing (apt-get install python3-psycopg2)")
        self.as_root = os.geteuid() == 0
        if self.as_root and (not shutil.which("runuser") or _uid("postgres") is None):
            raise Unavailable("running as root without runuser or a postgres user to run the server")
        self.folder = tempfile.mkdtemp(prefix="pg-test-")
        self.data = os.path.join(self.folder, "data")
        self.port = None

    def _run(self, *command):
        command = [os.path.join(self.bin, command[0])] + list(command[1:])
        if self.as_root:
            command = ["runuser", "-u", "postgres", "--"] + command
        done = subprocess.run(command, capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise RuntimeError("%s failed: %s%s" % (" ".join(command), done.stdout, done.stderr))

    def start(self):
        if self.as_root:
            os.chmod(self.folder, 0o755)
            os.chown(self.folder, _uid("postgres"), -1)
        self._run("initdb", "-D", self.data, "-U", "tester", "-A", "trust", "--no-sync", "-E", "UTF8")
        self.port = _free_port()
        options = "-p %d -k %s -c listen_addresses=127.0.0.1 -c fsync=off" % (self.port, self.folder)
        self._run("pg_ctl", "-D", self.data, "-o", options, "-l", os.path.join(self.folder, "server.log"), "-w",
                  "start")
        return self

    @property
    def url(self):
        return "postgresql://tester@127.0.0.1:%d/postgres" % self.port

    def stop(self):
        try:
            if self.port is not None:
                self._run("pg_ctl", "-D", self.data, "-m", "fast", "-w", "stop")
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)


def _uid(user):
    import pwd

    try:
        return pwd.getpwnam(user).pw_uid
    except KeyError:
        return None

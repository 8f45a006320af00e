#!/usr/bin/python3
"""The simulator's install script, for real: builds the source named by
MORAVELKIN_SIMULATOR_SOURCE (a folder or a git URL) into a temporary prefix, which ends with the
script's own trial start of the server on loopback; then runs it again, which must be quick since
nothing changed. Exit status 77 (skipped) with one line when no source is named.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
SOURCE_VARIABLE = "MORAVELKIN_SIMULATOR_SOURCE"
SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "scripts",
                      "install-simulator.sh")


def install(prefix, work, source):
    started = time.monotonic()
    result = subprocess.run(["bash", SCRIPT, "--no-ldconfig", "--prefix", prefix, "--work", work, source],
                            capture_output=True, text=True)
    return result, time.monotonic() - started


def main():
    source = os.environ.get(SOURCE_VARIABLE)
    if not source:
        print("skipped: %s names no simulator source to build" % SOURCE_VARIABLE)
        return SKIPPED
    folder = tempfile.mkdtemp(prefix="install-simulator-")
    try:
        prefix, work = os.path.join(folder, "prefix"), os.path.join(folder, "work")
        for attempt in ("first", "again"):
            result, seconds = install(prefix, work, source)
            print("%s install: status %d after %.0f s" % (attempt, result.returncode, seconds))
            if result.returncode != 0:
                print(result.stdout[-3000:], result.stderr[-3000:], sep="\n")
                return 1
            if "listened on 127.0.0.1:" not in result.stdout:
                print("the trial start did not report a loopback address:\n" + result.stdout[-2000:])
                return 1
        if not os.access(os.path.join(prefix, "bin", "rcssserver3d"), os.X_OK):
            print("no rcssserver3d under %s/bin" % prefix)
            return 1
        agents = [name for name in os.listdir(os.path.join(prefix, "bin")) if "agent" in name]
        if agents:
            print("the sample agent was installed: %s" % ", ".join(agents))
            return 1
        print("installed and started the server twice; the sample agent left out")
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

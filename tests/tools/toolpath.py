"""Puts tools/ on the module path so that the tests import the simfield package."""

import os
import sys

TESTS = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(os.path.dirname(TESTS))
sys.path.insert(0, os.path.join(REPOSITORY, "tools"))

# The first line of a stand-in agent's script: it answers the tools' config check
# (`--check-config FOLDER...`) as the agent does for sound folders.
STAND_IN_CHECK = 'if [ "$1" = --check-config ]; then exit 0; fi'


def agent_executable():
    """The built agent: MORAVELKIN_AGENT (set by ctest), else build/Moravelkin; None if not built."""
    path = os.environ.get("MORAVELKIN_AGENT") or os.path.join(REPOSITORY, "build", "Moravelkin")
    return path if os.access(path, os.X_OK) else None

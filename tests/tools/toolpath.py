"""Puts tools/ on the module path so that the tests import the simfield package."""

import os
import sys

TESTS = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(os.path.dirname(TESTS))
sys.path.insert(0, os.path.join(REPOSITORY, "tools"))

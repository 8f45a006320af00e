"""Option types shared by the tools: a bad value is an argparse error (usage and status 2)."""

import argparse
import math


def _number(text, kind=float):
    try:
        value = kind(text)
    except ValueError:
        raise argparse.ArgumentTypeError("'%s' is not %s" % (text, "a number" if kind is float else "a whole number"))
    if kind is float and not math.isfinite(value):
        raise argparse.ArgumentTypeError("'%s' is not a finite number" % text)
    return value


def positive(text):
    """A number greater than 0, such as a duration or a distance."""
    value = _number(text)
    if value <= 0:
        raise argparse.ArgumentTypeError("%s must be greater than 0" % text)
    return value


def non_negative(text):
    """A number of 0 or more, such as a wait."""
    value = _number(text)
    if value < 0:
        raise argparse.ArgumentTypeError("%s must not be negative" % text)
    return value


def at_least_one(text):
    """A whole number of 1 or more, such as a count."""
    value = _number(text, int)
    if value < 1:
        raise argparse.ArgumentTypeError("%s must be at least 1" % text)
    return value


def port(text):
    """A TCP port, 1 to 65535."""
    value = _number(text, int)
    if not 1 <= value <= 65535:
        raise argparse.ArgumentTypeError("%s is not a port from 1 to 65535" % text)
    return value

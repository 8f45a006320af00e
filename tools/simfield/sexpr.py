"""A small s-expression reader for the simulator's monitor messages.

A monitor message is a sequence of top-level lists such as
``((time 1.2)(play_mode 3))(RDS 0 1)((nd ...)(nd ...))``; atoms stay strings.
"""

import re

_TOKEN = re.compile(r"\(|\)|[^\s()]+")


class ParseError(ValueError):
    pass


def parse(text):
    """Returns the top-level expressions of `text` as nested lists of strings."""
    top = []
    stack = [top]
    for token in _TOKEN.findall(text):
        if token == "(":
            child = []
            stack[-1].append(child)
            stack.append(child)
        elif token == ")":
            if len(stack) == 1:
                raise ParseError("unbalanced ')'")
            stack.pop()
        else:
            stack[-1].append(token)
    if len(stack) != 1:
        raise ParseError("%d unclosed '('" % (len(stack) - 1))
    return top

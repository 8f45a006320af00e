"""The simfield package's modules import one another without a cycle, at module level or inside
functions: each module builds only on modules below it."""

import ast
import os
import unittest

import toolpath

PACKAGE = "simfield"
PACKAGE_DIR = os.path.join(toolpath.REPOSITORY, "tools", PACKAGE)


def imported_modules(source, modules):
    """The names among `modules` that a module's source imports from its package, wherever the
    import stands (module level, a function, a try block)."""
    found = set()
    for node in ast.walk(ast.parse(source)):
        if isinstance(node, ast.ImportFrom):
            # "from . import a, b", "from .a import x", "from simfield.a import x", "from simfield import a".
            if node.level == 1 or (node.level == 0 and node.module and node.module.split(".")[0] == PACKAGE):
                parts = (node.module or "").split(".")
                if node.level == 0:
                    parts = parts[1:]
                if parts and parts[0]:
                    found.add(parts[0])
                else:
                    found.update(alias.name for alias in node.names)
        elif isinstance(node, ast.Import):
            for alias in node.names:
                parts = alias.name.split(".")
                if parts[0] == PACKAGE and len(parts) > 1:
                    found.add(parts[1])
    return found & modules


def import_graph(folder):
    """{module: the package's modules it imports} for every .py file of `folder`."""
    names = {name[:-3] for name in os.listdir(folder) if name.endswith(".py")}
    graph = {}
    for name in sorted(names):
        with open(os.path.join(folder, name + ".py")) as f:
            graph[name] = imported_modules(f.read(), names) - {name}
    return graph


def find_cycle(graph):
    """One import cycle as [a, b, ..., a], or None when there is none (depth-first search)."""
    state = {}  # absent: unseen; 1: on the current path; 2: done
    path = []

    def visit(module):
        state[module] = 1
        path.append(module)
        for imported in sorted(graph.get(module, ())):
            if state.get(imported) == 1:
                return path[path.index(imported):] + [imported]
            if imported not in state:
                cycle = visit(imported)
                if cycle:
                    return cycle
        path.pop()
        state[module] = 2
        return None

    for module in sorted(graph):
        if module not in state:
            cycle = visit(module)
            if cycle:
                return cycle
    return None


class ImportedModulesTest(unittest.TestCase):
    def test_every_form_of_import_is_found(self):
        modules = {"a", "b", "c", "d", "e", "f"}
        cases = [
            ("from . import a, b", {"a", "b"}),
            ("from .c import thing", {"c"}),
            ("from . import d as renamed", {"d"}),
            ("def later():\n    from .e import x\n    return x", {"e"}),
            ("try:\n    from simfield.f import y\nexcept ImportError:\n    pass", {"f"}),
            ("import simfield.a", {"a"}),
            ("from simfield import b", {"b"}),
            ("import json\nfrom . import unknown", set()),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(imported_modules(source, modules), expected)


class FindCycleTest(unittest.TestCase):
    def test_cycles_are_found_and_chains_pass(self):
        cases = [
            ({"a": {"b"}, "b": {"c"}, "c": set()}, None),
            ({"a": {"b", "c"}, "b": {"c"}, "c": set()}, None),
            ({"a": {"b"}, "b": {"a"}}, ["a", "b", "a"]),
            ({"top": {"a"}, "a": {"b"}, "b": {"c"}, "c": {"a"}}, ["a", "b", "c", "a"]),
        ]
        for graph, expected in cases:
            with self.subTest(graph=graph):
                self.assertEqual(find_cycle(graph), expected)


class PackageTest(unittest.TestCase):
    def test_the_package_has_no_import_cycle(self):
        graph = import_graph(PACKAGE_DIR)
        self.assertIn("report", graph)  # the walk saw the package
        self.assertIsNone(find_cycle(graph), "import cycle in tools/%s" % PACKAGE)


if __name__ == "__main__":
    unittest.main()

"""The Debian packages the tools need, imported with a message naming the missing one."""

import importlib


class MissingPackage(RuntimeError):
    pass


def _load(module, package):
    try:
        return importlib.import_module(module)
    except ImportError:
        raise MissingPackage("the Python module %s is missing: install the Debian package %s "
                             "(apt-get install %s, or bash scripts/setup.sh for every package the build and "
                             "the tools need) and run the tool with /usr/bin/python3"
                             % (module, package, package))


def matplotlib():
    return _load("matplotlib", "python3-matplotlib")


def numpy():
    return _load("numpy", "python3-numpy")


def scipy():
    return _load("scipy", "python3-scipy")


def check():
    """Raises MissingPackage unless both packages can be imported."""
    numpy()
    matplotlib()

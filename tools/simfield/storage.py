"""Database URLs shared by the tools (the gait tuner's studies, the series' matches): opening one
and turning the drivers' failures into one line for the user."""

import contextlib
import re

# Seconds to wait for a database server that does not answer.
CONNECT_TIMEOUT = 10


class StorageError(RuntimeError):
    """A database that cannot be opened or reached, with a message meant for the user."""


def hide_password(url):
    return re.sub(r"(://[^:/@]*:)[^@]*@", r"\1***@", url)


def describe(url, error, what="database"):
    """StorageError for a failure of the database at `url`, naming the package a driver needs."""
    text = str(error).strip()
    first = text.splitlines()[0] if text else type(error).__name__
    hint = ""
    if isinstance(error, ImportError):
        hint = " (PostgreSQL needs python3-psycopg2, MySQL python3-pymysql)"
    return StorageError("cannot open the %s %s: %s%s" % (what, hide_password(url), first, hint))


def created_meanwhile(error):
    """Whether `error` is another process having created the same tables or types first."""
    try:
        import sqlalchemy
    except ImportError:
        return False
    return isinstance(error, (sqlalchemy.exc.IntegrityError, sqlalchemy.exc.ProgrammingError)) and (
        "already exists" in str(error) or "duplicate key" in str(error))


def sqlalchemy_module():
    try:
        import sqlalchemy
    except ImportError:
        raise StorageError("the Python module sqlalchemy is missing: install python3-sqlalchemy "
                           "(apt-get install python3-sqlalchemy) and run the tool with /usr/bin/python3")
    return sqlalchemy


@contextlib.contextmanager
def reporting(url):
    """Turns the database drivers' errors inside the block into StorageError."""
    sqlalchemy = sqlalchemy_module()
    try:
        yield
    except (sqlalchemy.exc.OperationalError, sqlalchemy.exc.InterfaceError, ImportError) as error:
        raise describe(url, getattr(error, "orig", None) or error)


def engine(url):
    """An SQLAlchemy engine for `url`, checked by connecting once."""
    sqlalchemy = sqlalchemy_module()
    connect_args = {}
    if url.startswith("postgresql"):
        connect_args["connect_timeout"] = CONNECT_TIMEOUT
    elif url.startswith("sqlite"):
        connect_args["timeout"] = 60  # workers on one machine wait for each other's writes
    try:
        made = sqlalchemy.create_engine(url, pool_pre_ping=True, connect_args=connect_args)
        with made.connect():
            pass
    except (sqlalchemy.exc.SQLAlchemyError, ImportError, ValueError) as error:
        raise describe(url, getattr(error, "orig", None) or error)
    return made

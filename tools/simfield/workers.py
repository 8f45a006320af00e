"""A series spread over several machines through a shared database (the gait tuner's kind of
storage URL: PostgreSQL or MySQL for many machines, SQLite for one).

Two tables beside any tuning studies: one row per series (its size and match options) and one per
match. A worker claims the lowest-numbered match that is open with one conditional UPDATE (it
succeeds for exactly one worker, whatever the database), plays it on its own simulator, and
stores the match's report and meta in the row. A worker stopped by Ctrl-C or SIGTERM gives its
matches back; one that died leaves a claim whose heartbeat goes stale after STALE_CLAIM seconds,
and another worker takes the match then (the workers' clocks should agree to within a minute).
A match that fails is played again, up to ATTEMPTS times in all.
"""

import json
import os
import socket
import time

from . import storage, summary as summary_module
from .series import Stopped, match_folder, play_pool, set_aside

STALE_CLAIM = 600.0
HEARTBEAT = 20.0
ATTEMPTS = 3
OPEN, PLAYING, DONE, FAILED = "open", "playing", "done", "failed"


def _tables(sqlalchemy):
    meta = sqlalchemy.MetaData()
    c = sqlalchemy.Column
    series = sqlalchemy.Table(
        "moravelkin_series", meta,
        c("name", sqlalchemy.String(128), primary_key=True),
        c("planned", sqlalchemy.Integer, nullable=False),
        c("options", sqlalchemy.Text, nullable=False))
    matches = sqlalchemy.Table(
        "moravelkin_series_match", meta,
        c("series", sqlalchemy.String(128), primary_key=True),
        c("number", sqlalchemy.Integer, primary_key=True),
        c("state", sqlalchemy.String(16), nullable=False),
        c("worker", sqlalchemy.String(256)),
        c("heartbeat", sqlalchemy.Float),
        c("attempts", sqlalchemy.Integer, nullable=False),
        c("result", sqlalchemy.Text))
    return meta, series, matches


def default_worker_name():
    return "%s-%d" % (socket.gethostname(), os.getpid())


class SeriesStore:
    """The series `name` in the database at `url`; StorageError when it cannot be reached."""

    def __init__(self, url, name, worker=None):
        self.sa = storage.sqlalchemy_module()
        self.url = url
        self.name = name
        self.worker = worker or default_worker_name()
        self.engine = storage.engine(url)
        self.meta, self.series, self.matches = _tables(self.sa)
        with storage.reporting(url):
            self._create_tables()

    def _create_tables(self):
        try:
            self.meta.create_all(self.engine, checkfirst=True)
        except self.sa.exc.DBAPIError as error:
            if not storage.created_meanwhile(error):
                raise
            # Another worker created them between the check and the creation.
            self.meta.create_all(self.engine, checkfirst=True)

    def open(self, planned, match_argv):
        """Creates the series (its matches open) or checks that it has these options; ValueError
        when the stored series is another."""
        options = json.dumps(list(match_argv))
        with storage.reporting(self.url):
            try:
                with self.engine.begin() as db:
                    db.execute(self.series.insert().values(name=self.name, planned=planned, options=options))
                    db.execute(self.matches.insert(), [
                        {"series": self.name, "number": n, "state": OPEN, "attempts": 0}
                        for n in range(1, planned + 1)])
            except self.sa.exc.IntegrityError:
                pass  # the series exists: another worker, or an earlier run, created it
            with self.engine.connect() as db:
                row = db.execute(self.sa.select(self.series).where(self.series.c.name == self.name)).one()
        if row.options != options or row.planned != planned:
            raise ValueError("the series %s holds %d matches with the options %s, not %d with %s; name another "
                             "series (--series)" % (self.name, row.planned, " ".join(json.loads(row.options)) or
                                                    "(none)", planned, " ".join(match_argv) or "(none)"))

    def _claimable(self):
        m = self.matches.c
        stale = time.time() - STALE_CLAIM
        return self.sa.and_(m.series == self.name, self.sa.or_(
            m.state == OPEN, self.sa.and_(m.state == PLAYING, m.heartbeat < stale)))

    def claim(self):
        """The number of the match this worker now plays, or None when none is left to claim."""
        m = self.matches.c
        with storage.reporting(self.url):
            while True:
                with self.engine.begin() as db:
                    number = db.execute(self.sa.select(m.number).where(self._claimable())
                                        .order_by(m.number).limit(1)).scalar()
                    if number is None:
                        return None
                    # The WHERE clause is checked again on the row at the update: only one worker's
                    # update finds it still claimable.
                    taken = db.execute(self.matches.update()
                                       .where(self.sa.and_(m.number == number, self._claimable()))
                                       .values(state=PLAYING, worker=self.worker, heartbeat=time.time(),
                                               attempts=m.attempts + 1))
                    if taken.rowcount == 1:
                        return number

    def _mine(self, number):
        m = self.matches.c
        return self.sa.and_(m.series == self.name, m.number == number, m.worker == self.worker, m.state == PLAYING)

    def beat(self, numbers):
        if numbers:
            with storage.reporting(self.url), self.engine.begin() as db:
                db.execute(self.matches.update().where(self.sa.and_(
                    self.matches.c.series == self.name, self.matches.c.worker == self.worker,
                    self.matches.c.state == PLAYING, self.matches.c.number.in_(numbers))).values(heartbeat=time.time()))

    def finish(self, number, entry):
        result = json.dumps({"report": entry["report"], "meta": entry["meta"]}, separators=(",", ":"))
        with storage.reporting(self.url), self.engine.begin() as db:
            db.execute(self.matches.update().where(self._mine(number)).values(state=DONE, result=result))

    def give_back(self, number, failed):
        """Opens the match again (a stopped match keeps its attempt); a failed one that has had its
        attempts stays failed."""
        m = self.matches.c
        with storage.reporting(self.url), self.engine.begin() as db:
            if failed:
                state = self.sa.case((m.attempts >= ATTEMPTS, FAILED), else_=OPEN)
                db.execute(self.matches.update().where(self._mine(number)).values(state=state))
            else:
                db.execute(self.matches.update().where(self._mine(number)).values(
                    state=OPEN, attempts=m.attempts - 1))

    def entries(self):
        """(planned, [match entries as summary.read_entry gives]) of the whole series."""
        with storage.reporting(self.url), self.engine.connect() as db:
            planned = db.execute(self.sa.select(self.series.c.planned)
                                 .where(self.series.c.name == self.name)).scalar()
            rows = db.execute(self.sa.select(self.matches).where(self.matches.c.series == self.name)
                              .order_by(self.matches.c.number)).all()
        out = []
        for row in rows:
            entry = {"number": row.number, "folder": None, "worker": row.worker, "report": None, "meta": {},
                     "state": row.state}
            if row.result:
                entry.update(json.loads(row.result))
            out.append(entry)
        return planned or 0, out

    def close(self):
        self.engine.dispose()


def run_worker(url, name, planned, jobs, match_argv, root, worker=None, say=print):
    """Plays matches of the shared series until none is left; writes the series' summary (of every
    worker's matches) in `root`. The exit status."""
    try:
        store = SeriesStore(url, name, worker)
        store.open(planned, match_argv)
    except (storage.StorageError, ValueError) as error:
        say("tools/match: %s" % error)
        return 1 if isinstance(error, storage.StorageError) else 2
    os.makedirs(root, exist_ok=True)
    say("worker %s on series %s in %s" % (store.worker, name, storage.hide_password(url)))
    failures = []
    last_beat = [time.monotonic()]

    def next_match():
        while True:
            number = store.claim()
            if number is None:
                return None
            folder = match_folder(root, number)
            entry = summary_module.read_entry(number, folder)
            if entry["report"] is not None:
                # Played here before the worker could record it (it was stopped or died then).
                store.finish(number, entry)
                say("match %d: recorded from %s" % (number, folder))
                continue
            if os.path.exists(folder):
                say("match %d was cut short here; its folder is now %s" % (number, set_aside(folder)))
            return number, folder

    def done(number, folder, complete, stopped):
        if complete:
            store.finish(number, summary_module.read_entry(number, folder))
        else:
            store.give_back(number, failed=not stopped)
            if not stopped:
                failures.append(number)

    def beat(numbers):
        if time.monotonic() - last_beat[0] >= HEARTBEAT:
            store.beat(numbers)
            last_beat[0] = time.monotonic()

    status = 0
    try:
        play_pool(next_match, jobs, match_argv, done, say, on_poll=beat)
    except Stopped as error:
        say("tools/match: worker %s; its matches are open again for any worker" % error)
        status = 130
    except storage.StorageError as error:
        say("tools/match: %s" % error)
        status = 1
    try:
        planned, entries = store.entries()
    except storage.StorageError as error:
        say("tools/match: %s" % error)
        return 1
    finally:
        store.close()
    built = summary_module.build(entries, planned)
    summary_module.write(built, root)
    left = sum(1 for e in entries if e["state"] in (OPEN, PLAYING))
    say(summary_module.headline(built) + ("; %d matches still open or being played" % left if left else ""))
    say("summary: %s" % os.path.join(root, "summary.md"))
    return status or (1 if failures else 0)

"""One gait trial on the real simulator: the trial driver walks the courses, the monitor records.

GaitField walks the gait coefficients of pso.in; WalkField walks a walk.conf of the walk engine
over the walk courses (walk_courses.py), after the agent's own reader has accepted the file.

A GaitField keeps one server for a worker's trials on its own loopback ports. Before each course
the game goes back to before kick-off, a new trial driver (build/walk_trial) connects, is beamed
to the course's start and stands; then the game goes to play on and the driver walks. A server
that dies or hangs fails the trial and is stopped by its process id; the next course starts a
new one. A WalkField walks such a course once more on a new server before it fails the trial. The game clock goes back to 0 before each course; a server whose clock still nears half
time is replaced as well.
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from . import gait, monitor, simulator, truth, walk_courses, walkconf
from .simulator import FieldError

UNUM = 9
TEAM = "Moravelkin"
MONITOR_STEP = 0.08
# Seconds of simulation the robot stands at its start place before the course begins.
STAND_SECONDS = 1.5
# A robot that has just been beamed stands within this of its start place.
START_TOLERANCE = 0.3
# Wall seconds without a ground-truth frame or without game time advancing: a hung server.
STALL_LIMIT = 15.0
REGISTRATION_TIMEOUT = 30.0
# Game seconds after which the server is replaced before the next course (half time is at 300).
GAME_TIME_LIMIT = 240.0


class TrialFailed(FieldError):
    """The trial could not be judged: a process died or hung (not the gait's fault)."""


class CandidateRejected(Exception):
    """The agent's reader refuses a candidate walk.conf: it is never walked."""


class GaitField:
    def __init__(self, simulator_path, walk_trial, work_dir, sync=False, monitor_step=MONITOR_STEP):
        self.simulator_path = simulator_path
        self.walk_trial = walk_trial
        self.work_dir = work_dir
        self.sync = sync
        self.monitor_step = monitor_step
        self.server = None
        self.servers_started = 0
        self._game_time = 0.0
        os.makedirs(work_dir, exist_ok=True)

    def close(self):
        if self.server:
            self.server.stop()
            self.server = None

    def _server(self):
        if self.server and self.server.alive and self._game_time < GAME_TIME_LIMIT:
            return self.server
        self.close()
        self.server = simulator.Server(self.simulator_path, os.path.join(self.work_dir, "server.log"),
                                       sync=self.sync, monitor_step=self.monitor_step)
        self.servers_started += 1
        self._game_time = 0.0
        try:
            self.server.start()
        except FieldError as error:
            self.close()
            raise TrialFailed(str(error))
        return self.server

    def evaluate(self, coefficients, repeats=1):
        """(score, figures) of a gait: the mean score of `repeats` walks (a walk on the simulator
        does not always repeat itself), with the figures of the worst one."""
        walks = [self.walk_once(coefficients) for _ in range(repeats)]
        worst = min(walks, key=lambda walk: walk[0])
        figures = dict(worst[1], scores=[walk[0] for walk in walks])
        return sum(walk[0] for walk in walks) / len(walks), figures

    def walk_once(self, coefficients):
        """(score, figures) of one walk: the straight course, then, unless it fell, the waypoints."""
        straight = gait.straight_walk(self.run_course(coefficients, "straight"))
        figures = {"straight": straight}
        if straight["fell"]:
            figures["waypoints"] = None
            return straight["score"] - gait.FALL_PENALTY, figures
        waypoints = gait.waypoint_walk(self.run_course(coefficients, "waypoints"))
        figures["waypoints"] = waypoints
        return straight["score"] + waypoints["score"], figures

    def run_course(self, coefficients, course, seconds=None):
        """The ground-truth frames of one course walked with the coefficients (for `seconds` of
        game time, default the course's own)."""
        if course == "straight":
            start, seconds = gait.STRAIGHT_START, seconds or gait.STRAIGHT_SECONDS
            extra = ["--gain", "1.0"]
        else:
            start, seconds = gait.WAYPOINT_START, seconds or gait.WAYPOINT_SECONDS
            extra = ["--waypoints", ";".join("%g,%g" % p for p in gait.WAYPOINTS)]

        def write_gait(folder):
            pso = os.path.join(folder, "pso.in")
            gait.write_tuning_file(pso, coefficients)
            return ["--pso", pso]

        frames, _ = self.run_driver(write_gait, start, seconds, extra)
        return frames

    def run_driver(self, prepare, start, seconds, extra, until="course done", linger=None, ball=None):
        """(ground-truth frames, the driver's standard error) of one course: `prepare(folder)`
        writes the driver's files into the course's folder and returns their options; the driver
        starts at `start` and walks with `extra` until `seconds` of game time are up, it lies, or
        `linger` game seconds (default two monitor steps) after it said `until`. With `ball`, the
        ball is placed at that point as play goes on."""
        server = self._server()
        folder = tempfile.mkdtemp(prefix="course-", dir=self.work_dir)
        files = prepare(folder)
        truth_path = os.path.join(folder, "truth.jsonl")
        driver_log_path = self._driver_log = os.path.join(self.work_dir, "walk_trial.log")
        recorder = driver = driver_log = None
        try:
            try:
                recorder = monitor.TruthRecorder(monitor.MonitorClient(server.monitor_port), truth_path).start()
            except OSError as error:
                raise TrialFailed("cannot connect to the monitor port: %s" % error)
            recorder.client.play_mode("BeforeKickOff")
            # Back to game time 0, or half time would come after a few courses and change the game.
            recorder.client.send("(time 0)")
            env = dict(os.environ)
            env["MORAVELKIN_SYNC"] = "1" if self.sync else "0"
            driver_log = open(driver_log_path, "w")
            command = [self.walk_trial, "--port", str(server.agent_port), "--number", str(UNUM), "--team", TEAM] \
                + files + ["--start", "%g,%g,%g" % start] + extra
            driver = subprocess.Popen(command, env=env, cwd=folder, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=driver_log, start_new_session=True)
            self._stand(recorder, driver, start)
            if ball is not None:
                recorder.client.place_ball(*ball)
            recorder.client.play_mode("PlayOn")
            if ball is not None:
                # Again in play on: before the kick-off the server may keep the ball on its spot.
                recorder.client.place_ball(*ball)
            self._walk(recorder, driver, seconds, driver_log_path, until,
                       2 * self.monitor_step if linger is None else linger)
        except (FieldError, monitor.MonitorError) as error:
            # Whatever went wrong, the server is not trusted for the next course.
            self.close()
            raise TrialFailed(str(error))
        finally:
            if driver is not None:
                simulator.stop_process(driver, signal.SIGTERM, wait=3.0)
            if driver_log:
                driver_log.close()
            if recorder:
                recorder.stop()
        frames = truth.load_truth(truth_path)
        shutil.rmtree(folder, ignore_errors=True)
        if frames:
            self._game_time = max(self._game_time, frames[-1]["t"])
        try:
            with open(driver_log_path, errors="replace") as log:
                said = log.read()
        except OSError:
            said = ""
        return frames, said

    def _check(self, recorder, driver, since):
        if recorder.error:
            # A server that dies closes its monitor port first: name the exit if that is the cause.
            try:
                self.server.process.wait(1.0)
            except subprocess.TimeoutExpired:
                pass
        if not self.server.alive:
            raise TrialFailed("the simulator exited with status %s; see %s"
                              % (self.server.process.returncode, self.server.log_path))
        if driver.poll() is not None:
            raise TrialFailed("walk_trial exited with status %s%s" % (driver.returncode, _tail(self._driver_log)))
        if recorder.error:
            raise TrialFailed(recorder.error)
        last = recorder.last_frame_wall or since
        if time.monotonic() - last > STALL_LIMIT:
            raise TrialFailed("the simulator sent no ground truth for %.0f s: it hangs" % STALL_LIMIT)

    def _stand(self, recorder, driver, start):
        """Waits until the robot has stood STAND_SECONDS at its start place."""
        began = time.monotonic()
        since = None
        while time.monotonic() < began + REGISTRATION_TIMEOUT:
            self._check(recorder, driver, began)
            frame = recorder.latest()
            robot = _robot(frame)
            placed = robot is not None and abs(robot["x"] - start[0]) + abs(robot["y"] - start[1]) < START_TOLERANCE
            if placed and frame["pm"] == "BeforeKickOff":
                since = frame["n"] if since is None else since
                if (frame["n"] - since) * self.monitor_step >= STAND_SECONDS:
                    if robot["up"] < truth.UPRIGHT_UP:
                        raise TrialFailed("the robot did not stand up at its start place")
                    return
            else:
                since = None
            time.sleep(0.02)
        frame = recorder.latest()
        robot = _robot(frame)
        seen = "no frame" if frame is None else "play mode %s, %s" % (
            frame["pm"], "no robot" if robot is None else "the robot at %.2f, %.2f" % (robot["x"], robot["y"]))
        raise TrialFailed("the robot was not at its start place within %.0f s (last: %s)"
                          % (REGISTRATION_TIMEOUT, seen))

    def _walk(self, recorder, driver, seconds, driver_log_path, until="course done", linger=0.0):
        """Waits until the course's time is up, the robot lies, or `linger` game seconds after the
        driver said `until`."""
        t0 = None
        advanced = time.monotonic()
        last_t = None
        said_at = None
        while True:
            self._check(recorder, driver, advanced)
            frame = recorder.latest()
            robot = _robot(frame)
            if frame is not None and frame["pm"] == "PlayOn" and robot is not None:
                t0 = frame["t"] if t0 is None else t0
                if frame["t"] != last_t:
                    last_t, advanced = frame["t"], time.monotonic()
                if frame["t"] - t0 >= seconds or robot["up"] < truth.LYING_UP:
                    return
                if said_at is None and until:
                    said = said_seconds(driver_log_path, until)
                    if said is not None:
                        # By the driver's own clock: on a loaded machine the monitor's frames
                        # lag behind the game, and the course must not end before they show it.
                        said_at = frame["t"] if said < 0 else t0 + said
                if said_at is not None and frame["t"] - said_at >= linger:
                    return
            if time.monotonic() - advanced > STALL_LIMIT:
                raise TrialFailed("game time stood still for %.0f s: the simulator hangs" % STALL_LIMIT)
            time.sleep(0.05)

    def check_settings(self, values, conf):
        """Writes the candidate as work_dir/candidate.conf in the layout of self.template with the
        settings module `conf` (walkconf, kickconf) and has the agent's reader judge it;
        CandidateRejected with the reader's message when it refuses. Starts no simulator."""
        path = os.path.join(self.work_dir, "candidate.conf")
        conf.write(path, values, self.template)
        problem = conf.check(self.walk_trial, path)
        if problem is not None:
            raise CandidateRejected(problem)
        return path


class WalkField(GaitField):
    """A GaitField for the walk engine: a candidate is a walk.conf's {name: value}, written in the
    layout of `template` (a walk.conf's text) and walked over `courses` (walk_courses.Course)."""

    def __init__(self, simulator_path, walk_trial, work_dir, sync=False, monitor_step=MONITOR_STEP,
                 courses=None, template=None):
        super().__init__(simulator_path, walk_trial, work_dir, sync=sync, monitor_step=monitor_step)
        self.courses = list(courses or walk_courses.COURSES.values())
        # Courses walked again after a simulator fault, and that fault.
        self.retried = 0
        self.last_retry = None
        self.template = template

    def check(self, values):
        return self.check_settings(values, walkconf)

    def evaluate(self, values, repeats=1):
        self.check(values)
        return super().evaluate(values, repeats)

    def walk_once(self, values):
        """(score, figures) of one walk: the courses in turn; after a fall the rest are not run."""
        figures = {}
        fell = False
        for course in self.courses:
            if fell:
                figures[course.name] = None
                continue
            figures[course.name] = self.walk_course(values, course)
            fell = figures[course.name]["fell"]
        return walk_courses.walk_score(figures, self.courses), figures

    def walk_course(self, values, course):
        """The figures of one course walked with the candidate."""

        def prepare(folder):
            path = os.path.join(folder, "walk.conf")
            walkconf.write(path, values, self.template)
            return ["--walk", path]

        try:
            frames, said = self.run_driver(prepare, course.start, course.seconds, course.args, course.until,
                                           course.linger, course.ball)
        except TrialFailed as error:
            # A fault of the simulator or the machine, not of the walk: once more on a new server.
            self.retried += 1
            self.last_retry = str(error)
            frames, said = self.run_driver(prepare, course.start, course.seconds, course.args, course.until,
                                           course.linger, course.ball)
        try:
            return course.score(frames, said, values)
        except ValueError as error:
            raise TrialFailed("the %s course cannot be judged: %s" % (course.name, error))


def _robot(frame):
    if frame is None:
        return None
    return next((r for r in frame["robots"] if r["side"] == "L" and r["unum"] == UNUM), None)


def _tail(path):
    try:
        with open(path, errors="replace") as log:
            lines = log.read().splitlines()
    except OSError:
        return ""
    return ": " + lines[-1] if lines else ""


def said_seconds(path, text):
    """The seconds N of the driver's first line with `text` ("... after N s"), -1 for such a line
    without a time, None when the log (at `path`) has none."""
    try:
        with open(path, errors="replace") as log:
            said = log.read()
    except OSError:
        return None
    for line in said.splitlines():
        if text in line:
            found = re.search(r"after ([-+0-9.eE]+) s$", line)
            try:
                return float(found.group(1)) if found else -1.0
            except ValueError:
                return -1.0
    return None

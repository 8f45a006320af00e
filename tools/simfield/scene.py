"""Ground truth from the monitor stream: game state and the pose of every robot and the ball.

Each monitor message is ``(<predicates>)`` then ``(RSG 0 1)(<scene>)`` (a full scene graph) or
``(RDS 0 1)(<scene>)`` (an update that repeats the node tree and carries a transform's local
matrix only when it changed). World poses are the products of the local 4 x 4 matrices (column
major, translation in elements 12 to 14) from the root down.

A robot's torso is the transform that holds, in its first child transform, the mesh
``models/naobody<type>.obj``; once the robot has registered that mesh's materials name its
number (``matNum<unum>``) and side (``matLeft``/``matRight``). The ball is the transform holding
``models/soccerball.obj``. Positions are in the left team's frame (+x towards the right goal).
"""

import math

from . import sexpr

# The torso frame: x = the robot's right, y = forward, z = up.
_FORWARD_COLUMN = 1
_UP_COLUMN = 2


class SceneError(ValueError):
    """The message does not fit the scene the tracker holds (the caller asks for a full state)."""


class _Node:
    __slots__ = ("kind", "local", "children", "atoms")

    def __init__(self, kind):
        self.kind = kind
        self.local = None  # 16 floats for a transform
        self.children = []
        self.atoms = []  # every atom of the node's own properties (mesh names, materials)


def _matrix(expr):
    if len(expr) != 17:
        raise SceneError("SLT with %d values" % (len(expr) - 1))
    try:
        return [float(v) for v in expr[1:]]
    except ValueError as error:
        raise SceneError("SLT value: %s" % error)


def _multiply(a, b):
    """a * b for column-major 4 x 4 matrices."""
    out = [0.0] * 16
    for c in range(4):
        for r in range(4):
            out[c * 4 + r] = (
                a[r] * b[c * 4]
                + a[4 + r] * b[c * 4 + 1]
                + a[8 + r] * b[c * 4 + 2]
                + a[12 + r] * b[c * 4 + 3]
            )
    return out


def _build(expr):
    """A node from a full-scene ``(nd TYPE ...)`` expression."""
    kind = expr[1] if len(expr) > 1 and isinstance(expr[1], str) else ""
    node = _Node(kind)
    for item in expr[1:]:
        if not isinstance(item, list) or not item:
            continue
        if item[0] == "nd":
            node.children.append(_build(item))
        elif item[0] == "SLT":
            node.local = _matrix(item)
        else:
            node.atoms.extend(a for a in item if isinstance(a, str))
    return node


def _update(node, expr):
    """Applies an update ``(nd ...)`` expression to the node it stands for."""
    children = [item for item in expr[1:] if isinstance(item, list) and item and item[0] == "nd"]
    if len(children) != len(node.children):
        raise SceneError("update with %d children for a node of %d" % (len(children), len(node.children)))
    for item in expr[1:]:
        if isinstance(item, list) and item and item[0] == "SLT":
            node.local = _matrix(item)
    for child, child_expr in zip(node.children, children):
        _update(child, child_expr)


class Robot:
    """Where a robot's torso is in the scene: the chain of transforms from the root."""

    __slots__ = ("side", "unum", "chain")

    def __init__(self, side, unum, chain):
        self.side = side  # "L", "R" or "" before it registered
        self.unum = unum  # 0 before it registered
        self.chain = chain


def _world(chain):
    world = None
    for node in chain:
        if node.local is None:
            continue
        world = node.local if world is None else _multiply(world, node.local)
    return world


def _has_mesh(node, name):
    return any(name in atom for atom in node.atoms)


class SceneTracker:
    """Holds the scene graph and game state as the monitor messages update them."""

    def __init__(self):
        self.time = 0.0
        self.play_mode = None  # index into play_modes
        self.play_modes = []
        self.score_left = 0
        self.score_right = 0
        self.half = 1
        self.team_left = ""
        self.team_right = ""
        self.settings = {}  # FieldLength and friends from the first message
        self.messages = 0  # messages applied or tried: one per monitor step
        self._roots = None
        self._robots = []
        self._ball = None

    @property
    def has_scene(self):
        return self._roots is not None

    def play_mode_name(self):
        if self.play_mode is None:
            return ""
        if 0 <= self.play_mode < len(self.play_modes):
            return self.play_modes[self.play_mode]
        return str(self.play_mode)

    def apply(self, text):
        """Applies one monitor message; raises SceneError (or sexpr.ParseError) when it cannot."""
        self.messages += 1
        exprs = sexpr.parse(text)
        if not exprs or not isinstance(exprs[0], list):
            raise SceneError("message without predicates")
        self._predicates(exprs[0])
        kind = None
        scene = None
        for i, expr in enumerate(exprs[1:], start=1):
            if isinstance(expr, list) and expr and expr[0] in ("RSG", "RDS"):
                kind = expr[0]
                if i + 1 < len(exprs):
                    scene = exprs[i + 1]
                break
        if kind is None:
            return
        if scene is None:
            scene = []
        nodes = [item for item in scene if isinstance(item, list) and item and item[0] == "nd"]
        if kind == "RSG":
            self._roots = [_build(n) for n in nodes]
            self._index()
        else:
            if self._roots is None:
                raise SceneError("an update before any full scene")
            if len(nodes) != len(self._roots):
                raise SceneError("update with %d top nodes for a scene of %d" % (len(nodes), len(self._roots)))
            for node, expr in zip(self._roots, nodes):
                _update(node, expr)

    def _predicates(self, exprs):
        for item in exprs:
            if not isinstance(item, list) or len(item) < 2:
                continue
            name, value = item[0], item[1]
            try:
                if name == "time":
                    self.time = float(value)
                elif name == "play_mode":
                    self.play_mode = int(value)
                elif name == "score_left":
                    self.score_left = int(value)
                elif name == "score_right":
                    self.score_right = int(value)
                elif name == "half":
                    self.half = int(value)
                elif name == "team_left":
                    self.team_left = value
                elif name == "team_right":
                    self.team_right = value
                elif name == "play_modes":
                    self.play_modes = [v for v in item[1:] if isinstance(v, str)]
                elif isinstance(value, str):
                    self.settings[name] = value
            except ValueError:
                raise SceneError("predicate (%s %s)" % (name, value))

    def _index(self):
        """Finds the robots' torsos and the ball in a new full scene."""
        self._robots = []
        self._ball = None

        def walk(node, chain):
            chain = chain + [node]
            if node.kind == "StaticMesh" or node.atoms:
                if _has_mesh(node, "naobody"):
                    self._add_robot(node, chain)
                elif _has_mesh(node, "soccerball") and self._ball is None:
                    self._ball = [n for n in chain if n.local is not None]
            for child in node.children:
                walk(child, chain)

        for root in self._roots:
            walk(root, [])

    def _add_robot(self, mesh, chain):
        transforms = [n for n in chain if n.local is not None]
        # The mesh hangs under a transform of its own (the model's offset) in the torso's first
        # child transform; the torso is the transform above that.
        torso = transforms[:-1] if len(transforms) >= 2 else transforms
        side = ""
        unum = 0
        for atom in mesh.atoms:
            if atom == "matLeft":
                side = "L"
            elif atom == "matRight":
                side = "R"
            elif atom.startswith("matNum"):
                try:
                    unum = int(atom[len("matNum"):])
                except ValueError:
                    pass
        self._robots.append(Robot(side, unum, torso))

    def robots(self):
        """Every robot in the scene: a dict of side, unum, x, y, z, heading (degrees), up."""
        out = []
        for robot in self._robots:
            m = _world(robot.chain)
            if m is None:
                continue
            fx, fy = m[_FORWARD_COLUMN * 4], m[_FORWARD_COLUMN * 4 + 1]
            out.append(
                {
                    "side": robot.side,
                    "unum": robot.unum,
                    "x": m[12],
                    "y": m[13],
                    "z": m[14],
                    "heading": math.degrees(math.atan2(fy, fx)),
                    "up": m[_UP_COLUMN * 4 + 2],
                }
            )
        return out

    def ball(self):
        """The ball's centre (x, y, z), or None when the scene has no ball."""
        if not self._ball:
            return None
        m = _world(self._ball)
        return None if m is None else (m[12], m[13], m[14])

    def frame(self):
        """The ground truth now, as one JSON-ready record."""
        ball = self.ball()
        return {
            "n": self.messages - 1,
            "t": round(self.time, 3),
            "pm": self.play_mode_name(),
            "score": [self.score_left, self.score_right],
            "half": self.half,
            "ball": None if ball is None else [round(v, 4) for v in ball],
            "robots": [
                {
                    "side": r["side"],
                    "unum": r["unum"],
                    "x": round(r["x"], 4),
                    "y": round(r["y"], 4),
                    "z": round(r["z"], 4),
                    "heading": round(r["heading"], 2),
                    "up": round(r["up"], 3),
                }
                for r in self.robots()
                if r["unum"] > 0 and r["side"]
            ],
        }

"""The kicks' settings file (kicks.conf) as the kick tuner handles it.

kicks.conf has walk.conf's layout (one "name value" line per setting), so it is read and written
with walkconf.read and walkconf.render. The tuner moves some settings of one kick (SEARCH below:
the timing and the joints that give the kick its power and balance), each held by the study as
its share of a box. The short kick's boxes lie around the start file's values, cut to the joints'
ranges. The long kick is searched as a whole motion: every key posture's joints of both legs,
the hips' turn, both arms and every phase's timing, each box the joint's whole range (DURATION_BOX
for the timing), so that the search can move the kick's design and not only nudge one posture set.
Whether a candidate is sound is for the agent's own reader to say (kick_trial --check-kicks).
"""

from . import walkconf

# Half widths of the search boxes around the start value, by the setting's last word.
ANGLE_HALF_WIDTH = 30.0
GAIN_HALF_WIDTH = 0.02
DURATION_SHARE = (0.5, 1.6)  # the box of a duration: these shares of the start value
JOINT_GAIN_BOX = (40.0, 150.0)
# The kinds searched over the joints' whole ranges, and their phases' box in seconds.
WHOLE_MOTION = ("long",)
DURATION_BOX = (0.04, 0.6)

# The joints' ranges as the agent's reader takes them (src/Kicks/KickParameters.cpp): postures
# are written for the right leg kicking and the left one standing.
RANGES = {
    "kick_hip_yaw": (-90, 1), "kick_hip_roll": (-45, 25), "kick_hip_pitch": (-25, 100),
    "kick_knee": (-130, 1), "kick_ankle_pitch": (-45, 75), "kick_ankle_roll": (-25, 45),
    "stand_hip_yaw": (-90, 1), "stand_hip_roll": (-25, 45), "stand_hip_pitch": (-25, 100),
    "stand_knee": (-130, 1), "stand_ankle_pitch": (-45, 75), "stand_ankle_roll": (-45, 25),
    "kick_arm_pitch": (-120, 120), "kick_arm_roll": (-95, 1),
    "stand_arm_pitch": (-120, 120), "stand_arm_roll": (-1, 95),
    "duration": (0.02, 3.0),
}

# The searched settings of each kick, without the kick's prefix.
SEARCH = {
    "long": (
        # every phase's timing; the standing leg's balance
        ["%s.duration" % p for p in ("shift", "lift", "draw", "swing", "rise", "follow")]
        + ["ankle_pitch_gain", "ankle_roll_gain", "hip_roll_gain"]
        # the weight over the standing foot
        + ["shift.%s" % j for j in ("kick_hip_roll", "stand_hip_roll", "stand_ankle_roll", "kick_ankle_roll")]
        # both legs' pitch joints in every posture: the kicking leg's path, the standing leg's push
        + ["%s.%s_%s" % (p, leg, j) for p in ("shift", "lift", "draw", "swing", "rise", "follow")
           for leg in ("kick", "stand") for j in ("hip_pitch", "knee", "ankle_pitch")]
        # the hips turning: wound up from the shift to the draw, back into the swing
        + ["%s.%s_hip_yaw" % (p, leg) for p in ("shift", "lift", "draw", "swing") for leg in ("kick", "stand")]
        # the legs' rolls through the strike: the foot's path across the ball
        + ["%s.%s" % (p, j) for p in ("draw", "swing", "rise") for j in ("kick_hip_roll", "stand_hip_roll")]
        # the foot's face at the ball: the instep or the toe
        + ["%s.kick_ankle_roll" % p for p in ("swing", "rise")]
        # the arms swinging against the legs
        + ["%s.%s_arm_pitch" % (p, side) for p in ("lift", "draw", "swing", "rise", "follow")
           for side in ("kick", "stand")]
        + ["swing.stand_arm_roll"]
    ),
    "short": [
        "shift.duration", "shift.kick_hip_roll", "shift.stand_hip_roll",
        "draw.duration", "draw.kick_hip_pitch", "draw.kick_knee", "draw.kick_ankle_pitch",
        "strike.duration", "strike.kick_hip_pitch", "strike.kick_knee", "strike.kick_ankle_pitch",
        "strike.stand_hip_pitch", "settle.duration", "ankle_pitch_gain", "ankle_roll_gain",
    ],
}


def searched(kind, start):
    """The full names of the settings searched for the kick `kind` that the start file holds."""
    return ["%s.%s" % (kind, name) for name in SEARCH[kind] if "%s.%s" % (kind, name) in start]


def box(name, start_value):
    """The search box (low, high) of a setting around its start value."""
    last = name.rsplit(".", 1)[-1]
    whole = name.split(".", 1)[0] in WHOLE_MOTION
    if last == "duration" and whole:
        return DURATION_BOX
    if last == "duration":
        low, high = start_value * DURATION_SHARE[0], start_value * DURATION_SHARE[1]
        limit = RANGES["duration"]
    elif last == "joint_gain":
        return JOINT_GAIN_BOX
    elif last.endswith("_gain"):
        return start_value - GAIN_HALF_WIDTH, start_value + GAIN_HALF_WIDTH
    elif whole:
        return RANGES[last]
    else:
        low, high = start_value - ANGLE_HALF_WIDTH, start_value + ANGLE_HALF_WIDTH
        limit = RANGES[last]
    return max(low, limit[0]), min(high, limit[1])


def to_share(name, value, start_value):
    low, high = box(name, start_value)
    return 0.5 if high <= low else min(1.0, max(0.0, (value - low) / (high - low)))


def from_share(name, share, start_value):
    low, high = box(name, start_value)
    return low + share * (high - low)


read = walkconf.read
write = walkconf.write


def check(driver, path, timeout=30.0):
    """None when the agent's reader takes the kicks.conf, else its message (one line)."""
    return walkconf.check(driver, path, timeout, option="--check-kicks", tool="kick_trial")

// The walk engine run tick by tick on its own, with the shipped walk.conf: balance of the
// pendulum's body over the supporting sole, the velocity it achieves, where the leg targets put
// the feet, smooth and sound joint targets, the step timing, starting and stopping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Motion/LegGeometry.h"
#include "Motion/LegKinematics.h"
#include "Motion/WalkEngine.h"
#include "Motion/WalkParameters.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kDt = kCycleSeconds;
const double kRadians = M_PI / 180;

// A joint turns at most 351.77 degrees per second, 7.04 degrees in a 20 ms cycle. At the top
// forward speed the ankles' targets move up to about 15 degrees a cycle, faster than the joints
// follow (they lag, and the walk still holds); a target that moves more than two and a half times
// the joints' top speed in one cycle has jumped.
const double kMostJointStep = 17.6;
// The zero-moment point must stay this far inside the sole's edges.
const double kSoleMargin = 0.01;
// How closely the leg targets must put the feet where the engine plans them.
const double kFootTolerance = 0.001;
const double kSoleLevelTolerance = 0.5;  // degrees

WalkParameters shippedParameters() {
    WalkParameters p;
    std::string error;
    EXPECT_TRUE(readWalkParameters(std::string(CONFIG_DIR) + "/walk.conf", p, error)) << error;
    return p;
}

double timeConstant(const WalkParameters& p) {
    return std::sqrt(p.pendulum_height / LinearInvertedPendulum::kGravity);
}

// What the torso's sensors read while it leans as the walk wants it, steady.
WalkSensors steady(const WalkParameters& p) {
    WalkSensors s;
    s.pitchTilt = p.torso_lean;
    return s;
}

// The engine's own posture before it starts (its standing posture).
void standingAngles(const WalkEngine& engine, LegAngles (&angles)[2]) {
    for (int side = 0; side < 2; ++side) angles[side] = engine.output().leg[side];
}

// --- Geometry of the leg targets ---------------------------------------------------------------

struct Vec3 {
    double x, y, z;
};

Vec3 turnX(const Vec3& v, double degrees) {
    const double c = std::cos(degrees * kRadians), s = std::sin(degrees * kRadians);
    return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
Vec3 turnY(const Vec3& v, double degrees) {
    const double c = std::cos(degrees * kRadians), s = std::sin(degrees * kRadians);
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
Vec3 turnZ(const Vec3& v, double degrees) {
    const double c = std::cos(degrees * kRadians), s = std::sin(degrees * kRadians);
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

// A vector of the torso's frame in the upright frame of the body: the torso leans forwards by
// torso_lean (a pitch turns about -y).
Vec3 upright(const WalkParameters& p, const Vec3& v) { return turnY(v, p.torso_lean); }

// Where the leg targets put an ankle, in the upright frame of the body with its origin at the
// centre of mass, and the angle between the sole's normal and the vertical.
struct Foot {
    Vec3 ankle;
    double yaw;   // the sole's heading against the body's
    double tilt;  // degrees off level
};

Foot footOf(const WalkParameters& p, const WalkOutput& out, int side) {
    const bool left = side == 1;
    const FootPose pose = legForward(out.leg[side], left);
    Foot f;
    f.ankle = upright(p, Vec3{pose.x, pose.y, pose.z});
    f.ankle.x += p.com_offset;
    f.ankle.y += left ? kHipOffsetY : -kHipOffsetY;
    f.yaw = pose.yaw;
    const Vec3 normal =
        upright(p, turnZ(turnY(turnX(Vec3{0, 0, 1}, pose.roll), -pose.pitch), pose.yaw));
    f.tilt = std::acos(std::max(-1.0, std::min(1.0, normal.z))) / kRadians;
    return f;
}

// --- Following the feet and the body over the ground -------------------------------------------

struct Pose2 {
    double x = 0, y = 0, yaw = 0;  // metres, degrees
};

// `local`, given in the frame `frame`, in the frame that `frame` is given in.
Pose2 compose(const Pose2& frame, const Pose2& local) {
    const double c = std::cos(frame.yaw * kRadians), s = std::sin(frame.yaw * kRadians);
    return {frame.x + c * local.x - s * local.y, frame.y + s * local.x + c * local.y,
            frame.yaw + local.yaw};
}

Pose2 inverse(const Pose2& p) {
    const double c = std::cos(p.yaw * kRadians), s = std::sin(p.yaw * kRadians);
    return {-c * p.x - s * p.y, s * p.x - c * p.y, -p.yaw};
}

// Whether a point of the ground lies on the sole of the foot at `foot`, at least `margin` inside
// its edges.
bool onSole(const Pose2& foot, double x, double y, double margin) {
    const Pose2 local = compose(inverse(foot), Pose2{x, y, 0});
    return local.x >= kFootCentreAhead - kFootLength / 2 + margin &&
           local.x <= kFootCentreAhead + kFootLength / 2 - margin &&
           std::fabs(local.y) <= kFootWidth / 2 - margin;
}

// Whether a point lies within the convex hull of two soles: the support while both feet stand.
bool betweenSoles(const Pose2& a, const Pose2& b, double x, double y) {
    std::vector<Pose2> corners;
    for (const Pose2* foot : {&a, &b})
        for (double along : {-1, 1})
            for (double across : {-1, 1})
                corners.push_back(compose(*foot, Pose2{kFootCentreAhead + along * kFootLength / 2,
                                                       across * kFootWidth / 2, 0}));
    // An edge of the hull joins two corners with every corner on its left; the point must be on
    // the left of every such edge.
    for (const Pose2& from : corners) {
        for (const Pose2& to : corners) {
            const double ex = to.x - from.x, ey = to.y - from.y;
            if (std::hypot(ex, ey) < 1e-9) continue;
            bool edge = true;
            for (const Pose2& k : corners)
                if (ex * (k.y - from.y) - ey * (k.x - from.x) < -1e-12) edge = false;
            if (edge && ex * (y - from.y) - ey * (x - from.x) < -1e-9) return false;
        }
    }
    return true;
}

// What the engine tells after a tick.
struct Tick {
    WalkOutput out;
    bool leftSupport, stepEnded, walking, stood;
    double bodyX, bodyY, swingX, swingY, swingLift;
};

Tick record(const WalkEngine& e) {
    return {e.output(), e.leftSupport(), e.stepEnded(), e.walking(), e.stood(),
            e.bodyX(),  e.bodyY(),       e.swingX(),    e.swingY(),  e.swingLift()};
}

// One tick as seen on the ground.
struct Sample {
    Pose2 support;        // the supporting foot
    Pose2 swing;          // the other foot
    Pose2 body;           // the body (centre of mass) and its heading
    bool lifted = false;  // the other foot is off the ground
    bool stepEnded = false;
};

// Follows the engine's feet and body in a frame fixed to the ground, from what it tells after
// every tick: the body and the swinging ankle relative to the supporting one, and the feet's
// headings from the leg targets.
std::vector<Sample> groundTrack(const WalkParameters& p, const std::vector<Tick>& ticks) {
    std::vector<Sample> samples;
    Pose2 foot;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        const Tick& t = ticks[k];
        const int support = t.leftSupport ? 1 : 0;
        const double supportYaw = footOf(p, t.out, support).yaw;
        const double swingYaw = footOf(p, t.out, 1 - support).yaw;
        const Pose2 swingInSupport{t.swingX, t.swingY, swingYaw - supportYaw};
        // When the other foot takes over, the one that supported until now is where the engine
        // says the swinging foot is.
        if (k > 0 && t.leftSupport != ticks[k - 1].leftSupport)
            foot = compose(foot, inverse(swingInSupport));
        Sample s;
        s.support = foot;
        s.swing = compose(foot, swingInSupport);
        s.body = compose(foot, Pose2{t.bodyX, t.bodyY, -supportYaw});
        s.lifted = t.swingLift > 1e-9;
        s.stepEnded = t.stepEnded;
        samples.push_back(s);
    }
    return samples;
}

// Checks the pendulum's zero-moment point x - Tc^2 x'' of the samples first to last - 1 (from
// the body's positions one tick before and after): on the supporting sole while the other foot
// is lifted, within the two soles while both stand. At a touch-down the pendulum passes from one
// foot to the other and the step that begins sets the body's velocity anew, so the tick between
// two single supports is not judged. A failure tells how many ticks were off balance and where
// the first few were.
::testing::AssertionResult balanced(const std::vector<Sample>& samples, double tc,
                                    std::size_t first, std::size_t last) {
    int off = 0;
    ::testing::Message where;
    first = std::max<std::size_t>(first, 1);
    last = std::min(last, samples.size() - 1);
    for (std::size_t k = first; k < last; ++k) {
        const Pose2& a = samples[k - 1].body;
        const Pose2& b = samples[k].body;
        const Pose2& c = samples[k + 1].body;
        const double x = b.x - tc * tc * (a.x - 2 * b.x + c.x) / (kDt * kDt);
        const double y = b.y - tc * tc * (a.y - 2 * b.y + c.y) / (kDt * kDt);
        const Sample& s = samples[k];
        if (!s.lifted && (samples[k - 1].lifted || samples[k + 1].lifted)) continue;
        const bool ok = s.lifted ? onSole(s.support, x, y, kSoleMargin)
                                 : betweenSoles(s.support, s.swing, x, y);
        if (!ok && ++off <= 3) {
            const Pose2 local = compose(inverse(s.support), Pose2{x, y, 0});
            where << "\n  tick " << k << (s.lifted ? " (one foot lifted)" : " (both feet down)")
                  << ": " << local.x << " ahead of and " << local.y
                  << " to the left of the supporting ankle";
        }
    }
    if (off == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the zero-moment point leaves the support in " << off
                                         << " of ticks " << first << " to " << last - 1 << where;
}

// --- Velocity commands -------------------------------------------------------------------------

struct Command {
    const char* label;
    // Shares of the top speeds (of max_backward when the forward share is negative).
    double forward, left, turn;
    // Whether the engine must reach the command in full: each direction alone, and mixes small
    // enough for any way of sharing the largest step out between directions.
    bool reached;
};

void PrintTo(const Command& c, std::ostream* os) { *os << c.label; }

WalkVelocity asked(const WalkParameters& p, double forward, double left, double turn) {
    WalkVelocity v;
    v.forward = forward * (forward >= 0 ? p.max_forward : p.max_backward);
    v.left = left * p.max_sideways;
    v.turn = turn * p.max_turn;
    return v;
}

double share(double value) { return std::max(-1.0, std::min(1.0, value)); }

// The command with each direction cut to its top speed.
WalkVelocity clamped(const WalkParameters& p, const Command& c) {
    return asked(p, share(c.forward), share(c.left), share(c.turn));
}

const Command kCommands[] = {
    {"forward at top speed", 1, 0, 0, true},
    {"forward slowly", 0.3, 0, 0, true},
    {"backward at top speed", -1, 0, 0, true},
    {"to the left", 0, 1, 0, true},
    {"to the right", 0, -1, 0, true},
    {"turning left", 0, 0, 1, true},
    {"turning right", 0, 0, -1, true},
    {"in place", 0, 0, 0, true},
    {"forward and to the left", 0.3, 0.3, 0, true},
    {"backward and to the right", -0.3, -0.3, 0, true},
    {"forward, turning right", 0.3, 0, -0.2, true},
    {"to the left, turning left", 0, 0.3, 0.3, true},
    {"a little of everything", 0.2, -0.2, 0.2, true},
    {"everything at top speed", 1, 1, 1, false},
    {"beyond the top speed forwards", 3, 0, 0, true},
    {"beyond every top speed", -5, 4, -3, false},
};

// Ticks of walking; after kSettleTicks the velocity has long been reached.
const int kWalkTicks = 600;
const int kSettleTicks = 200;

// The longest a stop from `v` may take: slowing down, then a few steps to bring the feet
// together and square.
int stopTicks(const WalkParameters& p, const WalkVelocity& v) {
    const double slowing =
        std::max({std::fabs(v.forward) / p.deceleration, std::fabs(v.left) / p.deceleration,
                  std::fabs(v.turn) / p.turn_acceleration});
    return static_cast<int>(std::ceil((slowing + 5 * p.step_duration) / kDt)) + 1;
}

// A run of one command from standing: kWalkTicks of walking, then a stop until the engine
// stands, then a few ticks standing.
struct CommandRun {
    WalkParameters p = shippedParameters();
    WalkEngine engine{p};
    std::vector<Tick> ticks;
    int stopTick = 0;    // the first tick after stop()
    int stoodTick = -1;  // the first tick that stood, -1 if none did in time
    int stopLimit = 0;   // ticks the stop may take

    explicit CommandRun(const Command& c) {
        LegAngles standing[2];
        standingAngles(engine, standing);
        const WalkVelocity v = asked(p, c.forward, c.left, c.turn);
        engine.setVelocity(v.forward, v.left, v.turn);
        engine.start(standing);
        for (int n = 0; n < kWalkTicks; ++n) tick();
        stopTick = kWalkTicks;
        stopLimit = stopTicks(p, clamped(p, c));
        engine.stop();
        for (int n = 0; n < stopLimit && stoodTick < 0; ++n) {
            tick();
            if (engine.stood()) stoodTick = static_cast<int>(ticks.size()) - 1;
        }
        for (int n = 0; n < 10; ++n) tick();
    }

    void tick() {
        engine.tick(steady(p));
        ticks.push_back(record(engine));
    }
};

class WalkEngineCommand : public ::testing::TestWithParam<Command> {};

TEST_P(WalkEngineCommand, KeepsBalanceOnTheSupportingSole) {
    const CommandRun run(GetParam());
    const std::vector<Sample> s = groundTrack(run.p, run.ticks);
    const double tc = timeConstant(run.p);
    EXPECT_TRUE(balanced(s, tc, 1, kSettleTicks)) << "starting and speeding up";
    EXPECT_TRUE(balanced(s, tc, kSettleTicks, run.stopTick)) << "at speed";
    EXPECT_TRUE(balanced(s, tc, run.stopTick, s.size())) << "stopping and standing";
}

TEST_P(WalkEngineCommand, AchievesTheCommandedVelocity) {
    const CommandRun run(GetParam());
    // The body's displacement from one touch-down to the next, in its heading half way.
    const std::vector<Sample> s = groundTrack(run.p, run.ticks);
    std::vector<std::size_t> ends;
    for (int k = kSettleTicks; k < run.stopTick; ++k)
        if (s[k].stepEnded) ends.push_back(k);
    ASSERT_GE(ends.size(), 10u);
    double forward = 0, left = 0, turn = 0;
    for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
        const Pose2& from = s[ends[i]].body;
        const Pose2& to = s[ends[i + 1]].body;
        const Pose2 halfWay{from.x, from.y, (from.yaw + to.yaw) / 2};
        const Pose2 step = compose(inverse(halfWay), Pose2{to.x, to.y, 0});
        forward += step.x;
        left += step.y;
        turn += to.yaw - from.yaw;
    }
    const double seconds = static_cast<double>(ends.size() - 1) * stepSeconds(run.p);
    const WalkParameters& p = run.p;
    const Command& c = GetParam();
    const WalkVelocity want = clamped(p, c);
    // Each direction at most its top speed; the wanted velocity is that, and reached.
    EXPECT_DOUBLE_EQ(run.engine.wanted().forward, want.forward);
    EXPECT_DOUBLE_EQ(run.engine.wanted().left, want.left);
    EXPECT_DOUBLE_EQ(run.engine.wanted().turn, want.turn);
    // The steps make the command, or for a mix too large for one step the same mix scaled down.
    // Forwards the steps are stride_scale longer, for the feet's slip on the grass.
    const WalkVelocity got{forward / seconds / p.stride_scale, left / seconds, turn / seconds};
    const double wantSquare = want.forward * want.forward / (p.max_forward * p.max_forward) +
                              want.left * want.left / (p.max_sideways * p.max_sideways) +
                              want.turn * want.turn / (p.max_turn * p.max_turn);
    const double scale = wantSquare == 0
                             ? 1
                             : (got.forward * want.forward / (p.max_forward * p.max_forward) +
                                got.left * want.left / (p.max_sideways * p.max_sideways) +
                                got.turn * want.turn / (p.max_turn * p.max_turn)) /
                                   wantSquare;
    if (c.reached)
        EXPECT_NEAR(scale, 1, 0.05);
    else
        EXPECT_TRUE(scale > 0.02 && scale < 1.05) << scale;  // moving the commanded way
    EXPECT_NEAR(got.forward, scale * want.forward, 0.05 * p.max_forward);
    EXPECT_NEAR(got.left, scale * want.left, 0.05 * p.max_sideways);
    EXPECT_NEAR(got.turn, scale * want.turn, 0.05 * p.max_turn);
}

TEST_P(WalkEngineCommand, StopEndsStandingWithinAFewSteps) {
    const CommandRun run(GetParam());
    ASSERT_GE(run.stoodTick, 0) << "still stepping " << run.stopLimit << " ticks after the stop";
    for (int k = run.stopTick; k < run.stoodTick; ++k) {
        EXPECT_TRUE(run.ticks[k].walking) << k;
        EXPECT_FALSE(run.ticks[k].stood) << k;
    }
    // Then it stands still in the posture it stood in before it started.
    const WalkEngine fresh(run.p);
    for (std::size_t k = run.stoodTick; k < run.ticks.size(); ++k) {
        const Tick& t = run.ticks[k];
        EXPECT_TRUE(t.stood) << k;
        EXPECT_FALSE(t.walking) << k;
        // The tick that stands ends the last step; none after it.
        EXPECT_EQ(t.stepEnded, static_cast<int>(k) == run.stoodTick) << k;
        for (int side = 0; side < 2; ++side)
            for (int j = 0; j < 6; ++j)
                EXPECT_NEAR(t.out.leg[side].joint[j], fresh.output().leg[side].joint[j], 1e-9)
                    << "tick " << k << " leg " << side << " joint " << j + 1;
    }
}

TEST_P(WalkEngineCommand, LegTargetsPutTheFeetWhereTheStepPlacesThemWithLevelSoles) {
    const CommandRun run(GetParam());
    const WalkParameters& p = run.p;
    double worstPlace = 0, worstTilt = 0;
    std::size_t placeTick = 0, tiltTick = 0;
    for (std::size_t k = 0; k < run.ticks.size(); ++k) {
        const Tick& t = run.ticks[k];
        const int support = t.leftSupport ? 1 : 0;
        const Foot standing = footOf(p, t.out, support);
        const Foot swinging = footOf(p, t.out, 1 - support);
        // The step's placement in the body's upright frame: the body turned by -yaw of the
        // supporting sole against the supporting foot.
        const Vec3 wantStanding = turnZ(Vec3{-t.bodyX, -t.bodyY, -p.hip_height}, standing.yaw);
        const Vec3 wantSwinging =
            turnZ(Vec3{t.swingX - t.bodyX, t.swingY - t.bodyY, -p.hip_height + t.swingLift},
                  standing.yaw);
        for (const auto& pair : {std::make_pair(standing.ankle, wantStanding),
                                 std::make_pair(swinging.ankle, wantSwinging)}) {
            const double error = std::sqrt(std::pow(pair.first.x - pair.second.x, 2) +
                                           std::pow(pair.first.y - pair.second.y, 2) +
                                           std::pow(pair.first.z - pair.second.z, 2));
            if (error > worstPlace) {
                worstPlace = error;
                placeTick = k;
            }
        }
        for (double tilt : {standing.tilt, swinging.tilt}) {
            if (tilt > worstTilt) {
                worstTilt = tilt;
                tiltTick = k;
            }
        }
    }
    EXPECT_LE(worstPlace, kFootTolerance)
        << "an ankle misplaced by " << worstPlace << " m in tick " << placeTick;
    EXPECT_LE(worstTilt, kSoleLevelTolerance)
        << "a sole tilted by " << worstTilt << " degrees in tick " << tiltTick;
}

INSTANTIATE_TEST_SUITE_P(Table, WalkEngineCommand, ::testing::ValuesIn(kCommands));

// --- Smooth, sound joint targets ---------------------------------------------------------------

// A stretch of a run: for `ticks` ticks this command (shares of the top speeds) and sensing.
struct Stretch {
    int ticks;
    double forward, left, turn;
    enum Action { Walk, Stop, Start } action = Walk;  // Stop or Start: called at its beginning
    enum Sensing { Steady, NotANumber, Tilted, Rocking } sensing = Steady;
};

struct Run {
    const char* label;
    enum From { Standing, Stretched, Crouched, RangeEnds, Unknown } from;
    std::vector<Stretch> stretches;
};

void PrintTo(const Run& r, std::ostream* os) { *os << r.label; }

void startAngles(const WalkEngine& engine, Run::From from, LegAngles (&angles)[2]) {
    standingAngles(engine, angles);
    const double crouch[6] = {0, 0, 60, -120, 60, 0};
    for (int side = 0; side < 2; ++side) {
        for (int j = 0; j < 6; ++j) {
            double& a = angles[side].joint[j];
            if (from == Run::Stretched) a = 0;
            if (from == Run::Crouched) a = crouch[j];
            // Every joint at one end of its range, alternately.
            if (from == Run::RangeEnds)
                a = (j + side) % 2 ? kLegJointMin[side][j] : kLegJointMax[side][j];
            if (from == Run::Unknown && j % 2 == 0) a = kNaN;
        }
    }
}

WalkSensors sensing(const WalkParameters& p, Stretch::Sensing kind, int tick) {
    WalkSensors s = steady(p);
    const double phase = 2 * M_PI * tick * kDt;  // a sway of 1 Hz
    switch (kind) {
        case Stretch::Steady:
            break;
        case Stretch::NotANumber:
            s.pitchRate = s.rollRate = s.pitchTilt = s.rollTilt = kNaN;
            break;
        case Stretch::Tilted:  // 5 degrees further forwards than the walk wants, 3 to the left
            s.pitchTilt += 5;
            s.rollTilt = 3;
            break;
        case Stretch::Rocking:  // up to 30 degrees per second, 5 degrees of tilt
            s.rollRate = 30 * std::sin(phase);
            s.pitchRate = 20 * std::cos(phase);
            s.rollTilt = 30 / (2 * M_PI) * (1 - std::cos(phase));
            s.pitchTilt += 20 / (2 * M_PI) * std::sin(phase);
            break;
    }
    return s;
}

class WalkEngineRun : public ::testing::TestWithParam<Run> {};

TEST_P(WalkEngineRun, JointTargetsMoveSmoothlyAndStayWithinTheirRanges) {
    const WalkParameters p = shippedParameters();
    WalkEngine engine(p);
    LegAngles from[2];
    startAngles(engine, GetParam().from, from);
    engine.start(from);
    // The joints stand at the start angles (an unknown one anywhere: the blend starts it at 0).
    WalkOutput last;
    for (int side = 0; side < 2; ++side)
        for (int j = 0; j < 6; ++j)
            last.leg[side].joint[j] = std::isfinite(from[side].joint[j]) ? from[side].joint[j] : 0;
    int tick = 0;
    std::string problem;
    std::ostringstream largest;  // per stretch
    bool tooFast = false;
    for (std::size_t i = 0; i < GetParam().stretches.size(); ++i) {
        const Stretch& s = GetParam().stretches[i];
        if (s.action == Stretch::Stop) engine.stop();
        if (s.action == Stretch::Start) {
            const LegAngles now[2] = {engine.output().leg[0], engine.output().leg[1]};
            engine.start(now);
        }
        const WalkVelocity v = asked(p, s.forward, s.left, s.turn);
        engine.setVelocity(v.forward, v.left, v.turn);
        double most = 0;
        std::string where;
        for (int n = 0; n < s.ticks; ++n, ++tick) {
            engine.tick(sensing(p, s.sensing, tick));
            const WalkOutput& out = engine.output();
            for (int side = 0; side < 2; ++side) {
                for (int j = 0; j < 6; ++j) {
                    const double a = out.leg[side].joint[j];
                    const std::string joint = "joint " + std::to_string(j + 1) +
                                              (side ? " of the left leg" : " of the right leg");
                    if (problem.empty() &&
                        !(a >= kLegJointMin[side][j] && a <= kLegJointMax[side][j]))
                        problem = "tick " + std::to_string(tick) + ": " + joint + " at " +
                                  std::to_string(a);
                    const double change = std::fabs(a - last.leg[side].joint[j]);
                    if (!(change <= most)) {
                        most = change;
                        where = "tick " + std::to_string(tick) + ", " + joint;
                    }
                }
                if (problem.empty() && !std::isfinite(out.shoulderPitch[side]))
                    problem = "tick " + std::to_string(tick) + ": a shoulder target not finite";
            }
            last = out;
        }
        largest << "\n  stretch " << i + 1 << ": " << most << " degrees (" << where << ")";
        tooFast |= !(most <= kMostJointStep);
    }
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(tooFast) << "largest change of a leg target in one tick, at most "
                          << kMostJointStep << " degrees:" << largest.str();
}

INSTANTIATE_TEST_SUITE_P(
    Table, WalkEngineRun,
    ::testing::Values(
        Run{"from standing, forward, stop",
            Run::Standing,
            {{300, 1, 0, 0}, {200, 0, 0, 0, Stretch::Stop}}},
        Run{"from stretched legs", Run::Stretched, {{200, 0.5, 0, 0}}},
        Run{"from a crouch", Run::Crouched, {{200, 0, 0.5, 0}}},
        Run{"from the ends of the joints' ranges", Run::RangeEnds, {{200, 0, 0, 0.5}}},
        Run{"from unknown angles", Run::Unknown, {{200, -0.5, 0, 0}}},
        Run{"forward, then backward at once", Run::Standing, {{200, 1, 0, 0}, {200, -1, 0, 0}}},
        Run{"left, then right at once", Run::Standing, {{200, 0, 1, 0}, {200, 0, -1, 0}}},
        Run{"turning left, then right at once", Run::Standing, {{200, 0, 0, 1}, {200, 0, 0, -1}}},
        Run{"everything, then everything the other way",
            Run::Standing,
            {{200, 0.5, 0.5, 0.5}, {200, -0.5, -0.5, -0.5}}},
        Run{"stop, walk on before standing, stop, start again",
            Run::Standing,
            {{150, 0.5, 0, 0.5},
             {10, 0, 0, 0, Stretch::Stop},
             {100, 0.5, 0, 0.5, Stretch::Start},
             {200, 0, 0, 0, Stretch::Stop},
             {100, 0, 0.5, 0, Stretch::Start}}},
        Run{"commands not a number", Run::Standing, {{100, 0.5, 0, 0}, {100, kNaN, kNaN, kNaN}}},
        Run{"sensors not a number",
            Run::Standing,
            {{200, 0.5, 0, 0.3, Stretch::Walk, Stretch::NotANumber},
             {200, 0, 0, 0, Stretch::Stop, Stretch::NotANumber}}},
        Run{"torso tilted", Run::Standing, {{300, 0.5, 0.3, 0, Stretch::Walk, Stretch::Tilted}}},
        Run{"torso rocking",
            Run::Standing,
            {{300, 0.5, 0, 0.3, Stretch::Walk, Stretch::Rocking}}}));

// --- Timing, commands, reset ------------------------------------------------------------------

TEST(WalkEngine, AStepEndsEveryStepDuration) {
    const WalkParameters shipped = shippedParameters();
    // The shipped duration and others, also ones that are no whole number of cycles: a step
    // then takes the cycles that first reach its duration.
    for (double duration : {shipped.step_duration, 0.1, 0.23, 0.3}) {
        WalkParameters p = shipped;
        p.step_duration = duration;
        p.stride_scale = 1;  // the long steps stay within the leg's reach
        ASSERT_EQ(checkWalkParameters(p), "") << duration;
        const int cycles = static_cast<int>(std::ceil(duration / kDt - 1e-6));
        WalkEngine engine(p);
        LegAngles standing[2];
        standingAngles(engine, standing);
        engine.setVelocity(p.max_forward, 0, 0);
        engine.start(standing);
        std::vector<int> ends;
        std::vector<bool> supports;
        for (int tick = 0; tick < 400; ++tick) {
            if (tick == 150) engine.setVelocity(-p.max_backward, p.max_sideways, p.max_turn);
            if (tick == 300) engine.setVelocity(0, 0, 0);
            engine.tick(steady(p));
            if (engine.stepEnded()) {
                ends.push_back(tick);
                supports.push_back(engine.leftSupport());
            }
        }
        ASSERT_GE(ends.size(), 400u / cycles - 3) << duration;
        // The first step ends a step after the blend into the walk's posture, or a little later.
        EXPECT_GE(ends[0], WalkEngine::kBlendCycles - 1 + cycles) << duration;
        EXPECT_LE(ends[0], WalkEngine::kBlendCycles - 1 + 3 * cycles) << duration;
        for (std::size_t i = 1; i < ends.size(); ++i) {
            EXPECT_EQ(ends[i] - ends[i - 1], cycles) << duration << " step " << i;
            // The other foot supports the next step.
            EXPECT_NE(supports[i], supports[i - 1]) << duration << " step " << i;
        }
    }
}

// A step is as long as the velocity, ramping towards the wanted one, goes over the step's whole
// cycles (times stride_scale forwards): the walk goes at the speed it is asked, speeding up too,
// and a duration that is no whole number of cycles does not shorten it.
TEST(WalkEngine, AStepIsWhatTheVelocityCoversOverItsWholeCycles) {
    const WalkParameters shipped = shippedParameters();
    for (double duration : {0.18, 0.19, 0.21}) {
        for (double scale : {1.0, 1.25}) {
            SCOPED_TRACE(testing::Message()
                         << "step_duration " << duration << ", stride_scale " << scale);
            WalkParameters p = shipped;
            p.step_duration = duration;
            p.stride_scale = scale;
            p.max_forward = 0.8;
            ASSERT_EQ(checkWalkParameters(p), "");
            EXPECT_NEAR(stepSeconds(p), std::ceil(duration / kDt - 1e-6) * kDt, 1e-12);
            WalkEngine engine(p);
            LegAngles standing[2];
            standingAngles(engine, standing);
            engine.setVelocity(0.75 * p.max_forward, 0, 0);
            engine.start(standing);
            double covered = 0;  // what the velocity went over the step so far
            int steps = 0;
            double lastStep = 0;
            bool counting = false;  // from the first step end on
            for (int tick = 0; tick < 400; ++tick) {
                engine.tick(steady(p));
                if (counting) covered += engine.velocity().forward * kDt;
                if (!engine.stepEnded()) continue;
                // The foot that touched down is the supporting one now; the other, which it
                // left, lies a step behind it.
                if (counting) {
                    EXPECT_NEAR(-engine.swingX(), scale * covered, 1e-9) << "step " << steps;
                    lastStep = -engine.swingX();
                    ++steps;
                }
                counting = true;
                covered = 0;
            }
            EXPECT_GE(steps, 20);
            // At speed, a step is the wanted speed over the step's whole cycles.
            EXPECT_NEAR(lastStep, scale * 0.75 * p.max_forward * stepSeconds(p), 1e-9);
        }
    }
}

TEST(WalkEngine, WantedVelocityIsClampedToTheTopSpeedsAndNotANumberIsNoMotion) {
    const WalkParameters p = shippedParameters();
    struct Case {
        double forward, left, turn;  // given
        double wantForward, wantLeft, wantTurn;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {0.1, -0.05, 10, 0.1, -0.05, 10},
        {100, 100, 1e4, p.max_forward, p.max_sideways, p.max_turn},
        {-100, -100, -1e4, -p.max_backward, -p.max_sideways, -p.max_turn},
        {kNaN, kNaN, kNaN, 0, 0, 0},
        {kNaN, 0.05, kNaN, 0, 0.05, 0},
        {-inf, inf, -inf, -p.max_backward, p.max_sideways, -p.max_turn},
    };
    for (const Case& c : cases) {
        WalkEngine engine(p);
        engine.setVelocity(c.forward, c.left, c.turn);
        SCOPED_TRACE(testing::Message() << c.forward << ' ' << c.left << ' ' << c.turn);
        EXPECT_DOUBLE_EQ(engine.wanted().forward, c.wantForward);
        EXPECT_DOUBLE_EQ(engine.wanted().left, c.wantLeft);
        EXPECT_DOUBLE_EQ(engine.wanted().turn, c.wantTurn);
    }
}

TEST(WalkEngine, VelocityChangesAtMostAtTheAccelerationLimits) {
    const WalkParameters p = shippedParameters();
    WalkEngine engine(p);
    LegAngles standing[2];
    standingAngles(engine, standing);
    engine.start(standing);
    const double commands[][3] = {{p.max_forward, p.max_sideways, p.max_turn},
                                  {-p.max_backward, -p.max_sideways, -p.max_turn},
                                  {0, 0, 0}};
    WalkVelocity last = engine.velocity();
    for (const auto& command : commands) {
        engine.setVelocity(command[0], command[1], command[2]);
        for (int n = 0; n < 150; ++n) {
            engine.tick(steady(p));
            const WalkVelocity v = engine.velocity();
            const double most = std::max(p.acceleration, p.deceleration) * kDt + 1e-12;
            EXPECT_LE(std::fabs(v.forward - last.forward), most) << n;
            EXPECT_LE(std::fabs(v.left - last.left), most) << n;
            EXPECT_LE(std::fabs(v.turn - last.turn), p.turn_acceleration * kDt + 1e-9) << n;
            last = v;
        }
        // 3 s is enough to get there from anywhere.
        EXPECT_DOUBLE_EQ(last.forward, engine.wanted().forward);
        EXPECT_DOUBLE_EQ(last.left, engine.wanted().left);
        EXPECT_DOUBLE_EQ(last.turn, engine.wanted().turn);
    }
}

// Tilt moves where the swinging foot lands; the next step must start from where it landed, or
// the feet, both on the ground at the touch-down, are pulled towards where it would have landed
// without the correction.
TEST(WalkEngine, TouchDownLeavesTheFeetWhereTheyWerePut) {
    const WalkParameters p = shippedParameters();
    struct Case {
        const char* label;
        double pitchTilt, rollTilt;  // against the posture the walk wants
    };
    const Case cases[] = {{"upright as wanted", 0, 0},
                          {"leaning 5 degrees further forwards", 5, 0},
                          {"leaning 4 degrees to the left", 0, 4},
                          {"tilt not known", kNaN, kNaN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WalkEngine engine(p);
        LegAngles standing[2];
        standingAngles(engine, standing);
        engine.start(standing);  // stepping in place: the feet only go up and down
        WalkSensors s = steady(p);
        s.pitchTilt += c.pitchTilt;
        s.rollTilt = c.rollTilt;
        double worst = 0;
        Vec3 before{0, 0, 0};
        for (int tick = 0; tick < 200; ++tick) {
            engine.tick(s);
            // The right ankle against the left one, on the ground (no lift counted).
            const Foot right = footOf(p, engine.output(), 0);
            const Foot left = footOf(p, engine.output(), 1);
            const Vec3 between{right.ankle.x - left.ankle.x, right.ankle.y - left.ankle.y, 0};
            if (engine.stepEnded() && tick > WalkEngine::kBlendCycles + 1)
                worst = std::max(worst, std::hypot(between.x - before.x, between.y - before.y));
            before = between;
        }
        // A whole step of a foot moving at most a few centimetres covers some millimetres in
        // its last cycle; a correction carried over wrongly is the correction itself.
        EXPECT_LT(worst, 0.003);
    }
}

TEST(WalkEngine, ResetStopsAtOnceAndStandsInThePostureItBuiltWith) {
    const WalkParameters p = shippedParameters();
    const WalkEngine fresh(p);
    for (int ticks : {5, 40, 150}) {
        WalkEngine engine(p);
        LegAngles standing[2];
        standingAngles(engine, standing);
        engine.setVelocity(p.max_forward, 0, p.max_turn / 2);
        engine.start(standing);
        for (int n = 0; n < ticks; ++n) engine.tick(steady(p));
        ASSERT_TRUE(engine.walking());
        engine.reset();
        EXPECT_FALSE(engine.walking()) << ticks;
        EXPECT_FALSE(engine.stood()) << ticks;
        EXPECT_EQ(engine.wanted().forward, 0);
        EXPECT_EQ(engine.velocity().forward, 0);
        EXPECT_EQ(engine.velocity().turn, 0);
        for (int n = 0; n < 3; ++n) {
            for (int side = 0; side < 2; ++side)
                for (int j = 0; j < 6; ++j)
                    EXPECT_NEAR(engine.output().leg[side].joint[j],
                                fresh.output().leg[side].joint[j], 1e-9)
                        << ticks << " leg " << side << " joint " << j + 1;
            engine.tick(steady(p));
            EXPECT_FALSE(engine.stepEnded());
        }
    }
}

}  // namespace

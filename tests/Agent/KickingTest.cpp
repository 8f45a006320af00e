#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "Agent/Agent.h"
#include "Motion/LegKinematics.h"
#include "SkillTestBody.h"

namespace {

const bool R = false;
const bool Lf = true;

// Where a leg's ankle and sole are, from the joints' settled angles (the hip joint's frame).
FootPose footOf(SkillTestBody<>& body, bool left) {
    LegAngles angles;
    for (int j = 0; j < 6; ++j) angles.joint[j] = body.settledAngle(Limb::Leg, left, j + 1);
    return legForward(angles, left);
}

// The feet as each state of the kick leaves them (index: the state that ended), and the cycles
// each state took; the last entry is the standing posture the kick ends in.
struct KickPoses {
    FootPose kicking[8], standing[8];
    double standingArmRoll[8] = {};
    int cycles[8] = {};
    int finished = 0;  // cycles until the kick reported its end
};

KickPoses playKick(bool side, int taghsim) {
    SkillTestBody<> body;
    KickPoses poses;
    int state = body.agent.Shoot_State;
    for (int n = 1; n <= 3000 && poses.finished == 0; ++n) {
        const bool done = body.cycle([&](Agent& a) { return a.Kick(side, taghsim); });
        ++poses.cycles[state];
        if (body.agent.Shoot_State != state || done) {
            // A state ends once every joint has arrived: where they settle is its posture.
            const int ended = done ? 7 : state;
            poses.kicking[ended] = footOf(body, side);
            poses.standing[ended] = footOf(body, !side);
            poses.standingArmRoll[ended] = body.settledAngle(Limb::Arm, !side, 2);
            state = body.agent.Shoot_State;
        }
        if (done) poses.finished = n;
    }
    return poses;
}

// What each state does to the feet, from the joints' angles through the leg's geometry: the
// crouch, the weight over the standing foot, the kicking foot lifted, drawn back, swung forwards
// through the ball with the toes down, and both feet side by side at the end; the left leg's kick
// the mirror image of the right's.
TEST(Kicking, EachStateMovesTheFeetAsTheKickNeeds) {
    for (bool side : {R, Lf}) {
        const KickPoses p = playKick(side, 1);
        ASSERT_GT(p.finished, 0) << side;
        const double outwards = side ? 1 : -1;  // the kicking leg's side: +y for the left leg
        // 1: a crouch on both legs, the feet side by side.
        EXPECT_NEAR(p.kicking[1].x, p.standing[1].x, 1e-3);
        EXPECT_NEAR(p.kicking[1].z, p.standing[1].z, 1e-3);
        EXPECT_GT(p.kicking[1].z, -0.21) << "knees bent";
        // 2: legs nearly straight, both feet out to the kicking side under level soles: the body
        // stands over the standing foot.
        for (const FootPose& foot : {p.kicking[2], p.standing[2]}) {
            EXPECT_LT(foot.z, -0.21) << side;
            EXPECT_GT(foot.y * outwards, 0.03) << side;
            EXPECT_NEAR(foot.roll, 0, 2) << side;
        }
        // 3: the kicking foot off the ground, the standing side's arm out for balance.
        EXPECT_GT(p.kicking[3].z - p.standing[3].z, 0.03) << side;
        EXPECT_GT(-outwards * p.standingArmRoll[3], 80) << side;
        // 4: drawn back behind the standing foot, still lifted.
        EXPECT_LT(p.kicking[4].x, p.standing[4].x - 0.02) << side;
        EXPECT_GT(p.kicking[4].z - p.standing[4].z, 0.04) << side;
        // 5: swung ahead of the standing foot, the toes pointing down.
        EXPECT_GT(p.kicking[5].x, p.standing[5].x + 0.05) << side;
        EXPECT_LT(p.kicking[5].pitch, -10) << side;
        // The end: both feet side by side again, the arm back down.
        EXPECT_NEAR(p.kicking[7].x, p.standing[7].x, 0.01) << side;
        EXPECT_NEAR(p.kicking[7].z, p.standing[7].z, 0.01) << side;
        EXPECT_NEAR(p.standingArmRoll[7], 0, 20) << side;
    }
    const KickPoses right = playKick(R, 1), left = playKick(Lf, 1);
    for (int state = 1; state <= 7; ++state) {
        if (state == 6) continue;  // 6 falls through into 7 within one call
        EXPECT_NEAR(left.kicking[state].x, right.kicking[state].x, 1e-3) << state;
        EXPECT_NEAR(left.kicking[state].y, -right.kicking[state].y, 1e-3) << state;
        EXPECT_NEAR(left.kicking[state].z, right.kicking[state].z, 1e-3) << state;
        EXPECT_NEAR(left.standing[state].y, -right.standing[state].y, 1e-3) << state;
        EXPECT_EQ(left.cycles[state], right.cycles[state]) << state;
    }
}

// taghsim divides the strike's and the recovery's gains: a larger one strikes more slowly and
// takes longer to stand again, the states before the strike as fast as ever; below 1 it counts
// as 1.
TEST(Kicking, TaghsimSlowsTheStrikeAndTheRecovery) {
    const KickPoses one = playKick(R, 1), two = playKick(R, 2), three = playKick(R, 3),
                    zero = playKick(R, 0);
    for (int state = 1; state <= 4; ++state) EXPECT_EQ(two.cycles[state], one.cycles[state]);
    EXPECT_GT(two.cycles[5], one.cycles[5]);
    EXPECT_GT(three.cycles[5], two.cycles[5]);
    EXPECT_GT(two.finished, one.finished);
    EXPECT_EQ(zero.finished, one.finished);
    // The strike still ends with the foot ahead, whatever the speed.
    EXPECT_NEAR(three.kicking[5].x, one.kicking[5].x, 0.01);
}

TEST(Kicking, StateSixFallsThroughIntoTheRecoveryInOneCall) {
    SkillTestBody<> body;
    body.agent.Shoot_State = 6;
    body.place(Limb::Leg, R, 4, -60);
    body.place(Limb::Leg, Lf, 4, -60);
    for (int joint : {3, 5}) body.placeBoth(Limb::Leg, joint, 30);
    EXPECT_FALSE(body.cycle([](Agent& a) { return a.Kick(false, 1); }));
    EXPECT_EQ(body.agent.Shoot_State, 7);
    // The recovery's standing posture already drives the arms down in this call.
    EXPECT_LT(body.command(Limb::Arm, R, 1), 0);
    EXPECT_LT(body.command(Limb::Arm, Lf, 1), 0);
}

TEST(Kicking, WholeKickPassesEveryStateAndEndsStanding) {
    for (int taghsim : {1, 2}) {
        for (bool side : {false, true}) {
            SkillTestBody<> body;
            std::vector<int> states{body.agent.Shoot_State};
            int trueResults = 0;
            for (int n = 0; n < 3000 && trueResults == 0; ++n) {
                trueResults += body.cycle([&](Agent& a) { return a.Kick(side, taghsim); });
                if (body.agent.Shoot_State != states.back())
                    states.push_back(body.agent.Shoot_State);
            }
            EXPECT_EQ(trueResults, 1) << taghsim << side;
            EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1})) << taghsim << side;
            EXPECT_NEAR(body.settledAngle(Limb::Arm, side, 1), -90, 1.5);
        }
    }
}

TEST(Kicking, StatesOutsideTheKickDoNothing) {
    for (int state : {0, 8, -2}) {
        SkillTestBody<> body;
        body.agent.Shoot_State = state;
        for (int n = 0; n < 5; ++n) {
            EXPECT_FALSE(body.cycle([](Agent& a) { return a.Kick(false, 1); }));
            EXPECT_TRUE(body.nothingCommanded());
        }
        EXPECT_EQ(body.agent.Shoot_State, state);
    }
}

TEST(Kicking, BothKickKeepsTheLegChosenAtTheStart) {
    // The leg is chosen by the side of the robot on which it last saw the ball, whatever the
    // heading; the ball's later readings do not change it.
    struct Case {
        const char* label;
        float headYaw;       // degrees, positive to the left
        float ballX, ballY;  // the sighting in the camera's frame: x ahead, y to the left
        float laterBallY;    // where the ball is seen after the first call
        bool leftLeg;
    };
    const Case cases[] = {
        {"ball to the left", 0, 0.3f, 0.2f, -0.4f, true},
        {"ball to the right", 0, 0.3f, -0.2f, 0.4f, false},
        {"ball behind and to the left", 0, -0.3f, 0.01f, -1, true},
        // Straight ahead of a camera turned to the left or right lies to that side of the robot.
        {"head turned left, ball ahead of the camera", 60, 0.3f, 0, 0, true},
        {"head turned right, ball ahead of the camera", -60, 0.3f, 0, 0, false},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        body.wm.ballSightingHead[0] = c.headYaw;
        body.wm.ballSighting.setElements(c.ballX, c.ballY, -0.5f);
        EXPECT_FALSE(body.cycle([](Agent& a) { return a.Both_kick(); }));
        EXPECT_TRUE(ent) << c.label;
        EXPECT_EQ(si, c.leftLeg) << c.label;
        body.wm.ballSightingHead[0] = 0;
        body.wm.ballSighting.setElements(c.ballX, c.laterBallY, -0.5f);

        int completions = 0;
        bool kneeChecked = false;
        for (int n = 0; n < 3000 && completions == 0; ++n) {
            const bool inState3 = body.agent.Shoot_State == 3;
            completions += body.cycle([](Agent& a) { return a.Both_kick(); });
            if (inState3 && !kneeChecked) {
                // The kicking knee bends from about -10 to -70, the standing one
                // only holds -10.
                EXPECT_LT(body.command(Limb::Leg, c.leftLeg, 4), -5) << c.label;
                EXPECT_GT(body.command(Limb::Leg, !c.leftLeg, 4), -1) << c.label;
                kneeChecked = true;
            }
            if (completions == 0) {
                EXPECT_EQ(si, c.leftLeg) << c.label << n;
            }
        }
        EXPECT_TRUE(kneeChecked) << c.label;
        EXPECT_EQ(completions, 1) << c.label;
        EXPECT_FALSE(ent);
        EXPECT_FALSE(si);
        EXPECT_FALSE(kr);
        EXPECT_EQ(body.agent.Shoot_State, 1);

        // The next kick chooses again, from where the ball is now.
        body.cycle([](Agent& a) { return a.Both_kick(); });
        EXPECT_EQ(si, c.laterBallY > 0) << c.label;
    }
}

// Lining up closes in with short steps; a ball that got too far, behind, or farther to the side
// than side steps can make up sends the robot back to its approach.
TEST(Kicking, LiningUpGivesUpOnABallItCannotStepTo) {
    struct Case {
        const char* label;
        float ahead, beside;  // the sighting with the head level: x ahead, y to the left
        bool lost;
    };
    const Case cases[] = {
        {"in front of the right foot", 0.195f, -0.05f, false},
        {"half a metre ahead, a little aside", 0.5f, 0.2f, false},
        {"aside, within reach of side steps", 0.2f, -0.28f, false},
        {"far to the right", 0.2f, -0.75f, true},
        {"far to the left", 0.1f, 0.5f, true},
        {"behind", -0.05f, 0.0f, true},
        {"too far ahead", 0.85f, 0.0f, true},
    };
    for (const Case& c : cases) {
        SkillTestBody<> body;
        body.wm.ballSighting.setElements(c.ahead, c.beside, -0.5f);
        EXPECT_EQ(body.agent.lineUpLost(), c.lost) << c.label;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "DecisionTwin.h"
#include "Motion/WalkEngine.h"

namespace {

class GoToPos : public testing::Test {
  protected:
    CoutCapture out;
};

// A target `distance` metres (horizontally) from the player at (0, 0), `angle` degrees to the
// right of its heading 0: get_theta_vec gives +angle for it.
Vector<float, 3> targetAt(double angle, double distance) {
    double r = -angle * 3.141592653589793 / 180;
    Vector<float, 3> t;
    t.setElements(static_cast<float>(distance * std::cos(r)),
                  static_cast<float>(distance * std::sin(r)), 0);
    return t;
}

Scene atOrigin() {
    Scene s;
    s.meX = 0;
    s.meY = 0;
    return s;
}

TEST_F(GoToPos, TargetWithinErrorArrivesWithoutWalking) {
    SkillTestBody<Player> body;
    applyScene(body.wm, atOrigin());
    body.agent.go_state = 2;
    // 0.6 m away over all three components (the player's z is 0.54).
    EXPECT_TRUE(body.cycle([](Player& p) { return p.Go_To_Pos(targetAt(30, 0.26), 0.61); }));
    EXPECT_EQ(body.agent.go_state, 1);
    EXPECT_TRUE(body.nothingCommanded());
    EXPECT_EQ(body.agent.walkState, 1);
    // Just outside: not arrived.
    EXPECT_FALSE(body.cycle([](Player& p) { return p.Go_To_Pos(targetAt(30, 0.3), 0.61); }));
}

TEST_F(GoToPos, OrientsOnTheSpotThenStartsWalkingSlowly) {
    struct Case {
        double angle;
        int state;
        double speed, rotation, forward, zarib;
    };
    const Case cases[] = {{12, 1, 0, -10, 0, 5},       {-12, 1, 0, 10, 0, 5},
                          {170, 1, 0, -10, 0, 5},      {9.5, 2, 0.1, 0, 0.1, 5.5},
                          {-9.5, 2, 0.1, 0, 0.1, 5.5}, {0, 2, 0.1, 0, 0.1, 5.5}};
    for (const Case& c : cases) {
        Twin twin(5, atOrigin());
        EXPECT_TRUE(
            twin.compare([&](Player& p) { EXPECT_FALSE(p.Go_To_Pos(targetAt(c.angle, 4), 0.5)); },
                         [&](Player& p) {
                             p.go_state = c.state;
                             p.walkSpeed = c.speed;
                             p.walkDiv = c.rotation;
                             p.walk(c.forward, 0, c.rotation, c.zarib);
                         }))
            << c.angle;
    }
}

// In the walking state the speed and steering change only when a step completes.
struct StepCase {
    const char* name;
    double angle;
    bool near;  // within error + 0.1 of the target
    double speedBefore;
    double speedAfter;
    double rotationAfter;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class GoToPosStep : public GoToPos, public testing::WithParamInterface<StepCase> {};

TEST_P(GoToPosStep, AdaptsSpeedAndSteeringAfterEachStep) {
    const StepCase& c = GetParam();
    // Error 1: "near" is 1.05 m away over all three components, "far" 4 m horizontally.
    double distance = c.near ? std::sqrt(1.05 * 1.05 - 0.54 * 0.54) : 4;
    Vector<float, 3> target = targetAt(c.angle, distance);
    Twin twin(5, atOrigin());
    for (Player* p : {&twin.actual.agent, &twin.expected.agent}) {
        p->go_state = 2;
        p->walkSpeed = c.speedBefore;
        p->walkDiv = 0;
    }
    bool stepped = false;
    for (int k = 0; k < 100 && !stepped; ++k) {
        ASSERT_TRUE(twin.compare([&](Player& p) { EXPECT_FALSE(p.Go_To_Pos(target, 1.0)); },
                                 [&](Player& p) {
                                     stepped = p.walk(c.speedBefore, 0, 0, c.speedBefore * 5 + 5);
                                     if (stepped) {
                                         p.walkSpeed = c.speedAfter;
                                         p.walkDiv = c.rotationAfter;
                                     }
                                 }))
            << "cycle " << k;
    }
    EXPECT_TRUE(stepped);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoToPosStep,
    testing::Values(StepCase{"FarAhead", 0, false, 0.5, 0.6, 0},
                    StepCase{"FarAheadCapped", 0, false, 1.0, 1.0, 0},
                    StepCase{"FarAheadCappedFromAbove", 0, false, 0.95, 1.0, 0},
                    StepCase{"FarSlightlyLeft", -14, false, 0.3, 0.4, 6},
                    StepCase{"NearSlowsDown", 5, true, 0.5, 0.4, -6},
                    StepCase{"NearNotBelowPointTwo", 5, true, 0.25, 0.2, -8},
                    StepCase{"NearFromBelowPointTwo", -5, true, 0.1, 0.2, 8},
                    StepCase{"OffCourseSlows", 20, false, 0.5, 0.4, -6},
                    StepCase{"OffCourseToZero", -30, false, 0.1, 0, 10}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST_F(GoToPos, WritesTheWalkSpeedOnEveryCall) {
    SkillTestBody<Player> body;
    applyScene(body.wm, atOrigin());
    body.cycle([](Player& p) { p.Go_To_Pos(targetAt(50, 3), 0.5); });   // turns: speed 0
    body.cycle([](Player& p) { p.Go_To_Pos(targetAt(5, 3), 0.5); });    // starts: speed 0.1
    body.cycle([](Player& p) { p.Go_To_Pos(targetAt(5, 0.1), 0.9); });  // arrives
    EXPECT_EQ(out.str(), "Walk Speed : 0.1\nWalk Speed : 0\nWalk Speed : 0.1\n");
}

TEST_F(GoToPos, WritesTheSpeedAsPrintfsGeneralFormWould) {
    const double speeds[] = {0,    0.1,       1,     0.35000000000000003, 1.0 / 3, -0.2,
                             1e-5, 123456789, 2.5e-7};
    std::string expected;
    SkillTestBody<Player> body;
    applyScene(body.wm, atOrigin());
    for (double speed : speeds) {
        char line[64];
        std::snprintf(line, sizeof line, "Walk Speed : %g\n", speed);
        expected += line;
        // Arrived at once: the call writes the line and changes nothing.
        body.cycle([speed](Player& p) {
            p.walkSpeed = speed;
            p.Go_To_Pos(targetAt(0, 0), 100);
        });
    }
    EXPECT_EQ(out.str(), expected);
}

}  // namespace

// With the walk engine the navigation asks a share of the top speed: less the more the target
// lies aside, except that in a hurry the top speed holds within a narrow cone.
TEST_F(GoToPos, InAHurryTheEngineGoesAtItsTopSpeedTowardsATargetNearlyAhead) {
    WalkParameters parameters;
    std::string error;
    ASSERT_TRUE(readWalkParameters(std::string(CONFIG_DIR) + "/walk.conf", parameters, error))
        << error;
    const double top = parameters.max_forward;
    const double cone = AdvancedAgent::kHurryFullSpeedAngle;
    struct Case {
        double angle, distance;
        bool hurry;
        double forward;  // the engine's wanted forward speed
    };
    const Case cases[] = {
        {0, 4, false, top},
        {0, 4, true, top},
        {10, 4, false, (1 - 10.0 / 45) * top},
        {10, 4, true, top},
        {-cone, 4, true, top},
        {30, 4, false, (1 - 30.0 / 45) * top},
        {30, 4, true, (45 - 30.0) / (45 - cone) * top},
        {50, 4, true, 0},
        // Near the target both ease off alike.
        {0, 0.5, false, (0.5 - 0.3 + 0.2 * 0.8) / 0.8 * top},
        {0, 0.5, true, (0.5 - 0.3 + 0.2 * 0.8) / 0.8 * top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.angle << " degrees, " << c.distance << " m, hurry " << c.hurry);
        WalkEngine engine(parameters);
        SkillTestBody<Player> body;
        Scene scene = atOrigin();
        applyScene(body.wm, scene);
        body.agent.walkEngine = &engine;
        // The target at the player's own height: the distance is along the field.
        Vector<float, 3> target = targetAt(c.angle, c.distance);
        target.set(2, body.wm.getAgent_Pos().get(2));
        EXPECT_FALSE(body.cycle([&](Player& p) { return p.Go_To_Pos(target, 0.3, c.hurry); }));
        EXPECT_NEAR(engine.wanted().forward, c.forward, 1e-4 * top);
    }
}

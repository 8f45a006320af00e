#include <gtest/gtest.h>

#include <vector>

#include "WorldModel/WorldModel.h"
#include "WorldModelTestSupport.h"

using wmtest::vec;

namespace {

struct Step {
    Vector<float, 3> acc;
    bool result;
};

struct Counters {
    int front, back, left, right;
};

void expectCounters(const WorldModel& wm, Counters c) {
    EXPECT_EQ(wm.ffcount, c.front);
    EXPECT_EQ(wm.fbcount, c.back);
    EXPECT_EQ(wm.flcount, c.left);
    EXPECT_EQ(wm.frcount, c.right);
}

void run(WorldModel& wm, const std::vector<Step>& steps) {
    for (size_t k = 0; k < steps.size(); ++k) {
        wm.acctorso = steps[k].acc;
        EXPECT_EQ(wm.IsFall(), steps[k].result) << "call " << k + 1;
    }
}

}  // namespace

TEST(IsFall, ReportsOnTheFifthQualifyingCall) {
    const struct {
        Vector<float, 3> acc;
        int WorldModel::*count;
        bool WorldModel::*flag;
    } directions[] = {
        {vec(0, -8, 0), &WorldModel::ffcount, &WorldModel::Ffront},
        {vec(0, 8, 0), &WorldModel::fbcount, &WorldModel::Fback},
        {vec(8, 0, 0), &WorldModel::flcount, &WorldModel::Fleft},
        {vec(-8, 0, 0), &WorldModel::frcount, &WorldModel::Fright},
    };
    for (const auto& d : directions) {
        WorldModel wm;
        wm.acctorso = d.acc;
        for (int call = 1; call <= 4; ++call) {
            EXPECT_FALSE(wm.IsFall());
            EXPECT_EQ(wm.*d.count, call);
            EXPECT_FALSE(wm.*d.flag);
        }
        for (int call = 5; call <= 7; ++call) {
            EXPECT_TRUE(wm.IsFall());
            EXPECT_TRUE(wm.*d.flag);
            EXPECT_EQ(wm.*d.count, 4);
        }
        const int setFlags = wm.Ffront + wm.Fback + wm.Fleft + wm.Fright;
        EXPECT_EQ(setFlags, 1);
    }
}

TEST(IsFall, ThresholdIsStrict) {
    WorldModel wm;
    run(wm, {{vec(7.5f, 7.5f, 0), false}, {vec(-7.5f, -7.5f, 0), false}});
    expectCounters(wm, {0, 0, 0, 0});
}

TEST(IsFall, OtherDirectionsDoNotResetACounter) {
    WorldModel wm;
    run(wm, {{vec(0, -8, 0), false},
             {vec(0, -8, 0), false},
             {vec(9, 0, 0), false},
             {vec(0, -8, 0), false},
             {vec(0, -8, 0), false},
             {vec(0, -8, 0), true}});
    EXPECT_TRUE(wm.Ffront);
    EXPECT_FALSE(wm.Fleft);
    expectCounters(wm, {4, 0, 1, 0});
}

TEST(IsFall, UprightCallResetsCountersButKeepsFlags) {
    WorldModel wm;
    wm.Fback = true;
    run(wm, {{vec(0, -8, 0), false}, {vec(9, 0, 0), false}, {vec(-9, 9, 0), false}});
    expectCounters(wm, {1, 1, 1, 1});
    run(wm, {{vec(0, 0, 9.8f), false}});
    expectCounters(wm, {0, 0, 0, 0});
    EXPECT_TRUE(wm.Fback);
}

TEST(IsFall, RightTogetherWithAnotherDirection) {
    struct Case {
        const char* name;
        Vector<float, 3> acc;
        Counters before;
        bool result;
        Counters after;
        bool front, right;
    };
    const Case cases[] = {
        {"both ripe", vec(-9, -9, 0), {4, 0, 0, 4}, true, {4, 0, 0, 4}, true, true},
        {"right counting", vec(-9, 0, 0), {0, 0, 0, 2}, false, {0, 0, 0, 3}, false, false},
        {"front ripe, right new", vec(-9, -9, 0), {4, 0, 0, 0}, true, {4, 0, 0, 1}, true, false},
        {"right ripe, front new", vec(-9, -9, 0), {0, 0, 0, 4}, true, {1, 0, 0, 4}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorldModel wm;
        wm.ffcount = c.before.front;
        wm.fbcount = c.before.back;
        wm.flcount = c.before.left;
        wm.frcount = c.before.right;
        wm.acctorso = c.acc;
        EXPECT_EQ(wm.IsFall(), c.result);
        expectCounters(wm, c.after);
        EXPECT_EQ(wm.Ffront, c.front);
        EXPECT_EQ(wm.Fright, c.right);
    }
}

TEST(Heading, FromTheOrientation) {
    WorldModel wm;
    EXPECT_EQ(wm.get_Theta(), 0);
    wm.playmode = PM_PLAY_ON;
    wm.setGyro(0, 0, 4500);
    EXPECT_NEAR(wm.get_Theta(), 90, 1e-4);
    wm.setGyro(0, 0, 4500);
    // 180 degrees normalises to -180; the short pi leaves it just below or above.
    EXPECT_NEAR(std::abs(wm.get_Theta()), 180, 1e-4);
    wm.setGyro(0, 0, 2250);
    EXPECT_NEAR(wm.get_Theta(), -135, 1e-4);
    // Tilt of the torso does not change the heading.
    wm.setGyro(0, 1000, 0);
    EXPECT_NEAR(wm.get_Theta(), -135, 1e-4);
}

TEST(Heading, AngleToAFieldPoint) {
    struct Case {
        Vector<float, 3> agent;
        Vector<float, 3> target;
        double zRate;  // degrees per second for one message
        double expected;
    };
    const Case cases[] = {
        {vec(0, 0, 0), vec(1, 0, 0), 0, 0},
        {vec(0, 0, 0), vec(0, 1, 0), 0, -90},
        {vec(0, 0, 0), vec(0, -1, 0), 0, 90},
        {vec(2, 3, 0.54f), vec(2, 3, 0), 0, 0},
        {vec(2, 3, 0.54f), vec(2, 3, 0), 4500, 90},
        {vec(-1, -1, 0), vec(0, 0, 0), 4500, 45},
        // 135 - (-135) = 270 wraps to -90.
        {vec(0, 0, 0), vec(-1, -1, 0), 6750, -90},
    };
    for (const Case& c : cases) {
        WorldModel wm;
        wm.playmode = PM_PLAY_ON;
        wm.setGyro(0, 0, c.zRate);
        wm.AgentPos = c.agent;
        EXPECT_NEAR(wm.get_theta_vec(c.target), c.expected, 1e-4)
            << "target " << c.target.get(0) << "," << c.target.get(1) << " rate " << c.zRate;
    }
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <regex>
#include <string>

#include "WorldModel/WorldModel.h"
#include "WorldModelTestSupport.h"

using wmtest::expectVector;
using wmtest::readMessages;

namespace {

const char* const kCaptures[] = {"standing.txt", "playon.txt", "kickoff_left.txt"};

// Where the joint a server name names lives in the world model.
float* jointSlot(WorldModel& wm, const std::string& name) {
    static const std::map<std::string, std::pair<int, int>> slots = {
        {"hj1", {0, 0}},  {"hj2", {0, 1}},  {"raj1", {1, 0}}, {"raj2", {1, 1}}, {"raj3", {1, 2}},
        {"raj4", {1, 3}}, {"laj1", {2, 0}}, {"laj2", {2, 1}}, {"laj3", {2, 2}}, {"laj4", {2, 3}},
        {"llj1", {3, 0}}, {"llj2", {3, 1}}, {"llj3", {3, 2}}, {"llj4", {3, 3}}, {"llj5", {3, 4}},
        {"llj6", {3, 5}}, {"rlj1", {4, 0}}, {"rlj2", {4, 1}}, {"rlj3", {4, 2}}, {"rlj4", {4, 3}},
        {"rlj5", {4, 4}}, {"rlj6", {4, 5}},
    };
    const auto found = slots.find(name);
    if (found == slots.end()) return nullptr;
    float* arrays[] = {wm.head, wm.righthand, wm.lefthand, wm.leftleg, wm.rightleg};
    return arrays[found->second.first] + found->second.second;
}

PlayMode expectedPlayMode(const std::string& text) {
    static const std::map<std::string, PlayMode> modes = {
        {"BeforeKickOff", PM_BEFORE_KICK_OFF},
        {"PlayOn", PM_PLAY_ON},
        {"KickOff_Left", PM_KICK_OFF_LEFT},
    };
    const auto found = modes.find(text);
    return found == modes.end() ? PM_ILLEGAL : found->second;
}

}  // namespace

TEST(CapturedMessages, EveryMessageGivesItsJointAnglesAndPlayMode) {
    const std::regex joint(R"(\(HJ \(n ([a-z0-9]+)\) \(ax ([^)]+)\)\))");
    const std::regex playMode(R"(\(pm ([A-Za-z_]+)\))");
    for (const char* file : kCaptures) {
        SCOPED_TRACE(file);
        const std::vector<std::string> messages = readMessages(file);
        ASSERT_GT(messages.size(), 100u);
        WorldModel wm;
        for (size_t m = 0; m < messages.size(); ++m) {
            const std::string& message = messages[m];
            ASSERT_TRUE(wm.update(message, 0));
            int joints = 0;
            for (std::sregex_iterator it(message.begin(), message.end(), joint), end; it != end;
                 ++it) {
                float* slot = jointSlot(wm, (*it)[1]);
                ASSERT_NE(slot, nullptr) << (*it)[1];
                EXPECT_EQ(*slot, std::strtof((*it)[2].str().c_str(), nullptr))
                    << "message " << m << " joint " << (*it)[1];
                ++joints;
            }
            EXPECT_EQ(joints, 22) << "message " << m;
            std::smatch mode;
            ASSERT_TRUE(std::regex_search(message, mode, playMode)) << "message " << m;
            EXPECT_NE(expectedPlayMode(mode[1]), PM_ILLEGAL) << mode[1];
            EXPECT_EQ(wm.getPlayMode(), expectedPlayMode(mode[1])) << "message " << m;
            EXPECT_EQ(wm.teamside, message.find("(team left)") != std::string::npos || wm.rorl
                                       ? SIDE_LEFT
                                       : SIDE_NONE)
                << "message " << m;
            const bool hasSee = message.find("(See ") != std::string::npos;
            if (!hasSee) {
                for (Flag* flag : wm.mFlag) EXPECT_FALSE(flag->getView()) << "message " << m;
            }
        }
        EXPECT_TRUE(wm.rorl);
    }
}

TEST(CapturedMessages, PositionAndBallSettleWhereTheRobotWasPlaced) {
    struct Case {
        const char* file;
        float x, y;
    };
    const Case cases[] = {
        {"standing.txt", -3, 0.5f}, {"playon.txt", -1, 0}, {"kickoff_left.txt", -5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WorldModel wm;
        int seeCount = 0;
        for (const std::string& message : readMessages(c.file)) {
            wm.update(message, 0);
            if (message.find("(See ") == std::string::npos) continue;
            ++seeCount;
            // From the twentieth vision message on, the estimates stay at the placement.
            if (seeCount < 20) continue;
            ASSERT_NEAR(wm.AgentPos.get(0), c.x, 0.05) << "See message " << seeCount;
            ASSERT_NEAR(wm.AgentPos.get(1), c.y, 0.05) << "See message " << seeCount;
            ASSERT_NEAR(wm.getBall()->getPosition().get(0), 0, 0.1) << "See message " << seeCount;
            ASSERT_NEAR(wm.getBall()->getPosition().get(1), 0, 0.1) << "See message " << seeCount;
        }
        EXPECT_GE(seeCount, 20);
    }
}

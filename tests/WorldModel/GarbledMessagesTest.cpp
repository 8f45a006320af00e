#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "WorldModel/WorldModel.h"
#include "WorldModelTestSupport.h"

using wmtest::expectVector;
using wmtest::readMessages;

namespace {

// Removes the group that starts with `start`, up to its matching parenthesis.
std::string removeGroup(std::string message, const std::string& start) {
    const size_t from = message.find(start);
    if (from == std::string::npos) return message;
    int depth = 0;
    for (size_t k = from; k < message.size(); ++k) {
        if (message[k] == '(') ++depth;
        if (message[k] == ')' && --depth == 0) return message.erase(from, k + 1 - from);
    }
    return message;
}

std::string removeAll(std::string message, const std::string& start) {
    while (message.find(start) != std::string::npos) message = removeGroup(message, start);
    return message;
}

std::string replace(std::string message, const std::string& from, const std::string& to) {
    const size_t at = message.find(from);
    if (at != std::string::npos) message.replace(at, from.size(), to);
    return message;
}

bool finite(const Vector<float, 3>& v) {
    return std::isfinite(v.get(0)) && std::isfinite(v.get(1)) && std::isfinite(v.get(2));
}

// playon.txt up to the first message of play, which carries vision of G1R, G2R, F1R, F2R and B.
class GarbledPlayOnMessage : public ::testing::Test {
  protected:
    void SetUp() override {
        messages = readMessages("playon.txt");
        ASSERT_GT(messages.size(), 60u);
        message = messages[54];
        ASSERT_NE(message.find("(pm PlayOn)"), std::string::npos);
        ASSERT_NE(message.find("(G1R (pol 11.56 5.12 1.17))"), std::string::npos);
        for (int k = 0; k < 54; ++k) wm.update(messages[k], 0);
        ASSERT_EQ(wm.getPlayMode(), PM_BEFORE_KICK_OFF);
        agent = wm.AgentPos;
        ball = wm.getBall()->getPosition();
        acc = wm.acctorso;
        wm.head[0] = 5;
        wm.leftleg[5] = 6;
    }

    void expectPositionsKept() {
        expectVector(wm.AgentPos, agent.get(0), agent.get(1), agent.get(2), 0);
        expectVector(wm.getBall()->getPosition(), ball.get(0), ball.get(1), ball.get(2), 0);
    }

    std::vector<std::string> messages;
    std::string message;
    WorldModel wm;
    Vector<float, 3> agent, ball, acc;
};

}  // namespace

TEST_F(GarbledPlayOnMessage, Intact) {
    wm.update(message, 0);
    EXPECT_EQ(wm.getPlayMode(), PM_PLAY_ON);
    EXPECT_FLOAT_EQ(wm.Time, 0.02f);
    EXPECT_EQ(wm.head[0], 0);
    EXPECT_EQ(wm.leftleg[5], 0);
    const int seen[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(wm.mFlag[k]->getView(), seen[k] == 1) << k;
    EXPECT_NEAR(wm.AgentPos.get(0), -1, 0.05);
}

TEST_F(GarbledPlayOnMessage, WithoutVision) {
    wm.update(removeGroup(message, "(See "), 0);
    EXPECT_EQ(wm.getPlayMode(), PM_PLAY_ON);
    for (Flag* flag : wm.mFlag) EXPECT_FALSE(flag->getView());
    expectPositionsKept();
}

TEST_F(GarbledPlayOnMessage, WithoutGameState) {
    wm.update(removeGroup(message, "(GS "), 0);
    EXPECT_EQ(wm.getPlayMode(), PM_BEFORE_KICK_OFF);
    EXPECT_EQ(wm.Time, 0);
    EXPECT_TRUE(wm.mFlag[5]->getView());
}

TEST_F(GarbledPlayOnMessage, WithoutJointsOrAccelerometer) {
    wm.update(removeGroup(removeAll(message, "(HJ "), "(ACC "), 0);
    EXPECT_EQ(wm.head[0], 5);
    EXPECT_EQ(wm.leftleg[5], 6);
    expectVector(wm.acctorso, acc.get(0), acc.get(1), acc.get(2), 0);
    EXPECT_EQ(wm.getPlayMode(), PM_PLAY_ON);
}

TEST_F(GarbledPlayOnMessage, WithoutBall) {
    wm.update(removeGroup(message, "(B "), 0);
    EXPECT_TRUE(wm.mFlag[5]->getView());
    expectVector(wm.getBall()->getPosition(), ball.get(0), ball.get(1), ball.get(2), 0);
}

TEST_F(GarbledPlayOnMessage, GarbledTexts) {
    wm.update(replace(replace(message, "(G1R (pol 11.56 5.12 1.17))", "(G1R (pol x y z))"),
                      "(pm PlayOn)", "(pm Play0n)"),
              0);
    EXPECT_EQ(wm.getPlayMode(), PM_ILLEGAL);
    // Text reads as 0: G1R is seen at no distance at all.
    EXPECT_TRUE(wm.mFlag[5]->getView());
    expectVector(wm.mFlag[5]->getRelativePositionWithError(true), 0, 0, 0, 0);
    EXPECT_TRUE(finite(wm.AgentPos));
}

TEST_F(GarbledPlayOnMessage, BrokenStructureDropsTheWholeMessage) {
    const std::string broken[] = {
        message.substr(0, message.size() / 2),
        replace(message, "(See ", "((See "),
        message + "\n",
        "x" + message,
    };
    for (const std::string& text : broken) {
        EXPECT_TRUE(wm.update(text, 0));
        EXPECT_EQ(wm.bigTree.getSize(), 0);
        EXPECT_EQ(wm.getPlayMode(), PM_BEFORE_KICK_OFF);
        EXPECT_EQ(wm.head[0], 5);
        for (Flag* flag : wm.mFlag) EXPECT_FALSE(flag->getView());
        expectPositionsKept();
    }
}

TEST(GarbledMessages, RandomDamageNeverBreaksTheModel) {
    const std::vector<std::string> messages = readMessages("standing.txt");
    ASSERT_GT(messages.size(), 150u);
    WorldModel wm;
    // The side comes from the third message; keep it intact.
    for (int k = 0; k < 4; ++k) wm.update(messages[k], 0);
    ASSERT_EQ(wm.teamside, SIDE_LEFT);

    std::mt19937 random(20240611);
    const std::string pieces[] = {"(",  ")",   " ",   "nan", "inf", "-", "1e30", "\t",
                                  "\"", "See", "pol", "G1L", "HJ",  "n", "a"};
    for (int round = 0; round < 3000; ++round) {
        std::string text = messages[random() % messages.size()];
        const int edits = 1 + random() % 6;
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 3) {
                case 0:
                    text.erase(at, 1 + random() % 8);
                    break;
                case 1:
                    text.insert(at, pieces[random() % std::size(pieces)]);
                    break;
                default:
                    text[at] = static_cast<char>(random() % 256);
                    break;
            }
        }
        ASSERT_TRUE(wm.update(text, 0));
    }
    // Texts of the largest size the connection hands over, made of message characters.
    const std::string alphabet = "() GSeB1Lpol0.5-na";
    for (int round = 0; round < 4; ++round) {
        std::string text(16384, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        ASSERT_TRUE(wm.update(text, 0));
    }

    // Clean messages bring the estimates back to the placement.
    int seeCount = 0;
    for (size_t k = 4; k < messages.size(); ++k) {
        wm.update(messages[k], 0);
        if (messages[k].find("(See ") != std::string::npos) ++seeCount;
    }
    ASSERT_GE(seeCount, 40);
    EXPECT_NEAR(wm.AgentPos.get(0), -3, 0.05);
    EXPECT_NEAR(wm.AgentPos.get(1), 0.5, 0.05);
    EXPECT_NEAR(wm.getBall()->getPosition().get(0), 0, 0.1);
    EXPECT_NEAR(wm.getBall()->getPosition().get(1), 0, 0.1);
    EXPECT_TRUE(finite(wm.acctorso));
}

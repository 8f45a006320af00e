// Each player of a team, started as a process in a folder holding the shipped config files and
// served by a scripted server on 127.0.0.1, beams itself to its place from formation.conf before
// the kick-off and again after a goal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "WorldModel/Formation.h"
#include "support/CaptureFile.h"
#include "support/ChildProcess.h"
#include "support/Loopback.h"

namespace {

const int kWaitMs = 5000;  // generous bound for anything the agent should do at once

// The recorded message with its play mode replaced.
std::string inMode(const std::string& message, const std::string& mode) {
    std::string m = message;
    const std::string recorded = "(pm BeforeKickOff)";
    std::size_t at = m.find(recorded);
    if (at != std::string::npos) m.replace(at, recorded.size(), "(pm " + mode + ")");
    return m;
}

class TeamPlacement : public testing::TestWithParam<int> {};

TEST_P(TeamPlacement, BeamsToItsFormationPlaceBeforeKickOffAndAfterAGoal) {
    const int number = GetParam();
    const std::vector<std::string> capture = readCapture("standing.txt");
    ASSERT_GE(capture.size(), 100u);

    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    ASSERT_TRUE(folder.copyConfig("formation.conf"));
    ASSERT_TRUE(folder.copyConfig("pso.in"));

    // The place this player should take, as the shipped file gives it.
    Formation shipped;
    std::string file = folder.path + "/formation.conf";
    shipped.open(file.c_str());
    shipped.getFile(1);
    ASSERT_TRUE(shipped.lastReadComplete());
    Vector<float, 3> place = shipped.getPosition(number);
    std::ostringstream beam;
    beam << "(beam " << double(place.get(0)) << " " << double(place.get(1)) << " "
         << double(place.get(2)) << ")(lae1 ";

    loopback::Listener server;
    ASSERT_TRUE(server.valid());
    folder.enter();  // the agent starts in the folder, as a team script starts it
    ChildProcess agent(AGENT_EXECUTABLE,
                       {"-port", std::to_string(server.port()), "-number", std::to_string(number)});
    ASSERT_TRUE(agent.started());
    const int fd = server.accept(kWaitMs);
    ASSERT_GE(fd, 0) << "the agent did not connect";
    ASSERT_EQ("(scene rsg/agent/nao/nao.rsg)", loopback::readFrame(fd, kWaitMs));

    // Serves `count` messages from the capture in the given play mode and returns the effector
    // messages the agent answered with.
    std::size_t next = 0;
    auto serve = [&](const std::string& mode, int count) {
        std::vector<std::string> answers;
        for (int k = 0; k < count; ++k) {
            if (!loopback::writeAll(fd, loopback::frame(inMode(capture[next++], mode)))) break;
            std::string answer = loopback::readFrame(fd, kWaitMs);
            if (answer.rfind("(init ", 0) == 0) answer = loopback::readFrame(fd, kWaitMs);
            answers.push_back(answer);
        }
        return answers;
    };
    // The beam must lead exactly the first 21 answers of a placement phase.
    auto expectPlacement = [&](const std::vector<std::string>& answers, const char* phase) {
        ASSERT_EQ(answers.size(), 30u) << phase;
        for (std::size_t k = 0; k < answers.size(); ++k) {
            if (k < 21)
                EXPECT_EQ(answers[k].rfind(beam.str(), 0), 0u)
                    << phase << " answer " << k + 1 << ": " << answers[k];
            else
                EXPECT_EQ(answers[k].rfind("(lae1 ", 0), 0u)
                    << phase << " answer " << k + 1 << ": " << answers[k];
        }
    };

    expectPlacement(serve("BeforeKickOff", 30), "before kick-off");
    for (const std::string& answer : serve("PlayOn", 10))
        EXPECT_EQ(answer.rfind("(lae1 ", 0), 0u) << "play on: " << answer;
    expectPlacement(serve("Goal_Left", 30), "after a goal");

    ::close(fd);
    ASSERT_TRUE(agent.wait(kWaitMs)) << "the agent kept running after the close";
    EXPECT_TRUE(agent.exitedWithSuccess());
    EXPECT_EQ("", agent.err()) << "the config files were not read cleanly";
}

INSTANTIATE_TEST_SUITE_P(Players, TeamPlacement, testing::Range(1, 10));

}  // namespace

// Runs the built agent as a separate process against sockets of the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "TempFolder.h"
#include "support/ChildProcess.h"
#include "support/Loopback.h"
#include "support/UsageText.h"

namespace {

const int kWaitMs = 10000;

TEST(AgentExecutableTest, HelpWithoutServerPrintsUsageThenFailsToConnect) {
    // Holding the default port without listening makes the connection refused for certain.
    loopback::Listener defaultPort(3100, false);
    if (!defaultPort.valid()) {
        GTEST_SKIP() << "port 3100 is in use on this machine";
    }
    ChildProcess agent(AGENT_EXECUTABLE, {"-help"});
    ASSERT_TRUE(agent.started());
    ASSERT_TRUE(agent.wait(kWaitMs));
    EXPECT_EQ(agent.out(), kUsage);
    EXPECT_EQ(agent.err(), "Connection failed with: 'Connection refused'\n");
    EXPECT_TRUE(agent.exitedWithFailure());
}

TEST(AgentExecutableTest, RefusedConnectionEndsWithFailureStatus) {
    loopback::Listener notListening(false);
    ASSERT_TRUE(notListening.valid());
    ChildProcess agent(AGENT_EXECUTABLE, {"-port", std::to_string(notListening.port()), "-help"});
    ASSERT_TRUE(agent.wait(kWaitMs));
    EXPECT_EQ(agent.out(), kUsage);
    EXPECT_EQ(agent.err(), "Connection failed with: 'Connection refused'\n");
    EXPECT_TRUE(agent.exitedWithFailure());
}

TEST(AgentExecutableTest, UnresolvableHostEndsWithFailureStatus) {
    ChildProcess agent(AGENT_EXECUTABLE, {"-host", "no-such-host.invalid"});
    ASSERT_TRUE(agent.wait(kWaitMs));
    EXPECT_EQ(agent.out(), "");
    EXPECT_EQ(agent.err(), "Connection failed with: 'Network error'\n");
    EXPECT_TRUE(agent.exitedWithFailure());
}

TEST(AgentExecutableTest, SendsSceneCommandFirstAndStopsWhenServerCloses) {
    // The player reads its config files from its working directory.
    TempFolder folder;
    ASSERT_TRUE(folder.copyConfig("formation.conf") && folder.copyConfig("pso.in"));
    folder.enter();
    loopback::Listener server;
    ASSERT_TRUE(server.valid());
    ChildProcess agent(AGENT_EXECUTABLE, {"-port", std::to_string(server.port())});
    const int peer = server.accept(kWaitMs);
    ASSERT_GE(peer, 0);
    const std::string expected =
        std::string("\x00\x00\x00\x1D", 4) + "(scene rsg/agent/nao/nao.rsg)";
    EXPECT_EQ(loopback::readUpTo(peer, expected.size(), kWaitMs), expected);
    // A few server messages, then the server goes away: the agent must end, not spin.
    EXPECT_TRUE(loopback::writeAll(peer, loopback::frame("(time (now 0.02))") +
                                             loopback::frame("") +
                                             loopback::frame("(time (now 0.04))")));
    ::close(peer);
    ASSERT_TRUE(agent.wait(kWaitMs)) << "the agent kept running after the server closed";
    EXPECT_TRUE(agent.exitedWithSuccess());
    EXPECT_EQ(agent.out(), "");
    EXPECT_EQ(agent.err(), "");
}

struct RefusedOption {
    const char* option;
    const char* value;
    const char* message;  // the start of the one line on standard error
};

void PrintTo(const RefusedOption& c, std::ostream* os) { *os << c.option << ' ' << c.value; }

class RefusedOptionTest : public ::testing::TestWithParam<RefusedOption> {};

TEST_P(RefusedOptionTest, IsRefusedBeforeConnecting) {
    const RefusedOption c = GetParam();
    loopback::Listener server;
    ASSERT_TRUE(server.valid());
    // The refused option comes last so that it overrides the port of the listening server.
    ChildProcess agent(AGENT_EXECUTABLE,
                       {"-port", std::to_string(server.port()), c.option, c.value});
    ASSERT_TRUE(agent.wait(kWaitMs));
    EXPECT_TRUE(agent.exitedWithFailure());
    EXPECT_EQ(agent.out(), "");
    EXPECT_EQ(agent.err().rfind(c.message, 0), 0u) << agent.err();
    EXPECT_EQ(std::count(agent.err().begin(), agent.err().end(), '\n'), 1) << agent.err();
    EXPECT_FALSE(server.pending(0)) << "the agent connected despite the bad option";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedOptionTest,
    ::testing::Values(
        RefusedOption{"-number", "0", "Invalid player number \"0\" given with -number"},
        RefusedOption{"-number", "10", "Invalid player number \"10\" given with -number"},
        RefusedOption{"-number", "abc", "Invalid player number \"abc\" given with -number"},
        RefusedOption{"-port", "abc", "Invalid port \"abc\" given with -port"},
        RefusedOption{"-port", "99999", "Invalid port \"99999\" given with -port"},
        RefusedOption{"-team", "Blue) (beam 0 0 0", "Invalid team name \"Blue) (beam 0 0 0\""}));

}  // namespace

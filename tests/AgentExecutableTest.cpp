// Runs the built agent as a separate process against sockets of the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "support/CaptureFile.h"
#include "support/ChildProcess.h"
#include "support/Loopback.h"
#include "support/UsageText.h"
#include "support/WalkFile.h"

namespace {

const int kWaitMs = 10000;
const std::string kShippedWalkFile = std::string(CONFIG_DIR) + "/walk.conf";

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

struct FaultyWalkFile {
    const char* setting;  // whose line is replaced
    const char* line;     // by this
    const char* named;    // the setting the message names
};

void PrintTo(const FaultyWalkFile& f, std::ostream* os) { *os << f.line; }

// A player started in a folder whose walk.conf is the shipped one with `setting`'s line replaced
// by `line` (removed when empty); `lineNumber` is that line's number.
struct WalkFileRun {
    bool exitedWithFailure = false;
    bool connected = false;
    std::string out, err;
    int lineNumber = 0;
};

WalkFileRun startWithWalkFile(const char* setting, const char* line) {
    WalkFileRun run;
    TempFolder folder;
    EXPECT_TRUE(folder.copyConfig("formation.conf") && folder.copyConfig("pso.in"));
    folder.write("walk.conf", walkFileWith(kShippedWalkFile, setting, line, run.lineNumber));
    EXPECT_GT(run.lineNumber, 0) << "the shipped walk.conf sets no " << setting;
    folder.enter();
    loopback::Listener server;
    EXPECT_TRUE(server.valid());
    ChildProcess agent(AGENT_EXECUTABLE, {"-port", std::to_string(server.port())});
    EXPECT_TRUE(agent.wait(kWaitMs));
    run.exitedWithFailure = agent.exitedWithFailure();
    run.out = agent.out();
    run.err = agent.err();
    run.connected = server.pending(0);
    return run;
}

class FaultyWalkFileTest : public ::testing::TestWithParam<FaultyWalkFile> {};

TEST_P(FaultyWalkFileTest, IsRefusedBeforeConnecting) {
    const FaultyWalkFile c = GetParam();
    const WalkFileRun run = startWithWalkFile(c.setting, c.line);
    EXPECT_TRUE(run.exitedWithFailure);
    EXPECT_EQ(run.out, "");
    // One line: the file, the line and the setting.
    const std::string where = "walk.conf:" + std::to_string(run.lineNumber) + ":";
    EXPECT_EQ(run.err.rfind(where, 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(run.connected) << "the agent connected despite the faulty walk.conf";
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultyWalkFileTest,
    ::testing::Values(FaultyWalkFile{"max_turn", "max_turn fast", "max_turn"},
                      FaultyWalkFile{"step_duration", "step_duration -0.2", "step_duration"},
                      FaultyWalkFile{"hip_height", "hip_height 0.17 0.18", "hip_height"},
                      FaultyWalkFile{"arm_swing", "arm_swng 150", "arm_swng"},
                      FaultyWalkFile{"max_sideways", "max_sideways nan", "max_sideways"}));

TEST(AgentExecutableTest, MissingSettingInWalkFileIsRefusedBeforeConnecting) {
    const WalkFileRun run = startWithWalkFile("step_height", "");
    EXPECT_TRUE(run.exitedWithFailure);
    EXPECT_EQ(run.err.rfind("walk.conf", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("step_height"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(run.connected);
}

// A formation.conf the player cannot read whole stops it before it connects, with one line
// naming the file, the line and the setting; during play a re-read keeps the last good values.
TEST(AgentExecutableTest, FaultyFormationFileIsRefusedBeforeConnecting) {
    TempFolder folder;
    ASSERT_TRUE(folder.copyConfig("pso.in"));
    folder.write("formation.conf",
                 "# places\nf1\n-10 -8.5 -8.5 -6 -6 -6 -4 -0.22 -2.5\n* 0 two 0 0 0 0 0 0 0\n$\n");
    folder.enter();
    loopback::Listener server;
    ASSERT_TRUE(server.valid());
    ChildProcess agent(AGENT_EXECUTABLE, {"-port", std::to_string(server.port())});
    ASSERT_TRUE(agent.wait(kWaitMs));
    EXPECT_TRUE(agent.exitedWithFailure());
    EXPECT_EQ(agent.out(), "");
    EXPECT_EQ(agent.err(), "formation.conf:4: beam y of player 2: 'two' is not a number\n");
    EXPECT_FALSE(server.pending(0)) << "the agent connected despite the faulty formation.conf";
}

// `--check-config` reads the folders and files named, connects nowhere and says only what is
// wrong: nothing and status 0 for the shipped folder.
TEST(AgentExecutableTest, ChecksConfigFoldersWithoutConnecting) {
    loopback::Listener defaultPort(3100, true);
    ChildProcess sound(AGENT_EXECUTABLE, {"--check-config", CONFIG_DIR});
    ASSERT_TRUE(sound.wait(kWaitMs));
    EXPECT_TRUE(sound.exitedWithSuccess());
    EXPECT_EQ(sound.out(), "");
    EXPECT_EQ(sound.err(), "");

    TempFolder folder;
    ASSERT_TRUE(folder.copyConfig("walk.conf"));
    const std::string team = folder.write("team.conf", "spacing 2\nspacing 3\n");
    ChildProcess faulty(AGENT_EXECUTABLE,
                        {"--check-config", CONFIG_DIR, folder.path, "pso.in=" + team});
    ASSERT_TRUE(faulty.wait(kWaitMs));
    EXPECT_TRUE(faulty.exitedWithFailure());
    EXPECT_EQ(faulty.out(), "");
    EXPECT_EQ(faulty.err(), team + ":2: spacing: already set on line 1\n" + team +
                                ":1: coefficient 1: 'spacing' is not a number\n");
    if (defaultPort.valid()) {
        EXPECT_FALSE(defaultPort.pending(0)) << "the check connected";
    }
}

// The answers of a player started in a folder with or without walk.conf to the recorded
// messages of a game in play, and what it wrote to standard error.
struct PlayerRun {
    bool exitedWithSuccess = false;
    std::string err;
    std::vector<std::string> answers;
};

PlayerRun playRecordedGame(bool withWalkFile) {
    PlayerRun run;
    TempFolder folder;
    EXPECT_TRUE(folder.copyConfig("formation.conf") && folder.copyConfig("pso.in"));
    if (withWalkFile) {
        EXPECT_TRUE(folder.copyConfig("walk.conf"));
    }
    folder.enter();
    loopback::Listener server;
    ChildProcess agent(AGENT_EXECUTABLE, {"-port", std::to_string(server.port()), "-number", "9"});
    const int peer = server.accept(kWaitMs);
    EXPECT_GE(peer, 0);
    if (peer < 0) return run;
    EXPECT_EQ(loopback::readFrame(peer, kWaitMs), "(scene rsg/agent/nao/nao.rsg)");
    for (const std::string& message : readCapture("playon.txt")) {
        if (!loopback::writeAll(peer, loopback::frame(message))) break;
        std::string answer = loopback::readFrame(peer, kWaitMs);
        if (answer.rfind("(init ", 0) == 0) answer = loopback::readFrame(peer, kWaitMs);
        run.answers.push_back(answer);
    }
    ::close(peer);
    EXPECT_TRUE(agent.wait(kWaitMs));
    run.exitedWithSuccess = agent.exitedWithSuccess();
    run.err = agent.err();
    return run;
}

TEST(AgentExecutableTest, PlaysWithTheWalkEngineOnlyWhenWalkFileIsThere) {
    const PlayerRun without = playRecordedGame(false);
    const PlayerRun with = playRecordedGame(true);
    for (const PlayerRun* run : {&without, &with}) {
        EXPECT_TRUE(run->exitedWithSuccess);
        EXPECT_EQ(run->err, "");
        ASSERT_EQ(run->answers.size(), readCapture("playon.txt").size());
        for (const std::string& answer : run->answers) {
            EXPECT_NE(answer.find("(lle1 "), std::string::npos) << answer;
            EXPECT_EQ(answer.find("nan"), std::string::npos) << answer;
        }
    }
    // Walking, the player moves its legs otherwise with the engine.
    int differing = 0;
    for (std::size_t i = 0; i < without.answers.size() && i < with.answers.size(); ++i)
        differing += without.answers[i] != with.answers[i];
    EXPECT_GT(differing, 10);
}

}  // namespace

// The agent executable against a scripted server on 127.0.0.1 that plays recorded perception
// messages: the order of the handshake, one answer per message, a prompt exit on close, and no
// stall when nobody reads the player's standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "support/CaptureFile.h"
#include "support/ChildProcess.h"
#include "support/Loopback.h"

namespace {

const int kWaitMs = 5000;  // generous bound for anything the agent should do at once

// One frame from the agent, or "<none>" when none came in time.
std::string readFrame(int fd) {
    const std::string header = loopback::readUpTo(fd, 4, kWaitMs);
    if (header.size() != 4) return "<none>";
    std::uint32_t length = 0;
    for (char c : header) length = (length << 8) | static_cast<unsigned char>(c);
    const std::string payload = loopback::readUpTo(fd, length, kWaitMs);
    return payload.size() == length ? payload : "<short>";
}

// Joint speeds, led by the beam to the formation place in the first messages before kick-off.
bool isEffectorMessage(const std::string& text) {
    std::size_t joints = text.rfind("(beam ", 0) == 0 ? text.find(")(lae1 ") + 1 : 0;
    return text.compare(joints, 6, "(lae1 ") == 0 && text.find("(he2 ") != std::string::npos;
}

TEST(AgentEndToEnd, HandshakeThenOneEffectorMessagePerServerMessage) {
    const std::vector<std::string> capture = readCapture("standing.txt");
    ASSERT_GE(capture.size(), 40u);
    // The player reads its config files from its working directory.
    TempFolder folder;
    ASSERT_TRUE(folder.copyConfig("formation.conf") && folder.copyConfig("pso.in"));
    folder.enter();
    loopback::Listener server;
    ASSERT_TRUE(server.valid());
    ChildProcess agent(AGENT_EXECUTABLE,
                       {"-port", std::to_string(server.port()), "-number", "7", "-team", "Blue"});
    ASSERT_TRUE(agent.started());
    const int fd = server.accept(kWaitMs);
    ASSERT_GE(fd, 0) << "the agent did not connect";

    EXPECT_EQ("(scene rsg/agent/nao/nao.rsg)", readFrame(fd));
    EXPECT_EQ("", loopback::readUpTo(fd, 1, 200)) << "nothing more before the first message";

    ASSERT_TRUE(loopback::writeAll(fd, loopback::frame(capture[0])));
    EXPECT_EQ("(init (unum 7 ) (teamname Blue))", readFrame(fd));
    std::string answer = readFrame(fd);
    EXPECT_TRUE(isEffectorMessage(answer)) << answer;

    for (std::size_t k = 1; k < 30; ++k) {
        ASSERT_TRUE(loopback::writeAll(fd, loopback::frame(capture[k])));
        answer = readFrame(fd);
        ASSERT_TRUE(isEffectorMessage(answer)) << "message " << k + 1 << ": " << answer;
    }

    // An over-long frame gets one answer, and its payload does not spill into the next frames.
    const std::uint32_t overLong = 16385;
    ASSERT_TRUE(loopback::writeAll(fd, loopback::header(overLong) + std::string(overLong, '(')));
    answer = readFrame(fd);
    EXPECT_TRUE(isEffectorMessage(answer)) << answer;
    for (std::size_t k = 30; k < 40; ++k) {
        ASSERT_TRUE(loopback::writeAll(fd, loopback::frame(capture[k])));
        answer = readFrame(fd);
        ASSERT_TRUE(isEffectorMessage(answer)) << "message " << k + 1 << ": " << answer;
    }
    EXPECT_EQ("", loopback::readUpTo(fd, 1, 200)) << "an answer too many";

    ::close(fd);
    ASSERT_TRUE(agent.wait(kWaitMs)) << "the agent kept running after the close";
    EXPECT_TRUE(agent.exitedWithSuccess());
    EXPECT_EQ("", agent.err());
}

// Starts the agent with its standard output on `out` and its standard error discarded; the
// process id, or -1.
pid_t startAgentWithOutput(const std::vector<std::string>& args, int out) {
    std::vector<std::string> storage{AGENT_EXECUTABLE};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits up to kWaitMs for the process to end; its status, or -1 (and it is killed) when it has
// not ended in time.
int waitForExit(pid_t pid) {
    int status = 0;
    for (int waited = 0; waited < kWaitMs; waited += 5) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        ::usleep(5000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

// Everything in the pipe now, without waiting.
std::string readAvailable(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;) text.append(buffer, n);
    return text;
}

// A walking player writes a line every cycle. With its standard output a pipe that nobody
// empties it must go on answering every message, long after the pipe is full; once the pipe is
// read again it says how many lines were lost and goes on writing them.
TEST(AgentEndToEnd, KeepsAnsweringWhileItsOutputIsNotRead) {
    const std::vector<std::string> capture = readCapture("playon.txt");
    ASSERT_GE(capture.size(), 100u);
    TempFolder folder;
    ASSERT_TRUE(folder.copyConfig("formation.conf") && folder.copyConfig("pso.in"));
    folder.enter();
    loopback::Listener server;
    ASSERT_TRUE(server.valid());
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);  // for the test's reads only: the agent's end blocks
    const pid_t agent =
        startAgentWithOutput({"-port", std::to_string(server.port()), "-number", "7"}, out[1]);
    ::close(out[1]);
    ASSERT_GT(agent, 0);
    const int fd = server.accept(kWaitMs);
    ASSERT_GE(fd, 0) << "the agent did not connect";
    EXPECT_EQ("(scene rsg/agent/nao/nao.rsg)", readFrame(fd));

    // Far more walking cycles than lines a pipe holds (64 kB, some 3 600 lines).
    const std::size_t kMessages = 6000;
    for (std::size_t k = 0; k < kMessages; ++k) {
        ASSERT_TRUE(loopback::writeAll(fd, loopback::frame(capture[k % capture.size()])));
        std::string answer = readFrame(fd);
        if (k == 0) answer = readFrame(fd);  // the registration comes first
        ASSERT_TRUE(isEffectorMessage(answer)) << "message " << k + 1 << ": " << answer;
    }
    const std::string whileFull = readAvailable(out[0]);
    ASSERT_GE(whileFull.size(), 32768u) << "the player did not fill its output";
    EXPECT_EQ(whileFull.rfind("Walk Speed : ", 0), 0u);
    EXPECT_EQ(whileFull.back(), '\n') << "a line was cut";

    for (std::size_t k = kMessages; k < kMessages + 20; ++k) {
        ASSERT_TRUE(loopback::writeAll(fd, loopback::frame(capture[k % capture.size()])));
        ASSERT_TRUE(isEffectorMessage(readFrame(fd)));
    }
    ::close(fd);
    const int status = waitForExit(agent);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string afterwards = readAvailable(out[0]);
    ::close(out[0]);
    const std::size_t reportEnd =
        afterwards.find(" lines not written: the output was not being read\n");
    ASSERT_NE(reportEnd, std::string::npos) << afterwards;
    const std::size_t dropped = std::stoul(afterwards.substr(0, reportEnd));
    const std::size_t kept = std::size_t(std::count(whileFull.begin(), whileFull.end(), '\n'));
    EXPECT_GT(dropped, 0u);
    EXPECT_LE(kept + dropped, kMessages);
    EXPECT_NE(afterwards.find("\nWalk Speed : ", reportEnd), std::string::npos) << afterwards;
}

}  // namespace

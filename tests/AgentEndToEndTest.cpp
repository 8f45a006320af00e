// The agent executable against a scripted server on 127.0.0.1 that plays recorded perception
// messages: the order of the handshake, one answer per message, and a prompt exit on close.
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace

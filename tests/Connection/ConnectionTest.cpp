/*
 * Tests Connection against a loopback listener on which the test plays the server, each frame
 * being a four-byte big-endian length followed by the text. The fixture's SetUp creates the
 * connection, connects it with init, and only then accepts the peer socket; the tests then read or
 * write raw bytes on that peer. The send tests cover byte order, empty messages, writes that
 * signals interrupt and a peer that has closed. The receive tests cover frames split into pieces,
 * frames too long to keep, and a server that closes mid-frame. Further tests cover failed or
 * retried init and a server silent past the allowed limit.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Connection/Connection.h"
#include "support/CaptureStream.h"
#include "support/Loopback.h"

namespace {

using loopback::frame;
using loopback::header;

// Twenty-nine bytes long, which is the 0x1D in the header that the first test expects.
const std::string kScene = "(scene rsg/agent/nao/nao.rsg)";

// A connection to a peer socket that the test plays the server on.
class ConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(listener.valid());
        // The listener must already be valid so that port() names a real port to connect to.
        connection.reset(new Connection("127.0.0.1", listener.port()));
        ASSERT_TRUE(connection->init());
        // The peer descriptor is the test's end of the link; every later read and write in the
        // fixture goes through it.
        peer = listener.accept(5000);
        ASSERT_GE(peer, 0);
    }
    void TearDown() override {
        // The writer thread uses peer, so it is joined before closePeer; otherwise it could write
        // to a descriptor that is already closed.
        if (writer.joinable()) {
            writer.join();
        }
        closePeer();
    }
    void closePeer() {
        if (peer >= 0) {
            ::close(peer);
            peer = -1;
        }
    }
    // Writes the pieces from another thread with a pause before each, so that the connection
    // is already waiting when they arrive; optionally closes the peer afterwards.
    void writeInPieces(std::vector<std::string> pieces, bool closeAfter = false) {
        // The pieces are captured by value, so the thread never refers to the caller's vector
        // after this method returns.
        writer = std::thread([this, pieces, closeAfter] {
            for (const std::string& piece : pieces) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                loopback::writeAll(peer, piece);
            }
            if (closeAfter) {
                // When the writer closes the peer it also sets peer to -1, so the closePeer in
                // TearDown then does nothing.
                closePeer();
            }
        });
    }

    loopback::Listener listener;
    std::unique_ptr<Connection> connection;
    int peer = -1;
    std::thread writer;
};

TEST_F(ConnectionTest, SendWritesBigEndianLengthThenText) {
    ASSERT_TRUE(connection->send(kScene));
    const std::string expected = std::string("\x00\x00\x00\x1D", 4) + kScene;
    EXPECT_EQ(loopback::readUpTo(peer, expected.size(), 5000), expected);
}

TEST_F(ConnectionTest, EmptyMessageIsNotSent) {
    // An empty message is refused and nothing is written, so the first five bytes on the wire are
    // the frame of "x" alone.
    EXPECT_FALSE(connection->send(""));
    ASSERT_TRUE(connection->send("x"));
    EXPECT_EQ(loopback::readUpTo(peer, 5, 5000), frame("x"));
}

TEST_F(ConnectionTest, LengthsAboveThreeBytesAreEncodedBigEndian) {
    // 0x010203 is 66051 bytes, so the four header bytes 00 01 02 03 all differ and a swapped order
    // would show. The reader starts before send because a frame this large may not fit in the
    // socket buffers, and send would block until someone reads.
    const std::string big(0x010203, 'b');
    std::string received;
    std::thread reader([&] { received = loopback::readUpTo(peer, 4 + big.size(), 10000); });
    EXPECT_TRUE(connection->send(big));
    reader.join();
    ASSERT_EQ(received.size(), 4 + big.size());
    EXPECT_EQ(received.substr(0, 4), std::string("\x00\x01\x02\x03", 4));
    EXPECT_EQ(received.substr(4), big);
}

// The handler only counts; the test needs the count above zero to show that signals really arrived
// during the send.
std::atomic<int> signalsCaught(0);
void onSignal(int) { ++signalsCaught; }

// Signals interrupt the writes of a large frame; every byte must still arrive once, in order.
TEST_F(ConnectionTest, SendSurvivesInterruptedAndPartialWrites) {
    struct sigaction action {};
    action.sa_handler = onSignal;  // no SA_RESTART: write returns early or fails with EINTR
    struct sigaction saved {};
    ASSERT_EQ(sigaction(SIGUSR1, &action, &saved), 0);

    // This is 4 << 20 bytes, cycling through the letters by (i * 7919) % 26, so a lost, repeated
    // or reordered chunk makes the final compare fail.
    std::string big(4 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) {
        big[i] = char('a' + (i * 7919) % 26);
    }
    std::atomic<bool> done(false);
    // Signals go to the thread that calls send, so it is that thread's writes that get
    // interrupted.
    const pthread_t sender = pthread_self();
    std::thread signaller([&] {
        while (!done) {
            pthread_kill(sender, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::string received;
    std::thread reader([&] {
        // Read slowly so the sender keeps blocking in write while signals come.
        while (received.size() < 4 + big.size()) {
            const std::size_t left = 4 + big.size() - received.size();
            const std::string piece =
                loopback::readUpTo(peer, std::min<std::size_t>(left, 65536), 10000);
            // An empty piece means the read gave up; the loop stops, and the size assertion below
            // reports the shortfall.
            if (piece.empty()) {
                break;
            }
            received += piece;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    const bool sent = connection->send(big);
    done = true;
    signaller.join();
    reader.join();
    // Restores the earlier handler so that later tests see the usual SIGUSR1 behaviour.
    sigaction(SIGUSR1, &saved, nullptr);

    EXPECT_TRUE(sent);
    EXPECT_GT(signalsCaught.load(), 0);
    ASSERT_EQ(received.size(), 4 + big.size());
    EXPECT_EQ(received.substr(0, 4), header(std::uint32_t(big.size())));
    EXPECT_TRUE(received.compare(4, std::string::npos, big) == 0);
}

TEST_F(ConnectionTest, SendToAClosedPeerFailsInsteadOfLooping) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;  // a broken pipe must show as a failed write here
    struct sigaction saved {};
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &saved), 0);
    closePeer();
    bool failed = false;
    // The first writes may still be buffered before the reset arrives.
    for (int attempt = 0; attempt < 200 && !failed; ++attempt) {
        failed = !connection->send(kScene);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sigaction(SIGPIPE, &saved, nullptr);
    EXPECT_TRUE(failed);
}

TEST_F(ConnectionTest, FrameArrivingInPiecesIsReassembledInOrder) {
    const std::string payload = "(time (now 12.34))(GS (t 0.00) (pm BeforeKickOff))";
    const std::string bytes = frame(payload);
    // The pieces are 1, 2 and 3 bytes, which splits the four-byte header across three writes,
    // followed by 10 payload bytes and the rest.
    writeInPieces({bytes.substr(0, 1), bytes.substr(1, 2), bytes.substr(3, 3), bytes.substr(6, 10),
                   bytes.substr(16)});
    // Preset so that a receive that leaves msg untouched cannot pass.
    std::string msg = "stale";
    EXPECT_TRUE(connection->receive(msg));
    EXPECT_EQ(msg, payload);
}

TEST_F(ConnectionTest, SaysWhetherTheNextMessageHasAlreadyArrived) {
    EXPECT_FALSE(connection->waiting());
    // Both frames go out in one write, so once the first has been received the second is already
    // buffered.
    loopback::writeAll(peer, frame("(time (now 1.00))") + frame("(time (now 1.02))"));
    std::string msg;
    ASSERT_TRUE(connection->receive(msg));
    EXPECT_TRUE(connection->waiting());
    ASSERT_TRUE(connection->receive(msg));
    EXPECT_EQ(msg, "(time (now 1.02))");
    EXPECT_FALSE(connection->waiting());
}

struct FrameCase {
    std::uint32_t length;
    bool kept;  // the payload is handed over; otherwise the message is empty
};

// Lets googletest print a case as its length in failure output.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.length << " bytes"; }

class FrameLengthTest : public ConnectionTest, public ::testing::WithParamInterface<FrameCase> {};

// Every frame, kept or dropped, leaves the stream in step for the frame after it.
TEST_P(FrameLengthTest, FrameIsHandledAndNextFrameReadCorrectly) {
    const FrameCase c = GetParam();
    std::string payload(c.length, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i) {
        payload[i] = char('0' + i % 10);
    }
    const std::string next = "(next frame)";
    writeInPieces({frame(payload) + frame(next)});
    std::string msg = "stale";
    EXPECT_TRUE(connection->receive(msg));
    EXPECT_EQ(msg, c.kept ? payload : std::string());
    EXPECT_TRUE(connection->receive(msg));
    EXPECT_EQ(msg, next);
}

// 16384 is kept and 16385 is dropped, so the cut-off lies between them; a dropped frame still
// returns true with an empty message, and the next frame must then read correctly.
INSTANTIATE_TEST_SUITE_P(Lengths, FrameLengthTest,
                         ::testing::Values(FrameCase{0, true}, FrameCase{1, true},
                                           FrameCase{16384, true}, FrameCase{16385, false},
                                           FrameCase{100000, false}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             // Gives test names such as Length16384 instead of an index.
                             return "Length" + std::to_string(info.param.length);
                         });

// The part of a frame the server sends before it closes the connection.
struct Cut {
    const char* name;
    std::string bytes;
};

void PrintTo(const Cut& c, std::ostream* os) { *os << c.name; }

class ClosedMidFrameTest : public ConnectionTest, public ::testing::WithParamInterface<Cut> {};

// Whatever part of a frame was sent before the server closed, receive gives up at once.
TEST_P(ClosedMidFrameTest, ReceiveReturnsFalseWithEmptyMessage) {
    writeInPieces({GetParam().bytes}, true);
    std::string msg = "stale";
    EXPECT_FALSE(connection->receive(msg));
    EXPECT_EQ(msg, "");
    EXPECT_FALSE(connection->receive(msg)) << "a closed stream stays closed";
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, ClosedMidFrameTest,
    ::testing::Values(Cut{"BeforeHeader", ""},
                      Cut{"AfterTwoHeaderBytes", std::string("\x00\x00", 2)},
                      Cut{"AfterThreeHeaderBytes", std::string(3, '\0')},
                      Cut{"MidPayload", header(10) + "(abc"},
                      Cut{"MidOverlongPayload", header(20000) + std::string(16384, 'x')}),
    [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

TEST(ConnectionPortTest, PortBeyond16BitsIsRefusedNotWrapped) {
    loopback::Listener listener;
    ASSERT_TRUE(listener.valid());
    // If the port were cut to 16 bits this would equal the listener's port; for example, 40000
    // would become 105536 and wrap back to 40000.
    const unsigned int wrapped = 65536u + listener.port();
    Connection connection("127.0.0.1", wrapped);
    CaptureStream err(std::cerr);
    EXPECT_FALSE(connection.init());
    EXPECT_EQ(err.text(), "Connection failed with: 'port " + std::to_string(wrapped) +
                              " is outside 1 to 65535'\n");
    // No pending connection means init did not reach the listener on the wrapped port.
    EXPECT_FALSE(listener.pending(200)) << "the port was cut to 16 bits and connected";
}

TEST(ConnectionInitTest, RefusedConnectIsReportedAndFails) {
    // Listener(false) has a valid port that is not listening yet, so a connect to it is refused.
    loopback::Listener notListening(false);
    ASSERT_TRUE(notListening.valid());
    Connection connection("127.0.0.1", notListening.port());
    CaptureStream err(std::cerr);
    EXPECT_FALSE(connection.init());
    EXPECT_EQ(err.text(), "Connection failed with: 'Connection refused'\n");
}

TEST(ConnectionInitTest, UnresolvableHostIsReportedLikeAConnectFailure) {
    Connection connection("no-such-host.invalid", 3100);
    CaptureStream err(std::cerr);
    EXPECT_FALSE(connection.init());
    // The quoted text matches what HostNotFound carries in the Addr tests.
    EXPECT_EQ(err.text(), "Connection failed with: 'Network error'\n");
}

TEST(ConnectionInitTest, FailedConnectionDoesNotReadOrWrite) {
    loopback::Listener notListening(false);
    ASSERT_TRUE(notListening.valid());
    Connection connection("127.0.0.1", notListening.port());
    {
        CaptureStream err(std::cerr);
        ASSERT_FALSE(connection.init());
    }
    std::string msg = "stale";
    EXPECT_FALSE(connection.receive(msg));
    EXPECT_EQ(msg, "");
    EXPECT_FALSE(connection.send(kScene));
}

TEST(ConnectionInitTest, InitCanBeRetriedAfterAFailure) {
    loopback::Listener server(false);
    ASSERT_TRUE(server.valid());
    Connection connection("127.0.0.1", server.port());
    {
        CaptureStream err(std::cerr);
        ASSERT_FALSE(connection.init());
    }
    // Once the listener is listening, a second init on the same Connection succeeds and the link
    // carries frames.
    ASSERT_TRUE(server.listen());
    ASSERT_TRUE(connection.init());
    const int peer = server.accept(5000);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(connection.send("(y)"));
    EXPECT_EQ(loopback::readUpTo(peer, 7, 5000), frame("(y)"));
    ::close(peer);
}

// A connection whose allowed server silence is one second instead of sixty.
class ImpatientConnection : public Connection {
  public:
    ImpatientConnection(const std::string& host, unsigned int port) : Connection(host, port) {
        // The silence limit is a member the subclass can set, so the death test waits one second
        // instead of sixty.
        mSilenceLimitSeconds = 1;
    }
};

TEST(ConnectionDeathTest, SilentServerEndsTheProcess) {
    // The threadsafe style runs the death test in a freshly started process instead of forking the
    // current one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    loopback::Listener listener;
    ASSERT_TRUE(listener.valid());
    ImpatientConnection connection("127.0.0.1", listener.port());
    ASSERT_TRUE(connection.init());
    std::string msg;
    // The peer never writes, so receive waits past the one-second limit, and the process must end
    // with text matching this regular expression.
    EXPECT_DEATH(connection.receive(msg), "\\(SelectInput\\) select failed ");
}

}  // namespace

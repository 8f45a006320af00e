// The connection's framing on any byte stream from the server, fed through a socket pair that
// stands in for the TCP socket: every frame must come out as the 4-byte big-endian length
// announces it (a payload over the limit as an empty message, the stream still in step), a
// stream cut anywhere must end the reading, and a message sent back must arrive framed.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Connection/Connection.h"

namespace {

// A connection whose socket is one end of a socket pair.
class PairedConnection : public Connection {
  public:
    PairedConnection() : Connection("127.0.0.1", 3100) {}
    // Puts `fd` in place of the connection's own socket.
    void adopt(int fd) { ::dup2(fd, mSocket.getFD()); }
};

// The messages the stream holds, as the framing defines them, up to the first cut frame.
std::vector<std::string> framesIn(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> frames;
    std::size_t at = 0;
    while (size - at >= 4) {
        const std::uint32_t length = (std::uint32_t(data[at]) << 24) |
                                     (std::uint32_t(data[at + 1]) << 16) |
                                     (std::uint32_t(data[at + 2]) << 8) | data[at + 3];
        if (size - at - 4 < length) break;
        const char* payload = reinterpret_cast<const char*>(data + at + 4);
        frames.push_back(length <= Connection::MAX_ACCEPTABLE_LEN ? std::string(payload, length)
                                                                  : std::string());
        at += 4 + std::size_t(length);
    }
    return frames;
}

std::string framed(const std::string& payload) {
    const std::uint32_t length = std::uint32_t(payload.size());
    const char header[4] = {char(length >> 24), char(length >> 16), char(length >> 8),
                            char(length)};
    return std::string(header, 4) + payload;
}

bool readExactly(int fd, std::string& into, std::size_t count) {
    into.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, &into[got], count - got);
        if (n <= 0) return false;
        got += std::size_t(n);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 100000) return 0;  // more than the socket pair holds without a reader
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
    const int sndbuf = 1 << 20;
    ::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof(sndbuf));
    {
        PairedConnection connection;
        connection.adopt(ends[0]);
        ::close(ends[0]);
        std::size_t written = 0;
        while (written < size) {
            const ssize_t n = ::write(ends[1], data + written, size - written);
            if (n <= 0) std::abort();
            written += std::size_t(n);
        }
        ::shutdown(ends[1], SHUT_WR);  // the server is done: the rest of the stream is cut

        const std::vector<std::string> expected = framesIn(data, size);
        std::string message;
        for (const std::string& frame : expected) {
            if (!connection.receive(message) || message != frame) std::abort();
        }
        if (connection.receive(message) || !message.empty()) std::abort();
        if (connection.receive(message)) std::abort();  // a closed stream stays closed

        // A message sent back arrives as one frame.
        const std::string reply = expected.empty() ? "(syn)" : expected.back();
        if (connection.send(reply) != !reply.empty()) std::abort();
        std::string frame;
        if (!reply.empty() &&
            (!readExactly(ends[1], frame, 4 + reply.size()) || frame != framed(reply)))
            std::abort();
    }
    ::close(ends[1]);
    return 0;
}

#ifndef TESTS_SUPPORT_LOOPBACK_H
#define TESTS_SUPPORT_LOOPBACK_H

// Test helpers for talking to the agent over 127.0.0.1: a listening socket on a port chosen by
// the system, framing of test messages, and bounded reads and writes on raw descriptors.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>

namespace loopback {

// A TCP socket bound to 127.0.0.1 on an ephemeral port; listening unless asked not to, so that
// connecting to a non-listening one is refused. Its descriptors are closed on exec, so programs
// the test starts do not keep its connections open.
class Listener {
  public:
    explicit Listener(bool listening = true) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = address(0);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
            return;
        }
        socklen_t length = sizeof(addr);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &length);
        port_ = ntohs(addr.sin_port);
        if (listening) {
            listen();
        }
    }
    // Binds to the given port instead; valid() is false when the port is taken.
    Listener(std::uint16_t port, bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = address(port);
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
            port_ = port;
            if (listening) {
                listen();
            }
        }
    }
    ~Listener() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool valid() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }
    bool listen() { return ::listen(fd_, 8) == 0; }

    // True when a connection is waiting, after waiting at most `ms` milliseconds.
    bool pending(int ms) const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, ms) == 1;
    }
    // The accepted connection's descriptor, or -1 when none came within `ms` milliseconds.
    int accept(int ms) const {
        return pending(ms) ? ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    }

    static sockaddr_in address(std::uint16_t port) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return addr;
    }

  private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// The 4-byte big-endian length header announcing `length` payload bytes.
inline std::string header(std::uint32_t length) {
    std::string h(4, '\0');
    h[0] = char(length >> 24);
    h[1] = char((length >> 16) & 0xFF);
    h[2] = char((length >> 8) & 0xFF);
    h[3] = char(length & 0xFF);
    return h;
}

inline std::string frame(const std::string& payload) {
    return header(std::uint32_t(payload.size())) + payload;
}

inline bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// Reads until `count` bytes have come, the stream ends, or `ms` milliseconds have passed.
inline std::string readUpTo(int fd, std::size_t count, int ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    std::string got;
    char buffer[65536];
    while (got.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, int(left)) != 1) {
            break;
        }
        const std::size_t want = std::min(sizeof(buffer), count - got.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got.append(buffer, std::size_t(n));
    }
    return got;
}

// The payload of one frame, or "<none>" when no complete header came within `ms` milliseconds,
// "<short>" when the payload did not.
inline std::string readFrame(int fd, int ms) {
    const std::string h = readUpTo(fd, 4, ms);
    if (h.size() != 4) return "<none>";
    std::uint32_t length = 0;
    for (char c : h) length = (length << 8) | static_cast<unsigned char>(c);
    const std::string payload = readUpTo(fd, length, ms);
    return payload.size() == length ? payload : "<short>";
}

}  // namespace loopback

#endif  // TESTS_SUPPORT_LOOPBACK_H

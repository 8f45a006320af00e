#include "Connection/Connection.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>

#include "Connection/Exception.h"

namespace {

const std::size_t HEADER_LEN = 4;

// One receive buffer for the process: the 4-byte header, then the payload.
unsigned char receiveBuffer[HEADER_LEN + Connection::MAX_ACCEPTABLE_LEN];

std::uint32_t decodeLength(const unsigned char* header) {
    return (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) |
           (std::uint32_t(header[2]) << 8) | std::uint32_t(header[3]);
}

void encodeLength(std::uint32_t length, char* header) {
    header[0] = char((length >> 24) & 0xFF);
    header[1] = char((length >> 16) & 0xFF);
    header[2] = char((length >> 8) & 0xFF);
    header[3] = char(length & 0xFF);
}

}  // namespace

Connection::Connection(const std::string& host, unsigned int port)
    : mSocket(), mHost(host), mPort(port), mSilenceLimitSeconds(SILENCE_LIMIT_SECONDS) {}

Connection::~Connection() { mSocket.close(); }

bool Connection::init() {
    // A port beyond 16 bits would reach some other port once cut to 16 bits.
    if (mPort == 0 || mPort > 65535) {
        std::cerr << "Connection failed with: 'port " << mPort << " is outside 1 to 65535'"
                  << std::endl;
        mSocket.close();
        return false;
    }
    // A connection whose earlier init failed has lost its socket: take a fresh one.
    if (!mSocket.isOpen()) {
        try {
            mSocket.open();
        } catch (const OpenErr& e) {
            std::cerr << "Failed to open socket with '" << e.what() << "'" << std::endl;
            return false;
        }
    }
    try {
        mSocket.bind(Addr(0, Addr::ANY));
    } catch (const BindErr& e) {
        std::cerr << "Failed to bind socket with '" << e.what() << "'" << std::endl;
        mSocket.close();
        return false;
    }
    try {
        mSocket.connect(Addr(PortType(mPort), mHost));
    } catch (const ConnectErr& e) {
        std::cerr << "Connection failed with: '" << e.what() << "'" << std::endl;
        mSocket.close();
        return false;
    } catch (const HostNotFound& e) {
        // An unknown server name is as fatal to the connection as a refused connect.
        std::cerr << "Connection failed with: '" << e.what() << "'" << std::endl;
        mSocket.close();
        return false;
    }
    return true;
}

bool Connection::selectInput() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(mSilenceLimitSeconds);
    pollfd wanted;
    wanted.fd = mSocket.getFD();
    wanted.events = POLLIN;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        wanted.revents = 0;
        // poll rather than select: no limit on the descriptor's value.
        const int ready = poll(&wanted, 1, left.count() > 0 ? int(left.count()) : 0);
        if (ready == 1) {
            return true;  // readable, or hung up / failed: the read that follows tells which
        }
        if (ready < 0 && errno == EINTR) {
            continue;  // interrupted: wait on for what is left of the time-out
        }
        if (ready == 0) {
            errno = ETIMEDOUT;
        }
        std::cerr << "(SelectInput) select failed " << std::strerror(errno) << std::endl;
        std::abort();
    }
}

namespace {

// Reads exactly `count` bytes into `into`, waiting before each read through `wait`. False when
// the stream ends or fails first.
template <typename Wait>
bool readFully(int fd, unsigned char* into, std::size_t count, Wait wait) {
    std::size_t got = 0;
    while (got < count) {
        wait();
        const ssize_t n = ::read(fd, into + got, count - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        got += std::size_t(n);
    }
    return true;
}

}  // namespace

bool Connection::receive(std::string& msg) {
    msg.clear();
    if (!mSocket.isOpen()) {
        return false;
    }
    const int fd = mSocket.getFD();
    auto wait = [this] { selectInput(); };
    if (!readFully(fd, receiveBuffer, HEADER_LEN, wait)) {
        return false;
    }
    const std::uint32_t length = decodeLength(receiveBuffer);
    unsigned char* payload = receiveBuffer + HEADER_LEN;
    if (length > MAX_ACCEPTABLE_LEN) {
        // Too long to keep: read the payload and drop it, so that the next frame starts in step.
        std::uint32_t left = length;
        while (left > 0) {
            const std::uint32_t chunk = left < MAX_ACCEPTABLE_LEN ? left : MAX_ACCEPTABLE_LEN;
            if (!readFully(fd, payload, chunk, wait)) {
                return false;
            }
            left -= chunk;
        }
        return true;
    }
    if (!readFully(fd, payload, length, wait)) {
        return false;
    }
    msg.assign(reinterpret_cast<const char*>(payload), length);
    return true;
}

bool Connection::waiting() {
    if (!mSocket.isOpen()) return false;
    pollfd wanted;
    wanted.fd = mSocket.getFD();
    wanted.events = POLLIN;
    wanted.revents = 0;
    return poll(&wanted, 1, 0) == 1 && (wanted.revents & POLLIN) != 0;
}

bool Connection::send(const std::string& msg) {
    if (msg.empty() || !mSocket.isOpen() ||
        msg.size() > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    std::string frame(HEADER_LEN, '\0');
    encodeLength(std::uint32_t(msg.size()), &frame[0]);
    frame += msg;
    std::size_t written = 0;
    while (written < frame.size()) {
        const ssize_t n = ::write(mSocket.getFD(), frame.data() + written, frame.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += std::size_t(n);
    }
    return true;
}

// A stand-in for the simulator server, for trying the agent without one: listens on 127.0.0.1,
// accepts one agent, then sends the messages of a capture file (one message per line) as frames,
// one at a time, and prints every frame the agent sends back.
//
//   replay_server CAPTURE_FILE [PORT]      (PORT defaults to 3100)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

const int kWaitMs = 10000;  // how long to wait for the agent before giving up

// Reads exactly `n` bytes; false on end of stream, error or time-out.
bool readExactly(int fd, char* out, std::size_t n) {
    for (std::size_t got = 0; got < n;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kWaitMs) != 1) return false;
        ssize_t r = ::read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool readFrame(int fd, std::string& text) {
    unsigned char h[4];
    if (!readExactly(fd, reinterpret_cast<char*>(h), 4)) return false;
    std::uint32_t length = (std::uint32_t(h[0]) << 24) | (h[1] << 16) | (h[2] << 8) | h[3];
    if (length > (1u << 20)) return false;  // not an agent's message
    text.assign(length, '\0');
    return readExactly(fd, &text[0], length);
}

bool writeFrame(int fd, const std::string& text) {
    std::uint32_t n = htonl(static_cast<std::uint32_t>(text.size()));
    std::string bytes(reinterpret_cast<const char*>(&n), 4);
    bytes += text;
    for (std::size_t done = 0; done < bytes.size();) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}

// Prints the agent's frames up to and including its effector message (the registration comes
// before the first one).
bool relayAnswer(int fd) {
    for (std::string text; readFrame(fd, text);) {
        std::cout << "agent: " << text << std::endl;
        if (text.rfind("(init ", 0) != 0 && text.rfind("(scene ", 0) != 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: replay_server CAPTURE_FILE [PORT]" << std::endl;
        return EXIT_FAILURE;
    }
    std::ifstream capture(argv[1]);
    if (!capture) {
        std::cerr << "cannot read capture file '" << argv[1] << "'" << std::endl;
        return EXIT_FAILURE;
    }
    char* end = nullptr;
    long port = argc == 3 ? std::strtol(argv[2], &end, 10) : 3100;
    if (argc == 3 && (*end != '\0' || port < 1 || port > 65535)) {
        std::cerr << "port '" << argv[2] << "' is not a number from 1 to 65535" << std::endl;
        return EXIT_FAILURE;
    }

    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(listener, 1) != 0) {
        std::cerr << "cannot listen on 127.0.0.1:" << port << ": " << std::strerror(errno)
                  << std::endl;
        return EXIT_FAILURE;
    }
    std::cout << "waiting for an agent on 127.0.0.1:" << port << std::endl;
    int agent = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    if (agent < 0) {
        std::cerr << "accept failed: " << std::strerror(errno) << std::endl;
        return EXIT_FAILURE;
    }

    std::string text;
    if (!readFrame(agent, text)) {
        std::cerr << "the agent sent nothing" << std::endl;
        return EXIT_FAILURE;
    }
    std::cout << "agent: " << text << std::endl;
    int sent = 0;
    for (std::string line; std::getline(capture, line);) {
        if (line.empty()) continue;
        if (!writeFrame(agent, line)) break;
        ++sent;
        std::cout << "server: message " << sent << " (" << line.size() << " bytes)" << std::endl;
        if (!relayAnswer(agent)) {
            std::cerr << "no answer to message " << sent << std::endl;
            break;
        }
    }
    ::close(agent);
    std::cout << "sent " << sent << " messages" << std::endl;
    return EXIT_SUCCESS;
}

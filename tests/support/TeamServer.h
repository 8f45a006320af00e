#ifndef TESTS_SUPPORT_TEAMSERVER_H
#define TESTS_SUPPORT_TEAMSERVER_H

// A stand-in for the simulator that a whole team connects to, on 127.0.0.1 and a port chosen by
// the system. On its own thread it takes the agents one at a time: reads the scene command, sends
// one recorded perception message and records the registration that comes back; the connections
// then stay open, silent, until the server goes. A closing server instead closes every
// connection at once, like a service on that port that is not a simulator.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/CaptureFile.h"
#include "support/Loopback.h"

class TeamServer {
  public:
    enum class Mode { Register, Close };

    explicit TeamServer(Mode mode = Mode::Register)
        : mode_(mode), perception_(readCapture("standing.txt")), thread_([this] { serve(); }) {}
    ~TeamServer() {
        stop_ = true;
        thread_.join();
        for (int fd : connections_) ::close(fd);
    }
    TeamServer(const TeamServer&) = delete;
    TeamServer& operator=(const TeamServer&) = delete;

    std::uint16_t port() const { return listener_.port(); }

    // The registration messages received so far, in the order they came.
    std::vector<std::string> registrations() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return registrations_;
    }

    // True once `count` agents have registered, false when they have not within `ms`.
    bool waitForRegistrations(std::size_t count, int ms) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (registrations().size() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

  private:
    static constexpr int kWaitMs = 30000;  // for one agent's handshake, on a loaded machine

    void serve() {
        while (!stop_) {
            const int fd = listener_.accept(50);
            if (fd < 0) continue;
            if (mode_ == Mode::Close) {
                ::close(fd);
                continue;
            }
            connections_.push_back(fd);
            register_(fd);
        }
    }

    // Scene command, first perception, then the frames up to the registration.
    void register_(int fd) {
        if (loopback::readFrame(fd, kWaitMs) != "(scene rsg/agent/nao/nao.rsg)" ||
            perception_.empty() || !loopback::writeAll(fd, loopback::frame(perception_[0]))) {
            return;
        }
        for (int frames = 0; frames < 3; ++frames) {
            const std::string text = loopback::readFrame(fd, kWaitMs);
            if (text.rfind("(init ", 0) == 0) {
                std::lock_guard<std::mutex> lock(mutex_);
                registrations_.push_back(text);
                return;
            }
        }
    }

    const Mode mode_;
    const std::vector<std::string> perception_;
    loopback::Listener listener_;
    std::vector<int> connections_;  // only the server's thread touches it until it has ended
    mutable std::mutex mutex_;
    std::vector<std::string> registrations_;
    std::atomic<bool> stop_{false};
    std::thread thread_;  // last: starts once everything it uses is built
};

#endif  // TESTS_SUPPORT_TEAMSERVER_H

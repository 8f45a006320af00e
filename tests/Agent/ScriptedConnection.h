#ifndef TESTS_AGENT_SCRIPTEDCONNECTION_H
#define TESTS_AGENT_SCRIPTEDCONNECTION_H

#include <cstddef>
#include <string>
#include <vector>

#include "Connection/Connection.h"

// A connection that never touches the network: receive hands out the scripted messages in order
// and then fails as a closed connection does; send records every message.
class ScriptedConnection : public Connection {
  public:
    explicit ScriptedConnection(std::vector<std::string> messages = {})
        : Connection("127.0.0.1", 3100), inbox(std::move(messages)) {}

    bool init() override { return true; }

    bool send(const std::string& msg) override {
        if (msg.empty()) return false;
        sent.push_back(msg);
        return true;
    }

    bool receive(std::string& msg) override {
        msg.clear();
        ++receives;
        if (next >= inbox.size()) return false;
        msg = inbox[next++];
        return true;
    }

    // The messages before this index arrived together: while one of them is next, it waits.
    bool waiting() override { return next < arrivedTogether; }

    std::vector<std::string> inbox;
    std::size_t arrivedTogether = 0;
    std::size_t next = 0;
    int receives = 0;
    std::vector<std::string> sent;
};

#endif

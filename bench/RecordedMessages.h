#ifndef BENCH_RECORDEDMESSAGES_H
#define BENCH_RECORDEDMESSAGES_H

#include <string>
#include <vector>

#include "../tests/support/CaptureFile.h"

// The server messages of every recording, in recorded order: all of them (argument 0) or only
// those with vision (argument 1), which the server sends every third cycle.
inline const std::vector<std::string>& recordedMessages(bool visionOnly) {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> messages;
        for (const char* file : {"standing.txt", "playon.txt", "kickoff_left.txt"}) {
            for (std::string& message : readCapture(file)) messages.push_back(std::move(message));
        }
        return messages;
    }();
    static const std::vector<std::string> vision = [] {
        std::vector<std::string> messages;
        for (const std::string& message : all) {
            if (message.find("(See ") != std::string::npos) messages.push_back(message);
        }
        return messages;
    }();
    return visionOnly ? vision : all;
}

inline const char* messagesLabel(bool visionOnly) { return visionOnly ? "vision" : "all"; }

#endif

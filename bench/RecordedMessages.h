#ifndef BENCH_RECORDEDMESSAGES_H
#define BENCH_RECORDEDMESSAGES_H

#include <cstdio>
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

// The same messages as a player sees them in a full match: every vision message with eight
// teammates and nine opponents in view (head, arms and feet each), and a teammate's message
// heard in every other one.
inline const std::vector<std::string>& crowdedMessages(bool visionOnly) {
    static const auto crowd = [](bool only) {
        std::vector<std::string> messages;
        int count = 0;
        for (std::string message : recordedMessages(only)) {
            const std::string::size_type see = message.find("(See ");
            if (see != std::string::npos) {
                std::string robots;
                for (int k = 0; k < 17; ++k) {
                    const bool mate = k < 8;
                    const int number = mate ? k + 2 : k - 7;
                    const double d = 1.5 + 0.6 * k, a = -50 + 6.0 * k;
                    char entry[400];
                    std::snprintf(entry, sizeof entry,
                                  "(P (team %s) (id %d) (head (pol %.2f %.2f 2.10)) "
                                  "(rlowerarm (pol %.2f %.2f -3.20)) (llowerarm (pol %.2f %.2f "
                                  "-3.30)) (rfoot (pol %.2f %.2f -14.20)) (lfoot (pol %.2f %.2f "
                                  "-14.40))) ",
                                  mate ? "Moravelkin" : "Rival", number, d, a, d, a + 1.5, d,
                                  a - 1.5, d, a + 1, d, a - 1);
                    robots += entry;
                }
                message.insert(see + 5, robots);
            }
            if (++count % 2 == 0) message += "(hear Moravelkin 12.34 -40.5 0AbC+-9zY8xW)";
            messages.push_back(std::move(message));
        }
        return messages;
    };
    static const std::vector<std::string> all = crowd(false);
    static const std::vector<std::string> vision = crowd(true);
    return visionOnly ? vision : all;
}

inline const char* messagesLabel(bool visionOnly) { return visionOnly ? "vision" : "all"; }

#endif

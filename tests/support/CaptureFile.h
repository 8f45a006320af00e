#ifndef TESTS_SUPPORT_CAPTUREFILE_H
#define TESTS_SUPPORT_CAPTUREFILE_H

#include <fstream>
#include <string>
#include <vector>

// The server messages recorded in a capture file under the test data, one message per line.
// Empty when the file cannot be read.
inline std::vector<std::string> readCapture(const std::string& name) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + name);
    std::vector<std::string> messages;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) messages.push_back(line);
    }
    return messages;
}

#endif  // TESTS_SUPPORT_CAPTUREFILE_H

#ifndef FUZZ_FUZZSUPPORT_H
#define FUZZ_FUZZSUPPORT_H

#include <cstddef>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

// Takes whatever is written and keeps nothing.
class DiscardBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

// Sends std::cout and std::cerr nowhere: the agent's lines and the readers' diagnostics would
// only slow the runs down and bury libFuzzer's own report.
inline void discardStandardStreams() {
    static DiscardBuffer discarded;
    std::cout.rdbuf(&discarded);
    std::cerr.rdbuf(&discarded);
}

// The lines of `text` (split at '\n', the last one possibly empty), at most `most` of them.
inline std::vector<std::string> splitLines(const std::string& text, std::size_t most) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin <= text.size() && lines.size() < most) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

#endif  // FUZZ_FUZZSUPPORT_H

/*
 * Keeps running counts of messages and answers; reportNowAndThen writes the formatted line once
 * kReportEvery more messages have been counted.
 */
#include "Agent/MessageTally.h"

void MessageTally::received(bool nextWaiting) {
    ++messages_;
    if (nextWaiting) ++behind_;
}

void MessageTally::answered(bool sent) {
    if (sent)
        ++answers_;
    else
        ++failed_;
}

void MessageTally::reportNowAndThen(std::FILE* out) {
    if (messages_ - reportedAt_ < kReportEvery) return;
    reportedAt_ = messages_;
    report(out);
}

void MessageTally::report(std::FILE* out) const {
    char line[96];
    const int n = format(line, sizeof line);
    // A snprintf error, or a line cut short by the 96-byte buffer, writes nothing rather than a
    // partial line.
    if (n > 0 && static_cast<std::size_t>(n) < sizeof line) std::fputs(line, out);
}

int MessageTally::format(char* buffer, std::size_t size) const {
    return std::snprintf(buffer, size, "messages %ld answers %ld behind %ld failed %ld\n",
                         messages_, answers_, behind_, failed_);
}

#ifndef AGENT_MESSAGETALLY_H
#define AGENT_MESSAGETALLY_H

#include <cstddef>
#include <cstdio>

// Counts the server's messages and the player's answers, one a message when it keeps step, and
// how often the next message had already arrived when one was read: the player was behind the
// server (a starved machine, or messages that came late and bunched) and answers the queued
// ones in turn. One line "messages N answers M behind B failed F" goes to standard error every
// kReportEvery messages, for the tools to read (a player stopped by a signal has said it).
class MessageTally {
  public:
    static constexpr long kReportEvery = 1500;  // 30 s of server cycles

    // A message was read; `nextWaiting`: another was already there to be read.
    void received(bool nextWaiting);
    // The answer to it went out, or its write failed.
    void answered(bool sent);
    // Writes the line when kReportEvery more messages have come since the last one.
    void reportNowAndThen(std::FILE* out);
    void report(std::FILE* out) const;
    // The line (with its newline) in `buffer`; the length, as snprintf.
    int format(char* buffer, std::size_t size) const;

    long messages() const { return messages_; }
    long answers() const { return answers_; }
    long behind() const { return behind_; }
    long failed() const { return failed_; }

  private:
    long messages_ = 0;
    long answers_ = 0;
    long behind_ = 0;
    long failed_ = 0;
    long reportedAt_ = 0;
};

#endif

#ifndef UTILITIES_LIVEOUTPUT_H
#define UTILITIES_LIVEOUTPUT_H

#include <cstddef>

// Writes whole lines that a person reads live (tailing a player's log) to a file descriptor,
// one write per line, without ever making the caller wait: a robot whose cycle blocks on its
// own output freezes and falls. When the output cannot take a line at once the line is dropped
// and counted; the next line that gets through is led by one line telling how many were lost.
// The descriptor's own flags are left alone, so other output on it behaves as before.
class LiveLineWriter {
  public:
    static constexpr std::size_t kLongestLine = 160;  // longer lines are cut to this length

    explicit LiveLineWriter(int fd);
    ~LiveLineWriter();
    LiveLineWriter(const LiveLineWriter&) = delete;
    LiveLineWriter& operator=(const LiveLineWriter&) = delete;

    // Writes `text` (a line with its newline) now, or drops it; true when it went out whole or
    // its unwritten end waits to go first next time.
    bool write(const char* text, std::size_t length);
    // Lines dropped since the last report of dropped lines.
    unsigned long dropped() const { return dropped_; }

  private:
    enum class Mode { Unprepared, Blocking, OwnDescription, PollFirst };

    void prepare();
    // Writes what the output takes at once; the number of bytes written.
    std::size_t writeSome(const char* data, std::size_t length);
    // Writes what it can of `data` and keeps the rest for later; false when nothing went out.
    bool send(const char* data, std::size_t length);
    // Writes the kept end of an earlier line; true when nothing is left.
    bool sendPending();

    int fd_;
    int ownFd_ = -1;  // a non-blocking description of the same output, when one could be opened
    Mode mode_ = Mode::Unprepared;
    char pending_[kLongestLine + 64];
    std::size_t pendingLength_ = 0;
    unsigned long dropped_ = 0;
};

// Writes one line on the player's standard output through a LiveLineWriter. While std::cout is
// redirected inside the process (as tests do) the line goes to std::cout instead.
void writeLiveLine(const char* text, std::size_t length);

#endif  // UTILITIES_LIVEOUTPUT_H

#ifndef BENCH_SILENCEDSTDOUT_H
#define BENCH_SILENCEDSTDOUT_H

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

// Points standard output at /dev/null while it lives: the agent writes a line per walking cycle,
// which would bury the benchmark's table. The table itself is written between benchmarks, when
// standard output is back.
class SilencedStdout {
  public:
    SilencedStdout() {
        flush();
        saved = ::dup(STDOUT_FILENO);
        const int sink = ::open("/dev/null", O_WRONLY);
        if (sink >= 0) {
            ::dup2(sink, STDOUT_FILENO);
            ::close(sink);
        }
    }
    ~SilencedStdout() {
        flush();
        if (saved >= 0) {
            ::dup2(saved, STDOUT_FILENO);
            ::close(saved);
        }
    }
    SilencedStdout(const SilencedStdout&) = delete;
    SilencedStdout& operator=(const SilencedStdout&) = delete;

  private:
    static void flush() {
        std::cout.flush();
        std::fflush(stdout);
    }
    int saved;
};

#endif

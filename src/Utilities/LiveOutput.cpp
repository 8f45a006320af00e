#include "Utilities/LiveOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// Standard output's buffer as the process started; another one means std::cout was redirected.
std::streambuf* const startupStdoutBuffer = std::cout.rdbuf();

}  // namespace

LiveLineWriter::LiveLineWriter(int fd) : fd_(fd) {}

LiveLineWriter::~LiveLineWriter() {
    if (ownFd_ >= 0) ::close(ownFd_);
}

void LiveLineWriter::prepare() {
    struct stat output;
    if (::fstat(fd_, &output) != 0 || S_ISREG(output.st_mode)) {
        mode_ = Mode::Blocking;  // a file takes a line at once; nothing to wait for
        return;
    }
    // A pipe or terminal may stop taking data. A second open description of the same output,
    // non-blocking, never waits, and leaves the shared description's flags as they were.
    char path[40];
    std::snprintf(path, sizeof(path), "/proc/self/fd/%d", fd_);
    ownFd_ = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat opened;
    if (ownFd_ >= 0 && ::fstat(ownFd_, &opened) == 0 && opened.st_dev == output.st_dev &&
        opened.st_ino == output.st_ino) {
        mode_ = Mode::OwnDescription;
        return;
    }
    if (ownFd_ >= 0) ::close(ownFd_);
    ownFd_ = -1;
    mode_ = Mode::PollFirst;  // sockets, or no /proc: write only when poll says there is room
}

std::size_t LiveLineWriter::writeSome(const char* data, std::size_t length) {
    if (mode_ == Mode::Unprepared) prepare();
    int fd = fd_;
    if (mode_ == Mode::OwnDescription) {
        fd = ownFd_;
    } else if (mode_ == Mode::PollFirst) {
        pollfd room = {fd_, POLLOUT, 0};
        if (::poll(&room, 1, 0) != 1 || (room.revents & POLLOUT) == 0) return 0;
    }
    const ssize_t written = ::write(fd, data, length);
    return written > 0 ? std::size_t(written) : 0;
}

bool LiveLineWriter::send(const char* data, std::size_t length) {
    const std::size_t written = writeSome(data, length);
    if (written == 0) return false;
    pendingLength_ = std::min(length - written, sizeof(pending_));
    std::memcpy(pending_, data + written, pendingLength_);
    return true;
}

bool LiveLineWriter::sendPending() {
    if (pendingLength_ == 0) return true;
    const std::size_t written = writeSome(pending_, pendingLength_);
    pendingLength_ -= written;
    std::memmove(pending_, pending_ + written, pendingLength_);
    return pendingLength_ == 0;
}

bool LiveLineWriter::write(const char* text, std::size_t length) {
    length = std::min(length, kLongestLine);
    if (!sendPending()) {
        ++dropped_;
        return false;
    }
    if (dropped_ > 0) {
        char report[96];
        const int reportLength =
            std::snprintf(report, sizeof(report),
                          "%lu lines not written: the output was not being read\n", dropped_);
        if (!send(report, std::size_t(reportLength))) {
            ++dropped_;
            return false;
        }
        dropped_ = 0;
        if (pendingLength_ > 0) {  // the report's end goes first; this line cannot follow now
            ++dropped_;
            return false;
        }
    }
    if (!send(text, length)) {
        ++dropped_;
        return false;
    }
    return true;
}

void writeLiveLine(const char* text, std::size_t length) {
    static LiveLineWriter standardOutput(STDOUT_FILENO);
    if (std::cout.rdbuf() != startupStdoutBuffer) {
        std::cout.write(text, std::streamsize(length)).flush();
        return;
    }
    standardOutput.write(text, length);
}

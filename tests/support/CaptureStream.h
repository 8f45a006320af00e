#ifndef TESTS_SUPPORT_CAPTURESTREAM_H
#define TESTS_SUPPORT_CAPTURESTREAM_H

#include <ostream>
#include <sstream>
#include <string>

// Sends what is written to a standard stream (std::cout, std::cerr) into a string while alive.
class CaptureStream {
  public:
    explicit CaptureStream(std::ostream& stream) : stream_(stream), saved_(stream.rdbuf()) {
        stream_.rdbuf(captured_.rdbuf());
    }
    ~CaptureStream() { stream_.rdbuf(saved_); }
    CaptureStream(const CaptureStream&) = delete;
    CaptureStream& operator=(const CaptureStream&) = delete;

    std::string text() const { return captured_.str(); }

  private:
    std::ostream& stream_;
    std::streambuf* saved_;
    std::ostringstream captured_;
};

#endif  // TESTS_SUPPORT_CAPTURESTREAM_H

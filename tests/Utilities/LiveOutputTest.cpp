// Lines written for a person to read live must never hold up the caller: on an output nobody
// reads they are dropped and counted, and the count is reported once the output drains.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Utilities/LiveOutput.h"

namespace {

// Both ends of an output channel: the writer's and the reader's.
struct Channel {
    const char* name;
    bool (*open)(int ends[2]);
};

bool openPipe(int ends[2]) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    ends[0] = fds[1];
    ends[1] = fds[0];
    return true;
}

bool openSocketPair(int ends[2]) {
    return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0;
}

// Everything the reader can take now, without waiting.
std::string readAvailable(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;) text.append(buffer, n);
    return text;
}

std::string numbered(int k) { return "Walk Speed : " + std::to_string(k) + "\n"; }

class LiveLineWriterTest : public ::testing::TestWithParam<Channel> {
  protected:
    void SetUp() override { ASSERT_TRUE(GetParam().open(ends)); }
    void TearDown() override {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    int ends[2] = {-1, -1};  // writer's end, reader's end
};

TEST_P(LiveLineWriterTest, DropsLinesTheUnreadOutputCannotTakeAndReportsThemWhenItDrains) {
    const int kLines = 40000;  // some 700 kB: far more than any pipe or socket buffer holds
    std::string accepted;
    int written = 0;
    {
        LiveLineWriter writer(ends[0]);
        for (int k = 0; k < kLines; ++k) {
            const std::string line = numbered(k);
            if (writer.write(line.data(), line.size())) {
                accepted += line;
                ++written;
            }
        }
        ASSERT_GT(written, 0);
        ASSERT_LT(written, kLines) << "the output never filled up";
        EXPECT_EQ(writer.dropped(), unsigned(kLines - written));
        // Only whole lines went out, and all of those that were reported as written.
        EXPECT_EQ(readAvailable(ends[1]), accepted);

        const std::string after = "Walk Speed : 0.5\n";
        EXPECT_TRUE(writer.write(after.data(), after.size()));
        EXPECT_EQ(readAvailable(ends[1]), std::to_string(kLines - written) +
                                              " lines not written: the output was not being "
                                              "read\n" +
                                              after);
        EXPECT_EQ(writer.dropped(), 0u);
        EXPECT_TRUE(writer.write(after.data(), after.size()));
        EXPECT_EQ(readAvailable(ends[1]), after);
    }
    // The writer leaves the shared output's own flags alone.
    EXPECT_EQ(::fcntl(ends[0], F_GETFL) & O_NONBLOCK, 0);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LiveLineWriterTest,
                         ::testing::Values(Channel{"Pipe", openPipe},
                                           Channel{"SocketPair", openSocketPair}),
                         [](const ::testing::TestParamInfo<Channel>& info) {
                             return std::string(info.param.name);
                         });

TEST(LiveLineWriter, WritesEveryLineToAFile) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::string expected;
    {
        LiveLineWriter writer(::fileno(file));
        for (int k = 0; k < 5000; ++k) {
            const std::string line = numbered(k);
            EXPECT_TRUE(writer.write(line.data(), line.size()));
            expected += line;
        }
        EXPECT_EQ(writer.dropped(), 0u);
    }
    std::string text(expected.size() + 1, '\0');
    std::rewind(file);
    text.resize(std::fread(&text[0], 1, text.size(), file));
    EXPECT_EQ(text, expected);
    std::fclose(file);
}

}  // namespace

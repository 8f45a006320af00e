// The count of the server's messages and the player's answers, and of messages found already
// queued: a player that falls behind still answers each message once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Agent/MessageTally.h"
#include "Agent/Player.h"
#include "ScriptedConnection.h"
#include "WorldModel/WorldModel.h"

namespace {

std::string written(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) text += buffer;
    return text;
}

TEST(MessageTally, CountsAndSaysItEveryFifteenHundredMessages) {
    MessageTally tally;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    for (long k = 1; k <= 2 * MessageTally::kReportEvery + 10; ++k) {
        tally.received(k % 100 == 0);  // every hundredth found the next already there
        tally.answered(k != 7);        // one write failed
        tally.reportNowAndThen(out);
    }
    EXPECT_EQ(tally.messages(), 3010);
    EXPECT_EQ(tally.answers(), 3009);
    EXPECT_EQ(tally.failed(), 1);
    EXPECT_EQ(tally.behind(), 30);
    EXPECT_EQ(written(out),
              "messages 1500 answers 1499 behind 15 failed 1\n"
              "messages 3000 answers 2999 behind 30 failed 1\n");
    std::fclose(out);
    char tiny[8];
    EXPECT_GT(tally.format(tiny, sizeof tiny), 8);  // cut short, never beyond the buffer
    EXPECT_EQ(std::string(tiny), "message");
}

TEST(MessageTally, APlayerBehindTheServerAnswersEveryQueuedMessageOnce) {
    std::vector<std::string> messages;
    for (int k = 0; k < 12; ++k)
        messages.push_back("(time (now " + std::to_string(10 + k * 0.02) +
                           "))(GS (t 0.00) (pm BeforeKickOff))");
    WorldModel wm;
    ScriptedConnection connection(messages);
    connection.arrivedTogether = 5;  // the first five came in one bunch
    Player player(&wm, &connection);
    player.number = 3;
    while (player.runCycle()) {
    }
    EXPECT_EQ(player.tally.messages(), 12);
    EXPECT_EQ(player.tally.answers(), 12);
    EXPECT_EQ(player.tally.behind(), 4);  // the fifth was the last of its bunch
    EXPECT_EQ(player.tally.failed(), 0);
    // The registration, an answer to each message and one to the failed receive at the end.
    EXPECT_EQ(connection.sent.size(), 1u + 12u + 1u);
}

}  // namespace

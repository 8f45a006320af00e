// The opt-ins used on the real field: the belief log and the synchronous mode. Both are off
// unless the environment asks for them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Agent/BeliefLog.h"
#include "Agent/Player.h"
#include "Motion/WalkEngine.h"
#include "ScriptedConnection.h"
#include "TempFolder.h"
#include "WorldModel/WorldModel.h"
#include "support/CaptureFile.h"

namespace {

// Splitting on any run of whitespace means a trailing newline or doubled spaces never yield an
// empty word, so a written line and the header compare column by column.
std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Sets an environment variable for the life of the object, then restores the previous state.
class ScopedEnvironment {
  public:
    // The old value is copied into a string before setenv runs, since the pointer getenv returns
    // may not survive a change to the environment. A null value unsets the variable instead of
    // setting it empty.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        if (old != nullptr) previous_ = old, hadValue_ = true;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back exactly what the constructor found: the old value if there was one, otherwise no
    // variable at all, even if the test set it empty.
    ~ScopedEnvironment() {
        if (hadValue_)
            setenv(name_, previous_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name passed in must outlive this object.
    const char* name_;
    std::string previous_;
    // Needed because previous_ alone cannot tell an unset variable from one set to an empty
    // string.
    bool hadValue_ = false;
};

// Runs a player for as many cycles as the recording has messages, with the log's path taken from
// the environment. It then reads the file back and checks the header and the last line.
TEST(BeliefLog, OneLinePerCycleWithTheWorldModelsBelief) {
    TempFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string path = folder.path + "/belief.txt";
    const std::vector<std::string> capture = readCapture("playon.txt");
    {
        ScopedEnvironment env(BeliefLog::kEnvironmentVariable, path.c_str());
        WorldModel wm;
        ScriptedConnection connection(capture);
        Player player(&wm, &connection);
        player.number = 9;
        BeliefLog* log = BeliefLog::fromEnvironment();
        ASSERT_NE(nullptr, log);
        player.beliefLog = log;
        for (std::size_t k = 0; k < capture.size(); ++k) player.runCycle();
        // The last line must show what the world model holds after the last cycle.
        char expected[320];
        // Formats what the log would write for the player's state after the last cycle. getline
        // drops the newline, so one is appended to the file's last line before comparing.
        BeliefLog::formatLine(expected, sizeof expected, player);
        delete log;

        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // One header line plus one line per cycle: N messages run for N cycles give N + 1 lines.
        ASSERT_EQ(capture.size() + 1, lines.size());
        EXPECT_EQ(BeliefLog::kHeader, lines.front());
        EXPECT_EQ(std::string(expected), lines.back() + "\n");

        const std::vector<std::string> header = split(lines.front());
        const std::vector<std::string> last = split(lines.back());
        // Every line has the header's column count, so columns are read by position. The second
        // word is the play mode, the third and fourth the player's position, the sixth and seventh
        // the ball's.
        ASSERT_EQ(header.size(), last.size());
        EXPECT_EQ("PlayOn", last[1]);
        // The recording places player 9 at (-1, 0) facing the opponent's goal.
        EXPECT_NEAR(-1.0, std::stod(last[2]), 0.1);
        EXPECT_NEAR(0.0, std::stod(last[3]), 0.1);
        EXPECT_NEAR(0.0, std::stod(last[5]), 0.2);  // the ball on the centre spot
        EXPECT_NEAR(0.0, std::stod(last[6]), 0.2);
    }
}

// The last three columns of a line, as written.
std::vector<std::string> walkColumns(Player& player) {
    char line[320];
    const int n = BeliefLog::formatLine(line, sizeof line, player);
    EXPECT_GT(n, 0);
    // A positive count below the buffer's size shows the whole line fitted in it.
    EXPECT_LT(n, static_cast<int>(sizeof line));
    const std::vector<std::string> words = split(line);
    const std::vector<std::string> header = split(BeliefLog::kHeader);
    EXPECT_EQ(header.size(), words.size()) << line;
    // With fewer than four words the slice below would run off the front, so an empty list is
    // returned and the comparison fails instead.
    if (words.size() < 4) return {};
    // The three before the last, the role.
    return std::vector<std::string>(words.end() - 4, words.end() - 1);
}

// Without an engine each walk column is a dash. With one, the columns show its wanted velocity
// only while it walks: forward and left to three decimals, turn to one.
TEST(BeliefLog, WalkColumnsShowTheEnginesWantedVelocityWhileItWalks) {
    const std::vector<std::string> header = split(BeliefLog::kHeader);
    ASSERT_GE(header.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{"walk_forward", "walk_left", "walk_turn", "role"}),
              std::vector<std::string>(header.end() - 4, header.end()));

    const std::vector<std::string> capture = readCapture("standing.txt");
    WorldModel wm;
    ScriptedConnection connection(capture);
    Player player(&wm, &connection);
    // No engine configured: a mark in each column.
    EXPECT_EQ((std::vector<std::string>{"-", "-", "-"}), walkColumns(player));

    WalkParameters parameters;
    // The top speeds are small enough that the clamped case shows them: 2.0 forwards becomes 0.700
    // and -400 turn becomes -90.0.
    parameters.max_forward = 0.7;
    parameters.max_sideways = 0.3;
    parameters.max_turn = 90;
    WalkEngine engine(parameters);
    player.walkEngine = &engine;
    const LegAngles standing[2];
    struct Case {
        const char* name;
        bool start;
        double forward, left, turn;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"idle: zeros whatever was asked", false, 0.4, 0.1, 30, {"0.000", "0.000", "0.0"}},
        {"walking", true, 0.35, -0.125, 45.5, {"0.350", "-0.125", "45.5"}},
        {"walking, clamped to the top speeds", true, 2.0, 1.0, -400, {"0.700", "0.300", "-90.0"}},
    };
    for (const Case& c : cases) {
        // Reset first, so a walk started by the previous case does not carry over. In the idle
        // case a velocity is set but the engine is never started, and the columns read zero.
        engine.reset();
        engine.setVelocity(c.forward, c.left, c.turn);
        if (c.start) engine.start(standing);
        EXPECT_EQ(c.expected, walkColumns(player)) << c.name;
    }
    // Stood after a stop: zeros again.
    engine.reset();
    engine.setVelocity(0.3, 0, 0);
    engine.start(standing);
    engine.stop();
    // Ticks with default sensors until the stop completes, at most 500 times; the assertion makes
    // sure the zeros below come from a stood engine.
    for (int k = 0; k < 500 && !engine.stood(); ++k) engine.tick(WalkSensors());
    ASSERT_TRUE(engine.stood());
    EXPECT_EQ((std::vector<std::string>{"0.000", "0.000", "0.0"}), walkColumns(player));
    // The engine was declared after the player and goes out of scope first, so the player's
    // pointer to it is cleared.
    player.walkEngine = nullptr;
}

// An unset variable and an empty one both give no log. An unopenable path gives none either, with
// a message on standard error naming the path.
TEST(BeliefLog, OffUnlessTheEnvironmentNamesAFile) {
    {
        ScopedEnvironment env(BeliefLog::kEnvironmentVariable, nullptr);
        EXPECT_EQ(nullptr, BeliefLog::fromEnvironment());
    }
    {
        ScopedEnvironment env(BeliefLog::kEnvironmentVariable, "");
        EXPECT_EQ(nullptr, BeliefLog::fromEnvironment());
    }
    {
        // A file that cannot be opened: a message, and play goes on without the log.
        ScopedEnvironment env(BeliefLog::kEnvironmentVariable, "/nonexistent-folder/belief.txt");
        testing::internal::CaptureStderr();
        EXPECT_EQ(nullptr, BeliefLog::fromEnvironment());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find("/nonexistent-folder/belief.txt")) << said;
    }
}

TEST(SyncMode, EnvironmentValues) {
    struct Case {
        const char* value;
        bool on;
    };
    // Unset, empty and "0" mean off; "1" and "yes" mean on.
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) {
        ScopedEnvironment env(BasicAgent::kSyncEnvironmentVariable, c.value);
        EXPECT_EQ(c.on, BasicAgent::syncFromEnvironment()) << (c.value ? c.value : "(unset)");
    }
}

// Thirty cycles send 31 messages: the init message, then one per cycle. With sync on, every
// message after init holds "(syn)" exactly once, at its very end, starting five characters before
// the message's length.
TEST(SyncMode, AppendsSynToEveryEffectorMessageOnlyWhenOn) {
    const std::vector<std::string> capture = readCapture("standing.txt");
    for (bool sync : {false, true}) {
        WorldModel wm;
        ScriptedConnection connection(capture);
        Player player(&wm, &connection);
        player.number = 7;
        player.syncMode = sync;
        for (int k = 0; k < 30; ++k) player.runCycle();
        ASSERT_EQ(31u, connection.sent.size());
        EXPECT_EQ("(init (unum 7 ) (teamname Moravelkin))", connection.sent[0]);
        for (std::size_t k = 1; k < connection.sent.size(); ++k) {
            const std::string& text = connection.sent[k];
            std::size_t syns = 0;
            for (std::size_t at = text.find("(syn)"); at != std::string::npos;
                 at = text.find("(syn)", at + 1))
                ++syns;
            EXPECT_EQ(sync ? 1u : 0u, syns) << text;
            if (sync) {
                EXPECT_EQ(text.size() - 5, text.find("(syn)")) << text;
            }
        }
    }
}

}  // namespace

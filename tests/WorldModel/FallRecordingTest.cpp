#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "WorldModel/WorldModel.h"
#include "WorldModelTestSupport.h"

// A fall and its get-up recorded on the simulator: the messages the robot received (without the
// field lines, the other robots and the joints below the head, which the orientation does not
// read) and, from the monitor, the true torso pose at the same game times. The gyroscope alone
// ends such a get-up with the heading far off; with gravity and the landmarks it must be right
// again soon after the robot stands.

namespace {

struct Truth {
    double time, heading, x, y, up;
};

std::vector<Truth> readTruth(const std::string& file) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + file);
    std::vector<Truth> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Truth t{};
        if (fields >> t.time >> t.heading >> t.x >> t.y >> t.up) rows.push_back(t);
    }
    return rows;
}

const Truth& nearest(const std::vector<Truth>& truth, double time) {
    size_t best = 0;
    for (size_t k = 1; k < truth.size(); ++k) {
        if (std::fabs(truth[k].time - time) < std::fabs(truth[best].time - time)) best = k;
    }
    return truth[best];
}

double messageTime(const std::string& message) {
    const size_t at = message.find("(t ");
    return at == std::string::npos ? -1 : std::stod(message.substr(at + 3));
}

double angleBetween(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

}  // namespace

TEST(FallRecording, HeadingIsRightWithinThreeSecondsOfStandingUp) {
    const std::vector<std::string> messages = wmtest::readMessages("fall_getup.txt");
    const std::vector<Truth> truth = readTruth("fall_getup_truth.txt");
    ASSERT_GT(messages.size(), 100u);
    ASSERT_GT(truth.size(), 50u);

    // The fall in the truth: lying from the first frame whose up axis points less than 60
    // degrees above the horizontal, standing again at the next whose up axis is near vertical.
    size_t k = 0;
    while (k < truth.size() && truth[k].up > 0.5) ++k;
    ASSERT_LT(k, truth.size()) << "the recording holds no fall";
    while (k < truth.size() && truth[k].up < 0.9) ++k;
    ASSERT_LT(k, truth.size()) << "the recording holds no get-up";
    const double stood = truth[k].time;

    WorldModel wm;
    // The side came in the first message of the game, before the excerpt.
    wm.update("(GS (unum 9) (team left) (t 0) (pm PlayOn))", 0);
    int checked = 0;
    double worst = 0, last = 0;
    for (const std::string& message : messages) {
        wm.update(message, 0);
        const double time = messageTime(message);
        if (time < stood || time > stood + 3) continue;
        const Truth& now = nearest(truth, time);
        last = angleBetween(wm.get_Theta(), now.heading);
        if (last > worst) worst = last;
        ++checked;
    }
    ASSERT_GT(checked, 100);
    EXPECT_LT(worst, 15);
    EXPECT_LT(last, 10);
}

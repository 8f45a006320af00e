/*
 * Checks Body, which copies the perceived joint angles of a WorldModel into its joints and writes
 * the effector message: an optional beam group, then 22 joint speeds under fixed names in a fixed
 * order. setBody moves each joint's commanded speed into last_Angle and clears it, while
 * getCommand counts beam messages and stops sending the beam after 21. Numbers are written in
 * six-significant-digit general notation, and the last test compares getCommand byte for byte with
 * an output stream's rendering of thousands of values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Agent/Body.h"
#include "WorldModel/WorldModel.h"

namespace {

// The message of a body with no command and no beam: every speed written as 0.
const char kIdleJoints[] =
    "(lae1 0)(lae2 0)(lae3 0)(lae4 0)(rae1 0)(rae2 0)(rae3 0)(rae4 0)"
    "(rle1 0)(rle2 0)(rle3 0)(rle4 0)(rle5 0)(rle6 0)"
    "(lle1 0)(lle2 0)(lle3 0)(lle4 0)(lle5 0)(lle6 0)(he1 0)(he2 0)";

class BodyTest : public ::testing::Test {
  protected:
    // The body gets no connection; only its own state and the world model are used.
    BodyTest() : body(&wm, nullptr) {}
    WorldModel wm;
    Body body;
};

TEST_F(BodyTest, ConstructorDefaults) {
    EXPECT_EQ(0, body.count);
    EXPECT_EQ("Moravelkin", body.TeamName);
    EXPECT_EQ(&wm, body.wm);
    EXPECT_EQ(nullptr, body.mConnection);
    EXPECT_FALSE(body.init);
    EXPECT_EQ(0, body.number);
    EXPECT_FALSE(body.beam);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(0, body.Beam_Pos.get(k));
}

// Every joint gets a distinct perceived angle and speed, so a joint fed from the wrong index or
// side would show; hand[0] and leg[0] take the right side's readings, hand[1] and leg[1] the left
// side's.
TEST_F(BodyTest, SetBodyCopiesEachPerceivedAngleToItsJointAndClearsCommands) {
    for (int k = 0; k < 4; ++k) {
        wm.righthand[k] = 10.5f + k;
        wm.lefthand[k] = 20.5f + k;
        body.hand[0][k].finalAngle = 1 + k;
        body.hand[1][k].finalAngle = -1 - k;
    }
    for (int k = 0; k < 6; ++k) {
        wm.rightleg[k] = 30.25f + k;
        wm.leftleg[k] = -40.25f - k;
        body.leg[0][k].finalAngle = 2 + k;
        body.leg[1][k].finalAngle = -2 - k;
    }
    wm.head[0] = 50.5f;
    wm.head[1] = -51.5f;
    body.head[0].finalAngle = 3;
    body.head[1].finalAngle = -3;

    EXPECT_TRUE(body.setBody());

    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(10.5 + k, body.hand[0][k].currentAngle) << "right arm " << k + 1;
        EXPECT_EQ(20.5 + k, body.hand[1][k].currentAngle) << "left arm " << k + 1;
        EXPECT_EQ(1 + k, body.hand[0][k].last_Angle);
        EXPECT_EQ(-1 - k, body.hand[1][k].last_Angle);
        EXPECT_EQ(0, body.hand[0][k].getAngle());
        EXPECT_EQ(0, body.hand[1][k].getAngle());
    }
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(30.25 + k, body.leg[0][k].currentAngle) << "right leg " << k + 1;
        EXPECT_EQ(-40.25 - k, body.leg[1][k].currentAngle) << "left leg " << k + 1;
        EXPECT_EQ(2 + k, body.leg[0][k].last_Angle);
        EXPECT_EQ(-2 - k, body.leg[1][k].last_Angle);
        EXPECT_EQ(0, body.leg[0][k].getAngle());
        EXPECT_EQ(0, body.leg[1][k].getAngle());
    }
    EXPECT_EQ(50.5, body.head[0].currentAngle);
    EXPECT_EQ(-51.5, body.head[1].currentAngle);
    EXPECT_EQ(3, body.head[0].last_Angle);
    EXPECT_EQ(-3, body.head[1].last_Angle);
    EXPECT_EQ(0, body.head[0].getAngle());
    EXPECT_EQ(0, body.head[1].getAngle());
}

TEST_F(BodyTest, IdleBodyCommandsAllTwentyTwoJointsWithZero) {
    EXPECT_EQ(kIdleJoints, body.getCommand());
}

// Speeds 1 to 22 mark each joint's place: the left arm (hand[1]) comes first, then the right arm,
// right leg, left leg and head.
TEST_F(BodyTest, EveryJointIsWrittenUnderItsOwnNameInTheFixedOrder) {
    double speed = 1;
    for (int k = 0; k < 4; ++k) body.hand[1][k].finalAngle = speed++;
    for (int k = 0; k < 4; ++k) body.hand[0][k].finalAngle = speed++;
    for (int k = 0; k < 6; ++k) body.leg[0][k].finalAngle = speed++;
    for (int k = 0; k < 6; ++k) body.leg[1][k].finalAngle = speed++;
    for (int k = 0; k < 2; ++k) body.head[k].finalAngle = speed++;
    EXPECT_EQ(
        "(lae1 1)(lae2 2)(lae3 3)(lae4 4)(rae1 5)(rae2 6)(rae3 7)(rae4 8)"
        "(rle1 9)(rle2 10)(rle3 11)(rle4 12)(rle5 13)(rle6 14)"
        "(lle1 15)(lle2 16)(lle3 17)(lle4 18)(lle5 19)(lle6 20)(he1 21)(he2 22)",
        body.getCommand());
}

TEST_F(BodyTest, OneCommandedJointAmongIdleOnes) {
    body.hand[1][0].finalAngle = -2.5;
    EXPECT_EQ(
        "(lae1 -2.5)(lae2 0)(lae3 0)(lae4 0)(rae1 0)(rae2 0)(rae3 0)(rae4 0)"
        "(rle1 0)(rle2 0)(rle3 0)(rle4 0)(rle5 0)(rle6 0)"
        "(lle1 0)(lle2 0)(lle3 0)(lle4 0)(lle5 0)(lle6 0)(he1 0)(he2 0)",
        body.getCommand());
}

// Rounding follows general notation: -5.9999999 rounds to -6, and 0.00001234, with its exponent
// below -4, switches to exponent form while 0.0001 does not.
TEST_F(BodyTest, SpeedsUseSixSignificantDigits) {
    struct Case {
        double speed;
        const char* text;
    };
    const Case cases[] = {{1.23456789, "(rle3 1.23457)"},
                          {-5.9999999, "(rle3 -6)"},
                          {0.0001, "(rle3 0.0001)"},
                          {0.00001234, "(rle3 1.234e-05)"},
                          {0.1, "(rle3 0.1)"},
                          {-0.333333333, "(rle3 -0.333333)"}};
    for (const Case& c : cases) {
        body.leg[0][2].finalAngle = c.speed;
        EXPECT_NE(std::string::npos, body.getCommand().find(c.text)) << c.text;
    }
}

// Each beam message raises count by one; after the 21st, count is 21, the next message drops the
// beam group and clears beam, and only resetting beam and count starts the request over.
TEST_F(BodyTest, BeamRequestTravelsInTwentyOneMessagesThenStops) {
    body.Beam_Pos.set(0, -3);
    body.Beam_Pos.set(1, 0.5);
    body.Beam_Pos.set(2, 0);
    body.beam = true;
    body.count = 0;
    const std::string withBeam = std::string("(beam -3 0.5 0)") + kIdleJoints;
    for (int message = 1; message <= 21; ++message) {
        ASSERT_EQ(withBeam, body.getCommand()) << "message " << message;
        EXPECT_EQ(message, body.count);
    }
    EXPECT_EQ(kIdleJoints, body.getCommand()) << "message 22";
    EXPECT_FALSE(body.beam);
    EXPECT_EQ(kIdleJoints, body.getCommand()) << "message 23";

    // A new placement arms the request again.
    body.beam = true;
    body.count = 0;
    EXPECT_EQ(withBeam, body.getCommand());
}

// Starting at count 20 leaves exactly one beam message before the request ends.
TEST_F(BodyTest, LastBeamMessageAtCountTwenty) {
    body.beam = true;
    body.count = 20;
    EXPECT_EQ(std::string("(beam 0 0 0)") + kIdleJoints, body.getCommand());
    EXPECT_EQ(21, body.count);
    EXPECT_EQ(kIdleJoints, body.getCommand());
    EXPECT_FALSE(body.beam);
}

// The beam group comes before the joint speeds and uses the same six-digit notation.
TEST_F(BodyTest, BeamCoordinatesUseSixSignificantDigits) {
    body.Beam_Pos.set(0, -2.123456789);
    body.Beam_Pos.set(1, 0.0000001);
    body.Beam_Pos.set(2, 90);
    body.beam = true;
    body.hand[0][1].finalAngle = 6;
    EXPECT_EQ(
        "(beam -2.12346 1e-07 90)"
        "(lae1 0)(lae2 0)(lae3 0)(lae4 0)(rae1 0)(rae2 6)(rae3 0)(rae4 0)"
        "(rle1 0)(rle2 0)(rle3 0)(rle4 0)(rle5 0)(rle6 0)"
        "(lle1 0)(lle2 0)(lle3 0)(lle4 0)(lle5 0)(lle6 0)(he1 0)(he2 0)",
        body.getCommand());
}

// Speeds and beam coordinates of every magnitude and sign, including the points where the
// six-digit general notation rounds up to the next power of ten or switches to exponent form.
std::vector<double> numbersToWrite() {
    // Infinities and NaNs of both signs are included so that the two renderings must agree on them
    // as well.
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  6.0,
                                  -6.0,
                                  0.5,
                                  1.234565,
                                  1.2345650001,
                                  999999.0,
                                  -999999.0,
                                  1e6 - 0.5,
                                  999998.5,
                                  -0.4,
                                  0.9999999,
                                  999999.5,
                                  1e6,
                                  -1e6,
                                  123456.5,
                                  1234567.0,
                                  0.0001,
                                  0.00001,
                                  0.000099999949,
                                  9.9999949e-5,
                                  1e-7,
                                  -2.5e-9,
                                  1e100,
                                  -1e-100,
                                  1.7976931348623157e308,
                                  4.9e-324,
                                  2.2250738585072014e-308,
                                  1.0 / 3.0,
                                  -2.0 / 3.0,
                                  inf,
                                  -inf,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN(),
                                  0.1f,
                                  13.3f};
    // A fixed seed gives the same values on every run of a build.
    std::mt19937_64 rng(2718);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-12, 12);
    // Mantissas in [-10, 10) scaled by 10 to the power -12 to 12 spread the values over 25 orders
    // of magnitude.
    for (int k = 0; k < 20000; ++k) values.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
    // Whole numbers, which have a shorter way to the same text.
    std::uniform_int_distribution<int> whole(-1100000, 1100000);
    for (int k = 0; k < 2000; ++k) values.push_back(whole(rng));
    // The angles the skills actually send: float arithmetic widened to double.
    std::uniform_real_distribution<float> angle(-120, 120);
    for (int k = 0; k < 2000; ++k) values.push_back(angle(rng));
    return values;
}

// The effector message of the body, written through an output stream the plain way.
std::string streamedCommand(Body& body) {
    std::ostringstream out;
    // The same condition getCommand shows above for writing the beam, without advancing count.
    if (body.beam && body.count < 21) {
        out << "(beam " << body.Beam_Pos.get(0) << " " << body.Beam_Pos.get(1) << " "
            << body.Beam_Pos.get(2) << ")";
    }
    const auto joints = [&out](const char* name, Joint* group, int n) {
        for (int k = 0; k < n; ++k)
            out << "(" << name << k + 1 << " " << group[k].getAngle() << ")";
    };
    joints("lae", body.hand[1], 4);
    joints("rae", body.hand[0], 4);
    joints("rle", body.leg[0], 6);
    joints("lle", body.leg[1], 6);
    joints("he", body.head, 2);
    return out.str();
}

TEST_F(BodyTest, NumbersAreWrittenByteForByteAsAStreamWritesThem) {
    const std::vector<double> values = numbersToWrite();
    Joint* joints[22];
    int n = 0;
    for (auto& arm : body.hand)
        for (Joint& joint : arm) joints[n++] = &joint;
    for (auto& leg : body.leg)
        for (Joint& joint : leg) joints[n++] = &joint;
    for (Joint& joint : body.head) joints[n++] = &joint;
    // Each round takes 25 consecutive values, 22 for the joints and 3 for the beam, wrapping to
    // the start at the end of the list.
    for (size_t first = 0; first < values.size(); first += 25) {
        for (int k = 0; k < 22; ++k) joints[k]->finalAngle = values[(first + k) % values.size()];
        for (int k = 0; k < 3; ++k) body.Beam_Pos.set(k, values[(first + 22 + k) % values.size()]);
        // The request is re-armed every round so the beam group is always part of the comparison.
        body.beam = true;
        body.count = 0;
        const std::string expected = streamedCommand(body);
        ASSERT_EQ(expected, body.getCommand()) << "values from " << first;
    }
}

}  // namespace

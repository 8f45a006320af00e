// The message teammates say to each other: what goes in comes out, within the server's limits,
// and nothing else is taken for a teammate's message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Behaviour/TeamMessage.h"

namespace {

// A report with every field set away from its default; it serves as the good message in the
// refusal test and as the base for the clamping test.
TeamReport sample() {
    TeamReport r;
    r.number = 7;
    r.x = -3.4f;
    r.y = 2.1f;
    r.heading = 45;
    r.fallen = true;
    r.role = Role::Support;
    r.ballKnown = true;
    r.ballX = 5.5f;
    r.ballY = -6.9f;
    r.ballAge = 1.2f;
    return r;
}

// The buffer is one longer than the message so that the terminator fits; the returned string stops
// at that terminator.
std::string encoded(const TeamReport& r, const char* team = "Blue") {
    char text[kTeamMessageLength + 1];
    encodeTeamMessage(r, team, text);
    return text;
}

// What the server passes on: 20 characters at most, printable, no space or parenthesis.
bool serverPassesOn(const std::string& text) {
    if (text.size() > 20) return false;
    // Bytes 0x21 to 0x7E are the printable ASCII characters other than space.
    for (char c : text)
        if (c < 0x21 || c > 0x7E || c == '(' || c == ')') return false;
    return true;
}

TEST(TeamMessage, RoundTripKeepsEveryFieldWithinItsStep) {
    struct Case {
        float x, y, heading, ballX, ballY, ballAge;
        int number;
        Role role;
        bool fallen, ballKnown;
    };
    // The cases reach the corners: x from -12 to 12, y from -9 to 9, headings of -180 and 174,
    // ball ages of 0 and 6, and one report with no ball.
    const Case cases[] = {
        {-3.4f, 2.1f, 45, 5.5f, -6.9f, 1.2f, 7, Role::Support, true, true},
        {-12, -9, -180, -12, -9, 0, 1, Role::Goalie, false, true},
        {12, 9, 174, 12, 9, 6, 9, Role::Waiting, false, true},
        {0, 0, 0, 0, 0, 0, 4, Role::Ball, false, false},
        {10.55f, -6.95f, -90, 3.33f, 0.04f, 3.3f, 2, Role::KeepAway, true, true},
    };
    for (const Case& c : cases) {
        TeamReport in;
        in.number = c.number;
        in.x = c.x;
        in.y = c.y;
        in.heading = c.heading;
        in.fallen = c.fallen;
        in.role = c.role;
        in.ballKnown = c.ballKnown;
        in.ballX = c.ballX;
        in.ballY = c.ballY;
        in.ballAge = c.ballAge;
        const std::string text = encoded(in);
        // The length is fixed whatever the values, so a receiver can refuse any text of another
        // length.
        EXPECT_EQ(text.size(), kTeamMessageLength);
        EXPECT_TRUE(serverPassesOn(text)) << text;
        TeamReport out;
        ASSERT_TRUE(decodeTeamMessage(text, "Blue", out)) << text;
        EXPECT_EQ(out.number, c.number);
        EXPECT_NEAR(out.x, c.x, 0.051);
        EXPECT_NEAR(out.y, c.y, 0.051);
        // std::remainder folds the difference into -180 to 180, so -180 decoded as 180 still
        // passes; the allowed error is half of 360/64, that is 2.8125 degrees, plus 1e-3.
        EXPECT_NEAR(std::remainder(out.heading - c.heading, 360.0), 0, 360.0 / 64 / 2 + 1e-3);
        EXPECT_EQ(out.fallen, c.fallen);
        EXPECT_EQ(out.role, c.role);
        EXPECT_EQ(out.ballKnown, c.ballKnown);
        // When there is no ball, its fields are not compared.
        if (c.ballKnown) {
            EXPECT_NEAR(out.ballX, c.ballX, 0.051);
            EXPECT_NEAR(out.ballY, c.ballY, 0.051);
            EXPECT_NEAR(out.ballAge, c.ballAge, 0.11);
        }
    }
}

TEST(TeamMessage, ValuesBeyondTheLimitsAreClampedOrSentAsUnknown) {
    TeamReport in = sample();
    in.x = 50;
    in.y = -1e30f;
    in.heading = NAN;
    in.ballX = INFINITY;
    in.ballAge = 60;  // too old to be worth telling
    // An out-of-range number comes back as 9, the highest one.
    in.number = 42;
    const std::string text = encoded(in);
    EXPECT_TRUE(serverPassesOn(text));
    TeamReport out;
    ASSERT_TRUE(decodeTeamMessage(text, "Blue", out));
    EXPECT_FLOAT_EQ(out.x, kMessageMaxX);
    EXPECT_FLOAT_EQ(out.y, -kMessageMaxY);
    EXPECT_EQ(out.number, 9);
    // With an age of 60 and an infinite ballX, the ball is reported as unknown.
    EXPECT_FALSE(out.ballKnown);
}

TEST(TeamMessage, AnythingButATeammatesMessageIsRefused) {
    const std::string good = encoded(sample());
    std::string flipped = good;
    // The changed letter keeps the length and the alphabet, so only the check sum can catch it.
    flipped[3] = flipped[3] == 'A' ? 'B' : 'A';
    std::string badLetter = good;
    badLetter[5] = '(';
    struct Case {
        const char* what;
        std::string text;
        const char* team;
    };
    const Case cases[] = {
        {"another team's name", good, "Red"},
        {"a copy of the team under another name", encoded(sample(), "Blue2"), "Blue"},
        {"one letter changed", flipped, "Blue"},
        {"a letter outside the alphabet", badLetter, "Blue"},
        {"cut short", good.substr(0, 11), "Blue"},
        {"one letter too many", good + "A", "Blue"},
        {"empty", "", "Blue"},
        {"some other team's talk", "hello_world!", "Blue"},
    };
    for (const Case& c : cases) {
        // The preset number 3 lets the check below show whether a refused decode wrote into the
        // report.
        TeamReport out = sample();
        out.number = 3;
        EXPECT_FALSE(decodeTeamMessage(c.text, c.team, out)) << c.what;
        EXPECT_EQ(out.number, 3) << c.what << ": the report was changed";
    }
}

TEST(TeamMessage, RandomTextInTheAlphabetIsAlmostNeverTakenForAMessage) {
    // Garbled or foreign messages of the right length and alphabet must fail the check sum, and
    // the rare one that passes must still lie within the field's bounds.
    int decoded = 0;
    for (int seed = 0; seed < 4000; ++seed) {
        std::string text(kTeamMessageLength, '0');
        // Each seed gives a fixed sequence, so the test is repeatable; the linear congruential
        // step below drives it.
        unsigned state = 2654435761u * (seed + 1);
        for (char& c : text) {
            state = state * 1103515245u + 12345u;
            // Bits 16 to 21 of the state pick one of the 64 characters of this alphabet.
            c = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+-"[(state >> 16) &
                                                                                   63];
        }
        TeamReport out;
        if (decodeTeamMessage(text, "Blue", out)) {
            ++decoded;
            // For the rare text that passes, only x is checked against its bound.
            EXPECT_LE(std::fabs(out.x), kMessageMaxX);
        }
    }
    // A 21-bit check sum lets about one in two million random texts through.
    EXPECT_LE(decoded, 1);
}

}  // namespace

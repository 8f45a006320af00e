/*
 * Checks the play-mode name table and the decoders from text to PlayMode and TeamSide, each driven
 * by a table of inputs and expected results.
 */
#include <gtest/gtest.h>

#include <string>

#include "Utilities/Types.h"

namespace {

// The index is cast straight to PlayMode, so the 18 names must stand in the same order as the
// enumeration.
TEST(PlayModeNames, TableHoldsTheServersTextsInEnumerationOrder) {
    const char* const expected[18] = {"BeforeKickOff",
                                      "KickOff_Left",
                                      "KickOff_Right",
                                      "PlayOn",
                                      "KickIn_Left",
                                      "KickIn_Right",
                                      "corner_kick_left",
                                      "corner_kick_right",
                                      "goal_kick_left",
                                      "goal_kick_right",
                                      "offside_left",
                                      "offside_right",
                                      "quit",
                                      "Goal_Left",
                                      "Goal_Right",
                                      "free_kick_left",
                                      "free_kick_right",
                                      "illegal"};
    for (int i = 0; i < 18; ++i) {
        EXPECT_STREQ(PlayModeNames[i], expected[i]) << i;
        // Every name decodes to its own mode; "illegal" is never compared and gives 17 anyway.
        EXPECT_EQ(getPlayModeFormStr(expected[i]), static_cast<PlayMode>(i)) << expected[i];
    }
}

struct ModeCase {
    const char* text;
    PlayMode expected;
};

// A text that begins with a name decodes to it even with more after it ("KickOff_Leftover",
// "PlayOn)"); a shorter text ("Play", "Goal"), other letter case, the empty text and null give
// PM_ILLEGAL.
TEST(PlayModeNames, DecodingIsACaseSensitivePrefixMatch) {
    const ModeCase cases[] = {
        {"PlayOn", PM_PLAY_ON},
        {"Goal_Left", PM_GOAL_LEFT},
        {"goal_kick_left", PM_GOAL_KICK_LEFT},
        {"KickOff_Leftover", PM_KICK_OFF_LEFT},
        {"PlayOn)", PM_PLAY_ON},
        {"playon", PM_ILLEGAL},
        {"Play", PM_ILLEGAL},
        {"", PM_ILLEGAL},
        {"Goal", PM_ILLEGAL},
        {nullptr, PM_ILLEGAL},
    };
    // The null case is printed as "(null)" because streaming a null char pointer is undefined.
    for (const auto& c : cases) {
        EXPECT_EQ(getPlayModeFormStr(c.text), c.expected) << (c.text ? c.text : "(null)");
    }
}

struct SideCase {
    const char* text;
    TeamSide expected;
};

// 'l', 'r' and 'o' as first character decide the side whatever follows, so "lower" is left; case
// matters and null is illegal.
TEST(TeamSide, OnlyTheFirstCharacterCounts) {
    const SideCase cases[] = {
        {"left", SIDE_LEFT},  {"right", SIDE_RIGHT},  {"our", SIDE_NONE}, {"x", SIDE_ILLEGAL},
        {"lower", SIDE_LEFT}, {"Left", SIDE_ILLEGAL}, {"", SIDE_ILLEGAL}, {nullptr, SIDE_ILLEGAL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getSideFromStr(c.text), c.expected) << (c.text ? c.text : "(null)");
    }
    // The numeric values of the two outer sides are fixed as well.
    EXPECT_EQ(SIDE_NONE, 0);
    EXPECT_EQ(SIDE_ILLEGAL, 3);
}

}  // namespace

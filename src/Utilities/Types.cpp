/*
 * Maps the server's texts to PlayMode and TeamSide values. PlayModeNames holds the texts in enum
 * order, so a loop index converts straight to the enum.
 */
#include "Utilities/Types.h"

#include <cstring>

const char* const PlayModeNames[18] = {"BeforeKickOff",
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

PlayMode getPlayModeFormStr(const char* str) {
    if (str == nullptr) return PM_ILLEGAL;
    // "illegal" itself is never compared: it is what no match gives.
    for (int i = PM_BEFORE_KICK_OFF; i < PM_ILLEGAL; ++i) {
        // Only the name's own length is compared, so any str that begins with a name matches it.
        // For example, "PlayOn_x" gives PM_PLAY_ON. Names are tried in enum order, so the first
        // prefix found wins.
        if (std::strncmp(PlayModeNames[i], str, std::strlen(PlayModeNames[i])) == 0) {
            return static_cast<PlayMode>(i);
        }
    }
    return PM_ILLEGAL;
}

TeamSide getSideFromStr(const char* str) {
    if (str == nullptr) return SIDE_ILLEGAL;
    // An empty str has '\0' as its first character and falls to SIDE_ILLEGAL.
    switch (str[0]) {
        case 'l':
            return SIDE_LEFT;
        case 'r':
            return SIDE_RIGHT;
        case 'o':
            return SIDE_NONE;
        default:
            return SIDE_ILLEGAL;
    }
}

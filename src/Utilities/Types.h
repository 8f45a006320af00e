#ifndef UTILITIES_TYPES_H
#define UTILITIES_TYPES_H

enum PlayMode {
    PM_BEFORE_KICK_OFF = 0,
    PM_KICK_OFF_LEFT = 1,
    PM_KICK_OFF_RIGHT = 2,
    PM_PLAY_ON = 3,
    PM_KICK_IN_LEFT = 4,
    PM_KICK_IN_RIGHT = 5,
    PM_CORNER_KICK_LEFT = 6,
    PM_CORNER_KICK_RIGHT = 7,
    PM_GOAL_KICK_LEFT = 8,
    PM_GOAL_KICK_RIGHT = 9,
    PM_OFFSIDE_LEFT = 10,
    PM_OFFSIDE_RIGHT = 11,
    PM_QUIT = 12,
    PM_GOAL_LEFT = 13,
    PM_GOAL_RIGHT = 14,
    PM_FREE_KICK_LEFT = 15,
    PM_FREE_KICK_RIGHT = 16,
    PM_ILLEGAL = 17
};

enum TeamSide { SIDE_NONE = 0, SIDE_LEFT = 1, SIDE_RIGHT = 2, SIDE_ILLEGAL = 3 };

// The server's play-mode texts, indexed by PlayMode, with the server's own capitalisation.
extern const char* const PlayModeNames[18];

// The first play mode whose name starts str (a prefix match); PM_ILLEGAL when none does.
PlayMode getPlayModeFormStr(const char* str);
// Decided by the first character only: 'l' left, 'r' right, 'o' none, else SIDE_ILLEGAL.
TeamSide getSideFromStr(const char* str);

#endif

#ifndef BEHAVIOUR_TEAMMESSAGE_H
#define BEHAVIOUR_TEAMMESSAGE_H

#include <cstddef>
#include <string_view>

#include "Behaviour/Role.h"

// What a player tells its teammates: who it is, where it is and faces, whether it is down, its
// role, and the ball as it last saw it.
struct TeamReport {
    int number = 0;  // 1 to 9
    float x = 0;     // field frame of the own team, metres
    float y = 0;
    float heading = 0;  // degrees
    bool fallen = false;
    Role role = Role::None;
    bool ballKnown = false;
    float ballX = 0;
    float ballY = 0;
    float ballAge = 0;  // seconds since the speaker saw the ball
};

// The server passes on at most 20 characters from 0x21 to 0x7E without "(" and ")"; a message
// here takes 12 of them, in an alphabet of 64 letters, digits and two signs.
constexpr std::size_t kTeamMessageLength = 12;
// Positions are sent to 0.1 m within these bounds (beyond the field by its margins); ball ages
// to 0.2 s up to this, older balls are sent as unknown.
constexpr float kMessageMaxX = 12.0f;
constexpr float kMessageMaxY = 9.0f;
constexpr float kMessageMaxBallAge = 6.0f;

// Writes the report as kTeamMessageLength characters and a terminating zero into `out`, which
// must hold kTeamMessageLength + 1. Values outside the bounds are clamped; a number outside 1 to
// 9 is written as 9. The check sum covers the team name, so another team's players (even ours
// under another name) cannot be taken for teammates.
void encodeTeamMessage(const TeamReport& report, std::string_view teamName, char* out);

// Reads a message of `encodeTeamMessage`; false, leaving `report` alone, for anything else: a
// wrong length, a letter outside the alphabet, a check sum that does not match the team name, a
// number or role out of range.
bool decodeTeamMessage(std::string_view text, std::string_view teamName, TeamReport& report);

#endif

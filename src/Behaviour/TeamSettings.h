#ifndef BEHAVIOUR_TEAMSETTINGS_H
#define BEHAVIOUR_TEAMSETTINGS_H

#include <string>

// The team play's settings, read once at start from team.conf. Metres, seconds, degrees. The
// file must give every one; the values here are those of the shipped config/team.conf.
struct TeamSettings {
    // Who goes to the ball: the one that gets there first, walking and turning at these speeds;
    // the player already going to it keeps the role unless another is this much sooner.
    double walk_speed = 0.6;
    double turn_speed = 100;
    double hysteresis = 1.0;
    // The supporting places: the formation's home points moved this far forwards, then with the
    // ball (this share of the ball's x and y), at least `spacing` from the ball and each other.
    double advance = 5.0;
    double shift_x = 0.7;
    double shift_y = 0.4;
    double spacing = 2.0;
    // A supporter this close to its place stops and faces the ball.
    double place_tolerance = 0.4;
    // What teammates said, and robots seen, are forgotten after this long; the ball after
    // `ball_timeout`.
    double teammate_timeout = 2.5;
    double ball_timeout = 4.0;
    // At the opponent's set pieces players keep this far from the ball (the server's free-kick
    // distance plus a margin), and out of the centre circle of this radius at their kick-off.
    double set_piece_distance = 2.6;
    double centre_circle = 2.6;
    // On the way somewhere a player passes other robots at least this far from their centre.
    double clearance = 0.6;
    // A player that took a set piece leaves the ball to others this long at most.
    double no_second_touch = 60;
};

// Reads `path`: every setting exactly once as "name value"; "#" starts a comment. On a fault
// false, `settings` untouched, and one line in `error` naming the file, the line and the setting.
bool readTeamSettings(const std::string& path, TeamSettings& settings, std::string& error);

// A player's team file: absent (the player keeps its area as before), read, or faulty.
enum class TeamFile { Absent, Read, Faulty };
TeamFile loadTeamFile(const std::string& path, TeamSettings& settings, std::string& error);

#endif

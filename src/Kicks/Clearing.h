#ifndef KICKS_CLEARING_H
#define KICKS_CLEARING_H

#include "Kicks/KickChoice.h"

// The challenger's clearance: in the own half, with an opponent at the ball, a quick kick or a
// walk towards the goal only plays the ball into that opponent. The ball goes to an open
// teammate, or else forwards towards the side line of `side` (1 left, -1 right), at least 45
// degrees forwards. A long
// kick (there is time for it) and plays in the other half keep their aim. Pure.
void aimClearance(const KickSituation& situation, int side, KickChoice& choice);

// The side line to clear towards for a player facing `headingDegrees` at a ball at `ballY`: the
// one it faces, so that it turns the least round the ball; facing along the field, the nearer.
// Facing the own goal even a little to one side, that side.
int clearanceSide(double headingDegrees, double ballY);

// Where the clearance aims when nobody is open: at least this far forwards of the ball, at the
// side line less this margin.
constexpr double kClearanceAhead = 3.0;
constexpr double kClearanceSideLine = 6.5;

#endif

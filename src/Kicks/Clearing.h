#ifndef KICKS_CLEARING_H
#define KICKS_CLEARING_H

#include "Kicks/KickChoice.h"

// The challenger's clearance: in the own half, with an opponent at the ball, a quick kick or a
// walk towards the goal only plays the ball into that opponent. The ball goes to an open
// teammate, or else forwards towards the nearer side line, at least 45 degrees forwards. A long
// kick (there is time for it) and plays in the other half keep their aim. Pure.
void aimClearance(const KickSituation& situation, KickChoice& choice);

// Where the clearance aims when nobody is open: at least this far forwards of the ball, at the
// side line less this margin.
constexpr double kClearanceAhead = 3.0;
constexpr double kClearanceSideLine = 6.5;

#endif
